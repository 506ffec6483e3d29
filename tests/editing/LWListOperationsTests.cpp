/*
 * Runs the list operations on a small text of four paragraphs and looks at the attributes they
 * leave behind. Every paragraph is three characters long, so paragraph p starts at index p * 3 and
 * the ranges below can be read off directly. The table covers changes made without an author; the
 * second test covers the read-only queries first and then one change with an author, which leaves
 * a record of the old attributes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "editing/attributes/LWSAList.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/values/LWListLevel.h"
#include "tests/editing/EditingTestSupport.h"

using namespace edtest;
using pf::Range;

namespace {

pf::Ref<pf::Object> level(int32_t n) { return pf::Ref<pf::Object>(LWListLevel::listLevelWithValue(n)); }

// "p1" plain, "p2" level 1 and "p3" level 2 of list A (p2 with an override and a start number), "p4" plain.
pf::Ref<pf::MutableAttributedString> listText(const pf::Ref<LWListStyle>& a) {
  // The override and the start number 4 are there to be lost or kept: the rows tell the operations
  // apart by which of the two survives.
  auto over = pf::Ref<pf::Object>(LWListLevelAttributesOverride::emptyOverride());
  return runs({{u"p1\r", {}},
               {u"p2\r", {{kListStyleKey, a}, {kListLevelKey, level(1)}, {LWListLevelOverrideKey(1), over},
                          {LWListStartAtKey(1), num(4)}}},
               {u"p3\r", {{kListStyleKey, a}, {kListLevelKey, level(2)}, {LWListStartAtKey(1), num(4)}}},
               {u"p4\u0003", {}}});
}

// Answers 0 where there is no list level, which is how the table writes a paragraph outside a
// list.
int32_t levelAt(const pf::AttributedString& t, uint32_t i) {
  auto* l = at<LWListLevel>(t, kListLevelKey, i);
  return l ? l->value() : 0;
}

}  // namespace

// The list operations, row by row: what each does to the four paragraphs (list levels after, and a check).
TEST(ListOperations, OperationTable) {
  // The rows compare styles by pointer, so these two objects must outlive every text built from
  // them.
  auto a = LWListStyle::styleWithListStyleName("A", nullptr);
  auto b = LWListStyle::styleWithListStyleName("B", nullptr);
  struct Row {
    const char* name;
    std::function<void(pf::MutableAttributedString&)> op;
    int32_t levels[4];
    // Left null where the four levels already say everything.
    std::function<bool(const pf::AttributedString&)> check;
  };
  // Paragraphs start at 0, 3, 6 and 9. Range{3, 6} is therefore p2 and p3, Range{3, 9} is p2 to
  // p4, and Range{3, 1} touches one character of p2 yet acts on that whole paragraph, or on its
  // whole list for the list-wide operations. With step +1 over Range{3, 9}, levels 1 and 2 become
  // 2 and 3, and plain p4 enters at level 1.
  const Row rows[] = {
      {"step 0 takes listed paragraphs out, all keys removed",
       [](auto& t) { changeListLevelInRange(t, Range{3, 6}, 0, nullptr, nullptr, 0); }, {0, 0, 0, 0},
       [](const auto& t) { return !t.attributeAtIndex(kListStyleKey, 3) && !t.attributeAtIndex(LWListStartAtKey(1), 3); }},
      {"step +1 moves in; a plain paragraph after a list joins it with the list before it",
       [](auto& t) { changeListLevelInRange(t, Range{3, 9}, 1, nullptr, nullptr, 0); }, {0, 2, 3, 1},
       [&](const auto& t) { return t.attributeAtIndex(kListStyleKey, 9).get() == a.get(); }},
      {"a plain paragraph at the start joins with the list after it",
       [](auto& t) { changeListLevelInRange(t, Range{0, 3}, 1, nullptr, nullptr, 0); }, {1, 1, 2, 0},
       [&](const auto& t) { return t.attributeAtIndex(LWListStartAtKey(1), 0)->isEqual(num(4).get()); }},
      {"step -1 at level 1 leaves the list",
       [](auto& t) { changeListLevelInRange(t, Range{3, 1}, -1, nullptr, nullptr, 0); }, {0, 0, 2, 0}, nullptr},
      {"a level-9 paragraph stays at 9",
       [](auto& t) {
         // Puts p2 at the deepest level before the step, so that 9 + 1 has to be held at 9.
         t.addAttribute(kListLevelKey, level(9), Range{3, 3});
         changeListLevelInRange(t, Range{3, 1}, 1, nullptr, nullptr, 0);
       },
       {0, 9, 2, 0}, nullptr},
      {"list style over plain and listed paragraphs: level 1 where there was none, overrides dropped",
       [&](auto& t) { setListStyle(t, b.get(), Range{0, 9}, nullptr, 0); }, {1, 1, 2, 0},
       [&](const auto& t) {
         // Index 0 was plain and now has the new style. Index 3 has lost its override but still
         // has its start number.
         return t.attributeAtIndex(kListStyleKey, 0).get() == b.get() &&
                !t.attributeAtIndex(LWListLevelOverrideKey(1), 3) && t.attributeAtIndex(LWListStartAtKey(1), 3);
       }},
      {"a list attribute on one paragraph changes the whole list",
       [](auto& t) { setListAttribute(t, num(7), LWListStartAtKey(2), Range{3, 1}, nullptr, 0); }, {0, 1, 2, 0},
       [](const auto& t) { return t.attributeAtIndex(LWListStartAtKey(2), 8).get() != nullptr; }},
      {"replacing list attributes keeps level and start numbers",
       [&](auto& t) { replaceListAttributes(t, *dict({{kListStyleKey, b}}), Range{3, 1}, nullptr, 0); }, {0, 1, 2, 0},
       [&](const auto& t) {
         // Read at 6, in p3, although the range named only p2: the new style has to reach the
         // whole list.
         return t.attributeAtIndex(kListStyleKey, 6).get() == b.get() && !t.attributeAtIndex(LWListLevelOverrideKey(1), 3) &&
                t.attributeAtIndex(LWListStartAtKey(1), 3);
       }},
      {"a list override is added to the one present",
       [](auto& t) {
         // Adding returns an override object and leaves the call chain's empty one as the starting
         // point, so the result must be kept in a variable for the call below.
         auto o = LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingSymbolType(2);
         setListOverride(t, o.get(), LWListLevelOverrideKey(1), Range{6, 1}, nullptr, 0);
       },
       {0, 1, 2, 0},
       [](const auto& t) {
         auto* o = at<LWListLevelAttributesOverride>(t, LWListLevelOverrideKey(1), 0 + 6);
         return o && o->activeOverrides() != 0;
       }},
  };
  for (const Row& row : rows) {
    // A fresh text for each row, since the operations edit it in place and would otherwise build
    // on each other.
    auto t = listText(a);
    row.op(*t);
    for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(levelAt(*t, p * 3), row.levels[p]) << row.name << " paragraph " << p;
    if (row.check) {
      EXPECT_TRUE(row.check(*t)) << row.name;
    }
  }
}

TEST(ListOperations, QueriesAndTracking) {
  auto a = LWListStyle::styleWithListStyleName("A", nullptr);
  auto t = listText(a);
  // An empty range inside p2 grows to the whole list, p2 and p3, which is location 3 and length 6.
  Range bounds = extendRangeToListBounds(*t, Range{4, 0});
  EXPECT_EQ(bounds.location, 3u);
  EXPECT_EQ(bounds.length, 6u);
  // p1 is in no list, and that is reported through the location.
  EXPECT_EQ(extendRangeToListBounds(*t, Range{0, 2}).location, pf::NotFound);
  // Both variables start with values other than the expected ones, so the checks prove that they
  // are written even when the answer is false.
  int32_t start = 0;
  bool rtl = true;
  EXPECT_FALSE(listLevelAttributesAt(*t, 0, &rtl, &start));
  EXPECT_EQ(start, 1);
  EXPECT_FALSE(rtl);
  EXPECT_TRUE(listLevelAttributesAt(*t, 3, &rtl, &start));
  EXPECT_EQ(start, 4);
  // p3 itself carries just three list attributes; the resolved dictionary has nine entries all the
  // same.
  EXPECT_EQ(resolvedListAttributesAt(*t, 6)->count(), 9u);
  auto styleSet = LWStyleSet::styleSetWithName("S");
  // Index 9 is the start of plain p4, directly behind the list. The style comes from that
  // neighbouring list, while the level is left out.
  auto around = listAttributesAroundRange(*t, Range{9, 0}, styleSet.get());
  EXPECT_EQ(around->objectForKey(kListStyleKey), a.get());
  EXPECT_FALSE(around->objectForKey(kListLevelKey));

  // With an author, a list change is recorded on the whole list with the attributes from before.
  auto ann = author("Ann", 1);
  // The change names one character of p2, and the record is looked up at 7, in p3. It must hold
  // the earlier start number 4 and not the new 9.
  setListAttribute(*t, num(9), LWListStartAtKey(1), Range{3, 1}, ann.get(), 3);
  auto* record = at<LWAttributesChange>(*t, kListAttributesChangeKey, 7);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->originalAttributes()->objectForKey(LWListStartAtKey(1))->isEqual(num(4).get()));
  // p1 lies outside the list and so gets no record.
  EXPECT_FALSE(t->attributeAtIndex(kListAttributesChangeKey, 0));
}
