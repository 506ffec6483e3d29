// The document's table commands: the Table menu's commands valid exactly where they can act and each one undo step,
// the context menu's Table submenu, a range of cells copied and pasted into another table's cells, and the column
// widths and row heights a drag in the window sets, undone and saved; a quick sort of a selected column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "editors/text/LWContextualActions.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/ManualRunLoop.h"
#include "support/TestEnvironment.h"

namespace {

struct TableDocument : ::testing::Test {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  pf::Ref<LWTavrenDocument> document = pf::make<LWTavrenDocument>();
  uint32_t first = 0;  // the table's first row

  void SetUp() override {
    LWString* string = document->textModel()->textWrapper();
    pf::Ref<pf::Dictionary> attributes = string->skankyGetMutableAttributedString()->attributesAtIndex(0);
    string->insertAttributedCharacters(
        *pf::make<pf::AttributedString>(pf::String(u"Before the table.\rAfter the table.\r"), attributes), 0, true,
        false);
    document->lwUndoManager()->reset();
    first = insertTableAt(18, 3, 3);
  }
  uint32_t insertTableAt(uint32_t at, int32_t rows, int32_t columns) {
    EXPECT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0),
                                                  *LWDocumentPart::mainColumnPart(), 0));
    const uint32_t table = document->insertTable(rows, columns, false);
    step();
    return table;
  }
  // What the event loop does after each command: the undo group closed, the pages laid out.
  void step() {
    document->lwUndoManager()->closeAllOpenGroups();
    document->ensureLaidOut();
  }
  std::u16string chars() const { return std::u16string(document->textModel()->text()->string().view()); }
  // The rows of the table that starts at an offset.
  std::vector<LWTable*> rowsOf(uint32_t table) const {
    std::vector<LWTable*> rows;
    const pf::AttributedString& text = *document->textModel()->text();
    for (uint32_t at = table; at < text.length() && text.characterAtIndex(at) == kLWTableCharacter; ++at)
      rows.push_back(pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, at)));
    return rows;
  }
  std::u16string cellText(uint32_t row, size_t cell) const {
    LWTable* piece = pf::cast<LWTable>(document->textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey, row));
    return piece && cell < piece->cells().size() ? std::u16string(piece->cells()[cell]->contents()->string().view())
                                                 : u"none";
  }
  void typeInCell(uint32_t row, uint32_t cell, const char16_t* text) {
    ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(row, cell, 0), 0),
                                                  *LWDocumentPart::mainColumnPart(), 0));
    document->typeStringAtSelection(pf::String(text));
    step();
  }
  // The table editor's range from one cell to another (absolute grid rectangles of their rows).
  void selectCells(uint32_t fromRow, LWGridRect from, uint32_t toRow, LWGridRect to) {
    ASSERT_FALSE(document->clickInTextLocation(LWTextLocationMakeTable(fromRow, 0, 0),
                                               *LWDocumentPart::mainColumnPart(), true));
    LWMultipartEditor* multipart = document->multipartEditor();
    ASSERT_TRUE(multipart->isEditingTableRange());
    multipart->tableEditor()->userClickedCell(*LWCellSpec::cellSpecWithTableOffset(fromRow, from));
    multipart->tableEditor()->userDraggedToCell(*LWCellSpec::cellSpecWithTableOffset(toRow, to));
  }
  size_t selectedCellCount() {
    std::vector<pf::Ref<LWCellSpec>> cells;
    return document->tableRangeSelection(nullptr, &cells) ? cells.size() : 0;
  }
};

}  // namespace

