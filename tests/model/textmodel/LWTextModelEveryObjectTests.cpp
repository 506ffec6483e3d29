// A text model holding every kind of object the model knows, written, read and written again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/xml/LWXMLColor.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWInlineImage.h"
#include "model/references/LWReference.h"
#include "model/storage/RichTextTestSupport.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributedStringDeepComparator.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFloat.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/ImageFixtures.h"
#include "support/TestEnvironment.h"

using namespace richtext_test;

namespace {

// Turns a raw pointer into the pf::Ref<pf::Object> that a dictionary entry can hold, so values
// that come as plain pointers, such as shared instances, can stand beside Refs in one braced list.
pf::Ref<pf::Object> obj(pf::Object* o) { return pf::Ref<pf::Object>(o); }

// Holds the styles, the note stream and the change author that the texts of both tests draw on.
// Members are initialised in declaration order and some initialisers read earlier ones (bullets
// reads body; page reads normal and body), so a style must stay below the styles it is built from.
struct EveryObject {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Every object");
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWCharacterStyle> emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWParagraphStyle> heading = LWParagraphStyle::styleWithParagraphStyleName("Heading");
  pf::Ref<LWListStyle> bullets = LWListStyle::styleWithListStyleName("Bullets", body.get());
  pf::Ref<LWSectionStyle> oneColumn = LWSectionStyle::styleWithSectionStyleName("One column");
  pf::Ref<LWSectionStyle> twoColumns = LWSectionStyle::styleWithSectionStyleName("Two columns");
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get());
  pf::Ref<LWPageStyle> wide = LWPageStyle::styleWithPageStyleName("Wide", heading.get(), emphasis.get());
  pf::Ref<LWNoteStyle> footnotes = LWNoteStyle::styleWithNoteStyleName("Footnotes", body.get(), normal.get());
  // Null until the constructor body runs, because the stream needs a dictionary that holds
  // footnotes. note() hands this same stream to each note, so the notes and the container in the
  // model refer to one object.
  pf::Ref<LWNoteStream> stream;
  pf::Ref<LWNoteStreamContainer> notes;
  // Shared by the insertion, the deletion and the attribute change in text(); the test reads the
  // name "Ann" back from the insertion.
  pf::Ref<LWChangeAuthor> author = pf::make<LWChangeAuthor>("Ann", 5, 1, true);

