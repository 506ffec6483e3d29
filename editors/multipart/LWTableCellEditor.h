#pragma once
// The text editor of one table cell: a text editor over the cell's string model that moves to the next or previous
// cell with Tab and Shift-Tab, turns the line-edge and text-edge moves into steps out of the cell (into the
// neighbouring cell with its whole text selected, or out of the table), keeps tables out of pasted text (and
// autotitles where they are not allowed) and pastes copied cells as cells. It is the table palette's client for its
// one cell: it answers the cell's look, changes the cell's padding, alignment and background itself, and hands the
// table's structural commands and borders to its table owner with its cell's place in the table. The multipart editor owns
// one; it binds it to a cell when it enters the cell and unbinds it when it leaves.

#include "editors/multipart/LWTableCellStringModel.h"
#include "editors/tables/LWTableEditorOwner.h"
#include "editors/tables/LWTableUIClient.h"
#include "editors/text/LWTextEditor.h"

class LWTableCellEditor final : public LWTextEditor, public LWTableUIClient {
 public:
  explicit LWTableCellEditor(LWTextEditorOwner* owner);
  ~LWTableCellEditor() override;

  void setTableOwner(LWTableEditorOwner* tableOwner, LWTableCellStringModel* cellStringModel, bool allowAutotitles);
  LWTableEditorOwner* tableOwner() const { return tableOwner_; }
  LWTableCellStringModel* cellStringModel() const { return cellStringModel_; }
  bool allowAutotitles() const { return allowAutotitles_; }

  // ---- Triggers and focus: the table palette follows the cell ----
  void triggerTablePaletteAdjustment();
  void enableEditorTriggers() override;
  void triggerStatusAdjust() override;
  void setIsFocused(bool focused) override;
  void stopWorking() override;

  void insertTab(bool force = false) override;
  void insertBacktab() override;
  void moveToBeginningOfLine() override { stepOut(2, false); }
  void moveToEndOfLine() override { stepOut(1, false); }
  void moveToBeginningOfDocument() override { stepOut(3, false); }
  void moveToEndOfDocument() override { stepOut(4, false); }
  void moveToBeginningOfLineAndModifySelection() override { stepOut(2, true); }
  void moveToEndOfLineAndModifySelection() override { stepOut(1, true); }
  void moveToBeginningOfDocumentAndModifySelection() override { stepOut(3, true); }
  void moveToEndOfDocumentAndModifySelection() override { stepOut(4, true); }
  // Copied cells are pasted as cells, from this one towards the table's far corner; anything else into the text.
  bool pasteFromPasteboard(pf::Pasteboard* pasteboard, bool select) override;
  void filterMutableAttributedStringForPaste(pf::MutableAttributedString& text) override;
  // Brings the cell (with a margin of 50 points) and then the caret into view.
  void scrollToShowCell();

  // ---- The table palette's client, for the one cell ----
  void userClickedCell(const LWCellSpec&) override;
  void userDraggedToCell(const LWCellSpec&) override;
  void selectAllCellsStaringFrom(const LWCellSpec&) override;
  void hasEdgesVertical(bool* vertical, bool* horizontal) override;
  LWCellBorder* getCellBorders(LWBorderSet borders) override;
  float getCellPadding() override;
  int32_t getCellVerticalAlignment() override;
  pf::Ref<LWBackgroundColor> getCellBackgroundColor() override;
  bool canMergeCells() override { return false; }
  bool canSplitCellsHorizontally() override { return true; }
  bool canSplitCellsVertically() override { return true; }
  LWParagraphDirection* getTableDirection() override;
  bool canDeleteCells() override { return false; }
  bool canEqualizeCells() override { return false; }
  void setCellBorderType(int32_t type, LWBorderSet borders) override;
  void setCellBorderWidth(float width, LWBorderSet borders) override;
  void setCellBorderColor(const pf::Ref<LWXMLColor>& color, LWBorderSet borders) override;
  void setCellPadding(float padding) override;
  void setCellVerticalAlignment(int32_t alignment) override;
  void setBackgroundColor(const pf::Ref<LWBackgroundColor>& color) override;
  void mergeCells(bool) override {}
  void splitCellsHorizontally() override;
  void splitCellsVertically() override;
  void setTableDirection(LWParagraphDirection* direction) override;
  void deleteSelectedCells() override {}
  void equalizeCells() override {}
  void addRow() override;
  void addColumn() override;
  void deleteSelectedCellsContent() override {}
  void selectRow() override;
  void selectColumn() override;
  void selectAllCells() override;
  void setSingleCellSelectionSnapshot(LWAnchoredSelectionSpec) override {}
  bool tableEditingEnabled() override { return editingEnabled(); }

 private:
  void stepOut(int32_t direction, bool extend);
  // The cell's spec, or null when the editor is bound to none.
  pf::Ref<LWCellSpec> spec() const;
  // Tells the owner that an edit comes; false when there is no table to edit.
  bool willEdit();
  template <class Change>
  void changeCell(const Change& change);

  LWTableEditorOwner* tableOwner_ = nullptr;
  LWTableCellStringModel* cellStringModel_ = nullptr;
  bool allowAutotitles_ = false;
  bool tablePaletteAdjustment_ = false;
};
