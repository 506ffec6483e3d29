#include "editing/LWBoundaries.h"

#include <initializer_list>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Log.h"

namespace LWBoundaries {

namespace {

// The Hebrew geresh and gershayim join a Hebrew word like the apostrophe and the quotation mark that stand in for
// them ("צה״ל" is one word).
int32_t roleAt(std::u16string_view t, uint32_t i) {
  char16_t c = t[i];
  if (c == 0x05F3) return LWUDBWordBreakApostrophe;
  if (c == 0x05F4) return LWUDBWordBreakQuotationMark;
  return LWUDBGetCharacterWordBreakRole(c);
}

// The character database answers defaults until it is set up; every entry point makes sure it is.
struct DatabaseReady {
  DatabaseReady() { LWUDB_Initialize(); }
};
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
    lastNotLetter = roleAt(t, e) != letter;
    ++e;
  }
  uint32_t s = o;
  while (s > 0 && in(roleAt(t, s - 1), member)) --s;
  while (s < e && in(roleAt(t, s), leading)) ++s;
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

pf::Range wordRangeAtOffset(std::u16string_view t, uint32_t o, bool excludeEOT) {
  ensureDatabase();
  uint32_t n = uint32_t(t.size());
  if (excludeEOT && n > 0) --n;
  if (n == 0 || o >= n) return pf::Range{o, 0};
  int32_t r = roleAt(t, o);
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
    case LWUDBWordBreakPrivateCharacter: return rangeOfWordBreakRole(t, r, o);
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

}  // namespace LWBoundaries
