#include "editors/multipart/LWTableCellEditor.h"

#include "editing/LWMutableAttributedStringAdditions.h"
#include "editors/text/LWTextEditorOwner.h"
#include "model/text/LWObjectCharacters.h"

LWTableCellEditor::LWTableCellEditor(LWTextEditorOwner* owner) : LWTextEditor(owner) { setDisableTablePalette(false); }

void LWTableCellEditor::setTableOwner(LWTableEditorOwner* tableOwner, LWTableCellStringModel* cellStringModel,
                                      bool allowAutotitles) {
  tableOwner_ = tableOwner;
  cellStringModel_ = cellStringModel;
  allowAutotitles_ = allowAutotitles;
}

void LWTableCellEditor::insertTab(bool force) {
  if (force) return LWTextEditor::insertTab(true);
  if (tableOwner_ && cellStringModel_) tableOwner_->switchToNextCell(*cellStringModel_->cellSpec(), this);
}

void LWTableCellEditor::insertBacktab() {
  if (tableOwner_ && cellStringModel_) tableOwner_->switchToPreviousCell(*cellStringModel_->cellSpec(), this);
}

void LWTableCellEditor::stepOut(int32_t direction, bool extend) {
  if (LWTextEditorOwner* owner = this->owner()) owner->stepOutOfTextEditor(this, direction, extend, !extend);
}

void LWTableCellEditor::filterMutableAttributedStringForPaste(pf::MutableAttributedString& text) {
  flattenDiggingPlaces(text, allowAutotitles_ ? kLWDigInTables : kLWDigInTables | kLWDigInAutotitles);
  LWTextEditor::filterMutableAttributedStringForPaste(text);
}

void LWTableCellEditor::scrollToShowCell() {
  LWTextEditorOwner* owner = this->owner();
  LWStrikeContainerProvider* provider = owner ? owner->strikeContainerProviderForTextEditor(this) : nullptr;
  const LWStrikeBox* container = provider ? provider->strikeContainerProviderGetContainerForOffset(0) : nullptr;
  if (container) {
    pf::Point translation{};
    if (LWTextEditorView* view = provider->viewForContainer(*container, translation)) {
      const pf::Rect box = container->box();
      view->scrollRectToVisible(pf::Rect(box.origin.x + translation.x - 50, box.origin.y + translation.y - 50,
                                         box.size.width + 100, box.size.height + 100));
    }
  }
  scrollToShow(false, false);
}
