// The look of the cells of a rectangle: the type, width and colour of chosen border lines, and the padding, vertical
// alignment and background of every cell met. A line between two cells is stored on both (the trailing line of the
// one before and the leading line of the one after, the bottom of the one above and the top of the one below); a
// change of it changes both copies, so the whole table is visited and the neighbours outside the rectangle get
// theirs.
#include "editors/tables/LWEditableTable.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"

namespace {

// The line a missing one stands for: no stroke, 1 point, black.
pf::Ref<LWCellBorder> lineOrDefault(LWCellBorder* line) {
  // The stored line is handed on in a reference of its own, so the caller can treat a present and
  // a missing line alike.
  if (line) return pf::Ref<LWCellBorder>(line);
  return LWCellBorder::cellBorderWithBorderType(0, 1.0f, LWXMLColor::blackColor());
}

}  // namespace

// Each cell is compared with the four boundaries of the selection, and a line is changed wherever
// one of the cell's own sides falls on a requested boundary. Cells outside the selection are met
// in the same pass, which is how their copy of a shared line stays equal to the one inside.
template <class Change>
void LWEditableTable::changeBorders(const LWCellSpec* start, const LWCellSpec* end, LWBorderSet set,
                                    const Change& change) {
  // The code below compares columns, and column 0 is the rightmost in a right-to-left table. The
  // set is therefore mirrored first, so that set.left can be tested against L, the leading
  // boundary, in both directions.
  if (grid_->isRTL()) set = LWBorderSetMirror(set);
  const LWGridRect u = clippedUnion(start, end);
  if (u.size.width <= 0 || u.size.height <= 0) return;
  // L and T are the first column and row of the selection, Rr and Bb the ones just past it. A
  // selection of columns 1 and 2 gives L = 1 and Rr = 3.
  const int32_t L = u.origin.x, T = u.origin.y, Rr = LWGridRectMaxX(u), Bb = LWGridRectMaxY(u);
  // Marks the cell's rows, then replaces one line by what change makes of it. A missing line
  // enters as the default, so setting only a width or a colour on it still stores a line.
  auto set1 = [&](LWTableCell* cell, LWTableCell::Line which) {
    markCellChanged(*cell);
    cell->setLine(which, change(*lineOrDefault(cell->line(which))));
  };
  const LWGridSize size = gridSize();
  for (int32_t py = 0; py < size.height; ++py)
    for (int32_t px = 0; px < size.width; ++px) {
      LWTableCell* cell = cellAtGridPoint(LWGridPointMake(px, py));
      if (!cell) continue;
      const LWGridRect r = cell->gridRect();
      const int32_t x = r.origin.x, y = r.origin.y, right = LWGridRectMaxX(r), bottom = LWGridRectMaxY(r);
      // Visit each cell once, at its first point.
      if (px != x || py != y) continue;
      // A vertical line is changed only on cells whose rows all lie in the selection, since a cell
      // has one line per side. With T = 1 and Bb = 3, a cell on rows 0 and 1 is passed over: its
      // side would also change beside row 0.
      const bool rowsWithin = y >= T && bottom <= Bb;
      const bool columnsWithin = x >= L && right <= Rr;
      const bool inside = rowsWithin && columnsWithin;
      // The comparisons are strict, so the outer boundaries L and Rr are left to set.left and
      // set.right. With L = 1 and Rr = 3 the only inner line is at 2: the cell ending there
      // changes its trailing line and the cell starting there its leading line.
      if (set.vertical && rowsWithin) {
        if (L < x && x < Rr) set1(cell, LWTableCell::kLeading);
        if (L < right && right < Rr) set1(cell, LWTableCell::kTrailing);
      }
      // The cell starting at L holds one copy and the cell ending at L, outside the selection, the
      // other. At L = 0 no cell ends there, so only the first test can match.
      if (set.left && rowsWithin) {
        if (x == L) set1(cell, LWTableCell::kLeading);
        if (right == L) set1(cell, LWTableCell::kTrailing);
      }
      if (set.right && rowsWithin) {
        if (right == Rr) set1(cell, LWTableCell::kTrailing);
        if (x == Rr) set1(cell, LWTableCell::kLeading);
      }
      // The same rule turned by a quarter: lines strictly between T and Bb, on cells whose columns
      // all lie in the selection.
      if (set.horizontal && columnsWithin) {
        if (T < y && y < Bb) set1(cell, LWTableCell::kTop);
        if (T < bottom && bottom < Bb) set1(cell, LWTableCell::kBottom);
      }
      if (set.top && columnsWithin) {
        if (y == T) set1(cell, LWTableCell::kTop);
        if (bottom == T) set1(cell, LWTableCell::kBottom);
      }
      if (set.bottom && columnsWithin) {
        if (bottom == Bb) set1(cell, LWTableCell::kBottom);
        if (y == Bb) set1(cell, LWTableCell::kTop);
      }
      // A diagonal belongs to one cell and has no second copy, so only cells wholly inside the
      // selection take it.
      if (set.diagonalLTR && inside) set1(cell, LWTableCell::kAscendingDiagonal);
      if (set.diagonalRTL && inside) set1(cell, LWTableCell::kDescendingDiagonal);
    }
}

