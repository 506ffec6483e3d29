#pragma once
// One whole table, joined from the pieces that stand in the text (one U+F400 character per band of rows, each
// carrying an LWTable under "inlineTablekey") into one grid, so that the table editor can select, navigate,
// restructure and restyle it as one object. The table string adapter joins it (addTable) and writes it back as new
// pieces (decompose); the structural edits, borders and cell attributes change it in place.
//
// Cells are named by relative cell specs: the index of the piece that holds the cell and its grid rectangle inside
// that piece (rows counted from the piece's first row). Every operation that takes start and end specs turns them
// into table rectangles and works on their union; every cell handed back is a spec made from its whole rectangle.
// The piece numbering is that of the pieces as they were read (lineHeights): edits that change the bands without
// rebuilding it answer specs in the old numbering until the table is written back (didWriteBack).
//
// Column 0 is the leading column (the rightmost in a right-to-left table), row 0 the top row. The table owns its
// cells, its grid and its cell grid; the cells of the pieces in the text are never the same objects.
//
// The table knows which of its rows it changed since it was read from its pieces (or last written back): the rows
// before unchangedRowsAtStart() and the last unchangedRowsAtEnd() rows are still those of the pieces that stand in
// the text. Every edit marks the rows of the cells it changes (or all rows, for what every piece carries: the
// columns, the direction, the leading space), so a write-back replaces only the pieces between those two runs. A
// caller that changes cells it got from a query takes them through cellsForChange instead, which marks their rows.
//
// Tables come from files and the clipboard: joining takes every piece as untrusted. A cell outside the piece's
// grid, overlapping another or covering nothing is left out, the points nobody covers get empty cells, and the
// table grid and the cell grid are brought to one size, so that after joining every grid point holds exactly one
// cell whose points form its rectangle. Every lookup by grid point is bounds-checked.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "editing/LWCellSpec.h"
#include "editors/tables/LWBorderSet.h"
#include "editors/tables/LWCellGrid.h"
#include "foundation/geometry/LWGridGeometry.h"
#include "model/tables/LWTable.h"
#include "platform/foundation/Range.h"

class LWBackgroundColor;
class LWCellBorder;
class LWParagraphDirection;
class LWXMLColor;

class LWEditableTable final : public pf::Object {
 public:
  // The most grid points a joined table may have; a larger one is read as an empty table (nothing can be edited).
  static constexpr int64_t kMaximumGridPoints = int64_t(1) << 22;

  LWEditableTable();
  // Takes the grid and cell grid as they are; the cells are owned from now on. lineHeights are rebuilt.
  LWEditableTable(pf::Ref<LWTableGrid> grid, pf::Ref<LWCellGrid> cellGrid, std::vector<pf::Ref<LWTableCell>> cells);

  // ---- Joining and splitting (the table-in-text form) ----
  // Appends a piece's rows (logs "tried to concat tables..." when its identification is not the table's, and joins
  // it all the same).
  void addTable(const LWTable& piece);
  // After the last piece: brings the grid and the cell grid to one size and fills the points no cell covers.
  void finishJoining();
  // New pieces for the table: one per band of rows (a band holds every cell starting in it), each with the table's
  // columns, the band's rows, both bleeds and the identification.
  std::vector<pf::Ref<LWTable>> decompose() const;
  float calculateLeadingBleed() const;
  float calculateTrailingBleed() const;
  // The pieces for rows [firstRow, pastRow) alone, when no cell crosses either boundary (false otherwise).
  bool decomposeRows(int32_t firstRow, int32_t pastRow, std::vector<pf::Ref<LWTable>>* pieces) const;
  void rebuildCellList();
  void rebuildLineHeights();

  // ---- The rows changed since reading (or the last write-back) ----
  bool hasChanges() const { return changed_; }
  int32_t unchangedRowsAtStart() const { return std::min(unchangedTop_, gridSize().height); }
  int32_t unchangedRowsAtEnd() const { return std::min(unchangedBottom_, gridSize().height); }
  // Rows [first, past) of the grid as it is now differ from what was read. An edit that inserts rows marks them
  // after inserting, one that removes rows marks them before removing.
  void markRowsChanged(int32_t first, int32_t past);
  void markCellChanged(const LWTableCell& cell);
  void markAllRowsChanged() { markRowsChanged(0, gridSize().height); }
  // The distinct cells of the union, as getSelectionCellsForStart, for a caller that changes them: their rows are
  // marked.
  std::vector<LWTableCell*> cellsForChangeFromStart(const LWCellSpec* start, const LWCellSpec* end);
  // The cell at a point, for a caller that changes it (its rows marked); null outside the grid.
  LWTableCell* cellForChangeAtGridPoint(LWGridPoint point);
  // The table now stands in the text as pieces of these row counts: specs are named in their numbering from now
  // on, and nothing is changed.
  void didWriteBack(std::vector<int32_t> pieceRows);

