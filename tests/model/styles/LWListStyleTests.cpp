/*
 * Checks list styles and the partial overrides laid over their levels. A style holds nine sets of
 * level attributes, addressed as levels 1 to 9, and an override carries a mask of the attributes
 * it changes. Overrides are built up step by step, merged, resolved against one level of a style,
 * and compared with that level to find those that change nothing. The last tests send overrides
 * and styles through the XML archive and rebind symbol styles to the objects of an environment.
 */
#include <gtest/gtest.h>

#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWArrayBasedStyleEnvironment.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace styles_test;

namespace {

TEST(LWListStyle, NewStyleAndSymbols) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> symbols = LWCharacterStyle::styleWithCharacterStyleName("Symbols");
  pf::Ref<LWListStyle> style = LWListStyle::styleWithListStyleName("Numbers", symbols);
  EXPECT_TRUE(style->styleID().hasPrefix("LWLS-"));
  ASSERT_EQ(style->levelAttributes()->count(), 9u);
  // Nothing grows with the level in a new style: all nine start with a margin of 42 and a symbol
  // position of 18, and share the one character style object passed in.
  for (int32_t level = 1; level <= 9; ++level) {
    LWListLevelAttributes* attributes = style->listLevelAttributesForLevel(level);
    EXPECT_EQ(attributes->marginPosition(), 42.0f);
    EXPECT_EQ(attributes->symbolPosition(), 18.0f);
    EXPECT_EQ(attributes->symbolCharacterStyle(), symbols.get());
  }
  // Levels count from one. The neighbours of the valid range, 0 and 10, give null and are not
  // clamped to the nearest level, so a caller must check before using the result.
  EXPECT_EQ(style->listLevelAttributesForLevel(0), nullptr);
  EXPECT_EQ(style->listLevelAttributesForLevel(10), nullptr);
  // The number shown is not the index alone: index 3 with false and 1 prints 4, and so does index
  // 4 with true and 0 in the table below. Each expected text ends in U+0003.
  pf::Ref<pf::AttributedString> text = style->listLevelAttributesForLevel(1)->symbolStringForIndex(3, false, 1);
  EXPECT_EQ(text->string(), pf::String(u"4.\u0003"));
  struct Case {
    int32_t format;
    const char16_t* text;
  };
  // The format code decides the punctuation around the number. A code without any, such as 99,
  // still gives the bare number and the closing U+0003 instead of null. These levels have no
  // character style, so the symbol text must not depend on one.
  for (const Case& c : {Case{6, u"4\u2013\u0003"}, Case{7, u"4 \u2013\u0003"}, Case{4, u"(4)\u0003"}, Case{99, u"4\u0003"}}) {
    auto level = pf::make<LWListLevelAttributes>(0, 0, 0, 0, c.format, nullptr, 0);
    EXPECT_EQ(level->symbolStringForIndex(4, true, 0)->string(), pf::String(c.text)) << c.format;
  }

  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Set");
  // The set has to receive the character style that the levels refer to, or the list style would
  // point at a style its own set does not know.
  style->addRelatedStylesToStyleSet(set);
  EXPECT_TRUE(set->containsStyle(symbols));

  // Only replacing the level array affects rendering.
  style->startModification();
  style->setName("Renamed");
  // Exchanging one level in place is treated like the rename before it: the bracket around both
  // returns false.
  style->setListLevelAttributes(pf::make<LWListLevelAttributes>(1, 2, 3, 0, 0, nullptr, 0).get(), 2);
  EXPECT_FALSE(style->endModification());
  style->startModification();
  // The array comes from a temporary style with the same symbols, so it also takes back the change
  // made to level 2. It is the assignment of the whole array that makes this bracket return true.
  style->setLevelAttributes(LWListStyle::styleWithListStyleName("x", symbols)->levelAttributes());
  EXPECT_TRUE(style->endModification());
}

