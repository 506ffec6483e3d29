/*
 * Carries out the editing commands on an LWString: inserting, removing, setting attributes, and
 * accepting or rejecting tracked changes. Character, paragraph and list attribute commands copy
 * the range, run a deep attribute function over the copy and put it back through the string's
 * primitives. Section and page attributes are changed in place instead, by one function that
 * registers its own inverse. Given an author, a command records its change so that it can be
 * rejected later. Insertion and removal end with repairs: change records are joined with their
 * neighbours, paragraphs, sections and page ranges are made uniform, and last the end-of-text
 * character is synchronised.
 */
#include "editing/LWStringEditing.h"

#include <algorithm>

#include "editing/LWString.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWTextLocationAdapter.h"
#include "editing/attributes/LWSADeepAttributeApplication.h"
#include "editing/attributes/LWSAList.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/notes/LWNote.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/trackchanges/LWHiddenChanges.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"

namespace {

// Dereferences unchecked: the string must have a text attached, although length() also answers 0
// without one.
pf::MutableAttributedString& textOf(LWString& s) { return *s.skankyGetMutableAttributedString(); }

// Both a null reference and the shared Null object stand for removing an attribute.
bool isNullValue(const pf::Ref<pf::Object>& value) { return !value || value.get() == pf::Null::shared(); }

bool contains(const std::vector<pf::String>& keys, const pf::String& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// 7 with a page-style break, else 3 with a section break, else 1 with a paragraph break, else 0.
uint32_t scanForBreaks(const pf::AttributedString& t) {
  // The answers work as bits: 4 for a page-style break, 2 for a section break, 1 for a paragraph
  // break, each higher level including the lower ones. A page-style break ends the scan because
  // nothing exceeds 7. The end-of-text character counts for no more than a paragraph break.
  uint32_t b = 0;
  const pf::String s = t.string();
  for (uint32_t i = 0; i < s.length(); ++i) {
    const char16_t c = s[i];
    if (c == kLWPageStyleBreakCharacter) return 7;
    if (LWUDB_IsSectionBreak(c) && c != kLWEndOfTextCharacter) b = 3;
    else if (LWUDBCharacterIsParagraphBreak(c) && b == 0) b = 1;
  }
  return b;
}

// The section whose tag is the string tag (from its first tagged character to its end), or NotFound.
pf::Range rangeOfSectionWithTag(const pf::AttributedString& text, const char* tag) {
  const pf::String wanted(tag);
  uint32_t p = 0;
  while (p < text.length()) {
    pf::Range run;
    // Goes from run to run of equal tag values rather than by character; an untagged run has a
    // null value and is passed over.
    pf::Ref<pf::Object> value = text.attributeAtIndexLongestEffectiveRange(kSectionTagKey, p, &run,
                                                                          pf::Range{p, text.length() - p});
    auto* s = pf::cast<pf::StringObject>(value.get());
    if (s && s->value() == wanted) return pf::Range{p, findSectionEnd(text, p) - p};
    // The fallback of one character guarantees progress if a run should come back empty.
    p = run.max() > p ? run.max() : p + 1;
  }
  return pf::Range{pf::NotFound, 0};
}

// Ranges past the text never reach the primitives.
pf::Range clampRange(LWString& s, pf::Range r) {
  const uint32_t n = s.length();
  // The location is cut first, so the subtraction below cannot wrap; comparing with what is left
  // also avoids adding location and length. In a text of 10, {8,5} becomes {8,2} and {12,3}
  // becomes {10,0}.
  if (r.location > n) r.location = n;
  if (r.length > n - r.location) r.length = n - r.location;
  return r;
}

}  // namespace

// Fits a copy of s to its destination, inserts it, then repairs the seams. Ranging attributes
// (those uniform over a paragraph, section or page range) are matched before the insertion, from
// the character that stands at offset until then. With an author the whole piece becomes one
// tracked insertion.
void LWStringInsertAttributedCharacters(LWString& string, const pf::AttributedString& s, uint32_t offset,
                                        bool respectRangingAttributes, LWChangeAuthor* author, bool isReplace, LWAutotitleSetup* autotitleFlow) {
  pf::MutableAttributedString& text = textOf(string);
  // A text without even its end-of-text character has no attributes to take over.
  if (text.length() == 0) return;
  // Text goes in front of the end-of-text character at the latest, so that one stays last.
  if (offset >= text.length()) offset = text.length() - 1;
  auto t = s.mutableCopy();
  const uint32_t n = t->length();
  if (n == 0) return;
  const pf::Range all{0, n};
  if (author) {
    // Change records that came along with the piece would mix with the new one, so they go first;
    // the new insertion then spans all of it.
    deepRemoveAttributes(*t, allTrackChangesAttributes(), all, false, !string.insideTable(), nullptr, 0, autotitleFlow);
    t->addAttribute(kCharacterInsertionKey,
                    pf::make<LWCharacterInsertionDeletion>(kLWInsertion, isReplace, pf::Ref<LWChangeAuthor>(author),
                                                           LWTrackChangesCurrentTimeStamp()),
                    all);
  }
  const uint32_t b = scanForBreaks(*t);
  auto h = text.attributesAtIndex(offset);
  if (b != 0 && respectRangingAttributes) {
    // The character before offset tells whether the insertion opens a new unit. The start of the
    // text counts as following a page-style break, so there a piece with such breaks keeps its own
    // page attributes.
    const char16_t c = offset == 0 ? kLWPageStyleBreakCharacter : text.characterAtIndex(offset - 1);
    // A document has at most one bibliography section: a copied one loses its tag where there is one already.
    if (b & 2) {
      const pf::Range tagged = rangeOfSectionWithTag(*t, "bibliography");
      if (tagged.location != pf::NotFound && rangeOfSectionWithTag(text, "bibliography").location != pf::NotFound)
        t->removeAttribute(kSectionTagKey, tagged);
    }
    // Without a break of a level, the whole piece lies in one destination unit and takes its
    // attributes. With one, just the part up to the piece's first break joins the unit already
    // begun, unless the insertion is at a unit's start. Pasting "x¶y" between "ab" and "cd" gives
    // "x¶" the paragraph attributes of "abcd", while "y" keeps its own.
    if (!(b & 4)) matchPageRangingAttributesWithDict(*t, dictionaryByExtractingPageRangingAttributes(*h), all);
    else if (c != kLWPageStyleBreakCharacter)
      matchPageRangingAttributesWithDict(*t, dictionaryByExtractingPageRangingAttributes(*h),
                                         pf::Range{0, findPageRangeEnd(*t, 0)});
    if (!(b & 2)) matchSectionRangingAttributesWithDict(*t, dictionaryByExtractingSectionRangingAttributes(*h), all);
    else if (!LWUDB_IsSectionBreak(c) || c == kLWEndOfTextCharacter)
      matchSectionRangingAttributesWithDict(*t, dictionaryByExtractingSectionRangingAttributes(*h),
                                            pf::Range{0, findSectionEnd(*t, 0)});
    if (!LWUDBCharacterIsParagraphBreak(c) || c == kLWEndOfTextCharacter)
      matchParagraphRangingAttributesWithDict(*t, dictionaryByExtractingParagraphRangingAttributes(*h),
                                              pf::Range{0, findParagraphEnd(*t, 0)});
  } else {
    // The whole piece takes the ranging attributes found at offset, even across breaks it may
    // contain.
    matchRangingAttributesWithDict(*t, *h);
  }
  // One bracket around insertion and repairs, so the clients are told once, when text and
  // attributes agree again.
  const LWString::Modification modification(string);
  string.insertAttributedCharacters(*t, offset, true, true);
  if (author) string.patchCharacterInsertionDeletionAroundRange(pf::Range{offset, n}, kCharacterInsertionKey);
  // What followed offset now continues the piece's last unit: in the example above, "cd" takes
  // over the paragraph attributes of "y".
  string.patchRangingAttributesStartingFrom(offset + n);
  // Last, because it reads the final paragraph, which the steps before may have changed.
  string.synchronizeEOT(false, false);
}

void LWStringInsertCharacters(LWString& string, const pf::String& characters, uint32_t offset) {
  pf::MutableAttributedString& text = textOf(string);
  if (text.length() == 0 || characters.isEmpty()) return;
  if (offset >= text.length()) offset = text.length() - 1;
  // The new characters look like the one at offset. Whatever is not a character attribute is
  // dropped here; the ranging attributes come back through the matching in the call below.
  auto attributes = text.attributesAtIndex(offset)->mutableCopy();
  removeNonCharacterAttributes(*attributes);
  LWStringInsertAttributedCharacters(string, pf::AttributedString(characters, attributes), offset, false, nullptr,
                                     false);
}

// Without an author the characters go. With one, a copy of the range is reworked to show the
// deletion and then takes the range's place; the answer is the range the deletion occupies
// afterwards, empty when nothing of it stays.
pf::Range LWStringRemoveCharactersInRange(LWString& string, pf::Range r, LWChangeAuthor* author, bool hide,
                                          bool isReplace) {
  pf::MutableAttributedString& text = textOf(string);
  const uint32_t total = text.length();
  if (total == 0) return pf::Range{0, 0};
  // The end-of-text character is never removed.
  if (r.location >= total) r.location = total - 1;
  if (r.length > total - 1 - r.location) r.length = total - 1 - r.location;
  const uint32_t L = r.location, n = r.length;
  if (n == 0) return pf::Range{L, 0};
  // True when the removal empties the last section: it starts at a section's start, reaches the
  // end-of-text character without taking a closing section break, and that character carries a
  // section tag. In "abc" plus the end character, L 0 and n 3 qualify. The tag then goes with the
  // section.
  const bool f = (L == 0 || LWUDB_IsSectionBreak(text.characterAtIndex(L - 1))) && L + n == total - 1 && total > 1 &&
                 !LWUDB_IsSectionBreak(text.characterAtIndex(L + n - 1)) &&
                 text.attributeAtIndex(kSectionTagKey, total - 1);
  if (!author) {
    // Nothing is left to synchronise from, so the end-of-text character gets the attributes of the
    // first character, read before the removal and without the inline ones.
    if (L == 0 && n == total - 1) {
      auto attributes = text.attributesAtIndex(0)->mutableCopy();
      removeInlineAttributes(*attributes);
      if (f) attributes->removeObjectForKey(kSectionTagKey);
      {
        const LWString::Modification modification(string);
        string.removeCharactersInRange(pf::Range{0, n}, true, true);
        string.replaceEOTString(pf::AttributedString(pf::String(u"\u0003"), attributes), false);
      }
      return pf::Range{0, 0};
    }
    {
      const LWString::Modification modification(string);
      string.removeCharactersInRange(r, true, true);
      string.patchRangingAttributesStartingFrom(L);
      string.synchronizeEOT(f, false);
    }
    return pf::Range{L, 0};
  }

  // From here until the modification is opened, the string is only read; the changes are made to
  // the copy t.
  auto t = text.attributedSubstring(r)->mutableCopy();
  pf::Ref<LWCharacterInsertionDeletion> record;
  // Made on first need and then shared, so the runs marked by this call carry one record and one
  // time stamp.
  auto newRecord = [&]() {
    if (!record)
      record = pf::make<LWCharacterInsertionDeletion>(kLWDeletion, isReplace, pf::Ref<LWChangeAuthor>(author),
                                                      LWTrackChangesCurrentTimeStamp());
    return record;
  };
  uint32_t i = 0;
  while (i < t->length()) {
    pf::Range run;
    auto attributes = t->attributesAtIndex(i, &run);
    const uint32_t s = i, k = run.max() - i;
    auto* insertion = attributes->objectForKeyOfClass<LWCharacterInsertionDeletion>(kCharacterInsertionKey);
    auto* deletion = attributes->objectForKeyOfClass<LWCharacterInsertionDeletion>(kCharacterDeletionKey);
    // The author's own tracked insertion was not yet part of the accepted text, so it disappears
    // without a deletion record. i stays, because the next run has moved up to it.
    if (insertion && !deletion && insertion->author() && insertion->author()->isEqual(author)) {
      t->deleteCharacters(pf::Range{s, k});
    } else if (!deletion) {
      t->addAttribute(kCharacterDeletionKey, newRecord(), pf::Range{s, k});
      i = s + k;
    } else if (deletion->isHidden()) {
      // A packed deletion is opened again: its contents replace the single packed character and
      // carry a record without contents. i stays, so the opened text goes through this loop under
      // that record. The reference keeps the old record alive once the character that carried it
      // is gone.
      pf::Ref<LWCharacterInsertionDeletion> hidden(deletion);
      auto contents = hidden->contents() ? hidden->contents()->mutableCopy() : pf::make<pf::MutableAttributedString>();
      const uint32_t m = contents->length();
      if (m) contents->addAttribute(kCharacterDeletionKey, hidden->copyByRemovingContents(), pf::Range{0, m});
      t->replaceCharacters(pf::Range{s, 1}, *contents);
      // The character after the opened text gets back the ranging attributes that were set aside
      // when the deletion was packed.
      if (hidden->nextRangingAttributes() && s + m < t->length())
        t->addAttributes(pf::Ref<pf::Dictionary>(hidden->nextRangingAttributes()), pf::Range{s + m, 1});
    } else if (deletion->isReplace()) {
      // A deletion that is half of a replacement keeps its record, whoever made it.
      i = s + k;
    } else if (deletion->author() && deletion->author()->isEqual(author)) {
      // The author deletes the same text again: the new record, with the time of this call, takes
      // the place of the old one.
      t->addAttribute(kCharacterDeletionKey, newRecord(), pf::Range{s, k});
      i = s + k;
    } else {
      // Another author's deletion, or one without an author, stands as it is.
      i = s + k;
    }
  }
  // Runs that were taken out or opened may have removed or added breaks, so the units in t are
  // made uniform again.
  if (t->length()) fixRangingAttributesInRange(*t, pf::Range{0, t->length()}, string.hasPageAndSection());
  // Hiding packs each visible deletion run into one character whose record holds the deleted text;
  // runs already packed are passed over.
  if (hide && t->length()) {
    bool packed = false;
    uint32_t p = 0;
    while (p < t->length()) {
      pf::Range run;
      auto value = t->attributeAtIndexLongestEffectiveRange(kCharacterDeletionKey, p, &run,
                                                            pf::Range{p, t->length() - p});
      auto* del = pf::cast<LWCharacterInsertionDeletion>(value.get());
      const uint32_t s = p, k = run.max() - p;
      if (!del || del->isHidden()) {
        p = s + k;
        continue;
      }
      pf::Ref<pf::MutableDictionary> next;
      const char16_t last = t->characterAtIndex(s + k - 1);
      // Packing a run that ends with a break takes a paragraph's end out of the text, and what
      // follows falls into the paragraph in front. The attributes of that following text are kept
      // in the record, so that opening can put them back.
      if (LWUDBCharacterIsParagraphBreak(last)) {
        pf::Ref<pf::Dictionary> after;
        // The following character is in t or, past its end, still in the string, which has not
        // been changed yet.
        if (s + k < t->length()) after = t->attributesAtIndex(s + k);
        else if (L + n < text.length()) after = text.attributesAtIndex(L + n);
        if (after) {
          next = dictionaryByExtractingParagraphRangingAttributes(*after)->mutableCopy();
          // Where the break also closes a section or page range, the attributes of those levels
          // are kept as well.
          if (string.hasPageAndSection()) {
            if (LWUDB_IsPageStyleBreak(last))
              next->addEntriesFromDictionary(*dictionaryByExtractingPageRangingAttributes(*after));
            if (LWUDB_IsSectionBreak(last))
              next->addEntriesFromDictionary(*dictionaryByExtractingSectionRangingAttributes(*after));
          }
        }
      }
      auto contents = t->attributedSubstring(pf::Range{s, k})->mutableCopy();
      // The record sits on the packed character alone; opening lays it over the contents again.
      contents->removeAttribute(kCharacterDeletionKey, pf::Range{0, k});
      // The packed character looks like the first character it replaces, apart from its deletion
      // record, which now holds the contents.
      auto characterAttributes = contents->attributesAtIndex(0)->mutableCopy();
      characterAttributes->setObject(del->copyBySettingContents(contents.get(), next.get()), kCharacterDeletionKey);
      t->replaceCharacters(pf::Range{s, k},
                           pf::AttributedString(pf::String::withCharacter(kLWPackedChangeCharacter), characterAttributes));
      packed = true;
      // The run is one character now: a run of 5 at 2 becomes character 2, and the scan goes on at
      // 3.
      p = s + 1;
    }
    // Packing takes breaks out of t, so its units have to be made uniform once more.
    if (packed && t->length()) fixRangingAttributesInRange(*t, pf::Range{0, t->length()}, string.hasPageAndSection());
  }
  const LWString::Modification modification(string);
  // The range goes before t comes in, both at L, so the repairs can start at L + m, the first
  // character behind the new text.
  string.removeCharactersInRange(r, true, false);
  const uint32_t m = t->length();
  if (m) string.insertAttributedCharacters(*t, L, true, false);
  string.patchRangingAttributesStartingFrom(L + m);
  // The deletion may join with neighbours by the same author, so the answer can be wider than {L,
  // m}.
  pf::Range result = m ? string.patchCharacterInsertionDeletionAroundRange(pf::Range{L, m}, kCharacterDeletionKey)
                       : pf::Range{L, 0};
  string.synchronizeEOT(f, false);
  return result;
}

// Puts s in place of the range exactly as given: ranging attributes are not matched, changes not
// joined and the end-of-text character not synchronised here. A caller has to bring text that
// already fits.
void LWStringRawInsertAttributedCharacters(LWString& string, const pf::AttributedString& s, pf::Range range) {
  range = clampRange(string, range);
  const LWString::Modification modification(string);
  if (range.length) string.removeCharactersInRange(range, true, false);
  string.insertAttributedCharacters(s, range.location, true, false);
}

// The empty range stands for the end-of-text character, so that an attribute command at the very
// end still has a character to work on. An empty range elsewhere is logged and gets the same copy.
pf::Ref<pf::MutableAttributedString> LWStringCopyEffectedRangeForRange(LWString& string, pf::Range range) {
  pf::MutableAttributedString& text = textOf(string);
  range = clampRange(string, range);
  if (range.length == 0) {
    if (text.length() == 0) return pf::make<pf::MutableAttributedString>();
    if (range.location != text.length() - 1) pf::log("copyEffectedRangeForRange: zero range but not on EOT");
    return text.attributedSubstring(pf::Range{text.length() - 1, 1})->mutableCopy();
  }
  return text.attributedSubstring(range)->mutableCopy();
}

// Counterpart of LWStringCopyEffectedRangeForRange, to be called with the same range: an edited
// copy of the end-of-text character replaces that character, other text goes back by removal and
// insertion.
void LWStringApplyEffectedRange(LWString& string, const pf::AttributedString& edited, pf::Range range,
                                bool forceEOTDemage) {
  range = clampRange(string, range);
  if (range.length == 0) {
    string.replaceEOTString(edited, true);
    return;
  }
  const LWString::Modification modification(string);
  string.removeCharactersInRange(range, true, false);
  string.insertAttributedCharacters(edited, range.location, true, false);
  // An edit of the last paragraph has to reach the end-of-text character too, because characters
  // inserted at the very end take their attributes from it.
  string.synchronizeEOT(false, forceEOTDemage);
}

namespace {

// Paragraph and list attributes are uniform over a paragraph: their commands reach over whole paragraphs (the
// end-of-text character stays out unless the range is the empty range standing for it).
pf::Range wholeParagraphs(LWString& string, pf::Range range) {
  range = clampRange(string, range);
  pf::MutableAttributedString& text = textOf(string);
  const uint32_t n = text.length();
  // An empty range at the end already stands for the end-of-text character and must stay empty.
  if (n == 0 || (range.length == 0 && range.location >= n - 1)) return range;
  uint32_t start = range.location;
  while (start > 0 && !LWUDBCharacterIsParagraphBreak(text.characterAtIndex(start - 1))) --start;
  // The last character inside the range decides, so a range that ends right after a break does not
  // pull in the next paragraph. In "ab¶cd" plus the end character, {0,2} grows to {0,3} and {4,1}
  // to {3,2}.
  const uint32_t last = range.length ? range.max() - 1 : range.location;
  uint32_t end = last < n ? findParagraphEnd(text, last) : n;
  if (end == n && text.characterAtIndex(n - 1) == kLWEndOfTextCharacter) end = n - 1;
  if (end < start) end = start;
  return pf::Range{start, end - start};
}

// Copies range, lets edit change the copy (whole), and puts it back: one modification, one undo step.
template <class F>
void onCopy(LWString& string, pf::Range range, bool forceEOTDemage, F&& edit) {
  // The edit sees offsets from 0, not those of the string; one that needs the surroundings has to
  // read them from the string itself.
  auto copy = LWStringCopyEffectedRangeForRange(string, range);
  if (copy->length() == 0) return;
  edit(*copy, pf::Range{0, copy->length()});
  LWStringApplyEffectedRange(string, *copy, range, forceEOTDemage);
}

// The four list setters leave the end-of-text character out of their range and damage it.
template <class F>
void onListCopy(LWString& string, pf::Range range, F&& edit) {
  if (range.length) range = wholeParagraphs(string, range);
  // Widening and cutting back leave the range as it was but set force when it reaches the
  // end-of-text character: in a text of 6, {3,2} becomes {3,3}, then {3,2} with force.
  if (range.max() == string.length() - 1 && range.length) range.length += 1;
  bool force = false;
  if (range.length && range.max() == string.length()) {
    range.length -= 1;
    force = true;
  }
  onCopy(string, range, force, edit);
}

}  // namespace

void LWStringRemoveAttribute(LWString& string, const pf::String& key, pf::Range range, LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  // Taken once, so that the records this command makes carry one time.
  const double ts = LWTrackChangesCurrentTimeStamp();
  // A paragraph key widens the range to whole paragraphs, and the same flag is handed on to the
  // deep function.
  const bool paragraph = contains(allParagraphAttributeKeys(), key);
  if (paragraph) range = wholeParagraphs(string, range);
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    deepRemoveAttributes(c, {key}, all, paragraph, !string.insideTable(), author, ts, autotitleFlow);
  });
}

void LWStringApplyCharacterAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                     pf::Range range, bool smart, LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  // Off for a string that itself lies in a table, so the deep functions do not dig further there.
  const bool dig = !string.insideTable();
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    if (key == kCharacterStyleKey)
      deepApplyCharacterStyle(c, pf::cast<LWCharacterStyle>(value.get()), all, smart, dig, author, ts, autotitleFlow);
    else if (key == kCharacterStyleVariationKey)
      deepApplyCharacterStyleVariation(c, pf::cast<LWCharacterStyleVariation>(value.get()), all, dig, author, ts, autotitleFlow);
    else
      deepApplyAttribute(c, key, value, all, false, dig, author, ts, autotitleFlow);
    // Setting the line type to 0 also takes the stroke's type, colour and weight off the copy, so
    // all of it goes back in one step.
    if (key == kCharacterLineTypeKey && LWAttributeNumericValue(value.get(), 1) == 0)
      deepRemoveAttributes(c, {kCharacterLineStrokeTypeKey, kCharacterLineStrokeColorKey, kCharacterLineStrokeWeightKey},
                           all, false, dig, author, ts, autotitleFlow);
  });
}

void LWStringApplyParagraphAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                     pf::Range range, bool associate, bool smart, LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  const bool dig = !string.insideTable();
  onCopy(string, wholeParagraphs(string, range), false, [&](pf::MutableAttributedString& c, pf::Range all) {
    deepApplyAttribute(c, key, value, all, true, dig, author, ts, autotitleFlow);
    // With associate, the character style that belongs to the paragraph style is laid over the
    // text as well. The overrides go last and from the entire copy, which is possible because it
    // holds whole paragraphs.
    if (key == kParagraphStyleKey) {
      auto* style = pf::cast<LWParagraphStyle>(value.get());
      if (associate && style && style->characterStyle())
        deepApplyCharacterStyle(c, style->characterStyle(), all, smart, dig, author, ts, autotitleFlow);
      deepRemoveParagraphOverrides(c, dig, author, ts, autotitleFlow);
    }
  });
}

void LWStringApplyInlineAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                  pf::Range range) {
  // The value goes on the range as it is, without a change record and without entering nested
  // text.
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) { c.addAttribute(key, value, all); });
}

void LWStringReplaceObjectOfCharacter(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                      uint32_t offset) {
  const pf::Range range = clampRange(string, pf::Range{offset, 1});
  // Never the end-of-text character, whose changes the string synchronises.
  if (range.length != 1 || range.max() >= string.length()) return;
  // The change is made to a copy and goes in through the primitives, because those register the
  // undo; setting the value on the text directly would leave none.
  pf::Ref<pf::MutableAttributedString> copy = textOf(string).attributedSubstring(range)->mutableCopy();
  copy->addAttribute(key, value, pf::Range{0, 1});
  // The damage first, so that undo restores the piece before it damages the character again.
  const LWString::Modification modification(string);
  string.demageRange(range);
  string.removeCharactersInRange(range, false, false);
  string.insertAttributedCharacters(*copy, range.location, false, false);
}

void LWStringReplaceAttributesOfGroupClass(LWString& string, const std::vector<pf::String>& group,
                                           const pf::Dictionary& attributes, pf::Range range, LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  // The first key is read below and speaks for the whole group, so the keys must be of one kind.
  if (group.empty()) return;
  if (contains(allParagraphAttributeKeys(), group[0])) range = wholeParagraphs(string, range);
  const double ts = LWTrackChangesCurrentTimeStamp();
  const bool dig = !string.insideTable();
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    if (contains(allParagraphAttributeKeys(), group[0])) {
      deepReplaceAttributesFromGroup(c, group, attributes, all, true, dig, author, ts, autotitleFlow);
    } else if (contains(allCharacterAttributeKeys(), group[0])) {
      deepReplaceAttributesFromGroup(c, group, attributes, all, false, dig, author, ts, autotitleFlow);
    } else {
      // Keys of other kinds are replaced directly and without a change record, so the author plays
      // no part here.
      for (const pf::String& k : group) c.removeAttribute(k, all);
      if (attributes.count()) c.addAttributes(pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(&attributes)), all);
    }
  });
}

