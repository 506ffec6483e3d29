/*
 * Checks line-numbering settings as values that are copied on change, and how they are written to
 * XML and read back. Each BySetting call answers a new set of attributes and leaves its receiver
 * alone, which lets customised() chain them from the defaults. LWLineNumbering wraps such a set,
 * or null attributes for no numbering at all. On reading, settings that are absent or unusable are
 * filled in from the defaults. The source of the default character style is shared by the whole
 * class, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace values_test;

namespace {

using Attributes = LWLineNumberingAttributes;

// Both the starting point for changed copies and the expected value in the reading tests. Deriving
// from it is harmless, because the BySetting calls do not alter their receiver.
pf::Ref<Attributes> defaults() { return Attributes::defaultLineNumberingAttributes(); }

// Numbers in red 9-point text, every fifth line, after the text, with a solid separator.
pf::Ref<Attributes> customised() {
  // Held in a local because the last call of the chain takes a plain pointer, so the dictionary
  // must stay alive until then.
  auto characterAttributes = pf::make<pf::MutableDictionary>();
  characterAttributes->setObject(pf::Number::withFloat(9), kCharacterMainSizeKey);
  characterAttributes->setObject(LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1), kCharacterColorKey);
  // Each of the sixteen settings differs from its default, for example 8.5 against 12 for the
  // distance. A setting lost in the XML would come back as its default, so a value equal to the
  // default would hide the loss. Keep that true when adding one.
  return defaults()
      ->lineNumberingAttributesBySettingRestartMode(
          LWLineNumberingRestartMode::instanceWithXMLValue("restart-with-page"))
      ->lineNumberingAttributesBySettingIncrement(pf::Number::withInt(2))
      ->lineNumberingAttributesBySettingNumberingType(LWNumericNotationType::instanceWithXMLValue("roman-small"))
      ->lineNumberingAttributesBySettingNumberingChannel(LWLineNumberingChannel::instanceWithXMLValue("3"))
      ->lineNumberingAttributesBySettingNumberWhat(LWLineNumberingWhat::instanceWithXMLValue("paragraphs"))
      ->lineNumberingAttributesBySettingDisplayEvery(pf::Number::withInt(5))
      ->lineNumberingAttributesBySettingAlwaysDisplayFirst(LWBool::yes())
      ->lineNumberingAttributesBySettingIgnoreEmptyLines(LWBool::no())
      ->lineNumberingAttributesBySettingNumberingPosition(LWLineNumberingPosition::instanceWithXMLValue("after"))
      ->lineNumberingAttributesBySettingNumberingDistanceFromLine(LWFloat::floatWithNumber(8.5f))
      ->lineNumberingAttributesBySettingNumberingAlignment(LWLineNumberingAlignment::instanceWithXMLValue("center"))
      ->lineNumberingAttributesBySettingSeperatorLineType(LWStrokeType::instanceWithXMLValue("solid"))
      ->lineNumberingAttributesBySettingSeperatorWeight(LWFloat::floatWithNumber(0.5f))
      ->lineNumberingAttributesBySettingSeperatorColor(LWXMLColor::colorWithCalibratedWhite(0.5f, 1))
      ->lineNumberingAttributesBySettingSeperatorDistanceFromLine(LWFloat::floatWithNumber(3))
      ->lineNumberingAttributesBySettingNumberingCharacterAttributes(characterAttributes.get());
}

// These values also decide how stored numbering with absent elements is read, so changing one
// changes the meaning of such XML.
TEST(LWLineNumberingAttributes, Defaults) {
  auto d = defaults();
  EXPECT_EQ(d->restartMode()->lwxmlValue(), pf::String("continuous"));
  EXPECT_EQ(d->increment()->intValue(), 1);
  EXPECT_EQ(d->numberingType()->lwxmlValue(), pf::String("arabic"));
  EXPECT_EQ(d->numberingChannel()->lwxmlValue(), pf::String("1"));
  EXPECT_EQ(d->numberWhat()->lwxmlValue(), pf::String("lines"));
  EXPECT_EQ(d->displayEvery()->intValue(), 1);
  // LWBool has one shared instance for yes and one for no, so pointers can be compared. The colour
  // below is compared by isEqual instead.
  EXPECT_EQ(d->alwaysDisplayFirst(), LWBool::no());
  EXPECT_EQ(d->ignoreEmptyLines(), LWBool::yes());
  EXPECT_EQ(d->numberingPosition()->lwxmlValue(), pf::String("before"));
  EXPECT_EQ(d->numberingDistanceFromLine()->number(), 12);
  EXPECT_EQ(d->numberingAlignment()->lwxmlValue(), pf::String("natural"));
  EXPECT_EQ(d->seperatorLineType()->lwxmlValue(), pf::String("none"));
  EXPECT_EQ(d->seperatorWeight()->number(), 1);
  EXPECT_TRUE(d->seperatorColor()->isEqual(LWXMLColor::blackColor().get()));
  EXPECT_EQ(d->seperatorDistanceFromLine()->number(), 6);
  // The default is an empty dictionary, not null, so callers can ask for its count without a
  // check.
  EXPECT_EQ(d->numberingCharacterAttributes()->count(), 0u);
  EXPECT_TRUE(d->isEqual(defaults().get()));
}

TEST(LWLineNumberingAttributes, BySettingChangesOneSettingOnly) {
  auto d = defaults();
  auto changed = d->lineNumberingAttributesBySettingSeperatorWeight(LWFloat::floatWithNumber(2));
  // The receiver still has weight 1 after the call that made the copy with weight 2.
  EXPECT_EQ(d->seperatorWeight()->number(), 1);
  EXPECT_FALSE(changed->isEqual(d));
  // Equality goes by content: putting the weight back to 1 gives a set equal to the original,
  // although it went through two copies.
  EXPECT_TRUE(changed->lineNumberingAttributesBySettingSeperatorWeight(LWFloat::floatWithNumber(1))->isEqual(d));
  // A start number of 10 still compares equal to the defaults, so isEqual cannot be used to notice
  // a change of the start number.
  EXPECT_TRUE(d->lineNumberingAttributesBySettingStartAt(pf::Number::withInt(10).get())->isEqual(d));
  auto paragraphs =
      d->lineNumberingAttributesBySettingNumberWhat(LWLineNumberingWhat::instanceWithXMLValue("paragraphs"));
  EXPECT_FALSE(paragraphs->isEqual(d));
  // Settings that were not changed are carried over as the same instance.
  EXPECT_EQ(paragraphs->numberingPosition(), d->numberingPosition());
}

TEST(LWLineNumberingAttributes, ResolvedCharacterAttributes) {
  auto style = pf::box("line-numbering style");
  // The block reads the local style by reference and is kept in class-wide state, so it must be
  // replaced before this test returns.
  Attributes::setDefaultLineNumberingCharacterStyleSource([&] { return pf::Ref<pf::Object>(style); });
  pf::Ref<pf::Dictionary> resolved = defaults()->resolvedCharacterAttributes();
  // The defaults have no character attributes of their own, so the style from the source is the
  // single entry, and it is the same object rather than a copy.
  ASSERT_EQ(resolved->count(), 1u);
  EXPECT_EQ(resolved->objectForKey(kCharacterStyleKey), style.get());

  auto own = pf::make<pf::MutableDictionary>();
  // An own style takes precedence over the source. The resolved count is 2, the own style and the
  // size, because the source's style is not added beside it.
  own->setObject(pf::box("own style"), kCharacterStyleKey);
  own->setObject(pf::Number::withFloat(9), kCharacterMainSizeKey);
  auto withOwn = defaults()->lineNumberingAttributesBySettingNumberingCharacterAttributes(own.get());
  EXPECT_EQ(withOwn->resolvedCharacterAttributes()->count(), 2u);
  EXPECT_EQ(withOwn->resolvedCharacterAttributes()->stringForKey(kCharacterStyleKey), pf::String("own style"));
  // Clears the shared source while the style it refers to still exists.
  Attributes::setDefaultLineNumberingCharacterStyleSource(nullptr);
}

TEST(LWLineNumbering, XMLRoundTrips) {
  auto none = LWLineNumbering::noLineNumbering();
  // No numbering is written as no XML at all, and reading that back must give a numbering object
  // with null attributes, not a null object.
  EXPECT_EQ(valueXML(none), "");
  auto noneBack = pf::cast<LWLineNumbering>(roundTrip(none.get(), LWLineNumbering::xmlBuilder()));
  ASSERT_TRUE(noneBack);
  EXPECT_EQ(noneBack->attributes(), nullptr);
  EXPECT_TRUE(noneBack->isEqual(LWLineNumbering::noLineNumbering().get()));

  // The default set checks that plain settings survive, the customised one that none of the
  // changed settings is dropped.
  for (const pf::Ref<Attributes>& attributes : {defaults(), customised()}) {
    auto numbering = LWLineNumbering::lineNumberingWithAttributes(attributes);
    auto back = pf::cast<LWLineNumbering>(roundTrip(numbering.get(), LWLineNumbering::xmlBuilder()));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->attributes());
    EXPECT_TRUE(back->isDeeplyEqual(numbering.get(), false)) << valueXML(numbering);
  }
  std::string xml = valueXML(LWLineNumbering::lineNumberingWithAttributes(customised()).get());
  // Searching for both elements as one string also fixes their order and that nothing is written
  // between them.
  EXPECT_NE(xml.find("<restart-mode value='restart-with-page'/><number-increment value='2'/>"), std::string::npos)
      << xml;
  // A whole size is written as 9 without decimals, and the size comes before the colour. The
  // search stops after the colour type, so the form of the components is left open.
  EXPECT_NE(xml.find("<character-attributes><main-font-size value='9'/><char-color type='calibrated-rgb'"),
            std::string::npos)
      << xml;
}

TEST(LWLineNumbering, MissingOrBadElementsReadAsDefaults) {
  // Only two settings stored; the rest must come back as the defaults, not as empty fields.
  auto read =
      pf::cast<LWLineNumbering>(readValueXML("<attributes><number-type value='roman-caps'/><display-every value='0'/>"
                                             "<number-increment value='2.5'/></attributes>",
                                             LWLineNumbering::xmlBuilder()));
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->attributes());
  // Only the number type differs from the defaults here. An interval of 0 and an increment of 2.5
  // are not accepted, so both settings stay at 1.
  auto expected = defaults()->lineNumberingAttributesBySettingNumberingType(
      LWNumericNotationType::instanceWithXMLValue("roman-caps"));
  EXPECT_TRUE(read->attributes()->isDeeplyEqual(expected.get(), false));
  EXPECT_EQ(read->attributes()->displayEvery()->intValue(), 1);
  EXPECT_NE(read->attributes()->seperatorColor(), nullptr);
  EXPECT_NE(read->attributes()->numberingCharacterAttributes(), nullptr);

  // An empty element still means that numbering is on, with all defaults. That differs from no
  // element at all, which reads back with null attributes.
  auto empty = pf::cast<LWLineNumbering>(readValueXML("<attributes/>", LWLineNumbering::xmlBuilder()));
  ASSERT_TRUE(empty && empty->attributes());
  EXPECT_TRUE(empty->attributes()->isEqual(defaults().get()));
}

}  // namespace
