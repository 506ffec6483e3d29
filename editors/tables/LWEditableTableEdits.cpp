// The edits of an editable table that change its shape: merging, deleting bands, inserting rows and columns,
// splitting, making cells equal, and cutting bands out and putting them back (sorting). Each keeps the invariants:
// the cell grid and the table grid have one size, and the points of each cell form exactly its rectangle.
#include <algorithm>
#include <unordered_set>

#include "editors/tables/LWEditableTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "platform/foundation/Exception.h"

namespace {

// Ends the text of a cell. Merging takes it off each piece of text and puts a single one after the
// joined text.
constexpr char16_t kEndOfText = 0x0003;

// The union with rect stays equal to rect only when the cell adds nothing to it. For a rect of
// columns 0 to 1, a cell on columns 1 to 2 widens the union to three columns, so the answer is
// false.
bool cellLiesIn(const LWTableCell* cell, LWGridRect rect) {
  return LWGridRectsEqual(LWGridRectUnion(rect, cell->gridRect()), rect);
}

}  // namespace

// The template's lines and background are taken by reference, not copied, while the text is new. A
// template without contents gives null attributes, because there is no first character to read
// them from.
pf::Ref<LWTableCell> LWEditableTable::emptyCellFromTemplate(const LWTableCell& cell, LWGridRect rect) {
  const pf::AttributedString* contents = cell.contents();
  pf::Ref<pf::Dictionary> attributes =
      contents && contents->length() ? dictionaryByRemovingInlineAttributes(*contents->attributesAtIndex(0), true)
                                     : nullptr;
  const pf::AttributedString empty(pf::String(std::u16string(1, kEndOfText)), attributes);
  return pf::make<LWTableCell>(
      rect, empty, cell.verticalAlignment(), cell.cellPadding(), pf::Ref<LWBackgroundColor>(cell.backgroundColor()),
      pf::Ref<LWCellBorder>(cell.line(LWTableCell::kTop)), pf::Ref<LWCellBorder>(cell.line(LWTableCell::kBottom)),
      pf::Ref<LWCellBorder>(cell.line(LWTableCell::kLeading)), pf::Ref<LWCellBorder>(cell.line(LWTableCell::kTrailing)),
      pf::Ref<LWCellBorder>(cell.line(LWTableCell::kAscendingDiagonal)),
      pf::Ref<LWCellBorder>(cell.line(LWTableCell::kDescendingDiagonal)));
}

// ---- Merging ------------------------------------------------------------------------------------------------------

bool LWEditableTable::canMergeCellsFromStart(const LWCellSpec* start, const LWCellSpec* end) const {
  // Equal specs name one cell, which leaves nothing to merge.
  if (!start || !end || start->isEqualToCellSpec(end)) return false;
  const LWGridRect u = getUnionGridRectForStart(start, end);
  // A union that reaches past the grid is refused, not cut down, so that what is merged is exactly
  // what was named.
  if (!LWGridRectsEqual(u, clipped(u)) || u.size.width <= 0 || u.size.height <= 0) return false;
  // A cell that sticks out of the union would lose some of its points to the merged cell and no
  // longer form a rectangle.
  for (LWTableCell* cell : cellsInGridRect(u))
    if (!cellLiesIn(cell, u)) return false;
  return true;
}

