/*
 * Makes a styled document in memory, saves it as a package and runs the converter on files.
 * Building a DocumentFixture creates the styles first and then, in the constructor, the style set,
 * the footnote stream, the autotitle setup and the page's running texts. text() assembles the
 * content from these parts, model() joins it with the notes and setups, and save() writes the
 * model to disk, where convert() can be pointed at it. The same style set and autotitle setup also
 * serve tests that build a document by other means, so such documents share the fixture's styles.
 */
#pragma once
// A small document for the interchange tests: two headings, an English paragraph, a right-to-left Hebrew paragraph
// with a footnote and a direction-break space, a list paragraph, a hyperlink, a table of two cells, a section break
// and a last paragraph; and the command that converts documents.

#include <filesystem>
#include <string>

#include "editing/LWEditableTextModel.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/storage/RichTextTestSupport.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFloat.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/graphics/ImageFixtures.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "support/TestEnvironment.h"

namespace interchange_test {

using richtext_test::add;
using richtext_test::with;

struct DocumentFixture {
  // Fonts of the styles below are made through the classes start-up registers.
  bool started = (LWTavrenLayoutStartup(), true);
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Interchange");
  // Members are initialised in the order they are declared. body and normal must stay above
  // bullets, page and footnotes, whose initialisers use them.
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWListStyle> bullets = LWListStyle::styleWithListStyleName("Bullets", body.get());
  pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName("One column");
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get());
  pf::Ref<LWNoteStyle> footnotes = LWNoteStyle::styleWithNoteStyleName("Footnotes", body.get(), normal.get());
  pf::Ref<LWNoteStream> stream;
  pf::Ref<LWNoteStreamContainer> notes;
  pf::Ref<LWAutotitleSetup> setup;

