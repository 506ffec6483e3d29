// The document's editing side: the text editor of the main text and the document's answers to it, typing and
// deletion in one deferred-work bracket each, and the typing and insertion commands by action name.
#include <string_view>
#include <unordered_map>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWDocumentStyleEnvironment.h"
#include "layout/layout/LWPageMap.h"
#include "model/parts/LWDocumentTextRange.h"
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
      {"insertTabIgnoringFieldEditor:", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.insertTab(); }},
      {"insertBacktab:", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.insertBacktab(); }},
      // Escape leaves a note or full screen; neither exists on this side yet, so it does nothing.
      {"cancel:", [](LWTavrenDocument&, LWTextEditor&, const pf::String&) {}, false},
      {"selectAll:", [](LWTavrenDocument&, LWTextEditor& e, const pf::String&) { e.selectAll(); }, false},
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

// --- The main text's editor ----------------------------------------------------------------------------------------

LWTextEditor* LWTavrenDocument::mainTextEditor() {
  LWEditableTextModel* model = textModel();
  if (!model || !model->textWrapper()) return nullptr;
  if (!mainTextEditor_) {
    mainTextEditor_ = pf::make<LWTextEditor>(this);
    mainColumnPart_ = LWDocumentPart::mainColumnPart();
  }
  if (!mainStringModel_ || mainStringModel_->string() != model->textWrapper()) {
    // Made on first use, and again when the document's text model was replaced (a revert).
    const bool replaced = bool(mainStringModel_);
    mainStringModel_ = pf::make<LWDocumentStringModel>(pf::Ref<LWString>(model->textWrapper()),
                                                       pf::Ref<LWStyleSet>(model->styleSet()));
    mainStringModel_->setAutotitleSetup(model->autotitleSetup());
    mainTextEditor_->setStringModelProvider(mainStringModel_.get(), true, true, true, true, true, true);
    if (replaced) mainTextEditor_->adaptToNewString();
    // The selection the document read from its file (already kept inside the main text).
    LWTextLocationRange range{};
    pf::Ref<LWDocumentPart> part = LWTavrenDocumentStorage::getCurrentEditorDocumentPart(&range);
    if (part && part->isMainColumn() && LWTextLocationIsPlainLocation(range.location))
      mainTextEditor_->setSelectedRange({range.location.rootOffset, range.length});
  }
  return mainTextEditor_.get();
}

void LWTavrenDocument::setMainTextContainerProvider(LWStrikeContainerProvider* provider) {
  mainTextContainerProvider_ = provider;
}

pf::Ref<LWDocumentPart> LWTavrenDocument::getCurrentEditorDocumentPart(LWTextLocationRange* range) const {
  if (!mainTextEditor_ || !mainStringModel_) return LWTavrenDocumentStorage::getCurrentEditorDocumentPart(range);
  if (range) *range = LWTextLocationRangeMakeFromNSRange(mainTextEditor_->selectedRange());
  return LWDocumentPart::mainColumnPart();
}

bool LWTavrenDocument::selectTextLocationRange(const LWTextLocationRange& range, const LWDocumentPart& part,
                                               int32_t scroll) {
  if (!part.isMainColumn() || !LWTextLocationIsPlainLocation(range.location)) return false;
  setCurrentSelection(LWDocumentPart::mainColumnPart(), range);
  LWTextEditor* editor = mainTextEditor();
  if (!editor) return false;
  const uint32_t length = editor->textLength();
  const uint32_t start = std::min(range.location.rootOffset, length);
  editor->clearTypingSequance();
  editor->setSelectedRange({start, std::min(range.length, length - start)});
  tellSelectionChanged(scroll & 3);
  return true;
}

void LWTavrenDocument::tellSelectionChanged(bool scrollToShow) {
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) client->documentSelectionChanged(*this, scrollToShow);
}

// --- Typing and deletion --------------------------------------------------------------------------------------------

// Each keystroke's work is one bracket: the text changes, then one layout run, then the selection is drawn (and
// brought into view) over the new pages.
#define LW_EDIT_BRACKET(body)                       \
  do {                                              \
    LWTextEditor* editor = mainTextEditor();        \
    if (!editor) return;                            \
    disableTriggers();                              \
    body;                                           \
    enableTriggers();                               \
    tellSelectionChanged(true);                     \
  } while (0)

void LWTavrenDocument::typeStringAtSelection(const pf::String& text) {
  if (!editingEnabled_ || text.isEmpty()) return;
  LW_EDIT_BRACKET(editor->typeStringAtSelection(text, nullptr));
}

void LWTavrenDocument::typeStringInRange(const pf::String& text, pf::Range range) {
  if (!editingEnabled_) return;
  LW_EDIT_BRACKET({
    const uint32_t length = editor->textLength();
    if (range.location <= length) {
      range.length = std::min(range.length, length - range.location);
      editor->typeString(text, range, nullptr);
    }
  });
}

