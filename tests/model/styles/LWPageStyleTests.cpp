/*
 * Checks page styles, whose odd, even and first-page attributes are one shared spread part until a
 * key of one kind changes its own part. Changes show up through modification brackets and through
 * the result of applying a dictionary of overrides. Other tests look for redundant overrides,
 * convert deprecated keys and the stored form without first-page parts, and send spread parts
 * through the XML archive. Header and footer texts depend on a text coding held as static state of
 * LWSpreadPartAttributes, so the test that registers one also clears it.
 */
#include <gtest/gtest.h>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageStyleType.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using namespace styles_test;

namespace {

// Makes a new style on each call, so a test can change it without affecting another. The paragraph
// and character styles handed in are the defaults, not new ones.
pf::Ref<LWPageStyle> newPageStyle() {
  return LWPageStyle::styleWithPageStyleName("Pages", LWParagraphStyle::defaultParagraphStyle(),
                                             LWCharacterStyle::defaultCharacterStyle());
}

TEST(LWPageStyle, OneSpreadPartUntilAKindIsChanged) {
  FontRegistration fonts;
  pf::Ref<LWPageStyle> style = newPageStyle();
  EXPECT_TRUE(style->styleID().hasPrefix("LWAS-"));
  // These compare pointers: the three kinds do not merely have equal values, they are the same
  // object.
  EXPECT_EQ(style->oddAttributes(), style->evenAttributes());
  EXPECT_EQ(style->oddAttributes(), style->firstAttributes());
  EXPECT_EQ(style->oddAttributes()->headerHeight()->number(), 20.0f);
  style->startModification();
  // An even key gives the even pages a part of their own. The first page goes on sharing the odd
  // part, so the split touches only the kind named by the key.
  style->setAttribute(LWBool::yes(), kEvenHeaderVisibleOverride);
  EXPECT_TRUE(style->endModification());
  EXPECT_NE(style->evenAttributes(), style->oddAttributes());
  EXPECT_TRUE(style->evenAttributes()->hasHeader()->boolValue());
  EXPECT_EQ(style->firstAttributes(), style->oddAttributes());
  // The expected values are compared by pointer, which works because yes and no hand out shared
  // instances.
  EXPECT_EQ(style->attributeForKey(kEvenHeaderVisibleOverride), LWBool::yes());
  EXPECT_EQ(style->attributeForKey(kOddHeaderVisibleOverride), LWBool::no());
  // Reading an unknown key throws, whereas writing one does nothing, so a misspelt key goes
  // unnoticed in setAttribute.
  EXPECT_THROW(style->attributeForKey("noSuchKey"), pf::Exception);
  style->setAttribute(LWBool::yes(), "noSuchKey");  // ignored

  // A spread part answers keys of any kind; a key of no field leaves it as it is.
  LWSpreadPartAttributes* odd = style->oddAttributes();
  EXPECT_EQ(odd->spreadPartAttributesBySettingValue(LWBool::yes(), "columnCountOverride").get(), odd);
  // An even key is put to the odd part on purpose. The kind in the key is not looked at here; only
  // the field counts, and the header height becomes 33.
  pf::Ref<LWSpreadPartAttributes> taller = odd->spreadPartAttributesBySettingValue(LWFloat::floatWithNumber(33).get(), kEvenHeaderHeightOverride);
  EXPECT_EQ(taller->headerHeight()->number(), 33.0f);
}

TEST(LWPageStyle, MarginsAndOrientationMarkARenderingChange) {
  FontRegistration fonts;
  pf::Ref<LWPageStyle> style = newPageStyle();
  const pf::Ref<pf::Dictionary> overrides = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kMarginsAndOrientationOverride,
       LWPageMarginsAndOrientation::defaultMarginsAndOrientation()->marginsAndOrierntationBySettingLandscapeOrientation(true)}});
  EXPECT_TRUE(style->applyPageOverridesFromDictionary(overrides.get(), false));
  // The landscape setting is already in place from the call before, so applying it a second time
  // changes nothing and returns false.
  EXPECT_FALSE(style->applyPageOverridesFromDictionary(overrides.get(), false));
  // With true as second argument, even an empty dictionary reports a change on this style, which
  // is landscape by now.
  EXPECT_TRUE(style->applyPageOverridesFromDictionary(pf::make<pf::Dictionary>().get(), true));
}

