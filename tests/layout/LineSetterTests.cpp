// The line setter: breaks, tabs, soft hyphens, hyphenation, forced breaks, long words, justification (kashida in
// Arabic), and lines of a real font's mixed-direction paragraph that hit-test back to their characters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/fonts/LWFont.h"
#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "layout/hyphenation/LWHyphenationSettings.h"
#include "layout/linesetting/LWLineSetter.h"
#include "layout/linesetting/LWListSymbol.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Object.h"

namespace {

std::vector<int16_t> levelsOf(const std::u32string& text, bool rtl) {
  LWUDB_Initialize();
  std::vector<int32_t> classes;
  for (char32_t c : text) classes.push_back(LWUDBGetCharacaterDirection(c));
  std::vector<int16_t> levels(text.size());
  LWBidiAlgorithm::resolveDirectionsUnicode(rtl ? 1 : 0, classes.data(), levels.data(), uint32_t(text.size()));
  return levels;
}

// Every character 10 wide, the hyphen too.
LWParagraphGlyphs uniform(const std::u32string& text, bool rtl = false) {
  LWParagraphGlyphs p;
  p.text = text;
  p.advances.assign(text.size(), 10);
  p.levels = levelsOf(text, rtl);
  p.ascent = 10;
  p.descent = 3;
  p.hyphenAdvance = 10;
  return p;
}

std::vector<std::pair<uint32_t, uint32_t>> ranges(const std::vector<LWSetLine>& lines) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const LWSetLine& l : lines) out.push_back({l.start, l.length});
  return out;
}

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(LineSetter, BreaksTable) {
  struct Row {
    const char* name;
    std::u32string text;
    float width;
    Ranges lines;
    std::vector<bool> hyphenated;
    std::vector<bool> forced;
  } rows[] = {
      {"spaces hang at the end", U"aaaa bbbb cccc", 100, {{0, 10}, {10, 4}}, {false, false}, {false, false}},
      {"a word longer than the line", U"abcdefghijklmno", 100, {{0, 10}, {10, 5}}, {false, false}, {false, false}},
      {"forced break", U"ab\u2028cd", 100, {{0, 3}, {3, 2}}, {false, false}, {true, false}},
      {"two forced breaks", U"\n\n", 100, {{0, 1}, {1, 1}}, {false, false}, {true, true}},
      {"soft hyphen at the end", U"aaaaaaa\u00ADbbbbb", 100, {{0, 8}, {8, 5}}, {true, false}, {false, false}},
      {"soft hyphen inside", U"aa\u00ADbb", 100, {{0, 5}}, {false}, {false}},
      {"hard hyphen", U"aaaaaa-bbbbb", 100, {{0, 7}, {7, 5}}, {false, false}, {false, false}},
      {"narrower than a letter", U"abc", 5, {{0, 1}, {1, 1}, {2, 1}}, {false, false, false}, {false, false, false}},
      {"paragraph end", U"ab cd\u2029", 100, {{0, 6}}, {false}, {false}},
  };
  for (const Row& row : rows) {
    LWParagraphSettings s;
    s.frameWidth = row.width;
    std::vector<LWSetLine> lines = LWSetParagraph(uniform(row.text), s);
    EXPECT_EQ(ranges(lines), row.lines) << row.name;
    for (size_t k = 0; k < lines.size() && k < row.hyphenated.size(); k++) {
      EXPECT_EQ(lines[k].hyphenated, row.hyphenated[k]) << row.name << k;
      EXPECT_EQ(lines[k].forced, row.forced[k]) << row.name << k;
      if (row.width >= 10) {
        EXPECT_LE(lines[k].textWidth, row.width) << row.name << k;
      }
    }
  }
  // After a Hebrew letter the hyphen at a soft hyphen is the maqaf.
  {
    LWParagraphGlyphs hebrew = uniform(U"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u00AD\u05D7\u05D8\u05D9\u05DA\u05DB", true);
    hebrew.hebrewHyphenAdvance = 7;
    LWParagraphSettings r;
    r.frameWidth = 100;
    r.rtl = true;
    std::vector<LWSetLine> lines = LWSetParagraph(hebrew, r);
    ASSERT_EQ(ranges(lines), (Ranges{{0, 8}, {8, 5}}));
    EXPECT_EQ(lines[0].textWidth, 77);
  }
  // The hyphen of a soft hyphen is shown only at a line end.
  LWParagraphSettings s;
  s.frameWidth = 100;
  EXPECT_EQ(LWSetParagraph(uniform(U"aaaaaaa\u00ADbbbbb"), s)[0].textWidth, 80);
  EXPECT_EQ(LWSetParagraph(uniform(U"aa\u00ADbb"), s)[0].textWidth, 40);
  EXPECT_TRUE(LWSetParagraph(uniform(U""), s).empty());
}

