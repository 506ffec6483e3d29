/*
 * Checks the tiny font and the pictures used to draw regular-expression elements against values
 * written out by hand. Glyph rows, string widths and repeat badges are plain value tests on
 * LWRegexPixelFont, with no setup and no shared state. The picture tests make inline glyphs, ask
 * for their picture name in both writing directions, and then look for the PNG files on disk, so
 * that last part needs the resources directory to be in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "find/regex/LWRegexPixelFont.h"
#include "find/regex/LWRegexRepresentation.h"
#include "platform/foundation/FileUtilities.h"

namespace {

// The rows of a glyph as intensity indexes, top row first, for comparing with a drawn picture.
std::string rowsOf(char c) {
  const LWPixelFontGlyph g = LWRegexPixelFont::glyph(c);
  std::string out;
  // Rows are joined with '/' and have g.width digits each, so '1' becomes "030/330/030/030/333".
  // One digit per cell works because the intensity indexes stay below 10.
  for (int row = 0; row < LWRegexPixelFont::kRows; ++row) {
    if (row) out += '/';
    for (int column = 0; column < g.width; ++column) out += char('0' + g.cell(column, row));
  }
  return out;
}

TEST(RegexPixelFont, GlyphsHaveTheirWidthsAndRowsAndOthersDrawTheBox) {
  struct Case {
    char c;
    int width;
    const char* rows;  // empty: not compared
  } cases[] = {
      {'0', 3, "232/303/303/303/232"}, {'1', 3, "030/330/030/030/333"}, {'7', 3, ""},
      {'x', 3, "000/303/030/303/000"}, {'-', 5, ""},  {'+', 3, "000/030/333/030/000"},
      {' ', 3, "000/000/000/000/000"}, {'~', 7, ""},  {'>', 6, ""},
      {'<', 6, ""},                    {'?', 6, ""},  {'!', 5, "55555/50505/55055/50505/55555"},
      {'g', 3, "000/133/300/303/133"},
      // No glyph of their own: the fallback box.
      {'a', 5, "11111/10011/10101/11001/11111"}, {'X', 5, "11111/10011/10101/11001/11111"},
      {'#', 5, "11111/10011/10101/11001/11111"}, {'\0', 5, "11111/10011/10101/11001/11111"},
  };
  for (const Case& c : cases) {
    // The character is printed as a number, since '\0' would not be readable in a failure message.
    EXPECT_EQ(LWRegexPixelFont::glyph(c.c).width, c.width) << int(c.c);
    if (*c.rows) {
      EXPECT_EQ(rowsOf(c.c), c.rows) << int(c.c);
    }
  }
  EXPECT_FLOAT_EQ(LWRegexPixelFont::intensity(1), 0.13f);
  EXPECT_FLOAT_EQ(LWRegexPixelFont::intensity(5), 1.0f);
  // Index 6, one above the full intensity at 5, has to read as 0.
  EXPECT_FLOAT_EQ(LWRegexPixelFont::intensity(6), 0.0f);
}

TEST(RegexPixelFont, AStringIsSetLeftToRightOnePointApart) {
  EXPECT_EQ(LWRegexPixelFont::widthOfString(""), 0);
  EXPECT_EQ(LWRegexPixelFont::widthOfString("1"), 3);
  // Four glyph widths (3, 3, 6, 3) and three gaps of one point give 18. No gap follows the last
  // glyph, which is also why a single "1" is 3 wide.
  EXPECT_EQ(LWRegexPixelFont::widthOfString("x2>5"), 3 + 3 + 6 + 3 + 3);
  EXPECT_EQ(LWRegexPixelFont::widthOfString("ab"), 5 + 1 + 5);
  // "10": the one's cells, then the zero's from column 4.
  const std::vector<LWPixelFontCell> cells = LWRegexPixelFont::cellsOfString("10");
  int one = 0, zero = 0;
  for (const LWPixelFontCell& cell : cells) {
    ASSERT_TRUE(cell.row >= 0 && cell.row < 5);
    // "10" is 3 + 1 + 3 = 7 columns wide, and column 3 is the gap, where no cell may fall.
    ASSERT_TRUE(cell.x >= 0 && cell.x < 7 && cell.x != 3) << cell.x;
    (cell.x < 3 ? one : zero) += 1;
  }
  // Cells of intensity 0 are left out: the drawn cells of the one are 1+2+1+1+3 = 8, and those of
  // the zero are 3+2+2+2+3 = 12.
  EXPECT_EQ(one, 8);
  EXPECT_EQ(zero, 12);
  // The zero's top left corner is drawn at intensity 2.
  bool corner = false;
  for (const LWPixelFontCell& cell : cells) corner = corner || (cell.x == 4 && cell.row == 0 && cell.alpha == 0.2f);
  EXPECT_TRUE(corner);
}

TEST(RegexPixelFont, RepeatBadgesReadMirroredRightToLeft) {
  // A max of 0 means no upper limit, so {2, 0} reads "x2+", while {1, 1} needs no badge. Right to
  // left the parts change places and '>' becomes '<', but a number keeps its digit order: "x12"
  // turns into "12x", not "21x".
  struct Case {
    uint32_t min, max;
    const char *ltr, *rtl;
  } cases[] = {
      {1, 1, "", ""},         {0, 1, "?", "?"},         {0, 0, "0+", "+0"},     {1, 0, "1+", "+1"},
      {3, 3, "x3", "3x"},     {2, 0, "x2+", "+2x"},     {2, 5, "x2>5", "5<2x"}, {0, 4, "x0>4", "4<0x"},
      {12, 12, "x12", "12x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LWRegexPixelFont::repeatBadge(c.min, c.max, false), c.ltr) << c.min << ".." << c.max;
    EXPECT_EQ(LWRegexPixelFont::repeatBadge(c.min, c.max, true), c.rtl) << c.min << ".." << c.max;
  }
}

}  // namespace

// Each element glyph draws its own picture, the mirrored one in a right-to-left line where the picture has a
// direction, and every picture any glyph can ask for is among the resources.
TEST(RegexGlyphPictures, EachElementHasItsPictureMirroredRightToLeft) {
  using G = LWRegexInlineGlyph;
  // The last rows pin the fallback: a special character without a picture of its own (0x0041) and
  // an unknown type (99) both get the set separator. 0xF7FF and 0xF800 are neighbours with
  // different pictures, which fixes the edge between them.
  struct Case {
    int32_t type;
    uint32_t extra;
    const char* ltr;
    const char* rtl;
  };
  const Case cases[] = {
      {G::kOr, 0, "regex_or", "regex_or"},
      {G::kGroupStart, 0, "regex_dark_group_delimiter_left", "regex_dark_group_delimiter_right"},
      {G::kGroupEnd, 0, "regex_dark_group_delimiter_right", "regex_dark_group_delimiter_left"},
      {G::kSetStart, 0, "regex_group_delimiter_left", "regex_group_delimiter_right"},
      {G::kRangeEnd, 0, "regex_group_delimiter_right", "regex_group_delimiter_left"},
      {G::kNegatedParagraphBoundary, 0, "regex_paragraph_boundery", "regex_paragraph_boundery"},
      {G::kTextStart, 0, "regex_start_end_left", "regex_start_end_right"},
      {G::kRangeSeparator, 0, "regex_range_arrow_ltr", "regex_range_arrow_rtl"},
      {G::kSpecialCharacter, 0x0009, "regex_tab_ltr", "regex_tab_rtl"},
      {G::kSpecialCharacter, 0xF7EC, "regex_variable", "regex_variable"},
      {G::kSpecialCharacter, 0xF7FF, "regex_variable", "regex_variable"},
      {G::kSpecialCharacter, 0xF800, "regex_page_number", "regex_page_number"},
      {G::kSpecialCharacter, 0x0041, "regex_set_separator", "regex_set_separator"},
      {99, 0, "regex_set_separator", "regex_set_separator"},
  };
  for (const Case& c : cases) {
    const pf::Ref<G> glyph = pf::make<G>(c.type, 1, 1, false, false, 0, c.extra);
    EXPECT_STREQ(LWRegexGlyphPictureName(*glyph, false), c.ltr) << c.type << " " << c.extra;
    EXPECT_STREQ(LWRegexGlyphPictureName(*glyph, true), c.rtl) << c.type << " " << c.extra;
  }
  const std::filesystem::path images = pf::resourcesDirectory() / "images";
  const uint32_t codes[] = {0, 0x0009, 0x000C, 0x000D, 0x2028, 0xF500, 0xF501, 0xF502, 0xF503, 0xF6FF, 0xF7F0, 0xF800};
  // The loop counts through the integer values from kOr to kReference, so a type numbered outside
  // that span is not checked here.
  for (int32_t type = G::kOr; type <= G::kReference; ++type)
    for (uint32_t code : codes)
      for (bool rtl : {false, true}) {
        const std::string name = LWRegexGlyphPictureName(*pf::make<G>(type, 1, 1, false, false, 0, code), rtl);
        EXPECT_TRUE(std::filesystem::is_regular_file(images / (name + ".png"))) << name;
      }
}
