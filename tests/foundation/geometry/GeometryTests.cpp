/*
 * Checks small value helpers by comparing their results with figures worked out by hand. Many of
 * the tests keep their cases in a local table and loop over it, so covering another input there
 * means adding a row, and the text streamed after an expectation names the row that failed. The
 * tests share no data. The clamping test does replace the beep handler and must put the former one
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/geometry/LWCharacterEdge.h"
#include "foundation/geometry/LWGeometry.h"
#include "foundation/geometry/LWGridGeometry.h"
#include "foundation/geometry/LWIdentifiers.h"
#include "foundation/geometry/LWRGBColor.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Range.h"

TEST(Identifiers, PrefixAndFreshLowerCaseUUID) {
  // "LWCS-" and then 8-4-4-4-12 lower-case hexadecimal digits.
  auto wellFormed = [](const std::string& id) {
    // 41 is the 5 characters of the prefix plus the 36 of a UUID.
    if (id.size() != 41 || id.compare(0, 5, "LWCS-") != 0) return false;
    for (size_t i = 5; i < id.size(); ++i) {
      // With the prefix in front, the groups of 8, 4, 4 and 4 digits end at 13, 18, 23 and 28,
      // which leaves 29 to 40 for the last 12.
      bool hyphen = i == 13 || i == 18 || i == 23 || i == 28;
      char c = id[i];
      if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
  };
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string id = generateUUIDWithFormat(LWCharacterStyleIDFormat).utf8();
    EXPECT_TRUE(wellFormed(id)) << id;
    seen.insert(id);
  }
  // A set drops duplicates, so 20 entries mean that no identifier came up twice.
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_TRUE(generateUUIDWithFormat(LWCrossReferenceIDFormat).hasPrefix("xr-"));
  EXPECT_EQ(generateUUID().length(), 36u);
}

TEST(Geometry, ClampingReportsWhenItClampedAndBeepsWhenAsked) {
  int beeps = 0;
  // The handler holds a reference to the local counter, so it must not stay installed after this
  // test returns.
  auto previous = pf::setBeepHandler([&] { ++beeps; });
  struct Case {
    int32_t value;
    int32_t expected;
    // Both bounds belong to the range: 10 and 20 pass unchanged and unclamped, while 5 and 21 move
    // to the nearest bound.
    bool clamped;
  } cases[] = {{5, 10, true}, {15, 15, false}, {10, 10, false}, {20, 20, false}, {21, 20, true}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so the call has to write the flag in both
    // outcomes, not just when it clamps.
    bool clamped = !c.clamped;
    EXPECT_EQ(LWLimitInteger(c.value, 10, 20, true, &clamped), c.expected);
    EXPECT_EQ(clamped, c.clamped) << c.value;
    EXPECT_EQ(LWLimitFloat(float(c.value), 10, 20, false, &clamped), float(c.expected));
    EXPECT_EQ(clamped, c.clamped) << c.value;
  }
  // Only the clamped integers asked for the sound.
  EXPECT_EQ(beeps, 2);
  pf::setBeepHandler(previous);
  float a = 1, b = 2;
  SwapFloats(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST(Geometry, SizeFitting) {
  struct Case {
    // Scaling uses the smaller of the two side ratios: 10x10 into 100x50 has ratios 10 and 5, so
    // it becomes 50x50. Limiting gives the same result when the size is too big, as with 100x400
    // becoming 25x100, and otherwise leaves the size alone.
    pf::Size size, target, scaled, limited;
  } cases[] = {
      {{200, 100}, {100, 100}, {100, 50}, {100, 50}},
      {{50, 100}, {100, 100}, {50, 100}, {50, 100}},
      {{10, 10}, {100, 50}, {50, 50}, {10, 10}},  // scaling enlarges, limiting never does
      {{50, 50}, {100, 100}, {100, 100}, {50, 50}},
      {{100, 400}, {100, 100}, {25, 100}, {25, 100}},
      {{0, 10}, {100, 100}, {0, 10}, {0, 10}},  // no extent, no proportions to keep
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LWScaleSizeToFit(c.size, c.target), c.scaled) << c.size.width << "x" << c.size.height;
    EXPECT_EQ(LWLimitSize(c.size, c.target), c.limited) << c.size.width << "x" << c.size.height;
  }
  EXPECT_EQ(LWScaleSize({3, 4}, 2), (pf::Size{6, 8}));
}

TEST(Geometry, PointsRectanglesAndRecords) {
  EXPECT_EQ(NSAddPoints({1, 2}, {3, 5}), (pf::Point{4, 7}));
  EXPECT_EQ(CGSubPoints({1, 2}, {3, 5}), (pf::Point{-2, -3}));
  EXPECT_FLOAT_EQ(NSDeltaPoints({0, 0}, {3, 4}), 5);
  EXPECT_FLOAT_EQ(CGRectArea(pf::Rect(1, 1, 3, 4)), 12);
  // The last argument is the number of decimals. 1.25 and 4.5 are exact in binary and lie halfway,
  // and the expected text rounds them to the even digit, giving 1.2 and 4.
  EXPECT_EQ(CGRectString(pf::Rect(1.25f, 2, 3, 4.5f), 1), "(1.2, 2.0) (3.0 x 4.5)");
  EXPECT_EQ(CGRectString(pf::Rect(1.25f, 2, 3, 4.5f), 0), "(1, 2) (3 x 4)");
  // The new y is 200 - 10 - 30 = 160, measured from the opposite side; x and the size stay as they
  // were.
  EXPECT_EQ(LWFlipRectRelativeToSize(pf::Rect(5, 10, 20, 30), {100, 200}), pf::Rect(5, 160, 20, 30));

  auto m = LWPageMarginsMake(true, 1, 2, 3, 4);
  EXPECT_TRUE(LWPageMarginsEqual(m, LWPageMarginsMake(true, 1, 2, 3, 4)));
  EXPECT_FALSE(LWPageMarginsEqual(m, LWPageMarginsMake(false, 1, 2, 3, 4)));
  EXPECT_FALSE(LWPageMarginsEqual(m, LWPageMarginsMake(true, 1, 2, 3, 5)));
  auto d = LWTextModelDemageMake(1, 2, -3, 1);
  EXPECT_EQ(d.start + d.end + d.delta + d.flag, 1);
}

TEST(Colour, RecordsAndUnblending) {
  // Integer components are divided by 255, so 51 becomes 0.2.
  EXPECT_TRUE(LWGRBColorEqual(LWRGBColorMakeInteger(255, 0, 51), LWRGBColorMake(1, 0, 0.2f)));
  EXPECT_FALSE(LWGRBColorEqual(LWRGBColorMake(1, 0, 0), LWRGBColorMake(1, 0, 0.01f)));
  struct Case {
    // The expected values undo a blend over white: (component - (1 - alpha)) / alpha. For 0.75 at
    // 0.5 that is 0.25 / 0.5 = 0.5. A negative result, as for 0.2 at 0.5, becomes 0, and alpha 0
    // gives 0 where the formula would divide by zero.
    float component, alpha, original;
  } cases[] = {{1, 0.5f, 1}, {0.5f, 0.5f, 0}, {0.75f, 0.5f, 0.5f}, {0.2f, 0.5f, 0}, {0.3f, 1, 0.3f}, {0.5f, 0, 0}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(ExtractOriginalComponantWithAlpha(c.component, c.alpha), c.original) << c.component << " " << c.alpha;
  auto o = LWRGBColorExtractOriginalRGBWithAlpha(LWRGBColorMake(1, 0.75f, 0.5f), 0.5f);
  EXPECT_TRUE(LWGRBColorEqual(o, LWRGBColorMake(1, 0.5f, 0)));
}

TEST(Colour, ReadableDescriptions) {
  struct Case {
    LWRGBColor colour;
    const char* text;
  } cases[] = {
      {{0, 0, 0}, "black"},        {{1, 1, 1}, "white"},  {{0.5f, 0.5f, 0.5f}, "grey 50%"},
      {{1, 0, 0}, "red"},          {{0, 1, 0}, "green"},  {{0, 0, 1}, "blue"},
      {{0.2f, 0.4f, 0.6f}, "red: 20%, green: 40%, blue: 60%"},
  };
  for (const auto& c : cases) EXPECT_EQ(LWRGBColorStringDescription(c.colour), c.text);
}

TEST(GridGeometry, ContainmentUnionAndDescriptions) {
  struct Case {
    LWGridRect inner, outer;
    bool inside;
  } cases[] = {
      {LWGridRectMake(2, 2, 1, 1), LWGridRectMake(0, 0, 3, 3), true},
      {LWGridRectMake(2, 0, 2, 2), LWGridRectMake(0, 0, 3, 3), false},
      {LWGridRectMake(0, 0, 3, 3), LWGridRectMake(0, 0, 3, 3), true},
      {LWGridRectMake(1, 1, 0, 0), LWGridRectMake(0, 0, 3, 3), false},  // empty: never inside
      {LWGridRectMake(-1, 0, 1, 1), LWGridRectMake(0, 0, 3, 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LWGridRectInRect(c.inner, c.outer), c.inside) << describeGridRect(c.inner).utf8();

  // The union is the smallest rectangle around both: the second one ends at 2 + 1 = 3 and 3 + 1 =
  // 4.
  EXPECT_TRUE(LWGridRectsEqual(LWGridRectUnion(LWGridRectMake(0, 0, 1, 1), LWGridRectMake(2, 3, 1, 1)),
                               LWGridRectMake(0, 0, 3, 4)));
  // An empty rectangle still counts with its origin here, so the result stretches from 1 to 5 both
  // ways.
  EXPECT_TRUE(LWGridRectsEqual(LWGridRectUnion(LWGridRectMake(5, 5, 0, 0), LWGridRectMake(1, 1, 1, 1)),
                               LWGridRectMake(1, 1, 4, 4)));
  // The far side is exclusive: a width of 3 from 0 covers 0, 1 and 2.
  EXPECT_TRUE(LWGridPointInRect(LWGridPointMake(2, 2), LWGridRectMake(0, 0, 3, 3)));
  EXPECT_FALSE(LWGridPointInRect(LWGridPointMake(3, 2), LWGridRectMake(0, 0, 3, 3)));
  EXPECT_EQ(describeGridRect(LWGridRectMake(1, -2, 3, 4)), "origin: x: 1, y:-2, size:width: 3, height:4");
}

TEST(CharacterEdges, OtherEdgeRealOffsetAndRanges) {
  struct Case {
    LWCharacterEdge edge;
    LWCharacterEdge other;
    // An edge with true has its own offset as the real one; with false it is one less, except that
    // 0 stays 0. That is why {3, true} and {4, false}, each the other's counterpart, both give 3.
    uint32_t real;
  } cases[] = {
      {{3, true}, {4, false}, 3},
      {{10, true}, {10, true}, 10},  // at the end of a text of 10
      {{4, false}, {3, true}, 3},
      {{0, false}, {0, true}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(LWCharacterEdgesEqual(LWCharacterEdgeGoToOtherEdge(c.edge, 10), c.other)) << c.edge.fOffset;
    EXPECT_EQ(LWCharacterEdgeGetRealOffset(c.edge), c.real);
  }
  // The edges may come in either order. The range starts at the smaller offset, 2, and its length
  // is 7 - 2 = 5, whatever the flags are.
  EXPECT_EQ(LWCharacterEdgesMakeRange({7, true}, {2, false}), (pf::Range{2, 5}));
  // The end of the range is included here: 2 + 5 = 7 is inside and 8 is not.
  EXPECT_TRUE(LWCharacterEdgeInRange({7, true}, {2, 5}));
  EXPECT_FALSE(LWCharacterEdgeInRange({8, true}, {2, 5}));
  // The selection runs backwards from 9 to 4, yet its range starts at 4 with length 5. Equal ends
  // select nothing and do not count as a range.
  auto sel = LWAnchoredSelectionSpecMake(9, 4, false);
  EXPECT_EQ(LWAnchoredSelectionSpecGetRange(sel), (pf::Range{4, 5}));
  EXPECT_TRUE(LWAnchoredSelectionSpecIsRange(sel));
  EXPECT_FALSE(LWAnchoredSelectionSpecIsRange(LWAnchoredSelectionSpecMake(4, 4, true)));
}