void LWTavrenDocument::deleteTextForward(bool forward, bool smart, uint32_t count) {
  if (!editingEnabled_ || count == 0) return;
  LW_EDIT_BRACKET(editor->deleteTextAtSelection(forward, smart, false, count));
}

bool LWTavrenDocument::canInsertBreak(char16_t character) const {
  // Only the main text is edited on this side: every break goes there.
  (void)character;
  return true;
}

void LWTavrenDocument::insertBreak(char16_t character) {
  if (!editingEnabled_ || !canInsertBreak(character)) return;
  LW_EDIT_BRACKET(editor->insertBreak(pf::String(std::u16string(1, character))));
}

void LWTavrenDocument::setMarkedText(const pf::String& text, pf::Range selectedRange, pf::Range replacementRange) {
  if (!editingEnabled_) return;
  LW_EDIT_BRACKET(editor->setMarkedText(text, selectedRange, replacementRange, nullptr));
}

void LWTavrenDocument::unmarkText() {
  if (LWTextEditor* editor = mainTextEditor()) editor->unmarkText();
}

void LWTavrenDocument::clickInMainText(LWCharacterEdge edge, int32_t clickCount, uint32_t modifierFlags) {
  LWTextEditor* editor = mainTextEditor();
  if (!editor) return;
  editor->userClicked(std::min(edge.fOffset, editor->textLength()), edge.fLeadingEdge, clickCount, false,
                      modifierFlags);
  tellSelectionChanged(false);
}

void LWTavrenDocument::dragInMainText(LWCharacterEdge edge) {
  LWTextEditor* editor = mainTextEditor();
  if (!editor) return;
  editor->userDragged(std::min(edge.fOffset, editor->textLength()), edge.fLeadingEdge);
  tellSelectionChanged(true);
}

void LWTavrenDocument::mouseReleasedInMainText() {
  if (LWTextEditor* editor = mainTextEditor()) editor->userReleasedMouseButton();
}

void LWTavrenDocument::textViewBecameFirstResponder(bool windowIsKey) {
  LWTextEditor* editor = mainTextEditor();
  if (!editor) return;
  editor->startWorking();
  if (windowIsKey) editor->setIsFocused(true);
  if (triggerShowingSelection) {
    triggerShowingSelection = false;
    tellSelectionChanged(true);
  }
}

void LWTavrenDocument::textViewResignedFirstResponder() {
  if (mainTextEditor_) mainTextEditor_->setIsFocused(false);
}

void LWTavrenDocument::functionKey(int32_t key) {
  // The key stands for a character style variation, set through the character attribute editor, which does not
  // exist on this side yet.
  pf::log("functionKey: F%d has no character attribute editor to set a style variation with", int(key + 1));
}

bool LWTavrenDocument::respondsToTextCommand(const char* action) const {
  return findTextCommand(action) != nullptr;
}

bool LWTavrenDocument::performTextCommand(const char* action, const pf::String& representedObject) {
  const TextCommand* command = findTextCommand(action);
  if (!command) return false;
  LWTextEditor* editor = mainTextEditor();
  if (!editor) return true;
  disableTriggers();
  command->perform(*this, *editor, representedObject);
  enableTriggers();
  tellSelectionChanged(command->movesSelection);
  return true;
}

// --- Answers to the editor ------------------------------------------------------------------------------------------

LWStyleEnvironment* LWTavrenDocument::styleEnvironmentForTextEditor(LWTextEditor*) {
  return textModel() ? textModel()->styleEnvironment() : nullptr;
}

LWAutotitleSetup* LWTavrenDocument::autotitleSetupForTextEditor(LWTextEditor*) {
  return textModel() ? textModel()->autotitleSetup() : nullptr;
}

void LWTavrenDocument::refreshTextMarkingsForTextEditor(LWTextEditor*) { tellSelectionChanged(false); }

LWDocumentPart* LWTavrenDocument::documentPartForTextEditor(LWTextEditor*) {
  if (!mainColumnPart_) mainColumnPart_ = LWDocumentPart::mainColumnPart();
  return mainColumnPart_.get();
}

int32_t LWTavrenDocument::selectedPageTypeForTextEditor(LWTextEditor*) {
  // The page type of the page model at the start of the selection.
  if (!pageMap_ || !mainTextEditor_) return 0;
  LWNewPageModel* model = pageMap_->pageModelForOffset(mainTextEditor_->selectedRange().location);
  return model ? model->pageType() : 0;
}

void LWTavrenDocument::showLockedStyleSetAlertForTextEditor(LWTextEditor*) {
  pf::log("The style set is locked: its styles cannot be changed");
}
