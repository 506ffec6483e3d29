// The road of a key press inside the text editor: typed-character conversion, insertion at the selection in the
// typing attributes, the next style after Return, breaks, deletion, and setting the selection by range.
#include <algorithm>

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWString.h"
#include "editors/text/LWTextEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/text/LWTextLocation.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/InputManager.h"

namespace {

// Typed line feeds are turned into the paragraph break below before they reach the text.
constexpr char16_t kLineFeed = 0x000A;
constexpr char16_t kParagraphBreak = 0x000D;
// Stays inside its paragraph, which is why insertBreak accepts it even where paragraphs are not
// allowed.
constexpr char16_t kLineBreak = 0x2028;

// The word-break roles that continue a word: digits, Hebrew, apostrophes, Greek, Cyrillic, Arabic-Indic digits and
// letters. Any other typed character ends the word before it.
constexpr uint32_t kWordContinuingRoles = 0xF304;

// A paragraph break that a page, section or column break may take the place of: a plain one, not a list item's.
bool isPlainParagraphBreak(LWStringModel& model, uint32_t offset) {
  if (model.getCharacterAtIndex(offset) != kParagraphBreak) return false;
  pf::Ref<pf::Dictionary> attributes = model.attributesAtIndex(offset);
  // A break without attributes counts as plain; the mere presence of the key, whatever its value,
  // makes it a list item's.
  return !attributes || !attributes->containsKey("listLevel");
}

}  // namespace

// ---- Typing ------------------------------------------------------------------------------------------------------

void LWTextEditor::typeStringAtSelection(const pf::String& string, LWTextLanguage* language) {
  LWStringModel* model = stringModel();
  if (!model || string.isEmpty()) return;
  if (!editingEnabled()) {
    pf::beep();
    return;
  }
  keepSelectionInText();
  {
    // These guards span the whole loop and end with the block, so the string is one modification
    // and the spelling work below runs after it has closed.
    const TriggersDisabled triggers(*this);
    const LWStringModel::Modification modification(*model);
    willContinueTyping(hasMarkedText());
    if (LWUndoManager* um = undoManager()) um->willChange();
    // Characters go in one at a time because each conversion looks at the character before the
    // caret, which may be the one just typed.
    for (uint32_t i = 0; i < string.length(); ++i) typeCharacterAtSelection(string[i], language);
    didType();
  }
  // The word still being typed must carry no mark. After "teh" the word touching the caret is
  // cleared; after "teh " the caret touches no word on its left, so a mark set by the space is
  // kept.
  if (spellAsYouTypeMode() != 0) removeSpellingMarksForOffset(selection_->lowerOffset());
}

// Gives two results that may differ: the returned character, which callers test for a paragraph
// break, and the string to insert, which smart quotes may have supplied. Any output pointer may be
// null.
char16_t LWTextEditor::convertTypedCharacter(char16_t character, pf::String* stringToInsert, bool* isSpellingTrigger,
                                             bool* paragraphTrigger) {
  bool spelling = false, paragraph = false;
  pf::String insert;
  if (LWTypographerQuotesOptions* options = typographerQuotesOptions()) {
    const uint32_t lower = selection_->lowerOffset();
    LWStringModel* model = stringModel();
    // Zero stands for the start of the text, where no character precedes the caret.
    const char16_t previous = lower > 0 && model ? model->getCharacterAtIndex(lower - 1) : 0;
    insert = options->convertCharacter(&character, previous);
  }
  // Runs after the quote conversion, which may have changed the character through its pointer, so
  // the quote markers it can leave behind become plain quotes here.
  switch (character) {
    // The text keeps an end-of-text character of its own at the end, so a typed one is replaced by
    // a visible character.
    case LWString::kEOT: character = u'?'; break;
    case kLineFeed: character = kParagraphBreak; break;
    case LWTypographerQuotesOptions::kTypedSingleQuote: character = u'\''; break;
    case LWTypographerQuotesOptions::kTypedDoubleQuote: character = u'"'; break;
    default: break;
  }
  if (allowSpellingMarks_) {
    const int32_t mode = spellAsYouTypeMode();
    if (mode == 1) {
      const int32_t role = LWUDBGetCharacterWordBreakRole(character);
      // The range is tested before the shift, as shifting by a negative or too large count is
      // undefined. Role 12 gives 0xF304 >> 12 = 0xF, whose low bit is set, so the word goes on;
      // role 16 fails the range test and ends it, so an ampersand is a trigger.
      spelling = role > 15 || role < 0 || !((kWordContinuingRoles >> role) & 1);
    } else if (mode == 2 && LWUDBCharacterIsParagraphBreak(character)) {
      spelling = paragraph = true;
    }
  }
  // Built only after the switch, so it holds the replaced character; a string from the quote
  // conversion takes precedence.
  if (insert.isNull()) insert = pf::String::withCharacter(character);
  if (stringToInsert) *stringToInsert = insert;
  if (isSpellingTrigger) *isSpellingTrigger = spelling;
  if (paragraphTrigger) *paragraphTrigger = paragraph;
  return character;
}

