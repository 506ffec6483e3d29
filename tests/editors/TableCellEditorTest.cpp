/*
 * Drives the editor of a single table cell inside a document: typing, undo, stepping between
 * cells, adding a row, refused selections and pasting. Each test starts with insertTable, enters a
 * cell through selectTextLocationRange and then gives commands to the cell editor. A cell's edit
 * is written back to the main text as a new piece for its row, so the tests read cells again
 * through cellText instead of holding on to a piece. The undo groups are closed between an edit
 * and undoLast, so that the undo takes back that edit and not the table's insertion.
 */
#include <gtest/gtest.h>

#include <functional>

#include "editing/LWAttributedStringBoundaries.h"
#include "model/tables/LWTable.h"
#include "model/text/LWObjectCharacters.h"
#include "MultipartTestDocument.h"

namespace {

using editors_test::TestDocument;

// "Body text\r", a 2 x 2 table (pieces at 10 and 11), "\r", the end of the text at 13.
constexpr uint32_t kFirstRow = 10, kSecondRow = 11, kAfterTable = 13;

// A failed assertion in here returns from this helper only; the calling test runs on. The length
// of 14 is ten characters of "Body text\r", two row pieces, the break at 12 and the end at 13.
void insertTable(TestDocument& d) {
  LWTextEditor& main = *d.editor->mainFlowEditor();
  main.setSelectedRange(pf::Range{10, 0});
  ASSERT_EQ(main.insertTableAtSelection(2, 2, false), 10u);
  d.closeGroups();
  ASSERT_EQ(d.model->text()->length(), 14u);
}

// The table argument is the text offset of a row's piece, 10 or 11, not the number of a table; the
// cell is counted within that row. With the default length the range is a caret.
LWTextLocationRange inCell(uint32_t table, uint32_t cell, uint32_t offset, uint32_t length = 0) {
  return LWTextLocationRangeMake(LWTextLocationMakeTable(table, cell, offset), length);
}

// Without a table piece at the offset the answer is "none", so a missing row shows up as a failed
// comparison. The cell index must lie within the row. The returned text includes the cell's end
// character.
pf::String cellText(TestDocument& d, uint32_t table, uint32_t cell) {
  auto* piece = pf::cast<LWTable>(d.model->text()->borrowedAttributeAtIndex(kInlineTableKey, table));
  return piece ? piece->cells()[cell]->contents()->string() : pf::String(u"none");
}

TEST(TableCellEditor, TypingInACellIsUndoneBackIntoTheCellWithItsSelection) {
  TestDocument d;
  insertTable(d);
  LWMultipartEditor& e = *d.editor;
  ASSERT_TRUE(e.selectTextLocationRange(inCell(kFirstRow, 1, 0), LWDocumentPart::mainColumnPart(), 0));
  ASSERT_EQ(e.currentEditorKind(), LWMultipartEditor::SubEditor::kTableCell);
  ASSERT_EQ(e.currentEventResponderEditor(), e.tableCellEditor());
  // Kept for its address alone, to be compared with the piece found after typing.
  auto* before = d.model->text()->borrowedAttributeAtIndex(kInlineTableKey, kFirstRow);
  e.tableCellEditor()->typeStringAtSelection(pf::String(u"ab"), nullptr);
  d.closeGroups();
  EXPECT_EQ(cellText(d, kFirstRow, 1), pf::String(u"ab\u0003"));
  // The piece was replaced, not changed in place; the text outside the table is as it was.
  EXPECT_NE(d.model->text()->borrowedAttributeAtIndex(kInlineTableKey, kFirstRow), before);
  EXPECT_EQ(cellText(d, kFirstRow, 0), pf::String(u"\u0003"));
  // The caret stands after the two typed characters, at offset 2 of the cell.
  EXPECT_TRUE(LWTextLocationsEqual(e.currentTextLocationRange().location, LWTextLocationMakeTable(kFirstRow, 1, 2)));

  // Away into the main text, then undo: back in the cell with the caret where the typing began.
  ASSERT_TRUE(e.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(2), 0),
                                        LWDocumentPart::mainColumnPart(), 0));
  // The main text has to be current here, or the undo would not show that it leads back into the
  // cell.
  ASSERT_TRUE(e.isEditingMainFlow());
  d.undoLast();
  EXPECT_EQ(cellText(d, kFirstRow, 1), pf::String(u"\u0003"));
  ASSERT_EQ(e.currentEditorKind(), LWMultipartEditor::SubEditor::kTableCell);
  EXPECT_TRUE(LWTableCellLocationsEqual(e.currentTableCell()->cellLocation(), LWTableCellLocationMake(kFirstRow, 1)));
  EXPECT_EQ(e.tableCellEditor()->selectedRange(), (pf::Range{0, 0}));
  // The cell's string was made again from the old piece.
  EXPECT_EQ(e.tableCellEditor()->textLength(), 1u);
}

