/*
 * Finds the breaks that end paragraphs, sections and page ranges, finds the extent of inline
 * objects, and edits the attributes that apply over such spans. The end finders share two
 * scanners, one for plain strings and one for attributed strings, and answer the offset just after
 * the break. The removers and the strip function go through rewriteRuns, which swaps whole
 * attribute dictionaries run by run and leaves the characters alone. The match functions remove
 * one level's keys and then add a given dictionary. fixRangingAttributesAt ties these together:
 * after a possible change at an offset, it carries the attributes before the offset forward to the
 * next break.
 */
#include "model/text/LWModelStringAdditions.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "foundation/strings/LWBaseStringAdditions.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// Scans characters from offset for the first one that stop() accepts; answers the offset after it, or the length.
template <class Stop>
uint32_t scanString(const pf::String& text, uint32_t offset, Stop stop, char16_t* found) {
  std::u16string_view v = text.view();
  // An offset at or past the end skips the loop and the length is answered, so the result can be
  // smaller than the offset passed in.
  for (size_t i = offset; i < v.size(); ++i)
    if (stop(v[i])) {
      // Written only on a hit; a caller that needs a value for "no break found" must set it before
      // the scan.
      if (found) *found = v[i];
      return static_cast<uint32_t>(i + 1);
    }
  return text.length();
}

// Same contract as scanString, but the characters are copied out in blocks of up to 256. With
// length 600 and offset 100 the blocks are 100 to 355 and 356 to 599; a hit at i = 10 in the
// second answers 356 + 10 + 1 = 367.
template <class Stop>
uint32_t scanAttributed(const pf::AttributedString& text, uint32_t offset, Stop stop, char16_t* found) {
  char16_t buffer[256];
  uint32_t length = text.length();
  for (uint32_t start = offset; start < length;) {
    uint32_t count = std::min<uint32_t>(length - start, 256);
    text.getCharacters(buffer, {start, count});
    for (uint32_t i = 0; i < count; ++i)
      if (stop(buffer[i])) {
        if (found) *found = buffer[i];
        return start + i + 1;
      }
    start += count;
  }
  return length;
}

bool isParagraphBreak(char16_t c) { return LWUDBCharacterIsParagraphBreak(c); }
// A page style break also ends the section, so from the same offset a section end is never later
// than the page range end.
bool isSectionBreak(char16_t c) { return c == kLWPageStyleBreakCharacter || c == kLWSectionBreakCharacter; }
bool isPageRangeBreak(char16_t c) { return c == kLWPageStyleBreakCharacter; }

// The length is compared with the room left after location, not added to it, because a 32-bit sum
// could wrap: location 5 with length 0xFFFFFFFF would add up to 4 and pass. An empty range at the
// very end of the text is accepted.
void checkRange(const pf::AttributedString& text, pf::Range range, const char* operation) {
  if (range.location > text.length() || range.length > text.length() - range.location)
    pf::Exception::raise(pf::RangeException, "%s: range {%u, %u} out of bounds; string length %u", operation,
                         range.location, range.length, text.length());
}

// Rewrites the attributes of every run over range through change (which answers null to leave a run alone); runs
// that shared a dictionary share the new one.
template <class Change>
void rewriteRuns(pf::MutableAttributedString& text, pf::Range range, const char* operation, Change change) {
  checkRange(text, range, operation);
  // Old dictionary to its replacement; the old one is held so that its address cannot be reused meanwhile.
  std::unordered_map<const pf::Dictionary*, std::pair<pf::Ref<pf::Dictionary>, pf::Ref<pf::Dictionary>>> done;
  for (uint32_t pos = range.location; pos < range.max();) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(pos, &run);
    // A run may reach outside the range; clipping it keeps the attributes beyond the range
    // unchanged.
    pf::Range part = pf::intersectionRange(run, range);
    auto it = done.find(attributes.get());
    // change runs once per distinct dictionary. A null answer is stored too, so a dictionary that
    // needs no change is not examined again.
    if (it == done.end()) it = done.emplace(attributes.get(), std::make_pair(attributes, change(*attributes))).first;
    if (it->second.second) text.setAttributes(it->second.second, part);
    pos = part.max();
  }
}

