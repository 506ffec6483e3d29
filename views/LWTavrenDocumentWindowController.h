#pragma once
// The window side of one document object: makes the document's window, answers the views for the document (its
// pages, render trees, binding, saved settings) and follows what the document's deferred work tells its clients
// (new pages after each layout run, the page indicator, the edited state). The window owns this controller, and the
// controller holds the document for as long as the window is open.

#include <QObject>
#include <QPointer>
#include <QIcon>
#include <QString>
#include <functional>
#include <optional>

#include "document/LWTavrenDocument.h"
#include "views/LWDocumentWindow.h"
#include "views/LWInsertDateSheet.h"
#include "views/LWInsertTableSheet.h"

class QMenu;

class LWTavrenDocumentWindowController final : public QObject,
                                               public LWDocumentWindowOwner,
                                               public LWTavrenDocumentClient {
  Q_OBJECT

 public:
  // The document's window, set up with the document's saved view settings and laid-out pages; not shown yet.
  static LWDocumentWindow* makeWindowForDocument(pf::Ref<LWTavrenDocument> document);
  // The controller of a window made above; null for another window.
  static LWTavrenDocumentWindowController* controllerOfWindow(QWidget* window);

  ~LWTavrenDocumentWindowController() override;
  LWTavrenDocument* document() const { return document_.get(); }
  LWDocumentWindow* window() const { return window_; }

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
  void documentViewScrolled() override { document_->documentViewScrolled(); }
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
  std::vector<pf::String> structureFlowNames() const override;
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
  void dragInTableCell(const LWTextLocationEdge& edge) override;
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
  bool dropPasteboard(pf::Pasteboard& pasteboard, const LWRenderDocumentPart& part, LWCharacterEdge edge) override;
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

  // LWTavrenDocumentClient
  void documentPagesChanged(LWTavrenDocument&, const LWTavrenDocumentPageChange& change) override;
  void documentPageIndicatorChanged(LWTavrenDocument&, const pf::String& text) override;
  void documentEditedChanged(LWTavrenDocument&) override;
  uint32_t documentVisiblePageIndex(const LWTavrenDocument&) const override;
  void documentSelectionChanged(LWTavrenDocument&, bool scrollToShow) override;
  // A sheet on the window (window-modal, not waited for), named "LWEditorAlert".
  void documentShowAlert(LWTavrenDocument&, const pf::String& message) override;

 signals:
  // The selection changed: the menus that depend on it are validated again.
  void selectionChanged();

 private:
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
  void performToolbarAction(const QString& action);
  // Whether the hit part is the one being edited; when not, editing switches to it (a note, or the main text at
  // the edge) and false is answered.
  bool enterPartForDrop(const LWRenderDocumentPart& part, LWCharacterEdge edge);

  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;  // owns this controller
  bool pagesHandedOver_ = false;
  QPointer<LWInsertTableSheet> insertTableSheet_;
  QPointer<LWInsertDateSheet> insertDateSheet_;
};
