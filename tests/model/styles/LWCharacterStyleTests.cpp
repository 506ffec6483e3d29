/*
 * Checks how a character style resolves its attributes: variation 0 is the base, and variations 1
 * to 7 hold overrides that fall back to it. The tests build a fresh style by name, from fonts or
 * from stored dictionaries, change it through its setters, then read values back through the
 * getters, the copies or the text summary. Several compare object pointers, because sharing of
 * values and identity of styles are part of what is checked. Modification brackets, opened and
 * closed in pairs, show which changes count as affecting rendering.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/xml/LWXMLColor.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFillType.h"
#include "model/values/LWLineType.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace styles_test;

namespace {

TEST(LWCharacterStyle, NewStyleHasEveryBaseValueAndAnIdentifier) {
  // Declared before the style so that it is destroyed after it; the other tests keep the same
  // order.
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  // Five characters for the prefix checked below, then 36 for the rest of the identifier.
  EXPECT_EQ(style->styleID().length(), 5u + 36u);
  EXPECT_TRUE(style->styleID().hasPrefix("LWCS-"));
  EXPECT_EQ(style->mainFontInVariation(0)->family(), pf::String("Lucida Grande"));
  EXPECT_EQ(style->mainFontSizeInVariation(3)->floatValue(), 12.0f);  // variations fall back to the base
  EXPECT_EQ(style->fillTypeInVariation(0)->value(), 1);
  EXPECT_EQ(style->textLanguageInVariation(7), LWTextLanguage::noneLanguage());
  EXPECT_EQ(style->languageInVariation_deprecated(0), nullptr);
  EXPECT_FALSE(style->hasVariations());
  // Every key but the older language key is in the base; keys and indexes map both ways.
  for (int32_t i = 0; i < LWCharacterStyle::kAttributeCount; ++i) {
    const pf::String key = LWCharacterStyle::characterAttributeKeyForIndex(i);
    EXPECT_EQ(LWCharacterStyle::indexForCharacterAttributeKey(key), i);
    // The older key is exempt because a new style has no value for it, which the null from its
    // getter above also shows.
    if (key != kCharacterLanguageKey_deprecated) {
      EXPECT_NE(style->variation(0)->objectForKey(key), nullptr) << i;
    }
  }
  // Both lookups return an empty string, but together they log a single line, so one of the two
  // indexes is answered without a message.
  pf::LogCapture log;
  EXPECT_EQ(LWCharacterStyle::characterAttributeKeyForIndex(25), pf::String(u""));
  EXPECT_EQ(LWCharacterStyle::characterAttributeKeyForIndex(26), pf::String(u""));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(LWCharacterStyle::systemCharacterStyle()->name(), pf::String("Lucida Grande Regular 13"));
  EXPECT_NE(LWCharacterStyle::systemCharacterStyle(), LWCharacterStyle::defaultCharacterStyle());
}

TEST(LWCharacterStyle, VariationValuesEqualToTheBaseAreNotKept) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  style->setMainFontSize(14.0f, 2);
  EXPECT_TRUE(style->hasVariation(2));
  EXPECT_EQ(style->mainFontSizeInVariation(2)->floatValue(), 14.0f);
  // Storing 12, which the base already has, drops the override of 14 instead of keeping a copy.
  // Variation 2 is then empty and stops counting as a variation, while reading it still gives 12
  // through the base.
  style->setMainFontSize(12.0f, 2);  // the base's value
  EXPECT_FALSE(style->hasVariation(2));
  EXPECT_EQ(style->mainFontSizeInVariation(2)->floatValue(), 12.0f);
  // The base itself is not counted as a variation, and index 8, one past the last, simply answers
  // false.
  EXPECT_FALSE(style->hasVariation(0));
  EXPECT_FALSE(style->hasVariation(8));

  // The capture starts here so that the count below covers the bad index alone. The count is
  // asserted, not just expected, because the next check indexes into the lines.
  pf::LogCapture log;
  style->setMainFontSize(20.0f, 8);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "setAttribute:forKey:inVariation: bad variation");
  // A value of the wrong class for its key never enters the style.
  style->setAttribute(LWBool::yes(), kCharacterMainFontKey, 1);
  // Trying the base too makes the last check cover both calls: variation 1 has no font of its own,
  // so it would show a bad value that had reached the base.
  style->setAttribute(LWBool::yes(), kCharacterMainFontKey, 0);
  EXPECT_FALSE(style->hasVariation(1));
  EXPECT_EQ(style->mainFontInVariation(1)->family(), pf::String("Lucida Grande"));
}

TEST(LWCharacterStyle, VariationsFollowAFamilyChangeOfTheBase) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  // Three starting points: variation 1 shares the base's family, variation 2 has another family,
  // and variation 3 shares the family but under the secondary font key.
  style->setAttribute(font("Lucida Grande", "Bold").get(), kCharacterMainFontKey, 1);
  style->setAttribute(font("Times", "Italic").get(), kCharacterMainFontKey, 2);
  style->setAttribute(font("Lucida Grande", "Italic").get(), kCharacterSecondaryFontKey, 3);
  // The base moves from Lucida Grande to Georgia. Variation 1 was Lucida Grande Bold and becomes
  // Georgia Bold, so the family follows and the face stays.
  style->setAttribute(font("Georgia", "Regular").get(), kCharacterMainFontKey, 0);
  EXPECT_EQ(style->mainFontInVariation(1)->family(), pf::String("Georgia"));
  EXPECT_EQ(style->mainFontInVariation(1)->face(), pf::String("Bold"));
  EXPECT_EQ(style->mainFontInVariation(2)->family(), pf::String("Times"));  // a third family is kept
  // Only the key whose base changed is followed.
  EXPECT_EQ(style->secondaryFontInVariation(3)->family(), pf::String("Lucida Grande"));
}

// The resolved table: rebuilt after a change, and holding exactly the distinct values of the dictionaries.
TEST(LWCharacterStyle, ResolvedTableFollowsChangesAndKeepsOnlyTheStoredValues) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  // Variation 5 has no font yet, so this is the base's own object, and the later pointer
  // comparisons can tell fallback from override.
  LWCharacterFont* base = style->mainFontInVariation(5);
  pf::Ref<LWCharacterFont> bold = font("Lucida Grande", "Bold");
  style->setAttribute(bold, kCharacterMainFontKey, 5);
  EXPECT_EQ(style->mainFontInVariation(5), bold.get());
  EXPECT_EQ(style->mainFontInVariation(4), base);
  std::set<const pf::Object*> distinct;
  // Variation 5 resolves to the bold font and the other seven to the base font, so eight lookups
  // give two distinct pointers. A resolved copy would raise the count.
  for (int32_t v = 0; v < LWCharacterStyle::kVariationCount; ++v)
    distinct.insert(style->resolved(LWCharacterStyle::kMainFont, v));
  EXPECT_EQ(distinct.size(), 2u);
  style->clearVariation(5);
  EXPECT_EQ(style->mainFontInVariation(5), base);
}

TEST(LWCharacterStyle, ChangesOutsideABracketAreReportedByTheNextOne) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  // No bracket is open here, so the change has to stay recorded until the next one closes; opening
  // a bracket must not clear it.
  style->setMainFontSize(30.0f, 0);
  style->startModification();
  EXPECT_TRUE(style->endModification());
  style->startModification();
  // Brackets nest. The inner end returns false even though a change was made, and the outermost
  // end reports it.
  style->startModification();
  style->clearVariation(3);  // empty already, still a change
  EXPECT_FALSE(style->endModification());
  EXPECT_TRUE(style->endModification());
  style->startModification();
  style->setName("Other");  // names do not affect rendering
  EXPECT_FALSE(style->endModification());
}

TEST(LWCharacterStyle, MatchingVariationsToLooks) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  style->setAttribute(font("Lucida Grande", "Italic").get(), kCharacterMainFontKey, 1);
  style->setAttribute(font("Lucida Grande", "Bold").get(), kCharacterMainFontKey, 2);
  style->setAttribute(font("Lucida Grande", "Bold").get(), kCharacterMainFontKey, 3);
  style->setAttribute(LWSupersubType::lookupInstance(1), kCharacterSupersubKey, 4);
  struct Case {
    uint32_t matching;
    int32_t variation;
  };
  // Bit 1 stands for bold and bit 2 for italic. Value 1 fits variations 2 and 3 equally and the
  // lower index wins; 3 has no exact match and gives 1; 1 << 4 finds the supersub in variation 4;
  // 1 << 2 matches no variation and gives the base.
  const Case cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 1}, {1 << 4, 4}, {1 << 2, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(style->matchVariationWithVariationMatcingValue(c.matching)->value(), c.variation) << c.matching;
  // Bold Italic gives 3, the second argument 1 is shifted by two to 4, and the third argument 2 is
  // shifted by four to 32, 39 in total.
  EXPECT_EQ(LWCharacterStyle::calculateMatchingValueWithFont(font("A", "Bold Italic").get(), 1, 2), 0x3u | 4u | 32u);
  EXPECT_EQ(LWCharacterStyle::calculateMatchingValueWithFont(nullptr, 4, 0), 0u);  // "above" has no low bits
  // The scores follow a change.
  style->setAttribute(font("Lucida Grande", "Regular").get(), kCharacterMainFontKey, 2);
  // Variation 2 is no longer bold, so the other bold one, 3, now wins.
  EXPECT_EQ(style->matchVariationWithVariationMatcingValue(1)->value(), 3);
}

TEST(LWCharacterStyle, RedundantOverridesAndAppliedOverrides) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  style->setAttribute(LWLineType::lookupInstance(1), kCharacterLineTypeKey, 1);
  // The run selects variation 1. Its line type equals that variation's own value and its size 12
  // equals the base value reached by fallback, so both are redundant. Fill type 0 differs from the
  // style's 1 and is not reported, nor is the key that selects the variation.
  const pf::Ref<pf::Dictionary> run = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleVariationKey, LWCharacterStyleVariation::characterStyleVariationWithValue(1)},
                     {kCharacterLineTypeKey, LWLineType::lookupInstance(1)},
                     {kCharacterMainSizeKey, pf::box(12.0f)},
                     {kCharacterFillTypeKey, LWFillType::lookupInstance(0)}});
  pf::Ref<pf::Array> keys = style->collectRedundentOverrideKeys(run.get());
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->count(), 2u);
  EXPECT_EQ(pf::stringValue(keys->objectAtIndex(0)), kCharacterMainSizeKey);
  EXPECT_EQ(pf::stringValue(keys->objectAtIndex(1)), kCharacterLineTypeKey);
  // With nothing redundant the result is null, not an empty array, so callers must test for it.
  EXPECT_EQ(style->collectRedundentOverrideKeys(pf::make<pf::Dictionary>().get()), nullptr);

  EXPECT_TRUE(style->applyCharacterOverridesFromDictionary(run.get(), 0));
  EXPECT_EQ(style->fillTypeInVariation(0)->value(), 0);
  EXPECT_FALSE(style->applyCharacterOverridesFromDictionary(run.get(), 0));  // nothing left to change
}

TEST(LWCharacterStyle, CopiesEqualityAndApplying) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  style->setShortcut("F5");
  pf::Ref<LWCharacterStyle> same = pf::cast<LWCharacterStyle>(style->copyStyle(false));
  pf::Ref<LWCharacterStyle> fresh = pf::cast<LWCharacterStyle>(style->copyStyle(true));
  EXPECT_NE(same.get(), style.get());
  EXPECT_TRUE(same->hasMatchingNameAndIDToStyle(style));
  EXPECT_TRUE(same->isEqualToStyle(style, false, false));
  EXPECT_FALSE(fresh->isEqualToStyle(style, false, false));
  // The fresh copy has the same content but fails the identity check above; passing true makes the
  // comparison overlook that difference.
  EXPECT_TRUE(fresh->isDeeplyEqual(style, true));
  EXPECT_FALSE(fresh->isDeeplyEqual(style, false));
  EXPECT_FALSE(style->isEqual(same));  // styles are objects: equality is identity

  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Set");
  set->addStyle(style);
  EXPECT_EQ(style->uiName(set), pf::String("Body"));
  // The copy matches the set's member in name, identifier and values, yet gets the marker, so
  // membership goes by object.
  EXPECT_EQ(same->uiName(set), pf::String(u"\u25C6 Body"));

  // Applying an equal style changes nothing and leaves the rendering flag alone.
  style->startModification();
  EXPECT_FALSE(style->applyStyle(same));
  EXPECT_FALSE(style->endModification());
  same->setMainFontSize(9.0f, 0);
  same->setShortcut("F6");
  style->startModification();
  EXPECT_TRUE(style->applyStyle(same));
  EXPECT_TRUE(style->endModification());
  EXPECT_EQ(style->shortcut(), pf::String("F6"));
  EXPECT_TRUE(style->isEqualToCharacterStyle(same, false, false, false));
}

TEST(LWCharacterStyle, CleaningRemovesRedundantValuesWithoutARenderingChange) {
  FontRegistration fonts;
  pf::Ref<pf::MutableDictionary> base = LWCharacterStyle::defaultbaseVariationDict();
  pf::Ref<pf::MutableDictionary> b = pf::make<pf::MutableDictionary>();
  // Variation 1 stores the very value the base has, an override the setters would have dropped.
  b->setObject(pf::Ref<pf::Object>(base->objectForKey(kCharacterKashidaKey)), kCharacterKashidaKey);
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithName(
      "Stored", "", "LWCS-x", pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{base, b}).get());
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(style->hasVariation(1));  // stored values are taken as they are
  style->startModification();
  style->cleanRedundantVariations();
  // The removed value resolves to the same one through the base, so the bracket reports no change.
  EXPECT_FALSE(style->endModification());
  EXPECT_FALSE(style->hasVariation(1));
  // More than eight variations, or one that is not a dictionary, cannot make a style.
  std::vector<pf::Ref<pf::Object>> nine(9, pf::Ref<pf::Object>(pf::make<pf::Dictionary>()));
  EXPECT_EQ(LWCharacterStyle::styleWithName("", "", "", pf::make<pf::Array>(nine).get()), nullptr);
  EXPECT_EQ(LWCharacterStyle::styleWithName("", "", "", pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{pf::box(1)}).get()),
            nullptr);
}

TEST(LWCharacterStyle, FontsAndSubstitution) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithMainFontFamily("Georgia", "Regular", 10.0f, nullptr);
  // The name joins family, face and size, with the size 10.0 written without decimals.
  EXPECT_EQ(style->name(), pf::String("Georgia Regular 10"));
  EXPECT_EQ(style->getFonts()->count(), 2u);
  EXPECT_FALSE(style->hasSubstitutedFonts());
  style->setAttribute(font("Lucida Grande", "Bold").get(), kCharacterMainFontKey, 1);  // TraitFont: substituted
  EXPECT_EQ(style->getFonts()->count(), 3u);
  EXPECT_TRUE(style->hasSubstitutedFonts());
}

}  // namespace

namespace {

// Splits at each newline and keeps the piece after the last one, so "a\nb" gives two lines and
// empty text gives one empty line.
std::vector<std::string> linesOf(const pf::String& text) {
  std::vector<std::string> lines;
  std::string s = text.utf8();
  size_t from = 0;
  for (size_t at; (at = s.find('\n', from)) != std::string::npos; from = at + 1) lines.push_back(s.substr(from, at - from));
  lines.push_back(s.substr(from));
  return lines;
}

TEST(LWCharacterStyle, SummaryOfAVariation) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  std::vector<std::string> lines = linesOf(style->summeryForVariation(0));
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines.front(), "Main font: Lucida Grande Regular 12.000");
  EXPECT_EQ(lines[1], "No secondary font");
  EXPECT_EQ(lines.back(), "Case: " + LWCaseType::lookupInstance(0)->stringDescription().utf8());
  style->setAttribute(LWLineType::lookupInstance(1), kCharacterLineTypeKey, 2);
  style->setAttribute(LWStrokeType::lookupInstance(1), kCharacterLineStrokeTypeKey, 2);
  lines = linesOf(style->summeryForVariation(2));
  // Setting the line and stroke types gives variation 2 one line more than the base's 13, with the
  // stroke type directly after the line.
  ASSERT_EQ(lines.size(), 14u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(lines[4].rfind("Line: ", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5].rfind("Line stroke type: Solid", 0), 0u) << lines[5];
}

}  // namespace
