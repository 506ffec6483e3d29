// Input-method marked text: the provisional text of a composition is inserted into the string like any other text
// and replaced at every step; the whole composition is one undo step.
#include "editors/text/LWTextEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "platform/foundation/InputManager.h"

// Keeps an input method's provisional text in the string and the record of where it lies. A first
// step in setMarkedText writes over the replacement range or the selection; each later step swaps
// the marked characters at the same location. unmarkText and restMarkedText drop the mark but
// leave the characters, while abortMarkedText takes the characters out too. verifyMarkedText
// compares the selection with the mark and tells the input manager the outcome. markedText_ and
// selection_ hold offsets into the whole string, whereas the input manager is given offsets
// counted from the start of the mark.
void LWTextEditor::setMarkedText(const pf::String& string, pf::Range selectedRange, pf::Range replacementRange,
                                 LWTextLanguage* language) {
  if (owner_) owner_->willPerformEditForTextEditor(this);
  LWStringModel* model = stringModel();
  if (!model || !editingEnabled()) return;
  keepSelectionInText();
  const uint32_t n = string.length();
  // The selection inside the marked string, kept inside it.
  const uint32_t a = std::min(selectedRange.location, n);
  // Since a is at most n, n - a cannot wrap. With a string of 4 and a selected range of {3, 5}, a
  // is 3 and l is 1.
  const uint32_t l = std::min(selectedRange.length, n - a);
  LWChangeAuthor* author = changeAuthor();
  if (hasMarkedText()) {
    const pf::Range marked = markedText_->range();
    const bool isReplace = markedText_->isReplace();
    {
      const TriggersDisabled triggers(*this);
      // The style is read before the removal below, which takes away the characters that carry it;
      // the language is then set on top of it.
      setNullStyleFromIndex(marked.location);
      setNullStyleLanguage(language);
      willContinueTyping(true);
      // No author is passed, so the characters of the previous step go as a plain removal and do
      // not stay behind as a tracked deletion.
      model->removeCharactersInRange(marked, nullptr, false, false);
      if (stringModelIsAttributed_)
        model->insertAttributedCharacters(pf::AttributedString(string, nullStyle_->mutableCopy()), marked.location,
                                          false, author, isReplace);
      else
        model->insertCharacters(string, marked.location);
      selection_->adaptToRangePosition(pf::Range{marked.location + a, l}, false);
      didType();
      triggerScrollToSelection(false, false);
    }
    // Only the length of the mark changes between steps: {10, 3} replaced by five characters
    // becomes {10, 5}. The replace flag of the first step is carried along, because every later
    // insertion passes it again.
    markedText_->setRange(pf::Range{marked.location, n}, isReplace);
    return;
  }
  pf::Range replace = replacementRange.location == pf::NotFound ? selection_->asNSRange() : replacementRange;
  const uint32_t length = model->length();
  // The range has to end before the last character of the string. With a length of 10, {8, 1} is
  // accepted, but {8, 2} falls back to the selection. In an empty string the first test already
  // holds, so length - 1 is not evaluated.
  if (replace.location >= length || replace.max() > length - 1) replace = selection_->asNSRange();
  const TriggersDisabled triggers(*this);
  willContinueTyping();
  // The new text goes in at kept.max(). With nothing to replace that is simply replace.location;
  // after a removal it is the end of the range the removal returns.
  pf::Range kept{replace.location, 0};
  bool isReplace = false;
  if (stringModelIsAttributed_) {
    if (replace.length) {
      setNullStyleFromIndex(replace.location);
      // Unlike the provisional characters above, this is text that stood there before the
      // composition, so its deletion carries the author and follows the setting for hidden
      // deletions.
      kept = model->removeCharactersInRange(replace, author, shouldHideDeletions(), true);
      isReplace = true;
    }
    setNullStyleLanguage(language);
    model->insertAttributedCharacters(pf::AttributedString(string, nullStyle_->mutableCopy()), kept.max(), false, author,
                                      isReplace);
  } else {
    if (replace.length) kept = model->removeCharactersInRange(replace, nullptr, false, false);
    model->insertCharacters(string, kept.max());
  }
  selection_->adaptToRangePosition(pf::Range{kept.max() + a, l}, false);
  markedText_->setRange(pf::Range{kept.max(), n}, isReplace);
  didType();
  triggerScrollToSelection(false, false);
}

void LWTextEditor::unmarkText() {
  if (hasMarkedText()) markedText_->setRange(pf::NotFoundRange, false);
}

void LWTextEditor::restMarkedText() {
  unmarkText();
  pf::InputManager::currentInputManager()->markedTextAbandoned(owner_ ? owner_->inputManagerClientForTextEditor(this)
                                                                      : nullptr);
}

void LWTextEditor::abortMarkedText() {
  if (owner_) owner_->willPerformEditForTextEditor(this);
  if (!hasMarkedText()) return;
  LWStringModel* model = stringModel();
  if (!model) return;
  const pf::Range marked = markedText_->range();
  const TriggersDisabled triggers(*this);
  model->removeCharactersInRange(marked, nullptr, false, false);
  markedText_->setRange(pf::NotFoundRange, false);
  // The old selection may point into the removed characters, so it becomes a caret where they
  // began.
  selection_->_setAnchore(marked.location, marked.location, true, false);
}

void LWTextEditor::verifyMarkedText() {
  if (!hasMarkedText()) return;
  const pf::Range marked = markedText_->range();
  const pf::Range selected = selection_->asNSRange();
  pf::TextInputClient* client = owner_ ? owner_->inputManagerClientForTextEditor(this) : nullptr;
  pf::InputManager* manager = pf::InputManager::currentInputManager();
  // Both ends of the mark count as inside. For a mark of {10, 4}, a caret at 14 is reported as {4,
  // 0}, while a caret at 15 abandons the composition.
  if (selected.location >= marked.location && selected.max() <= marked.max()) {
    manager->markedTextSelectionChanged(pf::Range{selected.location - marked.location, selected.length}, client);
  } else {
    manager->markedTextAbandoned(client);
    unmarkText();
  }
}

pf::Rect LWTextEditor::firstRectForCharacterRange(pf::Range range) {
  LWStrikeContainerProvider* provider = containerProvider();
  if (!provider) return pf::Rect{};
  // Only the container that holds the start of the range is asked, so a range that runs on into
  // another container is answered with its first rectangle here.
  const LWStrikeBox* container = provider->strikeContainerProviderGetContainerForOffset(range.location);
  if (!container) return pf::Rect{};
  const std::vector<pf::Rect> rects = container->getSelectionRectsForRange(range, true, true);
  if (rects.empty()) return pf::Rect{};
  pf::Point translation{};
  // viewForContainer is called for the translation it fills in, which moves the rectangle out of
  // the container's own coordinates.
  provider->viewForContainer(*container, translation);
  return rects.front().offsetBy(translation.x, translation.y);
}