  DocumentFixture() {
    // The set is filled before setupWithStyleSet() below receives it, so the autotitle setup is
    // made from a set that already holds these styles.
    for (LWStyle* style : std::initializer_list<LWStyle*>{body.get(), normal.get(), bullets.get(), section.get(),
                                                         page.get(), footnotes.get()})
      set->addStyle(style);
    auto streamAttributes =
        pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, footnotes}});
    // text() attaches its footnote to this same stream object, and the container below holds it
    // too. A note on another stream would not belong to the notes that model() passes on.
    stream = pf::make<LWNoteStream>("Footnotes", "NS-1", streamAttributes.get(), "", 1);
    notes = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream}, LWFloat::floatWithNumber(100),
                                            LWBool::no(), LWBool::yes(), nullptr, nullptr);
    setup = LWAutotitleSetup::setupWithStyleSet(set.get());
    // The same running head and a page-number footer on every page.
    using F = LWSpreadPartAttributes;
    // nested() can be called from the constructor because it reads just body and normal, which are
    // initialised by then.
    page->setOddAttributes(page->oddAttributes()
                               ->spreadPartWithFields({{F::kHasHeader, pf::Ref<pf::Object>(LWBool::yes())},
                                                       {F::kHeaderText, nested(u"Running head")},
                                                       {F::kHasFooter, pf::Ref<pf::Object>(LWBool::yes())},
                                                       {F::kFooterText, nested(u"Page \uF800")}})
                               .get());
  }

  // Attributes for text that stands on its own, such as a cell, a note or a header. The direction
  // value is 1 for right to left and 0 for left to right.
  pf::Ref<pf::Dictionary> paragraph(bool rtl = false) const {
    return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, body},
        {kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0))},
        {kParagraphStyleKey, normal},
        {kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(rtl ? 1 : 0))}});
  }
  // Attributes for the main text: those of a paragraph plus section style, column order and page
  // style, which nested text does without.
  pf::Ref<pf::Dictionary> base(bool rtl = false) const {
    return with(*paragraph(rtl), {{kSectionStyleKey, section},
                                  {kColumnOrderKey, pf::Ref<pf::Object>(LWColumnOrder::defaultInstance())},
                                  {kPageStyleKey, page}});
  }
  // Appends the end mark U+0003, so "our site" gives a string of 9 code units. Callers pass the
  // bare words and must not add the mark themselves.
  pf::Ref<pf::AttributedString> nested(const std::u16string& s, bool rtl = false) const {
    auto t = pf::make<pf::MutableAttributedString>();
    add(*t, s + u"\u0003", paragraph(rtl));
    return t;
  }
  // Levels count from 0, so "Introduction" at 0 is a top heading and "Details" at 1 lies beneath
  // it. The heading is appended as the model string of an LWAutotitle, not as typed text, so its
  // title is read from the autotitle object.
  void heading(pf::MutableAttributedString& t, const char* title, int32_t level) const {
    const LWAutotitleStreamSpec spec{level, 0};
    LWAutotitleFormat* format = setup->autotitleFlowForSpec(spec)->regularFormat();
    auto b = base();
    auto compiled = LWAutotitle::compileAttributedTitle(title, format, b.get());
    // The model length is calculated from the same compiled title and format the autotitle uses;
    // changing either one means calculating it again.
    auto autotitle = pf::make<LWAutotitle>(spec, *compiled, pf::String(), 0,
                                           LWCalculateAutotitleModelLength(compiled.get(), format));
    t.appendAttributedString(*autotitle->modelString(b.get(), 0, 0, true));
  }
  pf::Ref<LWTable> table() const {
    // x is the column. Both cells lie in row 0 and span one column and one row.
    auto cell = [&](int32_t x, const std::u16string& s) {
      return pf::make<LWTableCell>(LWGridRectMake(x, 0, 1, 1), *nested(s), LWCellVerticalAlignment::middle(), 2.0f,
                                   LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
    };
    // The grid's first list has two entries for the two columns and its second has one for the
    // single row. Another cell position needs a matching entry.
    return pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(0, u"first cell"), cell(1, u"second cell")},
                             LWTableGrid({100, 50}, {12}, 10, false), 1.0f, 1.0f, 77);
  }

  // An image of 8 x 6 pixels in its own file format, scaled into a 16 x 12 point frame.
  static pf::Ref<LWInlineImage> image(const std::string& bytes, const char* extension) {
    auto data = LWImageData::imageDataWithData(imagefixtures::toData(bytes), extension, "Picture");
    return LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{16, 12}, 0);
  }
  static std::string png() { return imagefixtures::makePNG(imagefixtures::solid(8, 6, {200, 30, 30, 255})); }

  // Builds a new string on each call. A paragraph ends with \r, and one set of attributes covers
  // each added piece, so a change of attributes within a paragraph needs a separate add().
  pf::Ref<pf::MutableAttributedString> text() const {
    auto t = pf::make<pf::MutableAttributedString>();
    auto b = base();
    auto r = base(true);
    heading(*t, "Introduction", 0);
    add(*t, u"Plain words with caf\u00E9 and a tab\there.\r", b);
    // This paragraph is added in three pieces, since the note mark in the middle carries an
    // attribute of its own. Just the last piece ends with \r, which keeps the three together as
    // one paragraph, and all three use the right-to-left attributes.
    add(*t, u"\u05E9\u05DC\u05D5\u05DD\uF500\u05E2\u05D5\u05DC\u05DD", r);
    add(*t, u"\uF600", with(*r, {{kInlineNoteKey, pf::make<LWNote>(*nested(u"The note text"), stream)}}));
    add(*t, u" \u05E1\u05E3\r", r);
    heading(*t, "Details", 1);
    add(*t, u"A listed point\r",
        with(*b, {{kListStyleKey, bullets}, {kListLevelKey, pf::Ref<pf::Object>(LWListLevel::lookupInstance(1))}}));
    add(*t, u"A picture ", b);
    // The picture is one placeholder character, and the image itself hangs on it as an attribute.
    // The table below is placed the same way.
    add(*t, u"\uFFFC", with(*b, {{kInlineElementObjectKey, image(png(), "png")}}));
    add(*t, u" here.\r", b);
    add(*t, u"Visit ", b);
    auto link = pf::make<LWHyperlink>(nested(u"our site").get(), "https://example.org/x", true, 5);
    // modelString() already returns attributed text, so it is appended directly instead of going
    // through add().
    t->appendAttributedString(*link->modelString(b.get()));
    add(*t, u" today.\r", b);
    add(*t, u"\uF400", with(*b, {{kInlineTableKey, table()}}));
    // Ends the paragraph that holds the table, so the next words do not run on in it.
    add(*t, u"\r", b);
    // The section break character stands between the two phrases, and the main text closes with
    // U+0003 instead of \r, like a nested text.
    add(*t, u"Before the break\uF502After the section\u0003", b);
    return t;
  }

  pf::Ref<LWEditableTextModel> model() const {
    return LWEditableTextModel::modelWithStyleSet(text().get(), notes, setup, set,
                                                  LWBibliographySetup::setupWithStyleSet(*set), 6);
  }

  // The document saved as a zipped package at path.
  void save(const std::filesystem::path& path) const {
    auto document = pf::make<LWTavrenDocumentStorage>(model());
    pf::Ref<pf::Error> error;
    // Throwing ends the test at once; otherwise the converter would be run on a file that was
    // never written and fail for a misleading reason.
    if (!document->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error))
      throw std::runtime_error("cannot save the fixture document");
  }
};

// Runs the converter; answers its exit status.
inline int convert(const std::string& arguments, std::string* output = nullptr) {
  // Starts as a failure, so 0 is seen only when the command reported it.
  int status = -1;
  // The arguments become part of one command line, so callers have to quote paths themselves, as
  // the tests do with shellQuoted.
  std::string out = tavren_test::commandOutput(std::string(TAVREN_CONVERT_PATH) + " " + arguments, &status);
  if (output) *output = out;
  return status;
}

}  // namespace interchange_test
