#pragma once
// The editing coordinator of one free-standing rich text (a header or footer field, the rich-text fields of
// dialogs): the multipart editor reduced to one string. It owns the text editor of the string, the table-cell
// editor of its tables and the two inline element editors of its images, keeps exactly one of them current, working
// and focused, and saves and restores editing states for the field's own undo. Every place it names is in the main
// column part. Moving back from a table's first cell stays there (no roll-over); on from its last adds a row.
//
// The field that holds the text answers LWTextAreaEditorOwner and is the text editors' owner; it hands its cell
// editor's steps out of a cell to stepOutOfTextEditor here.

#include <cstdint>

#include "editing/LWString.h"
#include "foundation/runtime/LWBracket.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/elements/LWInlineElementAdaptor.h"
#include "editors/elements/LWInlineElementEditor.h"
#include "editors/multipart/LWEditingState.h"
#include "editors/multipart/LWTableCellEditor.h"
#include "editors/text/LWTextEditor.h"
#include "model/parts/LWDocumentTextRange.h"

class LWAutotitleSetup;
class LWStyleEnvironment;
class LWTextAreaEditor;
class LWTrackChangesInfoProvider;
class LWUndoManager;

class LWTextAreaEditorOwner {
 public:
  virtual ~LWTextAreaEditorOwner() = default;
  // The owner of the text editors of the string and of its cells (the field).
  virtual LWTextEditorOwner* textEditorOwnerForTextAreaEditor(LWTextAreaEditor*) = 0;
  virtual LWUndoManager* undoManagerForTextAreaEditor(LWTextAreaEditor*) = 0;
  // Where the string is drawn: the field's strike box.
  virtual LWStrikeContainerProvider* mainFlowContainerProviderForTextAreaEditor(LWTextAreaEditor*) { return nullptr; }
  // Told after every switch, once the new editor works and has the focus.
  virtual void editorChangedForTextAreaEditor(LWTextAreaEditor*) {}
  virtual LWStyleEnvironment* styleEnvironmentForTextAreaEditor(LWTextAreaEditor*) { return nullptr; }
  virtual LWTrackChangesInfoProvider* trackChangesInfoProviderForTextAreaEditor(LWTextAreaEditor*) {
    return nullptr;
  }
  virtual void refreshTextMarkingsForTextAreaEditor(LWTextAreaEditor*) {}
  virtual void willPerformEditForTextAreaEditor(LWTextAreaEditor*) {}
  virtual void adjustStatusForTextAreaEditor(LWTextAreaEditor*) {}
  virtual LWAutotitleSetup* autotitleSetupForTextAreaEditor(LWTextAreaEditor*) { return nullptr; }
  virtual float actualZoomPercentForTextAreaEditor(LWTextAreaEditor*) { return 100.0f; }
};

class LWTextAreaEditor final : public pf::Object, public LWTableEditorOwner, public LWInlineElementEditorOwner {
 public:
  enum class SubEditor : int32_t { kNone, kMainFlow, kTableCell, kWrappableInline, kInline };

  // mainFlowString: the field's string (the field keeps it as long as this editor).
  LWTextAreaEditor(LWString* mainFlowString, LWTextAreaEditorOwner* owner);
  ~LWTextAreaEditor() override;

  // ---- Sub-editors ----
  SubEditor currentEditorKind() const { return current_; }
  // The main-flow or the cell editor when one of them is current (keys and typing go only to text editors).
  LWTextEditor* currentEventResponderEditor() const;
  LWTextEditor* mainFlowEditor() const { return mainFlowEditor_.get(); }
  LWTableCellEditor* cellEditor() const { return cellEditor_.get(); }
  LWInlineElementEditor* wrappableInlineEditor() const { return wrappableInlineEditor_.get(); }
  LWInlineElementEditor* inlineEditor() const { return inlineEditor_.get(); }
  bool isEditingMainFlow() const { return current_ == SubEditor::kMainFlow; }
  LWTableCellStringModel* currentTableCell() const { return currentTableCell_.get(); }
  pf::Ref<LWCellSpec> getCurrentCellSpec() const;
  LWStrikeContainerProvider* getContainerProviderForEditor(const LWTextEditor* editor) const;
  // The field replaced its text.
  void adaptToNewString() { mainFlowEditor_->adaptToNewString(); }
  // What the field lets its main text hold: character and paragraph (with list) attributes edited through working
  // attribute editors, or refused by blockers; ordinary and custom inline elements; more than one paragraph.
  void setMainFlowPermissions(bool characterAttributes, bool paragraphAttributes, bool normalInlines,
                              bool customInlines, bool paragraphs);

