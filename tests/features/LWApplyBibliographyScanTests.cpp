// Applying a scan to a text: citations of the main text, a note and a table cell rebuilt in document order, only
// where they change (an unchanged table stays shared), their options honoured, unreadable RTF shown as "???",
// length changes reported, and the bibliography section added, replaced and removed.

#include <gtest/gtest.h>

#include <algorithm>

#include "features/bibliography/LWApplyBibliographyScan.h"
#include "features/bibliography/LWSABibliography.h"
#include "model/notes/LWNote.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/Exception.h"

namespace {

// Wraps one value in a dictionary so that a single placeholder character can carry it as an
// attribute. Notes and tables enter the text below this way, each as one character plus its
// object.
pf::Ref<pf::Dictionary> with(const pf::String& key, pf::Ref<pf::Object> value) {
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(std::move(value), key);
  return d;
}

// Makes a temporary citation and returns the run of text that stands for it. The two flags are
// stored in the citation itself and not in the scan, so one scan can treat neighbouring citations
// differently. All other options stay off or empty.
pf::Ref<pf::AttributedString> citationRun(const char* temp, bool selfRemove = false, bool dontEnclose = false) {
  auto c = pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String(temp)),
                                        pf::make<pf::AttributedString>(), pf::String(""), false, selfRemove,
                                        dontEnclose, false, 0);
  return c->modelString(nullptr);
}

// Final citations of these tests are plain text: the reader hands their bytes over as text, and "{bad" is refused.
void plainReader(std::string_view rtf, LWResolvedCitationRTFBuilder& builder) {
  if (rtf.find('{') != std::string_view::npos) pf::Exception::raise("LWRTFInvalid", "unmached brace");
  builder.pushRTFCharacters(reinterpret_cast<const uint8_t*>(rtf.data()), uint32_t(rtf.size()));
  builder.finishedParsing();
}

// Keeps the reported length differences and ignores where they happened; the test needs to know
// that changes were announced, not their positions.
struct Reports : LWElementLengthChangeNotificationClient {
  std::vector<int32_t> deltas;
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange&, int32_t delta) override {
    deltas.push_back(delta);
  }
};

// The citations shown in document order, as their rendered texts.
std::vector<std::string> shown(const pf::AttributedString& text) {
  // Walks the text character by character and calls itself for table cells and note texts, so
  // nested citations are listed at the place of the character that holds them. The prefixes
  // "cell:" and "note:" tell in the result which container a citation came from.
  std::vector<std::string> out;
  for (uint32_t i = 0; i < text.length(); ++i) {
    auto* c = dynamic_cast<LWExternalCitation*>(text.borrowedAttributeAtIndex(kInlineExternalCitationKey, i));
    if (auto* table = dynamic_cast<LWTable*>(text.borrowedAttributeAtIndex(kInlineTableKey, i))) {
      for (const auto& cell : table->cells())
        for (const std::string& s : shown(*cell->contents())) out.push_back("cell:" + s);
    }
    if (auto* note = dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, i))) {
      for (const std::string& s : shown(*note->text())) out.push_back("note:" + s);
    }
    // Characters without a citation, among them the note and table placeholders already handled
    // above, end their turn here.
    if (!c) continue;
    std::u16string rendered = c->renderedString()->string().u16();
    // Drops the private-use characters U+F400 to U+F7FF from the rendered text, so that the
    // comparisons see the readable part and not internal marks.
    rendered.erase(std::remove_if(rendered.begin(), rendered.end(), [](char16_t u) { return u >= 0xF400 && u < 0xF800; }),
                   rendered.end());
    out.push_back(pf::String(std::move(rendered)).utf8());
    // Jumps to the last character of the citation, and the loop's own step then leaves it. For a
    // citation at 4 with length 10, i becomes 13 and the loop goes on at 14; without the jump the
    // same citation would be listed once per character.
    i = getCitationRangeAtOffset(text, i).location + getCitationRangeAtOffset(text, i).length - 1;
  }
  return out;
}

