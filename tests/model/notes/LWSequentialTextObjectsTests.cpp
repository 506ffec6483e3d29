// Notes, note streams and their container, table cells and the autotitle classes in sequential (typed-stream)
// archives of older documents.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>

#include "foundation/geometry/LWGridGeometry.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/storage/LWSequentialTextObjectClasses.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/StylesTestSupport.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFloat.h"
#include "model/values/LWNumericNotationType.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using pf::SequentialArchiver;

namespace {

// Writes objects into sequential archive data with one class registry and reads them back with
// another, then checks the result or the failure. The helper archived takes the registry to write
// with, while unarchived always reads with the unmodified one returned here. A test can therefore
// copy the registry, replace an encoder and hand the regular decoders an older or malformed
// layout. Objects supplies the sample values, built on shared styles, and each test creates its
// FontRegistration before them. The tests cover plain round trips, older layouts with their
// defaults, and archives that are either repaired or refused.
const pf::SequentialClassRegistry& textObjects() { return LWSequentialTextObjectClasses::registry(); }

// A failure is recorded with the archiver's reason but does not end the test, and the null result
// is still returned. A caller that wants to stop at that point has to assert the result itself, as
// the round-trip loop does.
pf::Ref<pf::Data> archived(const pf::Object* root, const pf::SequentialClassRegistry& classes = textObjects()) {
  std::string reason;
  pf::Ref<pf::Data> data = SequentialArchiver::archivedDataWithRootObject(root, classes, &reason);
  EXPECT_NE(data, nullptr) << reason;
  return data;
}

// Makes no expectation of its own, because null is the wanted outcome for malformed data. The
// reason may be omitted when only the result matters, as in the loop over truncated archives.
pf::Ref<pf::Object> unarchived(const pf::Data& data, std::string* reason = nullptr) {
  return pf::SequentialUnarchiver::unarchiveObjectWithData(data, textObjects(), reason);
}

// Members are initialized in the order they are declared, so body and normal have to stay above
// noteStyle, whose initializer uses both. Everything built by one instance refers to the same
// three style objects.
struct Objects {
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWNoteStyle> noteStyle = LWNoteStyle::styleWithNoteStyleName("Notes", body.get(), normal.get());

  // Applies one dictionary with both styles to the whole string. Nothing is appended to the
  // characters, so a caller that wants the closing U+0003 passes it as part of the text.
  pf::Ref<pf::AttributedString> text(const char16_t* characters) const {
    return pf::make<pf::AttributedString>(
        pf::String(characters), pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                                    {kCharacterStyleKey, body}, {kParagraphStyleKey, normal}}));
  }
  // The attributes mix a style object with a plain number, so a round trip has to restore values
  // of different classes from one dictionary.
  pf::Ref<LWNoteStream> stream(const char* name, const char* identification) const {
    auto attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kNoteStyleKey, noteStyle}, {kSpaceAboveSeperatorOverride, LWFloat::floatWithNumber(9)}});
    return pf::make<LWNoteStream>(name, identification, attributes.get(), "F7", 3);
  }
  // Of the six line arguments at the end only the first and the last are set. The four nulls
  // between them must keep their places when read, or a border would move to another line. The
  // fractions 4.5 and 0.5 are exact in binary floating point, so storing them as floats loses
  // nothing.
  pf::Ref<LWTableCell> cell() const {
    return pf::make<LWTableCell>(
        LWGridRectMake(1, 2, 2, 1), *text(u"cell\u0003"), LWCellVerticalAlignment::tableCellVerticalAlignmentWithValue(2),
        4.5f, LWBackgroundColor::backgroundColorWithColor(LWXMLColor::colorWithCalibratedWhite(0.5f, 1)),
        LWCellBorder::cellBorderWithBorderType(1, 2, LWXMLColor::colorWithCalibratedWhite(0, 1)), nullptr, nullptr,
        nullptr, nullptr, LWCellBorder::cellBorderWithBorderType(1, 1, LWXMLColor::colorWithCalibratedWhite(0, 1)));
  }
  pf::Ref<LWAutotitleFlow> flow(const char* name) const {
    // Variation 2 differs from the 0 expected after reading a version 0 element, so the
    // older-layout test can tell the reader's default from a value carried over from here.
    auto styled = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, body},
        {kCharacterStyleVariationKey, LWCharacterStyleVariation::characterStyleVariationWithValue(2)}});
    // The order of the elements matters to the older-layout test: index 0 is the one with
    // character attributes and index 1 has none, and that test checks both by position.
    auto regular = pf::make<LWAutotitleFormat>(
        std::vector<pf::Ref<LWAutotitleFormatElement>>{
            pf::make<LWAutotitleFormatElement>(LWAutotitleFormatElement::kFreeText, "Chapter ", 0, styled.get()),
            LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kCurrentLevel),
            LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kTitle)},
        pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kParagraphStyleKey, normal}}).get());
    auto mention = pf::make<LWAutotitleFormat>(
        std::vector<pf::Ref<LWAutotitleFormatElement>>{LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kTitle)},
        nullptr);
    // The 5 and 2 passed here differ from the 7 and 3 that the version 0 encoder writes, so the
    // older-layout test cannot pass on numbers taken from this flow.
    return pf::make<LWAutotitleFlow>(name, regular, mention, nullptr, nullptr, nullptr, false, true, true,
                                     LWNumericNotationType::instanceWithSequentialValue(1), 5, 2, true,
                                     LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(1));
  }
};