  EveryObject() {
    // The list type is spelled out because the pointers have different static types, from which a
    // plain braced list could not deduce one element type. A style added to this struct must also
    // be added here to get into the set.
    for (LWStyle* style : std::initializer_list<LWStyle*>{body.get(), emphasis.get(), normal.get(), heading.get(),
                                                         bullets.get(), oneColumn.get(), twoColumns.get(), page.get(),
                                                         wide.get(), footnotes.get()})
      set->addStyle(style);
    auto streamAttributes = pf::make<pf::Dictionary>(
        std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, footnotes}});
    stream = pf::make<LWNoteStream>("Footnotes", "NS-1", streamAttributes.get(), "", 1);
    // Built after the stream, since the container takes the stream in its vector.
    notes = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream}, LWFloat::floatWithNumber(100),
                                            LWBool::no(), LWBool::yes(), nullptr, nullptr);
  }

  pf::Ref<pf::Dictionary> characters(LWCharacterStyle* style) const {
    return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, obj(style)},
        {kCharacterStyleVariationKey, obj(LWCharacterStyleVariation::lookupInstance(0))}});
  }
  // Builds on characters(), so a paragraph run carries the character style and variation as well
  // as the paragraph style and direction.
  pf::Ref<pf::Dictionary> paragraph(LWCharacterStyle* style) const {
    return with(*characters(style), {{kParagraphStyleKey, normal},
                                     {kParagraphDirectionKey, obj(LWParagraphDirection::lookupInstance(1))}});
  }
  // A nested text of one paragraph (notes, cells) ending with U+0003.
  pf::Ref<pf::AttributedString> nested(const std::u16string& s) const {
    auto t = pf::make<pf::MutableAttributedString>();
    // Uses emphasis where the main text mostly uses body, so the nested text differs from its
    // surroundings in style as well as in content.
    add(*t, s + u"\u0003", paragraph(emphasis.get()));
    return t;
  }
  pf::Ref<LWNote> note(const std::u16string& s) const { return pf::make<LWNote>(*nested(s), stream); }

  // Lays out one row of two cells, at x 0 and x 1, which matches the two widths (50, 60) and the
  // single height (12) of the grid. Each call builds new cells, so two pieces of one table are
  // tied together by the identification passed in, not by a shared object.
  pf::Ref<LWTable> table(uint32_t identification) const {
    auto cell = [&](int32_t x, pf::Ref<pf::AttributedString> contents) {
      return pf::make<LWTableCell>(LWGridRectMake(x, 0, 1, 1), *contents, LWCellVerticalAlignment::middle(), 2.0f,
                                   LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    // The second cell holds a note.
    auto withNote = pf::make<pf::MutableAttributedString>();
    // Put together by hand rather than with nested(), which gives one attribute dictionary to its
    // whole text: here the U+F600 in the middle needs the note attribute and its neighbours must
    // not have it.
    add(*withNote, u"cell \u05D0", paragraph(body.get()));
    add(*withNote, u"\uF600", with(*paragraph(body.get()), {{kInlineNoteKey, note(u"note in a cell")}}));
    add(*withNote, u"\u0003", paragraph(body.get()));
    return pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(0, nested(u"first cell")), cell(1, withNote)},
                             LWTableGrid({50, 60}, {12}, 0, true), 1.0f, 1.0f, identification);
  }

  pf::Ref<LWInlineImage> image() const {
    using namespace imagefixtures;
    // The 8 by 6 pixel PNG is generated in memory, so no image file is needed. The image is then
    // placed at 16 by 12, twice its pixel size in both directions, so natural and displayed size
    // differ.
    auto data = LWImageData::imageDataWithData(toData(makePNG(solid(8, 6, {5, 6, 7, 255}))), "png", "Photo");
    return LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{16, 12}, 0);
  }

  // Builds a fresh string on each call, piece by piece. Order and length of the pieces matter to
  // the round-trip test, which finds "inserted" by searching and reaches the deletion and the
  // style change by counting characters from there.
  pf::Ref<pf::MutableAttributedString> text() const {
    auto t = pf::make<pf::MutableAttributedString>();
    auto floating = LWFloatingElementsContainer::floatingElementsContainerWithElement(
        pf::make<LWFloatingElement>(kLWFloatingElementImage, "fe-1", 0, pf::Point{10, 20}, image()));
    // The starting point for the runs below, which add to it or replace single values. Because the
    // floating elements are in it, the test can find them at index 0.
    auto base = with(*paragraph(body.get()), {{kSectionStyleKey, oneColumn},
                                              {kColumnOrderKey, obj(LWColumnOrder::defaultInstance())},
                                              {kPageStyleKey, page},
                                              {kFloatingElementsKey, floating}});
    auto hebrew = with(*base, {{kCharacterStyleKey, emphasis}, {kTextLanguageKey, obj(LWTextLanguage::noneLanguage())},
                               {kCharacterColorKey, LWXMLColor::colorWithCalibratedRed(0, 0, 1, 1)}});
    // Left-to-right and right-to-left scripts share one run, so the round trip covers
    // mixed-direction and non-ASCII text.
    add(*t, u"Hello \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 ", hebrew);
    // From here on, single placeholder characters stand for objects: the character holds the place
    // in the string and the attribute on it holds the object. The two must be added together.
    add(*t, u"\uFFFC", with(*base, {{kInlineElementObjectKey, image()}}));
    add(*t, u"\uF6FC", with(*base, {{kInlineDateKey, pf::make<LWInlineDate>(0, pf::String("yyyy-MM-dd"))}}));
    // The target identifier "bm-1" is the one the reference further down points to.
    add(*t, u"\uF6FB", with(*base, {{kInlineBookmarkKey, LWBookmark::bookmarkWithTargetID("bm-1")}}));
    auto display = pf::make<pf::AttributedString>(pf::String("the site"));
    // The address contains an ampersand, which XML requires to be escaped, so writing and reading
    // must undo each other here.
    t->appendAttributedString(
        *pf::make<LWHyperlink>(display.get(), pf::String("https://example.org/?a=1&b=2"), true, 7)->modelString(base.get()));
    auto format = pf::make<LWReferenceFormat>(
        std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String("pg"));
    t->appendAttributedString(*pf::make<LWReference>(pf::String("bm-1"), format, pf::String("xr-1"), 3)->modelString(base.get()));
    auto title = pf::make<pf::MutableAttributedString>();
    // The title gets character attributes without paragraph ones; the attributes of the
    // surrounding paragraph come from base through modelString().
    add(*title, u"Intro", characters(emphasis.get()));
    t->appendAttributedString(
        *pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *title, pf::String("at-1"), 0, 4)->modelString(base.get()));
    auto temp = pf::make<pf::AttributedString>(pf::String("Smith 2001"), characters(body.get()));
    t->appendAttributedString(*pf::make<LWExternalCitation>(temp, pf::make<pf::AttributedString>(), pf::String(""), false,
                                                            false, true, false, 9)
                                   ->modelString(base.get()));
    add(*t, u"\uF600", with(*base, {{kInlineNoteKey, note(u"A footnote \u05D1")}}));
    // Tracked changes: an insertion, a deletion and a changed character style.
    add(*t, u"inserted", with(*base, {{kCharacterInsertionKey,
                                      pf::make<LWCharacterInsertionDeletion>(kLWInsertion, false, author, 1000.5)}}));
    add(*t, u"deleted", with(*base, {{kCharacterDeletionKey,
                                     pf::make<LWCharacterInsertionDeletion>(kLWDeletion, false, author, 1001.5)}}));
    // The run keeps body from base while the change record carries the emphasis attributes, so the
    // two sets differ. The carriage return ends the paragraph that began with the greeting.
    add(*t, u"restyled\r",
        with(*base, {{kCharacterAttributesChangeKey,
                      pf::make<LWCharacterAttributesChange>(author, 1002.5, characters(emphasis.get()).get())}}));
    // Two pieces of one table.
    for (int i = 0; i < 2; ++i) add(*t, u"\uF400", with(*base, {{kInlineTableKey, table(77)}}));
    add(*t, u"\r", base);
    auto item = with(*base, {{kListStyleKey, bullets}, {kListLevelKey, obj(LWListLevel::lookupInstance(1))}});
    add(*t, u"one\r", item);
    // Replaces level 1 from item with level 2, giving a nested list item. The text up to and
    // including U+F502 is in oneColumn and the text after it in twoColumns.
    add(*t, u"two\uF502", with(*item, {{kListLevelKey, obj(LWListLevel::lookupInstance(2))}}));
    auto second = with(*base, {{kSectionStyleKey, twoColumns}, {kParagraphStyleKey, heading}});
    add(*t, u"second section\uF501", second);
    // Starts from base again, not from second, so the section style is back to oneColumn and the
    // paragraph style to normal, while the page style changes to wide. U+0003 ends the main text
    // just as it ends the nested ones.
    add(*t, u"wide page\u0003", with(*base, {{kPageStyleKey, wide}, {kFloatingElementsKey, nullptr}}));
    return t;
  }

  // The setups are made from the same style set that the model receives. The last argument is the
  // version: it appears in the XML as version='6', which both tests search for.
  pf::Ref<LWTextModel> model() const {
    return pf::make<LWTextModel>(text().get(), notes, LWAutotitleSetup::setupWithStyleSet(set.get()), set,
                                 LWBibliographySetup::setupWithStyleSet(*set), 6);
  }
};