// Each row: the cell the caret starts in (with "xy" typed into every cell first), a key command, and where the
// caret lands: a cell with its selection, or a plain offset of the main text.
struct Step {
  const char* name;
  uint32_t table, cell;
  std::function<void(LWTableCellEditor&)> command;
  // Decides which fields are checked. When true, toTable and toCell name the cell and selection is
  // a range in its text; when false, only selection is compared, as a range of the main text.
  bool inTable;
  uint32_t toTable, toCell;
  pf::Range selection;
};

// The typed cell is written back as a new piece of its row: layout is told of that one character (its row band),
// not of the paragraph that holds the table's rows, also when the typing is undone; a change of the cell itself
// (its padding) likewise.
TEST(TableCellEditor, AWriteBackDamagesTheRowsPieceAlone) {
  TestDocument d;
  insertTable(d);
  LWMultipartEditor& e = *d.editor;
  ASSERT_TRUE(e.selectTextLocationRange(inCell(kSecondRow, 1, 0), LWDocumentPart::mainColumnPart(), 0));
  // Discards the damage left by inserting the table and entering the cell, so that the next
  // reading shows the typing alone.
  d.model->getDemageAndClear();
  // Starts at 11 and ends before 12. Both rows stand in one paragraph, so a record widened to the
  // paragraph would start at 10.
  const LWDemageRecord piece{kSecondRow, kSecondRow + 1, 0, false};
  e.tableCellEditor()->typeStringAtSelection(pf::String(u"ab"), nullptr);
  d.closeGroups();
  EXPECT_EQ(d.model->getDemageAndClear(), piece);
  EXPECT_EQ(cellText(d, kSecondRow, 1), pf::String(u"ab\u0003"));
  d.undoLast();
  EXPECT_EQ(d.model->getDemageAndClear(), piece);
  EXPECT_EQ(cellText(d, kSecondRow, 1), pf::String(u"\u0003"));
  EXPECT_EQ(d.model->text()->length(), 14u);
  ASSERT_TRUE(e.selectTextLocationRange(inCell(kSecondRow, 1, 0), LWDocumentPart::mainColumnPart(), 0));
  LWTableCellStringModel* cell = e.currentTableCell();
  ASSERT_TRUE(cell);
  // Clears again after the cell is entered, so that only the padding change is measured.
  d.model->getDemageAndClear();
  // The change is made on the cell returned here, and the damage is read once endCellModification
  // has closed the bracket.
  LWTableCell* changed = cell->startCellModification();
  ASSERT_TRUE(changed);
  changed->setCellPadding(6.0f);
  cell->endCellModification();
  EXPECT_EQ(d.model->getDemageAndClear(), piece);
}

