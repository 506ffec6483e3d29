/*
 * Sends each palette command down one of two paths: padding, alignment and background are changed
 * here on a copy that the string model supplies, while borders, splits, added rows and columns and
 * the table's direction go to the table owner with the cell's spec. Those commands first pass
 * through willEdit, which checks the binding and announces the edit before anything is touched.
 * Row, column and table selection is not an edit and skips that step. Palette updates asked for
 * while triggers are held back are kept in a flag and sent when the nesting level is zero again.
 */
#include "editors/multipart/LWTableCellEditor.h"

#include "editing/LWManagersAndPalettesBlock.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "editors/text/LWTextEditorOwner.h"
#include "model/tables/LWTable.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Log.h"

LWTableCellEditor::LWTableCellEditor(LWTextEditorOwner* owner) : LWTextEditor(owner) { setDisableTablePalette(false); }

LWTableCellEditor::~LWTableCellEditor() {
  // setIsFocused hands the palette a plain pointer to this editor, so it is withdrawn before the
  // object is gone.
  if (LWTableUI* palette = LWTableUI::shared()) palette->resignFrontClient(this);
}

// Both pointers are stored without ownership, so the owner and the model must outlive the binding;
// null for both unbinds the editor.
void LWTableCellEditor::setTableOwner(LWTableEditorOwner* tableOwner, LWTableCellStringModel* cellStringModel,
                                      bool allowAutotitles) {
  tableOwner_ = tableOwner;
  cellStringModel_ = cellStringModel;
  allowAutotitles_ = allowAutotitles;
}

// A bound editor gets a spec even when its location no longer names a cell: the model then builds
// one with an empty grid rectangle. Editing commands therefore also need willEdit, which does test
// for the cell.
pf::Ref<LWCellSpec> LWTableCellEditor::spec() const {
  return cellStringModel_ ? cellStringModel_->cellSpec() : nullptr;
}

// The tests come before the notice, so the owner hears nothing of an edit that cannot start.
// Callers rely on a true result when they use tableOwner_ and cellStringModel_ without testing
// them again.
bool LWTableCellEditor::willEdit() {
  if (!tableOwner_ || !cellStringModel_ || !cellStringModel_->cell() || !editingEnabled()) return false;
  tableOwner_->willPerformEditForTableEditor();
  return true;
}

// ---- Triggers and focus -------------------------------------------------------------------------------------------

void LWTableCellEditor::triggerTablePaletteAdjustment() {
  // The request is noted first and cleared only when it can be served. At nesting level 2, for
  // example, three requests leave one flag set, and enableEditorTriggers turns it into a single
  // palette adjustment once the level is 0.
  tablePaletteAdjustment_ = true;
  if (triggerNestingLevel() != 0) return;
  tablePaletteAdjustment_ = false;
  if (LWTableUI* palette = LWTableUI::shared()) palette->adjustForClient(this);
}

void LWTableCellEditor::enableEditorTriggers() {
  LWTextEditor::enableEditorTriggers();
  // The level is read after the base class has run, so the test sees the level that call leaves
  // behind.
  if (triggerNestingLevel() == 0 && tablePaletteAdjustment_) triggerTablePaletteAdjustment();
}

void LWTableCellEditor::triggerStatusAdjust() {
  triggerTablePaletteAdjustment();
  LWTextEditor::triggerStatusAdjust();
}

void LWTableCellEditor::setIsFocused(bool focused) {
  LWTextEditor::setIsFocused(focused);
  // The state is read back from the base class instead of taken from the argument, so the palette
  // is claimed only when the focus was really gained. Losing the focus does not resign the palette
  // here; stopWorking and the destructor do that.
  if (isFocused())
    if (LWTableUI* palette = LWTableUI::shared()) {
      // This has to be a named object: it lives to the end of the block and so covers the
      // registration that follows.
      const LWManagersAndPalettesBlock::Admitting ownSession(LWManagersAndPalettesBlock::isOpen(madeInSession()));
      palette->registerFrontClient(this);
    }
}

void LWTableCellEditor::stopWorking() {
  // Read before the base class call, which may end the working state. An editor that was not
  // working leaves the palette alone.
  const bool wasWorking = isWorking();
  LWTextEditor::stopWorking();
  if (wasWorking)
    if (LWTableUI* palette = LWTableUI::shared()) palette->resignFrontClient(this);
}

// ---- Moving between cells -----------------------------------------------------------------------------------------

void LWTableCellEditor::insertTab(bool force) {
  // Only a forced tab reaches the text. An unforced one is a move to the next cell, or nothing at
  // all while the editor is unbound.
  if (force) return LWTextEditor::insertTab(true);
  if (tableOwner_ && cellStringModel_) tableOwner_->switchToNextCell(*cellStringModel_->cellSpec(), this);
}

