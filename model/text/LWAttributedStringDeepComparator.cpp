/*
 * Walks two texts of equal characters in nested steps: page range, section, paragraph, then spans
 * of constant attributes. Each step takes an offset and hands back where the next one starts,
 * while the bool out-parameters carry the end of a section or page range outwards. A mismatch goes
 * through differ(), which clears isEqual_; the walking loops test that flag, so one difference
 * unwinds the whole walk. The static entry point checks length and characters first, because the
 * walk itself reads characters from the left text only.
 */
#include "model/text/LWAttributedStringDeepComparator.h"

#include <algorithm>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// The attribute key of a special inline character, or null.
const pf::String* inlineKeyForCharacter(char16_t c) {
  // This switch is the one list of inline characters: comp_isSpecialInline and
  // compareInlinesWithCharacter both go through it, so a new inline kind needs a case here to be
  // compared by its object.
  switch (c) {
    case kLWTableCharacter: return &kInlineTableKey;
    case kLWNoteCharacter: return &kInlineNoteKey;
    case kLWReferenceCharacter: return &kInlineReferenceKey;
    case kLWBookmarkCharacter: return &kInlineBookmarkKey;
    case kLWDateCharacter: return &kInlineDateKey;
    case kLWAutotitleCharacter: return &kInlineAutotitleKey;
    case kLWCitationCharacter: return &kInlineExternalCitationKey;
    case kLWHyperlinkCharacter: return &kHyperlinkKey;
    case kLWInlineImageCharacter: return &kInlineElementObjectKey;
    default: return nullptr;
  }
}

// A missing style variation stands for the variation of value 0.
bool isDefaultVariation(const pf::Object* value) {
  // The cast gives null for a null value and for an object of another type, so neither counts as
  // the default.
  auto* e = dynamic_cast<const LWEnumerationValue*>(value);
  return e && e->value() == 0;
}

}  // namespace

bool comp_isSpecialInline(char16_t character) { return inlineKeyForCharacter(character) != nullptr; }

bool LWAttributedStringDeepComparator::deeplyCompareAttributedString(const pf::AttributedString& left,
                                                                     const pf::AttributedString& right,
                                                                     bool doPagesAndSections, bool ignoreStylrIDs) {
  // The cheap tests come first: length, then identity, then the characters. Passing the character
  // test is what meets the constructor's precondition.
  if (left.length() != right.length()) return false;
  if (&left == &right) return true;
  if (left.string() != right.string()) return false;
  LWAttributedStringDeepComparator comparator(left, right, doPagesAndSections, ignoreStylrIDs);
  return comparator.compare();
}

// Keeps pointers to both texts. stringLength is the shorter length, so offsets stay valid in both;
// with lengths 10 and 7 the walk would cover 7 characters and not report the extra 3, which is why
// equal characters are required beforehand.
LWAttributedStringDeepComparator::LWAttributedStringDeepComparator(const pf::AttributedString& left,
                                                                   const pf::AttributedString& right,
                                                                   bool doPagesAndSections, bool ignoreStyleIDs)
    : leftAttributedString(&left),
      rightAttributedString(&right),
      stringLength(std::min(left.length(), right.length())),
      doPagesAndSections(doPagesAndSections),
      ignoreStyleIDs(ignoreStyleIDs) {}

// Resets the result before walking, so a second call starts afresh. Two empty texts skip the loop
// and compare equal.
bool LWAttributedStringDeepComparator::compare() {
  isEqual_ = true;
  loadStringBufferForOffset(0);
  uint32_t offset = 0;
  while (offset < stringLength && isEqual_) offset = comparePageRangeStartingAt(offset);
  return isEqual_;
}

// Fills the window [stringBufferStart, stringBufferEnd) with up to kBufferSize characters from
// offset on. In a text of 150 characters, offset 130 gives the window 130 to 150, so 20 characters
// are read. At the end of the text the window is empty and nothing is fetched.
void LWAttributedStringDeepComparator::loadStringBufferForOffset(uint32_t offset) {
  stringBufferStart = std::min(offset, stringLength);
  stringBufferEnd = std::min(stringLength, stringBufferStart + kBufferSize);
  if (stringBufferEnd > stringBufferStart)
    leftAttributedString->getCharacters(stringBuffer, {stringBufferStart, stringBufferEnd - stringBufferStart});
}