TEST(LWSequentialTextObjects, EveryObjectRoundTripsDeeplyEqual) {
  styles_test::FontRegistration fonts;
  Objects o;
  auto stream = o.stream("Footnotes", "NS-1");
  // The two flags differ on purpose of the check at the end of this test: if reading swapped them,
  // markNotesOnScreen would come back as no.
  auto container = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream, o.stream("Endnotes", "NS-2")},
                                                   LWFloat::floatWithNumber(200), LWBool::yes(), LWBool::no(), nullptr,
                                                   nullptr);
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  // Adds a flow so that the setup is more than the default one. The assertion stops the test if
  // the insertion returns false or 0, since the round trip would then cover only the default
  // content.
  ASSERT_GE(setup->insertStreamAtSpec(o.flow("Figures"), {3, 1}), true);
  // Each entry is archived on its own. The same stream is thus written as a root object, as the
  // stream of a note and as a member of a container.
  const pf::Ref<pf::Object> objects[] = {
      pf::make<LWNote>(*o.text(u"A note\u0003"), stream),
      stream,
      container,
      o.cell(),
      o.flow("Chapters"),
      setup,
      pf::make<LWAutotitle>(LWAutotitleStreamSpec{2, 0}, pf::AttributedString(pf::String("Intro")), pf::String(""), 0,
                            LWAutotitle::defaultModelStringLength()),
  };
  for (const auto& object : objects) {
    pf::Ref<pf::Data> data = archived(object.get());
    ASSERT_NE(data, nullptr) << object->description().utf8();
    std::string reason;
    pf::Ref<pf::Object> read = unarchived(*data, &reason);
    ASSERT_NE(read, nullptr) << reason;
    // The array holds plain pf::Object references, so the comparison interface is reached by a
    // dynamic cast. A class added to the array without that interface fails at the next assertion
    // instead of crashing.
    auto* comparing = dynamic_cast<LWDeepComparing*>(object.get());
    ASSERT_NE(comparing, nullptr);
    EXPECT_TRUE(comparing->isDeeplyEqual(read.get(), false)) << object->description().utf8();
    // Archiving the read object again must give identical bytes. This catches differences that the
    // deep comparison does not look at, and it requires encoders to write their content in a
    // repeatable order.
    EXPECT_TRUE(archived(read.get())->isEqual(data.get())) << object->description().utf8();
  }
  // A read container has no owner and no undo manager; its streams know it.
  auto read = pf::cast<LWNoteStreamContainer>(unarchived(*archived(container.get())));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->owner(), nullptr);
  EXPECT_EQ(read->streams().size(), 2u);
  EXPECT_EQ(read->markNotesOnScreen(), LWBool::yes());
}

