/*
 * Joins the pieces a table is stored as into one editable grid, and cuts that grid back into
 * pieces at rows no cell crosses. addTable takes the pieces from the top down, then finishJoining
 * fills the points still empty. cells_ owns the cells and cellGrid_ only points at them, so the
 * two must be kept in step. lineHeights_ holds the row count of each piece and pieceStarts_ the
 * running sum, which turns a cell spec (a piece and a rectangle within it) into grid rows and
 * back. Edits narrow the counts of unchanged rows at the top and bottom until didWriteBack resets
 * them.
 */
#include "editors/tables/LWEditableTable.h"

#include <algorithm>
#include <unordered_set>

#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Log.h"

namespace {

// The distinct cells of a walk, in order of first meeting.
class DistinctCells {
 public:
  // True only for a cell not met before, which lets decomposeRows look at each cell's extent once.
  bool add(LWTableCell* cell) {
    if (!cell || !met_.insert(cell).second) return false;
    cells_.push_back(cell);
    return true;
  }
  std::vector<LWTableCell*>& cells() { return cells_; }

 private:
  // The set answers whether a cell was met; the vector keeps the order, which the set would lose.
  std::unordered_set<const LWTableCell*> met_;
  std::vector<LWTableCell*> cells_;
};

}  // namespace

LWEditableTable::LWEditableTable() : cellGrid_(pf::make<LWCellGrid>()), grid_(pf::make<LWTableGrid>()) {}

LWEditableTable::LWEditableTable(pf::Ref<LWTableGrid> grid, pf::Ref<LWCellGrid> cellGrid,
                                 std::vector<pf::Ref<LWTableCell>> cells)
    : cells_(std::move(cells)), cellGrid_(std::move(cellGrid)), grid_(std::move(grid)) {
  if (!cellGrid_) cellGrid_ = pf::make<LWCellGrid>();
  if (!grid_) grid_ = pf::make<LWTableGrid>();
  // Reads the cells' rectangles through the grid, so the cells handed in must already be entered
  // there and measured.
  rebuildLineHeights();
  // Made, not read: no piece in any text holds its rows.
  markAllRowsChanged();
}

// ---- Joining and splitting ----------------------------------------------------------------------------------------