// The next style is looked up before the insertion, which moves the selection, and applied after
// it, when the new paragraph exists.
void LWTextEditor::typeCharacterAtSelection(char16_t character, LWTextLanguage* language) {
  pf::String insert;
  bool spelling = false, paragraph = false;
  const char16_t converted = convertTypedCharacter(character, &insert, &spelling, &paragraph);

  // Return at the end of a paragraph whose style names a next style gives the new paragraph that style.
  LWParagraphStyle* nextStyle = nullptr;
  if (LWStringModel* model = attributedStringModel(); model && converted == kParagraphBreak) {
    // The character behind the selection has to be a paragraph break, so Return in the middle of a
    // paragraph leaves the style alone.
    const uint32_t higher = selection_->higherOffset();
    if (higher < model->length() && LWString::isParagraphBreak(model->getCharacterAtIndex(higher))) {
      pf::Ref<pf::Dictionary> attributes = model->attributesAtIndex(higher);
      auto* style = attributes ? dynamic_cast<LWParagraphStyle*>(attributes->objectForKey(kParagraphStyleKey)) : nullptr;
      LWStyleEnvironment* environment = owner_ ? owner_->styleEnvironmentForTextEditor(this) : nullptr;
      LWStyleSet* styleSet = environment ? environment->styleSet() : nullptr;
      if (style && styleSet && !style->nextStyleName().isEmpty())
        nextStyle = styleSet->matchParagraphStyleWithName(style->nextStyleName());
    }
  }

  // Remembered before the text changes, because it selects between two ways of inserting.
  const bool marked = hasMarkedText();
  pf::setCursorHiddenUntilMouseMoves(true);
  if (marked) {
    // The typed character takes the place of the composition and ends it.
    const TriggersDisabled triggers(*this);
    // The range {length, 0} puts the caret behind the new text. Clearing the marked range next
    // turns that text into ordinary text, and the early return skips both the next style and the
    // spelling trigger.
    setMarkedText(insert, pf::Range{insert.length(), 0}, pf::NotFoundRange, language);
    markedText_->setRange(pf::NotFoundRange, false);
    return;
  }
  // Neither selects the text nor ends the typing sequence, so the next key continues it.
  insertCharactersAtSelection(insert, false, false, language);
  LWStringModel* model = attributedStringModel();
  if (nextStyle && model) {
    // The caret now stands behind the new break, so this is the new paragraph and not the one that
    // was ended.
    const pf::Range paragraphRange = model->getParagraphRangeAtOffset(selection_->lowerOffset());
    if (LWUndoManager* um = undoManager()) um->leaveOpen();
    model->applyParagraphAttribute(kParagraphStyleKey, pf::Ref<pf::Object>(nextStyle), paragraphRange, true, true,
                                   changeAuthor());
    // The typing attributes were set before the style was applied, so they are read again from the
    // caret.
    pickNullStyleFromCaret();
  }
  // Steps back over the inserted text to the end of the finished word: with the caret at 4 after
  // one character the offset is 3. The minimum keeps the unsigned subtraction from wrapping.
  if (spelling) spellingTriggerAtOffset(selection_->lowerOffset() - std::min(insert.length(), selection_->lowerOffset()),
                                        paragraph);
}