void LWTableCellEditor::insertBacktab() {
  if (tableOwner_ && cellStringModel_) tableOwner_->switchToPreviousCell(*cellStringModel_->cellSpec(), this);
}

void LWTableCellEditor::stepOut(int32_t direction, bool extend) {
  // The last two arguments are opposites: moveToEndOfLine ends up as (1, false, true), its
  // extending variant as (1, true, false).
  if (LWTextEditorOwner* owner = this->owner()) owner->stepOutOfTextEditor(this, direction, extend, !extend);
}

// ---- Clipboard ----------------------------------------------------------------------------------------------------

bool LWTableCellEditor::pasteFromPasteboard(pf::Pasteboard* pasteboard, bool select) {
  // Once cells are on the pasteboard and a table owner is bound, there is no falling back to text:
  // a missing spec or a refused edit returns false. The select argument counts only for the text
  // path.
  if (pasteboard && pasteboard->hasType(pf::String(LWTavrenTableCellArrayPasteboardType)) && tableOwner_) {
    pf::Ref<LWCellSpec> cell = spec();
    if (!cell || !willEdit()) return false;
    return tableOwner_->pasteFromPasteboard(*pasteboard, *cell);
  }
  return LWTextEditor::pasteFromPasteboard(pasteboard, select);
}

void LWTableCellEditor::filterMutableAttributedStringForPaste(pf::MutableAttributedString& text) {
  // Runs before the base class filter, which so receives text whose tables are already flattened.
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
      // The margin is taken off the origin once and added to the size twice. A cell 200 wide at x
      // 110 in the view gives a rectangle from 60 to 360, which is 50 points on each side.
      view->scrollRectToVisible(pf::Rect(box.origin.x + translation.x - 50, box.origin.y + translation.y - 50,
                                         box.size.width + 100, box.size.height + 100));
    }
  }
  // Reached even when no container was found, and done last so that the caret has the final word
  // when the cell is larger than the view.
  scrollToShow(false, false);
}

// ---- The table palette's client -------------------------------------------------------------------------------------

void LWTableCellEditor::userClickedCell(const LWCellSpec&) {
  pf::log("LWTableCellEditor: userClickedCell should not be called for cell editor");
}

void LWTableCellEditor::userDraggedToCell(const LWCellSpec&) {
  pf::log("LWTableCellEditor: userDraggedToCell should not be called for cell editor");
}

void LWTableCellEditor::selectAllCellsStaringFrom(const LWCellSpec&) {
  pf::log("LWTableCellEditor: selectAllCellsStaringFrom should not be called for cell editor");
}

void LWTableCellEditor::hasEdgesVertical(bool* vertical, bool* horizontal) {
  // Either pointer may be null when the caller wants only the other answer.
  if (vertical) *vertical = false;
  if (horizontal) *horizontal = false;
}

LWCellBorder* LWTableCellEditor::getCellBorders(LWBorderSet borders) {
  LWTableCell* cell = cellStringModel_ ? cellStringModel_->cell() : nullptr;
  if (!cell) return nullptr;
  // Left and right are what the user sees: the trailing and leading lines of a right-to-left table.
  const bool rtl = cellStringModel_->tableIsRTL();
  // The flags are tried in a fixed order and the first one set wins: a set with both top and left
  // answers with the top line alone.
  if (borders.top) return cell->line(LWTableCell::kTop);
  if (borders.bottom) return cell->line(LWTableCell::kBottom);
  if (borders.left) return cell->line(rtl ? LWTableCell::kTrailing : LWTableCell::kLeading);
  if (borders.right) return cell->line(rtl ? LWTableCell::kLeading : LWTableCell::kTrailing);
  // Mirroring a table swaps its two diagonals as well, so they need the same direction test as the
  // sides.
  if (borders.diagonalLTR) return cell->line(rtl ? LWTableCell::kDescendingDiagonal : LWTableCell::kAscendingDiagonal);
  if (borders.diagonalRTL) return cell->line(rtl ? LWTableCell::kAscendingDiagonal : LWTableCell::kDescendingDiagonal);
  return nullptr;
}

float LWTableCellEditor::getCellPadding() {
  LWTableCell* cell = cellStringModel_ ? cellStringModel_->cell() : nullptr;
  return cell ? cell->cellPadding() : 0.0f;
}

int32_t LWTableCellEditor::getCellVerticalAlignment() {
  LWTableCell* cell = cellStringModel_ ? cellStringModel_->cell() : nullptr;
  // Zero stands both for a missing cell and for a cell without an alignment of its own.
  return cell && cell->verticalAlignment() ? cell->verticalAlignment()->value() : 0;
}

