/*
 * Assembles a text model in memory from styles, notes and text that refer to one another. The
 * fixture's constructor fills the style set and the note stream; text() then composes the main
 * text out of the small builders for attributes, nested text, table and image, and model() joins
 * that text with the setups made from the same set. Each call composes a new text, while the
 * styles and the stream are shared between calls. The two offsets mean something only once text()
 * or model() has run.
 */
#pragma once
// A small document for the storage tests: styles, a paragraph of text, an image, a table of two cells, a note and a
// last paragraph; the places of the table and the note.

#include <string>

#include "editing/LWEditableTextModel.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWInlineImage.h"
#include "model/storage/RichTextTestSupport.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFloat.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/graphics/ImageFixtures.h"

namespace storage_test {

using richtext_test::add;
using richtext_test::with;

// Members initialise in the order they are declared, so body and normal have to stay above page
// and footnotes, which are built from them.
struct DocumentFixture {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Storage");
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName("One column");
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get());
  pf::Ref<LWNoteStyle> footnotes = LWNoteStyle::styleWithNoteStyleName("Footnotes", body.get(), normal.get());
  pf::Ref<LWNoteStream> stream;
  pf::Ref<LWNoteStreamContainer> notes;
  // Where the table and the note stand in the main text.
  uint32_t tableOffset = 0;
  // With no extra paragraphs the table stands at 41 (31 + 1 + 9) and the note at 49 (41 + 1 + 1 +
  // 6); each extra paragraph moves both on by 76.
  uint32_t noteOffset = 0;

  DocumentFixture() {
    set->setStylesetID("SS-STORAGE-1");
    // A style the text uses must be in the set too: after reopening a saved document, a test looks
    // up "Body" and "Page" there by name.
    for (LWStyle* style : std::initializer_list<LWStyle*>{body.get(), normal.get(), section.get(), page.get(),
                                                         footnotes.get()})
      set->addStyle(style);
    auto streamAttributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kNoteStyleKey, footnotes}});
    // The same stream object goes into the container below and into the note that text() makes, so
    // the note belongs to a stream the model holds.
    stream = pf::make<LWNoteStream>("Footnotes", "NS-1", streamAttributes.get(), "", 1);
    notes = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream}, LWFloat::floatWithNumber(100),
                                            LWBool::no(), LWBool::yes(), nullptr, nullptr);
  }

  pf::Ref<pf::Dictionary> paragraph() const {
    return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, body},
        {kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0))},
        {kParagraphStyleKey, normal},
        {kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(1))}});
  }
  // Runs of the main text need section, column order and page on top of the paragraph's
  // attributes; text nested in cells and notes goes without them.
  pf::Ref<pf::Dictionary> base() const {
    return with(*paragraph(), {{kSectionStyleKey, section},
                               {kColumnOrderKey, pf::Ref<pf::Object>(LWColumnOrder::defaultInstance())},
                               {kPageStyleKey, page}});
  }
  // Closes the words with U+0003, the mark that also ends the main text, so even an empty string
  // gives a text of one character.
  pf::Ref<pf::AttributedString> nested(const std::u16string& s) const {
    auto t = pf::make<pf::MutableAttributedString>();
    add(*t, s + u"\u0003", paragraph());
    return t;
  }
  pf::Ref<LWTable> table() const {
    auto cell = [&](int32_t x, const std::u16string& s) {
      return pf::make<LWTableCell>(LWGridRectMake(x, 0, 1, 1), *nested(s), LWCellVerticalAlignment::middle(), 2.0f,
                                   LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
    };
    // The cells sit at x 0 and 1 of row 0, matching the two entries and the single entry of the
    // grid; another cell needs the grid extended with it.
    return pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(0, u"first cell"), cell(1, u"second cell")},
                             LWTableGrid({50, 60}, {12}, 0, true), 1.0f, 1.0f, 77);
  }
  pf::Ref<LWInlineImage> image() const {
    using namespace imagefixtures;
    // The PNG is made in memory, so no fixture file is needed. Its 8 by 6 pixels are shown at 16
    // by 12, twice the size in both directions.
    auto data = LWImageData::imageDataWithData(toData(makePNG(solid(8, 6, {5, 6, 7, 255}))), "png", "Photo");
    return LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{16, 12}, 0);
  }

  // body repeats the first paragraph's words to make a longer text.
  pf::Ref<pf::MutableAttributedString> text(uint32_t extraParagraphs = 0) {
    auto t = pf::make<pf::MutableAttributedString>();
    auto b = base();
    add(*t, u"Hello world, a selection here.\r", b);
    for (uint32_t i = 0; i < extraParagraphs; ++i)
      add(*t, u"Another paragraph of plain words that fills the document with text to save.\r", b);
    add(*t, u"\uFFFC", with(*b, {{kInlineElementObjectKey, image()}}));
    add(*t, u" picture\r", b);
    // Taken just before the placeholder is added, so the offset is the index of the placeholder
    // character itself; noteOffset works the same way.
    tableOffset = t->length();
    add(*t, u"\uF400", with(*b, {{kInlineTableKey, table()}}));
    add(*t, u"\r", b);
    add(*t, u"A note", b);
    noteOffset = t->length();
    add(*t, u"\uF600", with(*b, {{kInlineNoteKey, pf::make<LWNote>(*nested(u"The note's own text"), stream)}}));
    add(*t, u" and the end\u0003", b);
    return t;
  }

  // Runs text() afresh, which sets the offsets again: after model(4) the table is at 41 + 4 * 76 =
  // 345.
  pf::Ref<LWEditableTextModel> model(uint32_t extraParagraphs = 0) {
    return LWEditableTextModel::modelWithStyleSet(text(extraParagraphs).get(), notes,
                                                  LWAutotitleSetup::setupWithStyleSet(set.get()), set,
                                                  LWBibliographySetup::setupWithStyleSet(*set), 6);
  }
};

}  // namespace storage_test
