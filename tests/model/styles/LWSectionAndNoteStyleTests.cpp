/*
 * Exercises section styles and note styles through edits, override dictionaries, copies and XML
 * reading. The edit checks share one protocol: startModification, then setters or
 * applyOverridesFromDictionary, then endModification, whose result tells whether the style counted
 * a change. The reading test compares a style decoded from a small hand-written archive with one
 * built by the factory. The note style test also generates symbol text and lets the style register
 * the styles it refers to in a style set.
 */
#include <gtest/gtest.h>

#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWNoteSplittingPermission.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace styles_test;

namespace {

// The blocks build on one another. The column count is still 1 while the redundant overrides are
// collected and has become 2 by the time the copy is compared, so moving a block changes what the
// later expectations see.
TEST(LWSectionStyle, NewStyleOverridesAndRenderingChanges) {
  pf::Ref<LWSectionStyle> style = LWSectionStyle::styleWithSectionStyleName("Two columns");
  EXPECT_TRUE(style->styleID().hasPrefix("LWSS-"));
  EXPECT_EQ(style->columnCount()->intValue(), 1);
  EXPECT_TRUE(style->balanceColumns()->boolValue());
  EXPECT_EQ(style->gutterWidth()->number(), 11.0f);
  EXPECT_EQ(style->gutterLineType()->value(), 0);
  EXPECT_EQ(style->gutterLineWidth()->number(), 1.0f);
  EXPECT_FALSE(style->lineNumbering()->isEqual(nullptr));

  // A new float object of the same value is a change for the gutter width; a new number is not for the count.
  style->startModification();
  style->setAttributeAtIndex(LWSectionStyle::kColumnCount, pf::box(1).get());
  EXPECT_FALSE(style->endModification());
  style->startModification();
  style->setAttributeAtIndex(LWSectionStyle::kGutterWidth, LWFloat::floatWithNumber(11).get());
  EXPECT_TRUE(style->endModification());

  // With no overrides there is nothing to call redundant. The result has to be an empty array and
  // not null, because count() is called on it directly.
  EXPECT_EQ(style->collectRedundentOverrideKeys(pf::make<pf::Dictionary>().get())->count(), 0u);
  // Measured against the new style, the count (2 against 1) and the line type (1 against 0)
  // differ, and the last key belongs to no section attribute. Balance columns is already yes, so
  // it is the one entry that comes back as redundant.
  const pf::Ref<pf::Dictionary> overrides = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kColumnCountOverride, pf::box(2)},
                           {kColumnGutterLineTypeOverride, LWStrokeType::strokeTypeWithValue(1)},
                           {kBalanceColumnOverride, LWBool::yes()},
                           {"sectionTagKey", pf::box(7)}});
  pf::Ref<pf::Array> redundant = style->collectRedundentOverrideKeys(overrides.get());
  ASSERT_EQ(redundant->count(), 1u);
  EXPECT_EQ(pf::stringValue(redundant->objectAtIndex(0)), kBalanceColumnOverride);
  // One entry that differs is enough for a change: the count goes from 1 to 2, although the
  // balance entry in the same dictionary repeats the current value.
  style->startModification();
  style->applyOverridesFromDictionary(overrides.get(), false);
  EXPECT_TRUE(style->endModification());
  EXPECT_EQ(style->columnCount()->intValue(), 2);
  // Only keys outside the eleven: nothing changes, unless forced.
  const pf::Ref<pf::Dictionary> outside = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"sectionTagKey", pf::box(7)}});
  style->startModification();
  style->applyOverridesFromDictionary(outside.get(), false);
  EXPECT_FALSE(style->endModification());
  style->startModification();
  style->applyOverridesFromDictionary(outside.get(), true);
  EXPECT_TRUE(style->endModification());

  // With true as second argument isDeeplyEqual overlooks a difference between copy and source that
  // false still reports. A new name is not overlooked by it, so the comparison fails after
  // setName, while isEqualToStyle with both flags true accepts the renamed copy.
  pf::Ref<LWSectionStyle> copy = pf::cast<LWSectionStyle>(style->copyStyle(true));
  EXPECT_TRUE(copy->isDeeplyEqual(style, true));
  EXPECT_FALSE(copy->isDeeplyEqual(style, false));
  copy->setName("Other");
  EXPECT_FALSE(copy->isDeeplyEqual(style, true));
  EXPECT_TRUE(copy->isEqualToStyle(style, true, true));
}