// The stages build on one another: probe, apply, repeat, replace the bibliography, remove it. All
// work on the same text, so their order matters, and the index is set back to 0 before each call
// because a call counts it up.
TEST(LWApplyBibliographyScan, RebuildsCitationsAndTheBibliography) {
  auto cellText = pf::make<pf::MutableAttributedString>();
  cellText->appendAttributedString(*citationRun("Jones 1998"));
  cellText->appendAttributedString(pf::AttributedString(pf::String(u"\u0003")));
  // Text without a citation. It serves in both tables, once beside a cell that must change and
  // once alone, where nothing may change.
  auto quietCell = pf::make<pf::MutableAttributedString>(pf::AttributedString(pf::String(u"plain\u0003")));
  auto cell = [](const pf::AttributedString& contents) {
    return pf::make<LWTableCell>(LWGridRectMake(0, 0, 1, 1), contents, LWCellVerticalAlignment::top(), 2.0f,
                                 LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  };
  // One cell with a citation and one without: the change in the first is enough to make the whole
  // table a new object.
  auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(*cellText), cell(*quietCell)},
                                 LWTableGrid({40, 40}, {12}, 0, false), 1.0f, 1.0f, 9);
  // The control case: no cell holds a citation, so this very object must still be in the text
  // after the scan.
  auto quietTable = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(*quietCell)},
                                      LWTableGrid({40}, {12}, 0, false), 1.0f, 1.0f, 10);
  auto noteText = pf::make<pf::MutableAttributedString>();
  // The last argument asks for no enclosing, which is why this citation ends up as "Cohen, 1999"
  // while the scan's bracket turns Smith's into "(Smith, 2000)".
  noteText->appendAttributedString(*citationRun("Cohen 1999", false, true));
  noteText->appendAttributedString(pf::AttributedString(pf::String(u"\u0003")));
  auto note = pf::make<LWNote>(*noteText, nullptr);

  auto text = pf::make<pf::MutableAttributedString>();
  text->appendAttributedString(pf::AttributedString(pf::String("See ")));
  text->appendAttributedString(*citationRun("Smith 2000"));
  text->appendAttributedString(pf::AttributedString(pf::String(u"\uF600"), with(kInlineNoteKey, note)));
  text->appendAttributedString(pf::AttributedString(pf::String(u"\uF400"), with(kInlineTableKey, table)));
  // The two tables stand side by side on purpose; the search for two U+F400 in a row further down
  // relies on it to find the second one.
  text->appendAttributedString(pf::AttributedString(pf::String(u"\uF400"), with(kInlineTableKey, quietTable)));
  // This citation removes itself: it still uses up its final text "gone" but shows nothing
  // afterwards.
  text->appendAttributedString(*citationRun("Gone 2001", true));
  text->appendAttributedString(*citationRun("Bad 2002"));
  text->appendAttributedString(pf::AttributedString(pf::String(u".\r\u0003")));
  // Edits made through the wrapper have to be visible in the wrapped text, since all later checks
  // read from text and not from string.
  pf::Ref<LWString> string = LWString::wrapping(text, false);

  // Document order: main text, the note at its character, the table's cell, then the rest of the main text.
  const std::vector<pf::String> finals = {pf::String("Smith, 2000"), pf::String("Cohen, 1999"),
                                          pf::String("Jones, 1998"), pf::String("gone"), pf::String("{bad")};
  Reports reports;
  LWBibliographyScanApplication scan;
  // The scan holds a pointer to the list, not a copy, so finals must live as long as the scan is
  // applied.
  scan.finalCitations = &finals;
  scan.bracketCharacter = '(';
  scan.forceRenderAsFinal = true;
  scan.lengthChangeClient = &reports;
  // Replaces the RTF reader by the simple one above, which keeps this test independent of real RTF
  // parsing.
  scan.readCitationRTF = plainReader;
  auto bibliography = pf::make<pf::AttributedString>(pf::String("Smith, J. (2000).\r"));
  uint32_t index = 0;
  // The last flag, true here, makes this a probe: the answer says whether applying would change
  // something, and the text stays as it is.
  EXPECT_TRUE(applyBibliographyScan(*string, scan, nullptr, true, true, LWDocumentPart::mainColumnPart(),
                                    LWTextLocationMakePlain(0), true, index));
  EXPECT_EQ(shown(*text)[0], "Smith 2000");  // probing changes nothing
  index = 0;
  ASSERT_TRUE(applyBibliographyScan(*string, scan, bibliography.get(), true, true, LWDocumentPart::mainColumnPart(),
                                    LWTextLocationMakePlain(0), false, index));
  // One counter runs through all containers: three citations in the main text, one in the note and
  // one in the cell give 5. If a container skipped or restarted it, later citations would receive
  // the wrong final text.
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(shown(*text), (std::vector<std::string>{"(Smith, 2000)", "note:Cohen, 1999", "cell:(Jones, 1998)", "",
                                                     "???"}));
  uint32_t tableAt = text->string().rangeOfString(pf::String(u"\uF400")).location;
  auto* newTable = dynamic_cast<LWTable*>(text->borrowedAttributeAtIndex(kInlineTableKey, tableAt));
  ASSERT_NE(newTable, nullptr);
  EXPECT_NE(newTable, table.get());
  EXPECT_EQ(table->cells()[0]->contents()->string().length(), cellText->length());  // the original is untouched
  // The search finds the first of the two neighbouring tables, and adding 1 gives the second.
  // Comparing pointers, not contents, proves that the unchanged table is still the shared one.
  uint32_t quietAt = text->string().rangeOfString(pf::String(u"\uF400\uF400")).location + 1;
  EXPECT_EQ(text->borrowedAttributeAtIndex(kInlineTableKey, quietAt), quietTable.get());
  EXPECT_FALSE(reports.deltas.empty());

  // The bibliography became the last section, after a break of its own.
  pf::String all = text->string();
  ASSERT_TRUE(all.hasSuffix(pf::String(u".\r\uF502Smith, J. (2000).\r\u0003")));
  // The bibliography has 18 characters including its return, and the closing U+0003 makes 19, so
  // this index is the "S" of "Smith, J.".
  uint32_t bibStart = all.length() - 19;
  EXPECT_TRUE(text->borrowedAttributeAtIndex(kSectionTagKey, bibStart));

  // The same answer again changes nothing.
  index = 0;
  // A null bibliography means "leave the section alone": with the citations already final there is
  // nothing to do, although a bibliography section exists.
  EXPECT_FALSE(applyBibliographyScan(*string, scan, nullptr, true, true, LWDocumentPart::mainColumnPart(),
                                     LWTextLocationMakePlain(0), false, index));

  // A new bibliography replaces the section; an empty one removes it.
  auto shorter = pf::make<pf::AttributedString>(pf::String("S.\r"));
  index = 0;
  // The citations are final by now, so the true answer comes from the bibliography alone.
  ASSERT_TRUE(applyBibliographyScan(*string, scan, shorter.get(), true, true, LWDocumentPart::mainColumnPart(),
                                    LWTextLocationMakePlain(0), false, index));
  EXPECT_TRUE(text->string().hasSuffix(pf::String(u".\r\uF502S.\r\u0003")));
  index = 0;
  auto none = pf::make<pf::AttributedString>();
  // An empty bibliography differs from a null one: it is a request to take the section out, and
  // that counts as a change.
  ASSERT_TRUE(applyBibliographyScan(*string, scan, none.get(), true, true, LWDocumentPart::mainColumnPart(),
                                    LWTextLocationMakePlain(0), false, index));
  EXPECT_FALSE(text->string().contains(pf::String("S.\r")));
  // The assignment yields index itself, so it is reset and passed by reference in one step. With
  // the section gone, the probe for another empty bibliography finds nothing to remove.
  EXPECT_FALSE(applyBibliographyScan(*string, scan, none.get(), true, true, LWDocumentPart::mainColumnPart(),
                                     LWTextLocationMakePlain(0), true, index = 0));
}

}  // namespace

