/*
 * Checks how section attributes are resolved from a section style and the overrides in the same
 * dictionary, and how columns are fitted to a frame. Fitting changes the object itself, so the
 * column count and gutter must be read before it if the requested values are wanted.
 */
#include <gtest/gtest.h>

#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

TEST(LWEffectiveSectionAttributes, OverridesWinAndColumnsFitTheFrame) {
  auto style = LWSectionStyle::styleWithSectionStyleName("Two");
  style->setAttributeAtIndex(LWSectionStyle::kColumnCount, pf::Number::withInt(2).get());
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(style, kSectionStyleKey);

  auto fromStyle = pf::make<LWEffectiveSectionAttributes>(attributes.get());
  EXPECT_EQ(fromStyle->columnCount(), 2);
  EXPECT_FALSE(fromStyle->isBibliographySection());
  EXPECT_EQ(fromStyle->lineNumberingStartAt(), 1);

  attributes->setObject(pf::Number::withInt(3), kColumnCountOverride);
  attributes->setObject(LWFloat::floatWithNumber(10), kColumnGutterWidthOverride);
  // The section's tag alone makes it a bibliography section.
  attributes->setObject(pf::make<pf::StringObject>(pf::String("bibliography")), kSectionTagKey);
  auto overridden = pf::make<LWEffectiveSectionAttributes>(attributes.get());
  EXPECT_EQ(overridden->columnCount(), 3);
  EXPECT_EQ(overridden->gutterWidth(), 10);
  EXPECT_TRUE(overridden->isBibliographySection());
  // Three columns need two gutters, 2 × 10 = 20, more than the frame's 14. The fit leaves two
  // columns without a gutter: 14 / 2 = 7.
  EXPECT_EQ(overridden->adjustAndLimitForFrameWidth(14), 7);
  EXPECT_EQ(overridden->calculatedColumnWidth(), 7);
  EXPECT_EQ(overridden->columnCount(), 2);
  EXPECT_EQ(overridden->gutterWidth(), 0);

  auto divider = pf::make<pf::MutableArray>();
  overridden->setFootnoteDivider(divider.get());
  // The very array that was set comes back, not a copy.
  EXPECT_EQ(overridden->footnoteDivider(), divider.get());
}

}  // namespace