TEST(LWSectionStyle, MissingStoredElementsReadAsDefaults) {
  pf::Ref<LWSectionStyle> read = pf::cast<LWSectionStyle>(
      readArchive("<archive writer-version='17' compatibility-version='10'><pooled-objects>"
                  "<section-style ref='ss-0'><name>S</name><column-count value='3'/></section-style>"
                  "</pooled-objects>"
                  "<root><value>ss-0</value></root></archive>",
                  LWSectionStyle::xmlBuilder()));
  ASSERT_NE(read, nullptr);
  // The archive gives only a name and a column count. The expected style therefore starts from the
  // factory defaults, has its generated ID replaced and gets the count 3, before a comparison with
  // both flags false.
  pf::Ref<LWSectionStyle> expected = LWSectionStyle::styleWithSectionStyleName("S");
  expected->setStyleID(pf::String(u""));
  expected->setAttributeAtIndex(LWSectionStyle::kColumnCount, pf::box(3).get());
  EXPECT_TRUE(read->isEqualToStyle(expected, false, false));
  // Walks the attribute table instead of naming attributes, so a row added to it later is checked
  // for a missing default as well.
  for (size_t i = 0; i < LWSectionStyle::attributeRows().size(); ++i) EXPECT_NE(read->attributeAtIndex(i), nullptr);
}

TEST(LWNoteStyle, NewStyleSymbolsAndOverrides) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> characters = LWCharacterStyle::styleWithCharacterStyleName("Note");
  pf::Ref<LWParagraphStyle> paragraphs = LWParagraphStyle::styleWithParagraphStyleName("Note text");
  pf::Ref<LWNoteStyle> style = LWNoteStyle::styleWithNoteStyleName("Footnotes", characters, paragraphs);
  EXPECT_TRUE(style->styleID().hasPrefix("LWNS-"));
  // Compared with the raw pointer: the symbol attributes refer to the very character style given
  // to the factory, not to an equal one.
  EXPECT_EQ(style->noteSymbolAttributes()->characterAttributes()->objectForKey(kCharacterStyleKey), characters.get());
  EXPECT_EQ(static_cast<LWNoteSplittingPermission*>(style->attributeAtIndex(LWNoteStyle::kNoteSplittingPermission))
                ->value(),
            2);
  EXPECT_EQ(static_cast<LWFloat*>(style->attributeAtIndex(LWNoteStyle::kSeperatorCoverage))->number(), 30.0f);

  // Holds one character attribute and one paragraph attribute, so that the filtering checked below
  // has something to keep and something to drop.
  const pf::Ref<pf::Dictionary> surrounding = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterMainSizeKey, pf::box(9.0f)}, {kPOK_Alignment, pf::box(1)}});
  auto symbol = pf::make<LWNoteSymbolAttributes>(pf::make<pf::Dictionary>().get(), LWNoteSymbolType::noteRuleWithValue(0),
                                                 LWNoteSymbolFormat::noteSymbolFormatWithValue(3));
  // The same symbol and index give "3." here and "3" in the next call; the last argument alone
  // decides about the period.
  pf::Ref<pf::AttributedString> text = symbol->generateNoteSymbolStringWithIndex(3, surrounding.get(), true);
  EXPECT_EQ(text->string(), pf::String("3."));
  EXPECT_EQ(symbol->generateNoteSymbolStringWithIndex(3, surrounding.get(), false)->string(), pf::String("3"));
  // The symbol's own dictionary is empty, which shows the main size being taken over from the
  // surrounding text. The alignment belongs to the paragraph and must not leak into the symbol's
  // attributes.
  pf::Ref<pf::Dictionary> attributes = symbol->noteSymbolAttributesWithSurroundingAttributes(surrounding.get());
  EXPECT_TRUE(attributes->containsKey(kCharacterMainSizeKey));
  EXPECT_FALSE(attributes->containsKey(kPOK_Alignment));

  // The new style holds permission 2, so 0 is a real change. The empty dictionary applied
  // afterwards brings no key and must report none.
  const pf::Ref<pf::Dictionary> overrides = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kNoteSplittingPermissionKey, LWNoteSplittingPermission::noteSplittingPermissionWithValue(0)}});
  style->startModification();
  style->applyOverridesFromDictionary(overrides.get(), false);
  EXPECT_TRUE(style->endModification());
  style->startModification();
  style->applyOverridesFromDictionary(pf::make<pf::Dictionary>().get(), false);
  EXPECT_FALSE(style->endModification());

  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Set");
  // The note style takes the character and paragraph styles it refers to into the set along with
  // itself; otherwise the set would hold a style whose references lead outside it.
  style->addRelatedStylesToStyleSet(set);
  EXPECT_TRUE(set->containsStyle(style));
  EXPECT_TRUE(set->containsStyle(characters));
  EXPECT_TRUE(set->containsStyle(paragraphs));
}

}  // namespace
