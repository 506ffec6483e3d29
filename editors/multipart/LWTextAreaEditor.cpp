/*
 * Moves the editing of one string between its main flow, a table cell and an inline element, with
 * current_ naming the editor at work. A switch to a new place runs stopCurrentEditor, attaches the
 * new cell or element, then calls finishSwitch, which starts and focuses the editor and tells the
 * owner last. Places travel as text locations: currentTextLocationRange builds one from the
 * current editor's selection, and selectTextLocationRange goes the other way, choosing the editor
 * before setting the offsets. For undo, _ensureState parks an editing state in lastState_, and the
 * next enableTriggers applies it through the same switch methods.
 */
#include "editors/multipart/LWTextAreaEditor.h"

#include "editors/text/LWCharacterEditorImp.h"
#include "editors/text/LWListEditorImp.h"
#include "editors/text/LWParagraphEditorImp.h"
#include "editors/text/LWPageEditorImp.h"
#include "editors/text/LWSectionEditorImp.h"

#include "editing/LWStringEditing.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "editors/multipart/LWHooterAdaptor.h"
#include "editors/tables/LWTableCellSteps.h"
#include "editors/text/LWTextEditorOwner.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"

using SubEditor = LWTextAreaEditor::SubEditor;

namespace {

// An owner may have no style environment (its default answer is null); the string models then get
// a null style set.
pf::Ref<LWStyleSet> styleSetOf(LWStyleEnvironment* environment) {
  return environment ? pf::Ref<LWStyleSet>(environment->styleSet()) : nullptr;
}

}  // namespace

// The owner is called with this object while the editors are still null, so its answers here must
// not depend on any of them.
LWTextAreaEditor::LWTextAreaEditor(LWString* mainFlowString, LWTextAreaEditorOwner* owner)
    : mainFlowString_(mainFlowString), owner_(owner) {
  LWTextEditorOwner* textOwner = owner_->textEditorOwnerForTextAreaEditor(this);
  mainFlowModel_ = pf::make<LWDocumentStringModel>(pf::Ref<LWString>(mainFlowString_),
                                                   styleSetOf(owner_->styleEnvironmentForTextAreaEditor(this)));
  // The main flow takes its autotitle setup once, here; a cell's model gets the setup the owner
  // gives at the time of the switch.
  mainFlowModel_->setAutotitleSetup(owner_->autotitleSetupForTextAreaEditor(this));
  mainFlowEditor_ = pf::make<LWTextEditor>(textOwner);
  // Going by the order in setMainFlowPermissions, the third to fifth arguments are ordinary
  // inlines, custom inlines and paragraphs. The main flow so starts with ordinary inlines and
  // several paragraphs allowed, and custom inlines refused.
  mainFlowEditor_->setStringModelProvider(mainFlowModel_.get(), true, true, false, true, true, true);
  cellEditor_ = pf::make<LWTableCellEditor>(textOwner);
  // The element editors report to this object, not to the field, so their requests to delete or to
  // change kind arrive at the methods under "Inline elements" below.
  wrappableInlineEditor_ = pf::make<LWInlineElementEditor>(this, true);
  inlineEditor_ = pf::make<LWInlineElementEditor>(this, false);
  // Each text editor gets attribute editors of its own, because editorWithOwner ties them to the
  // editor passed in. The cast gives the braced list a single element type, without which the loop
  // does not compile.
  for (LWTextEditor* editor : {mainFlowEditor_.get(), static_cast<LWTextEditor*>(cellEditor_.get())}) {
    editor->setAttributeEditor(LWCharacterEditorImp::editorWithOwner(editor), pf::String(LWCharacterAttributesEditorKey));
    editor->setAttributeEditor(LWParagraphEditorImp::editorWithOwner(editor), pf::String(LWParagraphAttributesEditorKey));
    editor->setAttributeEditor(LWListEditorImp::editorWithOwner(editor), pf::String(LWListAttributesEditorKey));
    // A text area has no sections and no pages.
    editor->setAttributeEditor(LWSectionEditorImp::blockerEditor(), pf::String(LWSectionAttributesEditorKey));
    editor->setAttributeEditor(LWPageEditorImp::blockerEditor(), pf::String(LWPageAttributesEditorKey));
  }
  // Set directly, without finishSwitch: the constructor neither starts nor focuses the main-flow
  // editor, and the owner is not told.
  current_ = SubEditor::kMainFlow;
}