pf::Ref<LWCellSpec> LWEditableTable::mergeCellsFromStart(const LWCellSpec* start, const LWCellSpec* end,
                                                         bool mergeContents) {
  if (!canMergeCellsFromStart(start, end)) return nullptr;
  const LWGridRect u = getUnionGridRectForStart(start, end);
  // The cell at the union's top leading corner survives with its look; the others lose all their
  // grid points to it below.
  LWTableCell* merged = cellAtGridPoint(u.origin);
  if (!merged) return nullptr;
  // Marked while u still names rows of this grid; optimizeGrid may take rows out and shift the
  // numbers.
  markRowsChanged(u.origin.y, LWGridRectMaxY(u));
  if (mergeContents) {
    auto text = pf::make<pf::MutableAttributedString>();
    bool nonEmpty = false;
    // The paragraph breaks and the final end character take the attributes of the character before them.
    auto appendTakingAttributesBefore = [&](char16_t character) {
      // Needs text that is not empty, as it reads the last character's attributes; both calls
      // check the length first.
      pf::Ref<pf::Dictionary> before = text->attributesAtIndex(text->length() - 1);
      text->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, character)), before));
    };
    for (LWTableCell* cell : cellsInGridRect(u)) {
      const pf::AttributedString* contents = cell->contents();
      // Contents of at most one character count as empty, so a cell holding just its end character
      // adds no blank paragraph. Cells with "A", nothing and "B" join to "A", a paragraph break
      // and "B".
      if (!contents || contents->length() <= 1) continue;
      if (text->length() > 0) appendTakingAttributesBefore(u'\r');
      // The end character is left off each part, otherwise it would stand in the middle of the
      // joined text.
      const bool endsInEOT = contents->characterAtIndex(contents->length() - 1) == kEndOfText;
      text->appendAttributedString(*contents->attributedSubstring(pf::Range{0, contents->length() - (endsInEOT ? 1 : 0)}));
      nonEmpty = true;
    }
    // When every cell was empty the surviving cell keeps its own contents, as it also does when
    // mergeContents is false.
    if (nonEmpty && text->length() > 0) {
      appendTakingAttributesBefore(kEndOfText);
      merged->setContents(*text);
    }
  }
  // The cell grid and the cell's own rectangle are two records of the same area and are changed
  // together, before optimizeGrid reads the grid.
  cellGrid_->setValueForGridRect(merged, u);
  merged->setGridRect(u);
  optimizeGrid();
  // The rectangle is read from the cell again, since u may be out of date once columns or rows
  // were taken out.
  return cellSpecFromGridRect(merged->gridRect());
}

// Takes out the columns and rows the cell grid reports as unused, folding each into its neighbour
// in the table grid. Merging and deleting end with it, and both read cell rectangles again
// afterwards because indices may have moved.
void LWEditableTable::optimizeGrid() {
  const LWGridSize size = gridSize();
  std::vector<int32_t> columns, rows;
  // Column 0 and row 0 are never candidates, which also keeps r - 1 below from falling under zero.
  for (int32_t c = 1; c < size.width; ++c)
    if (!cellGrid_->columnIsUsed(c)) columns.push_back(c);
  for (int32_t r = 1; r < size.height; ++r)
    if (!cellGrid_->rowIsUsed(r)) rows.push_back(r);
  // A column taken out changes every piece; a row taken out, the rows about it.
  if (!columns.empty()) markAllRowsChanged();
  // The marks use the numbering from before the removals, so they are all made before the first
  // row goes.
  for (int32_t r : rows) markRowsChanged(r - 1, r + 1);
  int32_t removed = 0;
  for (int32_t c : columns) {
    // The indices were gathered on the whole grid, so each is lowered by the number already
    // removed. For columns 1 and 3, the first pass removes 1 and the second removes 3 - 1 = 2.
    cellGrid_->removeColumn(c - removed);
    grid_->mergeColumn(c - removed);
    ++removed;
  }
  removed = 0;
  for (int32_t r : rows) {
    cellGrid_->removeRow(r - removed);
    grid_->mergeRow(r - removed);
    ++removed;
  }
  // Brings the rectangles stored in the cells back in line with the points they now hold; without
  // it they could still name the old columns and rows.
  cellGrid_->adjustCellGridRectsToGrid();
}

// ---- Deleting -----------------------------------------------------------------------------------------------------

