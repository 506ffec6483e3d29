/*
 * Checks the operations that clean, collect, replace and consolidate the styles of a text,
 * including the texts nested in its table cells, headers, titles and links. Each test builds a
 * small text from runs of attributes, calls one operation and reads attributes back at fixed
 * offsets, so changing a run's length moves the offsets used below it. Replacing goes in steps:
 * attribute combinations are gathered as items, items are given replacements, and the replacement
 * pass then applies them. Comparisons of styles and tables are by object identity, which tells a
 * shared object from an equal copy.
 */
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

// Records what an operation reports, so a test can check that work on nested texts does not open
// phases of its own.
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
  // The style gives the size 12, so an override of 12 repeats it and one of 14 does not.
  auto same = num(12), other = num(14);
  auto cell = runs({{u"c", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, same}}}, {u"\u0003", {}}});
  auto t = table({cell});
  auto header = runs({{u"h\u0003", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, same}}}});
  auto text = runs({{u"ab", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, same}}},
                    {u"cd", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, other}}},
                    {u"ef", {{kCharacterMainSizeKey, same}}},
                    {u"gh", {}},
                    {u"\uF400", {{kInlineTableKey, t}}},
                    {u"\u0003", {}}});
  // The header goes on before the attributes of the first run are copied to 6..8, so that later
  // run receives the header as well and matches the first run completely.
  text->addAttribute(kOddHeaderTextOverride, header, Range{0, text->length()});
  // A later run with the very attributes of the first one is cleaned as well.
  text->setAttributes(text->attributesAtIndex(0), Range{6, 2});
  Progress progress;
  removeRedundantOverridesAndClearRenderingCaches(*text, &progress, true);
  EXPECT_FALSE(text->attributeAtIndex(kCharacterMainSizeKey, 0)) << "the size the style gives is dropped";
  EXPECT_TRUE(text->attributeAtIndex(kCharacterMainSizeKey, 2)) << "a different size stays";
  EXPECT_TRUE(text->attributeAtIndex(kCharacterMainSizeKey, 4)) << "a run without a style keeps its overrides";
  EXPECT_FALSE(text->attributeAtIndex(kCharacterMainSizeKey, 6)) << "a shared dictionary is cleaned for every run";
  EXPECT_FALSE(t->cells()[0]->contents()->attributeAtIndex(kCharacterMainSizeKey, 0)) << "cells are cleaned";
  // The header is shared through an attribute value, so cleaning must put a new text into the
  // attribute. The original header keeps its size override, as the last of these checks shows.
  auto* cleanedHeader = at<pf::AttributedString>(*text, kOddHeaderTextOverride, 0);
  EXPECT_NE(cleanedHeader, header.get()) << "header texts are replaced by cleaned copies";
  EXPECT_FALSE(cleanedHeader->attributeAtIndex(kCharacterMainSizeKey, 0));
  EXPECT_TRUE(header->attributeAtIndex(kCharacterMainSizeKey, 0));
  // One phase for the whole operation, although a cell and a header were cleaned too.
  ASSERT_EQ(progress.phases.size(), 1u);
  EXPECT_EQ(progress.phases[0], pf::String("Removing redundant overrides..."));
  EXPECT_EQ(progress.finished, 1);
}

// Three styles cover the cases: `inSet` belongs to the set, `foreign` does not and is used in two
// paragraphs, and `other` does not either but its paragraph has no list level. The paragraphs
// start at 0, 2, 4 and 6, and the end-of-text is at 8.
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
  // The range 0..8 takes in the four paragraphs and stops before the end-of-text. Styles are
  // listed in the order of their first use, and `overridden` is filled in by the call.
  auto used = collectListStylesInRange(*text, Range{0, 8}, &overridden);
  ASSERT_EQ(used->count(), 2u);
  EXPECT_EQ(used->objectAtIndex(0), foreign.get());
  EXPECT_EQ(used->objectAtIndex(1), inSet.get());
  // Only the second paragraph using `foreign` has a level override; one such use is enough to list
  // the style, and `inSet`, used without one, stays out.
  ASSERT_EQ(overridden->count(), 1u);
  EXPECT_EQ(overridden->objectAtIndex(0), foreign.get());
}

#include "editing/LWString.h"
#include "editing/styles/LWAttributeReplace.h"
#include "editing/styles/LWAttributeReplaceItem.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/values/LWCharacterStyleVariation.h"