// Setting an attribute editor under a key already in use takes the place of the constructor's
// choice. The cell editor is not touched, so cells keep character, paragraph and list editing
// whatever the main flow is refused.
void LWTextAreaEditor::setMainFlowPermissions(bool characterAttributes, bool paragraphAttributes, bool normalInlines,
                                              bool customInlines, bool paragraphs) {
  LWTextEditor* editor = mainFlowEditor_.get();
  editor->setAttributeEditor(characterAttributes ? pf::Ref<LWAttributesEditor>(LWCharacterEditorImp::editorWithOwner(editor))
                                                 : pf::Ref<LWAttributesEditor>(LWCharacterEditorImp::blockerEditor()),
                             pf::String(LWCharacterAttributesEditorKey));
  editor->setAttributeEditor(paragraphAttributes ? pf::Ref<LWAttributesEditor>(LWParagraphEditorImp::editorWithOwner(editor))
                                                 : pf::Ref<LWAttributesEditor>(LWParagraphEditorImp::blockerEditor()),
                             pf::String(LWParagraphAttributesEditorKey));
  editor->setAttributeEditor(paragraphAttributes ? pf::Ref<LWAttributesEditor>(LWListEditorImp::editorWithOwner(editor))
                                                 : pf::Ref<LWAttributesEditor>(LWListEditorImp::blockerEditor()),
                             pf::String(LWListAttributesEditorKey));
  // The same model is handed over again only to carry new flags; the whole set is replaced,
  // including the last two.
  editor->setStringModelProvider(mainFlowModel_.get(), true, normalInlines, customInlines, paragraphs, false, false);
}

// The cell editor was given this object and the cell's model as plain pointers and is itself
// reference counted, so both links are cut before the members go.
LWTextAreaEditor::~LWTextAreaEditor() {
  cellEditor_->setTableOwner(nullptr, nullptr, false);
  cellEditor_->setStringModelProvider(nullptr);
}

// Null for an inline element as well as for no editor at all; callers that handle elements must
// look at current_ after a null.
LWTextEditor* LWTextAreaEditor::currentEventResponderEditor() const {
  if (current_ == SubEditor::kMainFlow) return mainFlowEditor_.get();
  if (current_ == SubEditor::kTableCell) return cellEditor_.get();
  return nullptr;
}

pf::Ref<LWCellSpec> LWTextAreaEditor::getCurrentCellSpec() const {
  return current_ == SubEditor::kTableCell && currentTableCell_ ? currentTableCell_->cellSpec() : nullptr;
}

// Editors are told apart by identity. The cell editor has a provider only while a cell is current,
// since stopCurrentEditor drops it.
LWStrikeContainerProvider* LWTextAreaEditor::getContainerProviderForEditor(const LWTextEditor* editor) const {
  if (editor == mainFlowEditor_.get()) return mainFlowContainerProvider();
  if (editor == cellEditor_.get()) return tableCellContainerProvider_.get();
  return nullptr;
}

// False while an inline element is current, as no text editor is then. The other canInsert methods
// build on this answer, so a change here reaches autotitles, hyperlinks, dates and tables too.
bool LWTextAreaEditor::canInsertImage() const {
  const LWTextEditor* editor = currentEventResponderEditor();
  return editor && editor->allowNormalInlines();
}

// With an element current, direction and smart have no meaning: the element as a whole is cleared.
void LWTextAreaEditor::deleteTextForward(bool forward, bool smart) {
  if (LWTextEditor* editor = currentEventResponderEditor())
    editor->deleteTextAtSelection(forward, smart, false, 1);
  else if (current_ == SubEditor::kWrappableInline)
    wrappableInlineEditor_->clear();
  else if (current_ == SubEditor::kInline)
    inlineEditor_->clear();
}

// ---- Triggers ----

void LWTextAreaEditor::disableTriggers() {
  mainFlowEditor_->disableEditorTriggers();
  cellEditor_->disableEditorTriggers();
  wrappableInlineEditor_->disableEditorTriggers();
  inlineEditor_->disableEditorTriggers();
}