TEST(LWSequentialTextObjects, OlderLayoutsReadWithTheirDefaults) {
  styles_test::FontRegistration fonts;
  Objects o;
  // This is a copy, so the shared registry keeps its current encoders. Classes not registered
  // again below, such as note streams, are still written in their current layout inside the older
  // containers.
  pf::SequentialClassRegistry old(textObjects());
  // Cells of version 1 kept a plain colour as background.
  old.addEncodable(typeid(LWTableCell), pf::sequentialChain("LWTableCell", 1),
                   [](const pf::Object& object, SequentialArchiver& coder) {
                     // The static cast relies on the registration above: the encoder is entered
                     // under the typeid of LWTableCell, so it has to be given objects of that
                     // type.
                     const auto& cell = static_cast<const LWTableCell&>(object);
                     encodeTableGridRect(coder, cell.gridRect());
                     coder.encodeObject(cell.contents());
                     coder.encodeInt(1);
                     // The cells of this test have no background, so the padding selects the
                     // colour to write: 2.0 gives white and 5.0 gives red. The temporary colour
                     // objects live until the end of the full expression, which keeps the pointers
                     // valid during the call.
                     coder.encodeObject(cell.cellPadding() > 4 ? LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1).get()
                                                               : LWXMLColor::colorWithCalibratedWhite(1, 1).get());
                     for (int line = 0; line < LWTableCell::kLineCount; ++line) coder.encodeObject(nullptr);
                     coder.encodeFloat(cell.cellPadding());
                   });
  // Containers of version 0 had no mark flags.
  old.addEncodable(typeid(LWNoteStreamContainer), pf::sequentialChain("LWNoteStreamContainer", 0),
                   [](const pf::Object& object, SequentialArchiver& coder) {
                     const auto& container = static_cast<const LWNoteStreamContainer&>(object);
                     // The streams are held in a vector, but the coder takes one object, so they
                     // are gathered in an array first. The order of the streams is kept.
                     auto streams = pf::make<pf::MutableArray>();
                     for (const auto& s : container.streams()) streams->addObject(s);
                     coder.encodeObject(streams.get());
                     coder.encodeObject(container.heightLimit());
                   });
  // Flows of version 0: no outline format, no include-in-contents flag; elements of version 0: no variation.
  old.addEncodable(typeid(LWAutotitleFlow), pf::sequentialChain("LWAutonumFlow", 0),
                   [](const pf::Object& object, SequentialArchiver& coder) {
                     const auto& flow = static_cast<const LWAutotitleFlow&>(object);
                     coder.encodeObject(pf::box(flow.name()).get());
                     coder.encodeObject(flow.regularFormat());
                     // Absence is written in two ways, as the Null object here and as a null
                     // pointer in the next field. The flow's own mention format is left out, and
                     // the read flow must report that it has no separate one.
                     coder.encodeObject(pf::Null::shared());
                     coder.encodeObject(nullptr);
                     coder.encodeBool(true);
                     coder.encodeObject(flow.numberingNotation);
                     // These fixed numbers replace the flow's own values and are expected back as
                     // firstIndex 7 and indexIncrementation 3. The fields are read by position, so
                     // their order must match the version 0 layout.
                     coder.encodeInt(7);
                     coder.encodeInt(3);
                   });
  old.addEncodable(typeid(LWAutotitleFormatElement), pf::sequentialChain("LWAutonumFormatElement", 0),
                   [](const pf::Object& object, SequentialArchiver& coder) {
                     const auto& element = static_cast<const LWAutotitleFormatElement&>(object);
                     coder.encodeInt(element.type());
                     coder.encodeObject(pf::box(element.text()).get());
                     coder.encodeInt(element.specifier());
                     // Only the character style is written, and the variation stored beside it is
                     // dropped. An element without attributes writes the Null object, which has to
                     // read back as no attributes at all, not as a dictionary with an empty style.
                     coder.encodeObject(element.characterAttributes()
                                            ? element.characterAttributes()->objectForKey(kCharacterStyleKey)
                                            : pf::Null::shared());
                   });

  // The two paddings lie on either side of the encoder's limit of 4, so one pass reads a white
  // background and the other a red one.
  for (float padding : {2.0f, 5.0f}) {
    auto cell = pf::make<LWTableCell>(LWGridRectMake(0, 0, 1, 1), *o.text(u"x\u0003"), LWCellVerticalAlignment::top(),
                                      padding, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::string reason;
    auto read = pf::cast<LWTableCell>(unarchived(*archived(cell.get(), old), &reason));
    ASSERT_NE(read, nullptr) << reason;
    EXPECT_EQ(read->verticalAlignment(), LWCellVerticalAlignment::tableCellVerticalAlignmentWithValue(1));
    EXPECT_EQ(read->contents()->string(), pf::String(u"x\u0003"));
    // White was no background at all; any other colour is a drawn background of that colour.
    if (padding < 4) {
      EXPECT_TRUE(read->backgroundColor()->isDeeplyEqual(LWBackgroundColor::clearColor().get(), false));
    } else {
      EXPECT_TRUE(read->backgroundColor()->isDeeplyEqual(
          LWBackgroundColor::backgroundColorWithColor(LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1)).get(), false));
    }
  }

  // Both flags are yes in the object that is written, yet both are expected as no after reading.
  // The layout does not carry them, so the values must come from the reader's defaults.
  auto container = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{o.stream("Footnotes", "NS-1")},
                                                   LWFloat::floatWithNumber(100), LWBool::yes(), LWBool::yes(), nullptr,
                                                   nullptr);
  auto readContainer = pf::cast<LWNoteStreamContainer>(unarchived(*archived(container.get(), old)));
  ASSERT_NE(readContainer, nullptr);
  EXPECT_EQ(readContainer->markNotesOnScreen(), LWBool::no());
  EXPECT_EQ(readContainer->markNotesOnPrint(), LWBool::no());
  EXPECT_EQ(readContainer->heightLimit()->floatValue(), 100.0f);

  std::string reason;
  auto readFlow = pf::cast<LWAutotitleFlow>(unarchived(*archived(o.flow("Old").get(), old), &reason));
  ASSERT_NE(readFlow, nullptr) << reason;
  EXPECT_EQ(readFlow->name(), pf::String("Old"));
  EXPECT_FALSE(readFlow->hasSeparateFormat(LWAutotitleFlow::kMention));
  EXPECT_TRUE(readFlow->shouldAskForTitle);
  EXPECT_TRUE(readFlow->shouldIncludeInTOC);
  EXPECT_EQ(readFlow->firstIndex, 7);
  EXPECT_EQ(readFlow->indexIncrementation, 3);
  // The version 0 encoder writes no prefix type either, so the value 1 is supplied by the reader.
  EXPECT_EQ(readFlow->insertionPrefixType, LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(1));
  // The styled element keeps its style with the base variation.
  const auto& element = *readFlow->regularFormat()->formatElements()[0];
  EXPECT_EQ(element.text(), pf::String("Chapter "));
  ASSERT_NE(element.characterAttributes(), nullptr);
  // The flow was built with variation 2, which the encoder left out, so 0 shows that the reader
  // added the key itself.
  EXPECT_EQ(element.characterAttributes()->objectForKey(kCharacterStyleVariationKey),
            LWCharacterStyleVariation::characterStyleVariationWithValue(0));
  EXPECT_FALSE(readFlow->regularFormat()->formatElements()[1]->hasCharacterAttributes());
}