void LWEditableTable::addTable(const LWTable& piece) {
  if (tooLarge_ || !piece.grid()) return;
  const LWTableGrid& pieceGrid = *piece.grid();
  // Taken before the piece's grid is added below; afterwards the row count would include the piece
  // itself.
  const int32_t firstRow = int32_t(grid_->rows().size());
  // A piece that does not carry what the table's first one does (its identification, columns, direction and
  // leading space) is rewritten with the table's.
  bool conforms = true;
  // No heights yet means this is the first piece, whose grid and identification become the
  // table's. Later ones are compared before addGrid changes grid_.
  if (!lineHeights_.empty()) {
    if (piece.identification() != tableIdentification_) pf::log("tried to concat tables...");
    conforms = piece.identification() == tableIdentification_ && pieceGrid.columns() == grid_->columns() &&
               pieceGrid.isRTL() == grid_->isRTL() && pieceGrid.leadingSpace() == grid_->leadingSpace();
    grid_->addGrid(pieceGrid);
  } else {
    grid_->setGrid(pieceGrid);
    tableIdentification_ = piece.identification();
  }
  const int32_t rows = int32_t(pieceGrid.rows().size());
  const int32_t columns = int32_t(grid_->columns().size());
  // Multiplied in 64 bits: 70,000 columns by 70,000 rows is 4.9 billion points, more than an
  // int32_t holds, and a wrapped product could slip under the limit.
  if (int64_t(columns) * int64_t(firstRow + rows) > kMaximumGridPoints) {
    // Too large to be edited: the table reads as empty, and no command changes it.
    pf::log("LWEditableTable: a table of %d columns and more than %d rows is too large to be edited", columns,
            firstRow + rows);
    tooLarge_ = true;
    changed_ = false;
    unchangedTop_ = unchangedBottom_ = kAllRows;
    // The owners go before the grid that points at them is replaced; nothing may look up a cell
    // between the two.
    cells_.clear();
    lineHeights_.clear();
    // With no heights left this leaves the single start 0, which the spec conversions still index.
    rebuildPieceStarts();
    cellGrid_ = pf::make<LWCellGrid>();
    grid_ = pf::make<LWTableGrid>();
    return;
  }
  // A piece without rows gets its entry of 0 as well, so a spec's table offset keeps matching the
  // piece's place in the sequence.
  lineHeights_.push_back(rows);
  rebuildPieceStarts();
  // resizeGrid only grows: cells entered by earlier pieces stay, and the new points are null,
  // which the overlap test below relies on.
  cellGrid_->resizeGrid(LWGridSizeMake(columns, firstRow + rows));
  // The rows appended are as read: a run of unchanged rows at the end grows by them.
  if (unchangedBottom_ != kAllRows) unchangedBottom_ += rows;
  // A piece without rows stays out of the text after a write-back.
  if (!conforms || rows == 0) markRowsChanged(firstRow, firstRow + rows);
  for (const pf::Ref<LWTableCell>& cell : piece.cells()) {
    if (!cell) {
      markRowsChanged(firstRow, firstRow + rows);
      continue;
    }
    LWGridRect rect = cell->gridRect();
    // A cell outside the piece's rows or the table's columns, or covering nothing, is left out.
    if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width < 1 || rect.size.height < 1 ||
        int64_t(rect.origin.x) + rect.size.width > columns || int64_t(rect.origin.y) + rect.size.height > rows) {
      markRowsChanged(firstRow, firstRow + rows);
      continue;
    }
    // From the piece's rows to the table's: with 10 rows already joined, a cell at row 2 of the
    // piece goes to row 12. The bounds test above had to come first, as it compares with the
    // piece's own rows.
    rect.origin.y += firstRow;
    // One overlapping a cell already entered likewise: the first one keeps its points.
    bool free = true;
    for (int32_t y = rect.origin.y; free && y < LWGridRectMaxY(rect); ++y)
      for (int32_t x = rect.origin.x; free && x < LWGridRectMaxX(rect); ++x)
        if (cellGrid_->valueAtGridPoint(LWGridPointMake(x, y))) free = false;
    if (!free) {
      markRowsChanged(firstRow, firstRow + rows);
      continue;
    }
    // The table edits its own copy, so the new rectangle and later changes do not reach the
    // piece's cell.
    pf::Ref<LWTableCell> copy = cell->cellCopy();
    copy->setGridRect(rect);
    cellGrid_->setValueForGridRect(copy.get(), rect);
    cells_.push_back(std::move(copy));
  }
}

void LWEditableTable::finishJoining() {
  const LWGridSize size = gridSize();
  // The pointer outlasts the push_back calls below: growing the vector moves the references, not
  // the cell they hold. In a table without cells it stays null throughout, and each point gets the
  // plain cell.
  const LWTableCell* model = cells_.empty() ? nullptr : cells_.front().get();
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x) {
      if (cellGrid_->valueAtGridPoint(LWGridPointMake(x, y))) continue;
      const LWGridRect rect = LWGridRectMake(x, y, 1, 1);
      // A point no cell of its piece covered: the piece is written with the cell that fills it.
      markRowsChanged(y, y + 1);
      // Each empty point gets a cell of its own, so a cell two columns wide that addTable left out
      // comes back as two cells.
      pf::Ref<LWTableCell> cell =
          model ? emptyCellFromTemplate(*model, rect)
                : pf::make<LWTableCell>(rect, pf::AttributedString(pf::String(u"\u0003")),
                                        LWCellVerticalAlignment::top(), 2.0f, LWBackgroundColor::clearColor(), nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
      cellGrid_->setValueForGridRect(cell.get(), rect);
      cells_.push_back(std::move(cell));
    }
}

float LWEditableTable::calculateLeadingBleed() const {
  // Starting from 0 keeps a negative bleed out of the result. A cell spanning several rows is
  // asked once per row, which does not alter a maximum.
  float bleed = 0;
  for (int32_t y = 0; y < gridSize().height; ++y)
    if (LWTableCell* cell = cellAtGridPoint(LWGridPointMake(0, y))) bleed = std::max(bleed, cell->calculateLeadBleed());
  return bleed;
}

float LWEditableTable::calculateTrailingBleed() const {
  float bleed = 0;
  const int32_t last = gridSize().width - 1;
  for (int32_t y = 0; y < gridSize().height; ++y)
    if (LWTableCell* cell = cellAtGridPoint(LWGridPointMake(last, y)))
      bleed = std::max(bleed, cell->calculateTrailBleed());
  return bleed;
}

