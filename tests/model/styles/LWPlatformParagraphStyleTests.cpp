/*
 * Checks how a platform paragraph style is turned into paragraph overrides and into a whole
 * paragraph style. Both conversions take the width of the frame, 300 here, because a tail indent
 * can be measured from either edge. The first gives a dictionary under the paragraph override
 * keys, without a tab entry when there are no stops; the second puts the same values over the
 * defaults of a new style.
 */
#include <gtest/gtest.h>

#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWPlatformParagraphStyle.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

using P = LWPlatformParagraphStyle;

TEST(LWPlatformParagraphStyle, AlignmentFollowsTheWritingDirection) {
  const struct {
    int32_t alignment;
    bool rightToLeft;
    int32_t expected;
  } rows[] = {{P::kLeft, false, 0},  {P::kLeft, true, 2},      {P::kRight, false, 2}, {P::kRight, true, 0},
              {P::kCenter, true, 1}, {P::kJustified, false, 3}, {P::kNatural, true, 0}, {9, false, 0}};
  pf::LogCapture log;
  for (const auto& row : rows) {
    P platform;
    platform.alignment = row.alignment;
    platform.rightToLeft = row.rightToLeft;
    auto overrides = LWParagraphOverridesFromPlatformParagraphStyle(platform, 300);
    EXPECT_EQ(overrides->objectForKeyOfClass<LWParagraphAlignment>(kPOK_Alignment)->value(), row.expected)
        << row.alignment << " " << row.rightToLeft;
  }
  // One capture covers all rows, so a single line means that only the unknown value was logged.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("Unknown alignment value"));
}

TEST(LWPlatformParagraphStyle, MarginsTabsAndLineHeightConvert) {
  // A negative tail gives its size as the end margin, -15 becoming 15. A positive one is
  // subtracted from the frame, 300 - 250 = 50, and 400 would give -100, which becomes 0. In the
  // last row 200 lies past the middle at 150, and the 5 from the tail is dropped along with the
  // indents.
  const struct {
    float head, first, tail;
    float start, end, indent;
  } margins[] = {
      {10, 20, -15, 10, 15, 20},  // a tail indent from the trailing edge
      {10, 20, 250, 10, 50, 20},  // from the leading edge of a 300-point frame
      {0, 0, 400, 0, 0, 0},       // past the frame: no end margin
      {200, 200, -5, 0, 0, 0},    // both indents past the middle of the frame: all dropped
  };
  for (const auto& row : margins) {
    P platform;
    platform.headIndent = row.head;
    platform.firstLineHeadIndent = row.first;
    platform.tailIndent = row.tail;
    auto overrides = LWParagraphOverridesFromPlatformParagraphStyle(platform, 300);
    auto* m = overrides->objectForKeyOfClass<LWParagraphMargins>(kPOK_Margins);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->start(), row.start) << row.head << " " << row.tail;
    EXPECT_EQ(m->end(), row.end) << row.head << " " << row.tail;
    EXPECT_EQ(m->indent(), row.indent) << row.head << " " << row.tail;
    // Without tab stops no tab override; without an exact height automatic single spacing.
    EXPECT_EQ(overrides->objectForKey(kPOK_Tabs), nullptr);
    auto* spacing = overrides->objectForKeyOfClass<LWLineSpacing>(kPOK_LineSpacing);
    EXPECT_EQ(spacing->method(), LWLineSpacing::kAutomatic);
    EXPECT_EQ(spacing->number(), 1.0f);
  }

  P platform;
  platform.headIndent = 20;
  platform.firstLineHeadIndent = 30;
  // The stop at 10 lies before both indents and is moved to 30, the larger of them. The other
  // three keep their positions.
  platform.tabStops = {{10, P::kLeftTab}, {100, P::kDecimalTab}, {150, P::kCenterTab}, {200, P::kRightTab}};
  // Equal minimum and maximum heights mean an exact height, which becomes fixed spacing of 14.
  platform.minimumLineHeight = platform.maximumLineHeight = 14;
  auto overrides = LWParagraphOverridesFromPlatformParagraphStyle(platform, 300);
  auto* tabs = overrides->objectForKeyOfClass<LWTabGroup>(kPOK_Tabs);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 4u);
  const struct {
    float position;
    int32_t type;
    char16_t alignOn;
  } expected[] = {{30, 2, u'.'}, {100, 6, LWTab::defaultAlignmentCharacter()}, {150, 5, u'.'}, {200, 4, u'.'}};
  // Besides position and type, the alignment character is checked: the decimal stop gets the
  // default one, the others a full stop.
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(tabs->tabAtIndex(i)->position(), expected[i].position) << i;
    EXPECT_EQ(tabs->tabAtIndex(i)->type()->value(), expected[i].type) << i;
    EXPECT_EQ(tabs->tabAtIndex(i)->alignmentCharacter(), expected[i].alignOn) << i;
  }
  auto* spacing = overrides->objectForKeyOfClass<LWLineSpacing>(kPOK_LineSpacing);
  EXPECT_EQ(spacing->method(), LWLineSpacing::kFixed);
  EXPECT_EQ(spacing->number(), 14.0f);

  // An imported style: "paragraph style", a fresh identifier, the converted values over the new-style defaults.
  styles_test::FontRegistration fonts;
  // The indents, tabs and heights set above are still in place, so the style must show them next
  // to the new alignment.
  platform.alignment = P::kCenter;
  auto style = LWParagraphStyleWithPlatformParagraphStyle(platform, 300);
  EXPECT_EQ(style->name(), pf::String("paragraph style"));
  EXPECT_TRUE(style->styleID().hasPrefix("LWPS-"));
  // Converting the same input twice must not give the same identifier, or two imported styles
  // could not be told apart.
  EXPECT_NE(style->styleID(), LWParagraphStyleWithPlatformParagraphStyle(platform, 300)->styleID());
  EXPECT_EQ(style->alignment()->value(), 1);
  EXPECT_EQ(style->margins()->indent(), 30.0f);
  EXPECT_EQ(style->tabs()->count(), 4u);
  P plain;
  // An untouched platform style gives alignment 0, not the 3 of a new paragraph style: the
  // converted value replaces the default.
  EXPECT_EQ(LWParagraphStyleWithPlatformParagraphStyle(plain, 300)->alignment()->value(), 0);
}

}  // namespace