// Replaces a given range instead of the selection, without converting characters or triggering
// spelling. The language argument is not used; the attributes at the start of the range apply.
void LWTextEditor::typeString(const pf::String& string, pf::Range range, LWTextLanguage*) {
  if (owner_) owner_->willPerformEditForTextEditor(this);
  LWStringModel* model = stringModel();
  if (!model || !editingEnabled()) return;
  // The last character of the text cannot be replaced: with length 10 a range may end at 9 at
  // most. The first test also rejects an empty text, so length - 1 cannot wrap.
  if (range.location >= model->length() || range.max() > model->length() - 1) return;
  keepSelectionInText();
  // The commit takes the place of a composition: what it replaces is ordinary text from now on.
  unmarkText();
  const TriggersDisabled triggers(*this);
  willContinueTyping();
  const uint32_t n = string.length();
  // Holds what a removal leaves in the text. New text goes behind it: for {5,3} that is offset 5
  // if all of it went and 8 if all of it stayed.
  pf::Range kept{range.location, 0};
  if (stringModelIsAttributed_) {
    // Copied before the removal, while the character that supplies the attributes is still there.
    auto attributes = model->attributesAtIndex(range.location)->mutableCopy();
    removeNonCharacterAttributes(*attributes);
    // The new text must not inherit the change marks of its neighbour; the author passed to the
    // insertion decides its own.
    removeTrackChangesAttributes(*attributes);
    pf::AttributedString inserted(string, attributes);
    if (range.length > 0) kept = model->removeCharactersInRange(range, nullptr, false, false);
    model->insertAttributedCharacters(inserted, kept.max(), false, changeAuthor(), range.length > 0);
  } else {
    if (range.length > 0) kept = model->removeCharactersInRange(range, nullptr, false, false);
    model->insertCharacters(string, kept.max());
  }
  if (range.length != kept.length + n) {
    // Both sides are made signed first, since the text may shrink: 3 characters replaced by 5 give
    // 2, and 3 replaced by 1 give -2.
    const int32_t delta = int32_t(kept.length + n) - int32_t(range.length);
    const LWTextLocationRange moved = LWTextLocationRangeAdjustForChangeInRange(
        LWTextLocationRangeMakeFromNSRange(selection_->asNSRange()), LWTextLocationRangeMakeFromNSRange(range), delta);
    const pf::Range r = LWTextLocationRangeGetRange(moved);
    selection_->setAnchoredSelectionSpec(LWAnchoredSelectionSpecMake(r.location, r.max(), true));
  }
  didType();
}

void LWTextEditor::insertBreak(const pf::String& breakCharacter) {
  if (breakCharacter.length() != 1) return;
  const char16_t b = breakCharacter[0];
  if (!allowParagraphs_ && b != kLineBreak) return;
  LWStringModel* model = attributedStringModel();
  // A selected range is replaced by the typing itself, so only a caret needs this. Line and
  // paragraph breaks are inserted beside an existing break, not in its place.
  if (model && selection_->isCaret() && b != kLineBreak && b != kParagraphBreak) {
    // A page, section or column break takes the place of an adjacent plain paragraph break.
    const uint32_t caret = selection_->lowerOffset();
    // The break before the caret is preferred to the one behind it. Selecting it lets the typing
    // below replace it: with the caret at 12 and a break at 11 the selection becomes {11,1}. The
    // bound in the second test keeps the last character of the text out of reach.
    if (caret > 0 && isPlainParagraphBreak(*model, caret - 1))
      setSelectionRange(pf::Range{caret - 1, 1});
    else if (caret + 1 < model->length() && isPlainParagraphBreak(*model, caret))
      setSelectionRange(pf::Range{caret, 1});
  }
  typeStringAtSelection(breakCharacter, nullptr);
}

