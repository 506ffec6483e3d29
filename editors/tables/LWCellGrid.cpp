/*
 * Keeps the array of cell pointers rectangular while it is grown, filled, split and cut, and works
 * out each cell's rectangle from the points that hold it. A structural edit changes the row
 * vectors and size_ together, then adjustCellGridRectsToGrid writes the new rectangles into the
 * cells. columnIsUsed and rowIsUsed read those rectangles rather than the runs of pointers, so
 * their answers are as fresh as the last measurement.
 */
#include "editors/tables/LWCellGrid.h"

#include <algorithm>
#include <unordered_set>

#include "model/tables/LWTable.h"
#include "platform/foundation/Log.h"

LWTableCell* LWCellGridEnumerator::nextCell() {
  // The width needs its own test: x_ wraps only after a point has been read, so a zero-width
  // rectangle would otherwise answer one cell per row.
  if (rect_.size.width <= 0 || y_ >= rect_.size.height) return nullptr;
  LWTableCell* cell = grid_.valueAtGridPoint(LWGridPointMake(rect_.origin.x + x_, rect_.origin.y + y_));
  if (++x_ >= rect_.size.width) {
    x_ = 0;
    ++y_;
  }
  return cell;
}

void LWCellGrid::resizeGrid(LWGridSize size) {
  const int32_t w = std::max(size_.width, size.width), h = std::max(size_.height, size.height);
  if (w == size_.width && h == size_.height) return;
  // Existing rows are widened first, since the resize below gives the full width only to rows it
  // adds. A grid 3 wide and 2 high asked for 2 by 4 becomes 3 by 4.
  if (w != size_.width)
    for (std::vector<LWTableCell*>& row : grid_) row.resize(size_t(w), nullptr);
  grid_.resize(size_t(h), std::vector<LWTableCell*>(size_t(w), nullptr));
  size_ = LWGridSizeMake(w, h);
}

void LWCellGrid::setValueForGridRect(LWTableCell* cell, LWGridRect rect) {
  // Only the near edges are clipped, as the grid grows to meet the far ones: x -1 with width 3
  // fills columns 0 and 1. The cell's own rectangle is not touched here.
  const int32_t x0 = std::max(rect.origin.x, 0), y0 = std::max(rect.origin.y, 0);
  const int32_t x1 = LWGridRectMaxX(rect), y1 = LWGridRectMaxY(rect);
  if (x1 <= x0 || y1 <= y0) return;
  resizeGrid(LWGridSizeMake(x1, y1));
  for (int32_t y = y0; y < y1; ++y)
    std::fill(grid_[size_t(y)].begin() + x0, grid_[size_t(y)].begin() + x1, cell);
}

// Measures from the first point met, along that row and that column only, so a cell's points must
// form a filled rectangle. A cell no point refers to keeps its old rectangle.
void LWCellGrid::adjustCellGridRectsToGrid() {
  std::unordered_set<const LWTableCell*> met;
  for (int32_t y = 0; y < size_.height; ++y) {
    const std::vector<LWTableCell*>& row = grid_[size_t(y)];
    for (int32_t x = 0; x < size_.width; ++x) {
      LWTableCell* cell = row[size_t(x)];
      if (!cell || !met.insert(cell).second) continue;
      int32_t left = x, right = x + 1, top = y, bottom = y + 1;
      while (left > 0 && row[size_t(left - 1)] == cell) --left;
      while (right < size_.width && row[size_t(right)] == cell) ++right;
      while (top > 0 && grid_[size_t(top - 1)][size_t(x)] == cell) --top;
      while (bottom < size_.height && grid_[size_t(bottom)][size_t(x)] == cell) ++bottom;
      cell->setGridRect(LWGridRectMake(left, top, right - left, bottom - top));
    }
  }
}

bool LWCellGrid::columnIsUsed(int32_t c) const {
  for (int32_t y = 0; y < size_.height; ++y) {
    if (c > 0) {
      LWTableCell* before = valueAtGridPoint(LWGridPointMake(c - 1, y));
      if (before && LWGridRectMaxX(before->gridRect()) == c) return true;
    }
    if (c < size_.width) {
      LWTableCell* at = valueAtGridPoint(LWGridPointMake(c, y));
      if (at && at->gridRect().origin.x == c) return true;
    }
  }
  return false;
}