void LWTextAreaEditor::enableTriggers() {
  // The state is moved out of lastState_ before it is applied, so a bracket closed during the
  // switch finds nothing to apply a second time. It runs before the editors' triggers come back
  // on, which keeps the restoring switch and selection inside the bracket.
  if (pf::Ref<LWEditingState> state = std::move(lastState_)) setEditingState(state.get());
  mainFlowEditor_->enableEditorTriggers();
  cellEditor_->enableEditorTriggers();
  wrappableInlineEditor_->enableEditorTriggers();
  inlineEditor_->enableEditorTriggers();
}

// ---- Places ----

LWTextLocationRange LWTextAreaEditor::currentTextLocationRange() const {
  switch (current_) {
    case SubEditor::kMainFlow: {
      const pf::Range selected = mainFlowEditor_->selectedRange();
      return LWTextLocationRangeMake(LWTextLocationMakePlain(selected.location), selected.length);
    }
    case SubEditor::kTableCell: {
      const pf::Range selected = cellEditor_->selectedRange();
      // currentTableCell_ is set whenever current_ is kTableCell: a switch assigns it before
      // finishSwitch sets the kind, and stopCurrentEditor resets the kind before dropping it. The
      // selection counts from the start of the cell's own string, so characters 3 and 4 of cell 2
      // in a table at offset 10 give table 10, cell 2, offset 3 and length 2.
      const LWTableCellLocation cell = currentTableCell_->cellLocation();
      return LWTextLocationRangeMake(LWTextLocationMakeTable(cell.tableOffset, cell.cellIndex, selected.location),
                                     selected.length);
    }
    case SubEditor::kWrappableInline:
    case SubEditor::kInline: {
      const bool wrappable = current_ == SubEditor::kWrappableInline;
      const LWInlineElementAdaptor* adaptor = (wrappable ? wrappableInlineAdaptor_ : inlineAdaptor_).get();
      // An element has no selection, so the range is empty: the element's own location marked with
      // its inline kind. Callers that need the character itself undo the marking with
      // LWTextLocationStepOutOfInline.
      return LWTextLocationRangeMake(
          LWTextLocationMakeByMakingInline(adaptor ? adaptor->inlineElementTextLocation() : LWTextLocation{},
                                           wrappable ? kLWInlineLocationWrappableInline
                                                     : kLWInlineLocationInlineElement,
                                           0),
          0);
    }
    default: return LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0);
  }
}

pf::Ref<LWDocumentTextRange> LWTextAreaEditor::currentDocumentTextRange() const {
  return pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(), currentTextLocationRange());
}

void LWTextAreaEditor::stopCurrentEditor() {
  const SubEditor stopped = current_;
  // Cleared before any editor stops, so code called back from stopWorking finds no current editor
  // rather than one half taken apart.
  current_ = SubEditor::kNone;
  switch (stopped) {
    case SubEditor::kMainFlow: mainFlowEditor_->stopWorking(); break;
    case SubEditor::kTableCell:
      // The editor stops while its string and provider are still attached. The provider goes
      // before the model because it holds the model as a plain pointer.
      cellEditor_->stopWorking();
      cellEditor_->setStringModelProvider(nullptr, true, true, false, true, false, false);
      cellEditor_->setTableOwner(nullptr, nullptr, false);
      tableCellContainerProvider_ = nullptr;
      currentTableCell_ = nullptr;
      break;
    case SubEditor::kWrappableInline:
    case SubEditor::kInline: {
      const bool wrappable = stopped == SubEditor::kWrappableInline;
      LWInlineElementEditor& editor = wrappable ? *wrappableInlineEditor_ : *inlineEditor_;
      editor.stopWorking();
      // pf::NotFound with no adaptor stands for no element, so the idle editor keeps no link to
      // the old one.
      editor.setTextLocation(LWTextLocationMakePlain(pf::NotFound), nullptr, nullptr);
      (wrappable ? wrappableInlineAdaptor_ : inlineAdaptor_) = nullptr;
      break;
    }
    default: break;
  }
}