TEST(LWListLevelAttributesOverride, AddingComparingAndResolving) {
  FontRegistration fonts;
  LWListLevelAttributesOverride* empty = LWListLevelAttributesOverride::emptyOverride();
  pf::Ref<LWListLevelAttributesOverride> position = empty->listLevelAttributesOverrideByAddingSymbolPosition(9);
  EXPECT_EQ(position->activeOverrides(), 4u);
  // Adding an attribute returns a new override. The empty one must stay unchanged, because it is
  // the starting point of further overrides below.
  EXPECT_EQ(empty->activeOverrides(), 0u);
  // Inactive attributes play no part in equality.
  pf::Ref<LWListLevelAttributesOverride> other =
      empty->listLevelAttributesOverrideByAddingMarginPosition(5)->listLevelAttributesOverrideByAddingSymbolPosition(9);
  // Takes the values of the other override but activates only the symbol position. The margin of 5
  // is then inactive, so the result equals the override that never had a margin.
  pf::Ref<LWListLevelAttributesOverride> samePosition =
      LWListLevelAttributesOverride::overrideWithValues(*other, LWListLevelAttributes::kSymbolPosition);
  EXPECT_TRUE(samePosition->isEqual(position));
  // Both have symbol position 9, but here the margin is active on one side only, and that is
  // enough to make them differ.
  EXPECT_FALSE(other->isEqual(position));
  EXPECT_FALSE(position->isEqual(pf::make<LWListLevelAttributes>(0, 0, 9, 0, 0, nullptr, 0).get()));

  pf::Ref<LWListLevelAttributesOverride> merged =
      position->listLevelAttributeOverrideByAddingOverride(empty->listLevelAttributesOverrideByAddingSymbolType(3).get());
  // The masks are joined: 4 for the symbol position and 8 for the symbol type give 12.
  EXPECT_EQ(merged->activeOverrides(), 4u | 8u);
  EXPECT_EQ(merged->symbolType(), 3);
  // Merging in an override with nothing active gives null, not a copy of the receiver, so a caller
  // must test the result before using it.
  EXPECT_EQ(position->listLevelAttributeOverrideByAddingOverride(empty), nullptr);

  pf::Ref<LWCharacterStyle> symbols = LWCharacterStyle::styleWithCharacterStyleName("Symbols");
  pf::Ref<LWListStyle> style = LWListStyle::styleWithListStyleName("Numbers", symbols);
  // Active attributes come from the override and the rest from level 2 of the style: the symbol
  // position is 9 instead of 18, while the margin stays 42.
  pf::Ref<LWListLevelAttributes> resolved = merged->resolveListLevelAttributesWithStyle(style, 2);
  EXPECT_EQ(resolved->symbolPosition(), 9.0f);
  EXPECT_EQ(resolved->marginPosition(), 42.0f);
  EXPECT_EQ(resolved->symbolCharacterStyle(), symbols.get());
  EXPECT_EQ(merged->resolvedMarginPositionWithStyle(style, 2), 42.0f);

  // Redundancy: the character style counts by identity.
  pf::Ref<LWListLevelAttributesOverride> sameStyle = empty->listLevelAttributesOverrideByAddingSymbolCharacterStyle(symbols);
  pf::Ref<LWListLevelAttributesOverride> equalStyle =
      empty->listLevelAttributesOverrideByAddingSymbolCharacterStyle(pf::cast<LWCharacterStyle>(symbols->copyStyle(false)).get());
  EXPECT_TRUE(sameStyle->isRedundantOverrideToStyle(style, 1));
  EXPECT_FALSE(equalStyle->isRedundantOverrideToStyle(style, 1));
  // Two overrides compare their character styles by content, so the copy passes here although it
  // has just failed the redundancy check.
  EXPECT_TRUE(equalStyle->isEqual(sameStyle));
  const pf::Ref<pf::Dictionary> paragraph = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{LWListLevelOverrideKey(1), sameStyle}, {LWListLevelOverrideKey(3), position}});
  EXPECT_EQ(style->collectRedundentOverrideKeys(paragraph.get()), nullptr);  // no list level
  // With the list level present, the override for level 1 repeats the symbol style of that level
  // and is reported. The one for level 3 moves the symbol from 18 to 9 and has to stay.
  const pf::Ref<pf::Dictionary> withLevel = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kListLevelKey, pf::box(1)}, {LWListLevelOverrideKey(1), sameStyle},
                           {LWListLevelOverrideKey(3), position}});
  pf::Ref<pf::Array> keys = style->collectRedundentOverrideKeys(withLevel.get());
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->count(), 1u);
  EXPECT_EQ(pf::stringValue(keys->objectAtIndex(0)), LWListLevelOverrideKey(1));
  EXPECT_EQ(position->stringDescription(), pf::String("Symbol pos: 9 pt"));
}