TEST(TableCellEditor, SteppingBetweenCellsAndOutOfTheTable) {
  // The typed "xy" without the cell's end character: stepping into a cell selects its whole text.
  const pf::Range all{0, 2};
  const Step steps[] = {
      {"Tab", kFirstRow, 0, [](LWTableCellEditor& c) { c.insertTab(); }, true, kFirstRow, 1, all},
      {"Tab into the next row", kFirstRow, 1, [](LWTableCellEditor& c) { c.insertTab(); }, true, kSecondRow, 0, all},
      {"Shift-Tab", kSecondRow, 0, [](LWTableCellEditor& c) { c.insertBacktab(); }, true, kFirstRow, 1, all},
      {"Shift-Tab from the first cell rolls over", kFirstRow, 0, [](LWTableCellEditor& c) { c.insertBacktab(); },
       true, kSecondRow, 1, all},
      {"End", kFirstRow, 1, [](LWTableCellEditor& c) { c.moveToEndOfLine(); }, true, kSecondRow, 0, all},
      {"Home", kSecondRow, 0, [](LWTableCellEditor& c) { c.moveToBeginningOfLine(); }, true, kFirstRow, 1, all},
      {"down", kFirstRow, 1, [](LWTableCellEditor& c) { c.moveToEndOfDocument(); }, true, kSecondRow, 1, all},
      {"up", kSecondRow, 0, [](LWTableCellEditor& c) { c.moveToBeginningOfDocument(); }, true, kFirstRow, 0, all},
      {"End in the last cell lands after the break", kSecondRow, 1, [](LWTableCellEditor& c) { c.moveToEndOfLine(); },
       false, kAfterTable, 0, {kAfterTable, 0}},
      {"down in the last row", kSecondRow, 0, [](LWTableCellEditor& c) { c.moveToEndOfDocument(); }, false,
       kAfterTable, 0, {kAfterTable, 0}},
      {"Home in the first cell lands before the break", kFirstRow, 0,
       [](LWTableCellEditor& c) { c.moveToBeginningOfLine(); }, false, 9, 0, {9, 0}},
      {"up in the first row", kFirstRow, 1, [](LWTableCellEditor& c) { c.moveToBeginningOfDocument(); }, false, 9, 0,
       {9, 0}},
      {"forced Tab types a tab", kFirstRow, 0,
       [](LWTableCellEditor& c) {
         // The caret goes between "x" and "y"; the forced tab is typed there as text and leaves
         // the caret at 2 in the same cell.
         c.setSelectedRange(pf::Range{1, 0});
         c.insertTab(true);
       },
       true, kFirstRow, 0, {2, 0}},
  };
  // Each step gets a new document, so no command sees the result of an earlier one. The trace adds
  // the step's name to a failure message.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    TestDocument d;
    insertTable(d);
    LWMultipartEditor& e = *d.editor;
    for (uint32_t table : {kFirstRow, kSecondRow})
      for (uint32_t cell : {0u, 1u}) {
        ASSERT_TRUE(e.selectTextLocationRange(inCell(table, cell, 0), LWDocumentPart::mainColumnPart(), 0));
        e.tableCellEditor()->typeStringAtSelection(pf::String(u"xy"), nullptr);
      }
    // The filling loop ends in the last cell, so the caret is put at the start of the cell the
    // step begins in.
    ASSERT_TRUE(e.selectTextLocationRange(inCell(step.table, step.cell, 0), LWDocumentPart::mainColumnPart(), 0));
    step.command(*e.tableCellEditor());
    if (step.inTable) {
      ASSERT_EQ(e.currentEditorKind(), LWMultipartEditor::SubEditor::kTableCell);
      EXPECT_TRUE(LWTableCellLocationsEqual(e.currentTableCell()->cellLocation(),
                                            LWTableCellLocationMake(step.toTable, step.toCell)));
      EXPECT_EQ(e.tableCellEditor()->selectedRange(), step.selection);
    } else {
      ASSERT_TRUE(e.isEditingMainFlow());
      // Offset 9 is just before the break that ends "Body text", and 13 is just after the break at
      // 12 that follows the table.
      EXPECT_EQ(e.mainFlowEditor()->selectedRange(), step.selection);
    }
  }
}