void LWEditableTable::setCellBorderTypeForSelectionStart(const LWCellSpec* start, const LWCellSpec* end, int32_t type,
                                                         LWBorderSet borders) {
  changeBorders(start, end, borders, [&](const LWCellBorder& line) { return line.borderWithNewType(type); });
}

void LWEditableTable::setCellBorderWidthForSelectionStart(const LWCellSpec* start, const LWCellSpec* end, float width,
                                                          LWBorderSet borders) {
  changeBorders(start, end, borders, [&](const LWCellBorder& line) { return line.borderWithNewWidth(width); });
}

void LWEditableTable::setCellBorderColorForSelectionStart(const LWCellSpec* start, const LWCellSpec* end,
                                                          const pf::Ref<LWXMLColor>& color, LWBorderSet borders) {
  // Without a colour nothing is changed and no row is marked.
  if (!color) return;
  changeBorders(start, end, borders, [&](const LWCellBorder& line) { return line.borderWithNewColor(color); });
}

// Answers from the first cell met that has a requested side, testing inner lines before outer ones
// and diagonals last. The line found there is returned even when it is null, so null can mean a
// missing line as well as no match; later cells are not asked.
LWCellBorder* LWEditableTable::getFirstEdgeInSelectionStart(const LWCellSpec* start, const LWCellSpec* end,
                                                            LWBorderSet set) const {
  if (grid_->isRTL()) set = LWBorderSetMirror(set);
  const LWGridRect u = clippedUnion(start, end);
  const int32_t L = u.origin.x, T = u.origin.y, Rr = LWGridRectMaxX(u), Bb = LWGridRectMaxY(u);
  for (LWTableCell* cell : cellsInGridRect(u)) {
    const LWGridRect r = cell->gridRect();
    const int32_t x = r.origin.x, y = r.origin.y, right = LWGridRectMaxX(r), bottom = LWGridRectMaxY(r);
    const bool inside = x >= L && right <= Rr && y >= T && bottom <= Bb;
    // An inner line above the cell is preferred to the one below. In a selection of rows 0 and 1
    // the cell on row 0 has none above, so its bottom line answers.
    if (set.horizontal && (T < y || bottom < Bb)) return cell->line(T < y ? LWTableCell::kTop : LWTableCell::kBottom);
    if (set.vertical && (L < x || right < Rr))
      return cell->line(L < x ? LWTableCell::kLeading : LWTableCell::kTrailing);
    if (set.left && x == L) return cell->line(LWTableCell::kLeading);
    if (set.right && right == Rr) return cell->line(LWTableCell::kTrailing);
    if (set.top && y == T) return cell->line(LWTableCell::kTop);
    if (set.bottom && bottom == Bb) return cell->line(LWTableCell::kBottom);
    if (set.diagonalLTR && inside) return cell->line(LWTableCell::kAscendingDiagonal);
    if (set.diagonalRTL && inside) return cell->line(LWTableCell::kDescendingDiagonal);
  }
  return nullptr;
}

void LWEditableTable::hasEdgesInSelectionStart(const LWCellSpec* start, const LWCellSpec* end, bool* vertical,
                                               bool* horizontal) const {
  bool v = false, h = false;
  const LWGridRect u = clippedUnion(start, end);
  for (LWTableCell* cell : cellsInGridRect(u)) {
    const LWGridRect r = cell->gridRect();
    // A cell that starts after the leading side or ends before the trailing side proves a line
    // between columns inside the selection. One cell covering the whole union leaves both answers
    // false. No mirroring is needed, as an inner line stays inner in either direction.
    if (r.origin.x > u.origin.x || LWGridRectMaxX(r) < LWGridRectMaxX(u)) v = true;
    if (r.origin.y > u.origin.y || LWGridRectMaxY(r) < LWGridRectMaxY(u)) h = true;
  }
  // Either result may be left out by passing null.
  if (vertical) *vertical = v;
  if (horizontal) *horizontal = h;
}

void LWEditableTable::setCellPaddingForStart(const LWCellSpec* start, const LWCellSpec* end, float padding) {
  for (LWTableCell* cell : cellsForChangeFromStart(start, end)) cell->setCellPadding(padding);
}

void LWEditableTable::setCellVerticalAlignmentForStart(const LWCellSpec* start, const LWCellSpec* end,
                                                       int32_t alignment) {
  LWCellVerticalAlignment* value = LWCellVerticalAlignment::tableCellVerticalAlignmentWithValue(alignment);
  // A value without an alignment object ends here, before cellsForChangeFromStart marks rows for a
  // change that would not happen.
  if (!value) return;
  for (LWTableCell* cell : cellsForChangeFromStart(start, end)) cell->setVerticalAlignment(value);
}

void LWEditableTable::setCellBackgroundColorForStart(const LWCellSpec* start, const LWCellSpec* end,
                                                     const pf::Ref<LWBackgroundColor>& color) {
  // A null colour is passed on to the cells, unlike in the border colour setter, which returns on
  // null.
  for (LWTableCell* cell : cellsForChangeFromStart(start, end)) cell->setBackgroundColor(color);
}