// The kind must be set first, as currentEventResponderEditor reads it. Never pass kNone: the else
// branch takes whatever is not a text editor or the wrappable kind to be kInline and would start
// that editor.
void LWTextAreaEditor::finishSwitch(SubEditor kind) {
  current_ = kind;
  if (LWTextEditor* editor = currentEventResponderEditor()) {
    editor->startWorking();
    editor->setIsFocused(true);
  } else {
    LWInlineElementEditor& element = kind == SubEditor::kWrappableInline ? *wrappableInlineEditor_ : *inlineEditor_;
    element.startWorking();
    element.setIsFocused(true);
  }
  owner_->editorChangedForTextAreaEditor(this);
}

void LWTextAreaEditor::switchToMainFlow() {
  // Already there: the editor is not restarted and the owner gets no call.
  if (current_ == SubEditor::kMainFlow) return;
  stopCurrentEditor();
  finishSwitch(SubEditor::kMainFlow);
}

void LWTextAreaEditor::switchToTableCellLocation(LWTableCellLocation cell) {
  if (current_ == SubEditor::kTableCell && currentTableCell_ &&
      LWTableCellLocationsEqual(currentTableCell_->cellLocation(), cell))
    return;
  // The new cell is looked up before the current editor is stopped, so a location without a cell
  // is found while the old editor is still intact.
  auto model = pf::make<LWTableCellStringModel>(cell, pf::Ref<LWString>(mainFlowString_),
                                                styleSetOf(owner_->styleEnvironmentForTextAreaEditor(this)),
                                                LWDocumentStringModel::fixedAutotitleSetup(
                                                    owner_->autotitleSetupForTextAreaEditor(this)));
  // A location that names no cell leaves editing in the main flow.
  if (!model->cell()) return switchToMainFlow();
  // Must come before the assignments below: when moving from cell to cell, stopping clears the
  // same members and would wipe the new cell.
  stopCurrentEditor();
  currentTableCell_ = model;
  tableCellContainerProvider_ = pf::make<LWTableCellContainerProvider>(mainFlowContainerProvider(), model.get());
  cellEditor_->setStringModelProvider(model.get(), true, true, false, true, false, false);
  cellEditor_->setTableOwner(this, model.get(), true);
  // One cell editor serves every cell in turn, so it has to be told that its text is now another
  // string.
  cellEditor_->adaptToNewString();
  finishSwitch(SubEditor::kTableCell);
}

void LWTextAreaEditor::switchToTableCell(const LWCellSpec& cell) {
  switchToTableCellLocation(tableCellLocationForCellSpec(*mainFlowString_->skankyGetMutableAttributedString(), &cell));
}

void LWTextAreaEditor::switchToElement(bool wrappable, LWTextLocation location) {
  const SubEditor kind = wrappable ? SubEditor::kWrappableInline : SubEditor::kInline;
  // A reference to the member of the wanted kind. It is filled only after stopCurrentEditor, which
  // nulls that same member when the old element is of the same kind.
  pf::Ref<LWInlineElementAdaptor>& adaptor = wrappable ? wrappableInlineAdaptor_ : inlineAdaptor_;
  if (current_ == kind && adaptor && LWTextLocationsEqual(adaptor->inlineElementTextLocation(), location)) return;
  stopCurrentEditor();
  adaptor = pf::make<LWInlineElementAdaptor>(pf::Ref<LWString>(mainFlowString_), location);
  (wrappable ? *wrappableInlineEditor_ : *inlineEditor_).setTextLocation(location, adaptor, mainFlowContainerProvider());
  finishSwitch(kind);
}

void LWTextAreaEditor::switchToWrappableInlineAtTextLocation(LWTextLocation location) { switchToElement(true, location); }

void LWTextAreaEditor::switchToInlineAtTextLocation(LWTextLocation location) { switchToElement(false, location); }

// Only the table part of the location decides. A place inside an inline element therefore leads to
// the text editor around it, and the element editors are reached through their own switch methods.
void LWTextAreaEditor::switchToTextLocation(LWTextLocation location) {
  if (LWTextLocationInTable(location)) {
    switchToTableCellLocation(LWTextLocationGetTableCellLocation(location));
    return;
  }
  switchToMainFlow();
}

void LWTextAreaEditor::selectTextLocationRange(LWTextLocationRange range) {
  switchToTextLocation(range.location);
  // A range past the end of the text (a cell's whole text: pf::NotFound) stops before its end-of-text character.
  if (LWTextEditor* editor = currentEventResponderEditor())
    editor->setSelectedRange(LWTextLocationRangeGetRange(range));
}

