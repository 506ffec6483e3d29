#pragma once
// The editing coordinator of one document. A document is made of parts (the main text, the header and footer of
// each page type, notes), and the text holds nested objects (autotitles, citations, hyperlinks) whose text is edited
// as a small string of its own. Each kind of place has its own text editor; the multipart editor makes all of them
// once, keeps exactly one current, and switches among them as the caret moves. It is the owner of every editor it
// makes and passes on to the document only what the document alone knows (LWMultipartEditorOwner).
//
// Undo: before every change the document's undo manager asks the document for a snapshot, which the document hands
// to takeSnapshot; undo and redo are bracketed by disableTriggers/enableTriggers, and the position that undo
// restores (part, editor, selection) is applied when the bracket closes.
//
// A place in a table cell is edited by the table-cell editor over the cell's own string (LWTableCellStringModel);
// a range of cells by the table editor (LWTableEditorImp) over the table's adapter (LWTableStringAdapter), both
// answered here as their table owner: the cell editor's commands on its cell (split, add a row or column, borders,
// direction, selecting its row, column or table, pasting copied cells) are carried out by rebuilding the table
// around that cell, changing it and writing it back as one change.

#include <cstdint>

#include "editing/LWTextStatistics.h"
#include "foundation/runtime/LWBracket.h"
#include "editing/LWXRefAdditions.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/elements/LWAutotitleInlineEditorAdapter.h"
#include "editors/elements/LWFloatingElementEditor.h"
#include "editors/elements/LWInlineElementEditor.h"
#include "editors/multipart/LWEditingState.h"
#include "editors/multipart/LWHooterAdaptor.h"
#include "editors/multipart/LWHooterPageEditorOwner.h"
#include "editors/multipart/LWPartContainerProviders.h"
#include "editors/multipart/LWRenderedPageContainer.h"
#include "editors/multipart/LWTableCellEditor.h"
#include "editors/tables/LWTableEditorImp.h"
#include "editors/tables/LWTableStringAdapter.h"
#include "editors/text/LWTextEditor.h"
#include "editors/text/LWTextEditorOwner.h"
#include "layout/render/LWXRefMap.h"
#include "model/references/LWReference.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/UndoManager.h"

class LWCitationEditorAdapter;
class LWEditableTextModel;
class LWHyperlinkEditorAdapter;
class LWMultipartEditor;
class LWStyleEnvironment;

