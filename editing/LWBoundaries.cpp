/*
 * Finds word, paragraph, section and page-style boundaries in plain UTF-16 text, without looking
 * at attributes. For words, wordRangeAtOffset reads the role of the character at the offset and
 * hands over to a script scan or to a run of equal roles, each widening in both directions.
 * Page-style and section ranges share extendToUnits and differ only in the break tests they pass
 * in. Offsets and lengths count UTF-16 units.
 */
#include "editing/LWBoundaries.h"
#include "editing/LWString.h"

#include <initializer_list>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Range.h"

namespace LWBoundaries {

namespace {

// Does no bounds check; callers test i against the size first. The role is that of a single UTF-16
// unit, so each half of a surrogate pair is classified by itself.
int32_t roleAt(std::u16string_view t, uint32_t i) { return LWUDBGetCharacterWordRole(t[i]); }

// The character database answers defaults until it is set up; every entry point makes sure it is.
struct DatabaseReady {
  DatabaseReady() { LWUDB_Initialize(); }
};
// The function-local static runs the setup on the first call only, also when several threads
// arrive together.
void ensureDatabase() { static DatabaseReady ready; }

bool in(int32_t r, std::initializer_list<int32_t> set) {
  for (int32_t x : set) if (x == r) return true;
  return false;
}

// The shared scan of Hebrew and Latin words: joined roles forward and backward, leading joiners skipped, one
// trailing joiner dropped.
pf::Range scriptWord(std::u16string_view t, uint32_t o, std::initializer_list<int32_t> member,
                     std::initializer_list<int32_t> leading, int32_t letter) {
  uint32_t n = uint32_t(t.size());
  uint32_t e = o;
  bool lastNotLetter = false;
  while (e < n && in(roleAt(t, e), member)) {
    // Remembers whether the last unit taken going forward is a joiner, which decides the cut at
    // the end.
    lastNotLetter = roleAt(t, e) != letter;
    ++e;
  }
  uint32_t s = o;
  while (s > 0 && in(roleAt(t, s - 1), member)) --s;
  while (s < e && in(roleAt(t, s), leading)) ++s;
  // Two letters followed by two joiners give {0, 3}: the scan reaches 4 and one joiner is dropped.
  if (lastNotLetter && e > s) --e;
  return pf::Range{s, e - s};
}

}  // namespace

pf::Range hebrewWordRangeAtOffset(std::u16string_view t, uint32_t o) {
  ensureDatabase();
  return scriptWord(t, o, {LWUDBWordBreakHebrewLetter, LWUDBWordBreakApostrophe, LWUDBWordBreakQuotationMark,
                           LWUDBWordBreakSoftHyphen},
                    {LWUDBWordBreakApostrophe, LWUDBWordBreakQuotationMark, LWUDBWordBreakSoftHyphen},
                    LWUDBWordBreakHebrewLetter);
}

// For 'don't' in apostrophes, seven units in all, the scan from offset 2 covers 0 to 7; the
// leading apostrophe is skipped and the trailing one dropped, which leaves {1, 5}. The inner
// apostrophe stays.
pf::Range romanWordRangeAtOffset(std::u16string_view t, uint32_t o) {
  ensureDatabase();
  // A trailing joiner is dropped; a trailing combining mark belongs to its letter, so it counts as a letter here.
  uint32_t n = uint32_t(t.size());
  auto member = [&](uint32_t i) {
    return in(roleAt(t, i), {LWUDBWordBreakLetter, LWUDBWordBreakCombiningMark, LWUDBWordBreakSoftHyphen,
                             LWUDBWordBreakApostrophe});
  };
  auto joiner = [&](uint32_t i) { return in(roleAt(t, i), {LWUDBWordBreakSoftHyphen, LWUDBWordBreakApostrophe}); };
  uint32_t e = o;
  bool lastJoiner = false;
  while (e < n && member(e)) {
    lastJoiner = joiner(e);
    ++e;
  }
  uint32_t s = o;
  while (s > 0 && member(s - 1)) --s;
  while (s < e && joiner(s)) ++s;
  if (lastJoiner && e > s) --e;
  return pf::Range{s, e - s};
}

pf::Range greekWordRangeAtOffset(std::u16string_view t, uint32_t o) {
  ensureDatabase();
  uint32_t n = uint32_t(t.size());
  auto member = [&](uint32_t i) {
    return in(roleAt(t, i), {LWUDBWordBreakGreekLetter, LWUDBWordBreakCombiningMark});
  };
  // The character at o is taken without a test, since the caller has already chosen this scan by
  // its role. Joiners are not members, so an apostrophe ends a Greek word.
  uint32_t e = o + 1 < n ? o + 1 : n;
  while (e < n && member(e)) ++e;
  uint32_t s = o;
  while (s > 0 && member(s - 1)) --s;
  return pf::Range{s, e - s};
}

pf::Range rangeOfWordBreakRole(std::u16string_view t, int32_t role, uint32_t o) {
  ensureDatabase();
  uint32_t n = uint32_t(t.size());
  if (o >= n) return pf::Range{o, 0};
  uint32_t e = o + 1;
  while (e < n && roleAt(t, e) == role) ++e;
  uint32_t s = o;
  while (s > 0 && roleAt(t, s - 1) == role) --s;
  return pf::Range{s, e - s};
}

// With excludeEOT the last unit counts as no word: in a text of 6, offset 5 gives {5, 0}. The
// shortened length limits only o; the scans still get the whole text.
pf::Range wordRangeAtOffset(std::u16string_view t, uint32_t o, bool excludeEOT) {
  ensureDatabase();
  uint32_t n = uint32_t(t.size());
  if (excludeEOT && n > 0) --n;
  if (n == 0 || o >= n) return pf::Range{o, 0};
  int32_t r = roleAt(t, o);
  // A joiner belongs to a word only between two letters of the same script; at either end of the
  // text the answer is false.
  auto neighboursAre = [&](int32_t role) {
    return o > 0 && o + 1 < t.size() && roleAt(t, o - 1) == role && roleAt(t, o + 1) == role;
  };
  switch (r) {
    case LWUDBWordBreakHebrewLetter: return hebrewWordRangeAtOffset(t, o);
    case LWUDBWordBreakLetter:
    case LWUDBWordBreakCombiningMark: return romanWordRangeAtOffset(t, o);
    case LWUDBWordBreakGreekLetter: return greekWordRangeAtOffset(t, o);
    case LWUDBWordBreakCyrillicLetter:
    case LWUDBWordBreakArabicIndicDigit:
    case LWUDBWordBreakKana:
    case LWUDBWordBreakDigit:
    case LWUDBWordBreakSpace:
    case LWUDBWordBreakIdeograph:
    // Equal neighbours form one range, so three spaces at 1 to 3 give {1, 3} from any of them.
    case LWUDBWordBreakPrivateCharacter: return rangeOfWordBreakRole(t, r, o);
    // In "don't" offset 3 has a letter on both sides and yields {0, 5}; the apostrophe that opens
    // "'tis" stands alone as {0, 1}.
    case LWUDBWordBreakSoftHyphen:
    case LWUDBWordBreakApostrophe:
      if (neighboursAre(LWUDBWordBreakHebrewLetter)) return hebrewWordRangeAtOffset(t, o);
      if (neighboursAre(LWUDBWordBreakLetter)) return romanWordRangeAtOffset(t, o);
      return pf::Range{o, 1};
    case LWUDBWordBreakQuotationMark:
      if (neighboursAre(LWUDBWordBreakHebrewLetter)) return hebrewWordRangeAtOffset(t, o);
      return pf::Range{o, 1};
    case LWUDBWordBreakControl:
    case LWUDBWordBreakPunctuation:
    case LWUDBWordBreakOpenBracket:
    case LWUDBWordBreakCloseBracket:
    case LWUDBWordBreakOtherQuote:
    case LWUDBWordBreakAmpersand:
    case LWUDBWordBreakObjectReplacement: return pf::Range{o, 1};
    default:
      pf::log("getWordRangeAtOffset:Should never get here!");
      return pf::Range{0, 0};
  }
}

namespace {

template <class IsBreak, class EndsUnit>
pf::Range extendToUnits(std::u16string_view t, pf::Range r, IsBreak isBreak, EndsUnit endsUnit) {
  // isBreak finds the edges of units, endsUnit tells whether the range already ends with a whole
  // one. With page breaks at 2 and 5 of a 7-unit text, {3, 1} grows to {3, 3}, and {3, 3} stays as
  // it is.
  uint32_t n = uint32_t(t.size());
  if (n == 0) return pf::Range{0, 0};
  uint32_t loc = r.location, len = r.length;
  if (loc >= n || len >= n - loc) {
    loc = n - 1;
    len = 0;
  }
  uint32_t start = loc;
  while (start > 0 && !isBreak(t[start - 1])) --start;
  uint32_t e = loc + len;
  // The test for an empty range comes first, so t[e - 1] is not read when e is 0.
  if (len == 0 || !endsUnit(t[e - 1])) {
    // The scan stops at the last unit without testing it: break or not, the range then ends at n.
    uint32_t i = e;
    while (i < n - 1 && !isBreak(t[i])) ++i;
    e = i < n - 1 ? i + 1 : n;
  }
  return pf::Range{start, e - start};
}

}  // namespace

pf::Range extendRangeToPageStyleRangeBounderies(std::u16string_view t, pf::Range r) {
  auto pageBreak = [](char16_t c) { return c == 0xF501; };
  return extendToUnits(t, r, pageBreak, pageBreak);
}

// A page break also ends a section, so both characters stop the scan.
pf::Range extendRangeToSectionBounderies(std::u16string_view t, pf::Range r) {
  return extendToUnits(
      t, r, [](char16_t c) { return c == 0xF501 || c == 0xF502; },
      [](char16_t c) { return LWUDB_IsSectionBreak(c); });
}

uint32_t nextParagraphBreakOffset(std::u16string_view t, uint32_t offset) {
  for (uint32_t i = offset; i < t.size(); ++i)
    if (LWString::isParagraphBreak(t[i])) return i;
  return pf::NotFound;
}

// The answers 0, 1, 3 and 7 are nested bit sets: none, paragraph, section, page, each including
// the weaker ones. A page break returns at once because nothing outranks it, and a later paragraph
// break does not lower a 3.
uint16_t scanForBreaksInRange(std::u16string_view t, pf::Range r) {
  uint16_t kinds = 0;
  uint32_t end = r.max() < t.size() ? r.max() : uint32_t(t.size());
  for (uint32_t i = r.location; i < end; ++i) {
    char16_t c = t[i];
    if (c == 0xF501) return 7;
    if (c == 0xF502) kinds = 3;
    else if (kinds == 0 && LWString::isParagraphBreak(c)) kinds = 1;
  }
  return kinds;
}

bool offsetBetweenSurrogates(std::u16string_view t, uint32_t o) {
  return o > 0 && o + 1 < t.size() && (t[o - 1] & 0xFC00) == 0xD800 && (t[o] & 0xFC00) == 0xDC00;
}

// o must lie inside the text. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; a half
// without its partner is returned unchanged.
uint32_t unilongAtOffset(std::u16string_view t, uint32_t o) {
  char16_t c = t[o];
  if ((c & 0xFC00) == 0xD800 && o + 1 < t.size() && (t[o + 1] & 0xFC00) == 0xDC00)
    return 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(t[o + 1]) - 0xDC00);
  return c;
}

}  // namespace LWBoundaries