bool LWTextAreaEditor::stepOutOfTextEditor(LWTextEditor* editor, int32_t direction, bool extend, bool selectAll) {
  // False leaves the step to the caller; true means it is dealt with, even when nothing moved.
  if (editor != cellEditor_.get() || current_ != SubEditor::kTableCell || !currentTableCell_) return false;
  // Ranges of cells are a document's (its table editor): in a field, Shift keeps the selection in the cell.
  if (extend) return true;
  const LWTableCellStep step = LWTableCellStepOut(*mainFlowString_,
                                                  currentTableCell_->cellLocation(), direction, selectAll);
  // The offset counts in the target cell's text or in the main flow, depending on inCell. A step
  // to cell 3 with offset 0 and length 4 selects that cell's first four characters; one out of the
  // table with offset 11 puts a bare caret at 11 in the main flow.
  if (step.inCell)
    selectTextLocationRange(LWTextLocationRangeMake(
        LWTextLocationMakeTable(step.cell.tableOffset, step.cell.cellIndex, step.offset), step.length));
  else
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(step.offset), 0));
  // Asked for afresh, because the selection above may have moved editing from the cell editor to
  // the main-flow editor.
  if (LWTextEditor* now = currentEventResponderEditor()) now->scrollToShowSelection(0);
  return true;
}

// ---- Moving between cells ----

void LWTextAreaEditor::moveInReadingOrder(const LWCellSpec& spec, bool next) {
  // The spec serves only to check the table; the move starts from the current cell. A request for
  // another table is ignored.
  if (!currentTableCell_ || currentTableCell_->cellLocation().tableOffset != spec.tableOffset()) return;
  // Back from the first cell there is no cell: the caret stays where it is.
  const std::optional<LWTableCellLocation> target =
      LWTableCellMoveInReadingOrder(*mainFlowString_, currentTableCell_->cellLocation(), next, false, [this] {
        // Moving on from the last cell adds a row, so the owner hears of an edit first.
        owner_->willPerformEditForTextAreaEditor(this);
        return true;
      });
  if (!target) return;
  // Offset 0 with length pf::NotFound selects the whole text of the target cell.
  selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakeTable(target->tableOffset, target->cellIndex, 0), pf::NotFound));
  cellEditor_->scrollToShowCell();
}

void LWTextAreaEditor::switchToNextCell(const LWCellSpec& cell, LWTableCellEditor*) { moveInReadingOrder(cell, true); }

void LWTextAreaEditor::switchToPreviousCell(const LWCellSpec& cell, LWTableCellEditor*) {
  moveInReadingOrder(cell, false);
}

// ---- Inline elements ----

pf::Range LWTextAreaEditor::deleteInlineElementForEditor(LWInlineElementEditor*) {
  // Read before any switch, since the answer depends on the current editor. For an image in a cell
  // the fine offset counts in the cell's text, otherwise in the main string.
  const LWTextLocation character = LWTextLocationStepOutOfInline(currentTextLocationRange().location);
  const uint32_t offset = LWTextLocationGetFineOffset(character);
  // Holds the triggers from the removal to the new selection; they come back on when the method
  // returns.
  const TriggersDisabled triggers(*this);
  LWTrackChangesInfoProvider* tracking = owner_->trackChangesInfoProviderForTextAreaEditor(this);
  pf::Range left{offset, 0};
  if (LWTextLocationInTable(character)) {
    // The image stands in a cell: it is removed from the cell's text through the cell's editor.
    switchToTableCellLocation(LWTextLocationGetTableCellLocation(character));
    // The switch ends in the main flow when the location names no cell, so the kind is tested
    // before the cell is used. Asking for the string model is what makes cellString exist.
    if (current_ == SubEditor::kTableCell && currentTableCell_->provideStringModelForObject(nullptr))
      left = LWStringRemoveCharactersInRange(*currentTableCell_->cellString(), pf::Range{offset, 1},
                                             tracking ? tracking->changeAuthor() : nullptr,
                                             tracking && tracking->shouldHideDeletions(), false);
  } else {
    left = LWStringRemoveCharactersInRange(*mainFlowString_, pf::Range{offset, 1},
                                           tracking ? tracking->changeAuthor() : nullptr,
                                           tracking && tracking->shouldHideDeletions(), false);
  }
  // left is what still stands of the image's character, which may stay as a tracked deletion. For
  // an image at 7, left {7, 0} puts the caret at 7 and returns {7, 1}: one character gone. With
  // left {7, 1} the caret goes to 8, past the character, and {7, 0} is returned: nothing gone.
  const uint32_t after = left.location + left.length;
  selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(character, after), 0));
  return left.length != 0 ? pf::Range{after - left.length, 0} : pf::Range{after, 1};
}