// What the multipart editor asks of the document. Every operation has a neutral answer but the text model and the
// undo manager, which an editing document must give.
class LWMultipartEditorOwner {
 public:
  virtual ~LWMultipartEditorOwner() = default;
  virtual LWUndoManager* undoManagerForMultipartEditor(LWMultipartEditor*) = 0;
  virtual LWEditableTextModel* textModelForMultipartEditor(LWMultipartEditor*) = 0;
  virtual LWAutotitleSetup* autotitleSetupForMultipartEditor(LWMultipartEditor*) { return nullptr; }
  virtual void refreshTextMarkingsForMultipartEditor(LWMultipartEditor*) {}
  virtual void willPerformEditForMultipartEditor(LWMultipartEditor*) {}
  virtual int32_t selectedPageTypeForMultipartEditor(LWMultipartEditor*) { return 0; }
  virtual void adjustToStatusForMultipartEditor(LWMultipartEditor*) {}
  virtual float actualZoomPercentForMultipartEditor(LWMultipartEditor*) { return 100.0f; }
  virtual LWStyleEnvironment* styleEnvironmentForMultipartEditor(LWMultipartEditor*) { return nullptr; }
  virtual int64_t spellDocumentTagForMultipartEditor(LWMultipartEditor*) { return 0; }
  virtual LWTrackChangesInfoProvider* trackChangesInfoProviderForMultipartEditor(LWMultipartEditor*) {
    return nullptr;
  }
  // Told after every switch of the current editor.
  virtual void editorChangedForMultipartEditor(LWMultipartEditor*) {}
  // The receiver of input-method events that the text editors name to the input manager (the document view).
  virtual pf::TextInputClient* inputManagerClientForMultipartEditor(LWMultipartEditor*) { return nullptr; }
  // The document view; null when the document has no window.
  virtual LWRenderedPageContainer* renderedPageContainerForMultipartEditor(LWMultipartEditor*) { return nullptr; }
  // The provider of the main text's rendered containers (the document view).
  virtual LWStrikeContainerProvider* mainTextContainerProviderForMultipartEditor(LWMultipartEditor*) {
    return nullptr;
  }
  // Whether a newly current editor gets the focus (the document view is first responder in the key window).
  virtual bool shouldFocusEditorAfterSwitchForMultipartEditor(LWMultipartEditor*) { return false; }
  // Whether a header or footer part still exists after its edits were written back and laid out.
  virtual bool verifyHooterExistsForDocumentPart(const LWDocumentPart&, LWMultipartEditor*) { return true; }
  virtual void showFirstPageOfType(int32_t /*pageType*/, LWMultipartEditor*) {}
  virtual bool editingEnabledForMultipartEditor(LWMultipartEditor*) { return true; }
  virtual void showLockedStyleSetAlertForMultipartEditor(LWMultipartEditor*) {}
  // A message of one of its editors for the user (an image that cannot be read).
  virtual void showAlertForMultipartEditor(const pf::String& /*message*/, LWMultipartEditor*) {}
  virtual bool editStyle(LWStyle*, LWStyleSet*, LWMultipartEditor*) { return false; }
  // Opens the image dialog for the inline element at a location of a part.
  virtual void editInlineElementInDocumentPart(const LWDocumentPart&, LWTextLocation, LWMultipartEditor*) {}
  virtual void convertInlineElementToFloatInDocumentPart(const LWDocumentPart&, LWTextLocation, LWMultipartEditor*) {}
  virtual float zoomScalingForMultipartEditor(LWMultipartEditor*) { return 1.0f; }
  // The rendered page that shows a floating element; null when it is not laid out.
  virtual LWRenderedPage* pageRenderingForFloatingElementID(const pf::String&, uint32_t /*pageRangeStart*/,
                                                            LWMultipartEditor*) {
    return nullptr;
  }
  virtual LWRenderedPage* pageRenderingForPageIndex(int32_t /*pageIndex*/, LWMultipartEditor*) { return nullptr; }
  // The main-text range of the page range of a floating element part.
  virtual pf::Range getPageTextRangeForFloatingElementDocumentPart(const LWDocumentPart&, LWMultipartEditor*) {
    return pf::Range{0, 0};
  }
  // The cross-reference map of the last layout; null before the first.
  virtual LWXRefMap* xrefMapForMultipartEditor(LWMultipartEditor*) { return nullptr; }
  // The identifiers the document's cross-references use (its cross-reference map); null: none are checked.
  virtual LWXRefIdentifierRegistry* xrefIdentifierRegistryForMultipartEditor(LWMultipartEditor*) { return nullptr; }
  virtual void editFloatingElement(LWFloatingElement*, LWMultipartEditor*) {}
  virtual void convertFloatingElementToInline(LWFloatingElement*, LWMultipartEditor*) {}
};