TEST(LWPageStyle, RedundantOverrides) {
  FontRegistration fonts;
  pf::Ref<LWPageStyle> style = newPageStyle();
  const pf::Ref<pf::Dictionary> none = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kOddHeaderVisibleOverride, LWBool::yes()}});
  // A new style hides the odd header, so an override of yes is a real change. With nothing
  // redundant the result is null, not an empty array, and must be tested before it is counted.
  EXPECT_EQ(style->collectRedundentOverrideKeys(none.get()), nullptr);
  // The hidden header repeats the style and is reported; the even footer height of 7 differs from
  // it and is left out.
  const pf::Ref<pf::Dictionary> same = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kOddHeaderVisibleOverride, LWBool::no()}, {kEvenFooterHeightOverride, LWFloat::floatWithNumber(7)}});
  pf::Ref<pf::Array> keys = style->collectRedundentOverrideKeys(same.get());
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->count(), 1u);
  EXPECT_EQ(pf::stringValue(keys->objectAtIndex(0)), kOddHeaderVisibleOverride);
}

// The conversion of overrides stored before first-page spread parts existed.
TEST(LWPageStyle, ConversionOfOlderOverrides) {
  FontRegistration fonts;
  pf::Ref<LWPageStyle> style = newPageStyle();
  // The conversion depends on the style it is asked of. With all three headers visible, a stored
  // first header of no is a difference that needs a first page of its own, while yes says nothing
  // new and converts to an empty dictionary.
  style->setAttribute(LWBool::yes(), kOddHeaderVisibleOverride);
  style->setAttribute(LWBool::yes(), kEvenHeaderVisibleOverride);
  style->setAttribute(LWBool::yes(), kFirstPageHeaderVisibleOverride);
  struct Case {
    const char* name;
    pf::Ref<pf::Dictionary> overrides;
    pf::Ref<pf::Dictionary> converted;
  };
  // The declared parameter type lets the table below use plain braced lists, from which a template
  // could not deduce an argument type.
  auto dict = [](std::initializer_list<pf::Dictionary::Entry> entries) { return pf::make<pf::Dictionary>(entries); };
  const pf::Ref<pf::Object> text = pf::Ref<pf::Object>(pf::make<pf::AttributedString>(pf::String("footer")));
  // Deprecated keys must be gone from the result, since the dictionaries are compared as a whole.
  // An even footer text is kept under its key and also copied to the first page, so one key
  // becomes two.
  const Case cases[] = {
      {"page style type", dict({{kPageStyleTypeOverride_deprecated, LWPageStyleType::pageStyleTypeWithValue(1)}}),
       dict({{kDifferentOddAndEvenPagesOverride, LWBool::yes()}})},
      {"first header hidden", dict({{kFirstHeaderVisibleOverride_deprecated, LWBool::no()}}),
       dict({{kDifferentFirstPageOverride, LWBool::yes()}, {kFirstPageHeaderVisibleOverride, LWBool::no()}})},
      {"first header as the others", dict({{kFirstHeaderVisibleOverride_deprecated, LWBool::yes()}}), dict({})},
      {"even footer text", dict({{kEvenFooterTextOverride, text}}),
       dict({{kEvenFooterTextOverride, text}, {kFirstPageFooterTextOverride, text}})},
  };
  for (const Case& c : cases) {
    pf::Ref<pf::Dictionary> converted = style->convertOverridesFromPre29(c.overrides);
    EXPECT_TRUE(converted->isEqual(c.converted)) << c.name << ": " << converted->description().utf8();
  }
}