// The offset must be below stringLength, or the window stays empty and the index points at no
// loaded character. Reading forwards reloads once per 64 characters; a jump outside the window
// reloads from the new offset.
char16_t LWAttributedStringDeepComparator::characterAt(uint32_t offset) {
  if (offset < stringBufferStart || offset >= stringBufferEnd) loadStringBufferForOffset(offset);
  return stringBuffer[offset - stringBufferStart];
}

// Page attributes are read at the first character only and taken to hold for the whole range. On a
// difference the offset comes back unchanged, and only the cleared isEqual_ keeps compare() from
// calling again with the same offset.
uint32_t LWAttributedStringDeepComparator::comparePageRangeStartingAt(uint32_t offset) {
  if (doPagesAndSections &&
      !comparePageAttributes(*leftAttributedString->attributesAtIndex(offset),
                             *rightAttributedString->attributesAtIndex(offset)))
    return offset;
  bool didEndPageRange = false;
  // Without pages and sections no break sets the flag, so this loop runs on to the end of the text
  // or the first difference.
  while (!didEndPageRange && offset < stringLength && isEqual_)
    offset = compareSectionStartingAt(offset, &didEndPageRange);
  return offset;
}

uint32_t LWAttributedStringDeepComparator::compareSectionStartingAt(uint32_t offset, bool* didEndPageRange) {
  if (doPagesAndSections &&
      !compareSectionAttributes(*leftAttributedString->attributesAtIndex(offset),
                                *rightAttributedString->attributesAtIndex(offset)))
    return offset;
  bool previousInList = false;
  bool didEndSection = false;
  while (!didEndSection && offset < stringLength && isEqual_) {
    pf::Ref<pf::Dictionary> left = leftAttributedString->attributesAtIndex(offset);
    pf::Ref<pf::Dictionary> right = rightAttributedString->attributesAtIndex(offset);
    pf::Object* level = left->objectForKey(kListLevelKey);
    if (level != right->objectForKey(kListLevelKey)) {
      differ();
      return offset;
    }
    bool inList = level && left->objectForKey(kListStyleKey);
    if (inList && !previousInList && !compareListAttributes(*left, *right)) return offset;
    if (!compareParagraphAttributes(*left, *right, inList)) return offset;
    offset = compareParagraphStartingAt(offset, didEndPageRange, &didEndSection);
    // Sections lie inside page ranges, so the end of a page range must also end the section for
    // control to get back to comparePageRangeStartingAt.
    if (*didEndPageRange) didEndSection = true;
    previousInList = inList;
  }
  return offset;
}

uint32_t LWAttributedStringDeepComparator::compareParagraphStartingAt(uint32_t offset, bool* didEndPageRange,
                                                                      bool* didEndSection) {
  while (offset < stringLength && isEqual_) {
    // Limiting the search to the rest of the text makes both runs start at offset, so their ends
    // can be compared directly.
    pf::Range rest{offset, stringLength - offset}, leftRun, rightRun;
    pf::Ref<pf::Dictionary> left = leftAttributedString->attributesAtIndexLongestEffectiveRange(offset, &leftRun, rest);
    pf::Ref<pf::Dictionary> right =
        rightAttributedString->attributesAtIndexLongestEffectiveRange(offset, &rightRun, rest);
    if (!compareSpanAttributes(*left, *right)) return offset;
    // Both dictionaries are constant only up to the nearer end. If the left run ends at 8 and the
    // right at 5, this span ends at 5, and the next pass compares the same left attributes with
    // the right text's new ones.
    uint32_t end = std::min(leftRun.max(), rightRun.max());
    uint32_t i = offset;
    for (; i < end; ++i) {
      char16_t c = characterAt(i);
      // Section and page-style breaks are looked at only within this test, so they take effect
      // only as characters that also count as paragraph breaks.
      if (LWUDBCharacterIsParagraphBreak(c)) {
        if (doPagesAndSections) {
          if (c == kLWPageStyleBreakCharacter) *didEndSection = *didEndPageRange = true;
          if (c == kLWSectionBreakCharacter) *didEndSection = true;
        }
        // The paragraph includes its break character. The run may go on past it; the next
        // paragraph then fetches the attributes again from i + 1.
        return i + 1;
      }
      if (comp_isSpecialInline(c)) {
        if (!compareInlinesWithCharacter(c, i)) return i;
        break;  // the inline character has a run of its own: compare the next span's attributes
      }
    }
    // After an inline character the walk resumes just behind it: with the inline at 5 in a span
    // ending at 10, the next offset is 6. A span without one resumes at its end. Either way the
    // offset grows, so the loop finishes.
    offset = i < end ? i + 1 : end;
  }
  return offset;
}