TEST(LineSetter, TabLeadersGoWithTheLineThatHoldsTheirTab) {
  struct Row {
    const char* name;
    std::u32string text;
    std::vector<LWTabStop> tabs;
    std::vector<std::vector<LWTabLeader>> leaders;  // by line
  } rows[] = {
      {"start stop", U"a\tb", {{50, LWTabStart, U'.', -1, 0xFFF3}}, {{{1, 0xFFF3}}}},
      {"end stop", U"a\tbb", {{100, LWTabEnd, U'.', -1, 0xFFF2}}, {{{1, 0xFFF2}}}},
      {"stop without a leader", U"a\tb", {{50, LWTabStart}}, {{}}},
      {"default stop", U"a\tb", {}, {{}}},
      {"no stop left on the line", U"a\tb", {{300, LWTabStart, U'.', -1, 0xFFF3}}, {{}, {}}},
      // A frame of 100: the first tab's line ends after it; the second tab's stop is on the second line.
      {"tab on the second line", U"aaaa\tbbbbbbb\tc", {{50, LWTabStart, U'.', -1, 0xFFEE}, {90, LWTabStart, U'.', -1, 0xFFEF}},
       {{{4, 0xFFEE}}, {{7, 0xFFEF}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LWParagraphSettings s;
    s.frameWidth = 200;
    s.tabs = row.tabs;
    if (std::string(row.name) == "tab on the second line") s.frameWidth = 100;
    std::vector<LWSetLine> lines = LWSetParagraph(uniform(row.text), s);
    ASSERT_EQ(lines.size(), row.leaders.size());
    for (size_t k = 0; k < lines.size(); k++) {
      EXPECT_EQ(lines[k].leaders, row.leaders[k]);
      EXPECT_EQ(lines[k].strike->tabLeaders(), row.leaders[k]);
    }
  }
}

TEST(LineSetter, TabsOfEveryKind) {
  struct Row {
    const char* name;
    std::u32string text;
    std::vector<LWTabStop> tabs;
    float firstLineMargin;
    float tab;  // advance of the first tab
  } rows[] = {
      {"start", U"a\tb", {{50, LWTabStart}}, 0, 40},
      {"end", U"a\tbb", {{60, LWTabEnd}}, 0, 30},
      {"center", U"a\tbb", {{60, LWTabCenter}}, 0, 40},
      {"decimal", U"a\t12.5", {{60, LWTabDecimal}}, 0, 30},
      {"decimal comma", U"a\t12,5", {{60, LWTabDecimal, U','}}, 0, 30},
      {"decimal without point", U"a\t125", {{60, LWTabDecimal}}, 0, 20},
      {"default interval", U"a\tb", {}, 0, 26},
      {"past the stop already", U"aaaaaa\tb", {{50, LWTabStart}}, 0, 12},  // next default stop at 72
      {"end tab over too much text", U"a\tbbbbbbbb", {{60, LWTabEnd}}, 0, 0},
      {"end tab over two words", U"a\tbb cc", {{100, LWTabEnd}}, 0, 40},
      {"centre tab limited by the room left", U"a\tbbbbbbbbbbbbbbbbb", {{190, LWTabCenter}}, 0, 20},
      {"from the indent", U"a\tb", {{50, LWTabStart}}, 20, 20},
  };
  for (const Row& row : rows) {
    LWParagraphSettings s;
    s.frameWidth = 200;
    s.firstLineStartMargin = row.firstLineMargin;
    s.tabs = row.tabs;
    std::vector<LWSetLine> lines = LWSetParagraph(uniform(row.text), s);
    ASSERT_FALSE(lines.empty()) << row.name;
    size_t tab = row.text.find(U'\t');
    EXPECT_FLOAT_EQ(lines[0].advances[tab], row.tab) << row.name;
  }
  // A combined stop moves where the paragraph's following lines start.
  {
    LWParagraphSettings c;
    c.frameWidth = 100;
    c.tabs = {{30, LWTabStart, U'.', 30}};
    std::vector<LWSetLine> lines = LWSetParagraph(uniform(U"1\taaaa bbbb cc"), c);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].nextStartMargin, 30);
    EXPECT_EQ(lines[1].strike->words()[0].x, 30);
  }
  // A decimal tab in a right-to-left paragraph before left-to-right digits counts from the decimal point on.
  {
    LWParagraphSettings r;
    r.frameWidth = 200;
    r.rtl = true;
    r.tabs = {{60, LWTabDecimal}};
    std::vector<LWSetLine> lines = LWSetParagraph(uniform(U"\u05D0\t12.5", true), r);
    ASSERT_FALSE(lines.empty());
    EXPECT_FLOAT_EQ(lines[0].advances[1], 30);
  }
  // A stop beyond the line takes the tab to the line's end, and the text after it to the next line.
  LWParagraphSettings s;
  s.frameWidth = 100;
  s.tabs = {{500, LWTabStart}};
  std::vector<LWSetLine> lines = LWSetParagraph(uniform(U"a\tb"), s);
  EXPECT_EQ(ranges(lines), (Ranges{{0, 2}, {2, 1}}));
  EXPECT_EQ(lines[0].advances[1], 90);
}

TEST(LineSetter, HyphenatesTheWordAtTheLineEnd) {
  pf::Ref<LWHyphenationDictionary> en = LWHyphenationDictionaryNamed("English (United States)");
  ASSERT_TRUE(en);
  LWParagraphSettings s;
  s.frameWidth = 110;
  s.hyphenation = en.get();
  std::vector<LWSetLine> lines = LWSetParagraph(uniform(U"the hyphenation"), s);
  // "the hyphen-" fits in 110 and is preferred to moving the whole word down.
  ASSERT_EQ(ranges(lines), (Ranges{{0, 10}, {10, 5}}));
  EXPECT_TRUE(lines[0].hyphenated);
  EXPECT_EQ(lines[0].textWidth, 110);
  EXPECT_EQ(lines[0].advances[9], 20);  // the n carries the hyphen
  // Without a dictionary the word goes whole to the next line.
  s.hyphenation = nullptr;
  EXPECT_EQ(ranges(LWSetParagraph(uniform(U"the hyphenation"), s)), (Ranges{{0, 4}, {4, 11}}));
  // A soft hyphen inside the word at the line end wins over the dictionary.
  s.hyphenation = en.get();
  lines = LWSetParagraph(uniform(U"the hy\u00ADphenation"), s);
  EXPECT_EQ(ranges(lines), (Ranges{{0, 7}, {7, 9}}));
  EXPECT_TRUE(lines[0].hyphenated);
  EXPECT_EQ(lines[0].hyphenationLimitIndex, 0u);  // not counted as an automatic hyphen
  // The hyphenation zone: with less room left than the zone, the word moves down whole.
  s.hyphenationZone = 60;
  EXPECT_EQ(ranges(LWSetParagraph(uniform(U"the hyphenation"), s)), (Ranges{{0, 10}, {10, 5}}));
  s.hyphenationZone = 80;
  EXPECT_EQ(ranges(LWSetParagraph(uniform(U"the hyphenation"), s)), (Ranges{{0, 4}, {4, 11}}));
  s.hyphenationZone = 0;
  // The limit of hyphenated lines in a row.
  std::u32string many;
  for (int k = 0; k < 30; k++) many += U"ab hyphenation ";
  s.frameWidth = 130;
  uint32_t mostInARow = 0;
  for (const LWSetLine& line : LWSetParagraph(uniform(many), s)) mostInARow = std::max(mostInARow, line.hyphenationLimitIndex);
  EXPECT_GE(mostInARow, 2u);
  s.hyphenationLimit = 1;
  for (const LWSetLine& line : LWSetParagraph(uniform(many), s)) EXPECT_LE(line.hyphenationLimitIndex, 1u);
  s.hyphenationLimit = 0;
  s.frameWidth = 110;
  // A word too short to hyphenate is cut only when nothing else fits.
  s.hyphenation = en.get();
  s.frameWidth = 50;
  EXPECT_EQ(ranges(LWSetParagraph(uniform(U"ab cat"), s)), (Ranges{{0, 3}, {3, 3}}));
}

TEST(LineSetter, JustifiesWithKashidaInArabicAndSpacesElsewhere) {
  LWUDB_Initialize();
  LWParagraphSettings s;
  s.frameWidth = 100;
  s.alignment = LWLineAlignJustified;
  // Latin: the free space goes to the spaces inside the line.
  std::vector<LWSetLine> lines = LWSetParagraph(uniform(U"aa bb cc dddd"), s);
  ASSERT_EQ(ranges(lines), (Ranges{{0, 9}, {9, 4}}));
  EXPECT_FLOAT_EQ(lines[0].textWidth, 100);
  EXPECT_FLOAT_EQ(lines[0].advances[2], 20);  // 10 + 20 / 2
  EXPECT_FLOAT_EQ(lines[0].advances[5], 20);
  EXPECT_EQ(lines[0].kashidas, 0u);
  EXPECT_EQ(lines[1].textWidth, 40);  // the last line is not stretched
  // Arabic: the joins are stretched, the spaces keep their width.
  s.rtl = true;
  const std::u32string arabic = U"\u0628\u0633\u0645 \u0628\u0633\u0645 \u0628\u0633\u0645\u0633\u0645";  // بسم بسم بسمسم
  lines = LWSetParagraph(uniform(arabic, true), s);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].textWidth, 100);
  EXPECT_EQ(lines[0].kashidas, 4u);            // ب-س, س-م in each word
  EXPECT_FLOAT_EQ(lines[0].advances[3], 10);   // the space
  EXPECT_FLOAT_EQ(lines[0].advances[0], 17.5f);  // 10 + 30 / 4
  EXPECT_FLOAT_EQ(lines[0].advances[2], 10);   // م ends its word: no join
  // A line ended by a forced break is stretched like any but the paragraph's last.
  s.rtl = false;
  lines = LWSetParagraph(uniform(U"aa bb\u2028cc"), s);
  EXPECT_EQ(lines[0].textWidth, 100);
  EXPECT_EQ(lines[0].advances[2], 60);
  EXPECT_EQ(lines[1].textWidth, 20);
  // Ideographs take space after each but the last; none inside a run of ellipses, whose last takes the ideograph's
  // share.
  lines = LWSetParagraph(uniform(U"\u4E00\u4E01\u2026\u2026\u4E02 abcdefghij"), s);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].textWidth, 100);
  EXPECT_FLOAT_EQ(lines[0].advances[0], 10 + 50.0f / 3);
  EXPECT_FLOAT_EQ(lines[0].advances[1], 10 + 50.0f / 3);
  EXPECT_FLOAT_EQ(lines[0].advances[2], 10);
  EXPECT_FLOAT_EQ(lines[0].advances[3], 10 + 50.0f / 3);
  EXPECT_FLOAT_EQ(lines[0].advances[4], 10);
  // Only the spaces after the last tab stretch; a line of nothing but white space gives its first character the
  // whole line.
  s.tabs = {{40, LWTabStart}};
  lines = LWSetParagraph(uniform(U"a b\tc d e fffffffff"), s);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].advances[1], 10);
  EXPECT_FLOAT_EQ(lines[0].advances[5], 10 + 5);
  EXPECT_FLOAT_EQ(lines[0].advances[7], 10 + 5);
  EXPECT_FLOAT_EQ(lines[0].textWidth, 100);
  s.tabs = {};
  lines = LWSetParagraph(uniform(U"           x"), s);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].advances[0], 100);
  // No kashida between a lam and its alef.
  EXPECT_FALSE(LWKashidaAllowedAfter(U"\u0644\u0627", 0));
  EXPECT_TRUE(LWKashidaAllowedAfter(U"\u0644\u0628", 0));
  // Joining classes: a letter that joins on its right only ends the join; marks are skipped.
  EXPECT_TRUE(LWKashidaAllowedAfter(U"\u0628\u064E\u0627", 0));   // ب + fatha + ا
  EXPECT_FALSE(LWKashidaAllowedAfter(U"\u0627\u0628", 0));        // ا joins on its right only
  EXPECT_FALSE(LWKashidaAllowedAfter(U"\u0628 ", 0));
  EXPECT_FALSE(LWKashidaAllowedAfter(U"\u0628", 5));
}

