/*
 * Tables of texts and offsets pin down how word, section and page-style ranges are found in UTF-16
 * text. Ranges are a start and a length in code units. The functions work on the text passed in
 * and need no object, so the cases do not depend on each other. Breaks are characters of the text
 * itself: U+F502 ends a section and U+F501 a page-style range.
 */
#include <gtest/gtest.h>

#include <string>

#include "editing/LWBoundaries.h"
#include "platform/foundation/Range.h"

namespace {

TEST(Boundaries, WordRangeTable) {
  // The expected range is start and length, not start and end: in "12,345.6" the digits 345 are
  // {3, 3}.
  struct Case {
    const char* name;
    std::u16string text;
    uint32_t offset;
    pf::Range expected;
  };
  const Case cases[] = {
      {"apostrophe inside a Latin word joins it", u"I don't know", 4, {2, 5}},
      {"at the apostrophe itself", u"I don't know", 5, {2, 5}},
      {"trailing apostrophe is not part of the word", u"dogs' toys", 1, {0, 4}},
      {"leading apostrophe is skipped", u" 'tis", 3, {2, 3}},
      {"Hebrew with gershayim sign", u"צה\u05F4ל יום", 1, {0, 4}},
      {"Hebrew with ASCII quote as gershayim", u"צה\"ל יום", 0, {0, 4}},
      {"ASCII quote between Hebrew letters", u"צה\"ל יום", 2, {0, 4}},
      {"Hebrew with geresh inside; a trailing one is dropped", u"ג\u05F3ורג\u05F3 בא", 2, {0, 5}},
      {"Hebrew with geresh after the first letter", u"ג\u05F3 x", 0, {0, 1}},
      {"trailing apostrophe after Hebrew is dropped", u"שלום' x", 0, {0, 4}},
      {"quote between Latin letters stands alone", u"a\"b", 1, {1, 1}},
      {"Arabic with marks is one word", u"كَتَبَ شيئا", 2, {0, 6}},
      {"Greek with combining marks", u"λο\u0301γος, x", 1, {0, 6}},
      {"Greek word ends at an apostrophe", u"απ'", 0, {0, 2}},
      {"digits stop at a separator", u"12,345.6", 1, {0, 2}},
      {"separator stands alone", u"12,345.6", 2, {2, 1}},
      {"digits after the separator", u"12,345.6", 4, {3, 3}},
      {"Arabic-Indic digits", u"\u0661\u0662\u0663 x", 1, {0, 3}},
      {"CJK ideographs form one run", u"中文字かな", 1, {0, 3}},
      {"kana run", u"中文字かな", 4, {3, 2}},
      {"spaces form one run", u"a   b", 2, {1, 3}},
      {"end-of-text excluded", u"ab\u0003", 2, {2, 0}},
      {"lone high surrogate at the end", u"ab\xD800", 2, {0, 3}},
      {"lone high surrogate before the end-of-text", u"a\xD800\u0003", 1, {0, 2}},
  };
  // The third argument says that the text ends with the end-of-text character, which belongs to no
  // word: "ab" plus that character gives the empty range {2, 0} at offset 2. The empty() test
  // comes first because back() on an empty string is undefined.
  for (const Case& c : cases)
    EXPECT_EQ(LWBoundaries::wordRangeAtOffset(c.text, c.offset, !c.text.empty() && c.text.back() == u'\u0003'),
              c.expected)
        << c.name;
}

TEST(Boundaries, SectionAndPageStyleRanges) {
  // Offsets: "ab" 0-1, F502 at 2, "cd" 3-4, F501 at 5, "ef" 6-7, EOT at 8.
  const std::u16string t = u"ab\uF502cd\uF501ef\u0003";
  struct Case {
    const char* name;
    bool section;
    pf::Range in, expected;
  };
  // An extended range includes the break that closes it: {0, 1} becomes {0, 3} with U+F502 at 2.
  // U+F501 closes a section as well, so {1, 3} ends after offset 5.
  const Case cases[] = {
      {"section of the first section", true, {0, 1}, {0, 3}},
      {"section across the section break", true, {1, 3}, {0, 6}},
      {"section of the last section", true, {7, 0}, {6, 3}},
      {"range ending just after the section break is not extended", true, {3, 3}, {3, 3}},
      {"past the end clamps before the end-of-text", true, {20, 4}, {6, 3}},
      {"page-style range ignores section breaks", false, {0, 1}, {0, 6}},
      {"page-style range after the page-style break", false, {6, 1}, {6, 3}},
  };
  for (const Case& c : cases) {
    pf::Range r = c.section ? LWBoundaries::extendRangeToSectionBounderies(t, c.in)
                            : LWBoundaries::extendRangeToPageStyleRangeBounderies(t, c.in);
    EXPECT_EQ(r, c.expected) << c.name;
  }
  // The result rises with the breaks in the range: 1 for a paragraph break, 3 once U+F502 at
  // offset 2 is covered, 7 when U+F501 is covered too.
  EXPECT_EQ(LWBoundaries::scanForBreaksInRange(t, {0, 2}), 0);
  EXPECT_EQ(LWBoundaries::scanForBreaksInRange(t, {0, 3}), 3);
  EXPECT_EQ(LWBoundaries::scanForBreaksInRange(t, {0, 9}), 7);
  EXPECT_EQ(LWBoundaries::scanForBreaksInRange(u"a\rb", {0, 3}), 1);
  // A page-style break also ends a paragraph, so the search from 3 stops at 5.
  EXPECT_EQ(LWBoundaries::nextParagraphBreakOffset(t, 3), 5u);
  EXPECT_EQ(LWBoundaries::nextParagraphBreakOffset(u"abc", 0), pf::NotFound);
}

TEST(Boundaries, Surrogates) {
  const std::u16string t = u"a\U0001F600b\xD800";
  EXPECT_TRUE(LWBoundaries::offsetBetweenSurrogates(t, 2));
  EXPECT_FALSE(LWBoundaries::offsetBetweenSurrogates(t, 1));
  EXPECT_FALSE(LWBoundaries::offsetBetweenSurrogates(t, 4));
  EXPECT_EQ(LWBoundaries::unilongAtOffset(t, 1), 0x1F600u);
  EXPECT_EQ(LWBoundaries::unilongAtOffset(t, 4), 0xD800u);  // a lone high surrogate at the end stays itself
}

}  // namespace
