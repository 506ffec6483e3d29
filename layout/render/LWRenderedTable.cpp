/*
 * Handles a table piece by passing drawing, PDF and post-layout work on to its cells and by
 * working out hit tests itself. Callers speak in coordinates of the table's glyph origin, cells
 * and grid in those of the grid origin: gridOrigin_ is subtracted from points coming in and added
 * to rectangles and translations going out. A cell's index in cells_ is what hit tests report and
 * what the reference maps are given, so the order of the cells matters.
 */
#include "layout/render/LWRenderedTable.h"

#include <algorithm>

#include "layout/render/LWCitationMap.h"
#include "layout/render/LWXRefMap.h"
#include "layout/strikes/LWStrokeDrawing.h"

LWRenderedTable::LWRenderedTable(std::vector<pf::Ref<LWRenderedTableCell>> cells, pf::Ref<LWTableGrid> grid,
                                 pf::Size size, pf::Point gridOrigin, bool firstInTable, bool lastInTable,
                                 bool hasXREF, bool hasHyperlinks, bool hasCitations, uint32_t identification)
    : cells_(std::move(cells)), grid_(std::move(grid)), size_(size), gridOrigin_(gridOrigin),
      firstInTable_(firstInTable), lastInTable_(lastInTable), hasXREF_(hasXREF), hasHyperlinks_(hasHyperlinks),
      hasCitations_(hasCitations), identification_(identification) {}

// A cell that spans several grid positions is found from each of them, as the test is against its
// whole grid rectangle.
LWRenderedTableCell* LWRenderedTable::getCellAtGridPoint(LWGridPoint point) const {
  for (const auto& c : cells_)
    if (LWGridPointInRect(point, c->gridRect())) return c.get();
  return nullptr;
}

pf::Rect LWRenderedTable::getCellRect(LWGridRect rect) const {
  if (!grid_) return {gridOrigin_.x, gridOrigin_.y, 0, 0};
  pf::Rect r = grid_->rectFromGridRect(rect);
  r.origin.x += gridOrigin_.x;
  r.origin.y += gridOrigin_.y;
  return r;
}

// Vertical borders are tested before horizontal ones, so a point near a corner counts as a
// vertical border.
LWTableHitTestResult LWRenderedTable::hitTestTable(pf::Point p, bool constrain) const {
  LWTableHitTestResult result;
  if (!grid_) return result;
  pf::Point q{p.x - gridOrigin_.x, p.y - gridOrigin_.y};
  pf::Size pixels = grid_->pixelSize();
  // The sides get 3 points of slack so the outer vertical borders can be hit from outside; top and
  // bottom get none. A grid 200 wide accepts x from -3 up to, but not including, 203.
  if (!constrain && (q.x < -3 || q.y < 0 || q.x >= pixels.width + 3 || q.y >= pixels.height)) {
    result.flag = true;
    return result;
  }
  LWRenderedTableCell* cell = getCellAtGridPoint(grid_->gridPointFromPoint(q));
  pf::Rect P{0, 0, 0, 0};
  if (cell) {
    result.gridRect = cell->gridRect();
    result.cellIndex = uint32_t(std::find_if(cells_.begin(), cells_.end(), [&](auto& c) { return c.get() == cell; }) -
                                cells_.begin());
    P = grid_->rectFromGridRect(cell->gridRect());
  }
  // A constrained point is a cell hit even on a border; the cell's index and grid rectangle are
  // filled in if one was found.
  if (constrain) {
    result.kind = LWTableHitTestResult::Cell;
    result.flag = true;
    return result;
  }
  // For a cell at x 100 and 80 wide, the left border takes x from 97 to below 103 and the right
  // one from 177 to below 183.
  float dx = q.x - P.origin.x;
  if ((dx >= -3 && dx < 3) || (dx >= P.size.width - 3 && dx < P.size.width + 3)) {
    result.kind = LWTableHitTestResult::VerticalBorder;
    // True on the side where the row begins: the left border normally, the right one in a
    // right-to-left grid.
    result.flag = grid_->isRTL() != (dx >= -3 && dx <= 3);
  } else if (q.y - P.origin.y >= 0 && q.y - P.origin.y <= 5) {
    // Only the strip of 5 points inside the cell at its smaller y counts; near the opposite edge
    // the result is a cell hit.
    result.kind = LWTableHitTestResult::HorizontalBorder;
    result.flag = false;
  } else {
    result.kind = LWTableHitTestResult::Cell;
    result.flag = true;
  }
  return result;
}

void LWRenderedTable::drawAt(pf::GraphicsContext& context, pf::Point p, const LWRenderDrawOptions& options) const {
  context.saveGState();
  context.translate(p.x + gridOrigin_.x, p.y + gridOrigin_.y);
  pf::Size pixels = grid_ ? grid_->pixelSize() : size_;
  pf::Rect R{0, 0, pixels.width, pixels.height};
  for (const auto& c : cells_) c->drawInRect(R, context, options);
  {
    // The borders over every cell's content, runs of one look stroked together.
    context.saveGState();
    LWCellBorderStrokes strokes(context, options.viewOptions);
    for (const auto& c : cells_) c->addFrameStrokes(strokes, options);
    // Must run before the state is restored, so that the strokes still held are drawn under this
    // translation.
    strokes.flush();
    context.restoreGState();
  }
  context.restoreGState();
}

void LWRenderedTable::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const {
  pf::Point t{translation.x + gridOrigin_.x, translation.y + gridOrigin_.y};
  for (const auto& c : cells_)
    if (c->hasXRef() || c->hasHyperlinks()) c->setupPDFAnchorsAndLinks(context, t);
}

// Enter and exit calls must stay paired for each map given; either may be null. The cell index is
// announced even for a cell that is then skipped, and each cell starts at offset 0 because its
// text is numbered on its own.
void LWRenderedTable::performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap,
                                               uint32_t logicalOffset) {
  if (xrefMap) xrefMap->enterTableAtOffset(logicalOffset);
  if (citationMap) citationMap->enterTableAtOffset(logicalOffset);
  for (uint32_t i = 0; i < cells_.size(); ++i) {
    if (xrefMap) xrefMap->enterCellAtIndex(i);
    if (citationMap) citationMap->enterCellAtIndex(i);
    if (cells_[i]->hasXRef() || cells_[i]->hasCitations()) cells_[i]->performPostRenderingPass(xrefMap, citationMap, 0);
  }
  if (xrefMap) xrefMap->exitTable();
  if (citationMap) citationMap->exitTable();
}