  // ---- Structure ----
  // Read only: a change of the grid or the cell grid goes through the table, which marks the rows it changes.
  const LWTableGrid* grid() const { return grid_.get(); }
  const LWCellGrid* cellGrid() const { return cellGrid_.get(); }
  LWGridSize gridSize() const { return cellGrid_->gridSize(); }
  bool isEmpty() const { return gridSize().width <= 0 || gridSize().height <= 0; }
  const std::vector<pf::Ref<LWTableCell>>& cells() const { return cells_; }
  const std::vector<int32_t>& lineHeights() const { return lineHeights_; }
  uint32_t tableIdentification() const { return tableIdentification_; }
  LWTableCell* cellAtGridPoint(LWGridPoint point) const { return cellGrid_->valueAtGridPoint(point); }
  LWTableCell* tableCellWithSpec(const LWCellSpec* spec) const;
  void setColumnWidth(float width, int32_t index);
  void setRowHeight(float height, int32_t index);
  void setLeadingSpace(float space);
  // The shared direction value of the grid's flag; setting it moves no cell, only the side column 0 stands on.
  LWParagraphDirection* getTableDirection() const;
  void setTableDirection(LWParagraphDirection* direction);
  void checkCellGrid() const { cellGrid_->checkForNilPointers(); }

  // ---- Specs and rectangles ----
  pf::Ref<LWCellSpec> cellSpecFromGridRect(LWGridRect rect) const;
  LWGridRect gridRectFromCellSpec(const LWCellSpec* spec) const;
  LWGridRect getUnionGridRectForStart(const LWCellSpec* start, const LWCellSpec* end) const;
  // The cells at the rectangle's origin and at its last point, as specs of their whole rectangles (null outside).
  void getSpecsForGridRect(LWGridRect rect, pf::Ref<LWCellSpec>* start, pf::Ref<LWCellSpec>* end) const;
  // The distinct cells at the points of the union, row by row, in order of first meeting.
  std::vector<LWTableCell*> getSelectionCellsForStart(const LWCellSpec* start, const LWCellSpec* end) const;
  std::vector<pf::Ref<LWCellSpec>> getSelectionSpecsForStart(const LWCellSpec* start, const LWCellSpec* end) const;
  // The distinct cells of rows [startRow, endRow) as absolute specs.
  std::vector<pf::Ref<LWCellSpec>> cellSpecsForStartRow(int32_t startRow, int32_t endRow, uint32_t tableOffset) const;
  std::vector<LWTableCell*> cellsInGridRect(LWGridRect rect) const;

  // ---- Boundaries (a boundary r lies between rows r-1 and r; a cell crosses it when it starts above and ends below)
  int32_t findPreviousInsertionRowWithRowIndex(int32_t row) const;
  int32_t findNextInsertionRowWithRowIndex(int32_t row) const;
  int32_t findNextInsertionColumnWithColumnIndex(int32_t column) const;
  LWGridRect getMinDivisibleRowRectForLocation(int32_t row) const;
  LWGridRect getMinDivisibleColumnRectForLocation(int32_t column) const;

  // ---- Navigation (relative specs; null past the table's ends) ----
  pf::Ref<LWCellSpec> getNextCell(const LWCellSpec* spec) const;
  pf::Ref<LWCellSpec> getPrevCell(const LWCellSpec* spec, bool rollOver) const;
  // 1 right, 2 left (visual: exchanged in a right-to-left table), 3 up, 4 down.
  pf::Ref<LWCellSpec> getNextCell(const LWCellSpec* spec, int32_t direction) const;