TEST(LWListStyle, OverridesWriteOnlyTheirActiveElementsAndStylesReadBackNineLevels) {
  FontRegistration fonts;
  pf::Ref<LWListLevelAttributesOverride> position =
      LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingSymbolPosition(9);
  const std::string xml = mainXML(*archive(position));
  EXPECT_NE(xml.find("<symbol-pos value='9'/>"), std::string::npos) << xml;
  // Leaving the element out is what lets the margin read back as inactive. A written margin would
  // turn into an active override and break the equality checked below.
  EXPECT_EQ(xml.find("margin-pos"), std::string::npos) << xml;
  pf::Ref<pf::Object> read = unarchive(archive(position), LWListLevelAttributesOverride::xmlBuilder());
  EXPECT_TRUE(position->isEqual(read));

  // Stored styles with three or with twelve levels come back with nine.
  for (int count : {0, 3, 12}) {
    std::string levels;
    for (int i = 0; i < count; ++i)
      levels += "<level-attributes><margin-pos value='" + std::to_string(i) + "'/></level-attributes>";
    // The element with the unknown name after the levels must be skipped and not taken for another
    // level; otherwise a count of 0 would not end in the default margin.
    pf::Ref<LWListStyle> style = pf::cast<LWListStyle>(readArchive(
        "<archive writer-version='17' compatibility-version='10'><pooled-objects><list-style ref='ls-0'>"
        "<name>L</name><levels>" + levels + "<level-attributes-nope/></levels></list-style></pooled-objects>"
        "<root><value>ls-0</value></root></archive>",
        LWListStyle::xmlBuilder()));
    ASSERT_NE(style, nullptr) << count;
    ASSERT_EQ(style->levelAttributes()->count(), 9u) << count;
    // Each stored level has its index as margin, so level 9 shows where it came from. With 3
    // stored levels it takes the last one, 2; with 12 it is the ninth, 8, and the surplus is
    // dropped; with none it has the 42 of a new style.
    const float last = count == 0 ? 42.0f : static_cast<float>(std::min(count, 9) - 1);
    EXPECT_EQ(style->listLevelAttributesForLevel(9)->marginPosition(), last) << count;
  }
}

// Paragraph list attributes with a style and level overrides go through the list vocabulary and come back.
TEST(LWListStyle, ListAttributesRoundTripThroughTheVocabulary) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> symbols = LWCharacterStyle::styleWithCharacterStyleName("Symbols");
  pf::Ref<LWListStyle> style = LWListStyle::styleWithListStyleName("Numbers", symbols);
  const pf::Ref<pf::Dictionary> attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kListStyleKey, style},
      {LWListLevelOverrideKey(2),
       LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingSymbolCharacterStyle(symbols)},
      {LWListLevelOverrideKey(9),
       LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingSymbolCharacterStyleVariation(4)}});
  // The keys are translated to their XML names before archiving and translated back by the
  // builder. Both mappings and the element builders must know a key, or its attribute would not
  // survive the trip.
  pf::Ref<pf::Object> read =
      unarchive(archive(translatedDictionaryWithMapping(*attributes, *list_internalToXMLMapping()).get()),
                LWXMLDictionaryBuilder::builderWithElementBuilders(list_attributeXMLBuilders(),
                                                                   pf::Ref<pf::Dictionary>(list_xmlToInternalMapping())));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(LWIsDeeplyEqual(attributes.get(), read, false)) << read->description().utf8();
}

TEST(LWListStyle, ReloadingRebindsSymbolStyles) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> target = LWCharacterStyle::styleWithCharacterStyleName("Symbols");
  // The levels start out with a copy of the target, a separate object that the environment does
  // not contain.
  pf::Ref<LWListStyle> style =
      LWListStyle::styleWithListStyleName("Numbers", pf::cast<LWCharacterStyle>(target->copyStyle(false)).get());
  pf::Ref<LWArrayBasedStyleEnvironment> environment = pf::make<LWArrayBasedStyleEnvironment>(
      pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{target}).get());
  style->reloadInternalsWithEnvironment(environment);
  // The pointers are compared, so an equal copy would not do: after reloading, all nine levels
  // must refer to the environment's own object.
  for (int32_t level = 1; level <= 9; ++level)
    EXPECT_EQ(style->listLevelAttributesForLevel(level)->symbolCharacterStyle(), target.get());
}

}  // namespace