// From a cell, the commands that can act are valid; a row selected from the Table menu merges into one cell, the
// table turns right to left, a row is added, the table is deleted, each undone as one step. Outside tables the
// commands and the submenu are gone; a document that may not be edited refuses the commands that change it.
TEST_F(TableDocument, TheTableCommandsAreValidWhereTheyActAndEachIsOneUndoStep) {
  ASSERT_NE(first, pf::NotFound);
  ASSERT_EQ(rowsOf(first).size(), 3u);
  const std::u16string before = chars();
  ASSERT_NE(document->tableUIClient(), nullptr);
  EXPECT_FALSE(document->validateDocumentCommand("tavrenMergeCells:"));
  EXPECT_TRUE(document->validateDocumentCommand("tavrenAddTableRow:"));
  EXPECT_TRUE(document->validateDocumentCommand("tavrenTableRightToLeft:"));
  EXPECT_FALSE(document->validateDocumentCommand("tavrenTableLeftToRight:"));

  pf::Ref<pf::Dictionary> submenu = document->tableContextMenuItem();
  ASSERT_TRUE(submenu);
  auto* items = pf::cast<pf::Array>(submenu->objectForKey(pf::String::fromUTF8(LWContextualActionSubitemsKey)));
  ASSERT_TRUE(items);
  std::vector<std::string> actions;
  for (const pf::Ref<pf::Object>& item : items->items())
    if (auto* entry = pf::cast<pf::Dictionary>(item.get()))
      if (auto* action = pf::cast<pf::StringObject>(entry->objectForKey(pf::String::fromUTF8(LWContextualActionSelectorKey))))
        actions.push_back(action->value().utf8());
  EXPECT_EQ(actions.front(), "tavrenSelectTableRow:");
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "tavrenMergeCells:"), 1);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "tavrenDeleteTable:"), 1);

  ASSERT_TRUE(document->performDocumentCommand("tavrenSelectTableRow:"));
  EXPECT_TRUE(document->multipartEditor()->isEditingTableRange());
  EXPECT_EQ(selectedCellCount(), 3u);
  ASSERT_TRUE(document->validateDocumentCommand("tavrenMergeCells:"));
  ASSERT_TRUE(document->performDocumentCommand("tavrenMergeCells:"));
  step();
  EXPECT_EQ(rowsOf(first)[0]->cells().size(), 1u);
  EXPECT_EQ(rowsOf(first)[1]->cells().size(), 3u);
  document->undo();
  step();
  EXPECT_EQ(rowsOf(first)[0]->cells().size(), 3u);

  ASSERT_TRUE(document->performDocumentCommand("tavrenTableRightToLeft:"));
  step();
  for (LWTable* row : rowsOf(first)) EXPECT_TRUE(row->grid()->isRTL());
  EXPECT_TRUE(document->validateDocumentCommand("tavrenTableLeftToRight:"));
  document->undo();
  step();
  for (LWTable* row : rowsOf(first)) EXPECT_FALSE(row->grid()->isRTL());

  ASSERT_TRUE(document->performDocumentCommand("tavrenAddTableRow:"));
  step();
  EXPECT_EQ(rowsOf(first).size(), 4u);
  document->undo();
  step();
  EXPECT_EQ(rowsOf(first).size(), 3u);

  ASSERT_TRUE(document->performDocumentCommand("tavrenDeleteTable:"));
  step();
  EXPECT_EQ(chars().find(kLWTableCharacter), std::u16string::npos);
  document->undo();
  step();
  EXPECT_EQ(chars(), before);
  EXPECT_EQ(rowsOf(first).size(), 3u);

  document->setEditingEnabled(false);
  ASSERT_FALSE(document->clickInTextLocation(LWTextLocationMakeTable(first, 0, 0), *LWDocumentPart::mainColumnPart(),
                                             false));
  EXPECT_FALSE(document->validateDocumentCommand("tavrenAddTableRow:"));
  EXPECT_TRUE(document->validateDocumentCommand("tavrenSelectTable:"));
  document->performDocumentCommand("tavrenAddTableRow:");
  EXPECT_EQ(rowsOf(first).size(), 3u);
  document->setEditingEnabled(true);

  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(2), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  EXPECT_EQ(document->tableUIClient(), nullptr);
  EXPECT_FALSE(document->validateDocumentCommand("tavrenSelectTable:"));
  EXPECT_FALSE(document->tableContextMenuItem());
}