TEST(TableCellEditor, TabInTheLastCellAddsARowAndUndoTakesItAway) {
  TestDocument d;
  insertTable(d);
  LWMultipartEditor& e = *d.editor;
  ASSERT_TRUE(e.selectTextLocationRange(inCell(kSecondRow, 1, 0), LWDocumentPart::mainColumnPart(), 0));
  e.tableCellEditor()->insertTab();
  d.closeGroups();
  // The new row's piece goes in at 12 and pushes the break to 13 and the end to 14, which makes 15
  // characters.
  ASSERT_EQ(d.model->text()->length(), 15u);
  EXPECT_EQ(d.model->text()->characterAtIndex(12), kLWTableCharacter);
  ASSERT_EQ(e.currentEditorKind(), LWMultipartEditor::SubEditor::kTableCell);
  EXPECT_TRUE(LWTableCellLocationsEqual(e.currentTableCell()->cellLocation(), LWTableCellLocationMake(12, 0)));
  // The new row is a piece of the same table, with as many cells as the row above it.
  EXPECT_EQ(LWAttributedStringBoundaries::getTableRangeAtOffset(*d.model->text(), kFirstRow), (pf::Range{kFirstRow, 3}));
  EXPECT_EQ(cellText(d, 12, 1), pf::String(u"\u0003"));
  d.undoLast();
  EXPECT_EQ(d.model->text()->length(), 14u);
  ASSERT_EQ(e.currentEditorKind(), LWMultipartEditor::SubEditor::kTableCell);
  // The undo also returns to the cell where Tab was pressed, since the row at 12 no longer exists.
  EXPECT_TRUE(LWTableCellLocationsEqual(e.currentTableCell()->cellLocation(), LWTableCellLocationMake(kSecondRow, 1)));
}

TEST(TableCellEditor, ACellThatIsNotThereIsNotEntered) {
  TestDocument d;
  insertTable(d);
  LWMultipartEditor& e = *d.editor;
  ASSERT_TRUE(e.selectTextLocationRange(inCell(kSecondRow, 1, 0), LWDocumentPart::mainColumnPart(), 0));
  // The row exists but has only cells 0 and 1.
  EXPECT_FALSE(e.selectTextLocationRange(inCell(kFirstRow, 7, 0), LWDocumentPart::mainColumnPart(), 0));
  // Offset 2 is a plain letter of "Body text", so no table piece stands there.
  EXPECT_FALSE(e.selectTextLocationRange(inCell(2, 0, 0), LWDocumentPart::mainColumnPart(), 0));
  // Editing stays in the cell it was in.
  EXPECT_TRUE(LWTableCellLocationsEqual(e.currentTableCell()->cellLocation(), LWTableCellLocationMake(kSecondRow, 1)));
}

}  // namespace

namespace {

// Copies both rows out of the document and runs them through the cell editor's paste filter. The
// table characters must be gone afterwards, while the text typed into a cell must still be found.
TEST(TableCellEditor, APastedTableIsFlattenedIntoText) {
  TestDocument d;
  insertTable(d);
  LWMultipartEditor& e = *d.editor;
  ASSERT_TRUE(e.selectTextLocationRange(inCell(kFirstRow, 0, 0), LWDocumentPart::mainColumnPart(), 0));
  e.tableCellEditor()->typeStringAtSelection(pf::String(u"in"), nullptr);
  // The filter changes the string it is given, so it works on a mutable copy and the document's
  // own table is not its target.
  pf::Ref<pf::MutableAttributedString> pasted =
      d.model->text()->attributedSubstring(pf::Range{kFirstRow, 2})->mutableCopy();
  e.tableCellEditor()->filterMutableAttributedStringForPaste(*pasted);
  const std::u16string flat(pasted->string().view());
  EXPECT_EQ(flat.find(char16_t(kLWTableCharacter)), std::u16string::npos);
  // Dropping the table together with its contents would satisfy the check above; this one requires
  // the cell's text to survive.
  EXPECT_NE(flat.find(u"in"), std::u16string::npos);
}

}  // namespace
