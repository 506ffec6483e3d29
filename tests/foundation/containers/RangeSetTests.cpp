/*
 * Checks two sets of ranges, one over text offsets and one over floating-point spans, and an
 * iterator that reads UTF-16 as code points. Both sets are fed ranges in varied order,
 * overlapping, touching or empty, and must end up as the plain union. The offset set keeps a
 * cursor between lookups, so it is queried in both directions. The iterator is read to its end
 * marker, including surrogates that have no partner.
 */
#include <gtest/gtest.h>

#include "foundation/containers/LWFloatRangeArray.h"
#include "foundation/containers/LWRefreshRangeArray.h"
#include "foundation/containers/LWUnilongStringIterator.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

TEST(LWRefreshRangeArray, AddsRangesAsAUnion) {
  // The expected string has one digit per text offset, '1' where a refresh is due. Adding {2, 3}
  // and {5, 3} marks offsets 2 to 7.
  struct Case {
    std::vector<pf::Range> added;
    const char* expected;
  } cases[] = {
      {{}, "0000000000"},
      {{{2, 3}, {5, 3}}, "0011111100"},
      {{{2, 3}, {5, 3}, {0, 10}}, "1111111111"},
      {{{0, 3}}, "1110000000"},
      {{{7, 3}}, "0000000111"},
      {{{1, 2}, {6, 2}, {2, 5}}, "0111111100"},
      {{{1, 1}, {3, 1}, {5, 1}, {0, 0}}, "0101010000"},
      {{{8, 50}}, "0000000011"},  // the part past the text is ignored
  };
  for (const auto& c : cases) {
    LWRefreshRangeArray a(10);
    for (auto r : c.added) a.addRefreshRange(r);
    EXPECT_EQ(a.graphicDescription(), c.expected);
    std::string answers;
    for (uint32_t o = 0; o < 10; ++o) answers += a.shouldRefreshLineAtOffset(o) ? '1' : '0';
    // Walking backwards moves the cursor the other way.
    for (uint32_t o = 10; o-- > 0;) EXPECT_EQ(a.shouldRefreshLineAtOffset(o), c.expected[o] == '1');
    EXPECT_EQ(answers, c.expected);
  }
}

TEST(LWRefreshRangeArray, ExhaustiveSelfTestAndDescription) {
  const uint32_t starts[] = {1, 2, 5, 1};
  pf::LogCapture log;
  EXPECT_TRUE(LWRefreshRangeArray::testImplementationWithStartRanges(starts, 2, 8));
  EXPECT_TRUE(LWRefreshRangeArray::testImplementationWithStartRanges(nullptr, 0, 6));

  LWRefreshRangeArray a(6);
  a.addRefreshRange(pf::Range{2, 2});
  // The set is stored as points where the state flips, alternating from no refresh at 0. The last
  // point is the text length, so its label covers no offset.
  EXPECT_EQ(a.description(), "LWRefreshRangeArray\n0: 0, No Refresh\n1: 2, Referesh\n2: 4, No Refresh\n3: 6, Referesh\n");
  // Offset 3 lies between point 1 at offset 2 and point 2 at offset 4, so the earlier point is
  // answered.
  EXPECT_EQ(a.offsetToPointIndex(3), 1);
  try {
    // Valid offsets are 0 to 5; the length itself must raise, and the failure line after this runs
    // only if it does not.
    a.shouldRefreshLineAtOffset(6);
    ADD_FAILURE();
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.name(), pf::InternalInconsistencyException);
    EXPECT_EQ(e.reason(), "LWRefreshRangeArray: moveToRangeOfOffset - couldn't locate range");
  }
}