  // ---- Permissions ----
  bool canInsertImage() const;
  bool canInsertAutotitle() const { return canInsertImage(); }
  bool canInsertHyperlink() const { return canInsertImage(); }
  bool canInsertDate() const { return canInsertImage(); }
  bool canInsertTable() const { return canInsertImage() && current_ != SubEditor::kTableCell; }
  void deleteTextForward(bool forward, bool smart);

  // ---- Triggers: closing brackets applies a state an undo asked for first ----
  void disableTriggers();
  void enableTriggers();
  using TriggersDisabled = LWBracket<LWTextAreaEditor, &LWTextAreaEditor::disableTriggers,
                                     &LWTextAreaEditor::enableTriggers>;

  // ---- Places ----
  LWTextLocationRange currentTextLocationRange() const;
  pf::Ref<LWDocumentTextRange> currentDocumentTextRange() const;
  // Switches to the editor of the location (the cell that holds it, or the main flow) and selects there.
  void switchToTextLocation(LWTextLocation location);
  void selectTextLocationRange(LWTextLocationRange range);
  void switchToMainFlow();
  void switchToTableCellLocation(LWTableCellLocation cell);
  void switchToTableCell(const LWCellSpec& cell);
  void switchToWrappableInlineAtTextLocation(LWTextLocation location);
  void switchToInlineAtTextLocation(LWTextLocation location);
  // The field's answer to its cell editor's steps out of the cell: into the neighbouring cell or out of the table.
  bool stepOutOfTextEditor(LWTextEditor* editor, int32_t direction, bool extend, bool selectAll);

  // ---- Editing state ----
  pf::Ref<LWEditingState> getEditingState() const;
  void setEditingState(const LWEditingState* state);
  void _ensureState(pf::Ref<LWEditingState> state, pf::UndoManager* undoManager, bool doIt);
  // The field's undo manager asks for the position at the start of every undo group.
  void takeSnapshot(pf::UndoManager* undoManager) { _ensureState(nullptr, undoManager, false); }

  // ---- LWTableEditorOwner ----
  void switchToNextCell(const LWCellSpec& cell, LWTableCellEditor* sender) override;
  void switchToPreviousCell(const LWCellSpec& cell, LWTableCellEditor* sender) override;

  // ---- LWInlineElementEditorOwner ----
  pf::Range deleteInlineElementForEditor(LWInlineElementEditor* editor) override;
  void adjustToEditorStatus(LWInlineElementEditor*) override { owner_->adjustStatusForTextAreaEditor(this); }
  LWUndoManager* undoManagerForInlineElementEditor(LWInlineElementEditor*) override {
    return owner_->undoManagerForTextAreaEditor(this);
  }
  void switchToWrappableInlineForEditor(LWInlineElementEditor*) override;
  void switchToNormalInlineForEditor(LWInlineElementEditor*) override;

 private:
  void stopCurrentEditor();
  void finishSwitch(SubEditor kind);
  void switchToElement(bool wrappable, LWTextLocation location);
  void moveInReadingOrder(const LWCellSpec& cell, bool next);
  LWStrikeContainerProvider* mainFlowContainerProvider() const {
    return owner_->mainFlowContainerProviderForTextAreaEditor(const_cast<LWTextAreaEditor*>(this));
  }

  LWString* mainFlowString_;
  LWTextAreaEditorOwner* owner_;
  SubEditor current_ = SubEditor::kNone;
  pf::Ref<LWDocumentStringModel> mainFlowModel_;
  pf::Ref<LWTextEditor> mainFlowEditor_;
  pf::Ref<LWTableCellEditor> cellEditor_;
  pf::Ref<LWTableCellStringModel> currentTableCell_;
  pf::Ref<LWTableCellContainerProvider> tableCellContainerProvider_;
  pf::Ref<LWInlineElementEditor> wrappableInlineEditor_;
  pf::Ref<LWInlineElementAdaptor> wrappableInlineAdaptor_;
  pf::Ref<LWInlineElementEditor> inlineEditor_;
  pf::Ref<LWInlineElementAdaptor> inlineAdaptor_;
  pf::Ref<LWEditingState> lastState_;
};
