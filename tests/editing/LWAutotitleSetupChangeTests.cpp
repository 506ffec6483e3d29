#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/LWAutotitleSetupChange.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/Log.h"

using namespace edtest;

namespace {

pf::Ref<LWAutotitleFlow> flow(const char* name) { return LWAutotitleFlow::flowWithName(name, nullptr); }

}  // namespace

TEST(AutotitleSetupChange, FlowsKeptChangedMovedDeletedAndRestored) {
  auto a = flow("A"), b = flow("B"), c = flow("C"), d = flow("D");
  auto old = pf::make<LWAutotitleSetup>(std::vector<LWAutotitleSetup::Level>{{a, b}, {c}, {d}}, "old");
  // B is gone; C moved to {2, 1}; D gave way to an edited flow at its place (changed in place).
  auto edited = flow("D edited");
  edited->insertionPrefixType = LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(3);
  auto now = pf::make<LWAutotitleSetup>(std::vector<LWAutotitleSetup::Level>{{a}, {flow("new")}, {edited, c}}, "new");
  auto change = pf::make<LWAutotitleSetupChange>();
  change->setOriginalScheme(*old);
  change->setNewScheme(*now, nullptr);

  EXPECT_EQ(change->changeDescriptionForStreamSpec({0, 0}).type, LWAutotitleSetupChange::kUnchanged);
  auto moved = change->changeDescriptionForStreamSpec({1, 0});
  EXPECT_EQ(moved.type, LWAutotitleSetupChange::kMoved);
  EXPECT_EQ(moved.newSpec.level, 2);
  EXPECT_EQ(moved.newSpec.index, 1);
  EXPECT_EQ(moved.newStream, c.get());
  EXPECT_EQ(change->changeDescriptionForStreamSpec({2, 0}).type, LWAutotitleSetupChange::kChanged);
  EXPECT_TRUE(change->isDeletedStreamSpec({0, 1}));
  EXPECT_TRUE(change->hasDeletedStreams());
  EXPECT_EQ(change->specForOriginalStream(c.get()).level, 1);

  // Specs read from files may be anything: they never reach the table.
  pf::LogCapture log;
  for (LWAutotitleStreamSpec spec : {LWAutotitleStreamSpec{10, 0}, LWAutotitleStreamSpec{0, 10},
                                     LWAutotitleStreamSpec{-1, 3}, LWAutotitleStreamSpec{2147483647, -2147483647 - 1}}) {
    EXPECT_FALSE(change->isDeletedStreamSpec(spec));
    auto entry = change->changeDescriptionForStreamSpec(spec);
    EXPECT_EQ(entry.type, LWAutotitleSetupChange::kUnchanged);
    EXPECT_EQ(entry.newSpec.level, -1);
  }
  EXPECT_TRUE(log.contains("changeDescriptionForStreamSpec: ilegal autotitle flow spec"));

  change->restoreDeletedStreamsWithNewScheme(*now);
  EXPECT_FALSE(change->hasDeletedStreams());
  EXPECT_EQ(now->autotitleFlowForSpec({0, 1}), b.get());
}

TEST(AutotitleSetupChange, UsedAutotitlesAndTitleAdjustment) {
  auto title = plain(u"Intro");
  auto first = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *title, pf::String("at-1"), 0, 2);
  auto second = pf::make<LWAutotitle>(LWAutotitleStreamSpec{1, 0}, *title, pf::String(""), 0, 1);
  auto t = runs({{u"\uF6FD\uF6FD", {{kInlineAutotitleKey, first}}}, {u"\uF6FD", {{kInlineAutotitleKey, second}}},
                 {u"x\uF6FD\u0003", {}}});
  pf::LogCapture log;
  auto used = LWAutotitleStringAdditions::collectUsedAutotitles(*t);
  ASSERT_EQ(used.size(), 2u);
  EXPECT_EQ(used[0].first, 0u);
  EXPECT_EQ(used[0].second.get(), first.get());
  EXPECT_EQ(used[1].first, 2u);
  EXPECT_TRUE(log.contains("collectUsedAutotitles: no attribute for character"));

  // Old style b, new style a: runs in b's variation take the new attributes; others only the new style.
  auto a = str("StyleA"), b = str("StyleB"), other = str("Other");
  auto v0 = pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(0));
  auto v1 = pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(1));
  auto text = runs({{u"ab", {{kCharacterStyleKey, b}}}, {u"cd", {{kCharacterStyleKey, b}, {kCharacterStyleVariationKey, v1}}},
                    {u"ef", {{kCharacterStyleKey, other}}}});
  auto newAttributes = dict({{kCharacterStyleKey, a}, {kCharacterMainSizeKey, num(14)}});
  auto oldAttributes = dict({{kCharacterStyleKey, b}});
  ASSERT_TRUE(LWAutotitleStringAdditions::adjustAutotitleTitleToNewAttributes(*text, newAttributes.get(),
                                                                             oldAttributes.get(), nullptr));
  EXPECT_TRUE(text->attributesAtIndex(0)->isEqual(newAttributes.get()));
  EXPECT_EQ(text->attributeAtIndex(kCharacterStyleKey, 2).get(), a.get());
  EXPECT_EQ(text->attributeAtIndex(kCharacterStyleVariationKey, 2).get(), v1.get());
  EXPECT_EQ(text->attributeAtIndex(kCharacterMainSizeKey, 2).get(), nullptr);
  EXPECT_EQ(text->attributeAtIndex(kCharacterStyleKey, 4).get(), other.get());
  // Neither old nor new style: nothing.
  EXPECT_FALSE(LWAutotitleStringAdditions::adjustAutotitleTitleToNewAttributes(*text, nullptr, nullptr, nullptr));
}
