/*
 * Checks how page attributes are resolved from a page style and the overrides stored beside it in
 * one dictionary. The dictionary is read with the style alone, then read again through a new
 * object after override keys are added. A null dictionary must also give a usable object.
 */
#include <gtest/gtest.h>

#include "layout/text/LWEffectivePageAttributes.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWPageNumberType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

TEST(LWEffectivePageAttributes, SpreadPartsAndOverrides) {
  auto style = LWPageStyle::styleWithPageStyleName("Plain", nullptr, nullptr);
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(style, kPageStyleKey);

  auto plain = LWEffectivePageAttributes::effectivePageAttributesWithDictionary(attributes.get());
  // Without this check the two comparisons below would also pass if all three parts were null.
  ASSERT_TRUE(plain->oddAttributes());
  EXPECT_EQ(plain->evenAttributes(), plain->oddAttributes());
  EXPECT_EQ(plain->firstAttributes(), plain->oddAttributes());
  EXPECT_EQ(plain->spreadPartAttributesForPageType(0), plain->firstAttributes());
  EXPECT_EQ(plain->spreadPartAttributesForPageType(2), plain->evenAttributes());
  // Page types outside the known range answer null, so a caller has to check the result.
  EXPECT_EQ(plain->spreadPartAttributesForPageType(3), nullptr);
  EXPECT_EQ(plain->spreadPartAttributesForPageType(-1), nullptr);
  EXPECT_EQ(plain->pageNumberingRestartOrigin(), 1);
  EXPECT_FALSE(plain->pageNumberingRestartOn());

  attributes->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(true)), kDifferentOddAndEvenPagesOverride);
  attributes->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(true)), kPageNumberingRestartOnKey);
  attributes->setObject(pf::Number::withInt(5), kPageNumberingRestartOriginKey);
  auto overridden = LWEffectivePageAttributes::effectivePageAttributesWithDictionary(attributes.get());
  EXPECT_TRUE(overridden->differentOddAndEven());
  // Only the odd and even override was set; the first page setting must not follow it.
  EXPECT_FALSE(overridden->differentFirstPage());
  EXPECT_TRUE(overridden->pageNumberingRestartOn());
  EXPECT_EQ(overridden->pageNumberingRestartOrigin(), 5);
  ASSERT_TRUE(overridden->evenAttributes());

  // With no dictionary there is no style to take spread parts from, so the part is null.
  auto none = pf::make<LWEffectivePageAttributes>(nullptr);
  EXPECT_EQ(none->oddAttributes(), nullptr);
}

}  // namespace
