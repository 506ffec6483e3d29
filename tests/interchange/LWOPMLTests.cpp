// OPML: the outline buffer's bytes, export of a document checked by xmllint and read by pandoc, import of our own
// and pandoc's outlines, and the reader's refusals.
#include <gtest/gtest.h>

#include <string>

#include "foundation/xml/LWXMLParserError.h"
#include "interchange/InterchangeTestSupport.h"
#include "interchange/opml/LWOPMLBuffer.h"
#include "interchange/opml/LWOPMLDocumentBuilder.h"
#include "interchange/opml/LWOPMLExporter.h"
#include "interchange/opml/LWOPMLParser.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "layout/layout/LWAutotitleMap.h"
#include "model/text/LWObjectCharacters.h"

using namespace interchange_test;
using tavren_test::shellQuoted;

namespace {

// The length is passed explicitly, so the result does not depend on a terminating zero and keeps
// zero bytes inside the data.
std::string bytesOf(const pf::Data& data) { return std::string(reinterpret_cast<const char*>(data.bytes()), data.length()); }

struct Outline {
  std::vector<std::pair<int32_t, std::string>> headings;  // level, title
  std::string text;                                        // the plain text of the built document
};

// Reads OPML bytes into a document text with the fixture's styles; the headings and the plain text.
Outline readOutline(const DocumentFixture& f, const std::string& bytes, int32_t* result) {
  // The base attributes are left to right, so a right-to-left paragraph in the result was made so
  // by the builder.
  auto builder = pf::make<LWOPMLDocumentBuilder>(f.set.get(), f.setup.get(), f.base().get());
  // The parser feeds the builder while it runs. The document text is therefore taken from the
  // builder after parseOPML() has returned.
  auto parser = pf::make<LWOPMLParser>(pf::make<pf::Data>(bytes.data(), bytes.size()), builder.get());
  *result = parser->parseOPML();
  Outline o;
  // Refused input comes through here as well, so documentText() has to give a string even when the
  // parse failed; such rows expect no headings in it.
  const pf::AttributedString& text = *builder->documentText();
  // A heading may occupy several autotitle characters in a row. The first yields the entry and the
  // inner loop skips the rest: for a run at 5 to 7 the heading is recorded at 5, i moves to 7 and
  // the search resumes at 8. Two headings are counted apart only if another character stands
  // between their runs.
  for (uint32_t i = 0; i < text.length(); ++i) {
    if (text.string()[i] != kLWAutotitleCharacter) continue;
    auto* a = dynamic_cast<LWAutotitle*>(text.borrowedAttributeAtIndex(kInlineAutotitleKey, i));
    if (!a) continue;
    o.headings.push_back({a->streamSpec().level, a->attributedTitle()->string().utf8()});
    while (i + 1 < text.length() && text.string()[i + 1] == kLWAutotitleCharacter) ++i;
  }
  o.text = LWPlainTextExporter::convertTavrenStringToPlainString(&text, nullptr, f.setup.get(),
                                                                 LWAutotitleMap::kNoDisplayMode, nullptr, nullptr)
               .utf8();
  return o;
}

}  // namespace

