// The document view and tables: the veil over a selected range of cells, and the drags of a table's column lines,
// row lines and leading edge, with their guides drawn over the pages.
#include <QWidget>

#include <algorithm>

#include "editors/tables/LWTableSelection.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWRenderedTable.h"
#include "views/LWDocumentViewOwner.h"
#include "ui/attributes/LWTableLineDrag.h"
#include "ui/attributes/LWKeyBindings.h"
#include "views/LWPageView.h"
#include "views/LWTextDocumentView.h"

namespace {

// A box point (y up) of a frame as a point of the document view (y down).
pf::Point viewPointOf(LWPageView& page, const LWStrikeBox& frame, pf::Point boxPoint) {
  // The call changes boxPoint in place, from the frame's box to its page; the page view then takes
  // it on to the document view. Both steps are needed in this order, as localPointToDocumentView
  // starts from a point of the page.
  frame.getViewTranslation(boxPoint);
  return page.localPointToDocumentView(boxPoint);
}

// Gives null for a part without a note and for a note of another class than LWTextModelNote, since
// the cast of either comes out null. tableFrames hands that null on to framesOfPart as it is.
const LWNote* modelNoteOf(const LWRenderDocumentPart& part) {
  auto* shown = dynamic_cast<const LWTextModelNote*>(part.note);
  return shown ? shown->modelNote() : nullptr;
}

}  // namespace

// Pairs the frames that show the table piece at offset with their page views. The main column is
// searched on one page, the one that holds the offset; other parts go through the frames that
// framesOfPart gives for them. An empty result means that the piece isn't shown at the moment, and
// callers have to expect it.
std::vector<std::pair<LWPageView*, LWStrikeBox*>> LWTextDocumentView::tableFrames(LWRenderDocumentPart::Kind kind,
                                                                                 int32_t pageIndex,
                                                                                 const LWNote* note,
                                                                                 uint32_t offset) {
  std::vector<std::pair<LWPageView*, LWStrikeBox*>> frames;
  if (kind == LWRenderDocumentPart::MainColumn) {
    // The page that holds the offset, by the plans; its columns' main frames.
    const std::optional<size_t> index = pageIndexOfOffset(offset);
    // The plans may name a page that has no view yet: with 3 page views, index 3 gives no page,
    // the loop below doesn't run and the result is empty.
    LWPageView* page = index && *index < pageViews_.size() ? pageViews_[*index] : nullptr;
    LWRenderedPage* rendering = page ? page->pageRendering() : nullptr;
    for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c)
      if (LWStrikeBox* frame = rendering->columnAtIndex(c) ? rendering->columnAtIndex(c)->mainFrame() : nullptr)
        if (frame->renderedTableAtOffset(offset, nullptr)) frames.emplace_back(page, frame);
  } else {
    for (const auto& [page, frame] : framesOfPart(kind, pageIndex, note))
      if (frame->renderedTableAtOffset(offset, nullptr)) frames.emplace_back(page, frame);
  }
  return frames;
}

// ---- The veil over a range of cells -------------------------------------------------------------------------------

void LWTextDocumentView::updateTableRangeDrawing() {
  // The pages that get a veil in this pass, compared at the end with those of the pass before.
  // Without an owner or a range of cells it stays empty, so that the old veils are all taken away.
  std::vector<LWPageView*> pages;
  LWRenderDocumentPart::Kind kind = LWRenderDocumentPart::MainColumn;
  int32_t pageIndex = 0;
  const LWNote* note = nullptr;
  std::vector<pf::Ref<LWCellSpec>> cells;
  if (owner_ && owner_->tableRangeSelection(kind, pageIndex, note, cells)) {
    // Piece by piece: the cells of one band lie in the frames that show that band.
    std::vector<std::pair<LWPageView*, std::vector<pf::Rect>>> veils;
    // Cuts the cells into runs of equal table offset. Offsets 10, 10, 40 give the bands [0, 2) and
    // [2, 3). A run ends at the first different offset, so the cells of a band have to stand next
    // to one another to be measured together.
    for (size_t first = 0; first < cells.size();) {
      size_t end = first;
      while (end < cells.size() && cells[end]->tableOffset() == cells[first]->tableOffset()) ++end;
      const std::vector<pf::Ref<LWCellSpec>> band(cells.begin() + std::ptrdiff_t(first),
                                                  cells.begin() + std::ptrdiff_t(end));
      for (const auto& pageFrame : tableFrames(kind, pageIndex, note, cells[first]->tableOffset())) {
        LWPageView* const page = pageFrame.first;
        const auto& frame = pageFrame.second;
        // One page can come up several times, for more than one band or frame. Its rectangles are
        // gathered in one entry, so that the page gets them in a single call below.
        auto found = std::find_if(veils.begin(), veils.end(), [&](const auto& v) { return v.first == page; });
        if (found == veils.end()) found = veils.insert(veils.end(), {page, {}});
        for (const pf::Rect& r : LWTableSelection::cellRectsInContainer(band, *frame)) {
          // With y up, a rectangle's origin is its lower edge, so the height is added to reach the
          // top: origin y 100 and height 20 give 120, which becomes the top left corner in the
          // view, where y runs down.
          const pf::Point topLeft = viewPointOf(*page, *frame, pf::Point{r.origin.x, r.origin.y + r.height()});
          found->second.push_back(pf::Rect(topLeft.x, topLeft.y, r.width(), r.height()));
        }
      }
      first = end;
    }
    for (auto& [page, rects] : veils) {
      page->setCellVeilRects(std::move(rects));
      pages.push_back(page);
    }
  }
  // A page veiled last time but not now is given an empty list, or its old veil would stay on the
  // screen. The pages are kept as plain pointers between the passes, so they must still exist
  // here.
  for (LWPageView* page : cellVeilPages_)
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) page->setCellVeilRects({});
  cellVeilPages_ = std::move(pages);
}

