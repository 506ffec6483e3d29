/*
 * Draws and hit-tests a table fragment and makes it behave as one line of a column.
 * LWTableRenderLine forwards drawing, links and the post-rendering pass to LWRenderedTable, which
 * moves them by its grid origin and hands them to the cells. A cell is a line box that places its
 * content by padding and vertical alignment and draws its background and borders itself. Cell
 * rectangles are relative to the grid origin, with y growing upward, so a cell's top border lies
 * at y + height.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/render/LWRenderedTable.h"

#include <algorithm>

#include "Libraries/LWTavrenLayoutAndRendering/Source/render/LWCellBorderRendering.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/render/LWCitationMap.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/render/LWTableRenderLine.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/render/LWXRefMap.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/strikes/LWStrokeDrawing.h"

void LWCellBorderDrawInContext(const LWCellBorder& border, pf::GraphicsContext& context, pf::Point start,
                               pf::Point end, bool onScreen, uint32_t viewOptions) {
  LWRGBColor c = border.cacheColor();
  LWDrawStroke(context, border.type(), border.width(), c.Red, c.Green, c.Blue, start.x, start.y, end.x, end.y, onScreen,
               viewOptions, true);
}

// ---- Cells ------------------------------------------------------------------------------------------------------

LWRenderedTableCell::LWRenderedTableCell(LWGridRect gridRect, std::vector<pf::Ref<LWLayoutLine>> lines,
                                         pf::Ref<LWBackgroundColor> background, const Borders& borders, pf::Rect box,
                                         const Padding& padding, int32_t verticalAlignment, bool hasXRef,
                                         bool hasHyperlinks, bool hasCitations)
    : LWRenderLineBox(box, std::move(lines), 0), gridRect_(gridRect), background_(std::move(background)),
      borders_(borders), padding_(padding), verticalAlignment_(verticalAlignment),
      cellContentHeight_(box.size.height), hasXRef_(hasXRef), hasHyperlinks_(hasHyperlinks),
      hasCitations_(hasCitations) {
  layout();
}

// Only a new height needs a new layout. A changed origin just moves the box, because the content
// insets are measured within it.
void LWRenderedTableCell::setCellHeight(float height, pf::Point origin) {
  if (height != box().size.height || !didLayout_) {
    setBoxHeight(height);
    layout();
  }
  if (origin.x != box().origin.x || origin.y != box().origin.y) setBoxOrigin(origin);
}

// Turns the alignment into o, the free space left under the content, and then into an inset from
// the top. With height 100, paddings of 5 and content 30 high, avail is 90: top alignment gives o
// = 60 and inset 5, centre gives 30 and 35, the rest 0 and 65.
void LWRenderedTableCell::layout() {
  didLayout_ = true;
  float avail = box().size.height - (padding_.top + padding_.bottom);
  float g = contentHeight();
  float o = 0;
  // Justified cells keep their lines at their natural heights, at the bottom like bottom-aligned ones.
  if (verticalAlignment_ == AlignTop) o = avail - g;
  else if (verticalAlignment_ == AlignCenter) o = (avail - g) / 2;
  // For content taller than the available space, o would go negative and push the lines into the
  // bottom padding; at 0 they extend past the top instead.
  o = std::max(0.0f, o);
  float top = box().size.height - (o + padding_.bottom + g);
  setContentInsets(padding_.left, top);
}

void LWRenderedTableCell::drawInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                                     const LWRenderDrawOptions& options) const {
  pf::Rect b = box();
  // The comparisons are strict, so a cell that merely touches the rectangle is still drawn.
  if (b.origin.x > rect.origin.x + rect.size.width || b.origin.x + b.size.width < rect.origin.x ||
      b.origin.y > rect.origin.y + rect.size.height || b.origin.y + b.size.height < rect.origin.y)
    return;
  context.saveGState();
  if (background_ && background_->setInContext(&context)) context.fillRect(b);
  LWRenderLineBox::drawInRect(rect, context, options);
  context.restoreGState();
}

void LWRenderedTableCell::drawFrameInRect(pf::GraphicsContext& context, const LWRenderDrawOptions& options) const {
  pf::Rect b = box();
  float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
  context.saveGState();
  auto edge = [&](const pf::Ref<LWCellBorder>& border, pf::Point a, pf::Point e, bool onScreen) {
    if (border) LWCellBorderDrawInContext(*border, context, a, e, onScreen, options.viewOptions);
  };
  edge(borders_.top, {x, y + h}, {x + w, y + h}, options.onScreen);
  edge(borders_.bottom, {x, y}, {x + w, y}, options.onScreen);
  edge(borders_.left, {x, y}, {x, y + h}, options.onScreen);
  edge(borders_.right, {x + w, y}, {x + w, y + h}, options.onScreen);
  // The diagonals are drawn with onScreen false whatever the options say; only the four edges
  // follow the option.
  edge(borders_.rtlDiagonal, {x, y + h}, {x + w, y}, false);
  edge(borders_.ltrDiagonal, {x, y}, {x + w, y + h}, false);
  context.restoreGState();
}

// ---- Tables -----------------------------------------------------------------------------------------------------

LWRenderedTable::LWRenderedTable(std::vector<pf::Ref<LWRenderedTableCell>> cells, pf::Ref<LWTableGrid> grid,
                                 pf::Size size, pf::Point gridOrigin, bool firstInTable, bool lastInTable,
                                 bool hasXREF, bool hasHyperlinks, bool hasCitations, uint32_t identification)
    : cells_(std::move(cells)), grid_(std::move(grid)), size_(size), gridOrigin_(gridOrigin),
      firstInTable_(firstInTable), lastInTable_(lastInTable), hasXREF_(hasXREF), hasHyperlinks_(hasHyperlinks),
      hasCitations_(hasCitations), identification_(identification) {}

// A cell spanning several rows or columns is found from any grid point inside its rectangle. The
// result is null where no cell lies, and the table keeps ownership of the cell.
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

// Classifies a point as cell, vertical border or horizontal border. With constrain the point may
// lie outside the table and the answer is of kind Cell; otherwise a point outside ends the test
// early with only the flag set.
LWTableHitTestResult LWRenderedTable::hitTestTable(pf::Point p, bool constrain) const {
  LWTableHitTestResult result;
  if (!grid_) return result;
  pf::Point q{p.x - gridOrigin_.x, p.y - gridOrigin_.y};
  pf::Size pixels = grid_->pixelSize();
  // The table reaches 3 units past its left and right sides so that the outer vertical borders can
  // be hit from both sides; there is no such margin above or below.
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
    // P stays an empty rectangle at the grid origin when no cell was found, and the border tests
    // below then measure from there.
    P = grid_->rectFromGridRect(cell->gridRect());
  }
  if (constrain) {
    result.kind = LWTableHitTestResult::Cell;
    result.flag = true;
    return result;
  }
  float dx = q.x - P.origin.x;
  // Vertical borders are tested first, so a corner counts as vertical. For a cell 50 wide, dx from
  // -3 up to 3 is the left border and from 47 up to 53 the right one.
  if ((dx >= -3 && dx < 3) || (dx >= P.size.width - 3 && dx < P.size.width + 3)) {
    result.kind = LWTableHitTestResult::VerticalBorder;
    // The flag is true at the cell's leading side: the left border in a left-to-right grid, the
    // right border in a right-to-left one.
    result.flag = grid_->isRTL() != (dx >= -3 && dx <= 3);
  } else if (q.y - P.origin.y >= 0 && q.y - P.origin.y <= 5) {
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
  // All cell contents come before any frame, since a background filled later would cover the
  // border shared with a neighbour.
  for (const auto& c : cells_) c->drawInRect(R, context, options);
  for (const auto& c : cells_) c->drawFrameInRect(context, options);
  context.restoreGState();
}

void LWRenderedTable::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const {
  // The context is not translated here as it is in drawAt; the cells get the whole offset as an
  // argument.
  pf::Point t{translation.x + gridOrigin_.x, translation.y + gridOrigin_.y};
  for (const auto& c : cells_)
    if (c->hasXRef() || c->hasHyperlinks()) c->setupPDFAnchorsAndLinks(context, t);
}

void LWRenderedTable::performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap,
                                               uint32_t logicalOffset) {
  if (xrefMap) xrefMap->enterTableAtOffset(logicalOffset);
  if (citationMap) citationMap->enterTableAtOffset(logicalOffset);
  // The maps are told of each cell, even one without references or citations, so that the index
  // they hold matches the position in cells_. Each cell then starts from offset 0, with the table
  // offset and cell index giving its place.
  for (uint32_t i = 0; i < cells_.size(); ++i) {
    if (xrefMap) xrefMap->enterCellAtIndex(i);
    if (citationMap) citationMap->enterCellAtIndex(i);
    if (cells_[i]->hasXRef() || cells_[i]->hasCitations()) cells_[i]->performPostRenderingPass(xrefMap, citationMap, 0);
  }
  // Each enterTableAtOffset needs its exitTable, or what follows the table would be recorded as
  // still inside it.
  if (xrefMap) xrefMap->exitTable();
  if (citationMap) citationMap->exitTable();
}

// ---- Line bands -------------------------------------------------------------------------------------------------

LWTableRenderLine::LWTableRenderLine(pf::Ref<LWRenderedTable> table, uint32_t flags, bool rtl)
    : table_(std::move(table)), rtl_(rtl) {
  // A table line never counts as the first of a paragraph, whatever the caller passed. The content
  // flags copied from the table below decide whether the link and post-rendering passes run at
  // all, so table_ must not be null.
  flags_ = (flags & ~uint32_t(kLWLineFirstOfParagraph)) | kLWLineTable;
  if (table_->firstInTable()) flags_ |= kLWLineFirstOfTable;
  if (table_->lastInTable()) flags_ |= kLWLineLastOfTable;
  if (table_->hasXREF()) flags_ |= kLWLineXRef;
  if (table_->hasHyperlinks()) flags_ |= kLWLineHyperlinks;
  if (table_->hasCitations()) flags_ |= kLWLineCitations;
}

void LWTableRenderLine::drawLine(pf::GraphicsContext& context, pf::Point origin,
                                 const LWRenderDrawOptions& options) const {
  table_->drawAt(context, {origin.x, origin.y + extra_}, options);
}

// The whole table acts as a single character: one half answers the edge before it (offset 0), the
// other the edge after it (offset 1). Right-to-left lines swap the halves.
LWLineHit LWTableRenderLine::hitTestLine(pf::Point point, bool) const {
  bool left = point.x < table_->size().width / 2;
  if (rtl_) return left ? LWLineHit{1, false} : LWLineHit{0, true};
  return left ? LWLineHit{0, true} : LWLineHit{1, false};
}

void LWTableRenderLine::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const {
  if (flags_ & (kLWLineXRef | kLWLineHyperlinks))
    table_->setupPDFAnchorsAndLinks(context, {translation.x, translation.y + extra_});
}

void LWTableRenderLine::performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap,
                                                 uint32_t logicalOffset, int32_t offsetTranslation) {
  // The sum is formed in 64 bits because the translation can be negative: offset 100 with
  // translation -20 gives 80.
  if (flags_ & (kLWLineXRef | kLWLineCitations))
    table_->performPostRenderingPass(xrefMap, citationMap, uint32_t(int64_t(logicalOffset) + offsetTranslation));
}
