/*
 * Pins the results of the string, number and date helpers with tables of inputs and expected
 * values. The cases gather at the edges: scalars beyond the Unicode range, empty strings,
 * separators at either end, ranges that miss their target. The tests share no state, so they can
 * run in any order, and results are compared with literals or with the value that went in.
 */
#include <gtest/gtest.h>

#include "foundation/strings/LWBaseAttributedStringAdditions.h"
#include "foundation/strings/LWBaseStringAdditions.h"
#include "foundation/strings/LWNSDateAdditions.h"
#include "foundation/strings/LWNumberAdditions.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

TEST(StringAdditions, ScalarsAndSurrogatePairs) {
  struct Case {
    uint32_t scalar;
    bool pair;
    std::u16string units;
  } cases[] = {
      {0x41, false, u"A"},
      {0xFFFF, false, u"\uFFFF"},
      {0x10000, true, u"\xD800\xDC00"},
      {0x1F600, true, u"\xD83D\xDE00"},
      {0x10FFFF, true, u"\xDBFF\xDFFF"},
      {0x110000, false, u"\uFFFD"},
      {0xFFFFFFFF, false, u"\uFFFD"},
  };
  for (const auto& c : cases) {
    // Both units start at zero so that a single-unit result leaves the second one defined. For
    // 0x1F600 the pair comes from 0xF600, the scalar less 0x10000: its top ten bits, 0x3D, give
    // D83D and its low ten bits, 0x200, give DE00.
    char16_t units[2] = {0, 0};
    EXPECT_EQ(LWConvertUnicodeScalarToSurrogatePair(c.scalar, units), c.pair) << c.scalar;
    // A false return still writes one unit: the scalar itself up to 0xFFFF, or U+FFFD for a value
    // beyond 0x10FFFF.
    EXPECT_EQ(std::u16string(units, c.pair ? 2 : 1), c.units);
    EXPECT_EQ(stringWithSingleUnilong(c.scalar), pf::String(c.units));
  }
  const uint32_t scalars[] = {0x61, 0x1F600, 0x110000};
  EXPECT_EQ(stringWithUnilongString(scalars, 3), pf::String(u"a\xD83D\xDE00\uFFFD"));
  // The count is in bytes, not characters: five bytes cover a, b, c and the two bytes of U+00E9,
  // and the trailing zz is left out.
  EXPECT_EQ(stringWithUTF8Bytes("abc\xC3\xA9zz", 5), pf::String(u"abc\u00E9"));
  EXPECT_TRUE(stringWithUTF8Bytes("ab\xC3", 3).isNull());  // cut inside a sequence
  EXPECT_EQ(stringByAppendingEOT("x"), pf::String(u"x\u0003"));
  EXPECT_EQ(noteString(), pf::String(u"\uF600"));
  EXPECT_EQ(sectionBreakString(), pf::String(u"\uF502"));
}

TEST(StringAdditions, TrimmingSplittingAndComponents) {
  struct Trim {
    const char* in;
    const char* out;
  } trims[] = {{"1.50", "1.5"}, {"2.00", "2"}, {"0,0", "0"}, {"100", "100"}, {"10.", "10"}, {"", ""}, {".0", ""}};
  // Zeros go only after a separator, which may be a point or a comma: 2.00 loses both zeros and
  // then the point, while 100 has no separator and stays whole.
  for (const auto& t : trims) EXPECT_EQ(substringByRemovingTrailingZerosAndDecimalPoint(t.in), t.out) << t.in;

  // The split happens at the first separator alone, so the second piece keeps any later ones.
  EXPECT_EQ(splitStringByString("a--b--c", "--"), (std::vector<pf::String>{"a", "b--c"}));
  EXPECT_EQ(splitStringByString("abc", "--"), (std::vector<pf::String>{"abc"}));
  EXPECT_EQ(splitStringByString("--", "--"), (std::vector<pf::String>{"", ""}));

  using Ranges = std::vector<pf::Range>;
  // Ranges are location and length. Neighbouring separators leave an empty range between them,
  // here {2, 0}, and a final separator leaves one at the end of the text.
  EXPECT_EQ(rangesOfComponantsSeperatedByString("a;;b", ";"), (Ranges{{0, 1}, {2, 0}, {3, 1}}));
  EXPECT_EQ(rangesOfComponantsSeperatedByString("ab;", ";"), (Ranges{{0, 2}, {3, 0}}));
  EXPECT_EQ(rangesOfComponantsSeperatedByString("abc", ";"), (Ranges{{0, 3}}));
  EXPECT_EQ(rangesOfComponantsSeperatedByString("", ";"), (Ranges{{0, 0}}));
}