  // ---- Structural edits (LWEditableTableEdits.cpp) ----
  bool canMergeCellsFromStart(const LWCellSpec* start, const LWCellSpec* end) const;
  pf::Ref<LWCellSpec> mergeCellsFromStart(const LWCellSpec* start, const LWCellSpec* end, bool mergeContents);
  void optimizeGrid();
  bool canDeleteCellsFromStart(const LWCellSpec* start, const LWCellSpec* end, bool* fullTable) const;
  LWGridRect deleteCellsFromStart(const LWCellSpec* start, const LWCellSpec* end);
  void insertRowAtRowIndex(int32_t row);
  void addRow() { insertRowAtRowIndex(gridSize().height); }
  void insertColumnAtColumnIndex(int32_t column);
  LWGridRect splitCellsHorizontallyFromStart(const LWCellSpec* start, const LWCellSpec* end);
  LWGridRect splitCellsVerticallyFromStart(const LWCellSpec* start, const LWCellSpec* end);
  void equalizeCellsFromStart(const LWCellSpec* start, const LWCellSpec* end, int32_t startRow, int32_t endRow,
                              float rowHeight);
  // A band of whole rows or whole columns as a table of its own (raises "NSInternalInconsistencyException"
  // "subtableWithGridRect: grid must be a whole column or row" for anything else).
  pf::Ref<LWEditableTable> subtableWithGridRect(LWGridRect rect) const;
  void deleteRowsInRange(pf::Range range);
  void deleteColumnsInRange(pf::Range range);
  // Raise "insertEditableTable:atColumn grid height mismatch" ("...atRow grid width mismatch") when the sizes differ.
  void insertEditableTableAtColumn(const LWEditableTable& table, int32_t column);
  void insertEditableTableAtRow(const LWEditableTable& table, int32_t row);
  // An empty cell made from a template: its look, and one U+0003 in the attributes of its first character without
  // inline objects or the marker.
  static pf::Ref<LWTableCell> emptyCellFromTemplate(const LWTableCell& cell, LWGridRect rect);

  // ---- Borders and cell attributes over the union (LWEditableTableBorders.cpp) ----
  void setCellBorderTypeForSelectionStart(const LWCellSpec* start, const LWCellSpec* end, int32_t type,
                                          LWBorderSet borders);
  void setCellBorderWidthForSelectionStart(const LWCellSpec* start, const LWCellSpec* end, float width,
                                           LWBorderSet borders);
  void setCellBorderColorForSelectionStart(const LWCellSpec* start, const LWCellSpec* end,
                                           const pf::Ref<LWXMLColor>& color, LWBorderSet borders);
  LWCellBorder* getFirstEdgeInSelectionStart(const LWCellSpec* start, const LWCellSpec* end,
                                             LWBorderSet borders) const;
  void hasEdgesInSelectionStart(const LWCellSpec* start, const LWCellSpec* end, bool* vertical,
                                bool* horizontal) const;
  void setCellPaddingForStart(const LWCellSpec* start, const LWCellSpec* end, float padding);
  void setCellVerticalAlignmentForStart(const LWCellSpec* start, const LWCellSpec* end, int32_t alignment);
  void setCellBackgroundColorForStart(const LWCellSpec* start, const LWCellSpec* end,
                                      const pf::Ref<LWBackgroundColor>& color);

 private:
  // Copies of the cells of table placed into this one's grid, moved by offset (the grid made room for them).
  void placeCopiesOfCells(const LWEditableTable& table, LWGridPoint offset);
  // The union clipped to the grid; an empty rectangle at (0, 0) when it lies outside.
  LWGridRect clippedUnion(const LWCellSpec* start, const LWCellSpec* end) const;
  LWGridRect clipped(LWGridRect rect) const;
  bool unionIsWhole(LWGridRect u) const;
  template <class Change>
  void changeBorders(const LWCellSpec* start, const LWCellSpec* end, LWBorderSet borders, const Change& change);
  void rebuildPieceStarts();
  LWGridRect splitCells(const LWCellSpec* start, const LWCellSpec* end, bool horizontally);

  std::vector<pf::Ref<LWTableCell>> cells_;
  std::vector<int32_t> lineHeights_;
  // The first row of each piece, and the row count past the last (one more entry than lineHeights_).
  std::vector<int32_t> pieceStarts_{0};
  pf::Ref<LWCellGrid> cellGrid_;
  pf::Ref<LWTableGrid> grid_;
  uint32_t tableIdentification_ = 0;
  bool tooLarge_ = false;
  // The runs of rows at either end that are as they were read (see markRowsChanged).
  int32_t unchangedTop_ = kAllRows;
  int32_t unchangedBottom_ = kAllRows;
  bool changed_ = false;
  static constexpr int32_t kAllRows = INT32_MAX;
};