TEST(LWFloatRangeArray, MergesSpansAndFindsGaps) {
  auto spans = [](const LWFloatRangeArray& a) {
    std::vector<std::pair<float, float>> out;
    for (uint32_t i = 0; i < a.count(); ++i) out.emplace_back(a.rangeAtIndex(i).location, a.rangeAtIndex(i).length);
    return out;
  };
  using Spans = std::vector<std::pair<float, float>>;
  // Pairs are location and length, and results come sorted by location. Adding {3, 20} covers 3 to
  // 23, which joins the spans at 0, 10 and 20 into {0, 25} and leaves the one at 30 alone.
  struct Case {
    Spans added;
    Spans expected;
  } cases[] = {
      {{{0, 10}, {20, 10}, {10, 10}}, {{0, 30}}},  // touching spans merge
      {{{0, 10}, {20, 10}, {40, 5}}, {{0, 10}, {20, 10}, {40, 5}}},
      {{{20, 10}, {0, 5}}, {{0, 5}, {20, 10}}},
      {{{20, 10}, {15, 10}}, {{15, 15}}},
      {{{0, 5}, {10, 5}, {20, 5}, {30, 5}, {3, 20}}, {{0, 25}, {30, 5}}},
      {{{10, 5}, {12, 1}}, {{10, 5}}},
      {{{10, 5}, {12, 0}, {30, -4}}, {{10, 5}}},  // spans that cover nothing are ignored
  };
  for (const auto& c : cases) {
    LWFloatRangeArray a;
    for (auto [loc, len] : c.added) a.addRange(LWFloatRangeMake(loc, len));
    EXPECT_EQ(spans(a), c.expected);
  }

  LWFloatRangeArray a;
  a.addRange({0, 30});
  a.addRange({40, 5});
  // Starts at a value no result has, so the call must write the count itself.
  uint32_t count = 99;
  // Gaps are sought up to 50, here only those wider than 5. The spans end at 30 and 45, leaving
  // gaps of 10 and 5; a minimum of 0 lets both through.
  const LWFloatRange* gaps = a.inverseRangesArray(&count, 5, 50);
  ASSERT_EQ(count, 1u);  // [45, 50) is exactly 5 wide: not larger than the minimum
  EXPECT_TRUE(LWFloatRangesEqual(gaps[0], LWFloatRangeMake(30, 10)));
  gaps = a.inverseRangesArray(&count, 0, 50);
  EXPECT_EQ(count, 2u);
  a.clear();
  gaps = a.inverseRangesArray(&count, 0, 50);
  ASSERT_EQ(count, 1u);
  EXPECT_TRUE(LWFloatRangesEqual(gaps[0], LWFloatRangeMake(0, 50)));

  pf::LogCapture log;
  a.addRange({1, 2});
  a.logRanges();
  // The log shows start and end, not length: location 1 and length 2 print as 1.0 and 3.0.
  EXPECT_EQ(log.lines(), (std::vector<pf::String>{"ranges log:", "(1.0, 3.0)"}));
}

TEST(LWUnilongStringIterator, JoinsPairsAndAnswersLoneSurrogatesAlone) {
  std::u16string text = u"a\xD83D\xDE00\xDC00\xD800";
  LWUnilongStringIterator it{pf::String(text)};
  std::vector<std::pair<uint32_t, uint32_t>> got;
  for (;;) {
    uint32_t units = 99;
    uint32_t c = it.nextUnilong(&units);
    got.emplace_back(c, units);
    // Tested after the push, so the end marker and its zero unit count are part of the expected
    // list.
    if (c == LWUnilongStringIterator::End) break;
  }
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{
                     {0x61, 1}, {0x1F600, 2}, {0xDC00, 1}, {0xD800, 1}, {0xFFFFFFFF, 0}}));

  // A pair split by the 64-unit chunk boundary, and a high surrogate followed by a plain unit.
  std::u16string longText(63, u'x');
  // The 63 plain units fill positions 0 to 62, so the high surrogate is the last unit of the first
  // chunk and its partner the first of the next.
  longText += u"\xD834\xDD1E\xD834z";
  auto it2 = LWUnilongStringIterator::unilongIteratorWithString(pf::String(longText));
  uint32_t units = 0, c = 0;
  for (int i = 0; i < 63; ++i) it2->nextUnilong(&units);
  c = it2->nextUnilong(&units);
  EXPECT_EQ(c, 0x1D11Eu);
  EXPECT_EQ(units, 2u);
  // The unit after this high surrogate is not a low one, so the surrogate is answered alone and
  // 'z' must be left for the next call.
  EXPECT_EQ(it2->nextUnilong(&units), 0xD834u);
  EXPECT_EQ(it2->nextUnilong(&units), uint32_t('z'));
  EXPECT_EQ(it2->nextUnilong(&units), LWUnilongStringIterator::End);
}