// Removes the keys of the lists (and the extra keys) from every run over range.
void removeKeysInRange(pf::MutableAttributedString& text, pf::Range range, const char* operation,
                       std::initializer_list<const std::vector<pf::String>*> lists,
                       std::initializer_list<const pf::String*> extra = {}) {
  rewriteRuns(text, range, operation, [&](const pf::Dictionary& attributes) -> pf::Ref<pf::Dictionary> {
    // The copy is made when the first listed key is found. A run with none of the keys answers
    // null and keeps its dictionary.
    pf::Ref<pf::MutableDictionary> copy;
    auto drop = [&](const pf::String& key) {
      if (!attributes.containsKey(key)) return;
      if (!copy) copy = attributes.mutableCopy();
      copy->removeObjectForKey(key);
    };
    for (const auto* keys : lists)
      for (const pf::String& key : *keys) drop(key);
    for (const pf::String* key : extra) drop(*key);
    return copy;
  });
}

pf::Range wholeText(const pf::AttributedString& text) { return {0, text.length()}; }

void sendRelatedStyles(pf::Object* object, LWStyleSetBase* styleSet) {
  // A dynamic_cast of null gives null, so callers can pass the result of a lookup without checking
  // it; objects that do not implement LWRelatedStylesAdding are skipped as well.
  if (auto* holder = dynamic_cast<LWRelatedStylesAdding*>(object)) holder->addRelatedStylesToStyleSet(styleSet);
}

}  // namespace

// With a paragraph break at index 2 of a text of length 5, offset 0 answers 3 and lastCharacter
// gets the break; offset 3 answers 5.
uint32_t findParagraphEnd(const pf::String& text, uint32_t offset, char16_t* lastCharacter) {
  // Set before the scan, which writes only on a hit, so reaching the end of the text reports
  // kLWEndOfTextCharacter.
  if (lastCharacter) *lastCharacter = kLWEndOfTextCharacter;
  return scanString(text, offset, isParagraphBreak, lastCharacter);
}

uint32_t findSectionEnd(const pf::String& text, uint32_t offset) {
  return scanString(text, offset, isSectionBreak, nullptr);
}

uint32_t findPageRangeEnd(const pf::String& text, uint32_t offset) {
  return scanString(text, offset, isPageRangeBreak, nullptr);
}

uint32_t findParagraphEnd(const pf::AttributedString& text, uint32_t offset, char16_t* lastCharacter) {
  if (lastCharacter) *lastCharacter = kLWEndOfTextCharacter;
  return scanAttributed(text, offset, isParagraphBreak, lastCharacter);
}

uint32_t findSectionEnd(const pf::AttributedString& text, uint32_t offset) {
  return scanAttributed(text, offset, isSectionBreak, nullptr);
}

uint32_t findPageRangeEnd(const pf::AttributedString& text, uint32_t offset) {
  return scanAttributed(text, offset, isPageRangeBreak, nullptr);
}

pf::Ref<pf::MutableAttributedString> emptyTavrenAttributedStringWithCharacterStyle(
    const pf::Ref<pf::Object>& characterStyle, const pf::Ref<pf::Object>& paragraphStyle,
    const pf::Ref<pf::Object>& direction) {
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(characterStyle, kCharacterStyleKey);
  attributes->setObject(paragraphStyle, kParagraphStyleKey);
  attributes->setObject(direction, kParagraphDirectionKey);
  return pf::make<pf::MutableAttributedString>(eotString(), pf::Ref<pf::Dictionary>(attributes));
}