bool LWEditableTable::canDeleteCellsFromStart(const LWCellSpec* start, const LWCellSpec* end, bool* fullTable) const {
  // Set first, so that every refusal leaves a defined answer.
  if (fullTable) *fullTable = false;
  if (!start || !end) return false;
  const LWGridRect u = getUnionGridRectForStart(start, end);
  if (!LWGridRectsEqual(u, clipped(u)) || u.size.width <= 0 || u.size.height <= 0) return false;
  // The band must not cut through a cell, since the part left behind would belong to a cell that
  // was to be deleted.
  for (LWTableCell* cell : cellsInGridRect(u))
    if (!cellLiesIn(cell, u)) return false;
  const LWGridSize size = gridSize();
  // Only whole rows or whole columns can go, because removing anything narrower would leave a hole
  // in the grid. In a table three columns wide, a union two columns wide passes only if it has the
  // table's full height.
  const bool rowBand = u.origin.x == 0 && u.size.width == size.width;
  const bool columnBand = u.origin.y == 0 && u.size.height == size.height;
  // The whole table passes the test too and is reported apart; deleteCellsFromStart refuses it, so
  // a caller has to handle that case itself.
  if (fullTable) *fullTable = rowBand && columnBand;
  return rowBand || columnBand;
}

// Returns the rectangle of the cells that take the deleted band's place, one row or column deep,
// or an empty one when nothing was deleted.
LWGridRect LWEditableTable::deleteCellsFromStart(const LWCellSpec* start, const LWCellSpec* end) {
  bool full = false;
  if (!canDeleteCellsFromStart(start, end, &full) || full) return LWGridRectMake(0, 0, 0, 0);
  const LWGridRect u = getUnionGridRectForStart(start, end);
  const bool rows = u.origin.x == 0 && u.size.width == gridSize().width;
  // Marked before the removal, as the deleted rows have no numbers afterwards.
  if (rows)
    markRowsChanged(u.origin.y, LWGridRectMaxY(u));
  else
    markAllRowsChanged();
  if (rows) {
    // The table grid and the cell grid lose the same band, which keeps their sizes equal.
    grid_->removeRowsInRange(pf::Range{uint32_t(u.origin.y), uint32_t(u.size.height)});
    cellGrid_->removeRows(u.origin.y, u.size.height);
  } else {
    grid_->removeColumnsInRange(pf::Range{uint32_t(u.origin.x), uint32_t(u.size.width)});
    cellGrid_->removeColumns(u.origin.x, u.size.width);
  }
  const LWGridSize size = gridSize();
  // What followed the band has moved up to its origin. Deleting rows 1 and 2 of five answers with
  // new row 1, formerly row 3; deleting the last two of four gives origin 2 in a table of two
  // rows, which is pulled back to 1. The full table was refused, so a row or column is left to
  // point at.
  LWGridRect next = u;
  if (rows) {
    if (next.origin.y >= size.height) next.origin.y = size.height - 1;
    next.size.height = 1;
  } else {
    if (next.origin.x >= size.width) next.origin.x = size.width - 1;
    next.size.width = 1;
  }
  // The cells are remembered instead of their position, because optimizeGrid can still renumber
  // the grid; their rectangles are read at the end.
  LWTableCell* first = cellAtGridPoint(next.origin);
  LWTableCell* last = cellAtGridPoint(LWGridPointMake(LWGridRectMaxX(next) - 1, LWGridRectMaxY(next) - 1));
  // The deleted cells leave the table now: nothing else holds them.
  const pf::Ref<LWTableCell> keepFirst(first), keepLast(last);
  rebuildCellList();
  // Deleting one direction can leave a line of the other unused. If column 0 had two cells beside
  // one tall cell in column 1, no cell starts in row 1 once column 0 is gone.
  optimizeGrid();
  if (!first || !last) return LWGridRectMake(0, 0, 0, 0);
  return LWGridRectUnion(first->gridRect(), last->gridRect());
}

// ---- Inserting rows and columns -------------------------------------------------------------------------------------

