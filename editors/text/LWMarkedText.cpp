/*
 * Keeps one range of marked text and highlights it while isWorking_ is set. State changes go
 * through invalidate, which asks the owner to refresh unless rendering is disabled or no range is
 * set; drawing and refreshing both take their rectangles from the container.
 */
#include "editors/text/LWMarkedText.h"

#include "editors/text/LWStrikeContainerProvider.h"
#include "layout/render/LWStrikeBox.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"

void LWMarkedText::setRange(pf::Range range, bool isReplace) {
  range_ = range;
  isReplace_ = isReplace;
  invalidate();
}

void LWMarkedText::reset() {
  // Comes before the range is dropped, because invalidate does nothing without one.
  invalidate();
  range_ = pf::NotFoundRange;
}

void LWMarkedText::invalidate() {
  if (disableingNestingLevel_ == 0 && hasRange() && owner_) owner_->markedTextOwnerRefreshRendering();
}

void LWMarkedText::setIsWorking(bool working) {
  if (working == isWorking_) return;
  if (!working) {
    invalidate();
    isWorking_ = false;
    range_ = pf::NotFoundRange;
  } else {
    isWorking_ = true;
    invalidate();
  }
}

void LWMarkedText::enableRendering() {
  // Only the outermost enable refreshes: after two disables the first goes from 2 to 1 silently,
  // the second from 1 to 0 and invalidates.
  const int32_t was = disableingNestingLevel_--;
  if (was == 1) invalidate();
  if (disableingNestingLevel_ < 0) pf::log("LWMarkedText: illegal nesting level");
}

bool LWMarkedText::isRelevantToContainerRange(pf::Range r) const {
  if (!hasRange()) return false;
  // Ends are exclusive: a range {5, 3} meets a container {7, 4}, but not one that starts at 8.
  return r.location < range_.max() && range_.location < r.max();
}

void LWMarkedText::drawBackgroundForContainer(const LWStrikeBox& container, pf::GraphicsContext& context) const {
  if (!isWorking_ || !isRelevantToContainerRange(container.logicalRange())) return;
  for (const pf::Rect& r : container.getSelectionRectsForRange(range_, false, true)) {
    context.saveGState();
    context.setShouldAntialias(false);
    context.setFillColor(1.0f, 0.867f, 0.333f, 1.0f);
    context.fillRect(r);
    context.restoreGState();
  }
}

void LWMarkedText::refreshDrawingForContainer(const LWStrikeBox& container, LWTextEditorView& view,
                                              pf::Point translation) const {
  if (!isWorking_ || !isRelevantToContainerRange(container.logicalRange())) return;
  for (const pf::Rect& r : container.getSelectionRectsForRange(range_, false, true))
    view.setNeedsDisplayInRect(
        pf::Rect{r.origin.x - 1 + translation.x, r.origin.y - 1 + translation.y, r.size.width + 2, r.size.height + 2});
}