void LWStringReplaceCharacterAttributes(LWString& string, const pf::Dictionary& attributes, pf::Range range,
                                        LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  LWStringReplaceAttributesOfGroupClass(string, allCharacterAttributeKeys(), attributes, range, author, autotitleFlow);
}

void LWStringReplaceParagraphAttributes(LWString& string, const pf::Dictionary& attributes, pf::Range range,
                                        bool associate, bool smart, LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  // Holds both edits in one modification, so the clients do not hear of the paragraphs before
  // their character style is set.
  const LWString::Modification modification(string);
  LWStringReplaceAttributesOfGroupClass(string, allParagraphAttributeKeys(), attributes, range, author, autotitleFlow);
  auto* style = attributes.objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey);
  if (associate && style && style->characterStyle())
    LWStringApplyCharacterAttribute(string, kCharacterStyleKey, pf::Ref<pf::Object>(style->characterStyle()), range,
                                    smart, author, autotitleFlow);
}

namespace {

void applyFontFamily(LWString& string, const pf::String& family, const pf::String& key, pf::Range range,
                     LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  // When no font comes back for the family, the text is not edited at all.
  auto font = LWCharacterFont::characterFontWithFamily(family, pf::String());
  if (!font) return;
  const double ts = LWTrackChangesCurrentTimeStamp();
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    deepApplyCharacterFont(c, font.get(), key, all, !string.insideTable(), author, ts, autotitleFlow);
  });
}

}  // namespace