TEST(LWTextModel, EveryObjectRoundTripsToIdenticalBytesAndADeeplyEqualModelThatXmllintAccepts) {
  // Declared before the fixture, so it is constructed before any style is created and destroyed
  // after the last one is gone.
  RichTextSetup setup;
  EveryObject e;
  auto model = e.model();
  auto wrapper = styles_test::archive(model.get());
  const std::string xml = styles_test::mainXML(*wrapper);
  int32_t error = 0;
  // A failed read gives null, and the assertion below then prints the error code with the XML and
  // stops before back is dereferenced.
  auto back = pf::cast<LWTextModel>(styles_test::unarchive(wrapper, LWTextModel::xmlBuilder(), nullptr, &error));
  ASSERT_NE(back, nullptr) << error << "\n" << xml;
  EXPECT_EQ(back->text()->string(), model->text()->string());
  // With false, style identifiers count in the comparison too. The checks of the single parts that
  // follow do not stop the test, so a failure here comes with a hint as to which part differs.
  EXPECT_TRUE(back->isDeeplyEqual(model.get(), false));
  EXPECT_TRUE(LWAttributedStringDeepComparator::deeplyCompareAttributedString(*back->text(), *model->text(), true, false));
  EXPECT_TRUE(LWIsDeeplyEqual(back->noteStreamContainer(), model->noteStreamContainer(), false));
  EXPECT_TRUE(LWIsDeeplyEqual(back->autotitleSetup(), model->autotitleSetup(), false));
  EXPECT_TRUE(LWIsDeeplyEqual(back->styleSet(), model->styleSet(), false));
  EXPECT_TRUE(LWIsDeeplyEqual(back->bibliographySetup(), model->bibliographySetup(), false));
  auto again = styles_test::archive(back.get());
  // Compares bytes as well as objects: a value that deep equality overlooks but the writer puts
  // out differently the second time shows up here.
  EXPECT_EQ(styles_test::mainXML(*again), xml);
  // The trailing space in "<note " and "<list " keeps longer tag names from matching:
  // "<note-streams" alone would not satisfy the check for a note.
  for (const char* tag : {"<image", "<date", "<bookmark", "<hyperlink", "<reference", "<autotitle", "<citation",
                          "<note ", "<table>", "<floating-elements", "<list ", "<note-streams", "<style-set",
                          "<bibliography-setup", "<auto-title-setup"})
    EXPECT_NE(xml.find(tag), std::string::npos) << tag;
  // The note inside the table cell is written inside the cell's contents.
  EXPECT_NE(xml.find("note in a cell</c></p></note>"), std::string::npos) << xml;

  // Tracked changes come back with their records.
  const uint32_t inserted = static_cast<uint32_t>(model->text()->string().view().find(u"inserted"));
  // The position was found in the original text and is valid in the one read back because both
  // strings are expected to be equal. The cast gives null for a missing attribute as well as for
  // one of another type.
  auto* insertion = dynamic_cast<LWCharacterInsertionDeletion*>(back->text()->borrowedAttributeAtIndex(kCharacterInsertionKey, inserted));
  ASSERT_NE(insertion, nullptr) << xml;
  EXPECT_EQ(insertion->author()->name(), pf::String("Ann"));
  // "inserted" has 8 characters, so +8 is the first character of "deleted"; that has 7, so +15 on
  // the next line is the first of "restyled". Changing either word means changing these offsets.
  EXPECT_NE(back->text()->borrowedAttributeAtIndex(kCharacterDeletionKey, inserted + 8), nullptr);
  EXPECT_NE(back->text()->borrowedAttributeAtIndex(kCharacterAttributesChangeKey, inserted + 15), nullptr);
  EXPECT_NE(back->text()->borrowedAttributeAtIndex(kFloatingElementsKey, 0), nullptr);

  // Every file of the package is well-formed XML to xmllint.
  tavren_test::TempDir dir;
  const std::string path = (dir.path() / "main.xml").string();
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before xmllint opens it.
  std::ofstream(path, std::ios::binary) << xml;
  // An assertion, so a machine without xmllint fails the test instead of silently passing over the
  // check.
  ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) must be installed";
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);

  // The fuzz seeds of the text model are this file and its version-0 form (regenerated on demand).
  if (const char* seeds = std::getenv("TAVREN_WRITE_TEXT_MODEL_SEEDS")) {
    std::ofstream(std::string(seeds) + "/every-object.xml", std::ios::binary) << xml;
    std::string old = xml;
    // The searched text is 12 characters long including its leading space, so the whole attribute
    // goes. If the version written changes, find() returns npos and erase() throws
    // std::out_of_range.
    old.erase(old.find(" version='6'"), 12);
    std::ofstream(std::string(seeds) + "/every-object-version-0.xml", std::ios::binary) << old;
  }
}