bool LWAttributedStringDeepComparator::compareKeys(const pf::Dictionary& left, const pf::Dictionary& right,
                                                   const std::vector<pf::String>& keys) {
  for (const pf::String& key : keys) {
    pf::Object* a = left.objectForKey(key);
    pf::Object* b = right.objectForKey(key);
    // Identical pointers cover both a shared object and a key missing on both sides, so the deep
    // comparison runs only on two distinct objects.
    if (a == b) continue;
    if (!a || !b || !LWIsDeeplyEqual(a, b, ignoreStyleIDs)) return differ();
  }
  return true;
}

// Works like compareKeys except for the style variation: missing on one side and value 0 on the
// other is equal, while missing against value 3 is a difference.
bool LWAttributedStringDeepComparator::compareSpanAttributes(const pf::Dictionary& left, const pf::Dictionary& right) {
  for (const pf::String& key : allCharacterAttributeKeys()) {
    pf::Object* a = left.objectForKey(key);
    pf::Object* b = right.objectForKey(key);
    if (a == b) continue;
    if (!a || !b) {
      // Only a missing style variation has a meaning: the variation of value 0, which is one shared instance.
      if (key == kCharacterStyleVariationKey && isDefaultVariation(a ? a : b)) continue;
      return differ();
    }
    if (!LWIsDeeplyEqual(a, b, ignoreStyleIDs)) return differ();
  }
  return true;
}

bool LWAttributedStringDeepComparator::compareParagraphAttributes(const pf::Dictionary& left,
                                                                  const pf::Dictionary& right, bool inList) {
  if (!compareKeys(left, right, allParagraphAttributeKeys())) return false;
  if (inList && left.objectForKey(kListLevelKey) != right.objectForKey(kListLevelKey)) return differ();
  return true;
}

bool LWAttributedStringDeepComparator::compareListAttributes(const pf::Dictionary& left, const pf::Dictionary& right) {
  return compareKeys(left, right, allListAttributeKeys(true));
}

bool LWAttributedStringDeepComparator::compareSectionAttributes(const pf::Dictionary& left,
                                                                const pf::Dictionary& right) {
  return compareKeys(left, right, allSectionAttributeKeys());
}

bool LWAttributedStringDeepComparator::comparePageAttributes(const pf::Dictionary& left, const pf::Dictionary& right) {
  return compareKeys(left, right, allPageAttributeKeys());
}

bool LWAttributedStringDeepComparator::compareInlinesWithCharacter(char16_t character, uint32_t offset) {
  const pf::String* key = inlineKeyForCharacter(character);
  // The walk calls this only after comp_isSpecialInline has accepted the character, so a missing
  // key means a direct call with some other character; it is logged and counts as a difference.
  if (!key) {
    pf::log("LWAttributedStringDeepComparator: compareInlinesWithCharacter - why is this so special?");
    return differ();
  }
  pf::Ref<pf::Object> a = leftAttributedString->attributeAtIndex(*key, offset);
  pf::Ref<pf::Object> b = rightAttributedString->attributeAtIndex(*key, offset);
  // An inline character without its object on both sides counts as equal; without it on one side
  // only, it is a difference.
  if (!a && !b) return true;
  if (!a || !b || !LWIsDeeplyEqual(a.get(), b.get(), ignoreStyleIDs)) return differ();
  return true;
}
