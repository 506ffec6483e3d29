#include <gtest/gtest.h>

#include "editing/styles/LWOperationProgressNotifier.h"
#include "editing/styles/LWRedundantOverrides.h"
#include "editing/styles/LWStyleCollections.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWListLevel.h"
#include "tests/editing/EditingTestSupport.h"

using namespace edtest;
using pf::Range;

namespace {

struct Progress : LWOperationProgressNotifier {
  void phaseDidStart(const pf::String& phase) override { phases.push_back(phase); }
  void updatePhaseProgress(float) override { ++updates; }
  void phaseDidFinish() override { ++finished; }
  std::vector<pf::String> phases;
  int updates = 0, finished = 0;
};

}  // namespace

TEST(StyleOperations, RedundantOverridesGoEverywhere) {
  auto style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  style->setMainFontSize(12, 0);
  pf::Ref<pf::Object> s(style);
  auto same = num(12), other = num(14);
  auto cell = runs({{u"c", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, same}}}, {u"\u0003", {}}});
  auto t = table({cell});
  auto header = runs({{u"h\u0003", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, same}}}});
  auto text = runs({{u"ab", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, same}}},
                    {u"cd", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, other}}},
                    {u"ef", {{kCharacterMainSizeKey, same}}},
                    {u"\uF400", {{kInlineTableKey, t}}},
                    {u"\u0003", {}}});
  text->addAttribute(kOddHeaderTextOverride, header, Range{0, text->length()});
  Progress progress;
  removeRedundantOverridesAndClearRenderingCaches(*text, &progress, true);
  EXPECT_FALSE(text->attributeAtIndex(kCharacterMainSizeKey, 0)) << "the size the style gives is dropped";
  EXPECT_TRUE(text->attributeAtIndex(kCharacterMainSizeKey, 2)) << "a different size stays";
  EXPECT_TRUE(text->attributeAtIndex(kCharacterMainSizeKey, 4)) << "a run without a style keeps its overrides";
  EXPECT_FALSE(t->cells()[0]->contents()->attributeAtIndex(kCharacterMainSizeKey, 0)) << "cells are cleaned";
  auto* cleanedHeader = at<pf::AttributedString>(*text, kOddHeaderTextOverride, 0);
  EXPECT_NE(cleanedHeader, header.get()) << "header texts are replaced by cleaned copies";
  EXPECT_FALSE(cleanedHeader->attributeAtIndex(kCharacterMainSizeKey, 0));
  EXPECT_TRUE(header->attributeAtIndex(kCharacterMainSizeKey, 0));
  ASSERT_EQ(progress.phases.size(), 1u);
  EXPECT_EQ(progress.phases[0], pf::String("Removing redundant overrides..."));
  EXPECT_EQ(progress.finished, 1);
}

TEST(StyleOperations, Collections) {
  auto set = LWStyleSet::styleSetWithName("Set");
  auto inSet = LWListStyle::styleWithListStyleName("In", nullptr);
  set->addStyle(inSet.get());
  auto foreign = LWListStyle::styleWithListStyleName("Foreign", nullptr);
  auto other = LWListStyle::styleWithListStyleName("Other", nullptr);
  pf::Ref<pf::Object> level(LWListLevel::lowestLevel());
  auto text = runs({{u"a\r", {{kListStyleKey, foreign}, {kListLevelKey, level}}},
                    {u"b\r", {{kListStyleKey, inSet}, {kListLevelKey, level}}},
                    {u"c\r", {{kListStyleKey, other}}},
                    {u"d\r", {{kListStyleKey, foreign}, {kListLevelKey, level},
                              {LWListLevelOverrideKey(1), pf::Ref<pf::Object>(LWListLevelAttributesOverride::emptyOverride())}}},
                    {u"\u0003", {}}});
  auto priv = collectPrivateListStyles(*text, *set);
  ASSERT_EQ(priv->count(), 1u) << "a foreign style used twice is listed once; one without a level is not listed";
  EXPECT_EQ(priv->objectAtIndex(0), foreign.get());
  pf::Ref<pf::MutableArray> overridden;
  auto used = collectListStylesInRange(*text, Range{0, 8}, &overridden);
  ASSERT_EQ(used->count(), 2u);
  EXPECT_EQ(used->objectAtIndex(0), foreign.get());
  EXPECT_EQ(used->objectAtIndex(1), inSet.get());
  ASSERT_EQ(overridden->count(), 1u);
  EXPECT_EQ(overridden->objectAtIndex(0), foreign.get());
}
