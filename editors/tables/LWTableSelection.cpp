/*
 * Redraw requests go through invalidate(), which passes them to the owner only while the nesting
 * level is 0. The mapping of cell specs to rectangles is separate from that state and reads the
 * container's rendered tables alone.
 */
#include "editors/tables/LWTableSelection.h"

#include <algorithm>

#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWStrikeBox.h"
#include "platform/foundation/Log.h"

void LWTableSelection::setSelection(std::vector<pf::Ref<LWCellSpec>> specs) {
  if (!specs_.empty()) invalidate();
  specs_ = std::move(specs);
  if (!specs_.empty()) invalidate();
}

void LWTableSelection::invalidate() {
  if (level_ == 0 && owner_) owner_->selectionOwnerRefreshRendering();
}

// The request must come before the increment, since invalidate() does nothing once the level is
// above 0.
void LWTableSelection::disableRendering() {
  if (level_ == 0) invalidate();
  ++level_;
}

void LWTableSelection::enableRendering() {
  --level_;
  if (level_ == 0) invalidate();
  if (level_ < 0) pf::log("LWTableSelection: illegal nesting level");
}

std::vector<pf::Rect> LWTableSelection::cellRectsInContainer(const std::vector<pf::Ref<LWCellSpec>>& specs,
                                                             const LWStrikeBox& container) {
  std::vector<pf::Rect> rects;
  const LWRenderedTable* table = nullptr;
  uint32_t offset = pf::NotFound;
  pf::Point origin{};
  for (const pf::Ref<LWCellSpec>& spec : specs) {
    // The specs come piece by piece: one lookup per piece.
    if (spec->tableOffset() != offset) {
      offset = spec->tableOffset();
      table = container.renderedTableAtOffset(offset, &origin);
    }
    // A piece the container does not show is skipped, so the result can be shorter than specs and
    // must not be matched to it by index.
    if (!table || !table->grid()) continue;
    const pf::Rect cell = table->grid()->rectFromGridRect(spec->gridRect());
    rects.push_back(pf::Rect(pf::Point{cell.origin.x + origin.x, cell.origin.y + origin.y}, cell.size));
  }
  return rects;
}