TEST(LWTextModel, AnOlderModelIsReadConverted) {
  // A model written before the citation grouping: two citation runs one after another are one citation after
  // reading, while the same file as the current version keeps both.
  RichTextSetup setup;
  EveryObject e;
  auto text = pf::make<pf::MutableAttributedString>();
  auto base = with(*e.paragraph(e.body.get()), {{kSectionStyleKey, e.oneColumn},
                                                 {kColumnOrderKey, obj(LWColumnOrder::defaultInstance())},
                                                 {kPageStyleKey, e.page}});
  // The two citations follow each other with nothing between them, which is the case the
  // conversion joins.
  for (const char* temp : {"Smith 2001", "Jones 1999"})
    text->appendAttributedString(
        *pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String(temp), e.characters(e.body.get())),
                                      pf::make<pf::AttributedString>(), pf::String(""), false, false, false, false, 0)
             ->modelString(base.get()));
  add(*text, u"\u0003", base);
  // Notes, autotitle setup and bibliography setup are null: the model has just the text and the
  // style set its styles come from.
  auto model = pf::make<LWTextModel>(text.get(), nullptr, nullptr, e.set, nullptr, 6);
  std::string xml = styles_test::mainXML(*styles_test::archive(model.get()));
  // Lists the temporary citation of each run of characters that share one citation object. Runs
  // are told apart by object identity, so two neighbouring citations with equal text would still
  // count as two.
  auto citations = [](const LWTextModel& m) {
    std::vector<std::string> temps;
    pf::Object* last = nullptr;
    for (uint32_t i = 0; i < m.text()->length(); ++i) {
      auto c = m.text()->attributeAtIndex(kInlineExternalCitationKey, i);
      if (c && c.get() != last) temps.push_back(dynamic_cast<LWExternalCitation*>(c.get())->tempCitation()->string().utf8());
      // Also stores null where there is no citation, so the same object met again after a gap
      // would be listed a second time.
      last = c.get();
    }
    return temps;
  };
  auto current = pf::cast<LWTextModel>(styles_test::readArchive(xml, LWTextModel::xmlBuilder()));
  ASSERT_NE(current, nullptr) << xml;
  EXPECT_EQ(citations(*current), (std::vector<std::string>{"Smith 2001", "Jones 1999"}));
  // Replaces the 12 characters of the attribute in place and leaves the rest of the XML as it was,
  // so any difference in the result comes from the version alone.
  xml.replace(xml.find(" version='6'"), 12, " version='0'");
  auto old = pf::cast<LWTextModel>(styles_test::readArchive(xml, LWTextModel::xmlBuilder()));
  ASSERT_NE(old, nullptr) << xml;
  // Joined into one citation with "; " between the two texts, where the version 6 reading above
  // kept two entries.
  EXPECT_EQ(citations(*old), (std::vector<std::string>{"Smith 2001; Jones 1999"}));
  // The model reports the current version after conversion, not the 0 it was read from.
  EXPECT_EQ(old->encodedVersion(), 6);
}

}  // namespace