std::vector<pf::Ref<LWTable>> LWEditableTable::decompose() const {
  std::vector<pf::Ref<LWTable>> pieces;
  decomposeRows(0, gridSize().height, &pieces);
  return pieces;
}

bool LWEditableTable::decomposeRows(int32_t firstRow, int32_t pastRow, std::vector<pf::Ref<LWTable>>* out) const {
  // Cuts the rows into the shortest bands no cell crosses, one piece per band. On false the output
  // is empty, never a partial list, so the caller can widen the range, for instance with the
  // insertion row searches below, and ask again.
  std::vector<pf::Ref<LWTable>>& pieces = *out;
  pieces.clear();
  const LWGridSize size = gridSize();
  if (firstRow < 0 || pastRow > size.height || firstRow > pastRow) return false;
  // A cell reaching into the first row from above would belong to a piece before it.
  for (int32_t x = 0; firstRow < size.height && x < size.width; ++x)
    if (LWTableCell* cell = cellAtGridPoint(LWGridPointMake(x, firstRow)); cell && cell->gridRect().origin.y < firstRow)
      return false;
  // Taken over the whole table even when a few rows are asked for, so that the pieces rewritten
  // carry the same bleeds as a full decompose would give them.
  const float leading = calculateLeadingBleed(), trailing = calculateTrailingBleed();
  for (int32_t d = firstRow; d < pastRow;) {
    int32_t e = d + 1;
    DistinctCells band;
    // The bound e moves while the loop runs. With a cell over rows 0 and 1 and another over rows 1
    // and 2, e goes from 1 to 2 at row 0 and to 3 at row 1, so the band is rows 0 to 2.
    for (int32_t k = d; k < e; ++k)
      for (int32_t x = 0; x < size.width; ++x) {
        LWTableCell* cell = cellAtGridPoint(LWGridPointMake(x, k));
        if (band.add(cell)) e = std::max(e, std::min(LWGridRectMaxY(cell->gridRect()), size.height));
      }
    std::vector<pf::Ref<LWTableCell>> cells;
    cells.reserve(band.cells().size());
    for (LWTableCell* cell : band.cells()) {
      pf::Ref<LWTableCell> copy = cell->cellCopy();
      LWGridRect rect = cell->gridRect();
      // Rows count from the start of the piece. The result is not negative: the band before ended
      // below all its cells, and the test at the top covers the first band.
      rect.origin.y -= d;
      copy->setGridRect(rect);
      cells.push_back(std::move(copy));
    }
    pieces.push_back(pf::make<LWTable>(std::move(cells), *grid_->subgridWithRowRange(pf::Range{uint32_t(d), uint32_t(e - d)}),
                                       leading, trailing, tableIdentification_));
    d = e;
    // The last band reaches past the rows asked for: a cell crosses the boundary.
    if (d > pastRow) {
      pieces.clear();
      return false;
    }
  }
  return true;
}

void LWEditableTable::rebuildCellList() {
  DistinctCells distinct;
  const LWGridSize size = gridSize();
  // Walked column by column, so the list is ordered by column and then by row, with the cell at
  // the top left corner first.
  for (int32_t x = 0; x < size.width; ++x)
    for (int32_t y = 0; y < size.height; ++y) distinct.add(cellAtGridPoint(LWGridPointMake(x, y)));
  std::vector<pf::Ref<LWTableCell>> cells;
  cells.reserve(distinct.cells().size());
  // The new references are taken while the old list still holds the cells. Dropping that list
  // afterwards releases those no longer on the grid.
  for (LWTableCell* cell : distinct.cells()) cells.emplace_back(cell);
  cells_ = std::move(cells);
}

void LWEditableTable::rebuildLineHeights() {
  lineHeights_.clear();
  const int32_t rows = gridSize().height;
  for (int32_t r = 0; r < rows;) {
    // The lower limit of r + 1 makes every turn advance. Four rows with a cell over rows 1 and 2
    // give the heights 1, 2, 1 and the starts 0, 1, 3, 4.
    const int32_t bottom = std::max(LWGridRectMaxY(getMinDivisibleRowRectForLocation(r)), r + 1);
    lineHeights_.push_back(bottom - r);
    r = bottom;
  }
  rebuildPieceStarts();
}