// A block of 2 by 2 cells copied from the Edit menu while the range is selected goes into another table from the
// cell the caret is in, over the cells to its right and below; undo gives the old cells back.
TEST_F(TableDocument, ARangeOfCellsCopiedPastesIntoAnotherTablesCells) {
  typeInCell(first, 0, u"A1");
  typeInCell(first, 1, u"B1");
  typeInCell(first + 1, 0, u"A2");
  typeInCell(first + 1, 1, u"B2");
  const uint32_t other = insertTableAt(uint32_t(chars().find(u"After")), 3, 3);
  ASSERT_NE(other, pf::NotFound);
  ASSERT_GT(other, first + 2);
  selectCells(first, LWGridRectMake(0, 0, 1, 1), first + 1, LWGridRectMake(1, 0, 1, 1));
  EXPECT_EQ(selectedCellCount(), 4u);
  ASSERT_TRUE(document->validateTextCommand("copy:"));
  ASSERT_TRUE(document->performTextCommand("copy:"));

  ASSERT_TRUE(document->selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakeTable(other + 1, 1, 0), 0), *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->performTextCommand("paste:"));
  step();
  EXPECT_EQ(cellText(other + 1, 1), u"A1\u0003");
  EXPECT_EQ(cellText(other + 1, 2), u"B1\u0003");
  EXPECT_EQ(cellText(other + 2, 1), u"A2\u0003");
  EXPECT_EQ(cellText(other + 2, 2), u"B2\u0003");
  EXPECT_EQ(cellText(other, 1), u"\u0003");
  // The copied table keeps its cells.
  EXPECT_EQ(cellText(first, 0), u"A1\u0003");
  document->undo();
  step();
  for (uint32_t row : {other + 1, other + 2})
    for (size_t cell : {1, 2}) EXPECT_EQ(cellText(row, cell), u"\u0003") << row << " " << cell;

  // Clear empties the selected cells and leaves the table its shape.
  selectCells(first, LWGridRectMake(0, 0, 1, 1), first, LWGridRectMake(1, 0, 1, 1));
  ASSERT_TRUE(document->performTextCommand("clear:"));
  step();
  EXPECT_EQ(cellText(first, 0), u"\u0003");
  EXPECT_EQ(cellText(first, 1), u"\u0003");
  EXPECT_EQ(cellText(first + 1, 0), u"A2\u0003");
  EXPECT_EQ(rowsOf(first).size(), 3u);
}

// The widths a column drag sets, and the height a row drag sets (its row counted over the whole table), are one
// undo step each and are saved.
TEST_F(TableDocument, ColumnWidthsAndRowHeightsSetByADragAreOneUndoStepAndSaved) {
  const std::vector<float> old = rowsOf(first)[0]->grid()->columns();
  ASSERT_EQ(old.size(), 3u);
  const float total = old[0] + old[1] + old[2];
  const std::vector<float> widths{total / 2, total / 4, total / 4 - 10};
  const pf::Range table{first, 3};
  ASSERT_TRUE(document->setTableColumns(widths, 10, table, *LWDocumentPart::mainColumnPart()));
  step();
  for (LWTable* row : rowsOf(first)) {
    EXPECT_EQ(row->grid()->columns(), widths);
    EXPECT_EQ(row->grid()->leadingSpace(), 10);
  }
  ASSERT_TRUE(document->setTableRowHeight(40, 1, table, *LWDocumentPart::mainColumnPart()));
  step();
  EXPECT_FLOAT_EQ(rowsOf(first)[1]->grid()->rows()[0], 40);
  EXPECT_NE(rowsOf(first)[0]->grid()->rows()[0], 40);

  document->undo();
  step();
  EXPECT_NE(rowsOf(first)[1]->grid()->rows()[0], 40);
  EXPECT_EQ(rowsOf(first)[0]->grid()->columns(), widths);
  document->undo();
  step();
  EXPECT_EQ(rowsOf(first)[0]->grid()->columns(), old);
  EXPECT_EQ(rowsOf(first)[0]->grid()->leadingSpace(), 0);
  document->redo();
  document->redo();
  step();

  pf::Ref<pf::Error> error;
  const std::filesystem::path path = dir / "Widths.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, &error));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
  ASSERT_TRUE(reopened);
  auto* saved = pf::cast<LWTable>(reopened->textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey, first));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->grid()->columns(), widths);
  EXPECT_EQ(saved->grid()->leadingSpace(), 10);
  auto* second = pf::cast<LWTable>(reopened->textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey, first + 1));
  ASSERT_TRUE(second);
  EXPECT_FLOAT_EQ(second->grid()->rows()[0], 40);

  // No table at the range: nothing is set.
  EXPECT_FALSE(document->setTableColumns(widths, 0, pf::Range{2, 1}, *LWDocumentPart::mainColumnPart()));
}