TEST(LineSetter, LinesCarryMarginsFlagsAndSpacing) {
  LWParagraphSettings s;
  s.frameWidth = 100;
  s.firstLineStartMargin = 20;
  s.startMargin = 10;
  s.endMargin = 10;
  s.spaceBefore = 5;
  s.spaceAfter = 7;
  s.lineSpacingMethod = LWLineSpacingFixed;
  s.lineSpacingNumber = 20;
  std::vector<LWSetLine> lines = LWSetParagraph(uniform(U"aaaaa bbbbbbb ccc"), s);
  ASSERT_EQ(ranges(lines), (Ranges{{0, 6}, {6, 8}, {14, 3}}));
  EXPECT_EQ(lines[0].strike->lineFlags(), uint32_t(LWLineFlagFirstOfParagraph));
  EXPECT_EQ(lines[1].strike->lineFlags(), 0u);
  EXPECT_EQ(lines[2].strike->lineFlags(), uint32_t(LWLineFlagLastOfParagraph));
  EXPECT_EQ(lines[0].strike->words()[0].x, 20);
  EXPECT_EQ(lines[1].strike->words()[0].x, 10);
  EXPECT_FLOAT_EQ(lines[0].strike->lineHeight(), 25);
  EXPECT_FLOAT_EQ(lines[1].strike->lineHeight(), 20);
  EXPECT_FLOAT_EQ(lines[2].strike->lineHeight(), 27);
  EXPECT_EQ(lines[2].strike->location(), 14u);
  // Margins wider than the frame shrink to fill it in their proportion; every line still takes a character.
  LWParagraphSettings wide;
  wide.frameWidth = 60;
  wide.firstLineStartMargin = 80;
  wide.startMargin = 80;
  wide.endMargin = 40;
  std::vector<LWSetLine> narrow = LWSetParagraph(uniform(U"abc"), wide);
  EXPECT_EQ(ranges(narrow), (Ranges{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(narrow[0].strike->words()[0].x, 40);
  // Trailing spaces of a start-aligned line keep their width while they fit and shrink only past the end.
  LWParagraphSettings plain;
  plain.frameWidth = 105;
  EXPECT_EQ(LWSetParagraph(uniform(U"aaaa bbbb cccc"), plain)[0].textWidth, 100);
  EXPECT_EQ(LWSetParagraph(uniform(U"aaaa bbbb  cccc"), plain)[0].textWidth, 100);
  plain.frameWidth = 115;
  EXPECT_EQ(LWSetParagraph(uniform(U"aaaa bbbb  cccc"), plain)[0].textWidth, 110);
  // A list paragraph's first line carries its symbol (and the flag), placed with a margin shrunk to the frame.
  LWParagraphSettings list;
  list.frameWidth = 120;
  list.firstLineStartMargin = 20;
  list.startMargin = 20;
  list.listLevelAttributes = pf::make<LWListLevelAttributes>(0, 0, 0, 0, 4, nullptr, 0);
  list.listLevel = 2;
  list.listStartAt = 3;
  list.listSymbolPosition = 5;
  std::vector<LWSetLine> listed = LWSetParagraph(uniform(U"aaaa bbbb cccc"), list);
  ASSERT_EQ(listed.size(), 2u);
  ASSERT_NE(listed[0].strike->listSymbol(), nullptr);
  EXPECT_EQ(listed[0].strike->listSymbol()->level(), 2);
  EXPECT_EQ(listed[0].strike->listSymbol()->startAtIndex(), 3);
  EXPECT_EQ(listed[0].strike->listSymbol()->position(), 5);
  EXPECT_TRUE(listed[0].strike->lineFlags() & LWLineFlagListSymbol);
  EXPECT_EQ(listed[1].strike->listSymbol(), nullptr);
  list.frameWidth = 10;
  list.endMargin = 20;  // 20 + 20 in a frame of 10: the start margin becomes 5
  EXPECT_EQ(LWSetParagraph(uniform(U"ab"), list)[0].strike->listSymbol()->position(), -10);
  // Inconsistent input is refused, not read past.
  LWParagraphGlyphs bad = uniform(U"abc");
  bad.levels.pop_back();
  EXPECT_TRUE(LWSetParagraph(bad, s).empty());
}

// A mixed Hebrew, Arabic and English paragraph in a real font: the lines cover the text in order, fit the frame, and
// the middle of every character's box hit-tests back to that character.
TEST(LineSetter, MixedParagraphInARealFontHitTestsBack) {
  pf::Ref<LWFont> font = LWFont::initWithPostscriptName("DejaVuSans");
  ASSERT_TRUE(font);
  const std::u32string text =
      U"Tavren sets \u05E2\u05D1\u05E8\u05D9\u05EA \u05D5\u05E2\u05D5\u05D3 and \u0627\u0644\u0639\u0631\u0628\u064A\u0629 "
      U"\u0623\u064A\u0636\u0627 with English words between them, line after line.\u2029";
  for (bool rtl : {false, true}) {
    LWParagraphSettings s;
    s.frameWidth = 150;
    s.rtl = rtl;
    LWParagraphGlyphs p = LWMeasureParagraph(*font, 12, text, rtl);
    std::vector<LWSetLine> lines = LWSetParagraph(p, s);
    ASSERT_GT(lines.size(), 2u);
    uint32_t next = 0;
    for (const LWSetLine& line : lines) {
      EXPECT_EQ(line.start, next);
      next += line.length;
      EXPECT_LE(line.textWidth, 150.01f);
      const LWLineStrike& strike = *line.strike;
      for (const LWLineWord& w : strike.words()) {
        for (uint32_t i = 0; i < w.length(); i++) {
          if (w.advances[i] <= 0) continue;
          float a = w.x + w.edgeOf(i), b = w.x + w.edgeOf(i + 1);
          std::optional<LWLineHit> hit = strike.characterAtPoint({(a + b) / 2, 1});
          ASSERT_TRUE(hit) << rtl;
          EXPECT_EQ(hit->offset, line.start + w.location + i) << rtl;
          // The caret before the character stands on its leading edge.
          EXPECT_FLOAT_EQ(strike.caretForOffset(line.start + w.location + i).primary, a);
        }
      }
    }
    EXPECT_EQ(next, text.size());
  }
}

}  // namespace

namespace {

// Random paragraphs of letters, spaces, tabs, soft and hard hyphens, breaks, zero-width marks and Arabic in narrow and
// wide frames: every line holds at least one character, the lines cover the text in order, and each line's strike
// hit-tests inside itself.
TEST(LineSetter, RandomParagraphsAlwaysProgress) {
  pf::Ref<LWHyphenationDictionary> en = LWHyphenationDictionaryNamed("English (United States)");
  const char32_t alphabet[] = {U'a', U'e', U'n', U't', U' ', U'\t', 0xAD, U'-', 0x2028, 0x0651, 0x0628, 0x0645,
                               0x05D0, U'.', 0x2029};
  uint32_t seed = 99;
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 8) & 0xFFFF; };
  for (int round = 0; round < 300; round++) {
    std::u32string text;
    uint32_t length = next() % 60;
    for (uint32_t i = 0; i < length; i++) text.push_back(alphabet[next() % (sizeof alphabet / sizeof *alphabet)]);
    LWParagraphGlyphs p = uniform(text, round % 2);
    for (size_t i = 0; i < text.size(); i++)
      if (text[i] == 0x0651 || next() % 11 == 0) p.advances[i] = 0;  // marks and other zero-width characters
    LWParagraphSettings s;
    s.frameWidth = float(next() % 120);
    s.startMargin = float(next() % 30);
    s.firstLineStartMargin = float(next() % 30);
    s.endMargin = float(next() % 30);
    s.alignment = uint8_t(next() % 5);
    s.rtl = round % 2;
    s.defaultTabInterval = float(next() % 40);
    if (next() % 2) s.tabs = {{20, LWTabEnd}, {45, LWTabDecimal}, {70, LWTabCenter}};
    s.hyphenation = next() % 2 ? en.get() : nullptr;
    std::vector<LWSetLine> lines = LWSetParagraph(p, s);
    uint32_t covered = 0;
    for (const LWSetLine& line : lines) {
      ASSERT_EQ(line.start, covered) << round;
      ASSERT_GE(line.length, 1u) << round;
      ASSERT_EQ(line.advances.size(), line.length) << round;
      covered += line.length;
      for (float a : line.advances) ASSERT_TRUE(a >= 0) << round;
      for (float x : {-50.0f, 0.0f, 30.0f, 500.0f}) {
        LWLineHit hit = line.strike->hitTest({x, 1}, true);
        EXPECT_GE(hit.offset, line.start) << round;
        EXPECT_LE(hit.offset, line.start + line.length) << round;
      }
    }
    EXPECT_EQ(covered, text.size()) << round;
  }
}

}  // namespace
