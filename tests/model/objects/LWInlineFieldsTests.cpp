/*
 * Checks the small fields that live inside text: hyperlinks, bookmarks and dates. For links it
 * follows the text from display form to the placeholder run put into the model, and for all three
 * it reads values back from XML. Runtime identifications are separate from content, so deep
 * equality is tested between objects created independently. Odd input such as a malformed target
 * or an unknown date type must still give a usable object.
 */
#include <gtest/gtest.h>

#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

pf::Ref<pf::AttributedString> plain(const char* s) { return pf::make<pf::AttributedString>(pf::String(s)); }

}  // namespace

TEST(LWHyperlink, RenderedStringAndRunInTheText) {
  auto empty = pf::make<LWHyperlink>(plain("").get(), "https://example.org/", true, 0);
  // A link without text shows one mark character of its own, so it still has something to display;
  // otherwise a different mark follows the text.
  EXPECT_EQ(empty->renderedString()->string(), pf::String(u"\uF41A"));
  auto link = pf::make<LWHyperlink>(plain("abc").get(), "https://example.org/", true, 0);
  EXPECT_EQ(link->renderedString()->string(), pf::String(u"abc\uF41B"));
  EXPECT_EQ(link->renderedString(), link->renderedString());

  auto insertion = pf::make<pf::StringObject>("insertion record");
  auto surrounding = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kCharacterInsertionKey, insertion}, {kHyperlinkKey, pf::make<pf::StringObject>("old")}});
  // The run has one placeholder for each rendered character: "abc" plus its end mark makes four.
  // The surrounding attributes are carried over, except that the old hyperlink entry gives way to
  // this link.
  auto run = link->modelString(surrounding.get());
  ASSERT_EQ(run->string(), pf::String(u"\uF702\uF702\uF702\uF702"));
  EXPECT_EQ(run->attributeAtIndex(kHyperlinkKey, 3).get(), link.get());
  EXPECT_EQ(run->attributeAtIndex(kCharacterInsertionKey, 0).get(), insertion.get());

  // Editing the text keeps the identification, so the result still counts as the same link, while
  // a separately made link has another.
  auto edited = link->hyperlinkBySettingDisplayText(plain("abcd").get());
  EXPECT_EQ(edited->identification(), link->identification());
  EXPECT_NE(empty->identification(), link->identification());
}

TEST(LWHyperlink, TargetsAreKeptAsGivenAndMalformedOnesFlagged) {
  struct {
    const char* url;
    bool wellFormed;
  } cases[] = {
      {"https://example.org/a?b=c#d", true}, {"mailto:someone@example.org", true}, {"file:///tmp/x", true},
      {"HTTP://EXAMPLE.ORG", true},          {"ftp://host/%41", true},            {"", false},
      {"example.org", false},                {"http://", false},                  {"http://exa mple.org", false},
      {"javascript alert", false},           {"1http://x", false},                {"http://x/%4", false},
      {"http://x/<script>", false},          {"http:", false},                    {"http://x/\x7f", false},
  };
  // The target is stored unchanged in either case; only the flag differs. A scheme must start with
  // a letter, a percent sign needs two hex digits ("%41" passes, "%4" does not), and "file" may
  // lack a host where "http" may not.
  for (const auto& c : cases) {
    auto link = pf::make<LWHyperlink>(plain("t").get(), c.url, true, 0);
    EXPECT_EQ(link->urlString(), pf::String(c.url));
    EXPECT_EQ(link->hasWellFormedURL(), c.wellFormed) << c.url;
  }
}

TEST(LWHyperlink, ReadingGivesANewIdentificationAndKeepsTheTarget) {
  auto link = pf::make<LWHyperlink>(plain("here").get(), "not a url", false, 0);
  std::string xml = values_test::valueXML(link.get());
  auto a = pf::cast<LWHyperlink>(values_test::readValueXML(xml, LWHyperlink::xmlBuilder()));
  auto b = pf::cast<LWHyperlink>(values_test::readValueXML(xml, LWHyperlink::xmlBuilder()));
  ASSERT_TRUE(a && b) << xml;
  EXPECT_NE(a->identification(), b->identification());
  // a and b come from the same XML but have different identifications, so equality must leave
  // these out.
  EXPECT_TRUE(a->isDeeplyEqual(b.get(), false));
  EXPECT_TRUE(a->isDeeplyEqual(link.get(), false));
  EXPECT_EQ(a->urlString(), pf::String("not a url"));
  EXPECT_FALSE(a->hasWellFormedURL());
  EXPECT_FALSE(a->displayAsLink());
  // A null target makes the comparison fail, even for a link compared with itself.
  auto noURL = pf::make<LWHyperlink>(plain("here").get(), pf::String(), false, 0);
  EXPECT_FALSE(noURL->isDeeplyEqual(noURL.get(), false));
}

