#pragma once
// For every grid point of an editable table, the cell that covers it: a rows-by-columns array of cell references
// (one array per row, as long as the grid is wide) that the editable table fills, stretches, cuts and re-measures as
// the table changes shape. The references do not own: the cells belong to the editable table. Outside an edit of
// the table no point holds null.
//
// A point lookup is two index steps; every lookup is bounds-checked, a point outside the grid answering null, so a
// table read from a file or the clipboard can never make a lookup read outside the array.

#include <cstdint>
#include <vector>

#include "foundation/geometry/LWGridGeometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTableCell;
class LWCellGrid;

// Walks the cells at the grid points of a rectangle, row by row and each row from its first column. A cell covering
// several points is answered once per point; null once the rectangle is done (or at an empty point).
class LWCellGridEnumerator {
 public:
  LWCellGridEnumerator(const LWCellGrid& cellGrid, LWGridRect gridRect) : grid_(cellGrid), rect_(gridRect) {}
  LWTableCell* nextCell();

 private:
  const LWCellGrid& grid_;
  LWGridRect rect_;
  int32_t x_ = 0, y_ = 0;
};

class LWCellGrid final : public pf::Object {
 public:
  LWGridSize gridSize() const { return size_; }
  // The cell at (column, row); null outside the grid.
  LWTableCell* valueAtGridPoint(LWGridPoint point) const {
    if (point.x < 0 || point.y < 0 || point.x >= size_.width || point.y >= size_.height) return nullptr;
    return grid_[size_t(point.y)][size_t(point.x)];
  }
  // Grows the grid to hold the rectangle, then stores the cell at every point of it (a rectangle reaching before
  // column or row 0 is clipped there).
  void setValueForGridRect(LWTableCell* cell, LWGridRect rect);
  // Grows to at least the given size; never shrinks.
  void resizeGrid(LWGridSize size);
  // Every cell's grid rectangle from the points that refer to it: its top-left point with the length of its run in
  // that row and in that column.
  void adjustCellGridRectsToGrid();
  // Whether the grid line before column c (row r) is an edge of some cell.
  bool columnIsUsed(int32_t c) const;
  bool rowIsUsed(int32_t r) const;
  LWCellGridEnumerator cellEnumeratorWithGridRect(LWGridRect rect) const { return LWCellGridEnumerator(*this, rect); }
  // Adds a row (column) repeating row r (column c); every cell covering it then covers the new one too.
  void splitRowAtIndex(int32_t r);
  void splitColumnAtIndex(int32_t c);
  // Adds n empty rows (columns) at r (c); what stood there moves on.
  void insertEmptyRows(int32_t n, int32_t atRow);
  void insertEmptyColumns(int32_t n, int32_t atColumn);
  // Removes the rectangle's rows when it is a whole band of rows, else its columns when it is a whole band of
  // columns, else nothing; then re-measures.
  void removeRowsAndColumnsInGridRect(LWGridRect rect);
  // Removes rows (columns) [first, first + count), then re-measures; a whole grid's rows (columns) may go.
  void removeRows(int32_t first, int32_t count);
  void removeColumns(int32_t first, int32_t count);
  // Without re-measuring (their caller does).
  void removeColumn(int32_t c);
  void removeRow(int32_t r);
  // Logs "nil pointer at %d,%d" for the first empty point and answers true; false when none is.
  bool checkForNilPointers() const;
  pf::String description() const override;

 private:
  std::vector<std::vector<LWTableCell*>> grid_;
  LWGridSize size_{0, 0};
};
