/*
 * Exercises tab groups: where a new tab may go, how far an existing one may move, how margin and
 * indent tabs pair up, and how groups compare, change, describe themselves and pass through XML.
 * The tests build small groups from literal positions and check the returned ranges, tabs, counts
 * or log messages. Range limits lie 0.01 away from the neighbouring tabs, and an end of -1 means
 * that no tab limits the range on that side. The default alignment character and the switch that
 * ignores identifications are static settings of the tab class, so a test that changes one sets it
 * back.
 */
#include <gtest/gtest.h>

#include "model/values/LWMutableTabGroup.h"
#include "model/values/LWTabGroup.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"

using namespace values_test;

namespace {

// Takes the identification before the alignment character and leader, the reverse of tabWithType,
// so that callers can leave out the last two.
pf::Ref<LWTab> tab(LWTabType* type, float position, uint32_t identification, char16_t alignment = u'.',
                   LWTabLeaderType* leader = nullptr) {
  return LWTab::tabWithType(type, position, alignment, leader, identification);
}

// Adds the tabs in the order given; the callers below list them by rising position.
pf::Ref<LWTabGroup> group(std::initializer_list<pf::Ref<LWTab>> tabs) {
  auto array = pf::make<pf::MutableArray>();
  for (const auto& t : tabs) array->addObject(t);
  return LWTabGroup::groupWithTabs(array.get());
}

// A combo pair at 36 (margin) and 72 (indent).
pf::Ref<LWTabGroup> comboGroup() {
  return group({tab(LWTabType::marginTab(), 36, 1), tab(LWTabType::indentTab(), 72, 2)});
}

TEST(LWTabGroup, PlacingNewTabsAroundAComboPair) {
  auto combo = comboGroup();
  struct Case {
    float position;
    bool allowed;
    float start, end;
  } cases[] = {{50, false, 36.01f, 71.99f}, {100, true, 72.01f, -1}, {10, true, 0.01f, 35.99f}};
  // At 50, between the two halves of the pair, placing is refused, yet the range still reports the
  // gap from 36.01 to 71.99. At 100 no tab follows, hence the end of -1. At 10 no tab precedes, so
  // the range starts at 0.01.
  for (const Case& c : cases) {
    // Starts at 99, which no case expects, so an output that was left unset would be noticed.
    float start = 99, end = 99;
    EXPECT_EQ(combo->canPlaceNewTabAtPosition(c.position, &start, &end), c.allowed) << c.position;
    EXPECT_NEAR(start, c.start, 1e-4) << c.position;
    EXPECT_NEAR(end, c.end, 1e-4) << c.position;
  }
  // A singular tab inside a pair breaks the group.
  pf::LogCapture log;
  auto bad = group({tab(LWTabType::marginTab(), 36, 1), tab(LWTabType::regularTab(), 50, 3),
                    tab(LWTabType::indentTab(), 72, 2)});
  float start, end;
  EXPECT_FALSE(bad->canPlaceNewTabAtPosition(100, &start, &end));
  // No partner is found for the margin tab, although there is an indent tab at 72: the regular tab
  // between them spoils the pair.
  EXPECT_EQ(bad->getMatchingTabWithID(1), nullptr);
  EXPECT_TRUE(log.contains("Bad tab group"));
  // Two margin tabs in a row cannot form a pair either, and this is logged with a message of its
  // own.
  auto twoMargins = group({tab(LWTabType::marginTab(), 36, 1), tab(LWTabType::marginTab(), 72, 2)});
  EXPECT_FALSE(twoMargins->canPlaceNewTabAtPosition(100, &start, &end));
  EXPECT_TRUE(log.contains("Shouldn't happen"));
}

TEST(LWTabGroup, MatchingTabsAndMovementRanges) {
  auto combo = comboGroup();
  EXPECT_EQ(combo->getMatchingTabWithID(2), combo->tabWithIdentification(1));
  EXPECT_EQ(combo->getMatchingTabWithID(1), combo->tabWithIdentification(2));
  float start, end;
  // The partner is no obstacle to a tab of a pair. Tab 2 at 72 may go down to 0.01 and is not held
  // at 36.01 by the margin tab at 36.
  combo->getTabMovementRange(2, &start, &end);
  EXPECT_NEAR(start, 0.01f, 1e-6);
  EXPECT_EQ(end, -1);

  // regular 18 | margin 36, indent 72 | regular 100 | indent 120, margin 150
  auto mixed = group({tab(LWTabType::regularTab(), 18, 5), tab(LWTabType::marginTab(), 36, 1),
                      tab(LWTabType::indentTab(), 72, 2), tab(LWTabType::regularTab(), 100, 6),
                      tab(LWTabType::indentTab(), 120, 3), tab(LWTabType::marginTab(), 150, 4)});
  // Tabs 1 and 2 share the range 18.01 to 99.99, set by the regular tabs around their pair. A
  // regular tab is stopped by the nearest half of a pair: tab 5 ends at 35.99, and tab 6 lies
  // between 72.01 and 119.99. Tab 4 passes over its partner at 120 and starts at 100.01.
  struct Case {
    uint32_t identification;
    float start, end;
  } cases[] = {{5, 0.01f, 35.99f}, {1, 18.01f, 99.99f}, {2, 18.01f, 99.99f}, {6, 72.01f, 119.99f},
               {4, 100.01f, -1}};
  for (const Case& c : cases) {
    mixed->getTabMovementRange(c.identification, &start, &end);
    EXPECT_NEAR(start, c.start, 1e-4) << c.identification;
    EXPECT_NEAR(end, c.end, 1e-4) << c.identification;
  }
  // A pair may also stand the other way round, with the indent tab at 120 before the margin tab at
  // 150.
  EXPECT_EQ(mixed->getMatchingTabWithID(3), mixed->tabWithIdentification(4));

  pf::LogCapture log;
  mixed->getTabMovementRange(99, &start, &end);
  // An unknown identification yields the range 0 to 0. The outputs still held 100.01 and -1 from
  // the last case, so both were really written.
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_TRUE(log.contains("No such tab"));

  LWTab* after = nullptr;
  // The first tab has nothing before it, but the tab after it is still handed out through the
  // second argument.
  EXPECT_EQ(mixed->getTabBefore(mixed->tabWithIdentification(5), &after), nullptr);
  EXPECT_EQ(after, mixed->tabWithIdentification(1));
  EXPECT_EQ(mixed->getMarginOrIndentTabBeforeTab(mixed->tabWithIdentification(6), &after),
            mixed->tabWithIdentification(2));
  EXPECT_EQ(after, mixed->tabWithIdentification(3));
}

TEST(LWTabGroup, EqualityAndIgnoredIdentifications) {
  auto a = group({tab(LWTabType::regularTab(), 18, 1), tab(LWTabType::decimalTab(), 40, 2, u',')});
  auto b = group({tab(LWTabType::regularTab(), 18, 7), tab(LWTabType::decimalTab(), 40, 8, u',')});
  // Types, positions and characters agree; the identifications alone differ, and by default they
  // count.
  EXPECT_FALSE(a->isEqual(b));
  LWTab::setIgnoreTabIdentificationWhenComparing(true);
  EXPECT_TRUE(a->isEqual(b));
  // Equal objects must have equal hashes, so the hash has to leave out the identifications as well
  // while the switch is on.
  EXPECT_EQ(a->hash(), b->hash());
  // The comparisons below rely on the default again, as would tests that run later in the same
  // process.
  LWTab::setIgnoreTabIdentificationWhenComparing(false);
  // Groups of as many tabs at other places hash apart.
  auto moved = group({tab(LWTabType::regularTab(), 20, 1), tab(LWTabType::decimalTab(), 40, 2, u',')});
  // Holds the same two positions and the same two kinds, but paired the other way, so a hash that
  // merely added them up separately would collide.
  auto swapped = group({tab(LWTabType::decimalTab(), 18, 1, u','), tab(LWTabType::regularTab(), 40, 2)});
  EXPECT_NE(a->hash(), moved->hash());
  EXPECT_NE(a->hash(), swapped->hash());
  // The alignment character only counts for decimal tabs.
  EXPECT_TRUE(tab(LWTabType::regularTab(), 18, 1, u'.')->isEqual(tab(LWTabType::regularTab(), 18, 1, u',').get()));
  EXPECT_FALSE(tab(LWTabType::decimalTab(), 18, 1, u'.')->isEqual(tab(LWTabType::decimalTab(), 18, 1, u',').get()));
  EXPECT_FALSE(tab(LWTabType::regularTab(), 18, 1)->isEqual(
      tab(LWTabType::regularTab(), 18, 1, u'.', LWTabLeaderType::tabLeaderTypeWithValue(1)).get()));
  // A mutable group is of another class.
  EXPECT_FALSE(a->isEqual(pf::make<LWMutableTabGroup>(*a).get()));
}

TEST(LWMutableTabGroup, IdentificationsComeFromAGrowingSeed) {
  // The tabs go in out of order, 50 before 20, so the index checks below depend on the group
  // sorting them.
  auto array = pf::make<pf::MutableArray>();
  array->addObject(tab(LWTabType::regularTab(), 50, 7));
  array->addObject(tab(LWTabType::regularTab(), 20, 3));
  auto mutableGroup = pf::make<LWMutableTabGroup>(array.get());
  uint32_t added = mutableGroup->addTab(*tab(LWTabType::centerTab(), 10, 0));
  // The 0 passed in is replaced: the highest identification so far is 7, so the new tab gets 8.
  EXPECT_EQ(added, 8u);
  EXPECT_EQ(mutableGroup->tabAtIndex(0)->identification(), 8u);  // sorted by position
  mutableGroup->removeTabWithID(8);
  // Removing tab 8 does not free its number. The seed moves on to 9, so an old identification
  // cannot come to mean a new tab.
  EXPECT_EQ(mutableGroup->addTab(*tab(LWTabType::centerTab(), 10, 0)), 9u);

  mutableGroup->setTabPosition(3, 80);
  // Moving tab 3 from 20 to 80 sorts the group again: 10, 50, 80 puts it at index 2.
  EXPECT_EQ(mutableGroup->tabAtIndex(2)->identification(), 3u);
  EXPECT_EQ(mutableGroup->tabAtIndex(2)->position(), 80);
  mutableGroup->removeAllTabsOfType(LWTabType::centerTab()->value());
  EXPECT_EQ(mutableGroup->count(), 2u);
  mutableGroup->removeTabWithID(1234);  // unknown: nothing happens
  EXPECT_EQ(mutableGroup->count(), 2u);

  pf::LogCapture log;
  mutableGroup->setTabGroup(*group({tab(LWTabType::regularTab(), 1, 0)}));
  EXPECT_TRUE(log.contains("calculateIdentificationSeed:Ilegal identification"));
  // The only tab of the new group has identification 0, which is logged as illegal, and the seed
  // keeps its earlier value instead of starting over.
  EXPECT_EQ(mutableGroup->identificationSeed(), 9u);
  EXPECT_TRUE(mutableGroup->immutableTabGroup()->isEqual(group({tab(LWTabType::regularTab(), 1, 0)}).get()));
}

TEST(LWMutableTabGroup, EnforceComboTabsExclusiveness) {
  auto mutableGroup = pf::make<LWMutableTabGroup>(
      *group({tab(LWTabType::regularTab(), 10, 1), tab(LWTabType::indentTab(), 36, 2),
              tab(LWTabType::regularTab(), 40, 3), tab(LWTabType::centerTab(), 50, 4),
              tab(LWTabType::marginTab(), 72, 5), tab(LWTabType::regularTab(), 80, 6)}));
  // Tabs 3 and 4, at 40 and 50, lie between the indent tab at 36 and the margin tab at 72 and are
  // removed. The pair and the tabs at 10 and 80 stay, which leaves four of six.
  mutableGroup->enforceComboTabsExclusiveness();
  ASSERT_EQ(mutableGroup->count(), 4u);
  EXPECT_EQ(mutableGroup->tabWithIdentification(3), nullptr);
  EXPECT_EQ(mutableGroup->tabWithIdentification(4), nullptr);

  pf::LogCapture log;
  auto twoIndents = pf::make<LWMutableTabGroup>(
      *group({tab(LWTabType::indentTab(), 36, 1), tab(LWTabType::regularTab(), 40, 2),
              tab(LWTabType::indentTab(), 50, 3), tab(LWTabType::regularTab(), 60, 4)}));
  // The tab at 40 is removed, then the second indent tab at 50 ends the pass, so the tab at 60 is
  // left alone.
  twoIndents->enforceComboTabsExclusiveness();
  EXPECT_TRUE(log.contains("enforceComboTabsExclusiveness bad stuff here, got two indents tabs in a row"));
  EXPECT_EQ(twoIndents->count(), 3u);  // what was removed before the stop stays removed
}

TEST(LWTabGroup, Description) {
  EXPECT_EQ(LWTabGroup::emptyGroup()->stringDescription(), pf::String("No tabs"));
  auto described = group({tab(LWTabType::regularTab(), 18, 1), tab(LWTabType::marginTab(), 36, 2),
                          tab(LWTabType::indentTab(), 72, 3), tab(LWTabType::decimalTab(), 90.25f, 4)});
  // A neighbouring margin and indent tab are printed as one Combo entry. Positions have one
  // decimal, and 90.25 comes out as 90.2, not 90.3.
  EXPECT_EQ(described->stringDescription(), pf::String("Regular 18.0, Combo 36.0+72.0, Decimal 90.2"));
}

TEST(LWTabGroup, XMLForm) {
  auto stored = group({tab(LWTabType::regularTab(), 18, 1),
                       tab(LWTabType::decimalTab(), 40.5f, 2, u',', LWTabLeaderType::tabLeaderTypeWithValue(1))});
  // The regular tab writes neither an alignment character nor a leader, while the decimal tab
  // writes both.
  EXPECT_EQ(valueXML(stored),
            "<tab-array><tab-stop type='regular' pos='18' identi='1'/>"
            "<tab-stop type='decimal' pos='40.5' align-char=',' leader='dot' identi='2'/></tab-array>");
  EXPECT_TRUE(stored->isDeeplyEqual(roundTrip(stored.get(), LWTabGroup::xmlBuilder()).get(), false));

  // A regular tab ignores "align-char"; a decimal one without it takes the default character.
  LWTab::setDefaultAlignmentCharacter(u';');
  auto read = pf::cast<LWTabGroup>(readValueXML(
      "<tab-array><tab-stop type='regular' pos='10' align-char=',' identi='1'/>"
      "<tab-stop type='decimal' pos='20' identi='2'/><tab-stop/></tab-array>",
      LWTabGroup::xmlBuilder()));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->count(), 3u);
  // Neither the ',' from the XML nor the ';' set as the default is used: a regular tab takes '.'
  // here.
  EXPECT_EQ(read->tabAtIndex(0)->alignmentCharacter(), u'.');
  EXPECT_EQ(read->tabAtIndex(1)->alignmentCharacter(), u';');
  EXPECT_EQ(LWTab::defaultAlignmentCharacter(), u';');
  EXPECT_EQ(pf::UserDefaults::standardUserDefaults()->stringForKey("defaultAlignToCharacter"), pf::String(";"));
  // The setter also writes to the user defaults, so without this line the ';' would carry over
  // into later tests.
  LWTab::setDefaultAlignmentCharacter(u'.');
  // An empty "tab-stop" has the table's first kind, position 0, no leader.
  EXPECT_EQ(read->tabAtIndex(2)->type(), LWTabType::marginTab());
  EXPECT_EQ(read->tabAtIndex(2)->leaderType(), LWTabLeaderType::defaultInstance());

  auto empty = pf::cast<LWTabGroup>(readValueXML("", LWTabGroup::xmlBuilder()));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->count(), 0u);
}

}  // namespace
