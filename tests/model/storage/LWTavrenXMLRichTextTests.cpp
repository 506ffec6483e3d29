/*
 * Checks the rich text writer and reader against each other and against hand-written XML. Most
 * tests build an attributed string from a few shared styles, archive it with write flags, read it
 * back with read flags, and compare text, attributes or the XML itself. Others cut a generated
 * archive apart and put in a body of their own, so that the pool ids it refers to exist. The flags
 * decide which levels of structure are written and whether the result ends with U+0003, so the
 * expected text depends on both sets of flags.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>
#include <fstream>
#include <set>

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLParserError.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWInlineImage.h"
#include "model/references/LWReference.h"
#include "model/styles/LWNoteStyle.h"
#include "model/tables/LWTable.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/storage/LWTavrenXMLCustomInlineBuilder.h"
#include "model/storage/RichTextTestSupport.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWAttributedStringDeepComparator.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWBool.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWCaseType.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineType.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWPageRangeStartOn.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWSectionStartOn.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/ImageFixtures.h"
#include "support/TestEnvironment.h"

using namespace richtext_test;
using namespace styles_test;

namespace {

// The flag test shows the bits at work: 2 keeps paragraphs, 1 adds sections and page ranges, and
// 4, on reading, makes the text end with U+0003. A document uses all of them.
constexpr int kDocumentWrite = 3;
constexpr int kDocumentRead = 7;

// Members are constructed in declaration order, so the character and paragraph styles must stay
// above the list and page styles that are made from them.
struct Styles {
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWCharacterStyle> emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWParagraphStyle> heading = LWParagraphStyle::styleWithParagraphStyleName("Heading");
  pf::Ref<LWListStyle> bullets = LWListStyle::styleWithListStyleName("Bullets", body.get());
  pf::Ref<LWListStyle> numbers = LWListStyle::styleWithListStyleName("Numbers", body.get());
  pf::Ref<LWSectionStyle> oneColumn = LWSectionStyle::styleWithSectionStyleName("One column");
  pf::Ref<LWSectionStyle> twoColumns = LWSectionStyle::styleWithSectionStyleName("Two columns");
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get());
  pf::Ref<LWPageStyle> wide = LWPageStyle::styleWithPageStyleName("Wide", heading.get(), emphasis.get());
};

pf::Ref<pf::Object> obj(pf::Object* o) { return pf::Ref<pf::Object>(o); }

// The attributes of plain body text in a paragraph of a section of a page range.
pf::Ref<pf::Dictionary> plain(const Styles& s) {
  // Holds a style for each level from character to page, so a run with these attributes can be
  // written with any of the structure flags. Tests of failing writes take one of the styles out.
  return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kCharacterStyleKey, s.body},
      {kCharacterStyleVariationKey, obj(LWCharacterStyleVariation::lookupInstance(0))},
      {kParagraphStyleKey, s.normal},
      {kParagraphDirectionKey, obj(LWParagraphDirection::defaultInstance())},
      {kSectionStyleKey, s.oneColumn},
      {kColumnOrderKey, obj(LWColumnOrder::defaultInstance())},
      {kPageStyleKey, s.page}});
}

pf::Ref<LWInlineImage> image() {
  using namespace imagefixtures;
  auto data = LWImageData::imageDataWithData(toData(makePNG(solid(8, 6, {5, 6, 7, 255}))), "png", "Photo");
  return LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{16, 12}, 0);
}

// A document text with every structure, every stand-alone character, every character attribute group that is
// written, overrides of every level, an inline image and a character outside the basic plane; it ends with U+0003.
pf::Ref<pf::MutableAttributedString> everyKind(const Styles& s) {
  auto t = pf::make<pf::MutableAttributedString>();
  auto base = plain(s);
  // The runs up to the wide page are derived from this dictionary, so their page range attributes
  // stay the same. A run that differed there would open another range and upset the counts of the
  // structure.
  auto first = with(*base, {{kPageRangeStartOnKey, obj(LWPageRangeStartOn::lookupInstance(1))},
                            {kPageNumberingRestartOnKey, obj(LWBool::yes())},
                            {kPageNumberingRestartOriginKey, pf::box(int32_t(3))},
                            {kOddHeaderVisibleOverride, obj(LWBool::yes())},
                            {kSectionStartOnKey, obj(LWSectionStartOn::lookupInstance(1))},
                            {kSectionTagKey, pf::box(pf::String("intro"))}});
  auto rtl = with(*first, {{kParagraphDirectionKey, obj(LWParagraphDirection::lookupInstance(1))},
                           {kParagraphStyleKey, s.heading},
                           {kPOK_SpaceBefore, LWFloat::floatWithNumber(6)},
                           {kPOK_Alignment, obj(LWParagraphAlignment::lookupInstance(2))}});
  add(*t, u"Hello ", rtl);
  // Puts many character attributes on one run, with values other than the plain ones, so that a
  // value lost between writing and reading shows in the comparison.
  auto hebrew = with(*rtl, {{kCharacterStyleKey, s.emphasis},
                            {kCharacterStyleVariationKey, obj(LWCharacterStyleVariation::lookupInstance(1))},
                            {kTextLanguageKey, obj(LWTextLanguage::noneLanguage())},
                            {kMarkerKey, obj(LWMarkerType::lookupInstance(1))},
                            {kCharacterColorKey, LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1)},
                            {kCharacterMainSizeKey, pf::box(int32_t(14))},
                            {kCharacterFillTypeKey, obj(LWFillType::fillTypeWithValue(1))},
                            {kCharacterStrokeTypeKey, obj(LWStrokeType::lookupInstance(1))},
                            {kCharacterStrokeWeightKey, LWAbsorelativeFloat::absorelativeFloatWithValue(2, true)},
                            {kCharacterLineTypeKey, obj(LWLineType::lookupInstance(1))},
                            {kCharacterSupersubKey, obj(LWSupersubType::superscript())},
                            {kCharacterBaselineShiftKey, LWFloat::floatWithNumber(1.5f)},
                            {kCharacterLigaturesKey, obj(LWBool::no())},
                            {kCharacterKashidaKey, obj(LWBool::yes())},
                            {kCharacterCaseTypeKey, obj(LWCaseType::lookupInstance(1))}});
  // The text contains the markup characters <, & and >, so escaping is tested in the same run as
  // right-to-left letters.
  add(*t, u"\u05E9\u05DC\u05D5\u05DD <&> \u0645\u0631\u062D\u0628\u0627", hebrew);
  // Seven of these characters become elements of their own, in this order: tab, soft hyphen, line
  // break, direction break space, page number, total number of pages and document variable. The
  // last unit pair, outside the basic plane, stays text. The variable's index is its distance
  // below U+F800, so U+F7FD is index 3.
  add(*t, u"\t\u00AD\u2028\uF500\uF800\uF6FF\uF7FD\U0001F600", rtl);
  add(*t, u"\uFFFC", with(*rtl, {{kInlineElementObjectKey, image()}}));
  add(*t, u"\r", rtl);
  // Two lists: the second paragraph continues the first list; the third has another list style.
  auto item = with(*first, {{kListStyleKey, s.bullets}, {kListLevelKey, obj(LWListLevel::lookupInstance(1))},
                            {LWListStartAtKey(1), pf::box(int32_t(5))}});
  add(*t, u"one\r", item);
  // A change of level alone keeps the paragraph in the same list; the next one changes the list
  // style and so starts the second list.
  add(*t, u"two\r", with(*item, {{kListLevelKey, obj(LWListLevel::lookupInstance(2))}}));
  add(*t, u"three\r", with(*item, {{kListStyleKey, s.numbers}}));
  add(*t, u"end of section", first);
  add(*t, u"\uF502", with(*first, {{kCharacterStyleKey, s.emphasis}}));  // a break with other attributes
  // The new section style and column order, without the tag and start of the first section, make
  // this the second section of the same page range. The wide page below brings the third.
  auto second = with(*first, {{kSectionStyleKey, s.twoColumns},
                              {kColumnOrderKey, obj(LWColumnOrder::lookupInstance(1))},
                              {kSectionTagKey, nullptr}, {kSectionStartOnKey, nullptr}});
  add(*t, u"page\f", second);
  add(*t, u"column\uF503", second);
  add(*t, u"last of the range\uF501", second);
  // Derived from base, not from first, so this run has neither the page numbering restart nor the
  // section tag. Its other page style makes the second page range.
  add(*t, u"wide page\u0003", with(*base, {{kPageStyleKey, s.wide}}));
  return t;
}

bool deeplyEqual(const pf::AttributedString& a, const pf::AttributedString& b) {
  return LWAttributedStringDeepComparator::deeplyCompareAttributedString(a, b, true, false);
}

size_t count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  // The search moves on by one unit after a hit, so overlapping hits would be counted too; the
  // tags searched for here cannot overlap. The space at the end of a needle such as "<list " keeps
  // out longer tag names that start the same way.
  for (size_t p = haystack.find(needle); p != std::string::npos; p = haystack.find(needle, p + 1)) ++n;
  return n;
}

TEST(LWTavrenXMLRichText, EveryKindRoundTripsToIdenticalBytesAndAnEqualTextThatXmllintAccepts) {
  RichTextSetup setup;
  Styles s;
  auto text = everyKind(s);
  auto wrapper = archiveText(*text, kDocumentWrite);
  const std::string xml = mainXML(*wrapper);
  int32_t error = 0;
  auto back = readText(wrapper, kDocumentRead, &error);
  ASSERT_NE(back, nullptr) << "error " << error << "\n" << xml;
  EXPECT_EQ(back->string(), text->string());
  EXPECT_TRUE(deeplyEqual(*text, *back)) << xml;
  // Writing the text that was read must give the same bytes, so pool ids and the order of
  // attributes have to come out the same in the second write. This catches losses that the deep
  // comparison might let through.
  EXPECT_EQ(textXML(*back, kDocumentWrite), xml);
  // The position is looked up, because the runs before the image vary in length.
  const uint32_t imageAt = static_cast<uint32_t>(text->string().view().find(u'\uFFFC'));
  EXPECT_NE(dynamic_cast<LWInlineImage*>(back->borrowedAttributeAtIndex(kInlineElementObjectKey, imageAt)), nullptr);

  // The structure as written.
  EXPECT_EQ(count(xml, "<page-range "), 2u);
  EXPECT_EQ(count(xml, "<section "), 3u);
  EXPECT_EQ(count(xml, "<list "), 2u) << xml;
  // This is the page numbering origin of 3 set on the first range; the list start below is the 5
  // set for level 1.
  EXPECT_NE(xml.find("start-at='3'"), std::string::npos);
  EXPECT_NE(xml.find("level-1-start='5'"), std::string::npos);
  EXPECT_NE(xml.find("<tab/><soft-hyphen/><line-break/><dir-break-space/><page-number/><total-number-of-pages/>"
                     "<document-variable index='3'/>"),
            std::string::npos)
      << xml;
  // A page or column break is written inside the paragraph's last span and closes the paragraph
  // itself, so no other paragraph end follows it.
  EXPECT_NE(xml.find("<page-break/></c></p>"), std::string::npos);
  EXPECT_NE(xml.find("<column-break/></c></p>"), std::string::npos);

  tavren_test::TempDir dir;
  const std::string path = (dir.path() / "main.xml").string();
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before xmllint opens it.
  std::ofstream(path, std::ios::binary) << xml;
  // A missing xmllint fails the test, because a silent skip would look the same as a file that was
  // accepted.
  ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) must be installed";
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
}

TEST(LWTavrenXMLRichText, FlagsDecideWhatStructureIsWrittenAndRead) {
  RichTextSetup setup;
  Styles s;
  auto t = pf::make<pf::MutableAttributedString>();
  // The text has one paragraph break, one section break and an end without a break, so the rows
  // can show what becomes of each. With paragraphs alone, "c" gains an end of its own; with full
  // structure and the end-of-text bit, that last end turns into U+0003.
  add(*t, u"a\rb\uF502c", plain(s));
  struct Case {
    int writeFlags, readFlags;
    const char16_t* expected;
  } cases[] = {
      {0, 0, u"abc"},                    // no paragraphs: breaks are not kept
      {0, 4, u"abc\u0003"},              // end of text appended
      {2, 2, u"a\rb\rc\r"},              // the section break ends a paragraph only
      {3, 7, u"a\rb\uF502c\u0003"},      // the last terminator becomes the end of text
  };
  for (const Case& c : cases) {
    auto back = readText(archiveText(*t, c.writeFlags), c.readFlags);
    ASSERT_NE(back, nullptr) << c.writeFlags;
    EXPECT_EQ(back->string(), pf::String(c.expected)) << c.writeFlags << " " << c.readFlags;
  }
  auto empty = pf::make<pf::MutableAttributedString>();
  // Even an empty text gets its end character when bit 4 is set on reading.
  EXPECT_EQ(readText(archiveText(*empty, 3), 7)->string(), pf::String(u"\u0003"));
}

TEST(LWTavrenXMLRichText, ListElementsFollowTheListAttributes) {
  RichTextSetup setup;
  Styles s;
  // The first paragraph is a level 1 item in both the bullets style and the first list; the rows
  // vary just the second paragraph.
  auto item = with(*plain(s), {{kListStyleKey, s.bullets}, {kListLevelKey, obj(LWListLevel::lookupInstance(1))}});
  struct Case {
    pf::Ref<pf::Dictionary> second;
    size_t lists;
  } cases[] = {
      {item, 1},
      {with(*item, {{kListLevelKey, obj(LWListLevel::lookupInstance(3))}}), 1},
      {with(*item, {{kListStyleKey, s.numbers}}), 2},
      {with(*item, {{LWListStartAtKey(2), pf::box(int32_t(4))}}), 2},
      {plain(s), 1},
  };
  // A deeper level stays in the same list, while another list style or another start number opens
  // a second one. A plain second paragraph closes the list and adds none.
  for (const Case& c : cases) {
    auto t = pf::make<pf::MutableAttributedString>();
    add(*t, u"one\r", item);
    add(*t, u"two\r", c.second);
    const std::string xml = textXML(*t, 3);
    EXPECT_EQ(count(xml, "<list "), c.lists) << xml;
    auto back = readText(archiveText(*t, 3), 3);
    ASSERT_NE(back, nullptr);
    auto expected = t->mutableCopy();
    // Reading with flags 3 gives the last paragraph end back as the page range end U+F501, since
    // the range closes there. The expected text is a changed copy, so the source keeps its final
    // return.
    expected->replaceCharacters(pf::Range{t->length() - 1, 1}, pf::String(u"\uF501"));
    EXPECT_TRUE(deeplyEqual(*expected, *back)) << xml;
  }
}

TEST(LWTavrenXMLRichText, SurrogatesAtWindowEndsNeverStallAndLoneHalvesBecomeReplacements) {
  RichTextSetup setup;
  Styles s;
  struct Case {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {std::u16string(255, u'x') + u"\U0001F600" + u"y", std::u16string(255, u'x') + u"\U0001F600" + u"y"},
      {std::u16string(255, u'x') + u"\xD83D" + u"y", std::u16string(255, u'x') + u"\uFFFD" + u"y"},
      {std::u16string(300, u'x') + u"\xD83D", std::u16string(300, u'x') + u"\uFFFD"},
      {std::u16string(1, u'\xDE00').append(3, u'x'), std::u16string(1, u'\uFFFD').append(3, u'x')},
  };
  // After 255 units of x, the emoji takes up units 255 and 256, so a window of 256 units would cut
  // the pair in two. The third row ends the whole text on a lone high half, where no next unit can
  // complete it. A pair must survive as it is; a lone half becomes U+FFFD.
  for (const Case& c : cases) {
    auto t = pf::make<pf::MutableAttributedString>();
    add(*t, c.text, plain(s));
    auto back = readText(archiveText(*t, 0), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->string(), pf::String(std::u16string_view(c.expected)));
  }
}

// Characters XML cannot carry (control characters, U+FFFE, U+FFFF) never reach the file; the rest of the text does.
TEST(LWTavrenXMLRichText, CharactersXMLCannotCarryAreLeftOut) {
  RichTextSetup setup;
  Styles s;
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, u"a\u0001b\uFFFFc\u001Fd\uFFFEe\tf", plain(s));
  const std::string xml = textXML(*t, 0);
  // The first two are looked for as numeric references, the other two as raw UTF-8 bytes, EF BF BF
  // for U+FFFF and EF BF BE for U+FFFE.
  for (const char* bad : {"&#x0001;", "&#x001F;", "\xEF\xBF\xBF", "\xEF\xBF\xBE"})
    EXPECT_EQ(xml.find(bad), std::string::npos) << bad << " in " << xml;
  // The tab is a control character that XML does allow, and it survives as an element.
  EXPECT_EQ(readTextXML(xml, 0)->string(), pf::String(u"abcde\tf"));
}

TEST(LWTavrenXMLRichText, OnlyTheSentinelWriterMakesSelectionSentinels) {
  RichTextSetup setup;
  Styles s;
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, u"a\uF300b\uF301c\uF302", plain(s));
  // Without the sentinel flag the three private characters are treated as stray text, and each
  // becomes U+FFFD.
  EXPECT_EQ(readText(archiveText(*t, 0), 0)->string(), pf::String(u"a\uFFFDb\uFFFDc\uFFFD"));
  // The read flags are 0 here too. The elements in the file bring the sentinels back, so the
  // choice lies with the writer.
  EXPECT_EQ(readText(archiveText(*t, LWTavrenXMLStringEncoder::WriteSelectionSentinels), 0)->string(), t->string());
  // Raw sentinels in a file are text, not a selection.
  const std::string xml = textXML(*t, LWTavrenXMLStringEncoder::WriteSelectionSentinels);
  EXPECT_NE(xml.find("<selection-anchor/>"), std::string::npos) << xml;
  std::string raw = xml;
  // "<selection-anchor/>" is 19 characters long, and EF 8C 80 is U+F300 in UTF-8. The element
  // gives way to the bare character it stands for.
  raw.replace(raw.find("<selection-anchor/>"), 19, "\xEF\x8C\x80");
  // Just the bare character turns into U+FFFD; the two sentinels still written as elements come
  // back.
  EXPECT_EQ(readTextXML(raw, 0)->string(), pf::String(u"a\uFFFDb\uF301c\uF302"));
}

TEST(LWTavrenXMLRichText, AFailedWriteRaisesAndLeavesTheTextAsItWas) {
  RichTextSetup setup;
  Styles s;
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, u"fine\r", plain(s));
  // The first run can be written, so the failure comes after output has begun. That is the harder
  // case for leaving the source text untouched.
  add(*t, u"no style", with(*plain(s), {{kCharacterStyleKey, nullptr}}));
  auto before = t->mutableCopy();
  EXPECT_THROW(textXML(*t, 3), pf::Exception);
  EXPECT_TRUE(t->isEqualToAttributedString(*before));
  auto noParagraphStyle = pf::make<pf::MutableAttributedString>();
  add(*noParagraphStyle, u"x", with(*plain(s), {{kParagraphStyleKey, nullptr}}));
  // A paragraph style is required once paragraphs are written. The same text passes with flags 0
  // below, where no paragraph element needs it.
  EXPECT_THROW(textXML(*noParagraphStyle, 2), pf::Exception);
  EXPECT_NO_THROW(textXML(*noParagraphStyle, 0));
}

// Header and footer texts held as page attributes travel in the page overrides as rich text; an element that a
// writer without that coding left empty reads as no override at all.
TEST(LWTavrenXMLRichText, HeaderAndFooterTextsAmongPageAttributesRoundTripAndEmptyElementsReadAsNone) {
  RichTextSetup setup;
  Styles s;
  // Texts of paragraphs and characters only.
  auto paragraphs = with(*plain(s), {{kSectionStyleKey, nullptr}, {kColumnOrderKey, nullptr}, {kPageStyleKey, nullptr}});
  auto header = pf::make<pf::MutableAttributedString>();
  add(*header, u"Head\rline\u0003", paragraphs);
  auto footer = pf::make<pf::MutableAttributedString>();
  add(*footer, u"\u0003", paragraphs);
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, u"x\u0003", with(*plain(s), {{kOddHeaderTextOverride, header}, {kFirstPageFooterTextOverride, footer}}));
  const std::string xml = textXML(*t, kDocumentWrite);
  // The paragraph element follows the opening tag directly: the nested text has paragraphs but no
  // page range or section around them.
  EXPECT_NE(xml.find("<odd-header-text><p "), std::string::npos) << xml;
  auto back = readTextXML(xml, kDocumentRead);
  ASSERT_NE(back, nullptr) << xml;
  // The pointer is borrowed from back, which has to stay alive while headerBack is in use.
  auto* headerBack = dynamic_cast<pf::AttributedString*>(back->borrowedAttributeAtIndex(kOddHeaderTextOverride, 0));
  ASSERT_NE(headerBack, nullptr) << xml;
  EXPECT_TRUE(deeplyEqual(*header, *headerBack)) << xml;
  // An empty footer text is a paragraph of its own and stays an override.
  auto* footerBack = dynamic_cast<pf::AttributedString*>(back->borrowedAttributeAtIndex(kFirstPageFooterTextOverride, 0));
  ASSERT_NE(footerBack, nullptr) << xml;
  EXPECT_EQ(footerBack->string(), pf::String(u"\u0003"));

  // From and to enclose the whole header element, so the loop can swap it for either empty form
  // and leave the rest of the file as written.
  const size_t from = xml.find("<odd-header-text>");
  const size_t to = xml.find("</odd-header-text>") + std::strlen("</odd-header-text>");
  for (const std::string empty : {"<odd-header-text/>", "<odd-header-text></odd-header-text>"}) {
    auto old = readTextXML(xml.substr(0, from) + empty + xml.substr(to), kDocumentRead);
    ASSERT_NE(old, nullptr) << empty;
    EXPECT_EQ(old->attributeAtIndex(kOddHeaderTextOverride, 0), nullptr) << empty;
    // The footer belongs to the same page overrides and must still be there: an empty header
    // element drops its own entry, not its neighbours.
    EXPECT_NE(old->attributeAtIndex(kFirstPageFooterTextOverride, 0), nullptr) << empty;
  }
}

// The pool and root of a hand-written document text around body.
std::string document(const std::string& body) {
  RichTextSetup setup;
  Styles s;
  auto t = pf::make<pf::MutableAttributedString>();
  // Writing one real character fills the pool with the ids that the bodies refer to, such as cs-0,
  // ps-0, ss-0 and pgs-0. The styles all come from plain, so each of these ids names a style that
  // exists.
  add(*t, u"x\u0003", plain(s));
  const std::string xml = textXML(*t, 3);
  // "<value>" is 7 characters long, so open points just behind it and the new body replaces the
  // old content between the tags.
  const size_t open = xml.find("<value>") + 7;
  return xml.substr(0, open) + body + xml.substr(xml.find("</value>"));
}

// A row with text must read without error and give that text; a row with a null text must fail
// with the given code and return nothing. Empty structure is skipped with a log line, while a
// missing style or an unknown pool id stops the read.
TEST(LWTavrenXMLRichText, HandWrittenFilesReadSafely) {
  RichTextSetup setup;
  // Opens a paragraph and a span; the bodies that use it close both themselves.
  const std::string p = "<p style=\"ps-0\"><c style=\"cs-0\">";
  struct Case {
    const char* name;
    std::string body;
    int32_t error;
    const char16_t* text;
    const char* log;
  } cases[] = {
      {"empty section", "<page-range style=\"pgs-0\"><section style=\"ss-0\"></section>"
                        "<section style=\"ss-0\">" + p + "a</c></p></section></page-range>",
       0, u"a\u0003", "LWTavrenXMLStringDecoder: empty section skipped"},
      {"empty page range", "<page-range style=\"pgs-0\"></page-range><page-range style=\"pgs-0\">"
                           "<section style=\"ss-0\">" + p + "a</c></p></section></page-range>",
       0, u"a\u0003", "LWTavrenXMLStringDecoder: empty page range skipped"},
      {"only empty", "<page-range style=\"pgs-0\"><section style=\"ss-0\"></section></page-range>", 0, u"\u0003",
       "LWTavrenXMLStringDecoder: empty section skipped"},
      {"variables", "<page-range style=\"pgs-0\"><section style=\"ss-0\">" + p +
                        "<document-variable index=\"0\"/><document-variable index=\"21\"/>"
                        "<document-variable index=\"1\"/><document-variable index=\"20\"/><unknown>u</unknown>"
                        "<page-break/></c></p></section></page-range>",
       0, u"\uF7FF\uF7ECu\u0003", nullptr},
      {"page break", "<page-range style=\"pgs-0\"><section style=\"ss-0\">" + p + "a<page-break/></c></p>" + p +
                         "b<column-break/></c></p>" + p + "c</c></p></section></page-range>",
       0, u"a\fb\uF503c\u0003", nullptr},
      {"missing style", "<page-range style=\"pgs-0\"><section style=\"ss-0\"><p><c style=\"cs-0\">a</c></p>"
                        "</section></page-range>",
       LWXMLDelegateAborted, nullptr, nullptr},
      {"unknown style", "<page-range style=\"pgs-9\"></page-range>", LWXMLPooledObjectNotFound, nullptr, nullptr},
      {"unknown language", "<page-range style=\"pgs-0\"><section style=\"ss-0\"><p style=\"ps-0\">"
                           "<c style=\"cs-0\" lang=\"tl-7\">a</c></p></section></page-range>",
       LWXMLPooledObjectNotFound, nullptr, nullptr},
      {"unknown over", "<page-range style=\"pgs-0\"><section style=\"ss-0\" over=\"so-3\"></section></page-range>",
       LWXMLPooledObjectNotFound, nullptr, nullptr},
      {"list level outside a list", "<page-range style=\"pgs-0\"><section style=\"ss-0\">"
                                    "<p style=\"ps-0\" list-level=\"2\"><c style=\"cs-0\">a</c></p></section>"
                                    "</page-range>",
       0, u"a\u0003", nullptr},
  };
  for (const Case& c : cases) {
    // A new capture for every row, so a line logged by one row cannot satisfy the next.
    pf::LogCapture log;
    int32_t error = 0;
    auto back = readTextXML(document(c.body), kDocumentRead, &error);
    EXPECT_EQ(error, c.error) << c.name;
    if (c.text) {
      ASSERT_NE(back, nullptr) << c.name;
      // In the variables row, indexes 0 and 21 give no character, while 1 gives U+F7FF and 20
      // gives U+F7EC, that is U+F800 less the index. Text inside an unknown element is kept, and
      // the closing page break gives way to U+0003.
      EXPECT_EQ(back->string(), pf::String(c.text)) << c.name;
      if (std::string(c.name) == "list level outside a list") {
        // A list level without a list around it is ignored and does not count as an error.
        EXPECT_EQ(back->attributeAtIndex(kListLevelKey, 0), nullptr);
      }
    } else {
      EXPECT_EQ(back, nullptr) << c.name;
    }
    if (c.log) {
      bool found = false;
      // Other log lines may stand beside the expected one; a single match is enough.
      for (const pf::String& line : log.lines()) found |= line == pf::String(c.log);
      EXPECT_TRUE(found) << c.name;
    }
  }
}

// A hand-written file whose last paragraph is all a deletion the display mode hid: its end becomes the text's end
// character, which stays last and outside the packed run.
TEST(LWTavrenXMLRichText, TheEndCharacterStaysLastAfterAHiddenLastParagraph) {
  RichTextSetup setup;
  Styles s;
  auto record = pf::make<LWCharacterInsertionDeletion>(kLWDeletion, false, pf::make<LWChangeAuthor>("Ann", 0, 1, true),
                                                      1000.5, true);
  pf::Ref<pf::MutableDictionary> deleted = plain(s)->mutableCopy();
  deleted->setObject(record, kCharacterDeletionKey);
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, u"x\r", plain(s));
  add(*t, u"abc", deleted);
  add(*t, u"\u0003", plain(s));
  // This first write is needed for its pool, which now holds the deletion record that the new body
  // refers to.
  std::string xml = textXML(*t, kDocumentWrite);
  // The hidden run and the paragraph's end in one span, as another writer may put them.
  const size_t open = xml.find("<value>") + 7;
  // The record's pool id is read from the written file, up to the next quote of either kind, so
  // the test does not depend on which number the writer gave it.
  const size_t cid = xml.find("cid-");
  ASSERT_NE(cid, std::string::npos) << xml;
  const std::string id = xml.substr(cid, xml.find_first_of("'\"", cid) - cid);
  // The writer would put the hidden letters and the end character in separate spans. Here a single
  // deleted span closes the last paragraph, so the reader has to split its end off.
  xml = xml.substr(0, open) + "<page-range style=\"pgs-0\"><section style=\"ss-0\"><p style=\"ps-0\"><c style=\"cs-0\">x</c></p>"
        "<p style=\"ps-0\"><c style=\"cs-0\" deletion=\"" + id + "\">abc</c></p></section></page-range>" +
        xml.substr(xml.find("</value>"));
  int32_t error = 0;
  auto back = readTextXML(xml, kDocumentRead, &error);
  ASSERT_EQ(error, 0) << xml;
  ASSERT_NE(back, nullptr) << xml;
  const std::u16string units(back->string().view());
  // Makes sure there is something between "x\r" and the end character, and protects the calls
  // below from a short text. What the hidden run turns into is left open.
  ASSERT_GE(units.size(), 3u);
  EXPECT_EQ(units.back(), u'\u0003');
  EXPECT_EQ(units.substr(0, 2), u"x\r");
}

TEST(LWTavrenXMLRichText, RunsOfEqualAttributesShareOneDictionaryAndEachLevelStillCounts) {
  RichTextSetup setup;
  // The same span attributes in paragraphs of other attributes, and other span attributes in the same paragraph.
  const std::string body =
      "<page-range style=\"pgs-0\"><section style=\"ss-0\">"
      "<p style=\"ps-0\"><c style=\"cs-0\">a</c><c style=\"cs-0\" var=\"b\">b</c><c style=\"cs-0\">c</c></p>"
      "<p style=\"ps-0\" dir=\"rtl\"><c style=\"cs-0\">d</c><c style=\"cs-0\" var=\"b\">e</c></p>"
      "<p style=\"ps-0\"><c style=\"cs-0\">f</c></p></section></page-range>";
  // One decoder object is used for both passes, so state left over from the first text would show
  // up in the second.
  auto decoder = LWTavrenXMLStringDecoder::decoderWithFlags(kDocumentRead);
  for (int pass = 0; pass < 2; ++pass) {  // a decoder serves one text after another
    SCOPED_TRACE(pass);
    auto back = pf::cast<pf::AttributedString>(styles_test::readArchive(document(body), decoder, nullptr, nullptr));
    ASSERT_TRUE(back);
    // The later checks count on these positions: a is 0, b 1, c 2, d 4, e 5 and f 7, with
    // paragraph ends at 3 and 6 and the text end at 8.
    ASSERT_EQ(back->string(), pf::String(u"abc\rde\rf\u0003"));
    auto at = [&](uint32_t i) { return back->attributesAtIndex(i); };
    std::set<const pf::Dictionary*> distinct;
    // Addresses are collected, not contents, so two equal dictionaries that are separate objects
    // would count twice.
    for (uint32_t i = 0; i < back->length(); ++i) distinct.insert(at(i).get());
    // Two kinds of span in two kinds of paragraph give 2 x 2 = 4. The paragraph ends add none,
    // because they share the dictionary of a neighbouring run.
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_EQ(at(2).get(), at(0).get());
    // The third paragraph gets the dictionary of the first one back, although a right-to-left
    // paragraph stands between them.
    EXPECT_EQ(at(7).get(), at(0).get());
    auto variation = [&](uint32_t i) { return at(i)->objectForKey(kCharacterStyleVariationKey); };
    auto direction = [&](uint32_t i) { return at(i)->objectForKey(kParagraphDirectionKey); };
    // Sharing must not mix up the levels: the variation follows the span, as b and e have it, and
    // the direction follows the paragraph, as d and e have it.
    EXPECT_NE(variation(1), variation(0));
    EXPECT_EQ(variation(4), variation(0));
    EXPECT_EQ(variation(5), variation(1));
    EXPECT_EQ(direction(1), direction(0));
    EXPECT_NE(direction(4), direction(0));
    EXPECT_EQ(direction(5), direction(4));
    EXPECT_EQ(direction(7), direction(0));
    // Every position holds the same number of attributes, so changing one level replaces a value
    // and neither adds nor loses a key.
    for (uint32_t i = 0; i < back->length(); ++i) EXPECT_EQ(at(i)->count(), at(0)->count()) << i;
  }
}

// A registered custom inline: a label whose text is a rich text of its own, so custom inlines can nest.
class Label final : public pf::Object, public LWXMLCoding {
 public:
  explicit Label(pf::Ref<pf::AttributedString> text) : text(std::move(text)) {}
  pf::Ref<pf::AttributedString> text;
  bool isEqual(const pf::Object* other) const override {
    auto* o = dynamic_cast<const Label*>(other);
    return o && o->text->isEqual(text.get());
  }
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    // Flags 0 write the label's text as spans without paragraphs; the decoder made in xmlBuilder
    // uses flags 0 to match.
    LWTavrenXMLStringEncoder::encodeString(*text, coder, 0);
  }
  // Turns the text the decoder has collected into a label. The decoder calls it through the
  // pointer it was given, which is why it takes a dictionary it does not use.
  static pf::Ref<pf::Object> make(LWXMLDecoder& coder, const pf::Dictionary*) {
    return pf::make<Label>(pf::cast<pf::AttributedString>(coder.contentsAttributedString()));
  }
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder() { return pf::make<LWTavrenXMLStringDecoder>(0, &Label::make); }
};

int depth(const pf::AttributedString& text) {
  int d = 0;
  // A text without labels has depth 0, and a label counts one more than the text inside it. With
  // several labels side by side, the deepest one decides.
  for (uint32_t i = 0; i < text.length(); ++i)
    if (auto* label = dynamic_cast<Label*>(text.borrowedAttributeAtIndex(kCustomInlineKey, i)))
      d = std::max(d, 1 + depth(*label->text));
  return d;
}

TEST(LWTavrenXMLRichText, CustomInlinesAreRegisteredClassesOnlyAndNestBoundedly) {
  RichTextSetup setup;
  Styles s;
  LWTavrenXMLCustomInlineBuilder::registerClass<Label>("TestLabel");
  // Labels nested twelve deep.
  pf::Ref<pf::MutableAttributedString> text;
  // The innermost text is a bare "L", because text is still null in the first round. Twelve rounds
  // therefore give eleven labels inside one another.
  for (int level = 0; level < 12; ++level) {
    auto t = pf::make<pf::MutableAttributedString>();
    add(*t, u"L", plain(s));
    if (text) add(*t, u"\uF701", with(*plain(s), {{kCustomInlineKey, pf::make<Label>(text)}}));
    text = t;
  }
  EXPECT_EQ(depth(*text), 11);
  const std::string xml = textXML(*text, 0);
  EXPECT_EQ(count(xml, "<custom-inline><TestLabel>"), 11u);
  auto back = readTextXML(xml, 0);
  ASSERT_NE(back, nullptr);
  // The writer put out all eleven levels, but the reader stops at its maximum. The text still
  // reads: the outer levels are kept and the deeper labels are dropped.
  EXPECT_EQ(depth(*back), LWTavrenXMLCustomInlineBuilder::MaximumDepth);

  // A shallow one round-trips; an unknown class name yields no character.
  auto shallow = pf::make<pf::MutableAttributedString>();
  // The deep label is here just to make the writer put out the opening element; the next step
  // replaces its content with a short one.
  add(*shallow, u"a\uF701b", with(*plain(s), {{kCustomInlineKey, pf::make<Label>(text)}}));
  std::string one = textXML(*shallow, 0);
  // Everything from the custom inline on is cut off, so the new tail has to close the span, the
  // value, the root and the archive by itself.
  one = one.substr(0, one.find("<custom-inline>")) + "<custom-inline><TestLabel>" +
        "<c style=\"cs-0\">in</c></TestLabel></custom-inline>b</c></value></root></archive>";
  auto read = readTextXML(one, 0);
  ASSERT_NE(read, nullptr) << one;
  EXPECT_EQ(read->string(), pf::String(u"a\uF701b"));
  auto* label = dynamic_cast<Label*>(read->borrowedAttributeAtIndex(kCustomInlineKey, 1));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text->string(), pf::String("in"));
  std::string unknown = one;
  // "TestLabel" is 9 characters long. Each round removes one occurrence and "System" does not
  // contain the name, so the loop comes to an end.
  for (size_t p; (p = unknown.find("TestLabel")) != std::string::npos;) unknown.replace(p, 9, "System");
  auto skipped = readTextXML(unknown, 0);
  ASSERT_NE(skipped, nullptr);
  // Neither the placeholder character nor the inner text "in" comes through; the letters around
  // the element stay.
  EXPECT_EQ(skipped->string(), pf::String("ab"));
}

}  // namespace

namespace {

// Reads the content of the element as a plain string. It is a free function because its address is
// what gets installed in the decoder.
pf::Ref<LWXMLObjectBuilding> stringBuilder() { return LWXMLNSStringBuilder::builder(); }

TEST(LWTavrenXMLRichText, PageRangesReadFloatingElementsThroughTheInstalledBuilder) {
  RichTextSetup setup;
  Styles s;
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, u"a\rb\u0003", with(*plain(s), {{kFloatingElementsKey, pf::box(pf::String("floating"))}}));
  auto wrapper = archiveText(*t, kDocumentWrite);
  // The floating elements stand in the page range, ahead of its first section.
  EXPECT_NE(mainXML(*wrapper).find("<floating-elements>floating</floating-elements><section "), std::string::npos);
  // The builder is a setting of the decoder class, not of one reader, so the test clears it first.
  // Without a builder the element is skipped and the text around it is untouched.
  LWTavrenXMLStringDecoder::setFloatingElementsBuilder(nullptr);
  auto skipped = readText(wrapper, kDocumentRead);
  ASSERT_NE(skipped, nullptr);
  EXPECT_EQ(skipped->attributeAtIndex(kFloatingElementsKey, 0), nullptr);
  EXPECT_EQ(skipped->string(), t->string());

  LWTavrenXMLStringDecoder::setFloatingElementsBuilder(&stringBuilder);
  auto read = readText(wrapper, kDocumentRead);
  // Cleared straight after the read and before the assertion, which could leave the test early and
  // let the builder reach tests that run later.
  LWTavrenXMLStringDecoder::setFloatingElementsBuilder(nullptr);
  ASSERT_NE(read, nullptr);
  // The attribute belongs to the whole page range, so every character carries it, the paragraph
  // end and U+0003 included.
  for (uint32_t i = 0; i < read->length(); ++i)
    EXPECT_EQ(read->attributeAtIndex(kFloatingElementsKey, i)->description(), pf::String("floating"));
}

}  // namespace

namespace {

// Dates, bookmarks, hyperlinks and references travel as their own elements; a run of one hyperlink or reference is
// one element and comes back as the same run; writing what was read gives the same bytes.
// A text of one paragraph, as notes and cells hold; titles hold character attributes only.
pf::Ref<pf::AttributedString> styled(const Styles& s, const std::u16string& text, bool paragraphs = true) {
  auto attributes = pf::make<pf::MutableDictionary>();
  // Style, variation and direction differ from those of the text around it, so a nested text that
  // wrongly took over the outer attributes would not compare equal.
  attributes->setObject(s.emphasis, kCharacterStyleKey);
  attributes->setObject(obj(LWCharacterStyleVariation::lookupInstance(1)), kCharacterStyleVariationKey);
  if (paragraphs) {
    attributes->setObject(s.normal, kParagraphStyleKey);
    attributes->setObject(obj(LWParagraphDirection::lookupInstance(1)), kParagraphDirectionKey);
  }
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, text, pf::cast<pf::Dictionary>(attributes->copy()));
  return t;
}

TEST(LWTavrenXMLRichText, InlineObjectsRoundTrip) {
  RichTextSetup setup;
  Styles s;
  auto base = plain(s);
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, u"a", base);
  add(*t, u"\uF6FC", with(*base, {{kInlineDateKey, pf::make<LWInlineDate>(0, pf::String("yyyy"))}}));
  add(*t, u"\uF6FB", with(*base, {{kInlineBookmarkKey, LWBookmark::bookmarkWithTargetID("bm-1")}}));
  auto display = pf::make<pf::AttributedString>(pf::String("go"));
  auto link = pf::make<LWHyperlink>(display.get(), pf::String("https://example.org/"), true, 7);
  // The link makes its own run of characters on top of the base attributes; the reference and the
  // autotitle below are added in the same way.
  t->appendAttributedString(*link->modelString(base.get()));
  auto format = pf::make<LWReferenceFormat>(
      std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String("pg"));
  auto reference = pf::make<LWReference>(pf::String("bm-1"), format, pf::String("xr-1"), 3);
  t->appendAttributedString(*reference->modelString(base.get()));
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *styled(s, u"Intro", false), pf::String("at-9"), 0, 4);
  auto autotitleRun = autotitle->modelString(base.get());
  ASSERT_NE(autotitleRun, nullptr);
  t->appendAttributedString(*autotitleRun);
  auto noteStyle = LWNoteStyle::styleWithNoteStyleName(
      "Notes", s.body.get(), s.normal.get());
  auto streamAttributes = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, pf::Ref<pf::Object>(noteStyle)}});
  auto stream = pf::make<LWNoteStream>("Footnotes", "NS-1", streamAttributes.get(), "", 1);
  add(*t, u"\uF600",
      with(*base, {{kInlineNoteKey, pf::make<LWNote>(*styled(s, u"A note\u0003"), stream)}}));
  // Two pieces of one table, then a piece of another: two "table" elements.
  auto piece = [&s](uint32_t identification) {
    auto cell = pf::make<LWTableCell>(LWGridRectMake(0, 0, 1, 1), *styled(s, u"cell\u0003"),
                                      LWCellVerticalAlignment::middle(), 1.0f, LWBackgroundColor::clearColor(),
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell}, LWTableGrid({50}, {12}, 0, false), 1.0f, 1.0f,
                             identification);
  };
  // Neighbouring pieces with the same identification belong to one table, so 4, 4 and 5 give three
  // characters but two table elements.
  for (uint32_t id : {4u, 4u, 5u}) add(*t, u"\uF400", with(*base, {{kInlineTableKey, piece(id)}}));
  add(*t, u"b", base);

  // Flags 0 leave the outer text without paragraphs. Notes and cells still write theirs, so the
  // structure of a nested text does not depend on the outer flags.
  const std::string xml = textXML(*t, 0);
  // Nested texts carry their structure: paragraphs in notes and cells, spans in titles.
  EXPECT_NE(xml.find("'><p style='"), std::string::npos) << xml;
  EXPECT_NE(xml.find(">A note</c></p></note>"), std::string::npos) << xml;
  EXPECT_NE(xml.find(">cell</c></p></contents>"), std::string::npos) << xml;
  EXPECT_NE(xml.find(">Intro</c></autotitle>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("<characters"), std::string::npos) << xml;
  size_t tables = 0;
  for (size_t p = 0; (p = xml.find("<table>", p)) != std::string::npos; ++p) ++tables;
  EXPECT_EQ(tables, 2u) << xml;
  for (const char* tag : {"<date", "<bookmark", "<hyperlink", "<reference", "<note", "<autotitle"})
    EXPECT_NE(xml.find(tag), std::string::npos) << tag << " in " << xml;
  auto back = readTextXML(xml, 0);
  ASSERT_NE(back, nullptr) << xml;
  EXPECT_EQ(back->string(), t->string());
  for (uint32_t i = 0; i < t->length(); ++i)
    for (const pf::String* key : {&kInlineDateKey, &kInlineBookmarkKey, &kHyperlinkKey, &kInlineReferenceKey,
                                  &kInlineNoteKey, &kInlineTableKey, &kInlineAutotitleKey})
      EXPECT_TRUE(LWObjectsOrNilsDeeplyEqual(t->borrowedAttributeAtIndex(*key, i), back->borrowedAttributeAtIndex(*key, i),
                                             false))
          << i << " " << key->utf8();
  EXPECT_EQ(textXML(*back, 0), xml);
  // The run of the reference carries one object.
  const uint32_t r = back->length() - 6 - autotitleRun->length();
  // After the reference come the autotitle run, one note, three table pieces and "b". That makes 5
  // units besides the autotitle, so r is the last unit of the reference run.
  EXPECT_NE(back->borrowedAttributeAtIndex(kInlineReferenceKey, r), nullptr);
  // Two units earlier is still the same run, and it must hold the same object; a run split into
  // several references would give different ones.
  EXPECT_EQ(back->borrowedAttributeAtIndex(kInlineReferenceKey, r), back->borrowedAttributeAtIndex(kInlineReferenceKey, r - 2));
}

}  // namespace
