// The document's editing side: the multipart editor (the editors of the main text, headers, footers, notes and nested
// texts) and the document's answers to it, typing and deletion in one deferred-work bracket each, and the typing and
// insertion commands by action name.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "document/LWTavrenDocument.h"
#include "editors/elements/LWInlineElementEditor.h"
#include "editors/text/LWCharacterAttributesUI.h"
#include "platform/foundation/Pasteboard.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWFloatingElementEditing.h"
#include "editing/LWBoundaries.h"
#include "editing/LWDocumentStyleEnvironment.h"
#include "editing/LWStringEditing.h"
#include "editors/multipart/LWHooterAdaptor.h"
#include "layout/layout/LWLayoutStyleSettings.h"
#include "layout/layout/LWPageMap.h"
#include "layout/render/LWRenderedPage.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Log.h"

namespace {

// The commands by action name. Those the document performs itself come first; the rest it hands to the current
// editor. A command with a represented object (the Insert menu's characters and breaks) reads it.
using EditorCommand = void (*)(LWTavrenDocument&, LWTextEditor&, const pf::String&);

}  // namespace

struct LWTavrenDocument::TextCommand {
  const char* action;
  EditorCommand perform;
  // The selection moves: it is brought into view afterwards.
  bool movesSelection = true;
};

const LWTavrenDocument::TextCommand* LWTavrenDocument::findTextCommand(const char* action) {
  static const TextCommand rows[] = {
      // Return in plain text is a paragraph break; Tab and Back-tab go to the editor that takes key actions.
      {"insertNewline:", [](LWTavrenDocument& d, LWTextEditor&, const pf::String&) { d.insertBreak(u'\r'); }},
      {"insertTab:", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.insertTab(); }},
      {"insertTabIgnoringFieldEditor:", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.insertTab(true); }},
      {"insertBacktab:", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.insertBacktab(); }},
      // Escape in a note goes back to the main text, just after the note's character (full screen is the window's).
      {"cancel:",
       [](LWTavrenDocument& d, LWTextEditor&, const pf::String&) {
         LWMultipartEditor* editor = d.multipartEditor();
         if (editor && editor->isEditingNote() && editor->currentNote())
           d.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                     *LWDocumentPart::documentPartWithNoteSymbol(pf::Ref<LWNote>(editor->currentNote())),
                                     1);
       },
       false},
      {"selectAll:", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.selectAll(); }, false},
      // The clipboard, on the general pasteboard (the window system's clipboard in the application).
#define LW_EDITOR_COMMAND(name) {#name ":", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.name(); }}
      LW_EDITOR_COMMAND(copy), LW_EDITOR_COMMAND(cut), LW_EDITOR_COMMAND(paste), LW_EDITOR_COMMAND(tavrenCopyPlainText),
      LW_EDITOR_COMMAND(tavrenPastePlainText), LW_EDITOR_COMMAND(tavrenPasteCharacterAttributes),
      LW_EDITOR_COMMAND(tavrenCopyCharacterAttributes), LW_EDITOR_COMMAND(tavrenCopyParagraphAttributes),
      LW_EDITOR_COMMAND(tavrenCopyListAttributes),
      LW_EDITOR_COMMAND(tavrenPasteParagraphAttributes), LW_EDITOR_COMMAND(tavrenPasteListAttributes),
      {"clear:", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.clear(); }},
#undef LW_EDITOR_COMMAND
      // The Insert menu's breaks and characters (typed like keyboard input: one undo step).
      {"insertPageBreak:", [](LWTavrenDocument& d, LWTextEditor&, const pf::String&) { d.insertBreak(u'\f'); }},
      {"tavrenInsertBreak:",
       [](LWTavrenDocument& d, LWTextEditor&, const pf::String& s) {
         if (s.length() == 1) d.insertBreak(s.characterAtIndex(0));
       }},
      {"tavrenInsertSpacialCharacter:",
       [](LWTavrenDocument& d, LWTextEditor&, const pf::String& s) { d.typeStringAtSelection(s); }},
      {"tavrenInsertCustomCharacter:",
       [](LWTavrenDocument& d, LWTextEditor&, const pf::String& s) { d.typeStringAtSelection(s); }},
      // Forwarded to the current editor: word deletion and caret movement (with the selection extended).
      {"deleteWordBackward:",
       [](LWTavrenDocument& d, LWTextEditor& e, const pf::String&) {
         if (d.editingEnabled()) e.deleteWordBackward();
       }},
      {"deleteWordForward:",
       [](LWTavrenDocument& d, LWTextEditor& e, const pf::String&) {
         if (d.editingEnabled()) e.deleteWordForward();
       }},
