/*
 * Checks that page styles, spread parts, character styles and header texts pass through the
 * sequential archive format, in the present layout and in older ones. Tests write with archived()
 * and read with unarchived(). For an old or malformed layout they copy the registry, replace the
 * writer of a class through addEncodable and read with the unchanged registry.
 * LWSpreadPartAttributes::setTextCoding installs hooks shared by all spread parts, so a test that
 * installs them clears them with an empty value once its reading is done. The last test takes the
 * XML route and turns present XML into the first form by cutting out a version attribute.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/xml/LWXMLColor.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/styles/LWSequentialStyleClasses.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineType.h"
#include "model/values/LWPageNumberType.h"
#include "model/values/LWPageStyleType.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWScript.h"
#include "model/values/LWSupersubType.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace styles_test;
using pf::SequentialArchiver;

namespace {

// Readers get this registry in every test. Altered copies of it are used for writing only.
const pf::SequentialClassRegistry& styles() { return LWSequentialStyleClasses::registry(); }

// Uses EXPECT because the fatal ASSERT forms work only in functions that return void. A failed
// write therefore records the archiver's reason and still hands back the null data.
pf::Ref<pf::Data> archived(const pf::Object* root, const pf::SequentialClassRegistry& classes = styles()) {
  std::string reason;
  pf::Ref<pf::Data> data = SequentialArchiver::archivedDataWithRootObject(root, classes, &reason);
  EXPECT_NE(data, nullptr) << reason;
  return data;
}

// Whatever registry wrote the bytes, the reader sees only the data and the standard registry, so
// an old layout has to be recognised from the class names and versions stored in the archive.
// Callers that care only about a null result leave the reason out.
pf::Ref<pf::Object> unarchived(const pf::Data& data, std::string* reason = nullptr) {
  return pf::SequentialUnarchiver::unarchiveObjectWithData(data, styles(), reason);
}

// A header text of two runs in two character styles, one paragraph.
pf::Ref<pf::AttributedString> headerText(LWCharacterStyle* a, LWCharacterStyle* b, LWParagraphStyle* paragraph) {
  auto text = pf::make<pf::MutableAttributedString>();
  // The runs share one paragraph style and one direction and differ only in their character style,
  // so they stay distinct through that key alone.
  auto run = [&](const char16_t* chars, LWCharacterStyle* style) {
    text->appendAttributedString(*pf::make<pf::AttributedString>(
        pf::String(chars), pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                               {kCharacterStyleKey, pf::Ref<pf::Object>(style)},
                               {kParagraphStyleKey, pf::Ref<pf::Object>(paragraph)},
                               {kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::leftToRight())}})));
  };
  // The runs start at 0, 8 and 9, since "Chapter " has 8 characters and the next run has one. The
  // round trip test reads attributes at 0, 8 and 10 to hit each run once, so changing these
  // strings means changing those indices.
  run(u"Chapter ", a);
  run(u"\uF800", b);
  run(u" of the book\u0003", a);
  return text;
}

pf::Ref<LWPageStyle> pageStyle(bool firstDiffers) {
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  auto normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  auto style = LWPageStyle::styleWithPageStyleName("Chapter", normal.get(), body.get());
  using F = LWSpreadPartAttributes;
  // The height 31 and the grey 0.9 are unlike the values the reader supplies by itself (20 and
  // white), so a lost field cannot pass for a stored one.
  auto odd = style->oddAttributes()->spreadPartWithFields(
      {{F::kHasHeader, pf::Ref<pf::Object>(LWBool::yes())},
       {F::kHeaderText, headerText(body.get(), emphasis.get(), normal.get())},
       {F::kHeaderHeight, LWFloat::floatWithNumber(31)},
       {F::kBackgroundColor, LWXMLColor::colorWithCalibratedWhite(0.9f, 1)}});
  // The even and first parts are both derived from the odd one, so they start with its header
  // text, height and colour and set only the flag named here.
  auto even = odd->spreadPartWithFields({{F::kHasFooter, pf::Ref<pf::Object>(LWBool::yes())}});
  // When firstDiffers is false the flag is yes, as on the odd part, and the two parts match. When
  // it is true the header is off on the first page, and differentFirstPage below is set from the
  // same argument, so flag and content agree.
  auto first = odd->spreadPartWithFields({{F::kHasHeader, pf::Ref<pf::Object>(firstDiffers ? LWBool::no() : LWBool::yes())}});
  style->startModification();
  style->setOddAttributes(odd.get());
  style->setEvenAttributes(even.get());
  style->setFirstAttributes(first.get());
  style->setDifferentOddAndEven(LWBool::yes());
  style->setDifferentFirstPage(LWBool::boolWithValue(firstDiffers));
  style->setNumberType(LWPageNumberType::pageNumberTypeWithValue(2));
  style->endModification();
  return style;
}

TEST(LWSequentialPageStyles, PageStylesWithTheirHeaderTextsRoundTripDeeplyEqual) {
  FontRegistration fonts;
  // Covers both a first page that matches the odd one and a first page with its header off, since
  // the style stores the flag and the part separately.
  for (bool firstDiffers : {false, true}) {
    pf::Ref<LWPageStyle> style = pageStyle(firstDiffers);
    pf::Ref<pf::Data> data = archived(style.get());
    ASSERT_NE(data, nullptr);
    std::string reason;
    auto read = pf::cast<LWPageStyle>(unarchived(*data, &reason));
    ASSERT_NE(read, nullptr) << reason;
    EXPECT_TRUE(style->isDeeplyEqual(read.get(), false)) << firstDiffers;
    // Compares pointers: reading has to end up with the shared LWBool object, not with a new one
    // of equal value.
    EXPECT_EQ(read->differentFirstPage(), LWBool::boolWithValue(firstDiffers));
    // The runs of the header text and the styles in them survive; equal styles are read once.
    const pf::AttributedString& text = *read->oddAttributes()->headerText();
    EXPECT_EQ(text.string(), pf::String(u"Chapter \uF800 of the book\u0003"));
    // Index 0 lies in the first run and 10 in the third, both written with the same style, and the
    // identity of the two pointers shows that the style was not duplicated. Index 8 is the middle
    // run, whose style must remain a separate object.
    EXPECT_EQ(text.attributeAtIndex(kCharacterStyleKey, 0), text.attributeAtIndex(kCharacterStyleKey, 10));
    EXPECT_NE(text.attributeAtIndex(kCharacterStyleKey, 0), text.attributeAtIndex(kCharacterStyleKey, 8));
    // Writing what was read gives the same bytes.
    EXPECT_TRUE(archived(read.get())->isEqual(data.get()));
  }
}

// Older layouts, written by a registry whose writers lay the classes out as the old versions did.
TEST(LWSequentialPageStyles, OlderPageStylesAndSpreadPartsReadWithTheirDefaults) {
  FontRegistration fonts;
  // Spread parts of version 0: flags and texts only. Page styles of version 0 (no first-page flags) and of version 1.
  pf::SequentialClassRegistry old(styles());
  // Registering a writer for a type already in the copied registry replaces that writer. The chain
  // supplies the class name and version stored in the archive, and version 0 is what leads the
  // reader to the old layout. The order of the encode calls is the layout, because the reader
  // takes the objects by position.
  old.addEncodable(typeid(LWSpreadPartAttributes), pf::sequentialChain("LWSpreadPartAttributes", 0),
                   [](const pf::Object& o, SequentialArchiver& coder) {
                     const auto& part = static_cast<const LWSpreadPartAttributes&>(o);
                     coder.encodeObject(part.hasHeader());
                     coder.encodeObject(part.hasFooter());
                     coder.encodeObject(part.headerText());
                     coder.encodeObject(part.footerText());
                   });
  // Copied from old and not from styles(), so these archives combine version 0 page styles with
  // version 0 spread parts. With old alone, the page style keeps its standard layout around
  // version 0 parts.
  pf::SequentialClassRegistry v0(old);
  v0.addEncodable(typeid(LWPageStyle), pf::sequentialChain("LWPageStyle", 0),
                  [](const pf::Object& o, SequentialArchiver& coder) {
                    const auto& style = static_cast<const LWPageStyle&>(o);
                    coder.encodeObject(pf::box(style.name()).get());
                    coder.encodeObject(pf::box(style.styleID()).get());
                    // A constant, although pageStyle() sets different odd and even pages. That
                    // makes the type the only source of the value checked for this version below.
                    coder.encodeObject(LWPageStyleType::pageStyleTypeWithValue(0));
                    coder.encodeObject(style.numberType());
                    coder.encodeObject(style.oddAttributes());
                    coder.encodeObject(style.evenAttributes());
                  });

  // The texts of the old form go through the installed compatibility step with their kind and version.
  std::vector<std::pair<int, uint32_t>> processed;
  // The callback captures nothing, so it reaches this test's vector through a static pointer. The
  // pointer must be set before any archive is read and is of use only while the vector lives.
  static std::vector<std::pair<int, uint32_t>>* seen;
  seen = &processed;
  // Only the third hook, the compatibility step, is filled in. The sequential route needs neither
  // the XML encoder nor the XML decoder hook, which stay null.
  LWSpreadPartAttributes::setTextCoding({nullptr, nullptr, [](pf::Ref<pf::AttributedString>&, int kind, uint32_t version) {
                                           seen->emplace_back(kind, version);
                                         }});
  std::string reason;
  auto fromV1 = pf::cast<LWPageStyle>(unarchived(*archived(pageStyle(true).get(), old), &reason));
  auto fromV0 = pf::cast<LWPageStyle>(unarchived(*archived(pageStyle(true).get(), v0), &reason));
  // Cleared before the first ASSERT below: a fatal failure leaves the test at once, and an
  // installed callback would then write to a vector that no longer exists.
  LWSpreadPartAttributes::setTextCoding({});
  ASSERT_NE(fromV1, nullptr) << reason;
  ASSERT_NE(fromV0, nullptr) << reason;
  // The loop below would pass without checking anything if the step had never run.
  ASSERT_FALSE(processed.empty());
  for (const auto& [kind, version] : processed) {
    // Kind 4 stands for texts from this archive format; the first XML form reports 5 in the last
    // test. A text from a version 0 part arrives with version 0.
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(version, 0u);
  }

  // Without colour and heights: white, 20 points, automatic heights.
  LWSpreadPartAttributes* odd = fromV1->oddAttributes();
  // The source part had the white value 0.9 and a header height of 31. The version 0 writer stores
  // neither, so these values were filled in on reading.
  EXPECT_TRUE(odd->backgroundColor()->isEqual(LWXMLColor::colorWithCalibratedWhite(1, 1).get()));
  EXPECT_EQ(odd->headerHeight()->floatValue(), 20.0f);
  EXPECT_EQ(odd->autoHeaderHeight(), LWBool::yes());
  EXPECT_EQ(odd->hasHeader(), LWBool::yes());
  EXPECT_EQ(fromV1->evenAttributes()->hasFooter(), LWBool::yes());
  // Version 1: the first page's own header flag (off) makes a first page that differs.
  EXPECT_EQ(fromV1->differentFirstPage(), LWBool::yes());
  EXPECT_EQ(fromV1->firstAttributes()->hasHeader(), LWBool::no());
  EXPECT_EQ(fromV1->differentOddAndEven(), LWBool::yes());
  // Version 0: the first page is the odd one; type 0 means the same odd and even pages.
  EXPECT_EQ(fromV0->differentFirstPage(), LWBool::no());
  EXPECT_TRUE(fromV0->firstAttributes()->isDeeplyEqual(fromV0->oddAttributes(), false));
  // The same source setting reads as yes through version 1 and as no through version 0, because
  // the version 0 writer puts type 0 in its place.
  EXPECT_EQ(fromV0->differentOddAndEven(), LWBool::no());
  // The number type is stored right after the page style type, so the value 2 also shows that the
  // reader kept its place beyond that object.
  EXPECT_EQ(fromV0->numberType(), LWPageNumberType::pageNumberTypeWithValue(2));
}

// Character styles of versions 0 to 2 keep a few base values in fields of their own.
TEST(LWSequentialPageStyles, CharacterStylesBeforeVersionThreeFormTheirBase) {
  FontRegistration fonts;
  // Version 0 alone has a flag for the secondary font, so it runs once with the font and once
  // without. The writer for versions 1 and 2 stores the secondary font in every case and has no
  // flag.
  const struct {
    int32_t version;
    bool secondary;
  } rows[] = {{0, true}, {0, false}, {1, true}, {2, true}};
  for (const auto& row : rows) {
    pf::SequentialClassRegistry old(styles());
    const int32_t version = row.version;
    const bool secondary = row.secondary;
    old.addEncodable(typeid(LWCharacterStyle), pf::sequentialChain("LWCharacterStyle", version),
                     [version, secondary](const pf::Object& o, SequentialArchiver& coder) {
                       const auto& style = static_cast<const LWCharacterStyle&>(o);
                       // Name, shortcut, style ID and then the colour open all three layouts; what
                       // follows depends on the version.
                       for (const pf::String& s : {style.name(), style.shortcut(), style.styleID()})
                         coder.encodeObject(pf::box(s).get());
                       coder.encodeObject(LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1).get());
                       // Version 0 spells each font as two strings and keeps script, direction and
                       // line type as bare integers, where versions 1 and 2 store objects. Both
                       // forms have to lead to the same base values, which lets one list of
                       // expectations serve every row.
                       if (version == 0) {
                         coder.encodeObject(pf::box(pf::String("Times")).get());
                         coder.encodeObject(pf::box(pf::String("Bold")).get());
                         coder.encodeFloat(14);
                         // With 0 here the font strings, scale and script are still written,
                         // because the layout has no optional slots and a skipped one would shift
                         // everything after it. The reader has to consume them and then disregard
                         // the script.
                         coder.encodeChar(secondary ? 1 : 0);
                         coder.encodeObject(pf::box(pf::String("Geeza")).get());
                         coder.encodeObject(pf::box(pf::String("Regular")).get());
                         coder.encodeFloat(120);
                         coder.encodeInt(1);  // arabic; none when there is no secondary font
                         coder.encodeInt(2);
                         coder.encodeInt(1);
                       } else {
                         coder.encodeObject(font("Times", "Bold").get());
                         coder.encodeFloat(14);
                         coder.encodeObject(font("Geeza", "Regular").get());
                         coder.encodeFloat(120);
                         coder.encodeObject(LWScript::scriptWithValue(1));
                         coder.encodeObject(LWCharacterDirection::characterDirectionWithValue(2));
                         coder.encodeObject(LWLineType::lineTypeWithValue(1));
                         // Only version 2 has this object. For versions 0 and 1 the reader
                         // supplies the value 0, as the expectation on the same key shows.
                         if (version == 2) coder.encodeObject(LWSupersubType::supersubWithValue(1));
                       }
                     });
    // Supplies only the name, shortcut and style ID. The writer's other values are constants, so
    // the base values checked below cannot have come from this style.
    auto original = LWCharacterStyle::styleWithCharacterStyleName("Old");
    std::string reason;
    auto read = pf::cast<LWCharacterStyle>(unarchived(*archived(original.get(), old), &reason));
    ASSERT_NE(read, nullptr) << version << ": " << reason;
    EXPECT_EQ(read->name(), pf::String("Old"));
    EXPECT_EQ(read->styleID(), original->styleID());
    const pf::Dictionary& base = *read->variation(0);
    EXPECT_TRUE(base.objectForKey(kCharacterMainFontKey)->isEqual(font("Times", "Bold").get())) << version;
    // The sizes and scales lie in the base as pf::Number, so a bare float from the archive has to
    // be boxed on reading. With another class the cast would give null.
    EXPECT_EQ(dynamic_cast<pf::Number*>(base.objectForKey(kCharacterMainSizeKey))->floatValue(), 14.0f);
    EXPECT_EQ(dynamic_cast<pf::Number*>(base.objectForKey(kCharacterSecondaryFontScaleKey))->floatValue(), 120.0f);
    EXPECT_TRUE(base.objectForKey(kCharacterColorKey)->isEqual(LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1).get()));
    // Expects script 1 for three of the rows. Row {0, false} wrote 1 too, yet has to give 0
    // because its flag says there is no secondary font.
    EXPECT_EQ(base.objectForKey(kCharacterSecondaryFontScriptKey), LWScript::scriptWithValue(secondary ? 1 : 0))
        << version;
    EXPECT_EQ(base.objectForKey(kCharacterDirectionKey), LWCharacterDirection::characterDirectionWithValue(2));
    EXPECT_EQ(base.objectForKey(kCharacterLineTypeKey), LWLineType::lineTypeWithValue(1));
    EXPECT_EQ(base.objectForKey(kCharacterSupersubKey), LWSupersubType::supersubWithValue(version == 2 ? 1 : 0));
    // The rest of the base is the defaults; the other variations are empty.
    EXPECT_TRUE(base.objectForKey(kCharacterStrokeColorKey)->isEqual(original->variation(0)->objectForKey(kCharacterStrokeColorKey)));
    for (int32_t v = 1; v < LWCharacterStyle::kVariationCount; ++v) EXPECT_FALSE(read->hasVariation(v));
  }
}

TEST(LWSequentialPageStyles, HostileTextsAndSlotsFailCleanly) {
  FontRegistration fonts;
  // A label for failure messages and a writer for the body of a text object: the characters, then
  // two integers of which the second is the run length, then the attributes of that run.
  struct Case {
    const char* name;
    std::function<void(SequentialArchiver&)> write;
  };
  auto attributes = [] { return pf::make<pf::Dictionary>(); };
  const Case cases[] = {
      {"run past the end",
       [&](SequentialArchiver& coder) {
         coder.encodeObject(pf::box(pf::String("abc")).get());
         int32_t n = 0;
         // One more than the three characters of "abc", so the run would reach beyond the text.
         uint32_t length = 4;
         coder.encodeValuesOfObjCTypes("iI", {&n, &length});
         coder.encodeObject(attributes().get());
       }},
      {"empty run",
       [&](SequentialArchiver& coder) {
         coder.encodeObject(pf::box(pf::String("abc")).get());
         int32_t n = 0;
         // A run of no characters brings the reader no closer to the end of the text, so accepting
         // it could keep a loop over the runs going without progress.
         uint32_t length = 0;
         coder.encodeValuesOfObjCTypes("iI", {&n, &length});
         coder.encodeObject(attributes().get());
       }},
      {"attributes of another class",
       [&](SequentialArchiver& coder) {
         coder.encodeObject(pf::box(pf::String("abc")).get());
         int32_t n = 0;
         // Covers the three characters exactly, which leaves the class of the attribute object as
         // the one thing wrong.
         uint32_t length = 3;
         coder.encodeValuesOfObjCTypes("iI", {&n, &length});
         coder.encodeObject(pf::box(pf::String("not a dictionary")).get());
       }},
      {"runs that stop short",
       [&](SequentialArchiver& coder) {
         coder.encodeObject(pf::box(pf::String("abc")).get());
         int32_t n = 0;
         // Covers two of the three characters, and nothing follows for the last one. The reader
         // has to notice that the run is missing instead of returning text without attributes
         // there.
         uint32_t length = 2;
         coder.encodeValuesOfObjCTypes("iI", {&n, &length});
         coder.encodeObject(attributes().get());
       }},
  };
  // Each case stands as the header text of a spread part of version 0.
  for (const Case& c : cases) {
    // A fresh copy for each case, so that no writer from an earlier case is carried over.
    pf::SequentialClassRegistry bad(styles());
    bad.addEncodable(typeid(LWSpreadPartAttributes), pf::sequentialChain("LWSpreadPartAttributes", 0),
                     [&c](const pf::Object&, SequentialArchiver& coder) {
                       coder.encodeObject(LWBool::yes());
                       coder.encodeObject(LWBool::no());
                       // The "x" does not reach the archive. This object only causes the text
                       // writer registered below to be called, and that one ignores its argument
                       // and writes the body of the case.
                       coder.encodeObject(pf::make<pf::AttributedString>(pf::String("x")).get());
                       coder.encodeObject(nullptr);
                     });
    // The writer is looked up by the C++ type, while the archive records the class name given in
    // the chain.
    bad.addEncodable(typeid(pf::AttributedString), pf::sequentialChain("NSAttributedString", 0),
                     [&c](const pf::Object&, SequentialArchiver& coder) { c.write(coder); });
    std::string reason;
    EXPECT_EQ(unarchived(*archived(LWSpreadPartAttributes::defaultSpreadPart().get(), bad), &reason), nullptr) << c.name;
    EXPECT_FALSE(reason.empty()) << c.name;
  }
  // A colour where a page style keeps its odd spread part.
  pf::SequentialClassRegistry bad(styles());
  bad.addEncodable(typeid(LWPageStyle), pf::sequentialChain("LWPageStyle", 0),
                   [](const pf::Object& o, SequentialArchiver& coder) {
                     const auto& style = static_cast<const LWPageStyle&>(o);
                     coder.encodeObject(pf::box(style.name()).get());
                     coder.encodeObject(pf::box(style.styleID()).get());
                     coder.encodeObject(LWPageStyleType::pageStyleTypeWithValue(1));
                     coder.encodeObject(style.numberType());
                     // Stands in the fifth slot, where the version 0 layout has the odd spread
                     // part. The objects around it have the classes that layout calls for, so the
                     // reported class mismatch points to this slot.
                     coder.encodeObject(LWXMLColor::colorWithCalibratedWhite(0, 1).get());
                     coder.encodeObject(style.evenAttributes());
                   });
  std::string reason;
  EXPECT_EQ(unarchived(*archived(pageStyle(false).get(), bad), &reason), nullptr);
  EXPECT_NE(reason.find("unexpected class"), std::string::npos) << reason;

  // Every cut of a page style's archive fails without a crash.
  pf::Ref<pf::Data> data = archived(pageStyle(true).get());
  ASSERT_NE(data, nullptr);
  // Tries lengths 0, 5, 10 and so on, starting with empty data. The full length is left out, since
  // the whole archive reads well. No reason is passed, so the failing paths also run with a null
  // reason pointer.
  for (size_t length = 0; length < data->length(); length += 5)
    EXPECT_EQ(unarchived(*pf::Data::withBytes(data->bytes(), length)), nullptr) << length;
}

// Header and footer texts of the first XML form (spread parts without a version) go through the compatibility step
// too, with their own kind; those of the present form do not.
TEST(LWSequentialPageStyles, TextsOfTheFirstXMLFormGoThroughTheCompatibilityStep) {
  FontRegistration fonts;
  static std::vector<std::pair<int, uint32_t>>* seen;
  std::vector<std::pair<int, uint32_t>> processed;
  seen = &processed;
  // All three hooks are needed here: the XML route writes the text through the first and reads it
  // with the decoder from the second. Both sides use DoParagraphsAndLists, so that what the
  // encoder writes about paragraphs is also read.
  LWSpreadPartAttributes::setTextCoding(
      {[](LWXMLEncoder& coder, const pf::AttributedString& text) {
         LWTavrenXMLStringEncoder::encodeString(text, coder, LWTavrenXMLStringEncoder::DoParagraphsAndLists);
       },
       [] {
         return pf::Ref<LWXMLObjectBuilding>(LWTavrenXMLStringDecoder::decoderWithFlags(
             LWTavrenXMLStringDecoder::DoParagraphsAndLists | LWTavrenXMLStringDecoder::TerminateWithEOT));
       },
       [](pf::Ref<pf::AttributedString>&, int kind, uint32_t version) { seen->emplace_back(kind, version); }});
  // The hooks have to be installed before this line, because writing the odd part already encodes
  // its texts.
  std::string xml = mainXML(*archive(pageStyle(false)->oddAttributes()));
  auto present = pf::cast<LWSpreadPartAttributes>(readArchive(xml, LWSpreadPartAttributes::xmlBuilder()));
  ASSERT_NE(present, nullptr);
  // Besides checking the present form, this ensures that the two entries counted below come from
  // the second reading alone.
  EXPECT_TRUE(processed.empty());
  const size_t version = xml.find(" version='1'");
  ASSERT_NE(version, std::string::npos) << xml;
  // The text searched for is 12 characters long with its leading space, so this removes exactly
  // that attribute, at its first occurrence, and leaves well-formed XML.
  xml.erase(version, 12);
  auto first = pf::cast<LWSpreadPartAttributes>(readArchive(xml, LWSpreadPartAttributes::xmlBuilder()));
  LWSpreadPartAttributes::setTextCoding({});
  ASSERT_NE(first, nullptr);
  // One entry for the header text and one for the footer text. The missing version attribute
  // counts as version 0.
  ASSERT_EQ(processed.size(), 2u);
  for (const auto& [kind, v] : processed) {
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(v, 0u);
  }
  // The hook installed here only records its arguments and leaves the text alone, so the two
  // readings must give the same characters.
  EXPECT_EQ(first->headerText()->string(), present->headerText()->string());
}

}  // namespace