TEST(StyleReplace, ItemsTitlesAndDescriptions) {
  auto set = LWStyleSet::styleSetWithName("Set");
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  set->addStyle(body.get());
  pf::Ref<pf::Object> s(body);
  auto array = pf::make<LWAttributeReplaceItemArray>();
  // The cell's `c` adds the size 9 to the style, a combination found nowhere in the outer text, so
  // it can be listed only if collecting goes into the table.
  auto cellText = runs({{u"c", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, num(9)}}}, {u"\u0003", {}}});
  auto t = table({cellText});
  auto text = runs({{u"ab", {{kCharacterStyleKey, s}}},
                    {u"\uF400", {{kInlineTableKey, t}}},
                    {u"cd\u0003", {{kCharacterStyleKey, s}}}});
  addCharacterAttributeItemsToArray(*text, *array, set.get(), nullptr);
  // Five runs give three items: `ab` and `cd` share one, the table character and `c` give one
  // each, and the cell's end-of-text adds none.
  ASSERT_EQ(array->count(), 3u) << "the style alone, the table character's and the cell's combination";
  array->sort();
  auto* plainItem = array->objectAtIndex(0);
  const pf::String variation0 = LWCharacterStyleVariation::characterStyleVariationWithValue(0)->variationName();
  // The title is built from the style's name in the set and its variation; a combination with
  // overrides adds their number, so the single size override gives `+1` below.
  EXPECT_EQ(plainItem->title(), pf::String::format("%@ (%@)", body->uiName(set.get()), variation0));
  auto* sized = array->objectAtIndex(1);  // fewer overrides first; a combination without a style last
  EXPECT_EQ(sized->title(), pf::String::format("%@ (%@)+%d", body->uiName(set.get()), variation0, 1));
  EXPECT_EQ(std::u16string(sized->stringDescription().view()), u"Main font size: 9.000");
  // Adding an equal combination keeps the earlier item.
  array->addAttributeReplaceItem(pf::make<LWCharacterAttributeReplaceItem>(
      dictionaryByExtractingCharacterAttributes(*text->attributesAtIndex(0)), set));
  EXPECT_EQ(array->count(), 3u);
  EXPECT_FALSE(array->hasReplacedItems());
  sized->setReplacementAttributes(*dict({{kCharacterMainSizeKey, num(11)}}));
  EXPECT_TRUE(array->hasReplacedItems());
  // Setting a replacement and clearing it again must leave the item as if it had never been
  // replaced. Only `sized` then still has one, so one item survives the removal.
  plainItem->setReplacementAttributes(*dict({{kMarkerKey, str("m")}}));
  plainItem->clearReplacementAttributes();
  array->removeNonReplacedItems();
  EXPECT_EQ(array->count(), 1u);
}

// The outer text has `ab` at 0, the deleted `gone` at 2, the table character at 6 and the
// end-of-text at 7. The same author marks the deletion and is passed to the replacement, which
// records the change on the runs it restyles.
TEST(StyleReplace, ReplacingThroughTheStringCopiesTablesAndTracks) {
  auto set = LWStyleSet::styleSetWithName("Set");
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto heading = LWCharacterStyle::styleWithCharacterStyleName("Heading");
  pf::Ref<pf::Object> s(body);
  auto ann = author("Ann", 1);
  auto del = pf::make<LWCharacterInsertionDeletion>(kLWDeletion, false, ann, 1.0);
  auto t = table({runs({{u"c", {{kCharacterStyleKey, s}}}, {u"\u0003", {}}})});
  auto text = runs({{u"ab", {{kCharacterStyleKey, s}, {kCharacterMainSizeKey, num(30)}}},
                    {u"gone", {{kCharacterStyleKey, s}, {kCharacterDeletionKey, del}}},
                    {u"\uF400", {{kInlineTableKey, t}, {kCharacterStyleKey, s}}},
                    {u"\u0003", {{kCharacterStyleKey, s}}}});
  auto items = pf::make<LWAttributeReplaceItemArray>();
  addCharacterAttributeItemsToArray(*text, *items, set.get(), nullptr);
  // Every collected combination is mapped to `heading` alone. A replacement stands for the whole
  // combination, which is why the size 30 on `ab` disappears instead of being kept beside the new
  // style.
  for (uint32_t i = 0; i < items->count(); ++i)
    items->objectAtIndex(i)->setReplacementAttributes(*dict({{kCharacterStyleKey, heading}}));
  auto um = pf::make<LWUndoManager>(nullptr, false);
  auto string = pf::make<LWString>(text, um.get(), true, false);
  LWStringReplaceStyles(*string, items.get(), nullptr, nullptr, ann.get());
  EXPECT_EQ(text->attributeAtIndex(kCharacterStyleKey, 0).get(), heading.get());
  EXPECT_FALSE(text->attributeAtIndex(kCharacterMainSizeKey, 0)) << "the run's overrides go with its combination";
  EXPECT_TRUE(text->attributeAtIndex(kCharacterAttributesChangeKey, 0));
  EXPECT_EQ(text->attributeAtIndex(kCharacterStyleKey, 2).get(), body.get()) << "deleted text keeps its attributes";
  auto* now = at<LWTable>(*text, kInlineTableKey, 6);
  // The table must be a new object, because its cells are restyled in the copy. Undo relies on
  // this: it puts the old table `t` back by identity, and that table's cell must still have the
  // old style.
  ASSERT_NE(now, t.get());
  EXPECT_EQ(now->cells()[0]->contents()->attributeAtIndex(kCharacterStyleKey, 0).get(), heading.get());
  EXPECT_EQ(t->cells()[0]->contents()->attributeAtIndex(kCharacterStyleKey, 0).get(), body.get())
      << "the first pass leaves the table of the copied text unchanged";
  um->closeAllOpenGroups();
  um->undo();
  EXPECT_EQ(at<LWTable>(*text, kInlineTableKey, 6), t.get());
  EXPECT_EQ(text->attributeAtIndex(kCharacterStyleKey, 0).get(), body.get());
}