#define LW_EDITOR_COMMAND(name) {#name ":", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.name(); }}
      LW_EDITOR_COMMAND(moveLeft), LW_EDITOR_COMMAND(moveRight), LW_EDITOR_COMMAND(moveUp),
      LW_EDITOR_COMMAND(moveDown), LW_EDITOR_COMMAND(moveLeftAndModifySelection),
      LW_EDITOR_COMMAND(moveRightAndModifySelection), LW_EDITOR_COMMAND(moveUpAndModifySelection),
      LW_EDITOR_COMMAND(moveDownAndModifySelection), LW_EDITOR_COMMAND(moveWordLeft),
      LW_EDITOR_COMMAND(moveWordRight), LW_EDITOR_COMMAND(moveWordLeftAndModifySelection),
      LW_EDITOR_COMMAND(moveWordRightAndModifySelection), LW_EDITOR_COMMAND(moveToBeginningOfParagraph),
      LW_EDITOR_COMMAND(moveToEndOfParagraph), LW_EDITOR_COMMAND(moveParagraphBackwardAndModifySelection),
      LW_EDITOR_COMMAND(moveParagraphForwardAndModifySelection), LW_EDITOR_COMMAND(moveToBeginningOfLine),
      LW_EDITOR_COMMAND(moveToEndOfLine), LW_EDITOR_COMMAND(moveToBeginningOfLineAndModifySelection),
      LW_EDITOR_COMMAND(moveToEndOfLineAndModifySelection), LW_EDITOR_COMMAND(moveToBeginningOfDocument),
      LW_EDITOR_COMMAND(moveToEndOfDocument), LW_EDITOR_COMMAND(moveToBeginningOfDocumentAndModifySelection),
      LW_EDITOR_COMMAND(moveToEndOfDocumentAndModifySelection),
#undef LW_EDITOR_COMMAND
  };
  static const auto index = [] {
    std::unordered_map<std::string_view, const TextCommand*> map;
    for (const TextCommand& row : rows) map.emplace(row.action, &row);
    return map;
  }();
  auto it = index.find(std::string_view(action));
  return it == index.end() ? nullptr : it->second;
}

// --- The editors ------------------------------------------------------------------------------------------------

LWMultipartEditor* LWTavrenDocument::multipartEditor() {
  LWEditableTextModel* model = textModel();
  if (!model || !model->textWrapper()) return nullptr;
  if (!multipartEditor_ || multipartEditorText_ != model->textWrapper()) {
    // Made on first use, and again when the document's text model was replaced (a revert): the undo actions hold
    // the old editor, so the history goes with it.
    if (multipartEditor_) lwUndoManager()->reset();
    multipartEditor_ = pf::make<LWMultipartEditor>(this);
    multipartEditorText_ = model->textWrapper();
    // The selection the document read from its file (already kept inside the main text).
    LWTextLocationRange range{};
    pf::Ref<LWDocumentPart> part = LWTavrenDocumentStorage::getCurrentEditorDocumentPart(&range);
    if (part && part->isMainColumn() && LWTextLocationIsPlainLocation(range.location))
      multipartEditor_->mainFlowEditor()->setSelectedRange({range.location.rootOffset, range.length});
  }
  return multipartEditor_.get();
}

LWTextEditor* LWTavrenDocument::mainTextEditor() {
  LWMultipartEditor* editor = multipartEditor();
  return editor ? editor->mainFlowEditor() : nullptr;
}