TEST(LWPageStyle, OlderStoredFormWithoutFirstPageParts) {
  FontRegistration fonts;
  const std::string pool =
      "<archive writer-version='17' compatibility-version='10'><pooled-objects><page-style ref='pgs-0'>"
      "<name>Old</name><odd-attributes version='1'><header-visible value='yes'/></odd-attributes>"
      "<page-style-type value='even-odd'/><first-header-visible value='%H'/></page-style></pooled-objects>"
      "<root><value>pgs-0</value></root></archive>";
  for (const char* header : {"yes", "no"}) {
    std::string xml = pool;
    // Puts the value in place of the two characters of the marker. If the marker were not found,
    // replace would throw, so the test cannot run on unfilled XML.
    xml.replace(xml.find("%H"), 2, header);
    pf::Ref<LWPageStyle> read = pf::cast<LWPageStyle>(readArchive(xml, LWPageStyle::xmlBuilder()));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->differentOddAndEven()->boolValue());
    // The stored odd header is visible. A first header of yes therefore matches it, and the first
    // page shares the odd part; no needs a separate part with a hidden header and switches the
    // different first page on.
    const bool same = std::string(header) == "yes";
    EXPECT_EQ(read->differentFirstPage()->boolValue(), !same);
    EXPECT_EQ(read->firstAttributes() == read->oddAttributes(), same);
    EXPECT_EQ(read->firstAttributes()->hasHeader()->boolValue(), same);
    // The stored text has no margins element, so the reader must supply a value itself.
    EXPECT_NE(read->marginsAndOrientation(), nullptr);
  }
}

TEST(LWPageStyle, SpreadPartsWithoutImageWriteNoImageElement) {
  FontRegistration fonts;
  pf::Ref<LWSpreadPartAttributes> part = LWSpreadPartAttributes::defaultSpreadPart();
  const std::string xml = mainXML(*archive(part));
  EXPECT_EQ(xml.find("background-image"), std::string::npos) << xml;
  pf::Ref<LWSpreadPartAttributes> read = pf::cast<LWSpreadPartAttributes>(unarchive(archive(part), LWSpreadPartAttributes::xmlBuilder()));
  ASSERT_NE(read, nullptr);
  // A missing image element must read back as no image, or the deep comparison would fail. Equal
  // parts also need equal hashes to work as keys in hashed collections.
  EXPECT_TRUE(read->isDeeplyEqual(part, false));
  EXPECT_EQ(read->hash(), part->hash());
}

// Header and footer texts are written by the registered text coding; without one they read back empty.
class PlainTextBuilder final : public LWXMLNSStringBuilder {
 public:
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override {
    // The base builder collects the element's text. If it gives a null string, an empty one takes
    // its place, so the attributed string is made from a real string in either case.
    pf::String text = pf::stringValue(LWXMLNSStringBuilder::makeObject(context).get());
    return pf::make<pf::AttributedString>(text.isNull() ? pf::String(u"") : text);
  }
};

TEST(LWSpreadPartAttributes, TextsGoThroughTheRegisteredTextCoding) {
  FontRegistration fonts;
  pf::Ref<LWSpreadPartAttributes> part = LWSpreadPartAttributes::defaultSpreadPart()->spreadPartWithFields(
      {{LWSpreadPartAttributes::kHeaderText, pf::make<pf::AttributedString>(pf::String("Chapter"))}});
  pf::Ref<LWSpreadPartAttributes> unregistered =
      pf::cast<LWSpreadPartAttributes>(unarchive(archive(part), LWSpreadPartAttributes::xmlBuilder()));
  ASSERT_NE(unregistered, nullptr);
  // Without a coding the text is lost but not null: what comes back holds the single character
  // U+0003.
  EXPECT_EQ(unregistered->headerText()->string(), pf::String(u"\u0003"));

  // The writer and the builder have to agree on the form. This writer pushes the bare characters,
  // which is just what PlainTextBuilder reads; attributes of the text are not kept.
  LWSpreadPartAttributes::setTextCoding({[](LWXMLEncoder& coder, const pf::AttributedString& text) {
                                           coder.pushString(text.string());
                                         },
                                         [] { return pf::Ref<LWXMLObjectBuilding>(pf::make<PlainTextBuilder>()); },
                                         nullptr});
  pf::Ref<LWSpreadPartAttributes> read =
      pf::cast<LWSpreadPartAttributes>(unarchive(archive(part), LWSpreadPartAttributes::xmlBuilder()));
  // Cleared before the assertion, because a failing ASSERT_NE leaves the test at once and the
  // coding would then stay registered for later tests.
  LWSpreadPartAttributes::setTextCoding({});
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->headerText()->string(), pf::String("Chapter"));
}

}  // namespace