TEST(LWOPMLBuffer, NestsOutlinesByLevel) {
  auto b = pf::make<LWOPMLBuffer>();
  b->startWithDocumentTitle("T & co");
  b->addOutlineWithTitle("One", 0);
  // The note carries no level or title. It goes to the outline added last, here "One", so it must
  // follow that outline before the next is added.
  b->addOutlineNote("first line\nsecond line");
  b->addOutlineWithTitle("One.a", 1);
  b->addOutlineWithTitle("One.b", 1);
  b->addOutlineWithTitle("Two", 0);
  // Jumps from level 0 to level 2. The expected output has an outline without text in between, so
  // "Deep" really sits two levels below the body.
  b->addOutlineWithTitle("Deep", 2);
  // Closes the outlines still open and the body, so it has to come before produceData().
  b->finish();
  // The line break in the note is expected as a character reference, because an XML reader turns a
  // raw line break in an attribute into a space. The ampersand in the title is escaped.
  EXPECT_EQ(bytesOf(*b->produceData()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<opml version='1.0'><head><title>T &amp; co</title></head><body>"
            "<outline text='One' _note='first line&#x000A;second line'><outline text='One.a'/><outline text='One.b'/>"
            "</outline><outline text='Two'><outline><outline text='Deep'/></outline></outline></body></opml>");
}

TEST(LWOPMLExporter, DocumentOutlineIsValidAndReadByPandoc) {
  DocumentFixture f;
  tavren_test::TempDir dir;
  f.save(dir / "doc.tavren");
  ASSERT_EQ(convert("--content " + shellQuoted(dir / "doc.tavren") + " " + shellQuoted(dir / "doc.opml")), 0);
  // Kept for the end of the test, where the project's own parser reads the same bytes that xmllint
  // and pandoc are given.
  const std::string opml = tavren_test::readFile(dir / "doc.opml");
  int status = -1;
  // With --noout xmllint prints nothing but its complaints, so the output is useful as the failure
  // message.
  std::string out = tavren_test::commandOutput("xmllint --noout " + shellQuoted(dir / "doc.opml"), &status);
  EXPECT_EQ(status, 0) << out;
  // pandoc reads the headings as headings, the notes as their text.
  out = tavren_test::commandOutput("pandoc -f opml -t markdown --wrap=none " + shellQuoted(dir / "doc.opml"), &status);
  ASSERT_EQ(status, 0) << out;
  // Heading level 0 becomes one hash and level 1 two, so the search strings check the levels as
  // well as the titles.
  const size_t intro = out.find("# Introduction"), details = out.find("## Details");
  EXPECT_NE(intro, std::string::npos) << out;
  EXPECT_NE(details, std::string::npos) << out;
  EXPECT_LT(intro, out.find("Plain words with caf\xC3\xA9")) << out;
  // Together with the line above this puts the paragraph between the two headings. If the
  // paragraph were missing, find() would give npos, the largest size_t, and this comparison would
  // fail.
  EXPECT_LT(out.find("Plain words"), details) << out;
  // The table has no outline of its own; its cells appear in the note text, joined by a space.
  EXPECT_NE(out.find("first cell second cell"), std::string::npos) << out;

  // Without content no note is written.
  ASSERT_EQ(convert(shellQuoted(dir / "doc.tavren") + " " + shellQuoted(dir / "bare.opml")), 0);
  EXPECT_EQ(tavren_test::readFile(dir / "bare.opml").find("_note"), std::string::npos);

  // Our reader reads our outline back: the same headings at the same levels, the notes as paragraphs.
  int32_t result = -1;
  const Outline back = readOutline(f, opml, &result);
  EXPECT_EQ(result, 0);
  // Stops the test here if the count is wrong, since the next lines index the vector.
  ASSERT_EQ(back.headings.size(), 2u);
  EXPECT_EQ(back.headings[0], (std::pair<int32_t, std::string>{0, "Introduction"}));
  EXPECT_EQ(back.headings[1], (std::pair<int32_t, std::string>{1, "Details"}));
  // In the fixture a tab stands between "tab" and "here"; after the round trip a space is expected
  // in its place. The \r shows that the note became a paragraph of its own.
  EXPECT_NE(back.text.find("Plain words with caf\xC3\xA9 and a tab here.\r"), std::string::npos) << back.text;
}

TEST(LWOPMLParser, ReadsWhatPandocWrites) {
  DocumentFixture f;
  tavren_test::TempDir dir;
  // Beta is nested under Alpha and Gamma returns to the top, so the reader has to go down a level
  // and come back up.
  tavren_test::writeFile(dir / "in.md", "# Alpha\n\nFirst text.\n\n## Beta\n\nSecond text.\n\n# Gamma\n");
  int status = -1;
  // Option -s makes pandoc write a complete OPML document with its head, not just the outline
  // elements.
  const std::string out =
      tavren_test::commandOutput("pandoc -f markdown -t opml -s " + shellQuoted(dir / "in.md") + " -o " +
                                 shellQuoted(dir / "out.opml"), &status);
  ASSERT_EQ(status, 0) << out;
  int32_t result = -1;
  const Outline o = readOutline(f, tavren_test::readFile(dir / "out.opml"), &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(o.headings.size(), 3u);
  // Levels are one less than the number of hashes in the Markdown.
  EXPECT_EQ(o.headings[0], (std::pair<int32_t, std::string>{0, "Alpha"}));
  EXPECT_EQ(o.headings[1], (std::pair<int32_t, std::string>{1, "Beta"}));
  EXPECT_EQ(o.headings[2], (std::pair<int32_t, std::string>{0, "Gamma"}));
  EXPECT_NE(o.text.find("First text."), std::string::npos) << o.text;
  EXPECT_LT(o.text.find("First text."), o.text.find("Second text.")) << o.text;

  // The converter makes a document of it with a template's styles.
  f.save(dir / "template.tavren");
  ASSERT_EQ(convert("--template " + shellQuoted(dir / "template.tavren") + " " + shellQuoted(dir / "out.opml") + " " +
                    shellQuoted(dir / "outline.tavren")),
            0);
  // Converts the new document once more, to plain text, so its content can be searched as a
  // string.
  ASSERT_EQ(convert(shellQuoted(dir / "outline.tavren") + " " + shellQuoted(dir / "outline.txt")), 0);
  EXPECT_NE(tavren_test::readFile(dir / "outline.txt").find("Second text."), std::string::npos);
}

// Outlines and notes in a right-to-left script become right-to-left paragraphs; the others stay left to right.
TEST(LWOPMLParser, RightToLeftOutlinesAreRightToLeftParagraphs) {
  DocumentFixture f;
  auto builder = pf::make<LWOPMLDocumentBuilder>(f.set.get(), f.setup.get(), f.base().get());
  // The first outline has a Hebrew title and a note of two lines, one Hebrew and one English, so
  // direction has to be chosen for each line and not once for the outline. The break is written as
  // &#10; because that survives attribute reading as a line feed.
  const std::string opml =
      "<?xml version=\"1.0\"?><opml version=\"1.0\"><head/><body><outline text=\"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\" "
      "_note=\"\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D&#10;English line\"/><outline text=\"English\"/></body></opml>";
  auto parser = pf::make<LWOPMLParser>(pf::make<pf::Data>(opml.data(), opml.size()), builder.get());
  ASSERT_EQ(parser->parseOPML(), 0);
  const pf::AttributedString& text = *builder->documentText();
  const std::u16string s(text.string().view());
  // Looks at the attributes of the first character of the first match, so a word passed here
  // should not occur earlier in the text.
  auto direction = [&](const std::u16string& word) {
    const size_t at = s.find(word);
    EXPECT_NE(at, std::u16string::npos);
    return text.attributesAtIndex(uint32_t(at))->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey)->value();
  };
  // The title's letters are kept in the autotitle object, so the heading is found by its
  // placeholder character instead of by its words.
  const uint32_t heading = uint32_t(s.find(kLWAutotitleCharacter));
  // Both sides are narrowed to 32 bits. A failed search gives 0xFFFFFFFF on each, so the check
  // still catches it.
  ASSERT_NE(heading, uint32_t(std::u16string::npos));
  EXPECT_EQ(text.attributesAtIndex(heading)->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey)->value(), 1);
  EXPECT_EQ(direction(u"\u05E2\u05D5\u05DC\u05DD"), 1);
  EXPECT_EQ(direction(u"English line"), 0);
  // Searching from the end lands in the last heading, "English", where the search from the start
  // found the Hebrew one.
  const uint32_t second = uint32_t(s.rfind(kLWAutotitleCharacter));
  EXPECT_EQ(text.attributesAtIndex(second)->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey)->value(), 0);
}