namespace {

// Matches a style by name to the first one registered with that name.
struct NameContext : LWStyleContext {
  // Null means that no style of that name was known and that the one passed in has just been
  // registered; a later style with the same name gets the registered object back. The list keeps
  // the order of registration.
  pf::Ref<LWStyle> matchStyleAndRegisterInContext(LWStyle* style) override {
    for (const auto& s : known)
      if (s->name() == style->name()) return s;
    known.push_back(pf::Ref<LWStyle>(style));
    return nullptr;
  }
  std::vector<pf::Ref<LWStyle>> known;
};

}  // namespace

// The runs start at 0, 2, 4 and 6, the last of them the table character. `ab` and `cd` end up with
// one style although only `ab` has a color, so the color does not separate styles here and remains
// on the run as an override.
TEST(StyleOperations, ConsolidationGivesRunsMatchedCharacterStyles) {
  auto cellText = plain(u"c\u0003");
  auto t = table({cellText});
  auto text = runs({{u"ab", {{kCharacterMainSizeKey, num(12)}, {kCharacterColorKey, str("red")}}},
                    {u"cd", {}},
                    {u"ef", {{kCharacterMainSizeKey, num(18)}}},
                    {u"\uF400", {{kInlineTableKey, t}}},
                    {u"\u0003", {}}});
  NameContext context;
  Progress progress;
  consolidateToStylesWithContext(*text, context, &progress);
  auto* first = at<LWCharacterStyle>(*text, kCharacterStyleKey, 0);
  // Fatal on failure, because a null `first` would equal another null result and let the
  // comparisons below pass without any style.
  ASSERT_TRUE(first);
  EXPECT_EQ(at<LWCharacterStyle>(*text, kCharacterStyleKey, 2), first) << "no size means 12: the same style";
  EXPECT_NE(at<LWCharacterStyle>(*text, kCharacterStyleKey, 4), first);
  EXPECT_TRUE(text->attributeAtIndex(kCharacterColorKey, 0)) << "overrides stay";
  EXPECT_EQ(at<LWCharacterStyle>(*t->cells()[0]->contents(), kCharacterStyleKey, 0), first) << "cells too";
  // One style for the size 12 and one for 18; the runs without a size, the cell's text among them,
  // register no further style.
  EXPECT_EQ(context.known.size(), 2u);
  EXPECT_EQ(progress.phases.size(), 1u);
  EXPECT_EQ(progress.phases[0], pf::String("Consolidating styles..."));
}

#include "model/autotitles/LWAutotitle.h"