namespace {

// Final citations as the reference manager sends them: RTF fragments read by the document's RTF reader, in the code
// page they name; malformed RTF shows "???".
TEST(LWApplyBibliographyScan, FinalCitationsAreReadAsRTF) {
  auto text = pf::make<pf::MutableAttributedString>();
  text->appendAttributedString(*citationRun("Smith 2000"));
  text->appendAttributedString(*citationRun("Cohen 1999"));
  text->appendAttributedString(*citationRun("Broken"));
  text->appendAttributedString(pf::AttributedString(pf::String(u".\r\u0003")));
  pf::Ref<LWString> string = LWString::wrapping(text, false);
  // The second fragment names code page 1255, where the Hebrew letters start at 0xE0 for U+05D0.
  // So \'f9 lies 0x19 further on and becomes U+05E9. The third fragment never closes its groups.
  const std::vector<pf::String> finals = {pf::String("{\\rtf1\\ansi {\\b Smith}, 2000}"),
                                          pf::String("{\\rtf1\\ansi\\ansicpg1255 \\'f9\\'ec\\'e5\\'ed, 1999}"),
                                          pf::String("{\\rtf1 {\\b open")};
  // No reader is set here, unlike in the test above, so the scan's default one has to parse the
  // fragments. No length change client is set either, and the scan must work without one.
  LWBibliographyScanApplication scan;
  scan.finalCitations = &finals;
  scan.bracketCharacter = '(';
  scan.forceRenderAsFinal = true;
  uint32_t index = 0;
  ASSERT_TRUE(applyBibliographyScan(*string, scan, nullptr, true, true, LWDocumentPart::mainColumnPart(),
                                    LWTextLocationMakePlain(0), false, index));
  EXPECT_EQ(shown(*text), (std::vector<std::string>{"(Smith, 2000)", "(\u05E9\u05DC\u05D5\u05DD, 1999)", "???"}));
}

}  // namespace