pf::Ref<LWBackgroundColor> LWTableCellEditor::getCellBackgroundColor() {
  LWTableCell* cell = cellStringModel_ ? cellStringModel_->cell() : nullptr;
  if (!cell) return LWBackgroundColor::clearColor();
  return pf::Ref<LWBackgroundColor>(cell->backgroundColor());
}

LWParagraphDirection* LWTableCellEditor::getTableDirection() {
  return LWParagraphDirection::paragraphDirectionWithIsRTL(cellStringModel_ && cellStringModel_->tableIsRTL());
}

void LWTableCellEditor::setCellBorderType(int32_t type, LWBorderSet borders) {
  // willEdit stands last in the condition, so the owner is notified only when there is a spec to
  // pass on.
  if (pf::Ref<LWCellSpec> cell = spec(); cell && willEdit()) tableOwner_->setCellBorderType(type, borders, *cell);
}

void LWTableCellEditor::setCellBorderWidth(float width, LWBorderSet borders) {
  if (pf::Ref<LWCellSpec> cell = spec(); cell && willEdit()) tableOwner_->setCellBorderWidth(width, borders, *cell);
}

void LWTableCellEditor::setCellBorderColor(const pf::Ref<LWXMLColor>& color, LWBorderSet borders) {
  if (pf::Ref<LWCellSpec> cell = spec(); cell && willEdit()) tableOwner_->setCellBorderColor(color, borders, *cell);
}

// Runs one change on the cell of a copied piece and lets the guard's destructor put that piece
// back into the text.
template <class Change>
void LWTableCellEditor::changeCell(const Change& change) {
  if (!willEdit()) return;
  {
    // The changed cell goes back into its piece however the change ends.
    struct CellModification {
      LWTableCellStringModel& model;
      ~CellModification() { model.endCellModification(); }
    };
    LWTableCell* cell = cellStringModel_->startCellModification();
    // Built even when no cell came back; endCellModification does nothing when no modification is
    // open.
    const CellModification modification{*cellStringModel_};
    if (cell) change(*cell);
  }
  // Must follow the inner block: the piece is put back at its closing brace, and a palette that
  // asks for the padding or background before that would read the old values.
  triggerStatusAdjust();
}

void LWTableCellEditor::setCellPadding(float padding) {
  changeCell([&](LWTableCell& cell) { cell.setCellPadding(padding); });
}

void LWTableCellEditor::setCellVerticalAlignment(int32_t alignment) {
  LWCellVerticalAlignment* value = LWCellVerticalAlignment::tableCellVerticalAlignmentWithValue(alignment);
  // An unknown alignment value is dropped before willEdit, so no edit is announced for it.
  if (!value) return;
  changeCell([&](LWTableCell& cell) { cell.setVerticalAlignment(value); });
}

void LWTableCellEditor::setBackgroundColor(const pf::Ref<LWBackgroundColor>& color) {
  if (!color) return;
  changeCell([&](LWTableCell& cell) { cell.setBackgroundColor(color); });
}

void LWTableCellEditor::splitCellsHorizontally() {
  if (pf::Ref<LWCellSpec> cell = spec(); cell && willEdit()) tableOwner_->splitCell(*cell, true, this);
}

void LWTableCellEditor::splitCellsVertically() {
  if (pf::Ref<LWCellSpec> cell = spec(); cell && willEdit()) tableOwner_->splitCell(*cell, false, this);
}

void LWTableCellEditor::setTableDirection(LWParagraphDirection* direction) {
  if (pf::Ref<LWCellSpec> cell = spec(); cell && direction && willEdit())
    tableOwner_->setDirection(direction, *cell, this);
}

void LWTableCellEditor::addRow() {
  if (pf::Ref<LWCellSpec> cell = spec(); cell && willEdit()) tableOwner_->addRowToTableWithCell(*cell, this);
}

void LWTableCellEditor::addColumn() {
  if (pf::Ref<LWCellSpec> cell = spec(); cell && willEdit()) tableOwner_->addColumnToTableWithCell(*cell, this);
}

void LWTableCellEditor::selectRow() {
  // Works with editing disabled too, as willEdit is not asked; the owner therefore needs its own
  // null test here.
  if (pf::Ref<LWCellSpec> cell = spec(); cell && tableOwner_) tableOwner_->selectRowForCell(*cell);
}

void LWTableCellEditor::selectColumn() {
  if (pf::Ref<LWCellSpec> cell = spec(); cell && tableOwner_) tableOwner_->selectColumnForCell(*cell);
}

void LWTableCellEditor::selectAllCells() {
  if (pf::Ref<LWCellSpec> cell = spec(); cell && tableOwner_) tableOwner_->selectAllForCell(*cell);
}