void LWStringApplyMainFontFamily(LWString& string, const pf::String& family, pf::Range range, LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  applyFontFamily(string, family, kCharacterMainFontKey, range, author, autotitleFlow);
}

void LWStringApplySecondaryFontFamily(LWString& string, const pf::String& family, pf::Range range,
                                      LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  applyFontFamily(string, family, kCharacterSecondaryFontKey, range, author, autotitleFlow);
}

void LWStringConvertFontFaceToBold(LWString& string, bool bold, pf::Range range, LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    deepConvertFontFaceToBold(c, bold, all, !string.insideTable(), author, ts, autotitleFlow);
  });
}

void LWStringConvertFontFaceToItalic(LWString& string, bool italic, pf::Range range, LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    deepConvertFontFaceToItalic(c, italic, all, !string.insideTable(), author, ts, autotitleFlow);
  });
}

void LWStringApplyOpentypeFeatureBits(LWString& string, uint32_t bits, uint32_t mask, pf::Range range,
                                      LWChangeAuthor* author, LWAutotitleSetup* autotitleFlow) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    deepApplyOpentypeFeatureBits(c, bits, mask, all, !string.insideTable(), author, ts, autotitleFlow);
  });
}

void LWStringChangeListLevelInRange(LWString& string, pf::Range range, int32_t step, const LWStyleSet* styleSet,
                                    LWChangeAuthor* author) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  range = wholeParagraphs(string, range);
  // Read from the string, because the lists around the range are not in the copy.
  auto defaults = listAttributesAroundRange(textOf(string), range, styleSet);
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    changeListLevelInRange(c, all, step, defaults.get(), author, ts);
  });
}

void LWStringSetListOverride(LWString& string, LWListLevelAttributesOverride* override, const pf::String& key,
                             pf::Range range, LWChangeAuthor* author) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  onListCopy(string, range, [&](pf::MutableAttributedString& c, pf::Range all) {
    setListOverride(c, override, key, all, author, ts);
  });
}

void LWStringSetListAttribute(LWString& string, const pf::Ref<pf::Object>& value, const pf::String& key,
                              pf::Range range, LWChangeAuthor* author) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  onListCopy(string, range, [&](pf::MutableAttributedString& c, pf::Range all) {
    setListAttribute(c, value, key, all, author, ts);
  });
}

void LWStringReplaceListAttributes(LWString& string, const pf::Dictionary& attributes, pf::Range range,
                                   LWChangeAuthor* author) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  onListCopy(string, range, [&](pf::MutableAttributedString& c, pf::Range all) {
    replaceListAttributes(c, attributes, all, author, ts);
  });
}

void LWStringSetListStyle(LWString& string, LWListStyle* style, pf::Range range, LWChangeAuthor* author) {
  const double ts = LWTrackChangesCurrentTimeStamp();
  onListCopy(string, range, [&](pf::MutableAttributedString& c, pf::Range all) {
    setListStyle(c, style, all, author, ts);
  });
}