// Walks the text run by run and offers the character style, paragraph style, list styles and
// inline objects of each visited run to styleSet. An object found in several runs can be offered
// several times.
void addRelatedStylesToStyleSet(const pf::AttributedString& text, LWStyleSetBase* styleSet, bool doPagesAndSections) {
  if (doPagesAndSections) pf::log("addRelatedStylesToStyleSet: doPagesAndSections not supported yet");
  static const int32_t kRunTypes[] = {kLWVariableLengthInlineCitation, kLWVariableLengthInlineHyperlink,
                                      kLWVariableLengthInlineAutotitle};
  for (uint32_t pos = 0; pos < text.length();) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(pos, &run);
    sendRelatedStyles(attributes->objectForKey(kCharacterStyleKey), styleSet);
    sendRelatedStyles(attributes->objectForKey(kParagraphStyleKey), styleSet);
    // List styles count only where a list level is set; a list style or level override without a
    // level is ignored.
    if (attributes->objectForKey(kListLevelKey)) {
      sendRelatedStyles(attributes->objectForKey(kListStyleKey), styleSet);
      for (const pf::String& key : allListLevelOverrideKeys()) sendRelatedStyles(attributes->objectForKey(key), styleSet);
    }
    uint32_t next = run.max();
    bool sawRunObject = false;
    // The first type present wins, so a run that has both a citation and a hyperlink offers only
    // the citation.
    for (int32_t type : kRunTypes) {
      if (pf::Object* object = attributes->objectForKey(LWVariableLengthInlineTypeKey(type))) {
        sendRelatedStyles(object, styleSet);
        // The walk resumes after the inline's own range rather than after the run, since one
        // inline can span several runs that differ in other attributes.
        next = rangeOfVariableLengthInlineOfType(text, type, run.location).max();
        sawRunObject = true;
        break;
      }
    }
    // Tables and notes are looked up only when no citation, hyperlink or autotitle was found, and
    // a table takes precedence over a note.
    if (!sawRunObject) {
      if (pf::Object* table = attributes->objectForKey(kInlineTableKey)) {
        sendRelatedStyles(table, styleSet);
      } else if (pf::Object* note = attributes->objectForKey(kInlineNoteKey)) {
        sendRelatedStyles(note, styleSet);
      }
    }
    // Moves on by at least one character, so the loop ends even if the computed end is not past
    // pos.
    pos = std::max(next, pos + 1);
  }
}

// Grows outwards from offset over neighbours that have both the given character and the same
// attribute object. If characters 4 to 6 share one object, offset 5 answers {4, 3}. Length 0 means
// that there is no inline at offset.
pf::Range rangeOfVariableLengthInlineAtOffset(const pf::AttributedString& text, uint32_t offset, const pf::String& key,
                                              char16_t character) {
  uint32_t length = text.length();
  if (offset >= length) return {offset, 0};
  pf::Ref<pf::Object> value = text.attributeAtIndex(key, offset);
  // Either sign is enough at offset itself: the attribute or the character. With the character
  // alone, value is null and the range covers adjacent characters that also lack the attribute.
  if (!value && text.characterAtIndex(offset) != character) return {offset, 0};
  auto sameRun = [&](uint32_t i) {
    // Compares object identity, not equality, so two adjacent inlines with equal but separate
    // objects keep separate ranges.
    return text.characterAtIndex(i) == character && text.borrowedAttributeAtIndex(key, i) == value.get();
  };
  uint32_t start = offset;
  while (start > 0 && sameRun(start - 1)) --start;
  uint32_t end = offset + 1;
  while (end < length && sameRun(end)) ++end;
  return {start, end - start};
}

pf::Range rangeOfVariableLengthInlineOfType(const pf::AttributedString& text, int32_t type, uint32_t offset) {
  char16_t character = LWVariableLengthInlineTypeCharacter(type);
  pf::String key = LWVariableLengthInlineTypeKey(type);
  // A type without a character or a key cannot be searched for, so it gets an empty range at
  // offset.
  if (!character || key.isNull()) return {offset, 0};
  return rangeOfVariableLengthInlineAtOffset(text, offset, key, character);
}

// Derives the type from the character at offset alone; an attribute on some other character is not
// considered here, unlike in the overload that takes a key.
pf::Range rangeOfVariableLengthInlineAtOffset(const pf::AttributedString& text, uint32_t offset) {
  if (offset >= text.length()) return {offset, 0};
  int32_t type = LWVariableLengthInlineTypeWithCharacter(text.characterAtIndex(offset));
  if (type == kLWVariableLengthInlineNone) return {offset, 0};
  return rangeOfVariableLengthInlineOfType(text, type, offset);
}

// This and the three getters below fix the type, so the character at offset need not be that
// type's character if the type's attribute is present there.
pf::Range getAutotitleRangeAtOffset(const pf::AttributedString& text, uint32_t offset) {
  return rangeOfVariableLengthInlineOfType(text, kLWVariableLengthInlineAutotitle, offset);
}

pf::Range getCitationRangeAtOffset(const pf::AttributedString& text, uint32_t offset) {
  return rangeOfVariableLengthInlineOfType(text, kLWVariableLengthInlineCitation, offset);
}

pf::Range getHyperlinkRangeAtOffset(const pf::AttributedString& text, uint32_t offset) {
  return rangeOfVariableLengthInlineOfType(text, kLWVariableLengthInlineHyperlink, offset);
}

pf::Range getReferenceRangeAtOffset(const pf::AttributedString& text, uint32_t offset) {
  return rangeOfVariableLengthInlineOfType(text, kLWVariableLengthInlineReference, offset);
}