void LWEditableTable::insertRowAtRowIndex(int32_t row) {
  const LWGridSize size = gridSize();
  // An empty table has no cell to serve as a template.
  if (size.width <= 0 || size.height <= 0) return;
  // The height itself is a valid index and appends a row, as addRow does.
  row = std::clamp(row, 0, size.height);
  // A row inserted inside a merged cell would break it in two: the row goes to the next boundary.
  if (row > 0 && row < size.height && findPreviousInsertionRowWithRowIndex(row) != row)
    row = findNextInsertionRowWithRowIndex(row);
  // The new row takes its look from the row above it, or at the top from the row it pushes down.
  const int32_t templateRow = row == 0 ? 0 : row - 1;
  // Gathered before the insertion, while templateRow still names the right row.
  const std::vector<LWTableCell*> templates = cellsInGridRect(LWGridRectMake(0, templateRow, size.width, 1));
  grid_->insertRowAtIndex(row);
  cellGrid_->insertEmptyRows(1, row);
  markRowsChanged(row, row + 1);
  for (LWTableCell* model : templates) {
    const LWGridRect from = model->gridRect();
    // Column and width come from the template, so a cell two columns wide gets an empty one of the
    // same width and the new row is filled without gaps. The height is always 1, however tall the
    // template is.
    const LWGridRect rect = LWGridRectMake(from.origin.x, row, from.size.width, 1);
    pf::Ref<LWTableCell> cell = emptyCellFromTemplate(*model, rect);
    // The cell grid takes a plain pointer; cells_ receives the reference that keeps the cell
    // alive.
    cellGrid_->setValueForGridRect(cell.get(), rect);
    cells_.push_back(std::move(cell));
  }
}

void LWEditableTable::insertColumnAtColumnIndex(int32_t column) {
  const LWGridSize size = gridSize();
  if (size.width <= 0 || size.height <= 0) return;
  column = std::clamp(column, 0, size.width);
  if (column > 0 && column < size.width) {
    // As for rows: a column inside a merged cell goes to the next boundary.
    bool crossed = false;
    // A cell that covers the point at this column but starts before it is crossed by the boundary.
    // One such cell is enough, so the search stops there. For a cell on columns 1 and 2, inserting
    // at 2 moves on to 3.
    for (int32_t y = 0; y < size.height && !crossed; ++y)
      if (LWTableCell* cell = cellAtGridPoint(LWGridPointMake(column, y))) crossed = cell->gridRect().origin.x < column;
    if (crossed) column = findNextInsertionColumnWithColumnIndex(column);
  }
  // The column before gives the look, or column 0 when inserting at the leading side.
  const int32_t templateColumn = column == 0 ? 0 : column - 1;
  std::vector<LWTableCell*> templates;
  {
    // A tall cell is met once for each of its rows but may give only one new cell.
    std::unordered_set<const LWTableCell*> met;
    for (int32_t y = 0; y < size.height; ++y)
      if (LWTableCell* cell = cellAtGridPoint(LWGridPointMake(templateColumn, y)); cell && met.insert(cell).second)
        templates.push_back(cell);
  }
  grid_->insertColumnAtIndex(column);
  cellGrid_->insertEmptyColumns(1, column);
  markAllRowsChanged();
  for (LWTableCell* model : templates) {
    const LWGridRect from = model->gridRect();
    // Row and height come from the template and the width is 1, so the new column repeats the row
    // spans of its neighbour.
    const LWGridRect rect = LWGridRectMake(column, from.origin.y, 1, from.size.height);
    pf::Ref<LWTableCell> cell = emptyCellFromTemplate(*model, rect);
    cellGrid_->setValueForGridRect(cell.get(), rect);
    cells_.push_back(std::move(cell));
  }
}

// ---- Splitting ----------------------------------------------------------------------------------------------------

