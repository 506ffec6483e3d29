/*
 * Checks how values of the foundation types, colours and print settings are written as XML and
 * read back. The helper encoded writes one value as an element v and returns its text; decoded
 * wraps such text in a minimal archive and runs it through the unarchiver with a chosen builder.
 * Colour and number forms are not fully symmetric, so several cases compare against the converted
 * value instead of the original.
 */
#include <gtest/gtest.h>

#include <string>

#include "XMLTestModel.h"
#include "foundation/xml/LWXMLCodingAdditions.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace xmltest;
using pf::String;

namespace {

std::string encoded(const pf::Object* value) {
  return rootXML([&](LWXMLEncoder& c) { c.encodeObject(value, "v"); });
}

// Reads "<v .../>" written inside root with the builder.
Ref<pf::Object> decoded(const std::string& element, Ref<LWXMLObjectBuilding> builder) {
  // The pooled section is present but empty, so the element under test can't rely on references to
  // pooled objects.
  std::string xml = "<archive><pooled-objects/><root>" + element + "</root></archive>";
  auto unarchiver =
      pf::make<LWXMLUnarchiver>(pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(xml.data(), xml.size())));
  // The builder is registered under the element name v, which is also the key looked up in the
  // resulting dictionary. The result is null when the root does not come back as a dictionary.
  unarchiver->setRootBuilder(LWXMLDictionaryBuilder::builderWithElementBuilders({{"v", builder}}));
  auto dict = pf::cast<pf::Dictionary>(unarchiver->unarchiveRootObject());
  return dict ? Ref<pf::Object>(dict->objectForKey("v")) : nullptr;
}

TEST(LWXMLCodingAdditions, NumbersKeepTheirKind) {
  struct Case {
    Ref<pf::Number> number;
    const char* xml;
  } cases[] = {
      {pf::Number::withBool(true), "<v value='yes'/>"},
      {pf::Number::withChar(0), "<v value='no'/>"},
      {pf::Number::withInt(7), "<v value='7'/>"},
      {pf::Number::withDouble(0.1), "<v value='0.10000000149011612'/>"},  // narrowed to float precision
      {pf::Number::withFloat(-2.5f), "<v value='-2.5'/>"},
      {pf::Number::withShort(300), "<v value='300'/>"},
  };
  for (const Case& c : cases) {
    std::string xml = encoded(c.number.get());
    EXPECT_EQ(xml, c.xml);
    auto back = pf::cast<pf::Number>(decoded(xml, LWXMLNSNumberBuilder::builder()));
    ASSERT_TRUE(back) << xml;
    // Compared as floats because a double loses precision on the way out: 0.1 is written as
    // 0.10000000149011612, which equals 0.1f but not the double 0.1.
    EXPECT_EQ(back->floatValue(), c.number->floatValue()) << xml;
  }
}

TEST(LWXMLCodingAdditions, StringsArraysAndDictionaries) {
  // An empty string still completes the start tag, as any character data does.
  pf::Array strings{pf::box("a"), pf::box("b&"), pf::box("")};
  EXPECT_EQ(encoded(&strings), "<v><element>a</element><element>b&amp;</element><element></element></v>");
  auto back =
      decoded(encoded(&strings), LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLNSStringBuilder::builder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(&strings));

  pf::Dictionary d{{"width", pf::box(int32_t(3))}, {"label", pf::box("x")}};
  EXPECT_EQ(encoded(&d), "<v><width value='3'/><label>x</label></v>");

  // Capturing has to start before the encoding below. A date has no written form here, so it
  // leaves an empty element and one log line.
  pf::LogCapture log;
  EXPECT_EQ(encoded(pf::Date::withTimeIntervalSinceReferenceDate(0).get()), "<v/>");
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(LWXMLCodingAdditions, Colours) {
  using C = LWXMLColor;
  // Colours are converted before writing, so device colours come out under calibrated types. Full
  // cyan with no other ink becomes red 0, green 1, blue 1.
  struct Case {
    Ref<C> color;
    const char* xml;
  } cases[] = {
      {C::colorWithCalibratedRed(1, 0.5f, 0, 0.25f),
       "<v type='calibrated-rgb' red='1' green='0.5' blue='0' alpha='0.25'/>"},
      {C::colorWithDeviceRed(0.1f, 0.2f, 0.3f, 1),
       "<v type='calibrated-rgb' red='0.10000000149011612' green='0.20000000298023224' blue='0.30000001192092896' "
       "alpha='1'/>"},
      {C::colorWithDeviceWhite(0.5f, 1), "<v type='calibrated-white' white='0.5' alpha='1'/>"},
      {C::colorWithDeviceBlack(0.25f, 1), "<v type='calibrated-black' black='0.25' alpha='1'/>"},
      {C::colorWithDeviceCyan(1, 0, 0, 0, 1), "<v type='calibrated-rgb' red='0' green='1' blue='1' alpha='1'/>"},
      {C::patternColor(), "<v/>"},  // converts to nothing, so nothing is written
  };
  for (const Case& c : cases) EXPECT_EQ(encoded(c.color.get()), c.xml);

  // Reading converts too: black 0.25 comes back as white 1 - 0.25 = 0.75. A missing alpha on a
  // known type reads as 0, while an unknown or absent type gives opaque black.
  struct Read {
    const char* xml;
    Ref<C> color;
  } reads[] = {
      {"<v type='calibrated-black' black='0.25' alpha='1'/>", C::colorWithCalibratedWhite(0.75f, 1)},
      {"<v type='calibrated-rgb' red='1' green='0' blue='0'/>", C::colorWithCalibratedRed(1, 0, 0, 0)},
      {"<v type='device-cmyk' cyan='1'/>", C::colorWithCalibratedWhite(0, 1)},
      {"<v/>", C::colorWithCalibratedWhite(0, 1)},
  };
  for (const Read& r : reads) {
    Ref<pf::Object> color = decoded(r.xml, C::xmlBuilder());
    ASSERT_TRUE(color) << r.xml;
    EXPECT_TRUE(color->isEqual(r.color.get())) << r.xml << " gave " << color->description().utf8();
  }
}

TEST(LWXMLCodingAdditions, PrintInfoKeepsItsStoredSettings) {
  auto info = pf::make<LWXMLPrintInfo>(pf::Data::withBytes("\x04\x0Bstreamtyped", 13));
  std::string xml = encoded(info.get());
  // The settings are kept as opaque bytes, two upper-case hex digits for each, so 13 bytes become
  // 26 digits.
  EXPECT_EQ(xml, "<v><data>040B73747265616D7479706564</data></v>");
  Ref<pf::Object> back = decoded(xml, LWXMLPrintInfo::xmlBuilder());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(info.get()));

  auto defaults = pf::make<LWXMLPrintInfo>();
  EXPECT_EQ(encoded(defaults.get()), "<v><data/></v>");
  // An element without data still builds an object, one whose archived settings are null.
  auto fromNothing = pf::cast<LWXMLPrintInfo>(decoded("<v/>", LWXMLPrintInfo::xmlBuilder()));
  ASSERT_TRUE(fromNothing);
  EXPECT_EQ(fromNothing->archivedSettings(), nullptr);
}

}  // namespace