// Answers where the list state at offset changes: the list's end when offset is in a list,
// otherwise the start of the next list, or the text length if there is no change. With levels on
// characters 0 to 9 of a text of length 15, offset 3 answers 10 with isListEnd true, and offset 12
// answers 15 with false.
uint32_t findListEndOrStart(const pf::AttributedString& text, uint32_t offset, bool* isListEnd) {
  bool inList = offset < text.length() && text.attributeAtIndex(kListLevelKey, offset);
  if (isListEnd) *isListEnd = inList;
  if (offset >= text.length()) return offset;
  uint32_t pos = offset;
  while (pos < text.length()) {
    pf::Range run;
    pf::Ref<pf::Object> level = text.attributeAtIndex(kListLevelKey, pos, &run);
    // Only the presence of a level is compared, so a change from one level to another, or to
    // another list style, does not end the list.
    if (bool(level) != inList) break;
    pos = std::max(run.max(), pos + 1);
  }
  return pos;
}

// Removes the change record along with the attributes; removeCharacterOverridesInRange does not
// ask for that record to be removed.
void removeCharacterAttributesInRange(pf::MutableAttributedString& text, pf::Range range) {
  removeKeysInRange(text, range, "removeCharacterAttributesInRange", {&allCharacterAttributeKeys()},
                    {&kCharacterAttributesChangeKey});
}

void removeCharacterOverridesInRange(pf::MutableAttributedString& text, pf::Range range) {
  removeKeysInRange(text, range, "removeCharacterOverridesInRange", {&allCharacterOverrideKeys()});
}

void removeCharacterOverrides(pf::MutableAttributedString& text) {
  // An empty text gives the range {0, 0}, which passes the range check and rewrites nothing.
  removeCharacterOverridesInRange(text, wholeText(text));
}

void removeParagraphAttributesInRange(pf::MutableAttributedString& text, pf::Range range) {
  removeKeysInRange(text, range, "removeParagraphAttributesInRange", {&allParagraphAttributeKeys()},
                    {&kParagraphAttributesChangeKey});
}

void removeParagraphOverridesInRange(pf::MutableAttributedString& text, pf::Range range) {
  removeKeysInRange(text, range, "removeParagraphOverridesInRange", {&allParagraphOverrideKeys()});
}

void removeParagraphOverrides(pf::MutableAttributedString& text) {
  removeParagraphOverridesInRange(text, wholeText(text));
}

void removeParagraphAttributes(pf::MutableAttributedString& text) {
  removeParagraphAttributesInRange(text, wholeText(text));
}

// Only the attributes go; the characters that stood for the inlines stay in the text.
void removeInlineAttributesInRange(pf::MutableAttributedString& text, pf::Range range) {
  removeKeysInRange(text, range, "removeInlineAttributesInRange", {&allInlineAttributes()});
}

void removePageAttributesInRange(pf::MutableAttributedString& text, pf::Range range) {
  removeKeysInRange(text, range, "removePageAttributesInRange", {&allPageAttributeKeys()}, {&kPageAttributesChangeKey});
}

void removeSectionAttributesInRange(pf::MutableAttributedString& text, pf::Range range) {
  removeKeysInRange(text, range, "removeSectionAttributesInRange", {&allSectionAttributeKeys()},
                    {&kSectionAttributesChangeKey});
}

void removePageOverrides(pf::MutableAttributedString& text) {
  removeKeysInRange(text, wholeText(text), "removePageOverrides", {&allPageOverrideKeys()});
}

// With removeLevel false the level key is kept, so the text still counts as a list for
// findListEndOrStart and addRelatedStylesToStyleSet.
void removeListAttributesInRange(pf::MutableAttributedString& text, pf::Range range, bool removeLevel) {
  removeKeysInRange(text, range, "removeListAttributesInRange", {&allListAttributeKeys(removeLevel)},
                    {&kListAttributesChangeKey});
}

void stripAllAttributesExceptVariationsInRange(pf::MutableAttributedString& text, pf::Range range) {
  rewriteRuns(text, range, "stripAllAttributesExceptVariationsInRange",
              [](const pf::Dictionary& attributes) -> pf::Ref<pf::Dictionary> {
                // A dictionary is answered even if it is empty, never null, so every run in the
                // range is replaced, including those without a variation.
                auto kept = pf::make<pf::MutableDictionary>();
                if (pf::Object* variation = attributes.objectForKey(kCharacterStyleVariationKey))
                  kept->setObject(pf::Ref<pf::Object>(variation), kCharacterStyleVariationKey);
                return kept;
              });
}