void LWTextEditor::insertStringAtSelection(const pf::String& string) {
  // Read before the insertion, which collapses the selection to a caret.
  const bool replaced = selection_->isRange();
  pf::setCursorHiddenUntilMouseMoves(true);
  insertCharactersAtSelection(string, false, true, nullptr);
  if (replaced && spellAsYouTypeMode() != 0) removeSpellingMarksForOffset(selection_->lowerOffset());
}

// ---- Insertion and replacement -----------------------------------------------------------------------------------

void LWTextEditor::insertCharactersAtSelection(const pf::String& string, bool select, bool clearTypingSequance,
                                               LWTextLanguage* language) {
  // The owner is told before editingEnabled() is asked, so a change it makes in this call is taken
  // into account.
  if (owner_) owner_->willPerformEditForTextEditor(this);
  LWStringModel* model = stringModel();
  if (!model || !editingEnabled()) return;
  keepSelectionInText();
  const TriggersDisabled triggers(*this);
  if (stringModelIsAttributed_) {
    // The replaced text gives its first character's attributes to the new text, so they are taken
    // before it is removed. A caret keeps the typing attributes already collected.
    if (selection_->isRange()) setNullStyleFromIndex(selection_->lowerOffset());
    setNullStyleLanguage(language);
    // A copy, so that later changes to the typing attributes cannot reach the inserted text.
    pf::AttributedString inserted(string, nullStyle_->mutableCopy());
    insertAttributedCharactersAtSelection(inserted, false, select, clearTypingSequance, false);
  } else {
    abortMarkedText();
    pf::Range kept{selection_->lowerOffset(), 0};
    if (selection_->isRange()) kept = model->removeCharactersInRange(selection_->asNSRange(), nullptr, false, false);
    // As no author is passed to the removal, plain text has no tracked changes here.
    model->insertCharacters(string, kept.max());
    selectInserted(pf::Range{kept.max(), string.length()}, select, clearTypingSequance);
  }
}

void LWTextEditor::insertAttributedCharactersAtSelection(const pf::AttributedString& string,
                                                         bool respectRangingAttributes, bool select,
                                                         bool clearTypingSequance, bool blockTrackChanges) {
  if (owner_) owner_->willPerformEditForTextEditor(this);
  LWStringModel* model = attributedStringModel();
  if (!model || !editingEnabled()) return;
  // A null author makes both the removal and the insertion untracked.
  LWChangeAuthor* author = blockTrackChanges ? nullptr : changeAuthor();
  keepSelectionInText();
  const TriggersDisabled triggers(*this);
  abortMarkedText();
  const LWStringModel::Modification modification(*model);
  if (LWUndoManager* um = undoManager()) um->willChange();
  // A tracked removal can leave the old text in place, and the new text must follow it: for a
  // selection of {4,3} that stays, the insertion is at 7, otherwise at 4.
  pf::Range kept{selection_->lowerOffset(), 0};
  if (selection_->isRange())
    kept = model->removeCharactersInRange(selection_->asNSRange(), author, shouldHideDeletions(), true);
  model->insertAttributedCharacters(string, kept.max(), respectRangingAttributes, author, kept.length > 0);
  // Covers the new text alone, not a tracked deletion left in front of it.
  selectInserted(pf::Range{kept.max(), string.length()}, select, clearTypingSequance);
}