namespace {

// What differs between section and page attributes, so that one set of functions serves both. The
// keys are references and the rest plain function pointers; nothing is owned here.
struct RangingLevel {
  const pf::String& changeKey;
  const pf::String& styleKey;
  const std::vector<pf::String>& (*overrideKeys)();
  const std::vector<pf::String>& (*allKeys)();
  uint32_t (*unitEnd)(const pf::AttributedString&, uint32_t);
  bool (*isLayoutKey)(const pf::String&);
  pf::Ref<LWAttributesChange> (*makeRecord)(pf::Ref<LWChangeAuthor>, double, const pf::Dictionary&);
};

// The two defaults are opposite: a section key needs layout unless listed as cosmetic, a page key
// only if listed as non-cosmetic. A key in neither list is therefore laid out again for sections
// but just repainted for pages.
bool sectionKeyNeedsLayout(const pf::String& key) { return !contains(allCosmeticSectionAttributeKeys(), key); }
bool pageKeyNeedsLayout(const pf::String& key) { return contains(allNonCosmeticPageAttributeKeys(), key); }

const RangingLevel& sectionLevel() {
  // Static, since undo actions keep a pointer to the level after the command has returned.
  static const RangingLevel level{
      kSectionAttributesChangeKey, kSectionStyleKey, &allSectionOverrideKeys, &allSectionAttributeKeys,
      &findSectionEnd, &sectionKeyNeedsLayout,
      [](pf::Ref<LWChangeAuthor> a, double t, const pf::Dictionary& d) -> pf::Ref<LWAttributesChange> {
        return LWSectionAttributesChange::withOriginalFullAttributes(std::move(a), t, d);
      }};
  return level;
}

const RangingLevel& pageLevel() {
  static const RangingLevel level{
      kPageAttributesChangeKey, kPageStyleKey, &allPageOverrideKeys, &allPageAttributeKeys, &findPageRangeEnd,
      &pageKeyNeedsLayout,
      [](pf::Ref<LWChangeAuthor> a, double t, const pf::Dictionary& d) -> pf::Ref<LWAttributesChange> {
        return LWPageAttributesChange::withOriginalFullAttributes(std::move(a), t, d);
      }};
  return level;
}

// Sets or removes one attribute in place and registers an inverse that calls this function with
// the old value, so that undoing registers the redo in turn. Just the value at the range's start
// is remembered, so the key should have a single value over the range.
void rangingPrimitive(LWString& string, const RangingLevel& level, const pf::String& key,
                      const pf::Ref<pf::Object>& value, pf::Range range) {
  range = clampRange(string, range);
  if (range.length == 0) return;
  pf::MutableAttributedString& text = textOf(string);
  pf::Ref<pf::Object> old = text.attributeAtIndex(key, range.location);
  const bool removing = isNullValue(value);
  // Values are compared by identity. Leaving here keeps steps without effect out of the undo
  // history; the second test covers a Null object meeting a missing attribute.
  if (old.get() == value.get() || (removing && !old)) return;
  const RangingLevel* levelPointer = &level;
  // The captured reference keeps the old value alive after the text has let go of it.
  string.registerUndoAction([levelPointer, key, old, range](LWString* self) {
    rangingPrimitive(*self, *levelPointer, key, old, range);
  });
  const LWString::Modification modification(string);
  if (removing) text.removeAttribute(key, range);
  else text.addAttribute(key, value, range);
  if (level.isLayoutKey(key)) string.demageRange(range);
  else string.cosmeticDemageRange(range);
  // The attribute was set on the text directly, past the string's own primitives, so the string
  // has to be told.
  string.noteTextChanged();
}

// Works unit by unit, a unit being a section or a page range. The last unit is changed to its end
// even if the range stops inside it: with sections {0,10} and {10,15}, the range {0,12} changes
// both fully. The first unit is taken from range.location on, so a caller should begin at a unit's
// start.
void applyRangingAttribute(LWString& string, const RangingLevel& level, const pf::String& key,
                           const pf::Ref<pf::Object>& value, pf::Range range, LWChangeAuthor* author) {
  pf::MutableAttributedString& text = textOf(string);
  range = clampRange(string, range);
  const double ts = author ? LWTrackChangesCurrentTimeStamp() : 0;
  const LWString::Modification modification(string);
  // The loop tests at its end, so an empty range still changes the unit at its location.
  uint32_t p = range.location;
  do {
    if (p >= text.length()) break;
    uint32_t e = level.unitEnd(text, p);
    if (e <= p) e = p + 1;
    const pf::Range unit{p, e - p};
    bool skip = false;
    if (author) {
      pf::Range run;
      pf::Ref<pf::Object> deletion =
          text.attributeAtIndexLongestEffectiveRange(kCharacterDeletionKey, p, &run, pf::Range{p, text.length() - p});
      // A unit that lies wholly under a tracked deletion is left alone, value and record alike.
      if (deletion && run.max() >= e) skip = true;
      if (!skip) {
        auto attributes = text.attributesAtIndex(p);
        pf::Ref<LWAttributesChange> record;
        // A record already there is copied with the new author and its old time, not replaced by
        // one of the present attributes, so rejecting still leads back to the state before the
        // first change.
        if (auto* present = attributes->objectForKeyOfClass<LWAttributesChange>(level.changeKey))
          record = present->copyBySettingAuthor(pf::Ref<LWChangeAuthor>(author), present->timeStamp());
        else
          record = level.makeRecord(pf::Ref<LWChangeAuthor>(author), ts, *attributes);
        // The record goes on before the value, as it has to capture the attributes the unit had
        // until now.
        rangingPrimitive(string, level, level.changeKey, record, unit);
      }
    }
    if (!skip) {
      // A newly set style starts without overrides, so they are removed before it goes on.
      if (key == level.styleKey)
        for (const pf::String& k : level.overrideKeys()) rangingPrimitive(string, level, k, nullptr, unit);
      rangingPrimitive(string, level, key, value, unit);
    }
    p = e;
  } while (p < range.max());
}

}  // namespace

// Just the given key over the given range: no widening to units, no change record and no clearing
// of overrides.
void LWStringApplySectionAttributePrimitive(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                            pf::Range range) {
  rangingPrimitive(string, sectionLevel(), key, value, range);
}

void LWStringApplyPageAttributePrimitive(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                         pf::Range range) {
  rangingPrimitive(string, pageLevel(), key, value, range);
}

void LWStringApplySectionAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                   pf::Range range, LWChangeAuthor* author) {
  applyRangingAttribute(string, sectionLevel(), key, value, range, author);
}

void LWStringApplyPageAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                pf::Range range, LWChangeAuthor* author) {
  applyRangingAttribute(string, pageLevel(), key, value, range, author);
}