TEST(LWBookmark, IdentificationsAndReading) {
  auto mark = LWBookmark::bookmarkWithTargetID("intro");
  auto renamed = mark->bookmarkWithNewXrefTargetID("chapter-1");
  // Unlike an edited hyperlink, a retargeted bookmark gets a new identification.
  EXPECT_NE(renamed->runtimeIdentification(), mark->runtimeIdentification());
  EXPECT_EQ(pf::make<LWBookmark>("x", 77)->runtimeIdentification(), 77u);
  // The counter is shared by bookmarks that get no explicit number. After UINT32_MAX it goes on
  // with 1 and skips 0; a bookmark created later in the process counts on from there.
  LWBookmark::setNextIdentificationForTesting(UINT32_MAX);
  EXPECT_EQ(LWBookmark::bookmarkWithTargetID("a")->runtimeIdentification(), UINT32_MAX);
  EXPECT_EQ(LWBookmark::bookmarkWithTargetID("b")->runtimeIdentification(), 1u);

  auto read = pf::cast<LWBookmark>(values_test::readValueAttributes("target-id='chapter-1'", LWBookmark::xmlBuilder()));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isDeeplyEqual(renamed.get(), false));
}

TEST(LWInlineDate, OldFormatsAreConvertedInOrder) {
  const char* locale = "en_US";
  auto longDate = LWInlineDate::formatStringForLongDate(locale);
  EXPECT_EQ(longDate, pf::String("EEEE, MMMM d, y"));
  // The pattern holds both %A and %e, and the long date wins; %e without %A gives the short date.
  // A pattern that matches none of the old forms, such as "%Y", comes back as it was.
  EXPECT_EQ(LWInlineDate::convertOldDateFormatStringIfNeeded("%A %e", locale), longDate);
  EXPECT_EQ(LWInlineDate::convertOldDateFormatStringIfNeeded("%e.%m", locale),
            LWInlineDate::formatStringForShortDate(locale));
  EXPECT_EQ(LWInlineDate::convertOldDateFormatStringIfNeeded("%1I:%M", locale), LWInlineDate::formatStringForTime(locale));
  EXPECT_EQ(LWInlineDate::convertOldDateFormatStringIfNeeded("%Y", locale), pf::String("%Y"));
  EXPECT_EQ(LWInlineDate::convertOldDateFormatStringIfNeeded("d MMM y", locale), pf::String("d MMM y"));

  // 1 January 2001 at noon GMT, in a pattern that does not depend on the time zone's day.
  auto date = pf::Date::withTimeIntervalSinceReferenceDate(12 * 3600);
  // Noon leaves 12 hours to the start of the year, so a zone 12 hours behind GMT still prints
  // 2001. At midnight GMT, one hour behind would already give 2000.
  EXPECT_EQ(LWInlineDate::stringForDate(*date, "y", locale), pf::String("2001"));
}

TEST(LWInlineDate, TypesAndReading) {
  EXPECT_EQ(LWInlineDate::dateTypeToString(7), pf::String("none"));
  EXPECT_EQ(LWInlineDate::stringToDateType("document-opening-date"), 2);
  auto read = pf::cast<LWInlineDate>(
      values_test::readValueAttributes("type='tomorrow' format-string='d.M.y'", LWInlineDate::xmlBuilder()));
  ASSERT_TRUE(read);
  // An unknown type name does not make reading fail; it falls back to 0.
  EXPECT_EQ(read->dateType(), 0);
  auto date = pf::make<LWInlineDate>(kLWDateTypeDocumentCreation, "d.M.y");
  auto back = pf::cast<LWInlineDate>(values_test::readValueXML("", LWInlineDate::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->formatString(), pf::String(""));
  std::string xml = values_test::mainXML(*values_test::archive(date.get()));
  EXPECT_NE(xml.find("type='document-creation-date' format-string='d.M.y'"), std::string::npos) << xml;
  EXPECT_TRUE(date->isDeeplyEqual(pf::make<LWInlineDate>(1, "d.M.y").get(), false));
  EXPECT_FALSE(date->isDeeplyEqual(pf::make<LWInlineDate>(2, "d.M.y").get(), false));
}