TEST(LWOPMLParser, StructureLimitsAndRefusals) {
  DocumentFixture f;
  // One input and what reading it should give. lastLevel is compared only when there are headings,
  // so the 0 in rows without any is just a filler.
  struct Row {
    const char* name;
    std::string xml;
    int32_t result;
    size_t headings;
    int32_t lastLevel;
  };
  // Eleven outlines are nested and closed again, then one more follows at the top. That makes 12
  // headings, and the last is at level 0 only if the reader counted the closing tags beyond its
  // deepest level correctly.
  std::string deep = "<opml><body>";
  for (int i = 0; i < 11; ++i) deep += "<outline text='L'>";
  for (int i = 0; i < 11; ++i) deep += "</outline>";
  deep += "<outline text='after'/></body></opml>";
  // The first three rows are accepted, and an outline with no text still counts as a heading. The
  // others must end with the given error code and leave no heading behind; the two with a document
  // type are refused for it, whatever their body holds.
  const Row rows[] = {
      {"eleven levels end at level 9 and still balance", deep, 0, 12, 0},
      {"outline without text, comments and text between", "<opml><!-- c --><body>x<outline/><?pi y?></body></opml>",
       0, 1, 0},
      {"outlines directly inside opml", "<opml><outline text='a'><outline text='b'/></outline></opml>", 0, 2, 1},
      {"a root that is not opml", "<html><outline text='a'/></html>", LWXMLDelegateAborted, 0, 0},
      {"an entity definition", "<!DOCTYPE opml [<!ENTITY e 'x'>]><opml><body><outline text='&e;'/></body></opml>",
       LWXMLBadDoctype, 0, 0},
      {"an external reference", "<!DOCTYPE opml SYSTEM 'file:///etc/passwd'><opml/>", LWXMLBadDoctype, 0, 0},
      {"malformed", "<opml><body><outline text='a'></body></opml>", LWXMLMismatchOpenClose, 0, 0},
  };
  // readOutline() makes a new builder and parser each time, so one row's headings or error cannot
  // reach the next.
  for (const Row& r : rows) {
    int32_t result = -1;
    const Outline o = readOutline(f, r.xml, &result);
    EXPECT_EQ(result, r.result) << r.name;
    EXPECT_EQ(o.headings.size(), r.headings) << r.name;
    // Calling back() on an empty vector is undefined, and the refused rows have no headings.
    if (!o.headings.empty()) {
      EXPECT_EQ(o.headings.back().first, r.lastLevel) << r.name;
    }
  }
  // The deepest outline of the first row is a level-9 heading.
  int32_t result = -1;
  const Outline o = readOutline(f, deep, &result);
  ASSERT_EQ(o.headings.size(), 12u);
  // Index 10 is the eleventh nested outline. Counting from 0 it would be level 10, but it is held
  // at 9, the same as the outline around it.
  EXPECT_EQ(o.headings[10].first, 9);
}