// Keeps one span from the first to the last changed row, not a list. In 10 rows, marking rows 3
// and 4 leaves 3 unchanged above and 5 below; marking row 8 next leaves 3 and 1, so rows 3 to 8
// count as changed. The bottom count is taken from the height at the time of the call.
void LWEditableTable::markRowsChanged(int32_t first, int32_t past) {
  const int32_t rows = gridSize().height;
  first = std::clamp(first, 0, rows);
  past = std::clamp(past, first, rows);
  changed_ = true;
  unchangedTop_ = std::min(unchangedTop_, first);
  unchangedBottom_ = std::min(unchangedBottom_, rows - past);
}

void LWEditableTable::markCellChanged(const LWTableCell& cell) {
  // Uses the rectangle the cell has now, so a cell about to be moved or resized is marked before
  // that happens.
  const LWGridRect r = cell.gridRect();
  markRowsChanged(r.origin.y, LWGridRectMaxY(r));
}

std::vector<LWTableCell*> LWEditableTable::cellsForChangeFromStart(const LWCellSpec* start, const LWCellSpec* end) {
  std::vector<LWTableCell*> cells = getSelectionCellsForStart(start, end);
  // Marked before they are handed out, because the caller changes the cells directly and the table
  // does not hear of it.
  for (LWTableCell* cell : cells) markCellChanged(*cell);
  return cells;
}

LWTableCell* LWEditableTable::cellForChangeAtGridPoint(LWGridPoint point) {
  LWTableCell* cell = cellAtGridPoint(point);
  if (cell) markCellChanged(*cell);
  return cell;
}

void LWEditableTable::didWriteBack(std::vector<int32_t> pieceRows) {
  // These are the row counts of the pieces as written, so from here on specs count those pieces
  // and not the ones first read.
  lineHeights_ = std::move(pieceRows);
  rebuildPieceStarts();
  changed_ = false;
  unchangedTop_ = unchangedBottom_ = kAllRows;
}

void LWEditableTable::rebuildPieceStarts() {
  // One entry more than there are pieces, the last being the total: heights 2 and 3 give 0, 2, 5.
  pieceStarts_.assign(1, 0);
  for (int32_t rows : lineHeights_) pieceStarts_.push_back(pieceStarts_.back() + rows);
}

// ---- Structure ----------------------------------------------------------------------------------------------------

LWTableCell* LWEditableTable::tableCellWithSpec(const LWCellSpec* spec) const {
  // Only the origin is looked up, so a spec whose size no longer fits still finds the cell
  // covering that point.
  return spec ? cellAtGridPoint(gridRectFromCellSpec(spec).origin) : nullptr;
}

void LWEditableTable::setColumnWidth(float width, int32_t index) {
  if (index < 0 || index >= int32_t(grid_->columns().size())) return;
  // Every piece carries the columns.
  markAllRowsChanged();
  grid_->setColumnToWidth(index, width);
}

void LWEditableTable::setRowHeight(float height, int32_t index) {
  if (index < 0 || index >= int32_t(grid_->rows().size())) return;
  markRowsChanged(index, index + 1);
  grid_->setRowToHeight(index, height);
}

void LWEditableTable::setLeadingSpace(float space) {
  markAllRowsChanged();
  grid_->setLeadingSpace(space);
}

LWParagraphDirection* LWEditableTable::getTableDirection() const {
  return grid_->isRTL() ? LWParagraphDirection::rightToLeft() : LWParagraphDirection::leftToRight();
}

void LWEditableTable::setTableDirection(LWParagraphDirection* direction) {
  markAllRowsChanged();
  // Compared by address with the shared right-to-left object; null or anything else makes the
  // table left to right.
  grid_->setIsRTL(direction == LWParagraphDirection::rightToLeft());
}

// ---- Specs and rectangles -----------------------------------------------------------------------------------------