// The dictionary is added as given, without filtering, so it should hold only keys that range over
// paragraphs. Removal has to come first: done afterwards, it would delete the values just added.
void matchParagraphRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Ref<pf::Dictionary>& attributes,
                                             pf::Range range) {
  removeParagraphAttributesInRange(text, range);
  // List keys are cleared with the level, so text joined to a paragraph outside any list does not
  // stay in one.
  removeListAttributesInRange(text, range, true);
  text.addAttributes(attributes, range);
}

void matchSectionRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Ref<pf::Dictionary>& attributes,
                                           pf::Range range) {
  removeSectionAttributesInRange(text, range);
  text.addAttributes(attributes, range);
}

void matchPageRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Ref<pf::Dictionary>& attributes,
                                        pf::Range range) {
  removePageAttributesInRange(text, range);
  text.addAttributes(attributes, range);
}

// Repairs the join between offset - 1 and offset, for the levels named by the flags in
// possibleBreakCharacters. Where no break separates the two sides they belong to one unit, and the
// attributes before the join win. Nothing is done at the start or end of the text, where one side
// is absent.
void fixRangingAttributesAt(pf::MutableAttributedString& text, uint32_t offset, uint32_t possibleBreakCharacters) {
  if (offset == 0 || offset >= text.length()) return;
  // Stays valid through all three steps, since they change attributes but not characters.
  char16_t previous = text.characterAtIndex(offset - 1);

  // Without a page style break before offset, both sides share a page range. If the next such
  // break is at index 24 and offset is 10, findPageRangeEnd answers 25 and the range rewritten is
  // {10, 15}, break included.
  if ((possibleBreakCharacters & kLWPossiblePageRangeBreak) && previous != kLWPageStyleBreakCharacter) {
    pf::Ref<pf::Dictionary> before = dictionaryByExtractingPageRangingAttributes(*text.attributesAtIndex(offset - 1));
    pf::Ref<pf::Dictionary> after = dictionaryByExtractingPageRangingAttributes(*text.attributesAtIndex(offset));
    // Only the characters on either side of the join are compared; when their page attributes are
    // equal, the rest of the page range is left as it is.
    if (!before->isEqual(after.get()))
      matchPageRangingAttributesWithDict(text, before, {offset, findPageRangeEnd(text, offset) - offset});
  }

  if (possibleBreakCharacters & kLWPossibleSectionBreak) {
    // The end-of-text character also counts as a section end here, although isSectionBreak does
    // not accept it, so the sections on its two sides stay distinct.
    if (isSectionBreak(previous) || previous == kLWEndOfTextCharacter) {
      // A section that follows a section end must not repeat the previous section's tag.
      pf::Ref<pf::Object> tag = text.attributeAtIndex(kSectionTagKey, offset);
      if (tag && tag->isEqual(text.borrowedAttributeAtIndex(kSectionTagKey, offset - 1)))
        text.removeAttribute(kSectionTagKey, {offset, findSectionEnd(text, offset) - offset});
    } else {
      // Both sides are in one section, so the section attributes before the join, tag included,
      // are carried to the section's end.
      pf::Ref<pf::Dictionary> before =
          dictionaryByExtractingSectionRangingAttributes(*text.attributesAtIndex(offset - 1));
      pf::Ref<pf::Dictionary> after = dictionaryByExtractingSectionRangingAttributes(*text.attributesAtIndex(offset));
      if (!before->isEqual(after.get()))
        matchSectionRangingAttributesWithDict(text, before, {offset, findSectionEnd(text, offset) - offset});
    }
  }

  // Handled like pages, but up to the next paragraph break. Since the match function also clears
  // list attributes, the list state after the join is replaced along with the paragraph
  // attributes.
  if ((possibleBreakCharacters & kLWPossibleParagraphBreak) && !isParagraphBreak(previous)) {
    pf::Ref<pf::Dictionary> before =
        dictionaryByExtractingParagraphRangingAttributes(*text.attributesAtIndex(offset - 1));
    pf::Ref<pf::Dictionary> after = dictionaryByExtractingParagraphRangingAttributes(*text.attributesAtIndex(offset));
    if (!before->isEqual(after.get()))
      matchParagraphRangingAttributesWithDict(text, before, {offset, findParagraphEnd(text, offset) - offset});
  }
}