// The Edit menu's quick sort with a column of cells selected moves whole rows by that column's texts and leaves them
// selected; one undo step puts them back.
TEST_F(TableDocument, AQuickSortOfAColumnMovesWholeRows) {
  const char16_t* keys[] = {u"Zeta", u"Alpha", u"Mid"};
  for (uint32_t r = 0; r < 3; ++r) {
    typeInCell(first + r, 0, keys[r]);
    typeInCell(first + r, 1, keys[r]);
  }
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(first, 0, 0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  EXPECT_FALSE(document->validateDocumentCommand("tavrenSort_sortAscending:"));
  std::vector<pf::Ref<LWTable>> before;
  for (LWTable* row : rowsOf(first)) before.push_back(row->tableCopy());
  ASSERT_TRUE(document->performDocumentCommand("tavrenSelectTableColumn:"));
  ASSERT_TRUE(document->validateDocumentCommand("tavrenSort_sortAscending:"));
  ASSERT_TRUE(document->performDocumentCommand("tavrenSort_sortAscending:"));
  step();
  const char16_t* sorted[] = {u"Alpha\u0003", u"Mid\u0003", u"Zeta\u0003"};
  for (uint32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(cellText(first + r, 0), sorted[r]);
    EXPECT_EQ(cellText(first + r, 1), sorted[r]);
  }
  // The sorted rows stay selected, across the whole table.
  EXPECT_TRUE(document->multipartEditor()->isEditingTableRange());
  EXPECT_EQ(selectedCellCount(), 9u);
  document->undo();
  step();
  for (uint32_t r = 0; r < 3; ++r) EXPECT_EQ(cellText(first + r, 1), std::u16string(keys[r]) + u"\u0003");
  for (uint32_t r = 0; r < 3; ++r) {
    EXPECT_TRUE(rowsOf(first)[r]->isDeeplyEqual(before[r].get(), false)) << r;
    fprintf(stderr, "rows %zu %f %f\n", rowsOf(first)[r]->grid()->rows().size(), rowsOf(first)[r]->grid()->rows()[0], before[r]->grid()->rows()[0]);
  }
}

// Each keystroke in a cell sets a new copy of its row in the text; once the undo history has let an old copy go,
// the layout lets it go too (it kept every row ever laid out, with its cells' layouts).
TEST_F(TableDocument, RowsReplacedByTypingAreLetGoOnceTheUndoHistoryDropsThem) {
  document->undoManager()->setLevelsOfUndo(10);
  typeInCell(first, 0, u"a");
  // A cell of the row's copy that the next keystroke replaces: only that copy holds it (and this test).
  const pf::Ref<LWTableCell> replacedCell(rowsOf(first)[0]->cells()[0]);
  EXPECT_EQ(replacedCell->retainCount(), 2u);
  for (int k = 0; k < 300; ++k) typeInCell(first, 0, u"b");
  EXPECT_EQ(replacedCell->retainCount(), 1u);
  // The document still shows what was typed.
  EXPECT_EQ(cellText(first, 0), std::u16string(300, u'b') + u"a\u0003");
}