// ---- Dragging a table's lines ---------------------------------------------------------------------------------------

bool LWTextDocumentView::pressOnTableLine(const LWRenderDocumentPart& part, const LWTextLocationEdge& edge,
                                          const LWTableHitTestResult& hit, pf::Point point, int32_t clickCount,
                                          Qt::KeyboardModifiers modifiers) {
  const bool column = hit.kind == LWTableHitTestResult::VerticalBorder;
  // False leaves the press to the caller. A press is taken when the owner allows editing, the
  // place lies in a table and the hit is on a vertical or horizontal border.
  if (!owner_ || !owner_->editingEnabled() || !LWTextLocationInTable(edge.location) ||
      (!column && hit.kind != LWTableHitTestResult::HorizontalBorder))
    return false;
  const uint32_t pressedPiece = LWTextLocationRootOffset(edge.location);
  // A table takes up one offset for each of its pieces, so the range counts pieces, and an offset
  // less the range's location is the index of a piece. An empty range means that no table was
  // found.
  const pf::Range tableRange = owner_->tableRangeAtOffset(part, pressedPiece);
  if (tableRange.length == 0) return false;
  // The frame of the press, and the pieces of the table it shows: the working grid, from the top.
  LWPageView* page = nullptr;
  LWStrikeBox* frame = nullptr;
  // The frames found here already show the pressed piece; what is left to decide is which page
  // holds the point.
  for (const auto& [p, f] : tableFrames(part.kind, part.pageIndex, modelNoteOf(part), pressedPiece))
    if (p->frame().containsPoint(point)) page = p, frame = f;
  if (!frame) return false;
  const std::optional<LWTableLinePress> press = LWTableLinePressInFrame(*frame, tableRange, pressedPiece, hit);
  if (!press) return false;
  const pf::Point origin = viewPointOf(*page, *frame, press->topLeftInBox);
  // The rows of the pieces shown in earlier frames.
  int32_t rowsBefore = 0;
  const std::vector<int32_t> rows = owner_->tablePieceRowCounts(part, tableRange);
  // Adds up the rows above the working grid. With the table at 50, the first piece shown at 52 and
  // row counts 3, 4, 2, the sum is 3 + 4 = 7. The second test keeps the loop inside a list shorter
  // than expected.
  for (uint32_t i = 0; i < press->firstPiece - tableRange.location && i < rows.size(); ++i) rowsBefore += rows[i];
  const int32_t index = press->index;
  // The edge, click count and modifiers of the press are stored as well, because releaseTableLine
  // has to replay the press as a click if the line didn't move.
  TableLineDrag drag{part, tableRange, rowsBefore, edge, clickCount, modifiers,
                     LWTableLineDrag(this, scale_, owner_->trackingRuler(), press->grid, origin, !column, index,
                                     press->maxTableWidth, point)};
  tableLineDrag_.emplace(std::move(drag));
  setCursor(column || index == 0 ? Qt::SplitHCursor : Qt::SplitVCursor);
  return true;
}

// Guides exist from an accepted press until the release; outside a drag there are none to draw.
std::optional<LWTableGuides> LWTextDocumentView::tableLineGuides() const {
  if (!tableLineDrag_) return std::nullopt;
  return tableLineDrag_->lines.guides();
}

bool LWTextDocumentView::dragTableLine(pf::Point point) {
  if (!tableLineDrag_) return false;
  tableLineDrag_->lines.drag(point);
  return true;
}

bool LWTextDocumentView::releaseTableLine() {
  if (!tableLineDrag_) return false;
  // The drag is moved out and the member cleared before the owner is called. Changes the owner
  // makes can then ask for the guides or the drag and find none under way.
  TableLineDrag drag = std::move(*tableLineDrag_);
  tableLineDrag_.reset();
  unsetCursor();
  // The drag is finished before its movement, grid and result are read below.
  drag.lines.finish();
  // Still true without an owner: the release belonged to a drag, which has now ended, though
  // nothing is written.
  if (!owner_) return true;
  const LWTableLineDrag& lines = drag.lines;
  // The release is passed on to the cell just when the owner accepted the click.
  if (!lines.moved()) {
    // No drag came of the press: it was a click in the cell.
    if (owner_->clickInTableCell(drag.part, drag.edge, drag.clickCount, LWModifierFlagsFromQt(drag.modifiers)))
      owner_->mouseReleasedInTableCell();
    return true;
  }
  if (!lines.tracksRow())
    owner_->setTableColumns(drag.part, drag.tableRange, lines.grid().columns(), lines.grid().leadingSpace());
  else
    owner_->setTableRowHeight(drag.part, drag.tableRange, drag.rowsBefore + lines.index() - 1, lines.result());
  return true;
}