pf::Ref<LWCellSpec> LWEditableTable::cellSpecFromGridRect(LWGridRect rect) const {
  // The first piece whose rows end below the rectangle's row.
  const auto after = std::upper_bound(pieceStarts_.begin() + 1, pieceStarts_.end(), rect.origin.y);
  // The search runs over the piece ends. With starts 0, 2, 5, row 2 is past the end 2 and before
  // the end 5, giving piece 1, row 0. A piece without rows is passed over, since its end equals
  // its start. A row at or below the table's end gives the number of pieces as the index.
  const size_t index = size_t(after - (pieceStarts_.begin() + 1));
  rect.origin.y -= pieceStarts_[std::min(index, pieceStarts_.size() - 1)];
  return LWCellSpec::cellSpecWithTableOffset(uint32_t(index), rect);
}

LWGridRect LWEditableTable::gridRectFromCellSpec(const LWCellSpec* spec) const {
  if (!spec) return LWGridRectMake(0, 0, 0, 0);
  LWGridRect rect = spec->gridRect();
  // An offset past the last piece is held at the final entry: with starts 0, 2, 5, offset 9 counts
  // from row 5, just below the table.
  rect.origin.y += pieceStarts_[std::min<size_t>(spec->tableOffset(), pieceStarts_.size() - 1)];
  return rect;
}

LWGridRect LWEditableTable::getUnionGridRectForStart(const LWCellSpec* start, const LWCellSpec* end) const {
  return LWGridRectUnion(gridRectFromCellSpec(start), gridRectFromCellSpec(end));
}

LWGridRect LWEditableTable::clipped(LWGridRect rect) const {
  const LWGridSize size = gridSize();
  const int32_t x0 = std::clamp(rect.origin.x, 0, size.width), y0 = std::clamp(rect.origin.y, 0, size.height);
  // The far edges are clamped from the near ones, so a rectangle outside the grid comes out empty
  // and not negative. In a grid 4 wide, x -1 with width 3 becomes columns 0 and 1, and x 6 with
  // width 2 becomes x 4 with width 0.
  const int32_t x1 = std::clamp(LWGridRectMaxX(rect), x0, size.width);
  const int32_t y1 = std::clamp(LWGridRectMaxY(rect), y0, size.height);
  return LWGridRectMake(x0, y0, x1 - x0, y1 - y0);
}

LWGridRect LWEditableTable::clippedUnion(const LWCellSpec* start, const LWCellSpec* end) const {
  return clipped(getUnionGridRectForStart(start, end));
}

void LWEditableTable::getSpecsForGridRect(LWGridRect rect, pf::Ref<LWCellSpec>* start, pf::Ref<LWCellSpec>* end) const {
  // The specs name the whole cells at the two opposite corners, so their union can be larger than
  // the rectangle given. The rectangle needs at least one row and one column, or the last point
  // falls before the first.
  LWTableCell* first = cellAtGridPoint(rect.origin);
  LWTableCell* last = cellAtGridPoint(LWGridPointMake(LWGridRectMaxX(rect) - 1, LWGridRectMaxY(rect) - 1));
  if (start) *start = first ? cellSpecFromGridRect(first->gridRect()) : nullptr;
  if (end) *end = last ? cellSpecFromGridRect(last->gridRect()) : nullptr;
}

std::vector<LWTableCell*> LWEditableTable::cellsInGridRect(LWGridRect rect) const {
  // A cell that only partly lies in the rectangle is listed too, once, in row order of its first
  // point inside.
  rect = clipped(rect);
  DistinctCells distinct;
  for (int32_t y = rect.origin.y; y < LWGridRectMaxY(rect); ++y)
    for (int32_t x = rect.origin.x; x < LWGridRectMaxX(rect); ++x) distinct.add(cellAtGridPoint(LWGridPointMake(x, y)));
  // cells() answers a reference, so without the move the list would be copied out of the local
  // object.
  return std::move(distinct.cells());
}

std::vector<LWTableCell*> LWEditableTable::getSelectionCellsForStart(const LWCellSpec* start,
                                                                     const LWCellSpec* end) const {
  return cellsInGridRect(getUnionGridRectForStart(start, end));
}

std::vector<pf::Ref<LWCellSpec>> LWEditableTable::getSelectionSpecsForStart(const LWCellSpec* start,
                                                                             const LWCellSpec* end) const {
  std::vector<pf::Ref<LWCellSpec>> specs;
  for (LWTableCell* cell : getSelectionCellsForStart(start, end)) specs.push_back(cellSpecFromGridRect(cell->gridRect()));
  return specs;
}

