/*
 * Maps a code point to its OpenType script tag by searching a constant table of code point ranges.
 * The lookup can also hand back the bounds of the range it found, and code points outside the
 * table get the default script.
 */
#include "layout/linebreak/LWOTScriptRanges.h"

#include <iterator>

#include "layout/glyphs/GGGlyph.h"

namespace {

// Both ends belong to the range.
struct ScriptRange {
  uint32_t first;
  uint32_t last;
  uint32_t tag;
};

// The array of five takes exactly four characters and the closing null, so shorter tags must be
// padded with spaces, as in "lao "; any other length does not compile.
constexpr uint32_t T(const char (&s)[5]) { return GGTag(s[0], s[1], s[2], s[3]); }

// Sorted by first code point, not overlapping.
constexpr ScriptRange kRanges[] = {
    {0x0041, 0x005A, T("latn")},   {0x0061, 0x007A, T("latn")},   {0x00C0, 0x024F, T("latn")},
    {0x0370, 0x03FF, T("grek")},   {0x0400, 0x052F, T("cyrl")},   {0x0530, 0x058F, T("armn")},
    {0x0590, 0x05FF, T("hebr")},   {0x0600, 0x06FF, T("arab")},   {0x0700, 0x074F, T("syrc")},
    {0x0780, 0x07BF, T("thaa")},   {0x0900, 0x097F, T("deva")},   {0x0980, 0x09FF, T("beng")},
    {0x0A00, 0x0A7F, T("guru")},   {0x0A80, 0x0AFF, T("gujr")},   {0x0B00, 0x0B7F, T("orya")},
    {0x0B80, 0x0BFF, T("taml")},   {0x0C00, 0x0C7F, T("telu")},   {0x0C80, 0x0CFF, T("knda")},
    {0x0D00, 0x0D7F, T("mlym")},   {0x0D80, 0x0DFF, T("sinh")},   {0x0E00, 0x0E7F, T("thai")},
    {0x0E80, 0x0EFF, T("lao ")},   {0x0F00, 0x0FFF, T("tibt")},   {0x1000, 0x109F, T("mymr")},
    {0x10A0, 0x10FF, T("geor")},   {0x1100, 0x11FF, T("jamo")},   {0x1200, 0x137F, T("ethi")},
    {0x13A0, 0x13FF, T("cher")},   {0x1400, 0x167F, T("cans")},   {0x1680, 0x169F, T("ogam")},
    {0x16A0, 0x16FF, T("runr")},   {0x1780, 0x17FF, T("khmr")},   {0x1800, 0x18AF, T("mong")},
    {0x19E0, 0x19FF, T("khmr")},   {0x1D00, 0x1D7F, T("latn")},   {0x1E00, 0x1EFF, T("latn")},
    {0x1F00, 0x1FFF, T("grek")},   {0x2E80, 0x2EFF, T("hani")},   {0x2F00, 0x2FDF, T("hani")},
    {0x2FF0, 0x2FFF, T("hani")},   {0x3040, 0x309F, T("kana")},   {0x30A0, 0x30FF, T("kana")},
    {0x3100, 0x312F, T("bopo")},   {0x3130, 0x318F, T("jamo")},   {0x3190, 0x319F, T("hani")},
    {0x31A0, 0x31BF, T("bopo")},   {0x31F0, 0x31FF, T("kana")},   {0x3200, 0x32FF, T("hani")},
    {0x3300, 0x33FF, T("hani")},   {0x3400, 0x4DBF, T("hani")},   {0x4DC0, 0x4DFF, T("yi  ")},
    {0x4E00, 0x9FFF, T("hani")},   {0xA000, 0xA48F, T("yi  ")},   {0xA490, 0xA4CF, T("yi  ")},
    {0xAC00, 0xD7AF, T("hang")},   {0xF900, 0xFAFF, T("hani")},   {0xFB00, 0xFB06, T("latn")},
    {0xFB13, 0xFB17, T("latn")},   {0xFB18, 0xFB4F, T("hebr")},   {0xFB50, 0xFDFF, T("arab")},
    {0xFE30, 0xFE4F, T("hani")},   {0xFE70, 0xFEFE, T("arab")},   {0xFF00, 0xFFEF, T("hani")},
    {0x1D000, 0x1D0FF, T("byzm")}, {0x20000, 0x2A6DF, T("hani")}, {0x2F800, 0x2FA1F, T("hani")},
};

// Taken from the table, so an added row is searched without further changes, provided it keeps the
// order.
constexpr uint32_t kRangeCount = static_cast<uint32_t>(std::size(kRanges));

}  // namespace

uint32_t GetOTScriptRangeCount() { return kRangeCount; }

// Either pointer may be null. On a hit the bounds tell the caller how far the same answer holds;
// on a miss both are 0, which does not describe the gap around the code point.
uint32_t GetOTScript(uint32_t c, uint32_t* first, uint32_t* last) {
  // Binary search over exactly the rows of the table.
  uint32_t low = 0, high = kRangeCount;
  // The candidates are the rows from low up to but not including high. For 0x05D0 the 66 rows are
  // probed at 33, 16, 8, 4 and 6, where 0x0590 to 0x05FF gives "hebr".
  while (low < high) {
    uint32_t mid = low + (high - low) / 2;
    const ScriptRange& r = kRanges[mid];
    if (c < r.first) {
      high = mid;
    } else if (c > r.last) {
      low = mid + 1;
    } else {
      if (first) *first = r.first;
      if (last) *last = r.last;
      return r.tag;
    }
  }
  // Reached for code points in a gap, such as the digit 0x0030, which lies below the first row.
  if (first) *first = 0;
  if (last) *last = 0;
  return GGScriptDefault;
}