// An autotitle setup read from a file is fitted to ten levels of one to ten flows.
TEST(LWSequentialTextObjects, SetupsAreRepairedAndHostileArchivesFail) {
  styles_test::FontRegistration fonts;
  Objects o;
  pf::SequentialClassRegistry crowded(textObjects());
  // The encoder ignores the object it is given and writes a structure of its own. It captures o by
  // reference, so o must outlive the registry, which its earlier declaration ensures.
  crowded.addEncodable(typeid(LWAutotitleSetup), pf::sequentialChain("LWAutonumFlowStructure", 0),
                       [&o](const pf::Object&, SequentialArchiver& coder) {
                         auto levels = pf::make<pf::MutableArray>();
                         for (int l = 0; l < 12; ++l) {
                           auto flows = pf::make<pf::MutableArray>();
                           // Level 1 gets 13 flows, level 2 gets none and each other level gets
                           // one. With 12 levels in total, the data is too long in both directions
                           // and also has an empty level.
                           for (int f = 0; f < (l == 1 ? 13 : l == 2 ? 0 : 1); ++f) flows->addObject(o.flow("F"));
                           levels->addObject(flows);
                         }
                         coder.encodeObject(levels.get());
                         coder.encodeObject(pf::box(pf::String("Crowded")).get());
                       });
  std::string reason;
  // The default setup only provides a root of the registered type, so that the replaced encoder
  // runs. Its own levels and name never reach the data.
  auto setup = pf::cast<LWAutotitleSetup>(unarchived(*archived(LWAutotitleSetup::setupWithStyleSet(nullptr).get(), crowded), &reason));
  ASSERT_NE(setup, nullptr) << reason;
  EXPECT_EQ(setup->name(), pf::String("Crowded"));
  // The 12 levels are cut to 10, the 13 flows of level 1 are cut to 10, and the empty level 2 is
  // given one flow. The size is asserted first because the next lines index into the levels.
  ASSERT_EQ(setup->levels().size(), 10u);
  EXPECT_EQ(setup->levels()[1].size(), 10u);
  EXPECT_EQ(setup->levels()[2].size(), 1u);

  // Describes one malformed archive. The type selects the encoder to replace, className and
  // version form the chain that is written, and root must be an object of that type so that write
  // is called. A type_index is stored because type_info itself cannot be copied.
  struct Case {
    const char* name;
    std::type_index type;
    const char* className;
    int32_t version;
    std::function<void(SequentialArchiver&)> write;
    pf::Ref<pf::Object> root;
  };
  // The key is the right one for a note style, but the value is a paragraph style, so only the
  // class of the value is wrong.
  auto attributes = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, pf::Ref<pf::Object>(o.normal)}});
  // Each case follows the field order of its class and spoils one kind of value, so that a refusal
  // can be traced to that value. The lambdas capture local objects by reference and must run
  // before this test ends.
  const Case cases[] = {
      {"stream attribute of another class", typeid(LWNoteStream), "LWNoteStream", 0,
       [&](SequentialArchiver& coder) {
         coder.encodeObject(pf::box(pf::String("S")).get());
         coder.encodeObject(pf::box(pf::String("NS-1")).get());
         coder.encodeObject(attributes.get());
         coder.encodeObject(pf::box(pf::String("")).get());
         coder.encodeInt(1);
       },
       o.stream("S", "NS-1")},
      {"cell rectangle out of range", typeid(LWTableCell), "LWTableCell", 2,
       [&](SequentialArchiver& coder) {
         // The negative coordinate has to pass the writer unchanged, because the test wants the
         // reader to be the one that refuses it.
         encodeTableGridRect(coder, LWGridRectMake(0, -1, 1, 1));
         coder.encodeObject(o.text(u"x").get());
         coder.encodeInt(0);
         // A version 2 cell stores a background object here, where the version 1 encoder in the
         // previous test writes a plain colour.
         coder.encodeObject(LWBackgroundColor::clearColor().get());
         for (int line = 0; line < LWTableCell::kLineCount; ++line) coder.encodeObject(nullptr);
         coder.encodeFloat(0);
       },
       o.cell()},
      {"cell line of another class", typeid(LWTableCell), "LWTableCell", 2,
       [&](SequentialArchiver& coder) {
         encodeTableGridRect(coder, LWGridRectMake(0, 0, 1, 1));
         coder.encodeObject(o.text(u"x").get());
         coder.encodeInt(0);
         coder.encodeObject(LWBackgroundColor::clearColor().get());
         for (int line = 0; line < LWTableCell::kLineCount; ++line) coder.encodeObject(LWFloat::floatWithNumber(1).get());
         coder.encodeFloat(0);
       },
       o.cell()},
      {"note text of another class", typeid(LWNote), "LWNote", 1,
       [&](SequentialArchiver& coder) {
         coder.encodeObject(LWFloat::floatWithNumber(1).get());
         coder.encodeObject(nullptr);
       },
       pf::make<LWNote>(*o.text(u"n"), nullptr)},
  };
  for (const Case& c : cases) {
    pf::SequentialClassRegistry bad(textObjects());
    bad.addEncodable(c.type, pf::sequentialChain(c.className, c.version),
                     [&c](const pf::Object&, SequentialArchiver& coder) { c.write(coder); });
    // The string is shared by all cases. Without clearing it, a message left from an earlier case
    // could satisfy the search below.
    reason.clear();
    EXPECT_EQ(unarchived(*archived(c.root.get(), bad), &reason), nullptr) << c.name;
    // One side of the comparison is a std::string so that the text is compared, not the addresses
    // of two character arrays. The rectangle is refused for its value and the other cases for the
    // class of an object, hence the two messages.
    EXPECT_NE(reason.find(c.name == std::string("cell rectangle out of range") ? "out of range" : "unexpected"),
              std::string::npos)
        << c.name << ": " << reason;
  }

  // Every cut of a setup's archive fails without a crash.
  pf::Ref<pf::Data> data = archived(LWAutotitleSetup::setupWithStyleSet(nullptr).get());
  ASSERT_NE(data, nullptr);
  // The cuts are 0, 11, 22 and so on, starting with empty data. The full length is excluded by the
  // condition, since the complete archive is valid and would not give null.
  for (size_t length = 0; length < data->length(); length += 11)
    EXPECT_EQ(unarchived(*pf::Data::withBytes(data->bytes(), length)), nullptr) << length;
}

}  // namespace