void LWTextAreaEditor::switchToWrappableInlineForEditor(LWInlineElementEditor*) {
  // The location is worked out before the switch stops the current editor and drops its adaptor.
  // It is the character's own place, the form switchToElement compares and stores.
  switchToWrappableInlineAtTextLocation(LWTextLocationStepOutOfInline(currentTextLocationRange().location));
}

void LWTextAreaEditor::switchToNormalInlineForEditor(LWInlineElementEditor*) {
  switchToInlineAtTextLocation(LWTextLocationStepOutOfInline(currentTextLocationRange().location));
}

// ---- Editing state ----

pf::Ref<LWEditingState> LWTextAreaEditor::getEditingState() const {
  int32_t type = 0;
  pf::Ref<pf::Dictionary> selection;
  switch (current_) {
    case SubEditor::kMainFlow:
      type = LWEditingState::kMainText;
      selection = mainFlowEditor_->selection().snapshotDictionary();
      break;
    case SubEditor::kTableCell:
      type = LWEditingState::kTableCell;
      selection = cellEditor_->selection().snapshotDictionary();
      break;
    // An element's state needs no selection dictionary; its range alone says where it is.
    case SubEditor::kWrappableInline: type = LWEditingState::kWrappableInline; break;
    case SubEditor::kInline: type = LWEditingState::kInline; break;
    // With no current editor there is no state, and setEditingState ignores a null one.
    default: return nullptr;
  }
  return pf::make<LWEditingState>(type, selection, currentDocumentTextRange(), nullptr);
}

void LWTextAreaEditor::setEditingState(const LWEditingState* state) {
  if (!state || !state->documentTextRange()) return;
  const LWTextLocation location = state->documentTextRange()->range().location;
  LWTextEditor* editor = nullptr;
  switch (state->type()) {
    case LWEditingState::kMainText:
      switchToMainFlow();
      editor = mainFlowEditor_.get();
      break;
    case LWEditingState::kTableCell:
      if (!LWTextLocationInTable(location)) return;
      switchToTableCellLocation(LWTextLocationGetTableCellLocation(location));
      editor = cellEditor_.get();
      break;
    case LWEditingState::kWrappableInline:
      switchToWrappableInlineAtTextLocation(LWTextLocationInlineLoation(location));
      return;
    case LWEditingState::kInline: switchToInlineAtTextLocation(LWTextLocationInlineLoation(location)); return;
    default: return;
  }
  // If the saved cell no longer exists, the switch has fallen back to the main flow. The test then
  // fails, and the cell's selection is not laid over the main text.
  if (editor == currentEventResponderEditor() && state->selectionState())
    editor->selection().setSnapshotDictionary(*state->selectionState());
}

// Each run registers the present state as its own reverse, which makes redo work. A snapshot
// records state A; undoing it registers the later state B for redo and parks A in lastState_. With
// doIt false, as from takeSnapshot, the state is only recorded.
void LWTextAreaEditor::_ensureState(pf::Ref<LWEditingState> state, pf::UndoManager* undoManager, bool doIt) {
  if (!undoManager) return;
  // The registered step holds a reference, so this editor lives at least as long as the undo entry
  // that calls it.
  pf::Ref<LWTextAreaEditor> self(this);
  pf::Ref<LWEditingState> now = getEditingState();
  undoManager->registerUndo(this, [self, now, undoManager] { self->_ensureState(now, undoManager, true); });
  // Parked rather than applied, because other steps of the same undo may still have text to
  // change, and the saved offsets fit the text only once they are done. The owner must close a
  // TriggersDisabled bracket afterwards for the state to take effect.
  if (doIt) lastState_ = std::move(state);
}
