#pragma once
// The tiny built-in font of the pattern field's element marks (repeat badges, group and backreference numbers, the
// negation and greedy marks): five rows of one-point cells, each drawn as a square at one of six intensities, so
// that the marks stay legible at five pixels high without loading a font. Characters without a glyph of their own
// draw the fallback box "#".
//
// Measuring and drawing go through the cells: a string's cells are its characters' set left to right, each one
// point after the previous character's last column.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LWPixelFontGlyph {
  char code = 0;
  int width = 0;
  // width × 5 intensity indexes, top row first (0 draws nothing).
  const uint8_t* cells = nullptr;
  int cell(int column, int row) const { return cells[row * width + column]; }
};

struct LWPixelFontCell {
  int x = 0;    // column from the string's start
  int row = 0;  // 0 the top row ... 4 the bottom row
  float alpha = 0;
};

class LWRegexPixelFont {
 public:
  static constexpr int kRows = 5;
  // The opacity of each intensity index.
  static float intensity(int index);
  // The glyph of a character: its own, or the fallback box.
  static LWPixelFontGlyph glyph(char c);
  static int widthOfString(std::string_view string);
  static std::vector<LWPixelFontCell> cellsOfString(std::string_view string);

  // The repeat badge of an element repeated from min to max times (max 0: no upper bound); empty for once only.
  // Right to left the badge reads mirrored ("+0" for "0+", "5<2x" for "x2>5").
  static std::string repeatBadge(uint32_t minRepeats, uint32_t maxRepeats, bool rightToLeft);
};