void LWStringRemovePageAttribute(LWString& string, const pf::String& key, pf::Range range) {
  // A null value removes the attribute; without an author the removal is not tracked.
  LWStringApplyPageAttribute(string, key, nullptr, range, nullptr);
}

// Answers by how much the text grew or shrank. A rejected insertion and an accepted deletion lose
// their characters. In the other two cases the characters stay and lose the record, for which a
// packed deletion has to be opened.
int32_t LWStringFlatAcceptOrRejectAtRange(LWString& string, pf::Range r, bool accept, bool insertion) {
  pf::MutableAttributedString& text = textOf(string);
  r = clampRange(string, r);
  if (accept != insertion) {
    const LWString::Modification modification(string);
    LWStringRemoveCharactersInRange(string, r, nullptr, false, false);
    return -int32_t(r.length);
  }
  const pf::String& key = insertion ? kCharacterInsertionKey : kCharacterDeletionKey;
  if (r.location >= text.length()) return 0;
  auto* record = pf::cast<LWCharacterInsertionDeletion>(text.borrowedAttributeAtIndex(key, r.location));
  // Visible text just loses its record, so the length does not change.
  if (!record || !record->isHidden()) {
    string.applyAttributeShallow(key, nullptr, r);
    return 0;
  }
  uint32_t n = r.length;
  // Opening gives the character after the packed one its ranging attributes back, so it has to be
  // in the copy. The end-of-text character is left out; the insertion below synchronises it.
  if (record->nextRangingAttributes() && r.max() < text.length() - 1) n += 1;
  auto copy = text.attributedSubstring(pf::Range{r.location, n})->mutableCopy();
  int32_t e = 0;
  handleInsertionDeletionAtOffset(*copy, 0, key, string.hasPageAndSection() ? 7 : 1, &e);
  // e is the growth from opening, so the packed character now covers e + 1 characters: a deletion
  // of 5 gives e 4, and the key goes from the first 5. The character after them keeps its key,
  // which may belong to another change.
  const uint32_t restored = uint32_t(std::min<int64_t>(int64_t(e) + 1, copy->length()));
  copy->removeAttribute(key, pf::Range{0, restored});
  {
    const LWString::Modification modification(string);
    LWStringRemoveCharactersInRange(string, pf::Range{r.location, n}, nullptr, false, false);
    // Breaks that come back bring units of their own, hence the insertion that respects ranging
    // attributes.
    LWStringInsertAttributedCharacters(string, *copy, r.location, true, nullptr, false);
  }
  // Both lengths count the extra character, so it cancels out: n is 1 + 1, the opened copy 5 + 1,
  // and the answer 4.
  return int32_t(copy->length()) - int32_t(n);
}

namespace {

template <class Change>
pf::Ref<LWAttributesChange> changeAt(LWString& string, const pf::String& key, uint32_t offset) {
  pf::MutableAttributedString& text = textOf(string);
  if (offset >= text.length()) return nullptr;
  // Answers an owning reference, because callers go on using the record after their edit has taken
  // it off the text.
  return pf::Ref<LWAttributesChange>(pf::cast<LWAttributesChange>(text.borrowedAttributeAtIndex(key, offset)));
}

void addOriginal(pf::MutableAttributedString& c, const LWAttributesChange& record, pf::Range range) {
  // A record without original attributes has nothing to put back.
  if (record.originalAttributes() && record.originalAttributes()->count() && range.length)
    c.addAttributes(pf::Ref<pf::Dictionary>(record.originalAttributes()), range);
}

}  // namespace

// The record at the start speaks for the whole range. Accepting drops just that record; rejecting
// clears the character attributes and lays the original ones on, so the record must hold the full
// earlier set and not merely what changed.
void LWStringFlatAcceptOrRejectCharacterAttributesChange(LWString& string, pf::Range range, bool accept) {
  auto record = changeAt<LWCharacterAttributesChange>(string, kCharacterAttributesChangeKey, range.location);
  if (!record) return;
  if (accept) return string.applyAttributeShallow(kCharacterAttributesChangeKey, nullptr, range);
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    removeCharacterAttributesInRange(c, all);
    addOriginal(c, *record, all);
  });
}

void LWStringFlatAcceptOrRejectParagraphAttributesChange(LWString& string, pf::Range range, bool accept,
                                                         const LWStyleSet* styleSet) {
  auto record = changeAt<LWParagraphAttributesChange>(string, kParagraphAttributesChangeKey, range.location);
  if (!record) return;
  if (accept) return string.applyAttributeShallow(kParagraphAttributesChangeKey, nullptr, range);
  pf::Dictionary* original = record->originalAttributes();
  // Offsets in the copy count from 0, those in the string from base: with base 40, p 5 is 45.
  const uint32_t base = clampRange(string, range).location;
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    uint32_t p = 0;
    while (p < all.max()) {
      uint32_t e = findPageRangeEnd(c, p);
      if (e <= p) e = p + 1;
      const pf::Range piece{p, e - p};
      // Compares whether the text had a list level before the change and has one now. If the
      // change brought the list, its attributes go, level included; if it took the text out of a
      // list, they are fetched from the lists around it.
      const bool had = original && original->objectForKey(kListLevelKey);
      const bool has = c.borrowedAttributeAtIndex(kListLevelKey, p) != nullptr;
      if (!had && has) removeListAttributesInRange(c, piece, true);
      else if (had && !has)
        c.addAttributes(listAttributesAroundRange(textOf(string), pf::Range{base + p, piece.length}, styleSet), piece);
      // The original attributes go on last, so they win over what the list step has just set.
      removeParagraphAttributesInRange(c, piece);
      addOriginal(c, *record, piece);
      p = e;
    }
  });
}

void LWStringFlatAcceptOrRejectListAttributesChange(LWString& string, pf::Range range, bool accept) {
  auto record = changeAt<LWListAttributesChange>(string, kListAttributesChangeKey, range.location);
  if (!record) return;
  if (accept) return string.applyAttributeShallow(kListAttributesChangeKey, nullptr, range);
  // Without original list attributes there is no earlier level to return to, so the level goes
  // too.
  const bool removeLevel = !record->originalAttributes() || record->originalAttributes()->isEmpty();
  onCopy(string, range, false, [&](pf::MutableAttributedString& c, pf::Range all) {
    removeListAttributesInRange(c, all, removeLevel);
    addOriginal(c, *record, all);
  });
}

