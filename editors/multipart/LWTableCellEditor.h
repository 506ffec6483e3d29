#pragma once
// The text editor of one table cell: a text editor over the cell's string model that moves to the next or previous
// cell with Tab and Shift-Tab, turns the line-edge and text-edge moves into steps out of the cell (into the
// neighbouring cell with its whole text selected, or out of the table), and keeps tables out of pasted text (and
// autotitles where they are not allowed). The multipart editor owns one; it binds it to a cell when it enters the
// cell and unbinds it when it leaves.

#include "editors/multipart/LWTableCellStringModel.h"
#include "editors/text/LWTextEditor.h"

class LWTableCellEditor;

// What the cell editor asks of the editor that owns the table.
class LWTableEditorOwner {
 public:
  virtual ~LWTableEditorOwner() = default;
  // Into the next (previous) cell in reading order with its whole text selected; on from the last cell adds a row.
  virtual void switchToNextCell(const LWCellSpec& cell, LWTableCellEditor* sender) = 0;
  virtual void switchToPreviousCell(const LWCellSpec& cell, LWTableCellEditor* sender) = 0;
};

class LWTableCellEditor final : public LWTextEditor {
 public:
  explicit LWTableCellEditor(LWTextEditorOwner* owner);

  void setTableOwner(LWTableEditorOwner* tableOwner, LWTableCellStringModel* cellStringModel, bool allowAutotitles);
  LWTableEditorOwner* tableOwner() const { return tableOwner_; }
  LWTableCellStringModel* cellStringModel() const { return cellStringModel_; }
  bool allowAutotitles() const { return allowAutotitles_; }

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
  void filterMutableAttributedStringForPaste(pf::MutableAttributedString& text) override;
  // Brings the cell (with a margin of 50 points) and then the caret into view.
  void scrollToShowCell();

 private:
  void stepOut(int32_t direction, bool extend);

  LWTableEditorOwner* tableOwner_ = nullptr;
  LWTableCellStringModel* cellStringModel_ = nullptr;
  bool allowAutotitles_ = false;
};
