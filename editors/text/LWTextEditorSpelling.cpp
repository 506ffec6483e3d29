// Spell-as-you-type: a word is checked when typing ends it or the caret leaves it, and unmarked while the caret is
// in it. A misspelling is the character attribute "characterSpellingKey", set and removed without undo and without
// reflow; the lines draw it from their spelling marks.
#include <algorithm>

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWSpellCheckerAdditions.h"
#include "editors/text/LWSpellingMarkRenderer.h"
#include "editors/text/LWTextEditor.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/spelling/SpellChecker.h"

namespace {

// Word-break roles of words that are checked: Hebrew, Greek, Cyrillic, Arabic-Indic digits, letters; the word
// lookup around an offset also admits the ampersand.
bool isSpellingRole(int32_t role, bool allowAmpersand) {
  // Both kinds of caller pass the role of the word's first character, so that one character
  // decides for the whole word: a word that opens with an ASCII digit is never sent to the
  // spelling service.
  return role == 8 || role == 12 || role == 13 || role == 14 || role == 15 || (allowAmpersand && role == 16);
}

}  // namespace

// Prefers the word that covers the offset and falls back to the one that ends right before it. In
// "cat dog" offset 3 is on the space, so the character at 2 is tried and gives the range {0,3};
// offset 4 gives "dog" directly.
pf::Range LWTextEditor::getWordRelevantToOffset(uint32_t offset) const {
  LWStringModel* model = attributedStringModel();
  if (!model) return pf::NotFoundRange;
  auto relevant = [&](uint32_t at) {
    // The range is tested before its first character is read, so an empty word, or one reaching
    // past the text, never leads to an index outside it.
    const pf::Range word = model->getWordRangeAtOffset(at);
    return word.length > 0 && word.max() <= model->length() &&
           isSpellingRole(LWUDBGetCharacterWordBreakRole(model->getCharacterAtIndex(word.location)), true);
  };
  if (offset < model->length() && relevant(offset)) return model->getWordRangeAtOffset(offset);
  if (offset == 0 || !relevant(offset - 1)) return pf::NotFoundRange;
  return model->getWordRangeAtOffset(offset - 1);
}

// Returns the misspelled part of the word in text offsets. Every reason not to mark it, from an
// unsuitable range to a failing service, gives NotFoundRange, so callers need only test the
// length.
pf::Range LWTextEditor::misspelledRangeOfWord(pf::Range word, bool allowAmpersand) {
  LWStringModel* model = attributedStringModel();
  if (!model || word.length == 0 || word.location == pf::NotFound || word.max() > model->length())
    return pf::NotFoundRange;
  if (!isSpellingRole(LWUDBGetCharacterWordBreakRole(model->getCharacterAtIndex(word.location)), allowAmpersand))
    return pf::NotFoundRange;
  // The first character's attributes choose the language, so a word that changes language midway
  // is checked wholly in the first one. Without a spelling language the word counts as correct.
  LWTextLanguage* language = resolveTextLanguage(*model->attributesAtIndex(word.location));
  if (!language || language->spellingLanguage().isEmpty()) return pf::NotFoundRange;
  pf::SpellChecker* checker = pf::SpellChecker::sharedSpellChecker();
  if (!checker) return pf::NotFoundRange;
  try {
    // Only the word itself is handed over, so the answer counts from the word's start.
    const pf::Range found = LWSpellCheckerAdditions::tavrenCheckSpellingOfString(
        *checker, model->substringWithRange(word), 0, language->spellingLanguage(),
        owner_ ? owner_->spellDocumentTagForTextEditor(this) : 0);
    // A result longer than the word is dropped, which keeps the shifted range inside the word. For
    // a word at {10,5} a result of {2,3} becomes {12,3}.
    if (found.length == 0 || found.max() > word.length) return pf::NotFoundRange;
    return pf::Range{word.location + found.location, found.length};
  } catch (const pf::Exception& e) {
    // A failing service is logged and the word treated as correct, so typing goes on without a
    // mark.
    pf::log(pf::String(u"LWTextEditor: the spelling service failed: ") + pf::String::fromUTF8(e.what()));
    return pf::NotFoundRange;
  }
}

