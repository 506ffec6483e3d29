/*
 * Turns short strings into coloured-in cells by looking characters up in a packed byte table, and
 * builds the repeat badges written in that font. Measuring and cell building both go through the
 * same glyph lookup, so an unknown character takes the fallback box's width in both. The records
 * have no index: a lookup walks them from the front, using each width to find the next.
 */
#include "find/regex/LWRegexPixelFont.h"

#include <cstddef>

namespace {

// Glyph records, each: the character, its width w, then 5 rows of w intensity indexes, top row first. A 0 byte ends
// the list; the fallback box follows it.
// clang-format off
constexpr uint8_t kRecords[] = {
    '0', 3,  2,3,2,  3,0,3,  3,0,3,  3,0,3,  2,3,2,
    '1', 3,  0,3,0,  3,3,0,  0,3,0,  0,3,0,  3,3,3,
    '2', 3,  3,3,2,  0,0,3,  2,3,2,  3,0,0,  3,3,3,
    '3', 3,  3,3,2,  0,0,3,  0,3,3,  0,0,3,  3,3,2,
    '4', 3,  3,0,3,  3,0,3,  3,3,3,  0,0,3,  0,0,3,
    '5', 3,  3,3,3,  3,0,0,  3,3,2,  0,0,3,  3,3,2,
    '6', 3,  2,3,3,  3,0,0,  3,3,2,  3,0,3,  2,3,2,
    '7', 3,  3,3,3,  0,0,3,  0,2,3,  0,3,0,  0,3,0,
    '8', 3,  2,3,2,  3,0,3,  2,3,2,  3,0,3,  2,3,2,
    '9', 3,  2,3,2,  3,0,3,  2,3,3,  0,0,3,  3,3,2,
    'x', 3,  0,0,0,  3,0,3,  0,3,0,  3,0,3,  0,0,0,
    '-', 5,  0,0,0,0,0,  0,0,0,0,0,  3,3,3,3,3,  0,0,0,0,0,  0,0,0,0,0,
    '+', 3,  0,0,0,  0,3,0,  3,3,3,  0,3,0,  0,0,0,
    ' ', 3,  0,0,0,  0,0,0,  0,0,0,  0,0,0,  0,0,0,
    '~', 7,  0,0,0,0,0,0,0,  0,3,3,0,0,0,0,  3,0,0,3,0,0,3,  0,0,0,0,3,3,0,  0,0,0,0,0,0,0,
    '>', 6,  3,2,0,0,0,0,  0,2,3,2,0,0,  0,0,0,2,3,3,  0,2,3,2,0,0,  3,2,0,0,0,0,
    '<', 6,  0,0,0,0,2,3,  0,0,2,3,2,0,  3,3,2,0,0,0,  0,0,2,3,2,0,  0,0,0,0,2,3,
    '?', 6,  0,2,3,3,2,0,  0,3,0,0,3,0,  0,0,0,3,2,0,  0,0,3,0,0,0,  0,0,3,0,0,0,
    '!', 5,  5,5,5,5,5,  5,0,5,0,5,  5,5,0,5,5,  5,0,5,0,5,  5,5,5,5,5,
    'g', 3,  0,0,0,  1,3,3,  3,0,0,  3,0,3,  1,3,3,
    0,
    '#', 5,  1,1,1,1,1,  1,0,0,1,1,  1,0,1,0,1,  1,1,0,0,1,  1,1,1,1,1,
};
// clang-format on
constexpr float kIntensities[] = {0, 0.13f, 0.2f, 0.6f, 0.8f, 1.0f};

// Answers a glyph with null cells when the record would run past the table; the walk in glyph()
// stops on that. Otherwise the cells point into the static table, so a glyph can be copied and
// kept freely.
LWPixelFontGlyph recordAt(size_t at) {
  LWPixelFontGlyph g;
  if (at + 2 > sizeof kRecords) return g;
  const int width = kRecords[at + 1];
  if (at + 2 + size_t(width) * LWRegexPixelFont::kRows > sizeof kRecords) return g;
  g.code = char(kRecords[at]);
  g.width = width;
  g.cells = kRecords + at + 2;
  return g;
}

}  // namespace

// An index outside the table gives 0, fully transparent.
float LWRegexPixelFont::intensity(int index) {
  return index >= 0 && index < int(std::size(kIntensities)) ? kIntensities[index] : 0;
}

LWPixelFontGlyph LWRegexPixelFont::glyph(char c) {
  size_t at = 0;
  while (at < sizeof kRecords && kRecords[at] != 0) {
    const LWPixelFontGlyph g = recordAt(at);
    if (!g.cells) break;
    if (g.code == c) return g;
    // Skips code, width and all rows: 17 bytes for a width of 3. Stepping by whole records keeps a
    // 0 inside a row from being taken for the end byte.
    at += 2 + size_t(g.width) * kRows;
  }
  // The fallback record follows the end byte.
  return recordAt(at + 1);
}

int LWRegexPixelFont::widthOfString(std::string_view string) {
  int width = 0;
  for (const char c : string) width += glyph(c).width;
  // There is one gap fewer than there are characters: "10" is 3 + 3 + 2 - 1 = 7 wide. Without the
  // empty test, an empty string would measure -1.
  return string.empty() ? 0 : width + int(string.size()) - 1;
}

std::vector<LWPixelFontCell> LWRegexPixelFont::cellsOfString(std::string_view string) {
  std::vector<LWPixelFontCell> cells;
  int x0 = 0;
  for (const char c : string) {
    const LWPixelFontGlyph g = glyph(c);
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < g.width; ++column)
        if (const int index = g.cell(column, row)) cells.push_back({x0 + column, row, intensity(index)});
    // The advance happens even if the glyph added no cells, so a space still moves the next
    // character 4 columns on.
    x0 += g.width + 1;
  }
  return cells;
}

// The order of the tests matters, since a max of 0 means unbounded: 0 and 0 must be caught before
// the equal counts, or it would read "x0". From 3 to 3 gives "x3", from 2 without bound "x2+", or
// "+2x" right to left.
std::string LWRegexPixelFont::repeatBadge(uint32_t min, uint32_t max, bool rtl) {
  const std::string n = std::to_string(min), m = std::to_string(max);
  if (min == 1 && max == 1) return {};
  if (min == 0 && max == 1) return "?";
  if (min == 0 && max == 0) return rtl ? "+0" : "0+";
  if (min == 1 && max == 0) return rtl ? "+1" : "1+";
  if (min == max) return rtl ? n + "x" : "x" + n;
  if (max == 0) return rtl ? "+" + n + "x" : "x" + n + "+";
  return rtl ? m + "<" + n + "x" : "x" + n + ">" + m;
}
