#pragma once
// Small documents for the previewer's tests, written as a package folder or a zipped package the way the
// application stores them: main.xml with the text model, the document setup and info and the print info.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/render/LWTextRenderLine.h"
#include "layout/text/LWParagraphShapingAhead.h"
#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"
#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/values/LWWrapAroundType.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/tables/LWTable.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFloat.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace preview_test {

// The threads paragraph shaping and PDF drawing use while it lives.
struct ShapingThreads {
  explicit ShapingThreads(size_t threads) { LWSetParagraphShapingThreads(threads); }
  ~ShapingThreads() { LWSetParagraphShapingThreads(0); }
  ShapingThreads(const ShapingThreads&) = delete;
  ShapingThreads& operator=(const ShapingThreads&) = delete;
};

// A Hebrew and an Arabic paragraph of several words, for mixed documents.
inline constexpr const char16_t* kHebrewParagraph =
    u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D6\u05D4 \u05E4\u05E1\u05E7\u05D4 "
    u"\u05D1\u05E2\u05D1\u05E8\u05D9\u05EA \u05E2\u05DD \u05DE\u05D9\u05DC\u05D9\u05DD "
    u"\u05E8\u05D1\u05D5\u05EA \u05DB\u05D3\u05D9 \u05DC\u05DE\u05DC\u05D0 \u05E9\u05D5\u05E8\u05D5\u05EA.";
inline constexpr const char16_t* kArabicParagraph =
    u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 \u0647\u0630\u0647 "
    u"\u0641\u0642\u0631\u0629 \u0639\u0631\u0628\u064A\u0629 \u0637\u0648\u064A\u0644\u0629 "
    u"\u0628\u0645\u0627 \u064A\u0643\u0641\u064A.";

// Runs the process start-up before any style is made, as the programs do.
struct Startup {
  Startup() { LWTavrenLayoutStartup(); }
};