// Brings the drawn marks in line with the text's attributes, which the callers have to change
// beforehand. With render false the old marks are only taken away.
void LWTextEditor::rebuildSpellingMarksInRange(pf::Range range, bool render) {
  LWStringModel* model = attributedStringModel();
  LWStrikeContainerProvider* provider = containerProvider();
  pf::AttributedString* text = model ? model->attributedString() : nullptr;
  // Lines waiting for their layout run, or not reached through a provider, are set again by a layout run from the
  // text's marks.
  const bool current = !owner_ || owner_->linesAreCurrentForTextEditor(this);
  // An editor without an owner counts its lines as current. The range must not be empty here,
  // since max() - 1 is read below.
  if (provider && text && range.length && current) {
    // Whole paragraphs: their lines hold no mark of another paragraph, so none is lost.
    const pf::Range first = model->getParagraphRangeAtOffset(range.location);
    // The last character is asked for, not the end, because the end offset may already belong to
    // the next paragraph.
    const pf::Range last = model->getParagraphRangeAtOffset(range.max() - 1);
    // With paragraphs {0,10} and {10,8}, a range of {4,9} ends on character 12, so the rebuilt
    // stretch runs from 0 to 18.
    const uint32_t end = std::min(std::max(last.max(), range.max()), model->length());
    const uint32_t start = std::min(first.location, range.location);
    auto renderer = pf::make<LWSpellingMarkRenderer>(provider, *text, pf::Range{start, end - start});
    // Old marks go before new ones are rendered, and the redraw comes last so that it covers both
    // changes.
    renderer->removeRenderingAndInvalidate();
    if (render) renderer->renderMarks();
    renderer->redrawChangedLines();
  } else if (model && range.length) {
    model->demageRenderingAtRange(range);
  }
  // The owner is told on either path, even when the range was empty and no line was touched.
  if (owner_) owner_->refreshTextMarkingsForTextEditor(this);
}

void LWTextEditor::setSpellingMarksForOffset(uint32_t offset) {
  LWStringModel* model = attributedStringModel();
  if (!model || !allowSpellingMarks_) return;
  // NotFoundRange may be passed straight in: it is answered with NotFoundRange, so a caret between
  // words ends at the next test.
  const pf::Range misspelled = misspelledRangeOfWord(getWordRelevantToOffset(offset), true);
  if (misspelled.length == 0) return;
  // The true passes the mark on at once; the paragraph trigger passes false and flushes once at
  // the end instead.
  model->setMisspelledRange(misspelled, true);
  rebuildSpellingMarksInRange(model->getParagraphRangeAtOffset(misspelled.location), true);
}

// Clears the whole word, even where the mark covers only a part of it.
void LWTextEditor::removeSpellingMarksForOffset(uint32_t offset) {
  LWStringModel* model = attributedStringModel();
  if (!model || !allowSpellingMarks_) return;
  const pf::Range word = getWordRelevantToOffset(offset);
  if (word.length == 0) return;
  // This runs after ordinary typing and deletion, so a word that had no mark must not cost a
  // rebuild of its paragraph.
  if (!model->removeSpellingMarksInRange(word)) return;
  rebuildSpellingMarksInRange(model->getParagraphRangeAtOffset(word.location), true);
}

// The offset is where the ending character was inserted, so the finished word lies at offset - 1.
// After "teh" and a space the offset is 3 and character 2 finds the word {0,3}.
void LWTextEditor::spellingTriggerAtOffset(uint32_t offset, bool isParagraphTrigger) {
  LWStringModel* model = attributedStringModel();
  if (!model || !allowSpellingMarks_ || offset == 0 || spellAsYouTypeMode() == 0) return;
  if (isParagraphTrigger) {
    // Every word of the paragraph that just ended, marked without passing each mark on (a table cell writes its
    // text back on every pass); the paragraph is passed on and redrawn once after.
    const pf::Range paragraph = model->getParagraphRangeAtOffset(offset - 1);
    // A paragraph this short has no room for both a word and its break.
    if (paragraph.length < 2) return;
    bool marked = false;
    for (uint32_t at = paragraph.location; at < paragraph.max();) {
      const pf::Range word = model->getWordRangeAtOffset(at);
      // A range that does not reach beyond the current position would stall the loop, so it steps
      // on by one character.
      if (word.length == 0 || word.max() <= at) {
        ++at;
        continue;
      }
      const pf::Range misspelled = misspelledRangeOfWord(word, false);
      if (misspelled.length) {
        model->setMisspelledRange(misspelled, false);
        marked = true;
      }
      at = word.max();
    }
    if (!marked) return;
    model->flushChangesWithoutUndo();
    rebuildSpellingMarksInRange(paragraph, true);
    return;
  }
  // A word opening with an ampersand is passed over here, though it is accepted when the caret
  // leaves a word.
  const pf::Range misspelled = misspelledRangeOfWord(model->getWordRangeAtOffset(offset - 1), false);
  if (misspelled.length) {
    model->setMisspelledRange(misspelled, true);
    if (owner_) owner_->refreshTextMarkingsForTextEditor(this);
  }
}