class LWMultipartEditor final : public pf::Object,
                                public LWTextEditorOwner,
                                public LWHooterAdaptorOwner,
                                public LWTrackChangesInfoProvider,
                                public LWAutotitleInlineEditorAdapterDelegate,
                                public LWInlineElementEditorOwner,
                                public LWFloatingElementEditorOwner,
                                public LWTableEditorOwner,
                                public LWModularElementLengthChangeNotificationClient {
 public:
  // The sub-editors, in the order of creation.
  enum class SubEditor : int32_t {
    kNone, kMainFlow, kHooter, kNote, kTableCell, kTable, kAutotitle, kCitation, kHyperlink, kFloatingElement,
    kWrappableInline, kInline,
  };

  explicit LWMultipartEditor(LWMultipartEditorOwner* owner);
  ~LWMultipartEditor() override;
  LWMultipartEditorOwner* owner() const { return owner_; }

  // ---- Sub-editors ----
  SubEditor currentEditorKind() const { return current_; }
  // The current text editor (main, header/footer, note, autotitle, citation, hyperlink); null while none is, and
  // while a switch is under way. Views send key, mouse and input-method events to it.
  LWTextEditor* currentEventResponderEditor() const;
  LWTextEditor* mainFlowEditor() const { return mainFlowEditor_.get(); }
  LWTextEditor* hooterEditor() const { return hooterEditor_.get(); }
  LWTextEditor* noteEditor() const { return noteEditor_.get(); }
  LWTextEditor* autotitleEditor() const { return autotitleEditor_.get(); }
  LWTextEditor* citationEditor() const { return citationEditor_.get(); }
  LWTextEditor* hyperlinkEditor() const { return hyperlinkEditor_.get(); }
  LWTableCellEditor* tableCellEditor() const { return tableCellEditor_.get(); }
  // The cell being edited while the table-cell editor is current; null otherwise.
  LWTableCellStringModel* currentTableCell() const { return currentTableCell_.get(); }
  // The editor of a range of cells, and the table it works on while it is current (null otherwise).
  LWTableEditorImp* tableEditor() const { return tableEditor_.get(); }
  LWTableStringAdapter* tableModelAdapter() const { return tableModelAdapter_.get(); }
  bool isEditingTableRange() const { return current_ == SubEditor::kTable; }
  LWInlineElementEditor* wrappableInlineEditor() const { return wrappableInlineEditor_.get(); }
  LWInlineElementEditor* inlineEditor() const { return inlineEditor_.get(); }
  LWFloatingElementEditor* floatingElementEditor() const { return floatingElementEditor_.get(); }
  // The current inline or wrappable inline element editor; null when neither is current.
  LWInlineElementEditor* currentElementEditor() const;
  // A layout run ended: the current element editor (inline or floating) shows its element to its palettes again.
  void elementRenderingFinished();
  // The attribute editors of the current editor, under their keys (the table editor's while a range of cells is
  // selected).
  LWAttributesEditor* currentAttributesEditor(const char* key) const;
  LWAttributesEditor* characterEditor() const;
  LWAttributesEditor* paragraphEditor() const;
  LWAttributesEditor* currentListEditor() const;
  LWAttributesEditor* sectionEditor() const;
  LWAttributesEditor* pageEditor() const;

  // ---- Trigger brackets over every sub-editor; closing the outermost applies a state undo asked for ----
  void disableTriggers();
  void enableTriggers();
  using TriggersDisabled = LWBracket<LWMultipartEditor, &LWMultipartEditor::disableTriggers,
                                     &LWMultipartEditor::enableTriggers>;

  // ---- Permission queries of menus and palettes ----
  bool canInsertInlines() const;
  bool isEditingImage() const;
  bool canInsertNote() const;
  bool canInsertTable() const;
  bool canInsertImage() const;
  bool canInsertDate() const { return canInsertInlines(); }
  bool canInsertBookmark() const;
  bool canInsertReference() const { return canInsertBookmark(); }
  bool canInsertExternalCitation() const;
  bool canInsertStructureNumberLevel() const;
  bool canInsertTagNumberLevel() const { return current_ == SubEditor::kMainFlow; }
  bool canMakeSectionFromSelection() const;
  bool canInsertBreak(const pf::String& breakString) const;

  // ---- Where the caret is ----
  bool isEditingHeader() const { return currentDocumentPart_->type() == LWDocumentPart::kDPHeader; }
  bool isEditingFooter() const { return currentDocumentPart_->type() == LWDocumentPart::kDPFooter; }
  bool isEditingHooter() const { return currentDocumentPart_->isHooterType(); }
  bool isEditingNote() const { return currentDocumentPart_->type() == LWDocumentPart::kDPNote; }
  bool isEditingMainFlow() const { return current_ == SubEditor::kMainFlow; }
  LWNote* currentNote() const { return currentDocumentPart_->note(); }
  LWDocumentPart* currentDocumentPart() const { return currentDocumentPart_.get(); }
  LWTextLocationRange currentTextLocationRange() const;
  pf::Ref<LWDocumentTextRange> currentDocumentTextRange() const;
  LWDocumentPart* getCurrentEditorDocumentPart(LWTextLocationRange* range) const;
  // The main-text range the caret belongs to (for the page and page style of the caret).
  pf::Range currentMainDocumentRange() const;
  LWStrikeContainerProvider* getContainerProviderForEditor(const LWTextEditor* editor) const;
  LWStrikeContainerProvider* currentEditorStrikeContainerProvider() const;

  // ---- Switching ----
  void stopCurrentEditor();
  void setDocumentPart(pf::Ref<LWDocumentPart> part, pf::Ref<LWHooterAdaptor> cachedHooterAdaptor);
  // The editable string of the current part.
  LWString* currentDocumentPartWrapper() const;
  void switchToDocumentPart(pf::Ref<LWDocumentPart> part) { switchToDocumentPart(std::move(part), nullptr); }
  void switchToDocumentPart(pf::Ref<LWDocumentPart> part, pf::Ref<LWHooterAdaptor> cachedHooterAdaptor);
  void switchToAutotitleAtOffset(uint32_t offset);
  // The autotitle at an autotitle location of the main text or of one of its table cells.
  void switchToAutotitleAtTextLocation(LWTextLocation location);
  void switchToCitationAtTextLocation(LWTextLocation location, pf::Ref<LWDocumentPart> part);
  void switchToHyperlinkAtTextLocation(LWTextLocation location, pf::Ref<LWDocumentPart> part);
  // location: the element's own character.
  void switchToWrappableInlineAtTextLocation(LWTextLocation location, pf::Ref<LWDocumentPart> part,
                                             pf::Ref<LWHooterAdaptor> cachedHooterAdaptor = nullptr);
  void switchToInlineAtTextLocation(LWTextLocation location, pf::Ref<LWDocumentPart> part,
                                    pf::Ref<LWHooterAdaptor> cachedHooterAdaptor = nullptr);
  // Enters a cell of a table of the part (its piece's character and index) with the caret at its start; false when
  // the part's text holds no such cell.
  bool switchToTableCell(LWTableCellLocation cell, pf::Ref<LWDocumentPart> part);
  // Makes the table editor current on the table around a character of the part's text (no range yet); false when
  // no table stands there.
  bool switchToTableWithACellAtOffset(uint32_t offset, pf::Ref<LWDocumentPart> part);
  // The run of table characters around an offset of a part's text (empty when no table stands there).
  pf::Range getTableRangeForOffset(uint32_t offset, const LWDocumentPart& part) const;
  // A table's column widths and leading space, or one row's height (row counted over the whole table), set by a
  // drag of its lines: one change of the part's text, one undo step. False when no table stands there.
  bool setTableColumns(const std::vector<float>& widths, float leadingSpace, pf::Range tableRange,
                       const LWDocumentPart& part);
  bool setTableRowHeight(float height, int32_t rowIndex, pf::Range tableRange, const LWDocumentPart& part);
  // Selects a range of a part, switching to the editor that edits it; false when nothing was selected.
  bool selectTextLocationRange(LWTextLocationRange range, pf::Ref<LWDocumentPart> part, uint32_t scroll);

  // ---- Cross-reference navigation (scroll mode 3). Targets and references inside notes are not reached: the map
  // does not say which note holds them. ----
  void navigateToXRefItem(const LWXRefMap::Item& item);
  // The first reference to the target; a beep when there is none.
  void navigateToReferenceToTarget(const pf::String& targetID);
  // The target itself; a virtual target (no text) is told in an alert.
  void navigateToTarget(const pf::String& targetID);
  // The next reference to the same target, from the last back to the first; a beep with fewer than two.
  void navigateToNextReferenceForTargetWithReference(const LWReference& reference);
  // Shown for a virtual target (title "Reference without a Target"); a log line and a beep until the window sets
  // its alert panel.
  std::function<void()> virtualTargetAlert;

  // ---- Editing state (undo returns to the part, editor and selection of the change) ----
  pf::Ref<LWEditingState> getEditingState() const;
  void setEditingState(const LWEditingState* state);
  void _ensureState(pf::Ref<LWEditingState> state, pf::UndoManager* undoManager, bool doIt);
  // The document calls this whenever its undo manager is told of a coming change.
  void takeSnapshot(pf::UndoManager* undoManager) { _ensureState(nullptr, undoManager, false); }
  void restMarkedText();
  LWEditingState* pendingState() const { return lastState_.get(); }
  // Whether the step just undone was only the write-back of a header or footer that was left (asked once: the
  // answer is then forgotten). The document undoes the step before it too, so that the typing and its write-back go
  // as one step.
  bool takeUndoneLoneHooterWriteBack();

  // ---- Text of document parts ----
  LWEditableTextModel* textModel() const;
  LWUndoManager* undoManager() const { return owner_->undoManagerForMultipartEditor(const_cast<LWMultipartEditor*>(this)); }
  // The editable string of a part. A header or footer that is not being edited is given through a temporary copy
  // that writes every change back at once when unsafeTemp is set; without it such a part raises.
  LWString* textWrapperForDocumentPart(const LWDocumentPart& part, bool unsafeTemp);
  pf::Ref<pf::AttributedString> stringForDocumentPart(const LWDocumentPart& part) const;
  LWHooterAdaptor* editableHooter() const { return hooterAdaptor_.get(); }
  // The header or footer being edited, drawn from its copy while the document lays out.
  pf::AttributedString* getOverridingHooter(int32_t* pageIndex, bool* isHeader, float* hooterHeight) const;
  // Writes the edited header or footer back (before saving and document-wide commands); whether anything was.
  bool flushHooterEditing();
  // The same for a write made by itself (autosave, backups): nothing is recorded for undo, so what undo and redo
  // offer stays as it was; the copy is then clean and the page attributes hold its text.
  bool flushHooterEditingWithoutUndo();
  // After a change of the pages: a header or footer being edited that its page no longer shows (the owner's
  // verifyHooterExistsForDocumentPart) is written back and editing returns to the main text.
  void leaveHooterIfItVanished();

  // ---- Commands of the document to the current editor ----
  // The caret goes to the start of the note's text.
  void switchToEditNote(pf::Ref<LWNote> note);
  // Fills the selection's characters, words and paragraphs into the record (the document fills the rest); nothing
  // for an empty text selection or an element.
  void collectStatisticsInSelection(LWTextStatistics& record, uint32_t options);
  void deleteTextForward(bool forward, bool smart, uint32_t count);
  void refreshTextMarkings() { owner_->refreshTextMarkingsForMultipartEditor(this); }
  void willPerformEdit() { owner_->willPerformEditForMultipartEditor(this); }
  bool editingEnabled() { return owner_->editingEnabledForMultipartEditor(this); }

  // ---- Length changes of nested elements ----
  pf::Ref<LWDocumentTextRange> getLengthChangeReferencePointRange() override;
  void setLengthChangeReferencePointRange(const LWDocumentTextRange& range) override;
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) override;
  void setReferenceLocationRange(const LWDocumentTextRange& newRange, const LWDocumentTextRange& oldRange);
  void adjustAdaptorsToReferenceLocationRange(pf::Ref<LWDocumentTextRange> newRange,
                                              pf::Ref<LWDocumentTextRange> oldRange);
  void adjustToNewNoteObject(pf::Ref<LWNote> note);
  // The position kept across a change that may rebuild notes: the range, and the note's own character.
  std::vector<pf::Ref<LWDocumentTextRange>> getLengthChangeProxy();
  void applyLengthChangeProxy(const std::vector<pf::Ref<LWDocumentTextRange>>& proxy);

  // ---- LWHooterAdaptorOwner ----
  void hooterAdapterDidChange(LWHooterAdaptor* adaptor) override;
  LWTrackChangesInfoProvider* trackChangesInfoProvider() override {
    return owner_->trackChangesInfoProviderForMultipartEditor(this);
  }

  // ---- LWAutotitleInlineEditorAdapterDelegate ----
  LWAutotitleSetup* autotitleSetup() override;

  // ---- LWInlineElementEditorOwner ----
  pf::Range deleteInlineElementForEditor(LWInlineElementEditor* editor) override;
  LWUndoManager* undoManagerForInlineElementEditor(LWInlineElementEditor*) override { return undoManager(); }
  void editInlineElementForEditor(LWInlineElementEditor*) override;
  bool inlineMayFloatForEditor(LWInlineElementEditor*) override { return true; }
  void convertInlineElementToFloatForEditor(LWInlineElementEditor*) override;
  void switchToWrappableInlineForEditor(LWInlineElementEditor*) override;
  void switchToNormalInlineForEditor(LWInlineElementEditor*) override;
  float zoomScalingForEditor(LWInlineElementEditor*) override { return owner_->zoomScalingForMultipartEditor(this); }
  void navigateToReferenceToTarget(const pf::String& targetID, LWInlineElementEditor*) override {
    navigateToReferenceToTarget(targetID);
  }

  // ---- LWFloatingElementEditorOwner ----
  LWRenderedPage* pageRenderingForFloatingElementID(const pf::String& identification,
                                                    uint32_t pageRangeStart) override {
    return owner_->pageRenderingForFloatingElementID(identification, pageRangeStart, this);
  }
  LWRenderedPage* pageRenderingForPageIndex(int32_t pageIndex) override {
    return owner_->pageRenderingForPageIndex(pageIndex, this);
  }
  void deleteFloatingElementForEditor(LWFloatingElementEditor* editor) override;
  void floatingElementEditorDidMoveElement(LWFloatingElementEditor* editor) override;
  LWEditableTextModel* textModelForFloatingElementEditor(LWFloatingElementEditor*) override { return textModel(); }
  void editFloatingElementForEditor(LWFloatingElementEditor* editor) override {
    owner_->editFloatingElement(editor->floatingElement(), this);
  }
  void convertFloatingElementToInlineForEditor(LWFloatingElementEditor* editor) override {
    owner_->convertFloatingElementToInline(editor->floatingElement(), this);
  }

  // ---- LWTrackChangesInfoProvider, for the nested texts: the inserter of an object edits it untracked ----
  LWChangeAuthor* changeAuthor() const override;
  bool shouldHideDeletions() const override;

  // ---- LWTextEditorOwner ----
  LWStyleEnvironment* styleEnvironmentForTextEditor(LWTextEditor*) override {
    return owner_->styleEnvironmentForMultipartEditor(this);
  }
  LWStrikeContainerProvider* strikeContainerProviderForTextEditor(LWTextEditor* editor) override {
    return getContainerProviderForEditor(editor);
  }
  pf::TextInputClient* inputManagerClientForTextEditor(LWTextEditor*) override {
    return owner_->inputManagerClientForMultipartEditor(this);
  }
  LWAutotitleSetup* autotitleSetupForTextEditor(LWTextEditor*) override {
    return owner_->autotitleSetupForMultipartEditor(this);
  }
  LWNoteStreamContainer* noteStreamContainerForTextEditor(LWTextEditor*) override;
  LWTrackChangesInfoProvider* trackChangesInfoProviderForTextEditor(LWTextEditor* editor) override;
  LWUndoManager* undoManagerForTextEditor(LWTextEditor*) override { return undoManager(); }
  int64_t spellDocumentTagForTextEditor(LWTextEditor*) override {
    return owner_->spellDocumentTagForMultipartEditor(this);
  }
  void adjustStatusForTextEditor(LWTextEditor*) override { owner_->adjustToStatusForMultipartEditor(this); }
  void refreshTextMarkingsForTextEditor(LWTextEditor*) override { refreshTextMarkings(); }
  bool linesAreCurrentForTextEditor(LWTextEditor*) override;
  void willPerformEditForTextEditor(LWTextEditor*) override { willPerformEdit(); }
  bool editingEnabledForTextEditor(LWTextEditor*) override { return editingEnabled(); }
  float actualZoomPercentForTextEditor(LWTextEditor*) override {
    return owner_->actualZoomPercentForMultipartEditor(this);
  }
  LWTextLocation baseTextLocationForTextEditor(LWTextEditor* editor) override;
  LWDocumentPart* documentPartForTextEditor(LWTextEditor* editor) override;
  int32_t selectedPageTypeForTextEditor(LWTextEditor*) override {
    return owner_->selectedPageTypeForMultipartEditor(this);
  }
  void showFirstPageOfType(int32_t pageType, LWTextEditor*) override { owner_->showFirstPageOfType(pageType, this); }
  // Only the table-cell editor steps out: into the neighbouring cell in the direction, or out of the table.
  bool stepOutOfTextEditor(LWTextEditor* editor, int32_t direction, bool extend, bool selectAll) override;
  bool stepIntoTableLocation(LWTextLocationEdge location, LWTextEditor* editor) override;

  // ---- LWTableEditorOwner ----
  LWAutotitleSetup* autotitleSetupForTableEditor() override { return autotitleSetup(); }
  int64_t spellDocumentTagForTableEditor() override { return owner_->spellDocumentTagForMultipartEditor(this); }
  LWNoteStreamContainer* noteStreamContainerForTableEditor() override;
  LWStyleEnvironment* styleEnvironmentForTableEditor() override {
    return owner_->styleEnvironmentForMultipartEditor(this);
  }
  LWStyleSet* styleSetForTableEditor() override;
  LWXRefMap* referenceResolverForTableEditor() override { return owner_->xrefMapForMultipartEditor(this); }
  LWTrackChangesInfoProvider* trackChangesInfoProviderForTableEditor() override { return trackChangesInfoProvider(); }
  void refreshTextMarkingsForTableEditor() override { refreshTextMarkings(); }
  void willPerformEditForTableEditor() override { willPerformEdit(); }
  bool editingEnabledForTableEditor() override { return editingEnabled(); }
  void adjustForTableEditorStatus(LWTableEditorImp*) override { owner_->adjustToStatusForMultipartEditor(this); }
  void showLockedStyleSetAlertForTableEditor(LWTableEditorImp*) override {
    owner_->showLockedStyleSetAlertForMultipartEditor(this);
  }
  bool editStyle(LWStyle* style, LWStyleSet* styleSet, LWTableEditorImp*) override {
    return owner_->editStyle(style, styleSet, this);
  }
  void switchToNextCell(const LWCellSpec& cell, LWTableCellEditor* sender) override;
  void switchToPreviousCell(const LWCellSpec& cell, LWTableCellEditor* sender) override;
  void splitCell(const LWCellSpec& cell, bool horizontally, LWTableCellEditor* sender) override;
  void setDirection(LWParagraphDirection* direction, const LWCellSpec& cell, LWTableCellEditor* sender) override;
  void addRowToTableWithCell(const LWCellSpec& cell, LWTableCellEditor* sender) override;
  void addColumnToTableWithCell(const LWCellSpec& cell, LWTableCellEditor* sender) override;
  void setCellBorderType(int32_t type, LWBorderSet borders, const LWCellSpec& cell) override;
  void setCellBorderWidth(float width, LWBorderSet borders, const LWCellSpec& cell) override;
  void setCellBorderColor(const pf::Ref<LWXMLColor>& color, LWBorderSet borders, const LWCellSpec& cell) override;
  void selectRowForCell(const LWCellSpec& cell) override { selectBandForCell(cell, 0); }
  void selectColumnForCell(const LWCellSpec& cell) override { selectBandForCell(cell, 1); }
  void selectAllForCell(const LWCellSpec& cell) override { selectBandForCell(cell, 2); }
  bool pasteFromPasteboard(pf::Pasteboard& pasteboard, const LWCellSpec& cell) override;
  void deleteAllMyCells(LWTableEditorImp*) override;
  void setSingleCell(const LWCellSpec& cell, LWAnchoredSelectionSpec selection, LWTableEditorImp*) override;
  // Selects the inline element at the caret, in the editor of its kind.
  void switchToSelectedInlineForTextEditor(LWTextEditor*) override;
  void filterMutableAttributedStringForInsertion(pf::MutableAttributedString& string, LWTextEditor*) override;
  void showLockedStyleSetAlertForTextEditor(LWTextEditor*) override {
    owner_->showLockedStyleSetAlertForMultipartEditor(this);
  }
  void showAlertForTextEditor(const pf::String& message, LWTextEditor*) override {
    owner_->showAlertForMultipartEditor(message, this);
  }
  bool editStyle(LWStyle* style, LWStyleSet* styleSet, LWTextEditor*) override {
    return owner_->editStyle(style, styleSet, this);
  }

 private:
  LWTextEditor* textEditorOf(SubEditor kind) const;
  bool isTextEditor(SubEditor kind) const { return textEditorOf(kind) != nullptr; }
  LWRenderedPageContainer* renderedPageContainer() const {
    return owner_->renderedPageContainerForMultipartEditor(const_cast<LWMultipartEditor*>(this));
  }
  LWStrikeContainerProvider* containerProviderOfCurrentPart() const;
  void bracketEmptyModification();
  void applyHooterEditsBeforeLeaving(const LWDocumentPart* part, const LWHooterAdaptor* cachedHooterAdaptor);
  // Writes the header or footer copy back; whether anything was written. A write-back that opens an undo step of its
  // own (the edits were an earlier step) is closed at once and marked as a lone write-back.
  bool writeBackHooter(LWHooterAdaptor& adaptor);
  void undoingLoneHooterWriteBack(pf::UndoManager* undoManager);
  void finishSwitch();
  void setHooterSettings(LWTextEditor& editor, LWStringModelProvider* provider);
  void switchToElement(bool wrappable, LWTextLocation location, pf::Ref<LWDocumentPart> part,
                       pf::Ref<LWHooterAdaptor> cachedHooterAdaptor);
  template <class Each>
  void forEachSubEditor(Each&& each);
  // The references to a target that navigation can reach, in text order.
  std::vector<const LWXRefMap::Item*> sortedReferencesToTarget(const LWXRefMap& map, const pf::String& targetID,
                                                               std::vector<pf::String>* uniqueIDs) const;
  template <class Adapter>
  void switchToObjectText(SubEditor kind, LWTextEditor& editor, pf::Ref<Adapter>& adapter, LWTextLocation location,
                          pf::Ref<LWDocumentPart> part);
  pf::Ref<LWDocumentStringModel> stringModelOver(LWString* string) const;
  // The text model's autotitle setup as it is at each change (a setup sheet replaces it).
  LWDocumentStringModel::AutotitleSetupSource autotitleSetupOfTextModel() const;
  // An autotitle, citation or hyperlink of a table cell is edited in the cell's own string: a cell model of the
  // nested editor's own, its string as the parent (null where the cell is gone) and the provider of where the cell
  // is drawn, which is answered.
  LWStrikeContainerProvider* enterObjectTextCell(LWTableCellLocation cell, pf::Ref<LWString>& parent,
                                                 LWStrikeContainerProvider* partContainer);
  void leaveObjectTextCell();
  // Into the cell with its text selected from offset for length (clamped to the cell's text), scrolled by mode.
  bool selectInTableCell(LWTableCellLocation cell, uint32_t offset, uint32_t length, uint32_t scroll);
  void switchToCellInReadingOrder(const LWCellSpec& cell, bool next);
  // A command on the table of a cell of the current part: a short-lived adapter over the table, the change on its
  // editable table (given the cell's spec relative to it), one write-back. False when no table stands there.
  template <class Change>
  bool changeTableOfCell(const LWCellSpec& cell, const Change& change);
  void selectBandForCell(const LWCellSpec& cell, int32_t kind);

  LWMultipartEditorOwner* owner_;
  // Answers the header and footer editor's page attribute editor; outlives the sub-editors.
  LWHooterPageEditorOwner hooterPageEditorOwner_{*this};
  SubEditor current_ = SubEditor::kNone;
  pf::Ref<LWDocumentPart> currentDocumentPart_;
  pf::Ref<LWHooterAdaptor> hooterAdaptor_;
  pf::Ref<LWTextEditor> mainFlowEditor_;
  pf::Ref<LWDocumentStringModel> mainStringModel_;
  pf::Ref<LWTextEditor> hooterEditor_;
  pf::Ref<LWDocumentStringModel> hooterStringModel_;
  pf::Ref<LWHooterContainerProvider> hooterContainerProvider_;
  pf::Ref<LWTextEditor> noteEditor_;
  pf::Ref<LWDocumentStringModel> noteStringModel_;
  pf::Ref<LWNoteContainerProvider> noteContainerProvider_;
  pf::Ref<LWTextEditor> autotitleEditor_;
  pf::Ref<LWAutotitleInlineEditorAdapter> autotitleAdapter_;
  pf::Ref<LWTextEditor> citationEditor_;
  pf::Ref<LWCitationEditorAdapter> citationAdapter_;
  pf::Ref<LWTextEditor> hyperlinkEditor_;
  pf::Ref<LWHyperlinkEditorAdapter> hyperlinkAdapter_;
  // The cell whose string holds the citation or hyperlink being edited, and where that cell is drawn (both null
  // outside tables).
  pf::Ref<LWTableCellStringModel> objectTextCell_;
  pf::Ref<LWTableCellContainerProvider> objectTextCellContainer_;
  pf::Ref<LWTableCellEditor> tableCellEditor_;
  pf::Ref<LWTableCellStringModel> currentTableCell_;
  pf::Ref<LWTableCellContainerProvider> tableCellContainerProvider_;
  pf::Ref<LWTableEditorImp> tableEditor_;
  pf::Ref<LWTableStringAdapter> tableModelAdapter_;
  pf::Ref<LWFloatingElementEditor> floatingElementEditor_;
  pf::Ref<LWInlineElementEditor> wrappableInlineEditor_;
  pf::Ref<LWInlineElementAdaptor> wrappableInlineAdaptor_;
  pf::Ref<LWInlineElementEditor> inlineEditor_;
  pf::Ref<LWInlineElementAdaptor> inlineAdaptor_;
  pf::Ref<LWEditingState> lastState_;
  // While a lone write-back is undone, undo registration is off on this manager (its redo would only move the caret
  // out of the header or footer again); back on when the undo's trigger bracket closes.
  pf::UndoManager* loneWriteBackUndoing_ = nullptr;
  bool loneWriteBackUndone_ = false;
};