// A document of paragraphs in one section and page style.
struct Document : Startup {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Document");
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName("Section");
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get());
  pf::Ref<pf::MutableAttributedString> text = pf::make<pf::MutableAttributedString>();
  pf::Ref<LWXMLPrintInfo> printInfo;  // none: the document stores no print settings
  pf::Ref<LWNoteStream> footnotes;     // made with the first note

  Document() {
    for (LWStyle* style : std::initializer_list<LWStyle*>{body.get(), normal.get(), section.get(), page.get()})
      set->addStyle(style);
  }

  pf::Ref<pf::Dictionary> attributes(bool rtl = false) const {
    return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, body},
        {kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0))},
        {kParagraphStyleKey, normal},
        {kParagraphDirectionKey, pf::Ref<pf::Object>(rtl ? LWParagraphDirection::rightToLeft()
                                                         : LWParagraphDirection::defaultInstance())},
        {kSectionStyleKey, section},
        {kColumnOrderKey, pf::Ref<pf::Object>(LWColumnOrder::defaultInstance())},
        {kPageStyleKey, page}});
  }

  // Adds a paragraph (right to left when asked); the text's end character ends the last one.
  void addParagraph(const std::u16string& paragraph, bool rtl = false) {
    std::u16string units = (text->length() ? u"\r" : u"") + paragraph;
    auto piece = pf::make<pf::AttributedString>(pf::String(units.c_str()), attributes(rtl));
    text->appendAttributedString(*piece);
  }

  // Adds paragraph i of a mixed document: the English text, the Hebrew paragraph or the Arabic one in turn.
  void addMixedParagraph(int i, const std::u16string& english) {
    switch (i % 3) {
      case 0:
        addParagraph(english);
        break;
      case 1:
        addParagraph(kHebrewParagraph, true);
        break;
      default:
        addParagraph(kArabicParagraph, true);
        break;
    }
  }

  // The attributes of header and footer texts: the text's, without the page style (which would hold them in turn).
  pf::Ref<pf::MutableDictionary> headAttributes() const {
    pf::Ref<pf::MutableDictionary> plain = attributes()->mutableCopy();
    plain->removeObjectForKey(kPageStyleKey);
    return plain;
  }

  // A page style's spread part with a header and a footer of 20 points each, and the page colour when given.
  static pf::Ref<LWSpreadPartAttributes> headerAndFooter(pf::Ref<pf::Object> header, pf::Ref<pf::Object> footer,
                                                         pf::Ref<pf::Object> colour = nullptr) {
    return pf::make<LWSpreadPartAttributes>(std::vector<pf::Ref<pf::Object>>{
        pf::Ref<pf::Object>(LWBool::yes()), pf::Ref<pf::Object>(LWBool::yes()), std::move(header), std::move(footer),
        LWFloat::floatWithNumber(20), LWFloat::floatWithNumber(20), pf::Ref<pf::Object>(LWBool::no()),
        pf::Ref<pf::Object>(LWBool::no()), std::move(colour), nullptr});
  }

  // A cross-reference to the target reading "see page N" (room for 16 characters of its text), with the attributes.
  static pf::Ref<pf::AttributedString> seePageReference(const char* targetID, const pf::Dictionary& attributes) {
    auto format = pf::make<LWReferenceFormat>(
        std::vector<pf::Ref<LWReferenceFormatElement>>{
            LWReferenceFormatElement::freeTextElementWithText(pf::String(u"see page ")),
            LWReferenceFormatElement::pageNumberElement()},
        pf::String(u"Page"));
    auto reference =
        pf::make<LWReference>(pf::String::fromUTF8(targetID), format, LWReference::generateReferenceUniqueID(), 16);
    return reference->modelString(&attributes);
  }

  // Adds a footnote reference at the end of the text so far, the note holding the text.
  void addFootnote(const std::u16string& noteText) { text->appendAttributedString(*footnoteReference(noteText)); }
  // A footnote reference, the note holding the text (and after it a "see page" reference to the target when given).
  pf::Ref<pf::AttributedString> footnoteReference(const std::u16string& noteText, const char* targetID = nullptr) {
    if (!footnotes) footnotes = LWNoteStream::streamWithName(pf::String(u"Footnotes"), *set);
    auto content = pf::make<pf::MutableAttributedString>();
    content->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(noteText.c_str()), attributes()));
    if (targetID) content->appendAttributedString(*seePageReference(targetID, *attributes()));
    content->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\u0003"), attributes()));
    auto note = pf::make<LWNote>(*content, footnotes);
    auto withNote = attributes()->mutableCopy();
    withNote->setObject(note, kInlineNoteKey);
    return pf::make<pf::AttributedString>(pf::String(u"\uF600"), withNote);
  }

  // A table piece of one row of three cells, each a short text "rRcC" (the first cell's text replaced when given,
  // and followed by a reference to a footnote of its own when asked) framed by solid black borders of a point, as
  // the text holds it; identification: the table's.
  pf::Ref<pf::AttributedString> tableRow(uint32_t r, uint32_t identification, const std::string& firstCell = {},
                                         bool footnoteInFirstCell = false) {
    std::vector<pf::Ref<LWTableCell>> cells;
    for (int32_t c = 0; c < 3; c++) {
      // Appended piece by piece: GCC's -Wrestrict misreads the chained operator+ at -O2.
      std::string contents = "r";
      contents += std::to_string(r);
      contents += 'c';
      contents += std::to_string(c);
      if (c == 0 && !firstCell.empty()) contents = firstCell;
      auto cellText = pf::make<pf::MutableAttributedString>();
      cellText->appendAttributedString(
          *pf::make<pf::AttributedString>(pf::String::fromUTF8(contents), attributes()));
      if (c == 0 && footnoteInFirstCell) cellText->appendAttributedString(*footnoteReference(u"A note in a cell."));
      auto border = pf::make<LWCellBorder>(1, 1.0f, LWXMLColor::blackColor());
      cells.push_back(pf::make<LWTableCell>(LWGridRectMake(c, 0, 1, 1), *cellText, nullptr, 2.0f, nullptr, border,
                                            border, border, border, nullptr, nullptr));
    }
    LWTableGrid grid({120, 120, 120}, {18}, 0, false);
    auto table = pf::make<LWTable>(std::move(cells), grid, 0.0f, 0.0f, identification);
    auto withTable = attributes()->mutableCopy();
    withTable->setObject(table, kInlineTableKey);
    return pf::make<pf::AttributedString>(pf::String(u"\uF400"), withTable);
  }

  // Adds a paragraph holding a table of three columns, one piece per row (tableRow); with a footnote in the first
  // cell of the second row when asked.
  void addTable(uint32_t rows, bool footnoteInACell = false) {
    if (text->length()) text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\r"), attributes()));
    const uint32_t identification = LWTable::getUniqueIdentification();
    for (uint32_t r = 0; r < rows; r++)
      text->appendAttributedString(*tableRow(r, identification, {}, footnoteInACell && r == 1));
  }

  // Adds an autotitle of the flow (a level's structure flow by default), a cross-reference target under the id, at
  // the end of the text so far; its run has the room a new autotitle gets for its numbered text.
  void addAutotitle(const std::u16string& title, const char* targetID, LWAutotitleStreamSpec spec = {0, 0}) {
    auto titleText = pf::make<pf::AttributedString>(pf::String(title.c_str()), attributes());
    auto autotitle = pf::make<LWAutotitle>(spec, *titleText, pf::String::fromUTF8(targetID), 0,
                                           LWAutotitle::kDefaultModelStringLength);
    text->appendAttributedString(*autotitle->modelString(attributes().get()));
  }

  // Adds a cross-reference to the target reading "see page N" at the end of the text so far (room for 16
  // characters of its text).
  void addReference(const char* targetID) { text->appendAttributedString(*seePageReference(targetID, *attributes())); }
  // Adds a cross-reference to a title's section reading "pages N to M", from the page of the title to the page of
  // its section's end.
  void addSectionReference(const char* targetID) {
    using E = LWReferenceFormatElement;
    auto format = pf::make<LWReferenceFormat>(
        std::vector<pf::Ref<E>>{E::freeTextElementWithText(pf::String(u"pages ")),
                                E::elementOfType(E::kAutotitleRangeStart), E::freeTextElementWithText(pf::String(u" to ")),
                                E::elementOfType(E::kAutotitleRangeEnd)},
        pf::String(u"Section"));
    auto reference =
        pf::make<LWReference>(pf::String::fromUTF8(targetID), format, LWReference::generateReferenceUniqueID(), 16);
    text->appendAttributedString(*reference->modelString(attributes().get()));
  }

  // Places the picture scaled to the size at the origin (page coordinates, y up) on a page of the text's page range,
  // with the text wrapping around it as the kind says; the whole text so far carries the page range's floating
  // elements.
  void addFloatingImage(pf::Ref<LWImageData> data, uint32_t pageIndex, pf::Point origin, pf::Size size,
                        int32_t wrapKind, float extraSpace = 0) {
    auto image = LWInlineImage::initScalingInlineImageWithImageData(data, size, 0);
    image->setWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(wrapKind));
    image->setWrapAroundExtraSpace(extraSpace);
    auto element = pf::make<LWFloatingElement>(kLWFloatingElementImage, LWFloatingElement::generateUniqueElementID(),
                                               pageIndex, origin, image);
    floating = floating ? floating->floatingElementsContainerByAppendingElement(element)
                        : LWFloatingElementsContainer::floatingElementsContainerWithElement(element);
    text->addAttribute(kFloatingElementsKey, floating, pf::Range{0, text->length()});
  }
  pf::Ref<LWFloatingElementsContainer> floating;

  // Adds a hyperlink showing the text at the end of the text so far.
  void addHyperlink(const std::u16string& shown, const char* url) {
    auto display = pf::make<pf::AttributedString>(pf::String(shown.c_str()), attributes());
    auto link = pf::make<LWHyperlink>(display.get(), pf::String::fromUTF8(url), true, 0);
    text->appendAttributedString(*link->modelString(attributes().get()));
  }

  // Adds a paragraph that is an item of the list style at the level.
  void addListItem(const std::u16string& paragraph, LWListStyle* list, int32_t level) {
    std::u16string units = (text->length() ? u"\r" : u"") + paragraph;
    auto withList = attributes()->mutableCopy();
    withList->setObject(pf::Ref<pf::Object>(list), kListStyleKey);
    withList->setObject(pf::Ref<pf::Object>(LWListLevel::lookupInstance(level)), kListLevelKey);
    text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(units.c_str()), withList));
  }

  // Adds text to the last paragraph.
  void addText(const std::u16string& more) {
    text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(more.c_str()), attributes()));
  }

  pf::Ref<LWTextModel> model() const {
    auto withEnd = pf::make<pf::MutableAttributedString>();
    withEnd->appendAttributedString(*text);
    auto end = pf::make<pf::AttributedString>(pf::String(u"\u0003"), attributes());
    withEnd->appendAttributedString(*end);
    pf::Ref<LWNoteStreamContainer> container;
    if (footnotes)
      container = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{footnotes}, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
    return pf::make<LWTextModel>(withEnd.get(), container, LWAutotitleSetup::setupWithStyleSet(set.get()), set,
                                 LWBibliographySetup::setupWithStyleSet(*set), 6);
  }

  pf::Ref<pf::FileWrapper> package() const {
    auto root = pf::make<pf::MutableDictionary>();
    root->setObject(model(), "text-model");
    root->setObject(LWTavrenDocumentSetup::defaultDocumentSetup(), "document-setup");
    root->setObject(pf::make<LWTavrenDocumentInfo>(), "document-info");
    if (printInfo) root->setObject(printInfo, "print-info");
    return LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());
  }

  // Writes the package folder, or the zipped package, at path.
  bool writePackage(const std::filesystem::path& path) const { return package()->writeToPath(path, false, false); }
  bool writeZippedPackage(const std::filesystem::path& path) const {
    pf::Ref<pf::FileWrapper> folder = package();
    addZippingDummy(*folder);
    return fileWrapperByZipping(*folder)->writeToPath(path, false, false);
  }
};

// The text each line of the main text shows, as the pages draw it.
inline std::vector<std::string> shownLines(const LWTextModelLayout& layout) {
  std::vector<std::string> lines;
  for (const auto& page : layout.pages)
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines()) {
          LWLineStrike* strike = dynamic_cast<LWLineStrike*>(line.get());
          if (auto* segmented = dynamic_cast<LWTextRenderLine*>(line.get())) strike = segmented->strike();
          if (!strike) continue;
          std::string text;
          for (const LWLineWord& w : strike->words())
            if (!w.text.isNull()) text += w.text.utf8();
          lines.push_back(text);
        }
  return lines;
}

}  // namespace preview_test
