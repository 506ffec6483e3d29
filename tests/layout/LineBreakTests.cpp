/*
 * Checks which glyphs may start a new line and which script a code point belongs to. Line break
 * cases run text through a glyph buffer and compare the indices marked as break opportunities; the
 * state step is also called directly with values out of range. Script lookups are compared with
 * known ranges, then swept over a span of code points to show that the ranges are ordered and do
 * not overlap.
 */
#include <gtest/gtest.h>

#include "GlyphTestSupport.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/linebreak/LWOTScriptRanges.h"

using namespace glyph_test;

namespace {

// The table is set up before marking, which reads it. A result is the index of the glyph after the
// break: in "ab cd" it is 3, the c, not the space at 2.
std::vector<uint32_t> breaksIn(const std::u32string& text) {
  InitLineBreakTable();
  BufferHolder b(bufferFor(text, nullptr));
  GG_MarkLineBreaksAndHideInvisibles(b, 0, b->count);
  std::vector<uint32_t> breaks;
  for (uint32_t i = 0; i < b->count; i++)
    if (b->glyphs[i].fGlyphCanBreakLineBefore) breaks.push_back(i);
  return breaks;
}

}  // namespace

TEST(LineBreak, OpportunitiesFromTheStateTable) {
  struct Case {
    const char* what;
    std::u32string text;
    std::vector<uint32_t> breaks;
  } cases[] = {
      {"words", U"ab cd", {3}},
      {"spaces after an opening bracket", U"( a", {}},
      {"space inside brackets", U"(a b", {3}},
      {"after a hyphen", U"ab-cd", {3}},
      {"hyphen before a digit", U"a-5", {}},
      {"between ideographs", U"\u4E00\u4E8C", {1}},
      {"before an ideographic full stop", U"\u4E00\u3002", {}},
      {"kana then a small kana", U"\u304B\u3083", {}},
      {"after a slash between letters", U"a/b", {2}},
      {"slash between digits", U"1/2", {}},
      {"no-break space", U"a\u00A0b", {}},
      {"after a closing bracket and a space", U"(a) b", {4}},
      {"after a dash", U"a\u2014b", {2}},
      {"two breaks", U"a b c", {2, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(breaksIn(c.text), c.breaks) << c.what;
}

TEST(LineBreak, HidesJoinersAndToleratesUnknownValues) {
  BufferHolder b(bufferFor(U"a\u200Db\u200Cc", nullptr));
  // The count of 99 goes far past the five glyphs, so marking has to stop at the buffer's end.
  GG_MarkLineBreaksAndHideInvisibles(b, 0, 99);
  EXPECT_EQ(b->glyphs[1].fGlyphGID, GGGIDHiddenJoiner);
  EXPECT_EQ(b->glyphs[3].fGlyphGID, GGGIDHiddenJoiner);
  EXPECT_EQ(b->glyphs[2].fGlyphGID, 0);
  // An unknown value in either argument still yields a defined result: 99 as the second gives 1,
  // as the first gives 3.
  EXPECT_EQ(LineBreakeStateStep(0, 99), 1u);
  EXPECT_EQ(LineBreakeStateStep(99, 1), 3u);
  EXPECT_EQ(LineBreakeStateStep(16, 0), 16u);
}

TEST(ScriptRanges, Lookup) {
  EXPECT_EQ(GetOTScriptRangeCount(), 66u);
  struct Case {
    uint32_t c;
    uint32_t tag, first, last;
  } cases[] = {
      {'A', GGTag('l', 'a', 't', 'n'), 0x41, 0x5A},
      {0x05D0, GGTag('h', 'e', 'b', 'r'), 0x0590, 0x05FF},
      {0x0E81, GGTag('l', 'a', 'o', ' '), 0x0E80, 0x0EFF},
      {0xA000, GGTag('y', 'i', ' ', ' '), 0xA000, 0xA48F},
      {0xFB0A, GGScriptDefault, 0, 0},
      {0x40, GGScriptDefault, 0, 0},
      {0x2FA1F, GGTag('h', 'a', 'n', 'i'), 0x2F800, 0x2FA1F},
      {0x2FA20, GGScriptDefault, 0, 0},
      {0x10FFFF, GGScriptDefault, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at 1 proves that a failed lookup writes 0 to both bounds rather than leaving them
    // untouched.
    uint32_t first = 1, last = 1;
    EXPECT_EQ(GetOTScript(c.c, &first, &last), c.tag) << std::hex << c.c;
    EXPECT_EQ(first, c.first) << std::hex << c.c;
    EXPECT_EQ(last, c.last) << std::hex << c.c;
  }
  // Every answer's range holds the code point, and the ranges follow one another.
  uint32_t previousLast = 0;
  for (uint32_t c = 0; c < 0x30000; c++) {
    uint32_t first, last;
    if (GetOTScript(c, &first, &last) == GGScriptDefault) continue;
    ASSERT_TRUE(first <= c && c <= last) << std::hex << c;
    // A range is counted once, at its first code point. Overlap with the range before would make
    // first no greater than previousLast and fail.
    if (c == first) {
      ASSERT_GT(first, previousLast);
      previousLast = last;
    }
  }
}
