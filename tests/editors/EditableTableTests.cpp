// The table-in-text form and the editable table: joining pieces and splitting them again, cell specs, navigation,
// the structural edits, borders over a range, the cell grid, and tables from untrusted pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editing/LWString.h"
#include "editors/tables/LWCellGrid.h"
#include "editors/tables/LWEditableTable.h"
#include "editors/tables/LWTableStringAdapter.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Exception.h"
#include "TableTestSupport.h"

namespace {

using namespace table_test;

const LWCellSpec* specAt(const LWEditableTable& table, int32_t x, int32_t y) {
  LWTableCell* c = table.cellAtGridPoint(LWGridPointMake(x, y));
  return c ? kept(table.cellSpecFromGridRect(c->gridRect())) : nullptr;
}

LWGridRect rectOf(const LWEditableTable& table, pf::Ref<LWCellSpec> s) { return table.gridRectFromCellSpec(s.get()); }

std::vector<int32_t> pieceRows(const std::vector<pf::Ref<LWTable>>& pieces) {
  std::vector<int32_t> rows;
  for (const auto& p : pieces) rows.push_back(int32_t(p->grid()->rows().size()));
  return rows;
}

// Counts the changes a string reports (one per outermost modification).
struct ChangeCounter : LWStringClient {
  int changes = 0;
  void lwStringClientStringChanged(LWString*, const LWDemageRecord&) override { ++changes; }
};

// ---- The cell grid -------------------------------------------------------------------------------------------------

TEST(CellGrid, GrowsSplitsInsertsRemovesAndMeasures) {
  auto a = cell(0, 0, u"A"), b = cell(0, 0, u"B");
  LWCellGrid grid;
  // Growing to hold a rectangle leaves the points outside it empty.
  grid.setValueForGridRect(a.get(), LWGridRectMake(1, 2, 2, 1));
  EXPECT_EQ(grid.gridSize().width, 3);
  EXPECT_EQ(grid.gridSize().height, 3);
  EXPECT_EQ(grid.valueAtGridPoint(LWGridPointMake(0, 0)), nullptr);
  EXPECT_TRUE(grid.checkForNilPointers());
  // Points outside the grid answer nothing rather than being read.
  EXPECT_EQ(grid.valueAtGridPoint(LWGridPointMake(3, 0)), nullptr);
  EXPECT_EQ(grid.valueAtGridPoint(LWGridPointMake(-1, 2)), nullptr);
  grid.resizeGrid(LWGridSizeMake(3, 3));
  EXPECT_EQ(grid.gridSize().width, 3);

  // Splitting a row repeats it: a cell across both columns of row 0 then spans two rows.
  LWCellGrid two;
  two.setValueForGridRect(a.get(), LWGridRectMake(0, 0, 2, 1));
  two.splitRowAtIndex(0);
  EXPECT_TRUE(LWGridRectsEqual(a->gridRect(), LWGridRectMake(0, 0, 2, 2)));
  // Column 1 separates nothing: the only cell of each row spans both columns.
  EXPECT_FALSE(two.columnIsUsed(1));
  EXPECT_TRUE(two.columnIsUsed(0));
  // An enumerator over a rectangle one cell covers answers it once per point, then nothing.
  LWCellGridEnumerator walk = two.cellEnumeratorWithGridRect(LWGridRectMake(0, 0, 2, 1));
  EXPECT_EQ(walk.nextCell(), a.get());
  EXPECT_EQ(walk.nextCell(), a.get());
  EXPECT_EQ(walk.nextCell(), nullptr);

  // A cell over rows 0 to 2 loses one row when row 1 goes; a rectangle that is no band changes nothing.
  LWCellGrid three;
  three.setValueForGridRect(a.get(), LWGridRectMake(0, 0, 1, 3));
  three.setValueForGridRect(b.get(), LWGridRectMake(1, 0, 1, 3));
  three.removeRowsAndColumnsInGridRect(LWGridRectMake(1, 1, 1, 1));
  EXPECT_EQ(three.gridSize().height, 3);
  three.removeRowsAndColumnsInGridRect(LWGridRectMake(0, 1, 2, 1));
  EXPECT_TRUE(LWGridRectsEqual(a->gridRect(), LWGridRectMake(0, 0, 1, 2)));
  // Empty rows inserted at 1 push rows 1 on.
  three.insertEmptyRows(1, 1);
  EXPECT_EQ(three.valueAtGridPoint(LWGridPointMake(0, 1)), nullptr);
  EXPECT_EQ(three.valueAtGridPoint(LWGridPointMake(0, 2)), a.get());
}

TEST(CellGrid, DescriptionNamesEveryPoint) {
  auto a = cell(0, 0, u"A");
  LWCellGrid grid;
  grid.setValueForGridRect(a.get(), LWGridRectMake(0, 0, 2, 1));
  const pf::String d = a->description();
  EXPECT_EQ(grid.description(), pf::String("row: 0col: 0-") + d + pf::String(", col: 1-") + d + pf::String(", \n"));
}

// ---- Joining and splitting ---------------------------------------------------------------------------------------

TEST(EditableTable, JoinsAndSplitsByTheBandRule) {
  // A 3 by 2 table of one piece per row.
  pf::Ref<LWEditableTable> table = joined(plainPieces(3, 2));
  EXPECT_EQ(picture(*table), "a b|c d|e f");
  EXPECT_EQ(table->lineHeights(), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(pieceRows(table->decompose()), (std::vector<int32_t>{1, 1, 1}));
  // Merging column 0 of rows 1 and 2 leaves two pieces: row 0, and rows 1 to 2 with the merged cell spanning both.
  ASSERT_TRUE(table->mergeCellsFromStart(specAt(*table, 0, 1), specAt(*table, 0, 2), true));
  std::vector<pf::Ref<LWTable>> pieces = table->decompose();
  ASSERT_EQ(pieceRows(pieces), (std::vector<int32_t>{1, 2}));
  LWTableCell* merged = pieces[1]->getCellAtGridPoint(LWGridPointMake(0, 0));
  ASSERT_TRUE(merged);
  EXPECT_TRUE(LWGridRectsEqual(merged->gridRect(), LWGridRectMake(0, 0, 1, 2)));
  EXPECT_EQ(merged->contents()->string(), pf::String(u"c\re\u0003"));
  // Joined and split again without an edit: the same pieces, the identification kept, bleeds set in every piece.
  pf::Ref<LWEditableTable> again = joined(pieces);
  std::vector<pf::Ref<LWTable>> back = again->decompose();
  ASSERT_EQ(back.size(), pieces.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_TRUE(back[i]->isDeeplyEqual(pieces[i].get(), false)) << i;
    EXPECT_EQ(back[i]->identification(), 7u);
    EXPECT_EQ(back[i]->leadingBleed(), pieces[0]->leadingBleed());
  }
}

TEST(EditableTable, BandsFollowTheCellsThatSpanRows) {
  // A cell over rows 0 to 2 of four rows: rows 0 to 2 in one piece, row 3 in another...
  auto spanning = [](bool secondSpan) {
    std::vector<pf::Ref<LWTableCell>> cells{cell(0, 0, u"s", 1, 3), cell(1, 0, u"b"), cell(1, 1, u"c")};
    if (secondSpan) {
      cells.push_back(cell(1, 2, u"t", 1, 2));
      cells.push_back(cell(0, 3, u"d"));
    } else {
      cells.push_back(cell(1, 2, u"e"));
      cells.push_back(cell(0, 3, u"d"));
      cells.push_back(cell(1, 3, u"f"));
    }
    return joined({piece(cells, 2, 4)});
  };
  EXPECT_EQ(pieceRows(spanning(false)->decompose()), (std::vector<int32_t>{3, 1}));
  // ...unless a cell of another column spans rows 2 and 3, which holds all four together.
  EXPECT_EQ(pieceRows(spanning(true)->decompose()), (std::vector<int32_t>{4}));
  // A right-to-left table stays right to left in every piece.
  for (const auto& p : joined(plainPieces(2, 2, true))->decompose()) EXPECT_TRUE(p->grid()->isRTL());
}

// The edge cases of specs, navigation and boundaries, as one table of cases over two tables: a two-piece table
// (piece 0 rows 0 to 1 joined by a merged cell in column 0, piece 1 row 2), and a plain 2 by 2 right-to-left one.
TEST(EditableTable, SpecsNavigationAndBoundaries) {
  pf::Ref<LWEditableTable> m =
      joined({piece({cell(0, 0, u"m", 1, 2), cell(1, 0, u"b"), cell(1, 1, u"c")}, 2, 2), piece({cell(0, 0, u"d"), cell(1, 0, u"e")}, 2, 1)});
  pf::Ref<LWEditableTable> rtl = joined(plainPieces(2, 2, true));
  struct Case {
    const char* name;
    std::function<bool()> holds;
  };
  const std::vector<Case> cases = {
      {"a rectangle of the second piece names piece 1", [&] {
         pf::Ref<LWCellSpec> s = m->cellSpecFromGridRect(LWGridRectMake(1, 2, 1, 1));
         return s->tableOffset() == 1 && LWGridRectsEqual(s->gridRect(), LWGridRectMake(1, 0, 1, 1)) &&
                LWGridRectsEqual(rectOf(*m, s), LWGridRectMake(1, 2, 1, 1));
       }},
      {"next from the merged cell goes to (1,0), then (1,1), then (0,2)", [&] {
         pf::Ref<LWCellSpec> s = m->getNextCell(specAt(*m, 0, 0));
         pf::Ref<LWCellSpec> t = m->getNextCell(s.get());
         return LWGridRectsEqual(rectOf(*m, s), LWGridRectMake(1, 0, 1, 1)) &&
                LWGridRectsEqual(rectOf(*m, t), LWGridRectMake(1, 1, 1, 1)) &&
                LWGridRectsEqual(rectOf(*m, m->getNextCell(t.get())), LWGridRectMake(0, 2, 1, 1));
       }},
      {"nothing after the last cell", [&] { return !m->getNextCell(specAt(*m, 1, 2)); }},
      {"before the first cell: nothing, or the last point's cell with roll-over", [&] {
         return !m->getPrevCell(specAt(*m, 0, 0), false) &&
                LWGridRectsEqual(rectOf(*m, m->getPrevCell(specAt(*m, 0, 0), true)), LWGridRectMake(1, 2, 1, 1));
       }},
      {"back from (1,1) skips the merged cell's lower half", [&] {
         return LWGridRectsEqual(rectOf(*m, m->getPrevCell(specAt(*m, 1, 1), false)), LWGridRectMake(1, 0, 1, 1));
       }},
      {"right to left: right goes back, left goes on", [&] {
         return LWGridRectsEqual(rectOf(*rtl, rtl->getNextCell(specAt(*rtl, 1, 0), 1)), LWGridRectMake(0, 0, 1, 1)) &&
                LWGridRectsEqual(rectOf(*rtl, rtl->getNextCell(specAt(*rtl, 0, 0), 2)), LWGridRectMake(1, 0, 1, 1));
       }},
      {"up from row 0 and down from the last row give nothing", [&] {
         return !m->getNextCell(specAt(*m, 1, 0), 3) && !m->getNextCell(specAt(*m, 0, 2), 4) &&
                LWGridRectsEqual(rectOf(*m, m->getNextCell(specAt(*m, 0, 0), 4)), LWGridRectMake(0, 2, 1, 1));
       }},
      {"the next insertion row past the end is itself; inside a band its bottom", [&] {
         return m->findNextInsertionRowWithRowIndex(3) == 3 && m->findNextInsertionRowWithRowIndex(0) == 2 &&
                m->findPreviousInsertionRowWithRowIndex(1) == 0;
       }},
      {"a merged cell reaching below the row is selected whole, once", [&] {
         std::vector<LWTableCell*> cells = m->getSelectionCellsForStart(specAt(*m, 0, 0), specAt(*m, 1, 0));
         return cells.size() == 3 && cells[0] == m->cellAtGridPoint(LWGridPointMake(0, 1)) &&
                std::count(cells.begin(), cells.end(), cells[0]) == 1;
       }},
      {"equal first and last rows give no cells", [&] { return m->cellSpecsForStartRow(1, 1, 10).empty(); }},
      {"rows 0 to 2 as absolute specs", [&] {
         std::vector<pf::Ref<LWCellSpec>> specs = m->cellSpecsForStartRow(0, 3, 10);
         return specs.size() == 5 && specs[3]->tableOffset() == 11;
       }},
      {"a spec outside the table names no cell", [&] { return !m->tableCellWithSpec(spec(5, 9, 9)); }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.name;
}

// ---- Structural edits ----------------------------------------------------------------------------------------------

TEST(EditableTable, MergeAndDelete) {
  struct Case {
    const char* name;
    std::function<bool()> holds;
  };
  const std::vector<Case> cases = {
      {"a rectangle over only the lower row of a merged cell is refused", [] {
         pf::Ref<LWEditableTable> t = joined({piece({cell(0, 0, u"m", 1, 2), cell(1, 0, u"b"), cell(1, 1, u"c")}, 2, 2)});
         return !t->canMergeCellsFromStart(spec(0, 0, 1), spec(0, 1, 1)) &&
                !t->mergeCellsFromStart(spec(0, 1, 1), spec(0, 0, 1), false) &&
                t->canMergeCellsFromStart(spec(0, 0, 0, 1, 2), spec(0, 1, 0));
       }},
      {"merged contents: A, a break, B; empty cells add nothing", [] {
         pf::Ref<LWEditableTable> t = joined({piece({cell(0, 0, u"A"), cell(1, 0, u""), cell(2, 0, u"B")}, 3, 1)});
         t->mergeCellsFromStart(spec(0, 0, 0), spec(0, 2, 0), true);
         return picture(*t) == "A\rB";
       }},
      {"three empty cells keep the merged cell's own text", [] {
         pf::Ref<LWEditableTable> t = joined({piece({cell(0, 0, u""), cell(1, 0, u""), cell(2, 0, u"")}, 3, 1)});
         return t->mergeCellsFromStart(spec(0, 0, 0), spec(0, 2, 0), true) && picture(*t) == "_";
       }},
      {"a whole 2 by 2 table becomes one cell as wide and high as the old ones", [] {
         pf::Ref<LWEditableTable> t = joined(plainPieces(2, 2));
         t->mergeCellsFromStart(spec(0, 0, 0), spec(1, 1, 0), false);
         return t->gridSize().width == 1 && t->gridSize().height == 1 && t->grid()->columns()[0] == 100 &&
                t->grid()->rows()[0] == 40 && invariantsHold(*t);
       }},
      {"deleting the last two of five rows selects the new last row", [] {
         pf::Ref<LWEditableTable> t = joined(plainPieces(5, 2));
         const LWGridRect next = t->deleteCellsFromStart(spec(3, 0, 0), spec(4, 1, 0));
         return LWGridRectsEqual(next, LWGridRectMake(0, 2, 2, 1)) && picture(*t) == "a b|c d|e f";
       }},
      {"deleting the first column of a right-to-left table takes its rightmost column", [] {
         pf::Ref<LWEditableTable> t = joined(plainPieces(2, 2, true));
         t->deleteCellsFromStart(spec(0, 0, 0), spec(1, 0, 0));
         return picture(*t) == "b|d" && t->grid()->isRTL();
       }},
      {"a range that is no whole band is not deleted", [] {
         pf::Ref<LWEditableTable> t = joined(plainPieces(2, 2));
         bool full = true;
         return !t->canDeleteCellsFromStart(spec(0, 0, 0), spec(0, 0, 0), &full) && !full &&
                LWGridRectsEqual(t->deleteCellsFromStart(spec(0, 0, 0), spec(0, 0, 0)), LWGridRectMake(0, 0, 0, 0)) &&
                picture(*t) == "a b|c d";
       }},
      {"the whole table is not deleted here", [] {
         pf::Ref<LWEditableTable> t = joined(plainPieces(2, 2));
         bool full = false;
         return t->canDeleteCellsFromStart(spec(0, 0, 0), spec(1, 1, 0), &full) && full &&
                LWGridRectsEqual(t->deleteCellsFromStart(spec(0, 0, 0), spec(1, 1, 0)), LWGridRectMake(0, 0, 0, 0));
       }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.name;
}

TEST(EditableTable, InsertSplitEqualizeAndBands) {
  // A row below one whose first two columns are merged: one new cell over those two columns, 2 points high.
  pf::Ref<LWEditableTable> t = joined({piece({cell(0, 0, u"m", 2, 1), cell(2, 0, u"c")}, 3, 1)});
  t->insertRowAtRowIndex(1);
  EXPECT_EQ(picture(*t), "m m c|_ _ _");
  EXPECT_TRUE(LWGridRectsEqual(t->cellAtGridPoint(LWGridPointMake(1, 1))->gridRect(), LWGridRectMake(0, 1, 2, 1)));
  EXPECT_EQ(t->grid()->rows()[1], 2.0f);
  // A row asked for inside a merged cell goes below it.
  pf::Ref<LWEditableTable> merged = joined({piece({cell(0, 0, u"m", 1, 2), cell(1, 0, u"b"), cell(1, 1, u"c")}, 2, 2)});
  merged->insertRowAtRowIndex(1);
  EXPECT_EQ(picture(*merged), "m b|m c|_ _");
  EXPECT_TRUE(invariantsHold(*merged));

  // Splitting one one-row cell splits its row in the grid: the other cells of the row then span two rows.
  pf::Ref<LWEditableTable> s = joined(plainPieces(1, 2));
  const LWGridRect area = s->splitCellsHorizontallyFromStart(spec(0, 0, 0), spec(0, 0, 0));
  EXPECT_EQ(s->gridSize().height, 2);
  EXPECT_TRUE(LWGridRectsEqual(s->cellAtGridPoint(LWGridPointMake(1, 0))->gridRect(), LWGridRectMake(1, 0, 1, 2)));
  EXPECT_TRUE(LWGridRectsEqual(area, LWGridRectMake(0, 0, 1, 2)));
  EXPECT_EQ(picture(*s), "a b|_ b");
  // A cell two equal rows high is cut at the line between them, no row added.
  pf::Ref<LWEditableTable> two = joined({piece({cell(0, 0, u"m", 1, 2), cell(1, 0, u"b"), cell(1, 1, u"c")}, 2, 2)});
  two->splitCellsHorizontallyFromStart(spec(0, 0, 0, 1, 2), spec(0, 0, 0, 1, 2));
  EXPECT_EQ(two->gridSize().height, 2);
  EXPECT_EQ(picture(*two), "m b|_ c");
  // Splitting vertically halves the width.
  pf::Ref<LWEditableTable> v = joined(plainPieces(1, 1));
  v->splitCellsVerticallyFromStart(spec(0, 0, 0), spec(0, 0, 0));
  EXPECT_EQ(v->grid()->columns(), (std::vector<float>{25, 25}));

  // Equal columns over the range, equal rows only when more than one row is given.
  pf::Ref<LWEditableTable> e = joined(plainPieces(2, 3));
  e->setColumnWidth(10, 0);
  e->equalizeCellsFromStart(spec(0, 0, 0), spec(1, 1, 0), 0, 1, 40);
  EXPECT_EQ(e->grid()->columns(), (std::vector<float>{30, 30, 50}));
  EXPECT_EQ(e->grid()->rows(), (std::vector<float>{20, 20}));
  e->equalizeCellsFromStart(spec(0, 0, 0), spec(1, 1, 0), 0, 2, 40);
  EXPECT_EQ(e->grid()->rows(), (std::vector<float>{40, 40}));

  // Bands out and back in (what sorting does): a row band, then a size that does not fit, then no band at all.
  pf::Ref<LWEditableTable> b = joined(plainPieces(3, 2));
  pf::Ref<LWEditableTable> last = b->subtableWithGridRect(LWGridRectMake(0, 2, 2, 1));
  b->deleteRowsInRange(pf::Range{2, 1});
  b->insertEditableTableAtRow(*last, 0);
  EXPECT_EQ(picture(*b), "e f|a b|c d");
  EXPECT_TRUE(invariantsHold(*b));
  EXPECT_THROW(b->insertEditableTableAtColumn(*last, 0), pf::Exception);
  EXPECT_THROW(b->subtableWithGridRect(LWGridRectMake(1, 1, 1, 1)), pf::Exception);
}

// ---- Borders and cell attributes over a range -------------------------------------------------------------------------

TEST(EditableTable, BordersOfARangeAndTheirNeighbours) {
  // The lines of the middle cell of a 3 by 3 table and of its neighbours, after one change each; 9 marks the type set.
  auto typeOf = [](const LWEditableTable& t, int32_t x, int32_t y, LWTableCell::Line which) {
    LWCellBorder* b = t.cellAtGridPoint(LWGridPointMake(x, y))->line(which);
    return b ? b->type() : -1;
  };
  auto changed = [](LWBorderSet set, bool rtl, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    pf::Ref<LWEditableTable> t = joined(plainPieces(3, 3, rtl));
    t->setCellBorderTypeForSelectionStart(spec(uint32_t(y0), x0, 0), spec(uint32_t(y1), x1, 0), 9, set);
    return t;
  };
  LWBorderSet left;
  left.left = 1;
  pf::Ref<LWEditableTable> t = changed(left, false, 1, 1, 1, 1);
  EXPECT_EQ(typeOf(*t, 1, 1, LWTableCell::kLeading), 9);
  EXPECT_EQ(typeOf(*t, 0, 1, LWTableCell::kTrailing), 9);
  EXPECT_EQ(typeOf(*t, 1, 1, LWTableCell::kTrailing), 1);
  EXPECT_EQ(typeOf(*t, 0, 0, LWTableCell::kTrailing), 1);
  // Right to left the visual left is the trailing side: the middle cell's trailing line and its neighbour after it.
  t = changed(left, true, 1, 1, 1, 1);
  EXPECT_EQ(typeOf(*t, 1, 1, LWTableCell::kTrailing), 9);
  EXPECT_EQ(typeOf(*t, 2, 1, LWTableCell::kLeading), 9);
  EXPECT_EQ(typeOf(*t, 1, 1, LWTableCell::kLeading), 1);
  // Inner vertical lines: none in one cell; over a row of three the two inner pairs, not the outer edges.
  LWBorderSet vertical;
  vertical.vertical = 1;
  t = changed(vertical, false, 1, 1, 1, 1);
  EXPECT_EQ(typeOf(*t, 1, 1, LWTableCell::kLeading), 1);
  t = changed(vertical, false, 0, 1, 2, 1);
  EXPECT_EQ(typeOf(*t, 0, 1, LWTableCell::kTrailing), 9);
  EXPECT_EQ(typeOf(*t, 1, 1, LWTableCell::kLeading), 9);
  EXPECT_EQ(typeOf(*t, 0, 1, LWTableCell::kLeading), 1);
  EXPECT_EQ(typeOf(*t, 2, 1, LWTableCell::kTrailing), 1);
  // The top of row 0 has no cell above.
  LWBorderSet top;
  top.top = 1;
  t = changed(top, false, 0, 0, 0, 0);
  EXPECT_EQ(typeOf(*t, 0, 0, LWTableCell::kTop), 9);
  EXPECT_EQ(typeOf(*t, 0, 1, LWTableCell::kTop), 1);
  // The ascending diagonal of a right-to-left table is the visual descending one.
  LWBorderSet diagonal;
  diagonal.diagonalLTR = 1;
  t = changed(diagonal, true, 0, 0, 0, 0);
  EXPECT_EQ(typeOf(*t, 0, 0, LWTableCell::kDescendingDiagonal), 9);
  EXPECT_EQ(typeOf(*t, 0, 0, LWTableCell::kAscendingDiagonal), 0);

  // A neighbour over two rows beside a one-row rectangle keeps its line.
  pf::Ref<LWEditableTable> tall = joined({piece({cell(0, 0, u"m", 1, 2), cell(1, 0, u"b"), cell(1, 1, u"c")}, 2, 2)});
  tall->setCellBorderTypeForSelectionStart(spec(0, 1, 0), spec(0, 1, 0), 9, left);
  EXPECT_EQ(typeOf(*tall, 0, 0, LWTableCell::kTrailing), 1);
  EXPECT_EQ(typeOf(*tall, 1, 0, LWTableCell::kLeading), 9);
  // One merged cell covering the range has no inner lines.
  bool v = true, h = true;
  tall->hasEdgesInSelectionStart(spec(0, 0, 0, 1, 2), spec(0, 0, 0, 1, 2), &v, &h);
  EXPECT_FALSE(v);
  EXPECT_FALSE(h);
  // Padding over half a merged cell sets the whole merged cell.
  tall->setCellPaddingForStart(spec(0, 0, 1), spec(0, 1, 1), 7);
  EXPECT_EQ(tall->cellAtGridPoint(LWGridPointMake(0, 1))->cellPadding(), 7.0f);

  // The first bottom line of a two-row range is the bottom line of the first cell in its bottom row.
  pf::Ref<LWEditableTable> two = joined(plainPieces(2, 2));
  two->cellAtGridPoint(LWGridPointMake(0, 1))->setLine(LWTableCell::kBottom, line(5));
  LWBorderSet bottom;
  bottom.bottom = 1;
  LWCellBorder* first = two->getFirstEdgeInSelectionStart(spec(0, 0, 0), spec(1, 1, 0), bottom);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->type(), 5);
}

// ---- Tables from files and the clipboard ---------------------------------------------------------------------------

TEST(EditableTable, UntrustedPiecesJoinIntoASoundTable) {
  struct Case {
    const char* name;
    std::vector<pf::Ref<LWTable>> pieces;
  };
  const std::vector<Case> cases = {
      {"overlapping cells", {piece({cell(0, 0, u"a", 2, 1), cell(1, 0, u"b")}, 2, 1)}},
      {"a hole", {piece({cell(0, 0, u"a")}, 2, 2)}},
      {"a cell outside its piece's grid", {piece({cell(0, 0, u"a"), cell(5, 0, u"b"), cell(0, 3, u"c", 1, 2)}, 2, 1)}},
      {"a cell of no size", {piece({cell(0, 0, u"a", 0, 1), cell(1, 0, u"b", 1, -1)}, 2, 1)}},
      {"a piece wider than the first", {piece({cell(0, 0, u"a")}, 1, 1), piece({cell(0, 0, u"b"), cell(1, 0, u"c")}, 2, 1)}},
      {"a piece without rows", {piece({}, 2, 0), piece({cell(0, 0, u"a"), cell(1, 0, u"b")}, 2, 1)}},
  };
  for (const Case& c : cases) {
    pf::Ref<LWEditableTable> t = joined(c.pieces);
    EXPECT_TRUE(invariantsHold(*t)) << c.name;
    EXPECT_FALSE(t->cellGrid()->checkForNilPointers()) << c.name;
    // Every edit and every write-back works on it.
    const LWGridSize size = t->gridSize();
    t->insertRowAtRowIndex(size.height);
    t->mergeCellsFromStart(specAt(*t, 0, 0), specAt(*t, size.width - 1, 0), true);
    EXPECT_TRUE(invariantsHold(*t)) << c.name;
    EXPECT_TRUE(invariantsHold(*joined(t->decompose()))) << c.name;
  }
  // A table too large to edit reads as an empty one: nothing is changed or written.
  std::vector<pf::Ref<LWTableCell>> none;
  const LWTableGrid huge(std::vector<float>(4096, 10.0f), std::vector<float>(4096, 10.0f), 0, false);
  pf::Ref<LWEditableTable> t = joined({pf::make<LWTable>(none, huge, 0, 0, 1)});
  EXPECT_TRUE(t->isEmpty());
  EXPECT_TRUE(t->decompose().empty());
}

// ---- The string adapter ----------------------------------------------------------------------------------------------

TEST(TableStringAdapter, CachesUntilTheStringChangesAndWritesBackOnce) {
  LWUDB_Initialize();
  pf::Ref<LWString> string = pf::make<LWString>(textWithTable(plainPieces(3, 2)), nullptr, false, false);
  ChangeCounter counter;
  string->registerClient(&counter);
  auto adapter = pf::make<LWTableStringAdapter>(string, kTableStart, nullptr);
  EXPECT_EQ(adapter->tableRange(), (pf::Range{kTableStart, 3}));
  LWEditableTable* first = adapter->tableRepresentation();
  EXPECT_EQ(adapter->tableRepresentation(), first);
  // Its own write-back is one change; the table it wrote from stays, as the text now holds it.
  first->mergeCellsFromStart(spec(1, 0, 0), spec(2, 0, 0), true);
  adapter->madeChangesInTableRepresentation();
  EXPECT_EQ(counter.changes, 1);
  EXPECT_EQ(adapter->tableRange(), (pf::Range{kTableStart, 2}));
  LWEditableTable* second = adapter->tableRepresentation();
  EXPECT_EQ(second, first);
  EXPECT_EQ(picture(*second), "a b|c\re d|c\re f");
  // Someone else's change drops it: the next one is read afresh (without the unsaved width set here).
  second->setColumnWidth(123, 0);
  {
    const LWString::Modification modification(*string);
    string->insertAttributedCharacters(pf::AttributedString(pf::String(u"z")), 0, true, false);
  }
  adapter->setTableOffset(kTableStart + 1);
  EXPECT_EQ(adapter->tableRepresentation()->grid()->columns()[0], 50);
  EXPECT_EQ(picture(*adapter->tableRepresentation()), "a b|c\re d|c\re f");
  string->unregisterClient(&counter);
}

// Which pieces of the text a write-back left in place: the index of each original piece still standing, "n" for a
// new one.
std::string standing(const LWString& string, const std::vector<pf::Ref<LWTable>>& originals, uint32_t length) {
  std::string out;
  const pf::MutableAttributedString& text = *string.skankyGetMutableAttributedString();
  for (uint32_t at = kTableStart; at < kTableStart + length; ++at) {
    const auto* piece = pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, at));
    const auto found = std::find_if(originals.begin(), originals.end(), [&](const auto& p) { return p.get() == piece; });
    out += std::string(out.empty() ? "" : " ") + (found == originals.end() ? "n" : std::to_string(found - originals.begin()));
  }
  return out;
}

TEST(TableStringAdapter, WritesBackThePiecesOfTheChangedRowsAlone) {
  LWUDB_Initialize();
  LWBorderSet bottom;
  bottom.bottom = 1;
  LWBorderSet left;
  left.left = 1;
  struct Case {
    const char* name;
    std::function<void(LWEditableTable&)> edit;
    const char* standing;  // the pieces afterwards; null: nothing written
    const char* after;     // the table afterwards
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](LWEditableTable&) {}, nullptr, "a b|c d|e f|g h"},
      {"a cell's padding", [](LWEditableTable& t) { t.setCellPaddingForStart(specAt(t, 0, 2), specAt(t, 0, 2), 6); },
       "0 1 n 3", "a b|c d|e f|g h"},
      {"a row inserted", [](LWEditableTable& t) { t.insertRowAtRowIndex(2); }, "0 1 n 2 3", "a b|c d|_ _|e f|g h"},
      {"a row added at the end", [](LWEditableTable& t) { t.addRow(); }, "0 1 2 3 n", "a b|c d|e f|g h|_ _"},
      {"a row deleted", [](LWEditableTable& t) { t.deleteRowsInRange(pf::Range{1, 1}); }, "0 2 3", "a b|e f|g h"},
      {"two rows merged in a column", [](LWEditableTable& t) { t.mergeCellsFromStart(specAt(t, 0, 1), specAt(t, 0, 2), true); },
       "0 n 3", "a b|c\re d|c\re f|g h"},
      {"a line between two rows (both cells keep it)",
       [&](LWEditableTable& t) { t.setCellBorderTypeForSelectionStart(specAt(t, 1, 1), specAt(t, 1, 1), 3, bottom); },
       "0 n n 3", "a b|c d|e f|g h"},
      {"a column's width (every piece carries the columns)", [](LWEditableTable& t) { t.setColumnWidth(80, 1); },
       "n n n n", "a b|c d|e f|g h"},
      {"a wider leading line (every piece carries the bleed)",
       [&](LWEditableTable& t) { t.setCellBorderWidthForSelectionStart(specAt(t, 0, 3), specAt(t, 0, 3), 9, left); },
       "n n n n", "a b|c d|e f|g h"},
      {"the direction", [](LWEditableTable& t) { t.setTableDirection(LWParagraphDirection::rightToLeft()); },
       "n n n n", "a b|c d|e f|g h"},
  };
  for (const Case& c : cases) {
    const std::vector<pf::Ref<LWTable>> originals = plainPieces(4, 2);
    pf::Ref<LWString> string = pf::make<LWString>(textWithTable(originals), nullptr, false, false);
    ChangeCounter counter;
    string->registerClient(&counter);
    auto adapter = pf::make<LWTableStringAdapter>(string, kTableStart, nullptr);
    LWEditableTable* table = adapter->tableRepresentation();
    c.edit(*table);
    adapter->madeChangesInTableRepresentation();
    EXPECT_EQ(counter.changes, c.standing ? 1 : 0) << c.name;
    const uint32_t length = adapter->tableRange().length;
    EXPECT_EQ(standing(*string, originals, length), c.standing ? c.standing : "0 1 2 3") << c.name;
    // The table kept after its write-back reads as the text: the same cells, named by the same specs.
    EXPECT_EQ(adapter->tableRepresentation(), table) << c.name;
    pf::Ref<LWEditableTable> again = joined([&] {
      std::vector<pf::Ref<LWTable>> pieces;
      for (uint32_t at = kTableStart; at < kTableStart + length; ++at)
        pieces.emplace_back(pf::cast<LWTable>(string->skankyGetMutableAttributedString()->borrowedAttributeAtIndex(kInlineTableKey, at)));
      return pieces;
    }());
    EXPECT_EQ(picture(*again), c.after) << c.name;
    EXPECT_EQ(picture(*table), c.after) << c.name;
    EXPECT_EQ(table->lineHeights(), again->lineHeights()) << c.name;
    for (int32_t y = 0; y < again->gridSize().height; ++y)
      EXPECT_TRUE(LWGridRectsEqual(
          rectOf(*table, again->cellSpecFromGridRect(again->cellAtGridPoint(LWGridPointMake(0, y))->gridRect())),
          table->cellAtGridPoint(LWGridPointMake(0, y))->gridRect()))
          << c.name << " row " << y;
    EXPECT_EQ(again->grid()->columns(), table->grid()->columns()) << c.name;
    EXPECT_EQ(again->grid()->isRTL(), table->grid()->isRTL()) << c.name;
    string->unregisterClient(&counter);
  }
  {
    // A piece read with a hole is written again, with the cell that fills it, when the table is written; the rows
    // between it and the changed one go with it.
    std::vector<pf::Ref<LWTable>> originals = plainPieces(4, 2);
    originals[0] = piece({cell(0, 0, u"a")}, 2, 1);
    pf::Ref<LWString> string = pf::make<LWString>(textWithTable(originals), nullptr, false, false);
    auto adapter = pf::make<LWTableStringAdapter>(string, kTableStart, nullptr);
    LWEditableTable* table = adapter->tableRepresentation();
    table->setCellPaddingForStart(specAt(*table, 0, 2), specAt(*table, 0, 2), 6);
    adapter->madeChangesInTableRepresentation();
    EXPECT_EQ(standing(*string, originals, 4), "n n n 3");
    EXPECT_EQ(picture(*pf::make<LWTableStringAdapter>(string, kTableStart, nullptr)->tableRepresentation()),
              "a _|c d|e f|g h");
  }
}

TEST(TableStringAdapter, TablesSideBySideStayApart) {
  // Two tables one after the other are two ranges: the identification changes between them.
  std::vector<pf::Ref<LWTable>> both = plainPieces(1, 2, false, 7);
  for (const pf::Ref<LWTable>& p : plainPieces(2, 2, false, 8)) both.push_back(p);
  pf::Ref<LWString> string = pf::make<LWString>(textWithTable(both), nullptr, false, false);
  EXPECT_EQ(pf::make<LWTableStringAdapter>(string, kTableStart, nullptr)->tableRange(), (pf::Range{kTableStart, 1}));
  EXPECT_EQ(pf::make<LWTableStringAdapter>(string, kTableStart + 2, nullptr)->tableRange(),
            (pf::Range{kTableStart + 1, 2}));
}

}  // namespace