LWTextEditor* LWTavrenDocument::currentEventResponderEditor() {
  LWMultipartEditor* editor = multipartEditor();
  return editor ? editor->currentEventResponderEditor() : nullptr;
}

void LWTavrenDocument::setMainTextContainerProvider(LWStrikeContainerProvider* provider) {
  mainTextContainerProvider_ = provider;
}

void LWTavrenDocument::setRenderedPageContainer(LWRenderedPageContainer* container) {
  if (container == pageContainer_) return;
  // The old view may be gone already: nothing asks it anything while the part is left.
  pageContainer_ = nullptr;
  if (multipartEditor_ && !multipartEditor_->isEditingMainFlow()) {
    const uint32_t at = multipartEditor_->currentMainDocumentRange().location;
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0), *LWDocumentPart::mainColumnPart(),
                            0);
  }
  pageContainer_ = container;
}

void LWTavrenDocument::snapshotEditingState(pf::UndoManager* manager) {
  if (multipartEditor_) multipartEditor_->takeSnapshot(manager);
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) client->documentSnapshotEditingState(*this, manager);
}

void LWTavrenDocument::setEditingEnabled(bool enabled) {
  if (enabled == editingEnabled_) return;
  editingEnabled_ = enabled;
  triggerStatusAdjust();
  triggerMenuUpdate();
}

pf::Ref<LWDocumentPart> LWTavrenDocument::getCurrentEditorDocumentPart(LWTextLocationRange* range) const {
  if (!multipartEditor_) return LWTavrenDocumentStorage::getCurrentEditorDocumentPart(range);
  return pf::Ref<LWDocumentPart>(multipartEditor_->getCurrentEditorDocumentPart(range));
}

bool LWTavrenDocument::selectTextLocationRange(const LWTextLocationRange& range, const LWDocumentPart& part,
                                               int32_t scroll) {
  LWMultipartEditor* editor = multipartEditor();
  if (!editor) return false;
  if (LWTextEditor* text = editor->currentEventResponderEditor()) text->clearTypingSequance();
  bool selected = false;
  {
    const TriggersDisabled triggers(*this);
    selected = editor->selectTextLocationRange(range, pf::Ref<LWDocumentPart>(const_cast<LWDocumentPart*>(&part)),
                                               uint32_t(scroll));
  }
  if (selected) tellSelectionChanged(scroll & 3);
  return selected;
}

void LWTavrenDocument::flushHooterEditing() {
  if (!multipartEditor_ || !multipartEditor_->editableHooter()) return;
  {
    const TriggersDisabled triggers(*this);
    if (automaticWrite_)
      multipartEditor_->flushHooterEditingWithoutUndo();
    else
      multipartEditor_->flushHooterEditing();
  }
}

void LWTavrenDocument::tellSelectionChanged(bool scrollToShow) {
  // A selection shown past the pages laid out so far (after a change, or while an opened document's first pages go
  // on: a jump, a match found) needs its page now.
  if (scrollToShow && layout_ && !layout_->complete && multipartEditor_ && !layout_->pages.empty() &&
      multipartEditor_->currentMainDocumentRange().location >= layout_->pages.back()->logicalEnd())
    ensureLaidOut();
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) client->documentSelectionChanged(*this, scrollToShow);
}

// --- Typing and deletion --------------------------------------------------------------------------------------------

// Each keystroke's work is one bracket: the text changes, then one layout run, then the selection is drawn (and
// brought into view) over the new pages.
template <class Edit>
void LWTavrenDocument::editAtSelection(Edit&& edit) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor) return;
  {
    const TriggersDisabled triggers(*this);
    edit(*editor);
  }
  tellSelectionChanged(true);
}

namespace {

// The language typed text takes: the application's current input language (null: the typing attributes' own).
LWTextLanguage* typingLanguage() {
  LWTextLanguageUI* languages = LWCurrentTextLanguageUI();
  return languages ? languages->currentInputLanguage(true) : nullptr;
}

}  // namespace

void LWTavrenDocument::typeStringAtSelection(const pf::String& text) {
  if (!editingEnabled_ || text.isEmpty()) return;
  LWTextLanguage* language = typingLanguage();
  editAtSelection([&](LWTextEditor& editor) { editor.typeStringAtSelection(text, language); });
}