// Leaves either the inserted text selected or a caret behind it, and scrolls only once the
// selection is final.
void LWTextEditor::selectInserted(pf::Range inserted, bool select, bool clearTypingSequance) {
  if (select)
    selection_->adaptToRangePosition(inserted, false);
  else
    selection_->_setAnchore(inserted.max(), inserted.max(), true, false);
  if (clearTypingSequance) this->clearTypingSequance();
  triggerScrollToSelection(false, false);
}

// The replacement stays selected and ends the typing sequence, so the next key starts a new one.
void LWTextEditor::replaceSelectionWithString(const pf::String& string) {
  insertCharactersAtSelection(string, true, true, nullptr);
}

void LWTextEditor::replaceSelectionWithAttributedString(const pf::AttributedString& string, bool blockTrackChanges) {
  insertAttributedCharactersAtSelection(string, true, true, true, blockTrackChanges);
}

// ---- Deletion ----------------------------------------------------------------------------------------------------

pf::Range LWTextEditor::deleteTextAtSelection(bool forward, bool smart, bool atomic, uint32_t count) {
  LWStringModel* model = stringModel();
  if (!model) return pf::NotFoundRange;
  if (!editingEnabled()) {
    pf::beep();
    return pf::NotFoundRange;
  }
  keepSelectionInText();
  // Only a single delete reports a range; repeated ones return NotFoundRange even when they
  // succeeded.
  if (count == 1) return deleteOnce(forward, smart, atomic);
  // Auto-repeated deletes: one modification, one undo step.
  {
    const TriggersDisabled triggers(*this);
    const LWStringModel::Modification modification(*model);
    willContinueTyping();
    if (LWUndoManager* um = undoManager()) um->willChange();
    // Each pass starts from the selection the last one left, so a selected range goes first and
    // the following passes delete from the caret.
    for (uint32_t i = 0; i < count; ++i) deleteOnce(forward, smart, atomic);
  }
  return pf::NotFoundRange;
}

// Returns what the removal left in the text, which is not empty when a tracked deletion stays
// visible, or an empty range at the caret when nothing was deleted.
pf::Range LWTextEditor::deleteOnce(bool forward, bool smart, bool atomic) {
  if (owner_) owner_->willPerformEditForTextEditor(this);
  LWStringModel* model = stringModel();
  unmarkText();
  pf::Range result{0, 0};
  {
    const TriggersDisabled triggers(*this);
    if (atomic)
      clearTypingSequance();
    else
      willContinueTyping();
    LWChangeAuthor* author = changeAuthor();
    const bool hide = shouldHideDeletions();
    const uint32_t length = model->length();
    if (selection_->isRange()) {
      const pf::Range range =
          smart && selection_->isSmart() ? selection_->rangeForSmartDelete() : selection_->asNSRange();
      // Taken from the first character before it goes, so that text typed next looks like the text
      // deleted.
      setNullStyleFromIndex(range.location);
      const bool wasSmart = selection_->isSmart();
      result = model->removeCharactersInRange(range, author, hide, false);
      // If the deleted text is gone from view, a caret takes its place; a visible tracked deletion
      // stays selected, with its smart state as it was read before the removal.
      if (!author || hide || result.length == 0)
        selection_->_setAnchore(result.location, result.location, true, false);
      else
        selection_->adaptToRangePosition(result, wasSmart);
      triggerScrollToSelection(false, false);
    } else if (forward) {
      const uint32_t caret = selection_->lowerOffset();
      // The end-of-text character is never deleted.
      const pf::Range range = caret + 1 < length ? model->getQuantizedRangeForOffset(caret, true) : pf::Range{caret, 0};
      // The range may span several characters, so its end is tested as well. With length 10, a
      // caret at 8 may delete {8,1}, which ends at 9, while a caret at 9 deletes nothing.
      if (range.length != 0 && range.max() < length) {
        result = model->removeCharactersInRange(range, author, hide, false);
        // The caret moves past a deletion that stays, so the next forward delete reaches new text:
        // {4,1} kept puts it at 5, {4,0} leaves it at 4.
        selection_->_setAnchore(result.max(), result.max(), true, false);
        triggerScrollToSelection(false, false);
      } else {
        result = pf::Range{caret, 0};
      }
    } else if (selection_->lowerOffset() > 0) {
      const pf::Range range = model->getQuantizedRangeForOffset(selection_->lowerOffset(), false);
      if (range.length != 0) {
        setNullStyleFromIndex(range.location);
        result = model->removeCharactersInRange(range, author, hide, false);
        // Backward, the caret goes in front of what stays, so repeated deletes keep moving towards
        // the start.
        selection_->_setAnchore(result.location, result.location, true, false);
        triggerScrollToSelection(false, false);
      } else {
        result = pf::Range{selection_->lowerOffset(), 0};
      }
    }
  }
  if (!atomic) didType();
  // Deleting changes the word at the caret and may join two, so an old mark there no longer
  // applies.
  if (spellAsYouTypeMode() != 0) removeSpellingMarksForOffset(selection_->lowerOffset());
  return result;
}