TEST(StyleReplace, InlineTextsAreCollectedAndReplaced) {
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto heading = LWCharacterStyle::styleWithCharacterStyleName("Heading");
  pf::Ref<pf::Object> s(body);
  // The style is found only inside the title. The model string below is made from an empty
  // dictionary, so the characters placed in the outer text do not carry it themselves.
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *runs({{u"Intro", {{kCharacterStyleKey, s}}}}),
                                         pf::String("at-1"), 0, 4);
  auto text = plain(u"a");
  text->appendAttributedString(*autotitle->modelString(dict({}).get()));
  text->appendAttributedString(*plain(u"\u0003"));
  auto items = pf::make<LWAttributeReplaceItemArray>();
  addCharacterAttributeItemsToArray(*text, *items, nullptr, nullptr);
  EXPECT_EQ(items->count(), 2u) << "the plain text's combination and the one only inside the title";
  // Just the item with a style gets a replacement; the plain text's combination is left without
  // one, so the operation also meets an item that has nothing to apply.
  for (uint32_t i = 0; i < items->count(); ++i)
    if (items->objectAtIndex(i)->sourceAttributes()->objectForKey(kCharacterStyleKey))
      items->objectAtIndex(i)->setReplacementAttributes(*dict({{kCharacterStyleKey, heading}}));
  replaceCharacterStyles(*text, *items, true, nullptr, nullptr, 0);
  auto* rebuilt = at<LWAutotitle>(*text, kInlineAutotitleKey, 1);
  // A title is replaced by a rebuilt object, like a table, and not changed in place. The new one
  // keeps the model length 4, although the title inside it has five letters.
  ASSERT_NE(rebuilt, autotitle.get());
  EXPECT_EQ(rebuilt->attributedTitle()->attributeAtIndex(kCharacterStyleKey, 0).get(), heading.get());
  EXPECT_EQ(rebuilt->modelStringLength(), 4u);
}

#include "model/objects/LWHyperlink.h"

TEST(StyleOperations, DeepCollectionOrderAndReach) {
  auto a = LWCharacterStyle::styleWithCharacterStyleName("A");
  auto b = LWCharacterStyle::styleWithCharacterStyleName("B");
  auto c = LWCharacterStyle::styleWithCharacterStyleName("C");
  // `b` occurs only in the cell and, below, `c` only inside the link, while the outer text uses
  // `a` throughout. Each style in the result therefore shows which nested text was reached.
  auto t = table({runs({{u"x", {{kCharacterStyleKey, b}}}, {u"\u0003", {{kCharacterStyleKey, b}}}})});
  auto link = pf::make<LWHyperlink>(runs({{u"site", {{kCharacterStyleKey, c}, {kParagraphStyleKey, str("P2")}}}}).get(),
                                    "https://example.org", true, 6);
  auto text = runs({{u"\uF400", {{kInlineTableKey, t}, {kCharacterStyleKey, a}, {kParagraphStyleKey, str("P1")}}}});
  // The link's characters in the outer text get `a` and `P1` from this dictionary; `c` and `P2`
  // stay inside the link's own text.
  text->appendAttributedString(*link->modelString(dict({{kCharacterStyleKey, a}, {kParagraphStyleKey, str("P1")}}).get()));
  text->appendAttributedString(*runs({{u"z\u0003", {{kCharacterStyleKey, a}, {kCharacterMainSizeKey, num(3)},
                                                     {kParagraphStyleKey, str("P1")}}}}));
  pf::Ref<pf::MutableArray> overridden, variations;
  // The table comes before the link in the text, so `b` precedes `c` in the result. The size 3 on
  // `z` is the single override, which makes `a` the only style in `overridden`.
  auto styles = deepCollectCharacterStylesInRange(*text, Range{0, text->length()}, &overridden, &variations, true);
  ASSERT_EQ(styles->count(), 3u);
  EXPECT_EQ(styles->objectAtIndex(0), a.get()) << "the text's own styles first";
  EXPECT_EQ(styles->objectAtIndex(1), b.get()) << "then each nested text in order";
  EXPECT_EQ(styles->objectAtIndex(2), c.get());
  EXPECT_EQ(overridden->count(), 1u);
  ASSERT_EQ(variations->count(), 1u);
  // Compared by identity, so the variation for 0 must be the same shared object each time it is
  // asked for.
  EXPECT_EQ(variations->objectAtIndex(0), LWCharacterStyleVariation::characterStyleVariationWithValue(0));
  EXPECT_EQ(deepCollectCharacterStylesInRange(*text, Range{0, text->length()}, nullptr, nullptr, false)->count(), 2u)
      << "without tables, a style only in a cell is not listed";
  // The link's text holds `P2`, so a count of 1 shows that the search for paragraph styles does
  // not enter it, unlike the one for character styles.
  auto paragraphs = deepCollectParagraphStylesInRange(*text, Range{0, text->length()}, nullptr, true);
  EXPECT_EQ(paragraphs->count(), 1u) << "paragraph styles of inline texts are never collected";
}