void LWTavrenDocument::typeStringInRange(const pf::String& text, pf::Range range) {
  if (!editingEnabled_) return;
  editAtSelection([&](LWTextEditor& editor) {
    const uint32_t length = editor.textLength();
    if (range.location <= length) {
      range.length = std::min(range.length, length - range.location);
      editor.typeString(text, range, nullptr);
    }
  });
}

void LWTavrenDocument::deleteTextForward(bool forward, bool smart, uint32_t count) {
  if (!editingEnabled_ || count == 0 || !multipartEditor()) return;
  {
    const TriggersDisabled triggers(*this);
    multipartEditor_->deleteTextForward(forward, smart, count);
  }
  tellSelectionChanged(true);
}

bool LWTavrenDocument::canInsertBreak(char16_t character) const {
  if (!multipartEditor_) return true;  // the main text is current until the editor is made
  return multipartEditor_->canInsertBreak(pf::String(std::u16string(1, character)));
}

void LWTavrenDocument::insertBreak(char16_t character) {
  if (!editingEnabled_ || !canInsertBreak(character)) return;
  editAtSelection([&](LWTextEditor& editor) { editor.insertBreak(pf::String(std::u16string(1, character))); });
}

void LWTavrenDocument::setMarkedText(const pf::String& text, pf::Range selectedRange, pf::Range replacementRange) {
  if (!editingEnabled_) return;
  editAtSelection(
      [&, language = typingLanguage()](LWTextEditor& editor) {
        editor.setMarkedText(text, selectedRange, replacementRange, language);
      });
}

void LWTavrenDocument::unmarkText() {
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->unmarkText();
}

void LWTavrenDocument::clickInMainText(LWCharacterEdge edge, int32_t clickCount, uint32_t modifierFlags) {
  LWMultipartEditor* multipart = multipartEditor();
  if (!multipart) return;
  if (!multipart->isEditingMainFlow()) {
    // Leaving a header, footer, note or nested text: its pending edits are written back while it is current.
    const uint32_t at = std::min(edge.fOffset, multipart->mainFlowEditor()->textLength());
    if (!selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0),
                                 *LWDocumentPart::mainColumnPart(), 0))
      return;
  }
  LWTextEditor* editor = multipart->mainFlowEditor();
  editor->userClicked(std::min(edge.fOffset, editor->textLength()), edge.fLeadingEdge, clickCount, false,
                      modifierFlags);
  tellSelectionChanged(false);
}

void LWTavrenDocument::dragInMainText(LWCharacterEdge edge) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor || !multipartEditor_->isEditingMainFlow()) return;
  editor->userDragged(std::min(edge.fOffset, editor->textLength()), edge.fLeadingEdge);
  tellSelectionChanged(true);
}

void LWTavrenDocument::mouseReleasedInMainText() {
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->userReleasedMouseButton();
}

void LWTavrenDocument::textViewBecameFirstResponder(bool windowIsKey) {
  focusAfterSwitch_ = windowIsKey;
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor) return;
  editor->startWorking();
  if (windowIsKey) editor->setIsFocused(true);
  if (triggerShowingSelection) {
    triggerShowingSelection = false;
    tellSelectionChanged(true);
  }
}

void LWTavrenDocument::textViewResignedFirstResponder() {
  focusAfterSwitch_ = false;
  if (multipartEditor_)
    if (LWTextEditor* editor = multipartEditor_->currentEventResponderEditor()) editor->setIsFocused(false);
}

void LWTavrenDocument::functionKey(int32_t key) {
  // The key stands for a character style variation, set through the character attribute editor, which does not
  // exist on this side yet.
  pf::log("functionKey: F%d has no character attribute editor to set a style variation with", int(key + 1));
}

bool LWTavrenDocument::respondsToTextCommand(const char* action) const {
  return findTextCommand(action) != nullptr;
}