LWGridRect LWEditableTable::splitCells(const LWCellSpec* start, const LWCellSpec* end, bool horizontally) {
  LWTableCell* startCell = tableCellWithSpec(start);
  LWTableCell* endCell = tableCellWithSpec(end);
  if (!startCell || !endCell) return LWGridRectMake(0, 0, 0, 0);
  // The list is fixed before the first split, so the halves added in the loop are not split again.
  const std::vector<LWTableCell*> cells = getSelectionCellsForStart(start, end);
  for (LWTableCell* cell : cells) {
    // Receives the index where the second half begins. The grid answers true when it had to add a
    // line for it, and the cell grid then has to split the same line, s - 1. A cell on row 2 alone
    // is halved at s = 3: row 2 of the cell grid is split and the cell covers rows 2 and 3.
    int32_t s = 0;
    if (horizontally) {
      // A row added to the grid lengthens every cell it crosses: the cell's rows, one more, changed.
      if (grid_->splitHorizontallyIfNeeded(cell->gridRect(), &s)) cellGrid_->splitRowAtIndex(s - 1);
    } else {
      if (grid_->splitVerticallyIfNeeded(cell->gridRect(), &s)) {
        cellGrid_->splitColumnAtIndex(s - 1);
        markAllRowsChanged();
      }
    }
    // Read only now, since a line added above has made the cell longer.
    const LWGridRect r = cell->gridRect();
    markCellChanged(*cell);
    const int32_t first = horizontally ? r.origin.y : r.origin.x;
    const int32_t past = horizontally ? LWGridRectMaxY(r) : LWGridRectMaxX(r);
    // No halving point inside the cell: it stays as it is.
    if (s <= first || s >= past) continue;
    // The halves are [first, s) and [s, past). With first = 2, s = 3 and past = 4 each gets one
    // row.
    const LWGridRect upper = horizontally ? LWGridRectMake(r.origin.x, r.origin.y, r.size.width, s - first)
                                          : LWGridRectMake(r.origin.x, r.origin.y, s - first, r.size.height);
    const LWGridRect lower = horizontally ? LWGridRectMake(r.origin.x, s, r.size.width, past - s)
                                          : LWGridRectMake(s, r.origin.y, past - s, r.size.height);
    // The original keeps its contents and the first half; the second half becomes an empty cell
    // with the same look, whose points overwrite the original's.
    cell->setGridRect(upper);
    pf::Ref<LWTableCell> added = emptyCellFromTemplate(*cell, lower);
    cellGrid_->setValueForGridRect(added.get(), lower);
    cells_.push_back(std::move(added));
  }
  {
    // The grid's sides brought up to their minimum: what it raised is changed.
    const std::vector<float> columns = grid_->columns(), rows = grid_->rows();
    grid_->adjustGridMinimums();
    if (columns != grid_->columns()) markAllRowsChanged();
    for (size_t r = 0; r < rows.size() && r < grid_->rows().size(); ++r)
      if (rows[r] != grid_->rows()[r]) markRowsChanged(int32_t(r), int32_t(r) + 1);
  }
  // The rectangle of the cell just past the given one, which after a split is its new second half.
  // At the edge of the table there is none, and the cell's own rectangle is used.
  auto after = [&](const LWTableCell* cell) {
    const LWGridRect r = cell->gridRect();
    const LWGridPoint p = horizontally ? LWGridPointMake(r.origin.x, LWGridRectMaxY(r))
                                       : LWGridPointMake(LWGridRectMaxX(r), r.origin.y);
    LWTableCell* next = cellAtGridPoint(p);
    return next ? next->gridRect() : r;
  };
  // The result spans the first and last cell together with their second halves, so a single cell
  // split on row 2 answers with rows 2 and 3.
  LWGridRect area = LWGridRectUnion(startCell->gridRect(), after(startCell));
  area = LWGridRectUnion(area, endCell->gridRect());
  return LWGridRectUnion(area, after(endCell));
}