std::vector<pf::Ref<LWCellSpec>> LWEditableTable::cellSpecsForStartRow(int32_t startRow, int32_t endRow,
                                                                       uint32_t tableOffset) const {
  std::vector<pf::Ref<LWCellSpec>> specs;
  // The range is half open, endRow not included; an empty or reversed one gives no specs.
  if (startRow >= endRow) return specs;
  for (LWTableCell* cell : cellsInGridRect(LWGridRectMake(0, startRow, gridSize().width, endRow - startRow)))
    specs.push_back(cellSpecFromGridRect(cell->gridRect())->cellSpecByAdditingTableOffset(tableOffset));
  return specs;
}

// ---- Boundaries ---------------------------------------------------------------------------------------------------

int32_t LWEditableTable::findPreviousInsertionRowWithRowIndex(int32_t row) const {
  // Climbs to the nearest line at or above row that no cell crosses. Each step up is checked anew,
  // since another cell may cross the new line: from row 2, a cell over rows 1 to 3 leads to 1, and
  // one over rows 0 and 1 beside it leads on to 0. The top and bottom edges of the table are never
  // crossed.
  const LWGridSize size = gridSize();
  row = std::clamp(row, 0, size.height);
  for (bool again = true; again && row > 0 && row < size.height;) {
    again = false;
    for (int32_t x = 0; x < size.width; ++x) {
      LWTableCell* cell = cellAtGridPoint(LWGridPointMake(x, row));
      if (cell && cell->gridRect().origin.y < row) {
        row = cell->gridRect().origin.y;
        again = true;
        break;
      }
    }
  }
  return row;
}

int32_t LWEditableTable::findNextInsertionRowWithRowIndex(int32_t row) const {
  const LWGridSize size = gridSize();
  // A row at or past the end comes back as it is, not clamped to the height.
  if (row >= size.height) return row;
  row = std::max(row, 0);
  int32_t candidate = row + 1;
  // The bound moves as cells reach further down, so rows they add are searched as well. From row 1
  // a cell over rows 1 and 2 gives 3; were one over rows 2 to 4 to start beside it, the answer
  // would be 5.
  for (int32_t r = row; r < candidate && r < size.height; ++r)
    for (int32_t x = 0; x < size.width; ++x)
      if (LWTableCell* cell = cellAtGridPoint(LWGridPointMake(x, r)))
        candidate = std::max(candidate, std::min(LWGridRectMaxY(cell->gridRect()), size.height));
  return candidate;
}

int32_t LWEditableTable::findNextInsertionColumnWithColumnIndex(int32_t column) const {
  const LWGridSize size = gridSize();
  if (column >= size.width) return column;
  column = std::max(column, 0);
  int32_t candidate = column + 1;
  // As for rows, turned by 90 degrees: the search goes on through each column a spanning cell
  // adds, and the answer is at least column + 1.
  for (int32_t c = column; c < candidate && c < size.width; ++c)
    for (int32_t y = 0; y < size.height; ++y)
      if (LWTableCell* cell = cellAtGridPoint(LWGridPointMake(c, y)))
        candidate = std::max(candidate, std::min(LWGridRectMaxX(cell->gridRect()), size.width));
  return candidate;
}

LWGridRect LWEditableTable::getMinDivisibleRowRectForLocation(int32_t row) const {
  const LWGridSize size = gridSize();
  // A row outside the grid is taken as the nearest one inside. The band starts as that single row,
  // and a grid without rows still gets a height of 1.
  int32_t top = std::clamp(row, 0, std::max(size.height - 1, 0)), bottom = top + 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t x = 0; x < size.width; ++x) {
      LWTableCell* cell = cellAtGridPoint(LWGridPointMake(x, bottom - 1));
      if (!cell) continue;
      const LWGridRect r = cell->gridRect();
      if (r.origin.y < top) top = std::max(r.origin.y, 0), changed = true;
      // A larger bottom moves the next turn to the new last row: from row 0, a cell over rows 0 to
      // 2 makes it 3, and one over rows 2 and 3 then makes it 4.
      if (LWGridRectMaxY(r) > bottom) bottom = std::min(LWGridRectMaxY(r), size.height), changed = true;
    }
  }
  return LWGridRectMake(0, top, size.width, bottom - top);
}

