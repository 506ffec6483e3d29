/*
 * Builds text models and checks that they survive being written and read, both through the XML
 * form and through sequential binary archives of class versions 1, 3, 4, 5 and 6. A shared fixture
 * supplies one set of style objects, used in the text's attributes and in the model's parts alike,
 * so two models built from it compare deeply equal. The XML tests archive a model, look at or edit
 * the main XML string, read it back and compare. The binary tests fill a plain carrier object with
 * the stored slots, archive it under the class name the reader expects, and let the real reader
 * decode it. Each test first creates a font registration or a RichTextSetup and keeps it alive
 * while styles exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/notes/LWNote.h"
#include "model/oldformat/LWPageModel.h"
#include "model/storage/RichTextTestSupport.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFloat.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace richtext_test;

namespace {

// Styles and style set shared by everything one fixture builds. Comparing models from two
// different fixtures would compare different style objects, so a test keeps to one instance.
struct Model {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Document");
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName("Section");
  pf::Ref<LWSectionStyle> otherSection = LWSectionStyle::styleWithSectionStyleName("Other section");
  // Members are initialised in declaration order, so body and normal must stay above page and
  // notes, which are built from their pointers.
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get());
  pf::Ref<LWNoteStyle> notes = LWNoteStyle::styleWithNoteStyleName("Notes", body.get(), normal.get());

  Model() {
    // The list's element type is written out because the pointers have different classes, and a
    // bare braced list could not deduce one type from them.
    for (LWStyle* style : std::initializer_list<LWStyle*>{body.get(), normal.get(), section.get(), otherSection.get(), page.get(), notes.get()})
      set->addStyle(style);
  }

  // Gives a value for each of seven keys that the text needs. Only the section style is a
  // parameter, so texts made with two different sections differ in that one attribute and nothing
  // else.
  pf::Ref<pf::Dictionary> attributes(LWSectionStyle* sectionStyle) const {
    return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, body},
        {kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0))},
        {kParagraphStyleKey, normal},
        {kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::defaultInstance())},
        {kSectionStyleKey, pf::Ref<pf::Object>(sectionStyle)},
        {kColumnOrderKey, pf::Ref<pf::Object>(LWColumnOrder::defaultInstance())},
        {kPageStyleKey, page}});
  }

  // Two paragraphs, one starting with Hebrew letters and one in Arabic, split by \r. With the
  // final U+0003 the text has 4 + 10 + 1 + 5 + 1 = 21 units, without it 20. One attribute
  // dictionary covers the whole string.
  pf::Ref<pf::MutableAttributedString> text(LWSectionStyle* sectionStyle, bool withEOT = true) const {
    auto t = pf::make<pf::MutableAttributedString>();
    add(*t, withEOT ? u"\u05E9\u05DC\u05D5\u05DD and hello\r\u0645\u0631\u062D\u0628\u0627\u0003"
                    : u"\u05E9\u05DC\u05D5\u05DD and hello\r\u0645\u0631\u062D\u0628\u0627",
        attributes(sectionStyle));
    return t;
  }

  // Makes a complete model with text, one note stream, autotitle setup, style set and bibliography
  // setup. A null section style means the fixture's own section. Calls with the same arguments
  // give separate but deeply equal models.
  pf::Ref<LWTextModel> model(int32_t version = 6, LWSectionStyle* sectionStyle = nullptr) const {
    auto streamAttributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kNoteStyleKey, notes}});
    auto stream = pf::make<LWNoteStream>("Footnotes", "NS-1", streamAttributes.get(), "", 1);
    // From here on the name notes means this local container and hides the note style member. The
    // stream attributes above need the member, so they have to be built before this declaration.
    auto notes = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream},
                                                 LWFloat::floatWithNumber(100), LWBool::no(), LWBool::yes(), nullptr,
                                                 nullptr);
    return pf::make<LWTextModel>(text(sectionStyle ? sectionStyle : section.get()).get(), notes,
                                 LWAutotitleSetup::setupWithStyleSet(set.get()), set,
                                 LWBibliographySetup::setupWithStyleSet(*set), version);
  }
};

// Reads a wrapper through the model's XML builder and casts the result. Callers check for null
// before use; the optional error receives the code that a failed assertion prints.
pf::Ref<LWTextModel> readModel(const pf::Ref<pf::FileWrapper>& wrapper, int32_t* error = nullptr) {
  return pf::cast<LWTextModel>(styles_test::unarchive(wrapper, LWTextModel::xmlBuilder(), nullptr, error));
}

TEST(LWTextModel, VersionsAndReaders) {
  styles_test::FontRegistration fonts;
  Model m;
  // Zero and a negative number come out as 6, while 4 and 6 are kept as given.
  struct Case {
    int32_t given, reported;
  } cases[] = {{0, 6}, {-3, 6}, {4, 4}, {6, 6}};
  for (const Case& c : cases) EXPECT_EQ(m.model(c.given)->encodedVersion(), c.reported) << c.given;

  // The text is a private copy; null objects are allowed.
  auto text = m.text(m.section.get());
  auto model = pf::make<LWTextModel>(text, nullptr, nullptr, nullptr, nullptr, 0);
  // The text shrinks from 21 units to 19 while the model's copy keeps 21, which is why the next
  // check adds 2. Had the model held the caller's object, both lengths would be 19.
  text->deleteCharacters(pf::Range{0, 2});
  EXPECT_EQ(model->text()->length(), text->length() + 2);
  EXPECT_EQ(model->styleSet(), nullptr);
  // The starting values are deliberately not zero: the zeros checked below then prove that the
  // call writes both outputs even when it finds no element and returns null.
  uint32_t index = 7, start = 9;
  EXPECT_EQ(model->getOverridingFloatingElement(&index, &start), nullptr);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(start, 0u);
  EXPECT_FALSE(model->needToConvertFrom19());
}

TEST(LWTextModel, XMLRoundTripIsDeeplyEqualWithTheFinalCharacterRestoredAndIdenticalBytes) {
  RichTextSetup setup;
  Model m;
  // Version 4 shows that the writer does not copy the model's own number: the XML says 6, and the
  // model read back reports 6.
  auto model = m.model(4);
  auto wrapper = styles_test::archive(model.get());
  const std::string xml = styles_test::mainXML(*wrapper);
  EXPECT_NE(xml.find("<value version='6'><document-text><page-range "), std::string::npos) << xml;
  for (const char* tag : {"<note-streams", "<auto-title-setup", "<style-set", "<bibliography-setup"})
    EXPECT_NE(xml.find(tag), std::string::npos) << tag;
  // U+0003 is not a legal character in XML 1.0, so the writer has to leave the text's final
  // character out and the reader has to add it again.
  EXPECT_EQ(xml.find("\x03"), std::string::npos);
  // A smaller offset means the element is written earlier. The loop above checks that the tags
  // exist first, because npos is the largest size_t and a missing second tag would otherwise
  // satisfy the comparison.
  EXPECT_LT(xml.find("<note-streams"), xml.find("<auto-title-setup"));
  EXPECT_LT(xml.find("<style-set"), xml.find("<bibliography-setup"));

  int32_t error = 0;
  auto back = readModel(wrapper, &error);
  ASSERT_NE(back, nullptr) << error << "\n" << xml;
  EXPECT_EQ(back->encodedVersion(), 6);
  EXPECT_EQ(back->text()->string(), model->text()->string());
  // Equality is asked from both sides and with both values of the flag. One model reports version
  // 6 and the other 4, so the version takes no part in deep equality.
  EXPECT_TRUE(back->isDeeplyEqual(model.get(), false));
  EXPECT_TRUE(model->isDeeplyEqual(back.get(), true));
  // Archiving the model that was read must give the same string again, so anything lost, reordered
  // or numbered differently on the way shows up here even if deep equality overlooks it.
  EXPECT_EQ(styles_test::mainXML(*styles_test::archive(back.get())), xml);

  // A text without its final character is written the same and read back with it.
  auto bare = pf::make<LWTextModel>(m.text(m.section.get(), false).get(), nullptr, nullptr, m.set, nullptr, 6);
  auto bareBack = readModel(styles_test::archive(bare.get()));
  ASSERT_NE(bareBack, nullptr);
  // The bare text went in with 20 units and comes back with 21, equal to the full model's string.
  EXPECT_EQ(bareBack->text()->string(), model->text()->string());
  // Parts that were null when written come back as null, not as empty objects.
  EXPECT_EQ(bareBack->noteStreamContainer(), nullptr);
  EXPECT_EQ(bareBack->bibliographySetup(), nullptr);
}

// The final U+0003 is dropped on writing, so the reader must still tell a text that ends in a
// paragraph break from one that does not. Losing the empty last paragraph would turn "one\r" into
// "one".
TEST(LWTextModel, AnEmptyLastParagraphIsKept) {
  RichTextSetup setup;
  Model m;
  // In order: an empty paragraph after a full one, two empty ones after it, a text that is nothing
  // but the final character, and one break with nothing on either side.
  for (const char16_t* units : {u"one\r\u0003", u"one\r\r\u0003", u"\u0003", u"\r\u0003"}) {
    auto text = pf::make<pf::MutableAttributedString>();
    add(*text, units, m.attributes(m.section.get()));
    auto model = pf::make<LWTextModel>(text.get(), nullptr, nullptr, m.set, nullptr, 6);
    auto back = readModel(styles_test::archive(model.get()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text()->string(), text->string()) << pf::String(units).utf8();
    EXPECT_TRUE(back->isDeeplyEqual(model.get(), false)) << pf::String(units).utf8();
  }
}

TEST(LWTextModel, AModelWithoutVersionReadsAsCurrent) {
  RichTextSetup setup;
  Model m;
  std::string xml = styles_test::mainXML(*styles_test::archive(m.model().get()));
  // The search includes the value 6 and the leading space, so a version in an XML declaration does
  // not match.
  const size_t at = xml.find(" version='6'");
  ASSERT_NE(at, std::string::npos);
  // The attribute is 12 characters long: the space, seven letters, the equals sign and three for
  // the quoted 6. Taking the space along leaves a well-formed element without a version.
  xml.erase(at, 12);
  auto back = pf::cast<LWTextModel>(styles_test::readArchive(xml, LWTextModel::xmlBuilder()));
  ASSERT_NE(back, nullptr) << xml;
  EXPECT_EQ(back->encodedVersion(), 6);
  EXPECT_TRUE(back->isDeeplyEqual(m.model().get(), false));
}

// Starts from two equal models, then changes one thing at a time, so each failed comparison can
// only come from that part.
TEST(LWTextModel, DeepEqualityComparesSectionsAndEveryPart) {
  styles_test::FontRegistration fonts;
  Model m;
  auto model = m.model();
  EXPECT_TRUE(model->isDeeplyEqual(m.model().get(), false));
  // Strings and all other attributes are the same here. Only the section style object on the
  // characters differs, so comparing strings alone would miss it.
  EXPECT_FALSE(model->isDeeplyEqual(m.model(6, m.otherSection.get()).get(), false));
  // Reuses the first model's own text, setups and style set and leaves out the notes alone. The
  // accessors return plain pointers, so each is wrapped in a new reference for the constructor.
  auto withoutNotes = pf::make<LWTextModel>(model->text(), nullptr, pf::Ref<LWAutotitleSetup>(model->autotitleSetup()),
                                            m.set, pf::Ref<LWBibliographySetup>(model->bibliographySetup()), 6);
  EXPECT_FALSE(model->isDeeplyEqual(withoutNotes.get(), false));
  auto withoutBibliography = pf::make<LWTextModel>(
      model->text(), pf::Ref<LWNoteStreamContainer>(model->noteStreamContainer()),
      pf::Ref<LWAutotitleSetup>(model->autotitleSetup()), m.set, nullptr, 6);
  EXPECT_FALSE(model->isDeeplyEqual(withoutBibliography.get(), false));
  // An object of another class is simply unequal; the call must cope with an argument that is not
  // a text model.
  EXPECT_FALSE(model->isDeeplyEqual(model->text(), false));
}

// Writes a binary text model of a class version with the objects given, as the older documents hold it.
class OldModel final : public pf::Object {
 public:
  // Slots in the order they are written. How many there are, and what each one holds, must match
  // the class version given to oldArchive, because the reader takes them by position.
  std::vector<pf::Ref<pf::Object>> objects;
  std::vector<int32_t> integers;  // after the first two objects
};

// Lets a braced list of references to different classes convert to one vector of object
// references.
std::vector<pf::Ref<pf::Object>> objects(std::initializer_list<pf::Ref<pf::Object>> list) { return list; }
// Fills a slot that has no part. The slot is still written, which keeps the later ones in
// position, and the model read from it has a null pointer there.
const pf::Ref<pf::Object> null() { return pf::Ref<pf::Object>(pf::Null::shared()); }

// Archives the carrier as if it were a text model of the given version. The registry starts from
// the real model's classes, so the nested text, styles and containers are encoded in their usual
// way.
pf::Ref<pf::Data> oldArchive(int32_t version, const OldModel& model) {
  pf::SequentialClassRegistry registry(LWTextModel::sequentialClasses());
  // The class name and version go into the archive from this chain. The reader uses the model's
  // own registry without this entry, so it sees an ordinary LWTextModel of that version.
  registry.addEncodable(typeid(OldModel), pf::sequentialChain("LWTextModel", version),
                        [](const pf::Object& object, pf::SequentialArchiver& coder) {
                          const auto& m = static_cast<const OldModel&>(object);
                          for (size_t i = 0; i < m.objects.size(); ++i) {
                            coder.encodeObject(m.objects[i].get());
                            // The integers follow the object at index 1, so they are written only
                            // when the model has at least two objects.
                            if (i == 1)
                              for (int32_t v : m.integers) coder.encodeInt(v);
                          }
                        });
  std::string reason;
  auto data = pf::SequentialArchiver::archivedDataWithRootObject(&model, registry, &reason);
  // EXPECT is used because a fatal gtest assertion cannot stand in a function that returns a
  // value.
  EXPECT_NE(data, nullptr) << reason;
  return data;
}

pf::Ref<LWTextModel> readOld(const pf::Data& data, std::string* reason = nullptr) {
  return pf::cast<LWTextModel>(pf::SequentialUnarchiver::unarchiveObjectWithData(data, LWTextModel::sequentialClasses(), reason));
}

TEST(LWTextModel, OldBinaryModelsByClassVersion) {
  styles_test::FontRegistration fonts;
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"one\rtwo\u0003"));
  // Makes n page models followed by one string that does not belong. pageModels(2) therefore
  // stores three entries of which two survive, and pageModels(0) stores one entry but counts as
  // empty once read.
  auto pageModels = [](int n) {
    auto a = pf::make<pf::MutableArray>();
    for (int i = 0; i < n; ++i)
      a->addObject(pf::make<LWPageModel>(pf::Rect(0, 0, 612, 792), pf::Rect(), i, false, nullptr, nullptr, false, 0));
    // Anything else in their place is left out.
    a->addObject(pf::box(pf::String("not a page model")));
    return a;
  };
  auto set = LWStyleSet::styleSetWithName("Old");

  {  // Version 1: the whole text gets the default paragraph style and the stored direction.
    auto old = pf::make<OldModel>();
    old->objects = objects({text, pageModels(0)});
    old->integers = {0, 1};
    std::string reason;
    auto model = readOld(*oldArchive(1, *old), &reason);
    ASSERT_NE(model, nullptr) << reason;
    EXPECT_EQ(model->text()->string(), text->string());
    // In "one\rtwo" plus the final character, 0 lies in the first paragraph, 4 starts the second
    // and 7 is the final character, so the attributes must reach from end to end.
    for (uint32_t i : {0u, 4u, 7u}) {
      // Compared by pointer: the reader must hand out the shared default style and direction
      // instances, not equal copies.
      EXPECT_EQ(model->text()->attributeAtIndex(kParagraphStyleKey, i).get(), LWParagraphStyle::defaultParagraphStyle());
      EXPECT_EQ(model->text()->attributeAtIndex(kParagraphDirectionKey, i).get(),
                LWParagraphDirection::paragraphDirectionWithValue(1));
    }
    EXPECT_EQ(model->encodedVersion(), 6);
    EXPECT_EQ(model->bibliographySetup(), nullptr);
    EXPECT_FALSE(model->needToConvertFrom19());
  }
  {  // Version 3 keeps a non-empty page-model array for conversion; version 4 with an empty one does not.
    auto old = pf::make<OldModel>();
    old->objects = objects({text, pageModels(2), null()});
    auto model = readOld(*oldArchive(3, *old));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->needToConvertFrom19());
    ASSERT_NE(model->oldPageModels(), nullptr);
    EXPECT_EQ(model->oldPageModels()->count(), 2u);
    // Version 4 has one more slot than version 3. The carrier is reused with new slots, and each
    // oldArchive call encodes what it holds at that moment.
    old->objects = objects({text, pageModels(0), null(), null()});
    model = readOld(*oldArchive(4, *old));
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->needToConvertFrom19());
  }
  {  // Version 6: note streams (none here), autotitle setup (none), style set.
    auto old = pf::make<OldModel>();
    // Version 6 has no page-model slot, so the note container comes directly after the text.
    old->objects = objects({text, null(), null(), set});
    std::string reason;
    auto model = readOld(*oldArchive(6, *old), &reason);
    ASSERT_NE(model, nullptr) << reason;
    ASSERT_NE(model->styleSet(), nullptr);
    EXPECT_EQ(model->styleSet()->name(), pf::String("Old"));
    EXPECT_EQ(model->oldPageModels(), nullptr);
  }
  {  // Wrong objects in the slots fail the read.
    auto old = pf::make<OldModel>();
    // The same slot accepts null() in the block above. A string there gives no model at all, and
    // the reason is filled in.
    old->objects = objects({text, pf::box(pf::String("not a container")), null(), set});
    std::string reason;
    EXPECT_EQ(readOld(*oldArchive(6, *old), &reason), nullptr);
    EXPECT_FALSE(reason.empty());
  }
}

TEST(LWTextModel, OldBinaryModelsHoldNoteStreamsAndAutotitleSetups) {
  styles_test::FontRegistration fonts;
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  auto noteStyle = LWNoteStyle::styleWithNoteStyleName("Notes", body.get(), normal.get());
  // One dictionary serves both streams below, so its note style has to come back through a nested
  // container, not just from the text.
  auto streamAttributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kNoteStyleKey, noteStyle}, {kSpaceAboveSeperatorOverride, LWFloat::floatWithNumber(9)}});
  auto container = pf::make<LWNoteStreamContainer>(
      std::vector<pf::Ref<LWNoteStream>>{pf::make<LWNoteStream>("Footnotes", "NS-1", streamAttributes.get(), "F7", 3),
                                         pf::make<LWNoteStream>("Endnotes", "NS-2", streamAttributes.get(), "", 1)},
      LWFloat::floatWithNumber(200), LWBool::yes(), LWBool::no(), nullptr, nullptr);
  // A setup can be made without a style set, which keeps it independent of the set stored in the
  // version 6 row.
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  auto set = LWStyleSet::styleSetWithName("Old");
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"one\rtwo\u0003"));
  auto noPages = pf::make<pf::MutableArray>();

  // Per class version: the objects after the text as they are stored, and which of the three the model then holds.
  struct Case {
    // The layout shifts between versions. In 3 and 4 the page array sits at index 1 and the
    // container at 2; from 5 on the array is gone and the container moves to 1. Version 4 adds the
    // autotitle setup and 6 the style set. The last row puts nulls in two slots of version 6.
    int32_t version;
    std::vector<pf::Ref<pf::Object>> stored;
    bool notes, autotitles, styles;
  } cases[] = {
      {3, objects({text, noPages, container}), true, false, false},
      {4, objects({text, noPages, container, setup}), true, true, false},
      {5, objects({text, container, setup}), true, true, false},
      {6, objects({text, container, setup, set}), true, true, true},
      {6, objects({text, null(), setup, null()}), false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    auto old = pf::make<OldModel>();
    old->objects = c.stored;
    std::string reason;
    auto model = readOld(*oldArchive(c.version, *old), &reason);
    ASSERT_NE(model, nullptr) << reason;
    EXPECT_EQ(model->text()->string(), text->string());
    if (c.notes) {
      ASSERT_NE(model->noteStreamContainer(), nullptr);
      EXPECT_TRUE(container->isDeeplyEqual(model->noteStreamContainer(), false));
      EXPECT_EQ(model->noteStreamContainer()->streams().size(), 2u);
      // Checks that the style reference inside the stream's attributes was decoded and not
      // dropped.
      EXPECT_NE(model->noteStreamContainer()->streams()[0]->attributes()->objectForKey(kNoteStyleKey), nullptr);
    } else {
      EXPECT_EQ(model->noteStreamContainer(), nullptr);
    }
    if (c.autotitles) {
      ASSERT_NE(model->autotitleSetup(), nullptr);
      EXPECT_TRUE(setup->isDeeplyEqual(model->autotitleSetup(), false));
    } else {
      EXPECT_EQ(model->autotitleSetup(), nullptr);
    }
    EXPECT_EQ(model->styleSet() != nullptr, c.styles);
  }
}

TEST(LWTextModel, AttributedStringsInSequentialArchives) {
  styles_test::FontRegistration fonts;
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto a = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, body}});
  auto b = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"other", pf::box(int32_t(3))}});
  // Three runs: "abc" at 0 to 2, "de" at 3 and 4, "f" at 5. The outer two share one dictionary
  // object, the middle one holds a plain number under a key of its own.
  auto text = pf::make<pf::MutableAttributedString>();
  add(*text, u"abc", a);
  add(*text, u"de", b);
  add(*text, u"f", a);
  auto data = pf::SequentialArchiver::archivedDataWithRootObject(text, LWTextModel::sequentialClasses());
  ASSERT_NE(data, nullptr);
  auto back = pf::cast<pf::AttributedString>(
      pf::SequentialUnarchiver::unarchiveObjectWithData(*data, LWTextModel::sequentialClasses()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->string(), text->string());
  EXPECT_TRUE(LWIsDeeplyEqual(back.get(), text.get(), false));
  // The attributes of the first and third runs are one dictionary, written once.
  EXPECT_EQ(back->attributesAtIndex(0).get(), back->attributesAtIndex(5).get());

  // A run longer than the rest of the string fails the read rather than running off its end.
  std::string bytes(reinterpret_cast<const char*>(data->bytes()), data->length());
  // A two-unit string with a single run keeps the archive small, so the run's length is easy to
  // find in the bytes.
  auto cut = pf::make<pf::MutableAttributedString>(pf::String(u"ab"));
  cut->setAttributes(a, pf::Range{0, 2});
  auto shortData = pf::SequentialArchiver::archivedDataWithRootObject(cut.get(), LWTextModel::sequentialClasses());
  std::string shortBytes(reinterpret_cast<const char*>(shortData->bytes()), shortData->length());
  // The explicit count of 2 builds the pattern from exactly these two bytes. The second is the run
  // length that gets changed.
  const size_t lengthAt = shortBytes.find(std::string("\x01\x02", 2));
  ASSERT_NE(lengthAt, std::string::npos);
  // The run now claims 9 units while the string has 2, so it would reach 7 units past the end. The
  // read has to return null.
  shortBytes[lengthAt + 1] = 9;
  std::string reason;
  EXPECT_EQ(pf::SequentialUnarchiver::unarchiveObjectWithData(*pf::Data::withBytes(shortBytes.data(), shortBytes.size()),
                                                              LWTextModel::sequentialClasses(), &reason),
            nullptr);
}

}  // namespace