LWGridRect LWEditableTable::splitCellsHorizontallyFromStart(const LWCellSpec* start, const LWCellSpec* end) {
  return splitCells(start, end, true);
}

LWGridRect LWEditableTable::splitCellsVerticallyFromStart(const LWCellSpec* start, const LWCellSpec* end) {
  return splitCells(start, end, false);
}

// ---- Making cells equal -------------------------------------------------------------------------------------------

void LWEditableTable::equalizeCellsFromStart(const LWCellSpec* start, const LWCellSpec* end, int32_t startRow,
                                             int32_t endRow, float rowHeight) {
  // The columns every piece carries change.
  markAllRowsChanged();
  grid_->equalizeColumnsInGridRect(clippedUnion(start, end));
  // Sizes cached from the old column widths are dropped before the rows are worked on.
  grid_->invalidateSizeCaches();
  // A span of fewer than two rows has nothing to be evened out.
  if (endRow - startRow > 1) grid_->equalizeRows(startRow, endRow, rowHeight);
}

// ---- Bands as tables of their own -----------------------------------------------------------------------------------

pf::Ref<LWEditableTable> LWEditableTable::subtableWithGridRect(LWGridRect rect) const {
  const LWGridSize size = gridSize();
  // The band must have the full extent in one direction and lie inside the grid in the other. The
  // whole table meets both tests and is cut as rows.
  const bool rowBand = rect.origin.x == 0 && rect.size.width == size.width && rect.origin.y >= 0 &&
                       rect.size.height > 0 && LWGridRectMaxY(rect) <= size.height;
  const bool columnBand = rect.origin.y == 0 && rect.size.height == size.height && rect.origin.x >= 0 &&
                          rect.size.width > 0 && LWGridRectMaxX(rect) <= size.width;
  if (!rowBand && !columnBand)
    pf::Exception::raise("NSInternalInconsistencyException", "subtableWithGridRect: grid must be a whole column or row");
  pf::Ref<LWTableGrid> grid = rowBand
                                  ? grid_->subgridWithRowRange(pf::Range{uint32_t(rect.origin.y), uint32_t(rect.size.height)})
                                  : grid_->subgridWithColumnRange(pf::Range{uint32_t(rect.origin.x), uint32_t(rect.size.width)});
  auto cellGrid = pf::make<LWCellGrid>();
  std::vector<pf::Ref<LWTableCell>> cells;
  std::unordered_set<const LWTableCell*> met;
  for (int32_t x = rect.origin.x; x < LWGridRectMaxX(rect); ++x)
    for (int32_t y = rect.origin.y; y < LWGridRectMaxY(rect); ++y) {
      LWTableCell* cell = cellAtGridPoint(LWGridPointMake(x, y));
      if (!cell || !met.insert(cell).second) continue;
      // The new table gets copies because each table owns its cells, and setting the new rectangle
      // must not move the cell that stays here.
      pf::Ref<LWTableCell> copy = cell->cellCopy();
      LWGridRect r = cell->gridRect();
      // Rectangles in the new table count from the band's origin: with a band starting at row 3, a
      // cell at row 4 lands in row 1.
      r.origin.x -= rect.origin.x;
      r.origin.y -= rect.origin.y;
      copy->setGridRect(r);
      cellGrid->setValueForGridRect(copy.get(), r);
      cells.push_back(std::move(copy));
    }
  // Gives the cell grid exactly the size of the band, the same as the table grid cut above.
  cellGrid->resizeGrid(LWGridSizeMake(rect.size.width, rect.size.height));
  return pf::make<LWEditableTable>(std::move(grid), std::move(cellGrid), std::move(cells));
}

