#pragma once
// The window side of one document object: makes the document's window, answers the views for the document (its
// pages, render trees, binding, saved settings) and follows what the document's deferred work tells its clients
// (new pages after each layout run, the page indicator, the edited state). The window owns this controller, and the
// controller holds the document for as long as the window is open.

#include <QObject>
#include <QDialog>
#include <QPointer>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "document/LWTavrenDocument.h"
#include "views/LWStyleWell.h"
#include "views/LWDocumentWindow.h"
#include "views/LWInsertDateSheet.h"
#include "views/LWInsertTableSheet.h"
#include "ui/attributes/LWParagraphToolbarController.h"
#include "views/LWMarginRulerView.h"
#include "editors/tables/LWTableTrackers.h"
#include "views/LWBibliographyPanels.h"
#include "views/LWBibliographySetupEditor.h"
#include "views/LWDocumentBlockingSheet.h"
#include "views/LWSortingDialog.h"
#include "views/LWDocumentExporting.h"
#include "views/LWDocumentMarkings.h"
#include "views/LWDocumentPrinting.h"
#include "views/LWDocumentSetupSheet.h"
#include "views/LWExportPanels.h"
#include "views/LWStyleReplaceSheet.h"
#include "views/LWTrackChangesStrip.h"
#include "views/LWAutotitleSheets.h"
#include "views/LWOutlineView.h"
#include "platform/ui/AfterPaintCall.h"

#include <QMessageBox>

class LWOperationProgressNotifier;
class QMenu;

