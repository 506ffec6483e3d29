/*
 * Checks how paragraph attributes are resolved: values come from the paragraph style, overrides in
 * the paragraph's dictionary replace them, and a list level shifts the resulting margins.
 * Attributes are read when an object is built, so the tests change the dictionary and then build
 * another object from it. The last test covers a dictionary without a style and no dictionary at
 * all.
 */
#include <gtest/gtest.h>

#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTabGroup.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

// The direction is set to 1 here for each caller, so a direction of 1 in the tests comes from the
// dictionary and not from the style.
pf::Ref<pf::MutableDictionary> paragraph(LWParagraphStyle* style) {
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(style), kParagraphStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithValue(1)),
                        kParagraphDirectionKey);
  return attributes;
}

TEST(LWEffectiveParagraphAttributes, OverridesWinOverTheStyle) {
  auto style = LWParagraphStyle::styleWithParagraphStyleName("Body");
  // The first argument is the start margin and the third the first-line indent; here the margin is
  // 36 and the indent 0, a hanging indent.
  style->setMargins(LWParagraphMargins::marginsWithStart(36, 4, 0).get());
  style->setSpaceBefore(LWFloat::floatWithNumber(6).get());
  style->setLineSpacing(pf::make<LWLineSpacing>(LWLineSpacing::kFixed, 14.0f).get());
  auto tabs = pf::make<pf::MutableArray>();
  tabs->addObject(LWTab::tabWithType(LWTabType::regularTab(), 72, u'.', nullptr, 1));
  style->setTabs(LWTabGroup::groupWithTabs(tabs.get()).get());

  auto attributes = paragraph(style.get());
  auto plain = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  EXPECT_EQ(plain->direction, 1);
  EXPECT_EQ(plain->sstartMargin, 36);
  // Outside a list nothing is added, so the real margin equals the stored one.
  EXPECT_EQ(plain->realStartMargin, 36);
  EXPECT_EQ(plain->spaceBefore, 6);
  EXPECT_EQ(plain->lineSpacingMethod, LWLineSpacing::kFixed);
  EXPECT_EQ(plain->lineSpacingNumber, 14);
  EXPECT_EQ(plain->currListLevel, 0);
  // The hanging indent gives an implicit stop at the margin before the style's stop.
  EXPECT_EQ(plain->effectiveTabs().size(), 2u);

  // One override replaces the margins as a whole: the start becomes 0 and the indent 18.
  attributes->setObject(LWParagraphMargins::marginsWithStart(0, 0, 18), kPOK_Margins);
  attributes->setObject(LWFloat::floatWithNumber(2), kPOK_SpaceBefore);
  attributes->setObject(pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(2)), kPOK_Alignment);
  attributes->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(true)), kPOK_SpaceBeforeAtTop);
  auto overridden = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  EXPECT_EQ(overridden->sstartMargin, 0);
  EXPECT_EQ(overridden->iindent, 18);
  EXPECT_EQ(overridden->spaceBefore, 2);
  EXPECT_EQ(overridden->alignment, 2);
  EXPECT_TRUE(overridden->spaceBeforeAtTop);
  // The indent 18 now lies beyond the margin 0, so the implicit stop is gone and the style's stop
  // at 72 is left alone.
  EXPECT_EQ(overridden->effectiveTabs().size(), 1u);
}

TEST(LWEffectiveParagraphAttributes, ListLevelsAddTheirMarginsToTheParagraphMargin) {
  auto style = LWParagraphStyle::styleWithParagraphStyleName("List");
  style->setMargins(LWParagraphMargins::marginsWithStart(10, 0, 5).get());
  auto list = LWListStyle::styleWithListStyleName("Numbers", nullptr);
  list->setListLevelAttributes(pf::make<LWListLevelAttributes>(18, 9, 0, 0, 0, nullptr, 0).get(), 1);
  // The three positions of a level are its margin, its indent and its symbol, counted from the
  // margin of the level above.
  list->setListLevelAttributes(pf::make<LWListLevelAttributes>(36, 27, 18, 0, 0, nullptr, 0).get(), 2);
  auto attributes = paragraph(style.get());
  attributes->setObject(list, kListStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWListLevel::listLevelWithValue(2)), kListLevelKey);
  // The start number is stored under a key of its own for each level, so it has to be set for
  // level 2, the paragraph's level.
  attributes->setObject(pf::Number::withInt(4), LWListStartAtKey(2));

  auto effective = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  EXPECT_EQ(effective->currListLevel, 2);
  // The margins add up: 10 from the paragraph, 18 from level 1 and 36 from level 2 make 64.
  EXPECT_EQ(effective->realStartMargin, 64);
  // Level 2's indent 27 is added to 10 + 18, giving 55. The paragraph's own indent of 5 takes no
  // part.
  EXPECT_EQ(effective->realIndent, 55);
  // In the same way the symbol stands at 10 + 18 + 18 = 46.
  EXPECT_EQ(effective->symbolPosition, 46);
  // The limit is the margin of the level above: 10 + 18 = 28.
  EXPECT_EQ(effective->listMarginLimit, 28);
  EXPECT_EQ(effective->currListStartAt, 4);
  ASSERT_TRUE(effective->currListLevelAttributes);
  // The level's attributes keep their own position, not the sum.
  EXPECT_EQ(effective->currListLevelAttributes->marginPosition(), 36);
  // The stored margins stay as they were.
  EXPECT_EQ(effective->sstartMargin, 10);
  EXPECT_EQ(effective->iindent, 5);
}

TEST(LWEffectiveParagraphAttributes, MissingStyleReadsAsDefaults) {
  auto empty = pf::make<pf::MutableDictionary>();
  auto effective = pf::make<LWEffectiveParagraphAttributes>(empty.get());
  EXPECT_EQ(effective->sstartMargin, 0);
  EXPECT_EQ(effective->tabs(), nullptr);
  EXPECT_EQ(effective->effectiveTabs().size(), 0u);
  // A null dictionary is accepted, and the direction then reads 0.
  auto none = pf::make<LWEffectiveParagraphAttributes>(nullptr);
  EXPECT_EQ(none->direction, 0);
}

}  // namespace