void LWEditableTable::deleteRowsInRange(pf::Range range) {
  const LWGridSize size = gridSize();
  // A range reaching past the table is cut to it, and one wholly outside does nothing. Cells
  // crossing the range's ends are not looked for, so the caller has to choose boundaries that no
  // cell crosses.
  const LWGridRect rect = clipped(LWGridRectMake(0, int32_t(range.location), size.width, int32_t(range.length)));
  if (rect.size.height <= 0) return;
  markRowsChanged(rect.origin.y, LWGridRectMaxY(rect));
  grid_->removeRowsInRange(pf::Range{uint32_t(rect.origin.y), uint32_t(rect.size.height)});
  cellGrid_->removeRows(rect.origin.y, rect.size.height);
  // Unlike deleteCellsFromStart this does not call optimizeGrid. A column left unused for the
  // moment stays, so a row band cut out earlier still has the table's width and can be put back
  // without the mismatch exception.
  rebuildCellList();
  // The piece rows are rebuilt as well, so that specs made from now on follow the remaining rows.
  rebuildLineHeights();
}

void LWEditableTable::deleteColumnsInRange(pf::Range range) {
  const LWGridSize size = gridSize();
  const LWGridRect rect = clipped(LWGridRectMake(int32_t(range.location), 0, int32_t(range.length), size.height));
  if (rect.size.width <= 0) return;
  // Columns are carried by every piece, so no row counts as unchanged.
  markAllRowsChanged();
  grid_->removeColumnsInRange(pf::Range{uint32_t(rect.origin.x), uint32_t(rect.size.width)});
  cellGrid_->removeColumns(rect.origin.x, rect.size.width);
  rebuildCellList();
  rebuildLineHeights();
}

void LWEditableTable::insertEditableTableAtColumn(const LWEditableTable& table, int32_t column) {
  // Checked before anything is touched, so a mismatch leaves this table as it was.
  if (table.gridSize().height != gridSize().height)
    pf::Exception::raise("NSInternalInconsistencyException", "insertEditableTable:atColumn grid height mismatch");
  column = std::clamp(column, 0, gridSize().width);
  // Both grids make room first; the copies are then placed into the empty columns.
  grid_->insertColumns(table.grid()->columns(), column);
  cellGrid_->insertEmptyColumns(table.gridSize().width, column);
  markAllRowsChanged();
  placeCopiesOfCells(table, LWGridPointMake(column, 0));
}

void LWEditableTable::insertEditableTableAtRow(const LWEditableTable& table, int32_t row) {
  if (table.gridSize().width != gridSize().width)
    pf::Exception::raise("NSInternalInconsistencyException", "insertEditableTable:atRow grid width mismatch");
  row = std::clamp(row, 0, gridSize().height);
  grid_->insertRows(table.grid()->rows(), row);
  cellGrid_->insertEmptyRows(table.gridSize().height, row);
  // Marked after the insertion, in the new numbering: two rows put in at row 3 mark rows 3 and 4.
  markRowsChanged(row, row + table.gridSize().height);
  placeCopiesOfCells(table, LWGridPointMake(0, row));
}

void LWEditableTable::placeCopiesOfCells(const LWEditableTable& table, LWGridPoint offset) {
  // A merged cell is found at several points but must be copied once, or its points would be
  // shared among several copies.
  std::unordered_set<const LWTableCell*> met;
  for (int32_t x = 0; x < table.gridSize().width; ++x)
    for (int32_t y = 0; y < table.gridSize().height; ++y) {
      LWTableCell* cell = table.cellAtGridPoint(LWGridPointMake(x, y));
      if (!cell || !met.insert(cell).second) continue;
      pf::Ref<LWTableCell> copy = cell->cellCopy();
      LWGridRect r = cell->gridRect();
      // Rectangles of the other table count from its own origin and are moved to where its band
      // now stands: with an offset of row 3, its row 1 becomes row 4.
      r.origin.x += offset.x;
      r.origin.y += offset.y;
      copy->setGridRect(r);
      cellGrid_->setValueForGridRect(copy.get(), r);
      cells_.push_back(std::move(copy));
    }
  // Done once, after the last copy is in the grid, so that it sees the finished rows.
  rebuildLineHeights();
}