namespace {

// The clipboard commands a selected inline image answers while it has the keyboard (no text editor takes them).
struct ElementCommand {
  const char* action;
  bool changes;  // needs editing enabled
  void (*perform)(LWInlineElementEditor&);
};

const ElementCommand* findElementCommand(const char* action) {
  static const ElementCommand rows[] = {
      {"copy:", false, [](LWInlineElementEditor& e) { e.copyToPasteboard(pf::Pasteboard::general()); }},
      {"cut:", true, [](LWInlineElementEditor& e) { e.cutToPasteboard(pf::Pasteboard::general()); }},
      {"clear:", true, [](LWInlineElementEditor& e) { e.clear(); }},
  };
  for (const ElementCommand& row : rows)
    if (std::strcmp(row.action, action) == 0) return &row;
  return nullptr;
}

}  // namespace

bool LWTavrenDocument::validateTextCommand(const char* action) const {
  if (!findTextCommand(action)) return false;
  LWTextEditor* editor = multipartEditor_ ? multipartEditor_->currentEventResponderEditor() : nullptr;
  if (!editor && multipartEditor_ && multipartEditor_->isEditingTableRange()) return validateTableRangeTextCommand(action);
  if (!editor) {
    const ElementCommand* command = findElementCommand(action);
    return command && multipartEditor_ && multipartEditor_->currentElementEditor() &&
           (!command->changes || editingEnabled());
  }
  return editor->validateAction(pf::String(action));
}

bool LWTavrenDocument::dropPasteboardAtCharacterEdge(pf::Pasteboard& pasteboard, LWCharacterEdge edge) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor || !editingEnabled()) return false;
  bool dropped = false;
  {
    const TriggersDisabled triggers(*this);
    dropped = editor->userDroppedPasteboard(&pasteboard, edge, false, 0);
  }
  tellSelectionChanged(dropped);
  return dropped;
}

bool LWTavrenDocument::dragSelectionToCharacterEdge(pf::Pasteboard& pasteboard, LWCharacterEdge edge, bool move) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor || !editingEnabled()) return false;
  bool dropped = false;
  {
    const TriggersDisabled triggers(*this);
    dropped = editor->userDraggedSelectionToCharacterEdge(pasteboard, edge, move);
  }
  tellSelectionChanged(dropped);
  return dropped;
}

bool LWTavrenDocument::performTextCommand(const char* action, const pf::String& representedObject) {
  const TextCommand* command = findTextCommand(action);
  if (!command) return false;
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor && multipartEditor_ && multipartEditor_->isEditingTableRange()) {
    // A range of cells takes the clipboard and the arrows; other text commands do nothing there.
    performTableRangeTextCommand(action);
    return true;
  }
  if (!editor) {
    const ElementCommand* elementCommand = findElementCommand(action);
    LWInlineElementEditor* element = multipartEditor_ ? multipartEditor_->currentElementEditor() : nullptr;
    if (!elementCommand || !element || (elementCommand->changes && !editingEnabled())) return true;
    {
      const TriggersDisabled triggers(*this);
      elementCommand->perform(*element);
    }
    tellSelectionChanged(false);
    return true;
  }
  {
    const TriggersDisabled triggers(*this);
    command->perform(*this, *editor, representedObject);
  }
  tellSelectionChanged(command->movesSelection);
  return true;
}

// --- Answers to the multipart editor -------------------------------------------------------------------------------

LWStyleEnvironment* LWTavrenDocument::styleEnvironmentForMultipartEditor(LWMultipartEditor*) {
  return textModel() ? textModel()->styleEnvironment() : nullptr;
}

LWAutotitleSetup* LWTavrenDocument::autotitleSetupForMultipartEditor(LWMultipartEditor*) {
  return textModel() ? textModel()->autotitleSetup() : nullptr;
}

void LWTavrenDocument::refreshTextMarkingsForMultipartEditor(LWMultipartEditor*) {
  tell(&LWTavrenDocumentClient::documentRefreshTextMarkings);
}

