/*
 * Replaces a run of changed text by one character whose record carries the run, and later swaps
 * the run back in. Packing lifts the run out with its attributes, stores it through the record's
 * copyBySettingContents, and sets aside the attributes of the text behind a trailing break, which
 * removing the break would lose. Expanding reads both back from the record at an offset. The
 * whole-text expansion walks attribute runs and calls the single expansion at each hidden record,
 * advancing by the length it answers.
 */
#include "model/trackchanges/LWHiddenChanges.h"

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// Deletion is looked up first, so it wins when both records are hidden. A hidden flag is enough
// here; contents are not required. The answer points at a shared key constant, not at a string the
// caller owns.
const pf::String* hiddenInsertionDeletionKey(const pf::Dictionary* attributes) {
  if (!attributes) return nullptr;
  for (const pf::String* key : {&kCharacterDeletionKey, &kCharacterInsertionKey}) {
    auto* record = pf::cast<LWCharacterInsertionDeletion>(attributes->objectForKey(*key));
    if (record && record->isHidden()) return key;
  }
  return nullptr;
}

bool packInsertionDeletionAtRange(pf::MutableAttributedString& text, pf::Range range, const pf::String& key,
                                  uint32_t possibleBreakCharacters) {
  const uint32_t length = text.length();
  // The location is tested before the subtraction so that it can't wrap below zero, and comparing
  // lengths avoids an overflowing location plus length.
  if (range.length == 0 || range.location >= length || range.length > length - range.location) return false;
  auto record = pf::cast<LWCharacterInsertionDeletion>(text.attributeAtIndex(key, range.location));
  if (!record) return false;

  const uint32_t end = range.location + range.length;
  pf::Ref<pf::MutableDictionary> following;
  // With "ab", a paragraph break and "cd", packing {1, 2} gives end 3: the last packed character
  // is the break, so the attributes of "c" at 3 are kept. A run that reaches the end of the text
  // has nothing behind it to keep.
  if (end < length) {
    const char16_t last = text.characterAtIndex(end - 1);
    if (LWUDBCharacterIsParagraphBreak(last)) {
      auto after = text.attributesAtIndex(end);
      following = dictionaryByExtractingParagraphRangingAttributes(*after)->mutableCopy();
      if ((possibleBreakCharacters & 4) && LWUDB_IsPageStyleBreak(last))
        following->addEntriesFromDictionary(*dictionaryByExtractingPageRangingAttributes(*after));
      if ((possibleBreakCharacters & 2) && LWUDB_IsSectionBreak(last))
        following->addEntriesFromDictionary(*dictionaryByExtractingSectionRangingAttributes(*after));
    }
  }

  auto contents = text.attributedSubstring(range)->mutableCopy();
  // The contents drop the record being packed, so the stored run doesn't carry the change it is
  // stored in.
  contents->removeAttribute(key, pf::Range{0, contents->length()});
  auto packed = pf::make<pf::MutableAttributedString>(pf::AttributedString(pf::String::withCharacter(kLWPackedChangeCharacter),
                                                                           contents->attributesAtIndex(0)));
  // The new record goes on last, over attributes taken from the run's first character, so the
  // packed character otherwise looks like the start of the run.
  packed->addAttribute(key, record->copyBySettingContents(contents.get(), following.get()), pf::Range{0, 1});
  text.replaceCharacters(range, *packed);
  if (possibleBreakCharacters) fixRangingAttributesAt(text, range.location + 1, possibleBreakCharacters);
  return true;
}

uint32_t crudlyExpandInsertionDeletionAtOffset(pf::MutableAttributedString& text, uint32_t offset,
                                               const pf::String& key) {
  if (offset >= text.length()) return 0;
  pf::Range run;
  // The search starts at offset, so the run found begins there and everything sharing the record
  // is replaced in one step.
  auto record = pf::cast<LWCharacterInsertionDeletion>(text.attributeAtIndexLongestEffectiveRange(
      key, offset, &run, pf::Range{offset, text.length() - offset}));
  if (!record || !record->isHidden() || !record->contents()) return 0;
  auto contents = record->contents()->mutableCopy();
  const uint32_t m = contents->length();
  if (m) contents->addAttribute(key, record, pf::Range{0, m});
  text.replaceCharacters(run, *contents);
  const uint32_t next = offset + m;
  if (auto* following = record->nextRangingAttributes(); following && next < text.length()) {
    // Packing made the paragraph after the run take the attributes of the one before it, over its whole length
    // (and the section or page range likewise): give each level its own attributes back over all of it.
    matchParagraphRangingAttributesWithDict(text, dictionaryByExtractingParagraphRangingAttributes(*following),
                                            pf::Range{next, findParagraphEnd(text, next) - next});
    // An empty dictionary means the run held no break of this level, so the section that follows
    // is left alone.
    if (auto section = dictionaryByExtractingSectionRangingAttributes(*following); !section->isEmpty())
      matchSectionRangingAttributesWithDict(text, section, pf::Range{next, findSectionEnd(text, next) - next});
    if (auto page = dictionaryByExtractingPageRangingAttributes(*following); !page->isEmpty())
      matchPageRangingAttributesWithDict(text, page, pf::Range{next, findPageRangeEnd(text, next) - next});
  }
  return m;
}

namespace {

// Asks for contents as the expansion does. A hidden record without them would make it answer 0 and
// change nothing, and the loop below would stay at that offset forever.
bool isHiddenRecord(const pf::Dictionary& attributes, const pf::String& key) {
  auto* record = attributes.objectForKeyOfClass<LWCharacterInsertionDeletion>(key);
  return record && record->isHidden() && record->contents();
}

}  // namespace

pf::Ref<pf::AttributedString> stringByCrudlyExpandingAllInsertionsDeletion(const pf::AttributedString& text) {
  pf::Ref<pf::MutableAttributedString> copy;
  const pf::AttributedString* current = &text;
  uint32_t offset = 0;
  while (offset < current->length()) {
    pf::Range run;
    auto attributes = current->attributesAtIndex(offset, &run);
    pf::String key;
    if (isHiddenRecord(*attributes, kCharacterInsertionKey)) key = kCharacterInsertionKey;
    else if (isHiddenRecord(*attributes, kCharacterDeletionKey)) key = kCharacterDeletionKey;
    if (key.isNull()) {
      offset = run.location + run.length;
      continue;
    }
    if (!copy) {
      // The copy is made at the first hidden record, and current moves to it so that the loop
      // condition sees the changed length.
      copy = text.mutableCopy();
      current = copy.get();
    }
    // For "x", a packed "ab" and "y", expanding at 1 answers 2 and the walk goes on at 3, on "y".
    // Stepping over the expanded text matters because it still carries the hidden record.
    const uint32_t expanded = crudlyExpandInsertionDeletionAtOffset(*copy, offset, key);
    // A hidden record whose contents are empty takes its character out; go on at the same offset.
    offset += expanded;
  }
  if (!copy) return pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(&text));
  return copy;
}