bool LWCellGrid::rowIsUsed(int32_t r) const {
  for (int32_t x = 0; x < size_.width; ++x) {
    if (r > 0) {
      LWTableCell* above = valueAtGridPoint(LWGridPointMake(x, r - 1));
      if (above && LWGridRectMaxY(above->gridRect()) == r) return true;
    }
    if (r < size_.height) {
      LWTableCell* at = valueAtGridPoint(LWGridPointMake(x, r));
      if (at && at->gridRect().origin.y == r) return true;
    }
  }
  return false;
}

void LWCellGrid::splitRowAtIndex(int32_t r) {
  if (r < 0 || r >= size_.height) return;
  // Copying the pointers is what stretches the cells: one over rows 1 and 2 covers 1 to 3 after
  // row 1 is split.
  grid_.insert(grid_.begin() + r + 1, grid_[size_t(r)]);
  ++size_.height;
  adjustCellGridRectsToGrid();
}

void LWCellGrid::splitColumnAtIndex(int32_t c) {
  if (c < 0 || c >= size_.width) return;
  for (std::vector<LWTableCell*>& row : grid_) row.insert(row.begin() + c + 1, row[size_t(c)]);
  ++size_.width;
  adjustCellGridRectsToGrid();
}

void LWCellGrid::insertEmptyRows(int32_t n, int32_t atRow) {
  if (n <= 0) return;
  atRow = std::clamp(atRow, 0, size_.height);
  // Rows put inside a spanning cell interrupt its run, so it measures only as far as the gap until
  // the empty points are filled and measured again.
  grid_.insert(grid_.begin() + atRow, size_t(n), std::vector<LWTableCell*>(size_t(size_.width), nullptr));
  size_.height += n;
  adjustCellGridRectsToGrid();
}

void LWCellGrid::insertEmptyColumns(int32_t n, int32_t atColumn) {
  if (n <= 0) return;
  atColumn = std::clamp(atColumn, 0, size_.width);
  for (std::vector<LWTableCell*>& row : grid_) row.insert(row.begin() + atColumn, size_t(n), nullptr);
  size_.width += n;
  adjustCellGridRectsToGrid();
}

void LWCellGrid::removeRowsAndColumnsInGridRect(LWGridRect rect) {
  // The whole grid counts as a band of rows, so its height goes to 0 and its width stays.
  if (rect.origin.x == 0 && rect.size.width == size_.width)
    removeRows(rect.origin.y, rect.size.height);
  else if (rect.origin.y == 0 && rect.size.height == size_.height)
    removeColumns(rect.origin.x, rect.size.width);
}

void LWCellGrid::removeRows(int32_t first, int32_t count) {
  // A range reaching past the end is refused whole, not shortened.
  if (first < 0 || count <= 0 || first + count > size_.height) return;
  grid_.erase(grid_.begin() + first, grid_.begin() + first + count);
  size_.height -= count;
  adjustCellGridRectsToGrid();
}

void LWCellGrid::removeColumns(int32_t first, int32_t count) {
  if (first < 0 || count <= 0 || first + count > size_.width) return;
  for (std::vector<LWTableCell*>& row : grid_) row.erase(row.begin() + first, row.begin() + first + count);
  size_.width -= count;
  adjustCellGridRectsToGrid();
}

void LWCellGrid::removeColumn(int32_t c) {
  if (c < 0 || c >= size_.width) return;
  // The cells' rectangles are out of date from here until adjustCellGridRectsToGrid runs, and with
  // them the answers of columnIsUsed.
  for (std::vector<LWTableCell*>& row : grid_) row.erase(row.begin() + c);
  --size_.width;
}

void LWCellGrid::removeRow(int32_t r) {
  if (r < 0 || r >= size_.height) return;
  grid_.erase(grid_.begin() + r);
  --size_.height;
}

bool LWCellGrid::checkForNilPointers() const {
  for (int32_t y = 0; y < size_.height; ++y)
    for (int32_t x = 0; x < size_.width; ++x)
      if (!grid_[size_t(y)][size_t(x)]) {
        pf::log("nil pointer at %d,%d", x, y);
        return true;
      }
  return false;
}

pf::String LWCellGrid::description() const {
  pf::String text;
  for (int32_t y = 0; y < size_.height; ++y) {
    text = text + pf::String::format("row: %d", y);
    for (int32_t x = 0; x < size_.width; ++x) {
      text = text + pf::String::format("col: %d-", x);
      LWTableCell* cell = grid_[size_t(y)][size_t(x)];
      text = text + (cell ? pf::String::format("%@, ", cell->description()) : pf::String("nil, "));
    }
    text = text + pf::String("\n");
  }
  return text;
}