void LWTextEditor::updateSpellingMarksForMoveFrom(uint32_t oldOffset, uint32_t newOffset) {
  const int32_t mode = spellAsYouTypeMode();
  if (mode != 1 && mode != 2) return;
  // Moving inside one word changes nothing, and neither does moving between two places without a
  // word, as both then give NotFoundRange.
  if (getWordRelevantToOffset(oldOffset).location == getWordRelevantToOffset(newOffset).location) return;
  // The word entered loses its mark and the word left behind is checked.
  removeSpellingMarksForOffset(newOffset);
  setSpellingMarksForOffset(oldOffset);
}

// No caret stays behind to keep a word unmarked, so the words it touched are checked now.
void LWTextEditor::updateSpellingMarksBeforeLeavingEditor() {
  LWStringModel* model = attributedStringModel();
  const int32_t mode = spellAsYouTypeMode();
  if (!model || !allowSpellingMarks_ || (mode != 1 && mode != 2)) return;
  const uint32_t lower = selection_->lowerOffset();
  if (selection_->isRange()) {
    // Both ends may sit in unmarked words, and the higher one may lie outside the paragraph that
    // mode 2 checks below.
    setSpellingMarksForOffset(lower);
    setSpellingMarksForOffset(selection_->higherOffset());
  }
  if (mode == 2) {
    const pf::Range paragraph = model->getParagraphRangeAtOffset(std::min(lower, model->length()));
    if (paragraph.length == 0) return;
    model->checkSpellingInRange(paragraph, owner_ ? owner_->spellDocumentTagForTextEditor(this) : 0, false, false,
                                false);
    model->flushChangesWithoutUndo();
    rebuildSpellingMarksInRange(paragraph, true);
  } else {
    setSpellingMarksForOffset(lower);
  }
}

void LWTextEditor::updateSpellingMarksAroundSelection() {
  const int32_t mode = spellAsYouTypeMode();
  if (!allowSpellingMarks_ || (mode != 1 && mode != 2)) return;
  removeSpellingMarksForOffset(selection_->lowerOffset());
  if (selection_->isRange()) removeSpellingMarksForOffset(selection_->higherOffset());
}

// Asks the spelling service again instead of reading the marks, so the answer does not depend on a
// mark having been set. The selection must match the word exactly.
bool LWTextEditor::selectionIsSingleMissplelledWord() {
  if (!allowSpellingMarks_ || !selection_->isRange()) return false;
  const pf::Range word = getWordRelevantToOffset(selection_->lowerOffset());
  if (word != selection_->asNSRange()) return false;
  return misspelledRangeOfWord(word, true).length > 0;
}

// ---- Spelling commands -------------------------------------------------------------------------------------------

void LWTextEditor::tavrenCorrectSpelling(const pf::String& guess) {
  // Only a null guess is refused; an empty one still replaces the selection, and so deletes it.
  if (!guess.isNull()) replaceSelectionWithString(guess);
}

void LWTextEditor::tavrenIgnoreSpelling() {
  const pf::String word = getSelectionAsString();
  pf::SpellChecker* checker = pf::SpellChecker::sharedSpellChecker();
  if (word.isEmpty() || !checker) return;
  try {
    checker->ignoreWord(word, owner_ ? owner_->spellDocumentTagForTextEditor(this) : 0);
  } catch (const pf::Exception& e) {
    pf::log(pf::String(u"LWTextEditor: the spelling service failed: ") + pf::String::fromUTF8(e.what()));
    // The word was not ignored, so its mark stays.
    return;
  }
  // Only the word at the selection is unmarked; marks on its other occurrences are not touched
  // here.
  removeSpellingMarksForOffset(selection_->lowerOffset());
}

void LWTextEditor::tavrenLearnSpelling() {
  const pf::String word = getSelectionAsString();
  if (word.isEmpty()) return;
  LWTextLanguage* language = selectionLanguage();
  // A word is learned for one language, so without a spelling language nothing is learned and the
  // mark stays.
  if (!language || language->spellingLanguage().isEmpty()) return;
  LWSpellCheckerAdditions::tavrenLearnWord(word, language->spellingLanguage());
  removeSpellingMarksForOffset(selection_->lowerOffset());
}

void LWTextEditor::checkSpellingInSelection() {
  LWStringModel* model = attributedStringModel();
  if (!model || !allowSpellingMarks_) return;
  const pf::Range selected = selection_->asNSRange();
  // Both ends grow to whole words, since half a word would be checked as a wrong one. Selecting
  // {2,4} in "some words" gives start 0 and end 10.
  const uint32_t start = std::min(model->getWordRangeAtOffset(selected.location).location, selected.location);
  const uint32_t end = std::max(model->getWordRangeAtOffset(selected.max()).max(), selected.max());
  const pf::Range range{start, std::min(end, model->length()) - start};
  model->checkSpellingInRange(range, owner_ ? owner_->spellDocumentTagForTextEditor(this) : 0, true, true, true);
  model->flushChangesWithoutUndo();
  rebuildSpellingMarksInRange(range, true);
}