// ---- Selection by range ------------------------------------------------------------------------------------------

void LWTextEditor::setSelectedRange(pf::Range range) {
  // The notifications enclose the change, and the typing attributes are refreshed before the
  // second one, so whoever it reaches finds them up to date.
  willChangeSelection();
  _setSelectedRange(range);
  if (selection_->isCaret()) pickNullStyleFromCaret();
  didChangeSelection();
}

void LWTextEditor::_setSelectedRange(pf::Range range) {
  // Views and owners hand in ranges of the text they showed; a range past the end is kept inside the text.
  const uint32_t length = textLength();
  // The last character of the text stays outside any selection made here, so the furthest caret
  // position is length - 1.
  const uint32_t last = length > 0 ? length - 1 : 0;
  const uint32_t location = std::min(range.location, last);
  // Added in 64 bits, as a large location plus length would wrap in 32. With length 10, {7,5}
  // becomes {7,2} and {20,3} a caret at 9.
  const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(range.location) + range.length, last));
  if (end <= location)
    selection_->adaptToSinglePosition(location, true);
  else
    selection_->adaptToRangePosition(pf::Range{location, end - location}, false);
}

// Neither limits the range nor sends notifications, so callers must pass a range inside the text,
// as insertBreak does.
void LWTextEditor::setSelectionRange(pf::Range range) { selection_->adaptToRangePosition(range, false); }

void LWTextEditor::rawSetSelection(LWAnchoredSelectionSpec spec) { selection_->setAnchoredSelectionSpec(spec); }

void LWTextEditor::selectAll() {
  willChangeSelection();
  selection_->selectAll();
  clearTypingSequance();
  didChangeSelection();
}

// ---- Mouse -------------------------------------------------------------------------------------------------------

void LWTextEditor::userClicked(uint32_t offset, bool leadingEdge, int32_t clickCount, bool, uint32_t modifierFlags) {
  // A click ends the typing sequence, so what is typed afterwards does not join what was typed
  // before it.
  clearTypingSequance();
  willChangeSelection();
  selection_->mouseClick(offset, leadingEdge, clickCount, modifierFlags);
  pickNullStyleFromCaret();
  didChangeSelection();
}

// Typing attributes are not picked up while dragging; that waits until the button is released.
void LWTextEditor::userDragged(uint32_t offset, bool leadingEdge) {
  willChangeSelection();
  selection_->mouseDragged(offset, leadingEdge);
  didChangeSelection();
}

void LWTextEditor::userReleasedMouseButton() {
  // A release without tracking must not reach the selection, but the typing attributes are
  // refreshed either way.
  if (selection_->isTracking()) selection_->mouseReleased();
  pickNullStyleFromCaret();
}

// ---- Spelling marks at the caret ---------------------------------------------------------------------------------