namespace {

// Accepting takes off each unit's record; rejecting also clears the level's attributes and sets
// the original ones. It all goes through rangingPrimitive, so each step has its undo and the
// characters are not replaced.
void flatRangingAcceptOrReject(LWString& string, const RangingLevel& level, pf::Range range, bool accept) {
  auto record = changeAt<LWAttributesChange>(string, level.changeKey, range.location);
  if (!record) return;
  pf::MutableAttributedString& text = textOf(string);
  range = clampRange(string, range);
  const LWString::Modification modification(string);
  uint32_t p = range.location;
  do {
    if (p >= text.length()) break;
    uint32_t e = level.unitEnd(text, p);
    if (e <= p) e = p + 1;
    const pf::Range unit{p, e - p};
    // Each section (page range) gets back its own attributes from before the change: its own record's, or the
    // first one's when it has none.
    pf::Ref<LWAttributesChange> own = changeAt<LWAttributesChange>(string, level.changeKey, p);
    if (!own) own = record;
    if (!accept)
      for (const pf::String& k : level.allKeys()) rangingPrimitive(string, level, k, nullptr, unit);
    // The record leaves the text here but is read again below; own keeps it alive.
    rangingPrimitive(string, level, level.changeKey, nullptr, unit);
    if (!accept && own->originalAttributes())
      for (const auto& entry : own->originalAttributes()->entries())
        rangingPrimitive(string, level, entry.first, entry.second, unit);
    p = e;
  } while (p < range.max());
}

}  // namespace

void LWStringFlatAcceptOrRejectSectionAttributesChange(LWString& string, pf::Range range, bool accept) {
  flatRangingAcceptOrReject(string, sectionLevel(), range, accept);
}

void LWStringFlatAcceptOrRejectPageAttributesChange(LWString& string, pf::Range range, bool accept) {
  flatRangingAcceptOrReject(string, pageLevel(), range, accept);
}

namespace {

// A note's text is edited in a copy of the note, put on the note's character first (undoably), so the note the
// text held before stays as it was for undo; the note character is damaged when the change is done.
class NoteCopy {
 public:
  NoteCopy(LWString& root, LWNote* note) : root_(root) {
    // Without a note, or with one the text does not hold, string() stays null and nothing is
    // damaged.
    if (!note) return;
    pf::MutableAttributedString& text = textOf(root);
    const pf::String s = text.string();
    for (uint32_t i = 0; i < s.length(); ++i) {
      // Notes are compared by identity, so another note with the same content does not match.
      if (s[i] != kLWNoteCharacter || text.borrowedAttributeAtIndex(kInlineNoteKey, i) != note) continue;
      auto copy = pf::make<LWNote>(*note->text(), pf::Ref<LWNoteStream>(note->stream()));
      root.applyAttributeShallow(kInlineNoteKey, copy, pf::Range{i, 1});
      // The wrapper edits the copied note's text and shares the root's undo manager, so those
      // edits join the same undo history. Its flags say that the text has no pages and sections
      // and is not in a table.
      string_ = pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(copy->text()), root.undoManager(), false, false);
      offset_ = i;
      return;
    }
  }
  ~NoteCopy() {
    if (offset_ != pf::NotFound) root_.demageRange(pf::Range{offset_, 1});
  }
  LWString* string() const { return string_.get(); }

 private:
  LWString& root_;
  pf::Ref<LWString> string_;
  uint32_t offset_ = pf::NotFound;
};

}  // namespace

// Types 0 to 2 are an insertion, a deletion and a replacement and can change the length; 3 to 7
// are attribute changes of characters, paragraphs, lists, sections and pages. Other types do
// nothing. The client hears only of a length that did change.
void LWStringAcceptOrRejectRevision(LWString& string, const LWDocumentTextRange& revision, int32_t type, bool accept,
                                    LWElementLengthChangeNotificationClient* client, const LWStyleSet* styleSet) {
  // Declared outside the inner block, so that the note copy's destructor damages the note
  // character while this modification is still open.
  const LWString::Modification modification(string);
  {
    LWDocumentPart* part = revision.documentPart();
    LWNote* note = part && part->type() == LWDocumentPart::kDPNote ? part->note() : nullptr;
    NoteCopy noteCopy(string, note);
    // Null when the revision names a note the text does not hold; the steps below then do nothing.
    LWString* partString = note ? noteCopy.string() : &string;
    pf::Ref<LWTextLocationAdapter> adapter;
    // The adapter finds the string to edit from the location, and has to live as long as w is
    // used.
    if (partString) adapter = pf::make<LWTextLocationAdapter>(pf::Ref<LWString>(partString), revision.range().location);
    LWString* w = adapter ? adapter->textWrapper() : nullptr;
    pf::Range r = LWTextLocationRangeGetRange(revision.range());
    if (w) {
      switch (type) {
        case 0:
        case 1: {
          int32_t delta = LWStringFlatAcceptOrRejectAtRange(*w, r, accept, type == 0);
          if (client && delta) client->elementLengthChangedAtTextLocationRange(revision, delta);
          break;
        }
        case 2: {
          // A replacement is deleted text up to i, then inserted text. The deletion is settled
          // first, and its change in length shifts the insertion: with r {10,8} and i 14,
          // accepting removes 4, so d1 is -4 and the insertion is now at {10,4}.
          const uint32_t i = getInsertOffsetForReplaceInRange(textOf(*w), r);
          int32_t d1 = LWStringFlatAcceptOrRejectAtRange(*w, pf::Range{r.location, i - r.location}, accept, false);
          int32_t d2 = LWStringFlatAcceptOrRejectAtRange(
              *w, pf::Range{uint32_t(int64_t(i) + d1), r.max() - i}, accept, true);
          if (client && d1 + d2) client->elementLengthChangedAtTextLocationRange(revision, d1 + d2);
          break;
        }
        case 3: LWStringFlatAcceptOrRejectCharacterAttributesChange(*w, r, accept); break;
        case 4: LWStringFlatAcceptOrRejectParagraphAttributesChange(*w, r, accept, styleSet); break;
        case 5: LWStringFlatAcceptOrRejectListAttributesChange(*w, r, accept); break;
        case 6: LWStringFlatAcceptOrRejectSectionAttributesChange(*w, r, accept); break;
        case 7: LWStringFlatAcceptOrRejectPageAttributesChange(*w, r, accept); break;
        default: break;
      }
    }
  }
}