int32_t LWTavrenDocument::selectedPageTypeForMultipartEditor(LWMultipartEditor*) {
  // The page type of the page model at the main-text position of the selection.
  if (!pageMap_ || !multipartEditor_) return 0;
  LWNewPageModel* model = pageMap_->pageModelForOffset(multipartEditor_->currentMainDocumentRange().location);
  return model ? model->pageType() : 0;
}

void LWTavrenDocument::showLockedStyleSetAlertForMultipartEditor(LWMultipartEditor*) {
  pf::log("The style set is locked: its styles cannot be changed");
}

bool LWTavrenDocument::editStyle(LWStyle* style, LWStyleSet* styleSet, LWMultipartEditor*) {
  if (!style || !styleSet) return false;
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) {
    const int answer = client->documentEditNewStyle(*this, style, styleSet);
    if (answer >= 0) return answer == 1;
  }
  return false;
}

void LWTavrenDocument::showAlertForMultipartEditor(const pf::String& message, LWMultipartEditor*) {
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) client->documentShowAlert(*this, message);
}

// --- The header or footer being edited in its page.

void LWTavrenDocument::setHooterOverrideHeight(float height, bool autoHeight) {
  LWHooterAdaptor* adaptor = multipartEditor_ ? multipartEditor_->editableHooter() : nullptr;
  if (!adaptor || !editingEnabled_) return;
  {
    const TriggersDisabled triggers(*this);
    // A drag is one undo step from its first move to its end, however many idle beats pass between the moves: it
    // starts a group of its own, and each move keeps it open (also the first after a save, whose leave-open the
    // undo manager would otherwise pass over).
    if (!hooterHeightDragged_) lwUndoManager()->closeAllOpenGroups();
    lwUndoManager()->setIgnoreNextLeaveOpen(false);
    lwUndoManager()->leaveOpen();
    hooterHeightDragged_ = true;
    adaptor->setHooterHeight(std::max(height, 0.0f), autoHeight);
  }
}

void LWTavrenDocument::endHooterHeightChanges() {
  lwUndoManager()->closeAllOpenGroups();
  // The pages after those laid out while the height was dragged.
  hooterHeightDragged_ = false;
  scheduleLayoutContinuation();
}

void LWTavrenDocument::acceptHooter() {
  const pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(nullptr);
  if (!part || !part->isHooterType()) return;
  uint32_t offset = 0;
  if (part->pageIndex() > 0 && pageMap_)
    if (LWNewPageModel* before = pageMap_->pageModelForPageIndex(uint32_t(part->pageIndex() - 1)))
      offset = before->nextPageLogicalOffset();
  const uint32_t length = textModel() ? textModel()->text()->length() : 0;
  selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(std::min(offset, length ? length - 1 : 0)), 0),
                          *LWDocumentPart::mainColumnPart(), 0);
}

void LWTavrenDocument::rejectHooter() {
  const pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(nullptr);
  if (!part || !part->isHooterType() || !textModel() || !editingEnabled_) return;
  const pf::String key =
      hooterVisibilityOverrideKeyForPageType(part->pageType(), part->type() == LWDocumentPart::kDPHeader);
  LWString& text = *textModel()->textWrapper();
  {
    const TriggersDisabled triggers(*this);
    // Leaving the part writes its pending edits back first; switching it off then hides them with it.
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *LWDocumentPart::mainColumnPart(),
                            0);
    const pf::Range range = LWBoundaries::extendRangeToPageStyleRangeBounderies(
        text.skankyGetMutableAttributedString()->string().view(), pf::Range{part->pageRangeStart(), 0});
    {
      const LWEditableTextModel::Modification modification(*textModel());
      LWStringApplyPageAttribute(text, key, pf::Ref<pf::Object>(LWBool::no()), range, changeAuthor());
    }
  }
}

// --- Floating elements.

