#include <gtest/gtest.h>

#include "editing/LWAttributedStringBoundaries.h"
#include "editors/multipart/LWTextAreaEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"

namespace {

// A rich-text field as the text-area editor sees it: its own string with a 2 x 2 table ("Field\r", the pieces at 6
// and 7, "\r", the end of the text at 9), its own undo manager that asks the editor for its snapshots, and the
// owner of the text editors, which hands the cell editor's steps out of a cell to the text-area editor.
struct Field : LWTextAreaEditorOwner, LWTextEditorOwner, LWUndoManagerOwner {
  pf::Ref<LWUndoManager> undo;
  pf::Ref<LWString> text;
  pf::Ref<LWTextAreaEditor> editor;
  int switches = 0;

  Field() {
    LWUDB_Initialize();
    undo = pf::make<LWUndoManager>(this, false);
    text = LWString::wrapping(pf::make<pf::MutableAttributedString>(pf::String(u"Field\r")), false);
    text->setUndoManager(undo.get());
    editor = pf::make<LWTextAreaEditor>(text.get(), this);
    editor->mainFlowEditor()->setSelectedRange(pf::Range{6, 0});
    EXPECT_EQ(editor->mainFlowEditor()->insertTableAtSelection(2, 2, false), 6u);
    undo->closeAllOpenGroups();
  }
  ~Field() override { undo->reset(); }

  void undoLast() {
    undo->closeAllOpenGroups();
    editor->disableTriggers();
    undo->undo();
    editor->enableTriggers();
  }
  pf::String cellText(uint32_t table, uint32_t cell) const {
    auto* piece = pf::cast<LWTable>(text->skankyGetMutableAttributedString()->borrowedAttributeAtIndex(kInlineTableKey, table));
    return piece ? piece->cells()[cell]->contents()->string() : pf::String(u"none");
  }
  bool inCell(uint32_t table, uint32_t cell) const {
    return editor->currentEditorKind() == LWTextAreaEditor::SubEditor::kTableCell &&
           LWTableCellLocationsEqual(editor->currentTableCell()->cellLocation(), LWTableCellLocationMake(table, cell));
  }
  void enter(uint32_t table, uint32_t cell) {
    editor->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(table, cell, 0), 0));
  }

  // LWTextAreaEditorOwner
  LWTextEditorOwner* textEditorOwnerForTextAreaEditor(LWTextAreaEditor*) override { return this; }
  LWUndoManager* undoManagerForTextAreaEditor(LWTextAreaEditor*) override { return undo.get(); }
  void editorChangedForTextAreaEditor(LWTextAreaEditor*) override { ++switches; }
  // LWTextEditorOwner
  LWUndoManager* undoManagerForTextEditor(LWTextEditor*) override { return undo.get(); }
  LWStrikeContainerProvider* strikeContainerProviderForTextEditor(LWTextEditor* e) override {
    return editor->getContainerProviderForEditor(e);
  }
  bool stepOutOfTextEditor(LWTextEditor* e, int32_t direction, bool extend, bool selectAll) override {
    return editor->stepOutOfTextEditor(e, direction, extend, selectAll);
  }
  // LWUndoManagerOwner
  void snapshotEditingState(pf::UndoManager* manager) override {
    if (editor) editor->takeSnapshot(manager);
  }
};

TEST(TextAreaEditor, StartsInTheMainFlowAndEntersCellsOnce) {
  Field f;
  LWTextAreaEditor& e = *f.editor;
  EXPECT_EQ(e.currentEventResponderEditor(), e.mainFlowEditor());
  ASSERT_TRUE(e.getEditingState());
  EXPECT_EQ(e.getEditingState()->type(), LWEditingState::kMainText);
  EXPECT_TRUE(e.canInsertTable());
  f.enter(6, 1);
  ASSERT_TRUE(f.inCell(6, 1));
  EXPECT_EQ(e.currentEventResponderEditor(), e.cellEditor());
  EXPECT_FALSE(e.canInsertTable());
  EXPECT_TRUE(e.canInsertImage());
  EXPECT_EQ(e.getEditingState()->type(), LWEditingState::kTableCell);
  // The cell being edited is not entered again; another cell is.
  const int switches = f.switches;
  LWTableCellStringModel* model = e.currentTableCell();
  f.enter(6, 1);
  EXPECT_EQ(f.switches, switches);
  EXPECT_EQ(e.currentTableCell(), model);
  f.enter(7, 0);
  EXPECT_EQ(f.switches, switches + 1);
  // A place that names no cell leaves editing in the main flow.
  f.enter(2, 0);
  EXPECT_TRUE(e.isEditingMainFlow());
}

TEST(TextAreaEditor, TabShiftTabAndEdgesInTheCells) {
  Field f;
  LWTextAreaEditor& e = *f.editor;
  // Back from the first cell does nothing here: no roll-over.
  f.enter(6, 0);
  e.cellEditor()->typeStringAtSelection(pf::String(u"ab"), nullptr);
  e.cellEditor()->insertBacktab();
  EXPECT_TRUE(f.inCell(6, 0));
  EXPECT_EQ(e.cellEditor()->selectedRange(), (pf::Range{2, 0}));
  e.cellEditor()->insertTab();
  EXPECT_TRUE(f.inCell(6, 1));
  e.cellEditor()->insertBacktab();
  EXPECT_TRUE(f.inCell(6, 0));
  EXPECT_EQ(e.cellEditor()->selectedRange(), (pf::Range{0, 2}));
  // On from the last cell adds a row and enters its first cell.
  f.enter(7, 1);
  e.cellEditor()->insertTab();
  EXPECT_TRUE(f.inCell(8, 0));
  EXPECT_EQ(LWAttributedStringBoundaries::getTableRangeAtOffset(*f.text->skankyGetMutableAttributedString(), 6), (pf::Range{6, 3}));
  // End in the (new) last cell leaves the table after the break that follows it.
  f.enter(8, 1);
  e.cellEditor()->moveToEndOfLine();
  ASSERT_TRUE(e.isEditingMainFlow());
  EXPECT_EQ(e.mainFlowEditor()->selectedRange(), (pf::Range{10, 0}));
  // A step out of the main flow's own editor is not taken over.
  EXPECT_FALSE(e.stepOutOfTextEditor(e.mainFlowEditor(), 1, false, true));
}

TEST(TextAreaEditor, UndoReturnsToTheCellWhenTheTriggersOpenAgain) {
  Field f;
  LWTextAreaEditor& e = *f.editor;
  f.enter(7, 1);
  e.cellEditor()->typeStringAtSelection(pf::String(u"xyz"), nullptr);
  f.undo->closeAllOpenGroups();
  EXPECT_EQ(f.cellText(7, 1), pf::String(u"xyz\u0003"));
  e.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(1), 0));
  ASSERT_TRUE(e.isEditingMainFlow());
  // The state is applied when the undo's trigger bracket closes, not before.
  f.undo->closeAllOpenGroups();
  e.disableTriggers();
  f.undo->undo();
  EXPECT_TRUE(e.isEditingMainFlow());
  EXPECT_EQ(f.cellText(7, 1), pf::String(u"\u0003"));
  e.enableTriggers();
  ASSERT_TRUE(f.inCell(7, 1));
  EXPECT_EQ(e.cellEditor()->selectedRange(), (pf::Range{0, 0}));
  EXPECT_EQ(e.cellEditor()->textLength(), 1u);
}

}  // namespace