class LWTavrenDocumentWindowController final : public QObject,
                                               public LWDocumentWindowOwner,
                                               public LWTavrenDocumentClient,
                                               public LWTrackChangesStripOwner,
                                               public LWAnnotationsPaneDelegate,
                                               private LWTableTrackerOwner,
                                               private LWParagraphUIOwner,
                                               private LWStyleWellDelegate {
  Q_OBJECT

 public:
  // The document's window, set up with the document's saved view settings and laid-out pages; not shown yet.
  static LWDocumentWindow* makeWindowForDocument(pf::Ref<LWTavrenDocument> document);
  // The controller of a window made above; null for another window.
  static LWTavrenDocumentWindowController* controllerOfWindow(QWidget* window);

  ~LWTavrenDocumentWindowController() override;
  LWTavrenDocument* document() const { return document_.get(); }
  LWDocumentWindow* window() const { return window_; }
  LWParagraphToolbarController* paragraphToolbar() const { return paragraphToolbar_; }
  // The toolbar's style well, while the toolbar shows one.
  LWStyleWell* styleWell() const { return styleWell_; }
  // The paragraph ruler over the pages (shown by View › Ruler).
  LWMarginRulerView* marginRuler() const { return ruler_; }

  // LWDocumentWindowOwner
  LWTavrenDocumentStorage* documentStorage() override { return document_.get(); }
  // A document read from a file it does not keep as its own (no file of its own, an original file path, not made
  // from a template) shows that file's name until it is saved; else the document's name.
  pf::String displayName() override;
  std::vector<pf::Ref<LWPlannedPage>> plannedPages() override;
  bool layoutGoesOn() override;
  void triggerTextFlow() override;
  uint32_t mainTextLength() override;
  pf::String pageIndicatorText() override { return document_->pageIndicatorText(); }
  void windowDidBecomeKey() override { document_->windowDidBecomeKey(); }
  void documentViewScrolled() override;
  void windowWillGoAway() override;
  bool documentBindingRTL() const override { return document_->rtlBinding(); }
  void placeCaretAtStartOfPage(LWPlannedPage& plan) override;
  bool selectTextLocationRange(const LWTextLocationRange& range, const LWDocumentPart& part,
                               int32_t scroll) override {
    return document_->selectTextLocationRange(range, part, scroll);
  }
  pf::Ref<LWRenderedPage> makeRenderedPage(LWPlannedPage& plan) override;
  // The header or footer being edited in its page.
  bool editedHooter(int32_t& pageIndex, bool& isHeader) const override;
  void setHooterOverrideHeight(float height, bool autoHeight) override;
  void hooterHeightChangesEnded() override { document_->endHooterHeightChanges(); }
  void acceptHooter() override;
  void rejectHooter() override;
  std::vector<std::pair<pf::String, int32_t>> structureFlows() const override;
  void performHooterInsertAction(const char* action, const pf::String& text) override;
  bool canPerformHooterInsertAction(const char* action) override;

  // LWDocumentViewOwner: keyboard, text input and clicks go to the document's editor that takes typing.
  bool editingEnabled() const override { return document_->editingEnabled(); }
  void typeStringAtSelection(const pf::String& text) override { document_->typeStringAtSelection(text); }
  void typeStringInRange(const pf::String& text, pf::Range range) override {
    document_->typeStringInRange(text, range);
  }
  void deleteTextForward(bool forward, bool smart, uint32_t count) override {
    document_->deleteTextForward(forward, smart, count);
  }
  bool canInsertBreak(char16_t character) const override { return document_->canInsertBreak(character); }
  void insertBreak(char16_t character) override { document_->insertBreak(character); }
  void setMarkedText(const pf::String& text, pf::Range selected, pf::Range replacement) override {
    document_->setMarkedText(text, selected, replacement);
  }
  void unmarkText() override { document_->unmarkText(); }
  bool hasMarkedText() const override;
  pf::Range markedRange() const override;
  pf::Range selectedRange() const override;
  pf::String getStringOfRange(pf::Range range) const override;
  uint32_t textLength() const override;
  // The text as assistive technology reads it (LWTavrenDocumentWindowControllerAccessibility.cpp).
  bool typingInMainText() const override;
  void selectionEnds(uint32_t& anchor, uint32_t& movingEnd) const override;
  pf::String accessibleNoteTextAt(uint32_t offset) const override;
  pf::String accessibleTextOfObjectAt(uint32_t offset, uint32_t* length) const override;
  pf::String accessibleAttributesAt(uint32_t offset, pf::Range* run) const override;
  bool performTextCommand(const char* action) override { return document_->performTextCommand(action); }
  void undo() override { document_->undo(); }
  void redo() override { document_->redo(); }
  bool canUndo() const override { return document_->canUndo(); }
  bool canRedo() const override { return document_->canRedo(); }
  void functionKey(int32_t key) override { document_->functionKey(key); }
  void textViewBecameFirstResponder() override;
  void textViewResignedFirstResponder() override { document_->textViewResignedFirstResponder(); }
  bool mainTextSelection(pf::Range& range, bool& leadingEdge) const override;
  bool partSelection(LWRenderDocumentPart::Kind& kind, int32_t& pageIndex, const LWNote*& note, pf::Range& range,
                     bool& leadingEdge) const override;
  bool clickInPart(const LWRenderDocumentPart& part, uint32_t offset, int32_t clickCount) override;
  bool tableCellSelection(LWRenderDocumentPart::Kind& kind, int32_t& pageIndex, const LWNote*& note,
                          LWTableCellLocation& cell, pf::Range& range, bool& leadingEdge) const override;
  bool clickInTableCell(const LWRenderDocumentPart& part, const LWTextLocationEdge& edge, int32_t clickCount,
                        uint32_t modifierFlags) override;
  void dragInTableCell(const LWRenderDocumentPart* part, const LWTextLocationEdge& edge) override;
  void mouseReleasedInTableCell() override;
  bool tableRangeSelection(LWRenderDocumentPart::Kind& kind, int32_t& pageIndex, const LWNote*& note,
                           std::vector<pf::Ref<LWCellSpec>>& cells) const override;
  pf::Range tableRangeAtOffset(const LWRenderDocumentPart& part, uint32_t offset) override;
  std::vector<int32_t> tablePieceRowCounts(const LWRenderDocumentPart& part, pf::Range tableRange) override;
  void setTableColumns(const LWRenderDocumentPart& part, pf::Range tableRange, const std::vector<float>& widths,
                       float leadingSpace) override;
  void setTableRowHeight(const LWRenderDocumentPart& part, pf::Range tableRange, int32_t row, float height) override;
  LWTrackingRuler* trackingRuler() override;
  bool clickOnInlineElement(const LWTextLocation& location, int32_t clickCount) override;
  bool selectedInlineElementOffset(uint32_t& offset) const override;
  bool inlineImageWrapsAtOffset(uint32_t offset) const override;
  bool selectedInlineElementIsCropped() const override;
  pf::Point selectedInlineElementPictureOffset() const override;
  void moveInlineElementPicture(pf::Point offsetFromOrigin) override;
  bool selectedInlineElementKeepsProportions() const override;
  pf::Size selectedInlineElementSize() const override;
  void beginInlineElementResize() override;
  void resizeInlineElement(pf::Size size) override;
  void endInlineElementResize() override;
  pf::Ref<LWInlineImage> beginInlineElementDrag(pf::Pasteboard& pasteboard) override;
  void endInlineElementDrag() override;
  bool clickOnFloatingElement(uint32_t pageRangeStart, const pf::String& identification, int32_t clickCount) override;
  bool selectedFloatingElement(pf::String& identification, int32_t& pageIndex) const override;
  bool selectedFloatingElementKeepsProportions() const override;
  void beginFloatingElementDrag() override;
  void dragFloatingElementToPage(int32_t pageIndex, pf::Point origin) override;
  void resizeFloatingElement(pf::Rect frame) override;
  void endFloatingElementDrag() override;
  void clickInMainText(LWCharacterEdge edge, int32_t clickCount, uint32_t modifierFlags) override {
    document_->clickInMainText(edge, clickCount, modifierFlags);
  }
  void dragInMainText(LWCharacterEdge edge) override { document_->dragInMainText(edge); }
  void mouseReleasedInMainText() override { document_->mouseReleasedInMainText(); }
  bool characterEdgeInsideSelection(LWCharacterEdge edge) const override;
  void copySelectionToPasteboard(pf::Pasteboard& pasteboard) override;
  std::optional<LWDragPicture> selectionDragPicture(LWCharacterEdge edge) override;
  pf::Ref<LWDocumentPart> documentPartOfRenderPart(const LWRenderDocumentPart& part) override;
  bool dropPasteboard(pf::Pasteboard& pasteboard, const LWDocumentPart& part, LWCharacterEdge edge) override;
  bool dragSelectionToCharacterEdge(pf::Pasteboard& pasteboard, const LWRenderDocumentPart& part,
                                    LWCharacterEdge edge, bool move) override;
  bool citationDropSpot(const LWTextLocationEdge& edge, LWCharacterEdge* at, uint32_t* groupIndex) override {
    return document_->citationDropSpot(edge, at, groupIndex);
  }
  bool dropCitationIntoGroup(pf::Pasteboard& pasteboard, uint32_t citationOffset, uint32_t groupIndex) override;

  // The context menu, hyperlinks and the window's commands (LWTavrenDocumentWindowCommands.cpp).
  QMenu* menuForTextLocation(const LWRenderDocumentPart& hit, const LWTextLocationEdge& edge, QWidget* parent) override;
  bool clickOnElementText(const LWTextLocationEdge& edge, int32_t clickCount, bool shift, bool alt,
                          pf::String* followAddress) override {
    return document_->clickOnElementText(edge, clickCount, shift, alt, followAddress);
  }
  // A double click on an inline image edits it in the image dialog; the placement chosen there turns it into a
  // floating element of its page at the place it was shown. A floating element is selected by a click and edited
  // by a double click the same way, the inline placement putting it back into the text under it.
  bool editInlineImageAtOffset(uint32_t offset) override;
  bool editFloatingElement(const LWDocumentPart& part);
  // What edits an image (the image dialog, modal); tests install their own. Answers the edited copy, or null when
  // the edit was cancelled; *isFloating is set to the placement chosen.
  using ImageEditorRunner = std::function<pf::Ref<LWInlineImage>(const LWInlineImage&, bool* isFloating)>;
  static void setImageEditorRunner(ImageEditorRunner runner);
  // --- Menu and toolbar commands by action name (LWTavrenDocumentWindowValidation.cpp): the window's own (view
  // options, window options, view switching, full screen, pages, undo), its dialogs, and the document's commands
  // and its current editor's. answersAction says whether the window answers an action at all, respondsToAction
  // whether its item is enabled now: exactly when performing it would act.
  struct MenuItemState {
    bool checkable = false;
    int32_t state = 0;  // 1 on, 0 off, -1 mixed
    QString title;      // empty: the item keeps its title
  };
  bool answersAction(const QString& action) { return validateMenuItem(action, nullptr).has_value(); }
  bool respondsToAction(const QString& action) { return validateMenuItem(action, nullptr).value_or(false); }
  // Whether the item of the action is enabled now, with its check mark (state); nullopt for an action the window
  // does not answer (the application's own, or nobody's).
  std::optional<bool> validateMenuItem(const QString& action, MenuItemState* state);
  bool performAction(const QString& action, pf::Ref<pf::Object> representedObject = nullptr);
  // Puts a validated state on an item (its check mark; a dash for a mixed state).
  static void applyMenuItemState(QAction& item, const MenuItemState& state);
  static QIcon mixedStateIcon();
  // Validates the items of a menu that carry actions (the toolbar's pop-up menus).
  void validateMenuItems(QMenu& menu);
  // The toolbar: an item is enabled when the editing rule allows it and its command can act now.
  bool validateToolbarItem(const QString& identifier);
  void validateToolbarItems();
  // A selection change validates the toolbar after the window's paint (a posted event below the paint request's
  // priority, one for any number of changes), so that a keystroke's pixels do not wait for its items; the pending
  // validation runs at once when asked for here (before the items are read).
  void setNeedsToolbarValidation();
  void validateToolbarItemsIfNeeded();
  // LWNormalToolbarDelegate (LWTavrenDocumentToolbar.cpp)
  QStringList toolbarAllowedItemIdentifiers(LWNormalToolbar* toolbar) override;
  QStringList toolbarDefaultItemIdentifiers(LWNormalToolbar* toolbar) override;
  QAction* toolbarItemForItemIdentifier(LWNormalToolbar* toolbar, const QString& identifier,
                                        bool willBeInserted) override;
  // LWDocumentWindowOwner
  void windowViewStateChanged() override;
  void setEditorFocused(bool focused) override;
  void fullScreenWindowShouldClose() override;
  // Insert Table: the sheet (made on first use, kept) opens over the window; its OK inserts the table.
  void runInsertTableSheet();
  LWInsertTableSheet* insertTableSheet() const { return insertTableSheet_; }
  // Insert Date: the sheet (made on first use, kept) opens over the window; its OK inserts the chosen date.
  void runInsertDateSheet();
  LWInsertDateSheet* insertDateSheet() const { return insertDateSheet_; }
  // Insert Image: the file dialog (non-native, image files) opens over the window; a chosen file is inserted.
  void runInsertImagePanel();
  // Inserts the image in the file (select: it ends selected); an unreadable image is refused with a message box.
  bool insertImageFile(const QString& path, bool select);

  // --- Hyperlinks, bookmarks and cross-references (LWTavrenDocumentWindowReferences.cpp): the Insert menu's and the
  // context menu's panels, each a sheet over the window whose OK writes its object at the selection (where the
  // selection then stands: a selection moved meanwhile takes it there, or nothing where it may not stand).
  static bool isReferenceAction(const QString& action);
  bool referenceActionEnabled(const QString& action);
  void performReferenceAction(const QString& action);
  // The panel open now (null while none is).
  QDialog* referencePanel() const { return referencePanel_; }

  // --- Review, export and printing (LWTavrenDocumentWindowReview.cpp).
  // LWPageViewOwner: the print options, the tracked changes' colours and revision marks, the annotations pane.
  uint32_t printOptions() const override { return document_->documentPrintOptions; }
  LWDrawingDelegate* strikeDrawingDelegate() const override;
  LWRevisionMarksProvider* revisionMarksInfoProvider() const override;
  bool annotationsPaneVisible() const override { return document_->annotationsPaneVisible(); }
  bool revisionMarksVisible() const override { return document_->revisionMarksVisible(); }
  std::vector<pf::Ref<LWAnnotationLocation>> annotationLocationsForRenderedPage(LWRenderedPage& page) override;
  LWAnnotationsPaneDelegate* annotationPaneDelegate() override { return this; }
  void selectAnnotationLocation(const LWAnnotationLocation& location) override;
  void acceptAnnotationLocation(const LWAnnotationLocation& location) override;
  void rejectAnnotationLocation(const LWAnnotationLocation& location) override;
  // LWAnnotationsPaneDelegate
  pf::Ref<LWDocumentTextRange> currentDocumentTextRange() override;
  // LWTrackChangesStripOwner
  int32_t trackChangesMode() const override { return document_->trackChangesMode; }
  void setTrackChangesMode(int32_t mode) override;
  int32_t trackChangesDisplayMode() const override { return document_->trackChangesDisplayMode; }
  void setTrackChangesDisplayMode(int32_t value) override;
  std::vector<pf::Ref<LWChangeAuthor>> changeAuthorsList(bool ensureCurrent) override {
    return document_->changeAuthorsList(ensureCurrent);
  }
  void setMarkupVisibleForAuthor(LWChangeAuthor* author) override { document_->setMarkupVisibleForAuthor(author); }
  int32_t trackChangesHilightingMode() const override { return document_->trackChangesHilightingMode; }
  void setTrackChangesHilightingMode(int32_t mode) override { document_->setTrackChangesHilightingMode(mode); }
  bool jumpToNextRevisionOfAuthor(LWChangeAuthor* author, bool forward) override;
  bool acceptChangeAtSelection() override;
  bool rejectChangeAtSelection() override;
  bool hasChangeAtSelection() override { return bool(document_->currentAnnotationLocation()); }
  LWTrackChangesStripController* trackChangesStrip() const { return strip_; }
  // The alert asking to accept or reject every change before tracking goes off (null while none is up).
  QMessageBox* trackChangesExitAlert() const { return exitAlert_; }

  // --- Citations, the bibliography and sorting (LWTavrenDocumentWindowBibliography.cpp): the Bibliography menu's
  // and palette's commands by action name ("bibliography_scanDocument:" and the others) and the advanced and
  // repeated sorts, each enabled exactly when it can act (the reference manager running where it must, editing
  // allowed, no scan blocking the window, a range to sort).
  static bool isFeatureAction(const QString& action);
  bool featureActionEnabled(const QString& action);
  void performFeatureAction(const QString& action);
  // The sorting dialog (made on first use, kept) over the window, on the last options used (the default ascending
  // sort of the selection's items the first time); Sort sorts the selection and keeps the options as the last.
  void runSortingDialog();
  LWSortingDialog* sortingDialog() const { return sortingDialog_; }
  // The citation edit panel (made on first use, kept) over the window, filled from the citation (null: an empty
  // one, a citation entered by hand) in the attributes at the selection; OK hands the edited citation to done.
  void runCitationEditPanel(const LWExternalCitation* citation,
                            std::function<void(pf::Ref<LWExternalCitation>)> done);
  LWCitationEditPanel* citationEditPanel() const { return citationEditPanel_; }
  LWTextToCitationsDialog* textToCitationsDialog() const { return textToCitationsDialog_; }
  // The bibliography setup editor over the window (one for each run), on the document's setup; Save stores the
  // edited setup as one undoable step.
  void runBibliographySetupEditor();
  LWBibliographySetupEditor* bibliographySetupEditor() const { return bibliographySetupEditor_; }

  // The commands of this file, by action name: track changes, the exports, printing and page setup.
  static bool isReviewAction(const QString& action);
  bool reviewActionEnabled(const QString& action);
  void performReviewAction(const QString& action);
  // The style well's lines open the selection's style in its editor.
  void styleWellEditCharacterStyle(LWStyleWell*) override { performReviewAction("tavrenEditCharacterStyle:"); }
  void styleWellEditParagraphStyle(LWStyleWell*) override { performReviewAction("tavrenEditParagraphStyle:"); }
  // The menu item's title for the action as the document's state has it (null: the item keeps its own).
  QString titleForAction(const QString& action) const;
  // Where long work reports its phases (the application's progress panel); null: nowhere.
  void setProgressNotifier(LWOperationProgressNotifier* notifier) {
    progress_ = notifier;
    document_->setProgressNotifier(notifier);
  }
  // The exports: the save panel with the kind's options, then the export in slices. The export of a path chosen
  // already (what the panel's OK runs).
  void runExportPanel(LWDocumentExportKind kind);
  void exportToPath(LWDocumentExportKind kind, const QString& path);
  LWDocumentExportDriver* exportDriver() const { return exportDriver_; }
  // Printing: the print panel, then the print of its settings; page setup.
  void runPrintPanel();
  void printWithSettings(const LWPrintSettings& settings);
  LWPrintJobPanel* printJobPanel() const { return printJobPanel_; }
  void runPageSetupPanel();
  LWPageSetupPanel* pageSetupPanel() const { return pageSetupPanel_; }
  // The document setup sheet (made on first use, kept), filled from the document; its Save applies it as one step.
  void runDocumentSetupSheet();
  LWDocumentSetupSheet* documentSetupSheet() const { return documentSetupSheet_; }
  // The style replacement sheet, filled with the combinations the text uses; its OK replaces them.
  void runStyleReplaceSheet();
  LWStyleReplaceSheet* styleReplaceSheet() const { return styleReplaceSheet_; }
  LWDocumentBlockingSheet* blockingSheet() const { return blockingSheet_; }
  LWExportOptionsPanel* plainTextExportOptions();
  LWRTFExportOptionsPanel* rtfExportOptions();
  LWOPMLExportOptions* opmlExportOptions();
  LWDocumentPrintPanel* printPanelAccessory();

  // LWTavrenDocumentClient
  void documentRunTrackChangesExitAlert(LWTavrenDocument&) override;
  void documentTrackChangesAdjust(LWTavrenDocument&) override;
  void documentChangeAuthorListChanged(LWTavrenDocument&) override;
  void documentSetTrackChangesStripVisible(LWTavrenDocument&, bool visible) override;
  void documentAnnotationPaneVisibilityChanged(LWTavrenDocument&) override;
  void documentRenderingChanged(LWTavrenDocument&) override;
  void documentSetupChanged(LWTavrenDocument&) override;
  void documentRefreshAnnotationPaneSelection(LWTavrenDocument&) override;
  void documentBeginBlocking(LWTavrenDocument&, const pf::String& status) override;
  void documentEndBlocking(LWTavrenDocument&) override;
  void documentPagesChanged(LWTavrenDocument&, const LWTavrenDocumentPageChange& change) override;
  void documentPageIndicatorChanged(LWTavrenDocument&, const pf::String& text) override;
  void documentEditedChanged(LWTavrenDocument&) override;
  uint32_t documentVisiblePageIndex(const LWTavrenDocument&) const override;
  void documentSelectionChanged(LWTavrenDocument&, bool scrollToShow) override;
  // The paragraph toolbar follows the current paragraph and the document's editing permission.
  void documentStatusAdjust(LWTavrenDocument&) override;
  void documentRefreshTextMarkings(LWTavrenDocument&) override;
  // A sheet on the window (window-modal, not waited for), named "LWEditorAlert".
  void documentShowAlert(LWTavrenDocument&, const pf::String& message) override;
  int documentEditNewStyle(LWTavrenDocument&, LWStyle* style, LWStyleSet* set) override;
  int documentMatchStylesForStyleSet(LWTavrenDocument&, LWStyleSet* set) override;

  // --- Autotitles (LWTavrenDocumentWindowAutotitles.cpp): the outline view in the outline pane, the setup sheet,
  // the edit panel of new autotitles whose flow asks for a title, and the deleted-flows question.
  LWOutlineView* outlineView() const { return outlineView_; }
  LWAutotitleSetupSheet* autotitleSetupSheet() const { return autotitleSheet_; }
  // Opens the setup sheet on the window over a working copy of the setup; Save applies it.
  void runAutotitleSetupSheet();
  // Applies a setup, asking about deleted flows on the window.
  bool applyAutotitleSetup(pf::Ref<LWAutotitleSetup> setup, const LWObjectMap* map);
  bool applyAutotitleSetupWithName(const pf::String& name);
  // Numbers the selection with the flow at a flat index of the setup (the edit panel asks for a title when the
  // flow wants one).
  bool insertAutomaticNumber(int32_t flatIndex);
  // The numbering changed: the outline's rows follow and the autotitle palette adjusts.
  void documentAdjustNumberingManager(LWTavrenDocument&, bool full) override;
  void documentSnapshotEditingState(LWTavrenDocument&, pf::UndoManager* undoManager) override;
  // The outline's row follows the selection of the text.
  void documentAdjustOutlineSelection(LWTavrenDocument&, bool scrollToShow) override;

 signals:
  // The selection changed: the menus that depend on it are validated again.
  void selectionChanged();
  // The document's setup or numbering permissions changed (the autotitle palette and menu adjust).
  void numberingChanged();
  // The text was edited or a scan ended: what the bibliography palette lists and offers may have changed.
  void citationsMayHaveChanged();

 private:
  pf::AfterPaintCall toolbarValidation_{[this] { validateToolbarItems(); }};
  // The document part a note, header or footer frame shows; null for any other hit.
  static pf::Ref<LWDocumentPart> documentPartOfFrameHit(const LWRenderDocumentPart& hit);
  // The editor of the selected inline image, or null.
  LWInlineElementEditor* currentElementEditor() const;
  explicit LWTavrenDocumentWindowController(pf::Ref<LWTavrenDocument> document);
  std::optional<bool> validateWindowCommand(const QString& action, MenuItemState* state);
  bool performWindowCommand(const QString& action);
  // The window's dialogs and the document's command rows (LWTavrenDocumentWindowCommands.cpp).
  bool answersOwnAction(const QString& action) const;
  bool respondsToOwnAction(const QString& action);
  void fillToolbarMenu(QMenu& menu, const QString& kind);
  // The style well shows the selection's styles and is enabled while the document can be edited.
  void adjustStyleWell();
  void performToolbarAction(const QString& action);
  // Whether the hit part is the one being edited; when not, editing switches to it (a note, or the main text at
  // the edge) and false is answered.
  bool enterPartForDrop(const LWDocumentPart& part, LWCharacterEdge edge);
  // LWTableTrackerOwner
  void tableTrackerSwitchToCellEditor(bool cellEditor) override;
  LWTextEditor* tableTrackerCellEditor() override;
  LWTableUIClient* tableTrackerTableEditor() override;
  // The part a frame of the view shows, as the document names it (the main text, a note, a header or footer).
  static pf::Ref<LWDocumentPart> documentPartOfHit(const LWRenderDocumentPart& hit);
  // The context menu's submenus that palettes fill.
  void addPaletteSubmenus(QMenu& menu);

  pf::Ref<LWTavrenDocument> document_;
  // The markings palette's client while the window is open.
  std::unique_ptr<LWDocumentMarkings> markings_ = std::make_unique<LWDocumentMarkings>(*document_);
  // A press in a cell: its tracker, and the pressed cell's part and table location, until the release.
  std::optional<LWTableTracker> cellTracker_;
  pf::Ref<LWDocumentPart> trackedPart_;
  LWTextLocation trackedCell_{};
  LWDocumentWindow* window_ = nullptr;  // owns this controller
  QPointer<LWParagraphToolbarController> paragraphToolbar_;
  QPointer<LWMarginRulerView> ruler_;
  QPointer<LWStyleWell> styleWell_;
  // LWParagraphUIOwner: the ruler edits the current paragraph; its guide runs over the visible pages.
  LWParagraphAttributesUIClient* getParagraphAttributesEditor() override;
  LWListAttributesUIClient* getListAttributesEditor() override;
  QWidget* getRulerOverlayTarget(QRect* rect) override;
  bool pagesHandedOver_ = false;
  QPointer<LWInsertTableSheet> insertTableSheet_;
  QPointer<LWInsertDateSheet> insertDateSheet_;
  QPointer<QDialog> referencePanel_;
  // Review, export and printing.
  void makeTrackChangesStrip();
  // The strip's accept and reject follow the selection, once a burst of changes is over.
  void scheduleReviewAdjustment();
  bool reviewAdjustmentPending_ = false;
  // With the pane shown the window grows to show it beside the pages, as far as the screen allows.
  void adjustWindowToAnnotationPaneVisibility();
  QPointer<LWTrackChangesStripController> strip_;
  QPointer<QMessageBox> exitAlert_;
  LWOperationProgressNotifier* progress_ = nullptr;
  QPointer<LWDocumentExportDriver> exportDriver_;
  QPointer<LWPrintJobPanel> printJobPanel_;
  QPointer<LWPageSetupPanel> pageSetupPanel_;
  QPointer<LWExportOptionsPanel> plainTextExportOptions_;
  QPointer<LWRTFExportOptionsPanel> rtfExportOptions_;
  QPointer<LWOPMLExportOptions> opmlExportOptions_;
  QPointer<LWDocumentPrintPanel> printPanelAccessory_;
  QPointer<LWDocumentSetupSheet> documentSetupSheet_;
  QPointer<LWStyleReplaceSheet> styleReplaceSheet_;
  QPointer<LWDocumentBlockingSheet> blockingSheet_;
  QPointer<LWOutlineView> outlineView_;
  QPointer<LWAutotitleSetupSheet> autotitleSheet_;
  void makeOutlineView();
  static bool isAutotitleCommand(const QString& action);
  bool performAutotitleCommand(const QString& action, pf::Object* representedObject);
  QPointer<LWCitationEditPanel> citationEditPanel_;
  QPointer<LWTextToCitationsDialog> textToCitationsDialog_;
  QPointer<LWBibliographySetupEditor> bibliographySetupEditor_;
  QPointer<LWSortingDialog> sortingDialog_;
  // The OPML export's hyperlink choice, kept for the document's window (not saved).
  bool opmlIncludeURLWithHyperlinks_ = false;
};