LWGridRect LWEditableTable::getMinDivisibleColumnRectForLocation(int32_t column) const {
  const LWGridSize size = gridSize();
  // Begins as the single column nearest to the one asked for; the answer spans the full height of
  // the grid.
  int32_t left = std::clamp(column, 0, std::max(size.width - 1, 0)), right = left + 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t y = 0; y < size.height; ++y) {
      LWTableCell* cell = cellAtGridPoint(LWGridPointMake(right - 1, y));
      if (!cell) continue;
      const LWGridRect r = cell->gridRect();
      if (r.origin.x < left) left = std::max(r.origin.x, 0), changed = true;
      if (LWGridRectMaxX(r) > right) right = std::min(LWGridRectMaxX(r), size.width), changed = true;
    }
  }
  return LWGridRectMake(left, 0, right - left, size.height);
}

// ---- Navigation ---------------------------------------------------------------------------------------------------

pf::Ref<LWCellSpec> LWEditableTable::getNextCell(const LWCellSpec* spec) const {
  LWTableCell* current = tableCellWithSpec(spec);
  if (!current) return nullptr;
  const LWGridSize size = gridSize();
  const LWGridRect from = current->gridRect();
  int32_t x = LWGridRectMaxX(from);
  // The first row is searched from the right edge of the current cell, each later one from column
  // 0.
  for (int32_t y = from.origin.y; y < size.height; ++y, x = 0)
    while (x < size.width) {
      LWTableCell* cell = cellAtGridPoint(LWGridPointMake(x, y));
      if (!cell) break;
      // A cell counts only in its top row, so one spanning several rows is visited once. With a
      // cell over rows 0 and 1 in column 0, the step from the end of row 0 passes over it in row 1
      // and stops at column 1.
      if (cell != current && cell->gridRect().origin.y == y) return cellSpecFromGridRect(cell->gridRect());
      x = std::max(LWGridRectMaxX(cell->gridRect()), x + 1);
    }
  return nullptr;
}

pf::Ref<LWCellSpec> LWEditableTable::getPrevCell(const LWCellSpec* spec, bool rollOver) const {
  LWTableCell* current = tableCellWithSpec(spec);
  if (!current) return nullptr;
  const LWGridSize size = gridSize();
  const LWGridRect from = current->gridRect();
  int32_t x = from.origin.x;
  // x is the edge to the left of which the search goes on, so rows further up begin at the full
  // width and the point read is x - 1.
  for (int32_t y = from.origin.y; y >= 0; --y, x = size.width)
    while (x > 0) {
      LWTableCell* cell = cellAtGridPoint(LWGridPointMake(x - 1, y));
      if (!cell) break;
      if (cell != current && cell->gridRect().origin.y == y) return cellSpecFromGridRect(cell->gridRect());
      x = std::min(cell->gridRect().origin.x, x - 1);
    }
  if (!rollOver) return nullptr;
  // Rolling over answers the cell covering the bottom right point, whichever row it starts in.
  LWTableCell* last = cellAtGridPoint(LWGridPointMake(size.width - 1, size.height - 1));
  return last ? cellSpecFromGridRect(last->gridRect()) : nullptr;
}

pf::Ref<LWCellSpec> LWEditableTable::getNextCell(const LWCellSpec* spec, int32_t direction) const {
  // 1 and 2 are sideways steps as seen on screen, so a right-to-left table exchanges them before
  // they become next and previous. 4 goes down, and any other value goes up.
  if (grid_->isRTL() && (direction == 1 || direction == 2)) direction = direction == 1 ? 2 : 1;
  if (direction == 1) return getNextCell(spec);
  if (direction == 2) return getPrevCell(spec, false);
  LWTableCell* current = tableCellWithSpec(spec);
  if (!current) return nullptr;
  const LWGridRect from = current->gridRect();
  // Going down starts below the last row the cell covers: from a cell over rows 1 and 2, down
  // looks at row 3 and up at row 0. The column is the cell's first, so a wide cell leads to what
  // lies at its leading edge.
  const int32_t row = direction == 4 ? LWGridRectMaxY(from) : from.origin.y - 1;
  LWTableCell* cell = cellAtGridPoint(LWGridPointMake(from.origin.x, row));
  return cell ? cellSpecFromGridRect(cell->gridRect()) : nullptr;
}