TEST(StringAdditions, AttributedPiecesKeepTheirAttributes) {
  auto bold = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"weight", pf::box("bold")}});
  auto text = pf::make<pf::MutableAttributedString>(pf::String("ab;cd"));
  text->setAttributes(bold, pf::Range{3, 2});
  auto pieces = componentsSeparatedByString(text, ";");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0]->string(), "ab");
  EXPECT_EQ(pieces[1]->string(), "cd");
  EXPECT_TRUE(pieces[1]->attributesAtIndex(0)->isEqual(bold));
  // One piece: the receiver itself.
  auto whole = componentsSeparatedByString(text, "--");
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].get(), text.get());
}

TEST(StringAdditions, HexadecimalDigits) {
  struct Case {
    const char* text;
    uint32_t value;
  } cases[] = {{"1f", 31}, {"1F", 31}, {"FFFFFFFF", 4294967295u}, {"123456789", 0}, {"", 0}, {"0010", 16}};
  // Zero is also the answer for empty text and for more than eight digits, so those look the same
  // as a parsed zero.
  for (const auto& c : cases) EXPECT_EQ(hexStringToUnilong(c.text), c.value) << c.text;
  // Sixteen, one above the largest digit value, marks a character that is no hexadecimal digit.
  EXPECT_EQ(hexToInt(u'G'), 16);
  // The text has four digits when the value fits in them and eight otherwise.
  EXPECT_EQ(unilongToHexString(0xAB), "00AB");
  EXPECT_EQ(unilongToHexString(0x1F600), "0001F600");
  EXPECT_STREQ(byteToHex(0x0F), "0F");
  EXPECT_STREQ(byteToHex(0xA7), "A7");
}

TEST(StringAdditions, RangesOffsetsAndByteOrder) {
  // The result is the overlap, counted from the start of the second range: 5 to 15 meets 8 to 12
  // in 8 to 12, which becomes {0, 4}. A range wholly outside collapses to length 0 at the nearer
  // end.
  EXPECT_EQ(FitCharacterRange({5, 10}, {8, 4}), (pf::Range{0, 4}));
  EXPECT_EQ(FitCharacterRange({9, 1}, {8, 4}), (pf::Range{1, 1}));
  EXPECT_EQ(FitCharacterRange({0, 3}, {8, 4}), (pf::Range{0, 0}));
  EXPECT_EQ(FitCharacterRange({20, 3}, {8, 4}), (pf::Range{4, 0}));
  EXPECT_EQ(LimitCharacterOffset(3, 5, 9), 5u);
  EXPECT_EQ(LimitCharacterOffset(12, 5, 9), 9u);

  uint16_t units16[] = {0x1234, 0xFF00};
  EXPECT_EQ(Buffer16FlipEndianess(units16, 2), 0);
  EXPECT_EQ(units16[0], 0x3412);
  EXPECT_EQ(units16[1], 0x00FF);
  uint32_t units32[] = {0x11223344};
  Buffer32FlipEndianess(units32, 1);
  EXPECT_EQ(units32[0], 0x44332211u);
}

TEST(NumberAdditions, AutotitleFlowSpecRoundTrips) {
  for (auto spec : {LWAutotitleFlowSpecsMake(0, 0), LWAutotitleFlowSpecsMake(3, 7), LWAutotitleFlowSpecsMake(-1, -2)}) {
    auto n = numberWithAutotitleStreamSpec(spec);
    EXPECT_TRUE(LWAutotitleFlowSpecsEqual(autotitleFlowSpecValue(*n), spec));
  }
  // The first value fills the upper 32 bits and the second the lower, so {2, 5} packs to
  // 8589934597.
  EXPECT_EQ(numberWithAutotitleStreamSpec({2, 5})->unsignedLongLongValue(), (uint64_t(2) << 32) + 5);
  EXPECT_FALSE(LWAutotitleFlowSpecsEqual({1, 2}, {2, 1}));
}

TEST(DateAdditions, WholeDaysInTheUsersCalendar) {
  const double day = 86400;
  pf::Date start(700000000);
  struct Case {
    double later;
    int32_t days;
  } cases[] = {{0, 0}, {day - 1, 0}, {day, 1}, {10 * day + 5, 10}, {-day, -1}, {-2.5 * day, -2}};
  // Partial days are cut towards zero: -2.5 days gives -2, where rounding down would give -3.
  for (const auto& c : cases) {
    EXPECT_EQ(countDaysSinceDate(pf::Date(start.timeIntervalSinceReferenceDate() + c.later), start), c.days) << c.later;
  }
}
