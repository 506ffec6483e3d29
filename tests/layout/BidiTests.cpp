/*
 * Checks bidirectional layout in two stages: resolving a level for each character, and turning
 * levels into a drawing order. The Bidi tests pass character classes and a paragraph direction to
 * resolveDirectionsUnicode, which fills the levels and rewrites the classes in place. The Reorder
 * tests start from levels and compare ReorderElements with a written table and with a slower
 * reference that reverses runs. In these tests direction 0 gives base level 0 and direction 3
 * gives base level 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/bidi/LWReorderElements.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

namespace {

// Looks up one class per code point, so the indices of the returned levels match those of text.
std::vector<int16_t> levelsOf(const std::u32string& text, int32_t paragraphDirection) {
  LWUDB_Initialize();
  std::vector<int32_t> classes;
  for (char32_t c : text) classes.push_back(LWUDBGetCharacaterDirection(c));
  std::vector<int16_t> levels(text.size());
  LWBidiAlgorithm::resolveDirectionsUnicode(paragraphDirection, classes.data(), levels.data(),
                                            static_cast<uint32_t>(text.size()));
  return levels;
}

// Skips the character lookup so that a test can name exact classes. The vector is taken by value
// because the resolver overwrites its input.
std::vector<int16_t> levelsOfClasses(std::vector<int32_t> classes, int32_t paragraphDirection) {
  std::vector<int16_t> levels(classes.size());
  LWBidiAlgorithm::resolveDirectionsUnicode(paragraphDirection, classes.data(), levels.data(),
                                            static_cast<uint32_t>(classes.size()));
  return levels;
}

using L = std::vector<int16_t>;

}  // namespace

TEST(Bidi, ResolvesLevels) {
  const std::u32string alef = U"\u05D0", bet = U"\u05D1", arabic = U"\u0628";
  // In the row with alef, hyphen and 5, the neutral hyphen has a right-to-left letter on one side
  // and a number, which counts as right to left there, on the other. It gets level 1 and the digit
  // gets 2.
  struct Case {
    const char* what;
    std::u32string text;
    int32_t direction;
    L levels;
  } cases[] = {
      {"Latin in a right-to-left paragraph", U"abc", 3, {2, 2, 2}},
      {"Hebrew in a left-to-right paragraph", alef + bet + U" x", 0, {1, 1, 0, 0}},
      {"Hebrew, hyphen, digit: the hyphen is neutral", alef + U"-5", 0, {1, 1, 2}},
      {"Hebrew, hyphen, letter: the hyphen is a terminator", alef + U"-" + bet, 0, {1, 1, 1}},
      {"Latin, hyphen, digit: the hyphen joins the number", U"a-5", 3, {2, 2, 2}},
      {"hyphen between Hebrew and digits in a right-to-left paragraph", alef + U"-12", 3, {1, 1, 2, 2}},
      {"Arabic letter, space, two digits", arabic + U" 12", 0, {1, 1, 2, 2}},
      {"digits after Hebrew after Arabic are Arabic numbers: no terminator joins them", arabic + alef + U"5%", 0,
       {1, 1, 2, 0}},
      {"separator between numbers", U"\u05D0 1,5", 3, {1, 1, 2, 2, 2}},
      {"percent after digits", alef + U" 5%", 0, {1, 1, 2, 2}},
      {"non-spacing mark after Hebrew", alef + U"\u0301", 0, {1, 1}},
      {"brackets around Hebrew in a left-to-right paragraph", U"a (" + alef + bet + U") b", 0,
       {0, 0, 0, 1, 1, 0, 0, 0}},
      {"brackets after Hebrew take the class of the opening bracket", alef + U"(" + bet + U")x", 0,
       {1, 1, 1, 1, 0}},
      {"unpaired closing bracket is neutral", alef + U")" + bet, 0, {1, 1, 1}},
      {"RLO makes Latin right to left", U"\u202Eab\u202C", 0, {1, 1, 1, 1}},
      {"LRE in a right-to-left paragraph", U"\u202Aab\u202C", 3, {2, 2, 2, 2}},
      {"empty embedding before a number", U"\u202B\u202C1", 0, {0, 0, 0}},
      {"boundary neutral inside an override before a number", U"\u202E\u200D\u202C1", 0, {0, 0, 0, 0}},
      {"embedding codes between Hebrew and a number", U"\u05D0\u202A\u202C 1", 0, {1, 1, 1, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(levelsOf(c.text, c.direction), c.levels) << c.what;
}

TEST(Bidi, EmbeddingsBeyondTheLimitAreCounted) {
  // 31 RLE/LRE pairs reach level 62, beyond the limit; the last LRE and its PDF change nothing.
  std::vector<int32_t> classes;
  for (int i = 0; i < 31; i++) {
    classes.push_back(LWBidiRLE);
    classes.push_back(LWBidiLRE);
  }
  classes.push_back(LWBidiR);
  classes.push_back(LWBidiPDF);  // consumed by the overflow count
  classes.push_back(LWBidiR);
  classes.push_back(LWBidiPDF);  // pops back to level 60
  classes.push_back(LWBidiL);
  std::vector<int32_t> resolved = classes;
  std::vector<int16_t> levels(classes.size());
  LWBidiAlgorithm::resolveDirectionsUnicode(0, resolved.data(), levels.data(), uint32_t(classes.size()));
  // The 31 pairs fill indices 0 to 61, so n is the first R. n + 2 is the R after the first PDF,
  // and n + 4 is the L after the second.
  size_t n = 62;
  EXPECT_EQ(levels[n - 2], 61);  // the 31st RLE
  EXPECT_EQ(levels[n - 1], 61);  // the 31st LRE overflows
  EXPECT_EQ(levels[n], 61);
  EXPECT_EQ(levels[n + 2], 61);
  EXPECT_EQ(levels[n + 4], 60);
}

TEST(Bidi, EmptyParagraphAndClassesRewritten) {
  // With a length of zero the pointers may be null, so the resolver must not touch either array.
  LWBidiAlgorithm::resolveDirectionsUnicode(0, nullptr, nullptr, 0);
  std::vector<int32_t> classes = {LWBidiHebrewLetter, LWBidiAL, LWBidiEN, LWBidiWS, LWBidiL};
  std::vector<int16_t> levels(classes.size());
  LWBidiAlgorithm::resolveDirectionsUnicode(0, classes.data(), levels.data(), 5);
  // EN after AL becomes AN. The WS lies between a number and an L, which disagree, so it takes the
  // paragraph direction and becomes L.
  EXPECT_EQ(classes, (std::vector<int32_t>{LWBidiR, LWBidiR, LWBidiAN, LWBidiL, LWBidiL}));
  EXPECT_EQ(levelsOfClasses({LWBidiS, LWBidiB, LWBidiON}, 3), (L{1, 1, 1}));
}

TEST(Reorder, OrderFromLevels) {
  // order[i] is the logical index drawn at position i. For levels 0 2 2 1 0, reversing the level 2
  // run gives 0 2 1 3 4, and reversing everything from level 1 up then gives 0 3 1 2 4.
  struct Case {
    L levels;
    std::vector<uint32_t> order;
  } cases[] = {
      {{0, 0, 1, 1, 0}, {0, 1, 3, 2, 4}},
      {{1, 1, 2, 2, 1}, {4, 2, 3, 1, 0}},
      {{2, 2, 2}, {0, 1, 2}},
      {{1, 1, 1}, {2, 1, 0}},
      {{0, 2, 2, 1, 0}, {0, 3, 1, 2, 4}},
      {{3, 0, 5, 4}, {0, 1, 2, 3}},
      {{1}, {0}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> order(c.levels.size());
    ReorderElements(c.levels.data(), order.data(), uint32_t(c.levels.size()));
    EXPECT_EQ(order, c.order);
  }
}

TEST(Reorder, AgreesWithReversingRunsLevelByLevel) {
  uint32_t seed = 7;
  for (int round = 0; round < 300; round++) {
    uint32_t n = round % 40;
    L levels(n);
    for (auto& v : levels) {
      // The fixed start value repeats the same levels on each test run. Unsigned overflow wraps,
      // and the upper bits are used because the low bits of such a generator repeat quickly.
      seed = seed * 1103515245 + 12345;
      v = int16_t((seed >> 16) % 6);
    }
    // Reverse every maximal run at level >= k, for k from the highest level down to the lowest odd level.
    std::vector<uint32_t> expected(n);
    for (uint32_t i = 0; i < n; i++) expected[i] = i;
    // 255 is above any generated level, so without an odd level the loop below reverses nothing
    // and the logical order stands.
    int16_t high = 0, lowOdd = 255;
    for (int16_t v : levels) {
      high = std::max(high, v);
      if (v & 1) lowOdd = std::min(lowOdd, v);
    }
    for (int16_t k = high; k >= lowOdd && k > 0; k--)
      for (uint32_t i = 0; i < n;) {
        // Levels are read through expected, because passes at a higher k have already moved
        // elements.
        if (levels[expected[i]] < k) { i++; continue; }
        uint32_t j = i;
        while (j < n && levels[expected[j]] >= k) j++;
        std::reverse(expected.begin() + i, expected.begin() + j);
        i = j;
      }
    std::vector<uint32_t> order(n);
    ReorderElements(levels.data(), order.data(), n);
    EXPECT_EQ(order, expected) << "round " << round;
  }
}