int32_t LWTavrenDocument::pageIndexOfFloatingElement(uint32_t pageRangeStart, const pf::String& identification) const {
  LWEditableTextModel* model = textModel();
  LWFloatingElement* element = model ? LWFloatingElementWithID(*model, identification, pageRangeStart) : nullptr;
  LWPageRange* range = element && pageMap_ ? pageMap_->pageRangeForOffset(pageRangeStart) : nullptr;
  if (!range || range->pageModels().size() <= element->indexInPageRange()) return -1;
  LWNewPageModel* page = range->pageModels()[element->indexInPageRange()].get();
  // Past the pages laid out so far, a range may still hold models of pages waiting to be laid out again.
  if (page->pageRangeStart() != pageRangeStart || page->pageIndex() >= pageCount() ||
      layout_->pages[page->pageIndex()]->pageModel() != page)
    return -1;
  return int32_t(page->pageIndex());
}

LWRenderedPage* LWTavrenDocument::pageRenderingForFloatingElementID(const pf::String& identification,
                                                                    uint32_t pageRangeStart, LWMultipartEditor* editor) {
  return pageRenderingForPageIndex(pageIndexOfFloatingElement(pageRangeStart, identification), editor);
}

bool LWTavrenDocument::verifyHooterExistsForDocumentPart(const LWDocumentPart& part, LWMultipartEditor*) {
  if (!part.isHooterType()) return true;
  LWEditableTextModel* model = textModel();
  const pf::AttributedString* text = model ? model->text() : nullptr;
  if (!pageMap_ || !text || part.pageIndex() < 0 || part.pageRangeStart() >= text->length()) return false;
  const uint32_t index = uint32_t(part.pageIndex());
  const LWNewPageModel* page = pageMap_->pageModelForPageIndex(index);
  if (!page || pageMap_->pageRangeStartForPageIndex(index) != part.pageRangeStart()) return false;
  // The page's kind and its header and footer as the text holds them now: a change of the page attributes is read
  // before it is laid out. The page's place in its range and its number are the last layout's.
  const LWPageSettings settings =
      LWPageSettingsFromTextAttributes(text->attributesAtIndex(part.pageRangeStart()).get(), paperSize());
  int32_t pageType = 1;
  if (page->isFirstPageInRange() && settings.differentFirstPage)
    pageType = 0;
  else if (!page->isOddPage() && settings.differentOddAndEven)
    pageType = 2;
  if (pageType != part.pageType()) return false;
  const bool header = part.type() == LWDocumentPart::kDPHeader;
  switch (pageType) {
    case 0: return header ? settings.first.hasHeader : settings.first.hasFooter;
    case 2: return header ? settings.even.hasHeader : settings.even.hasFooter;
    default: return header ? settings.hasHeader : settings.hasFooter;
  }
}

LWRenderedPage* LWTavrenDocument::pageRenderingForPageIndex(int32_t pageIndex, LWMultipartEditor*) {
  answeredPageRendering_ = pageIndex >= 0 ? renderedPage(uint32_t(pageIndex)) : nullptr;
  return answeredPageRendering_.get();
}

void LWTavrenDocument::floatingElementOverrideChanged() {
  std::vector<int32_t> pages;
  uint32_t index = 0, start = 0;
  LWEditableTextModel* model = textModel();
  if (LWFloatingElement* dragged = model ? model->getOverridingFloatingElement(&index, &start) : nullptr) {
    // During a drag the override carries the document index of the page it is shown on.
    pages.push_back(pageIndexOfFloatingElement(start, dragged->identification()));
    pages.push_back(int32_t(dragged->indexInPageRange()));
  }
  LWTavrenDocumentPageChange change;
  change.pageCount = change.oldPageCount = lastFlowPageCount_;
  change.firstDamagedPage = lastFlowPageCount_;
  for (const std::vector<int32_t>* list : {&floatingOverridePages_, &pages})
    for (const int32_t page : *list) {
      if (page < 0 || uint32_t(page) >= lastFlowPageCount_) continue;
      change.firstDamagedPage = std::min(change.firstDamagedPage, uint32_t(page));
      change.endDamagedPage = std::max(change.endDamagedPage, uint32_t(page) + 1);
    }
  floatingOverridePages_ = std::move(pages);
  if (change.firstDamagedPage >= change.endDamagedPage) return;
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients)
    if (std::find(clients_.begin(), clients_.end(), client) != clients_.end()) client->documentPagesChanged(*this, change);
}
