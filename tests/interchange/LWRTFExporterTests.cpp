// The RTF writer: header and body bytes of small texts, and whole documents read back by LibreOffice and unrtf
// with the same words in the same order, the note, the table and the right-to-left paragraph.
#include <gtest/gtest.h>

#include <string>

#include "interchange/InterchangeTestSupport.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "interchange/rtf/LWRTFIDocumentBuilder.h"
#include "interchange/rtf/LWRTFParser.h"
#include "interchange/rtf/LWRTFPictures.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWSupersubType.h"

using namespace interchange_test;
using tavren_test::shellQuoted;

namespace {

// Runs the exporter over a bare attributed text with the fixture's setup and notes, without a file
// or the converter. With no authors given, the output is expected to have no revision table.
std::string rtfOf(const pf::AttributedString& text, const DocumentFixture& f,
                  std::vector<pf::Ref<LWChangeAuthor>> authors = {}) {
  auto exporter = pf::make<LWRTFExporter>(&text, f.setup.get(), std::move(authors), f.notes.get(), nullptr, nullptr,
                                          std::vector<LWRTFExporter::FloaterEntry>{}, false, true, false);
  pf::Ref<pf::Data> data = exporter->produceRTF(nullptr, nullptr, nullptr, 1);
  // The length is passed so that a zero byte in the data would not cut the string short.
  return std::string(reinterpret_cast<const char*>(data->bytes()), data->length());
}

// The words of a text in order, as one line.
std::string words(const std::string& text) {
  std::string out, word;
  auto flush = [&] {
    // A space goes only between words and an empty word adds nothing, so "a \r\n b" becomes "a b".
    // Texts that differ only in how a reader wrapped its lines compare equal.
    if (!word.empty()) out += (out.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    // Only ASCII white space separates. A no-break space would stay inside a word, which is why
    // the unrtf command below turns it into a plain space first.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') flush();
    else word += c;
  }
  // The last word has no separator after it and would be lost without this.
  flush();
  return out;
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace

TEST(LWRTFExporter, HeaderAndBodyBytes) {
  DocumentFixture f;
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, u"A\uF800b\r", f.base());
  add(*t, u"Tail\u0003", f.base());
  const std::string rtf = rtfOf(*t, f);
  // rfind with position 0 can match only at the very start, which makes it a prefix test.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg10000\\tavrenrtf1\n", 0), 0u) << rtf;
  EXPECT_TRUE(contains(rtf, "\\fcharset77Lucida Grande;}")) << rtf;
  EXPECT_TRUE(contains(rtf, "{\\field{\\*\\fldinst{ PAGE }}{\\fldrslt{ ? }}}")) << rtf;
  EXPECT_TRUE(contains(rtf, "\\facingp")) << rtf;
  EXPECT_FALSE(contains(rtf, "\\revisions")) << rtf;
  EXPECT_FALSE(contains(rtf, "\\fet2")) << rtf;
  // The first run restates its formatting; the first body piece writes no break kind.
  EXPECT_TRUE(contains(rtf, "\\sectd\\ltrsect")) << rtf;
  // The bare prefix covers the whole family of section break words, \sbknone and \sbkpage among
  // them.
  EXPECT_FALSE(contains(rtf, "\\sbk")) << rtf;
  EXPECT_TRUE(contains(rtf, "\\plain")) << rtf;
  // The last byte has to be the brace that closes the outermost group, with nothing after it.
  EXPECT_EQ(rtf.back(), '}');

  // An empty text is still a whole document.
  const std::string empty = rtfOf(*pf::make<pf::AttributedString>(pf::String("")), f);
  EXPECT_EQ(empty.rfind("{\\rtf1", 0), 0u) << empty;
  EXPECT_EQ(empty.back(), '}') << empty;

  // Authors: an empty name, a name with ";" escaped; tracked text carries the author's number.
  auto author = pf::make<LWChangeAuthor>("Ann; B", 1, 7, true);
  auto insertion = pf::make<LWCharacterInsertionDeletion>(0, false, author, 100.0, false, nullptr, nullptr);
  auto tracked = pf::make<pf::MutableAttributedString>();
  // Only the first run carries the insertion; " old" has plain attributes and shows that tracking
  // belongs to the run, not to the paragraph.
  add(*tracked, u"new", with(*f.base(), {{kCharacterInsertionKey, insertion}}));
  add(*tracked, u" old\u0003", f.base());
  const std::string revised = rtfOf(*tracked, f, {pf::make<LWChangeAuthor>("", 0, 3, true), author});
  // The table opens with an "Unknown" entry of its own at index 0. The author with the empty name
  // is written as "Unknown" too, at index 1, and Ann follows at index 2, hence \revauth2 below.
  // The ";" in her name is escaped because a bare one would end the entry early.
  EXPECT_TRUE(contains(revised, "\\revisions\\trackformatting1{\\*\\revtbl{Unknown;}{Unknown;}{Ann\\'3b B;}}"))
      << revised;
  EXPECT_TRUE(contains(revised, "{\\revised\\revauth2\\revdttm")) << revised;
}

TEST(LWRTFExporter, PicturesByFormat) {
  DocumentFixture f;
  const std::string png = DocumentFixture::png();
  // A filler header followed by recognisable data: were the header written out, the picture's
  // digits would start with "68", the code of "h".
  std::string pict(512, 'h');
  pict += "PICTDATA";
  auto hex = [](const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    // Bytes are taken as unsigned char, since a negative char would index before the start of the
    // digit table.
    for (unsigned char c : bytes) s += std::string{digits[c >> 4], digits[c & 15]};
    return s;
  };
  // The stored PICT data starts with the 512-byte file header.
  auto pictImage = DocumentFixture::image(pict, "pict");
  const pf::Data& stored = *pictImage->imageData()->originalData();
  const std::string pictStored(reinterpret_cast<const char*>(stored.bytes()), stored.length());
  // Cutting at 512 below throws if the data is shorter, and with exactly 512 bytes the expected
  // text would have no digits to compare.
  ASSERT_GT(pictStored.size(), 512u);
  struct Row {
    const char* name;
    pf::Ref<LWInlineImage> image;
    std::string expected;
  };
  // The first 128 digits are 64 bytes, one full line of hexadecimal data, and the newline after
  // them checks that the line breaks there. For the TIFF only the first four bytes of the PNG
  // signature are expected, as the rest depends on how the image is compressed.
  const Row rows[] = {
      {"PNG as imported", DocumentFixture::image(png, "png"),
       "{\\pict\\picscalex200\\picscaley200\\pngblip\n" + hex(png).substr(0, 128) + "\n"},
      {"PICT without its file header", pictImage,
       "\\macpict\n" + hex(pictStored.substr(512)).substr(0, 128) + "\n"},
      {"TIFF made into PNG", DocumentFixture::image(imagefixtures::makeTIFF(imagefixtures::solid(8, 6, {1, 2, 3, 255})),
                                                    "tiff"),
       "\\pngblip\n89504e47"},
  };
  for (const Row& r : rows) {
    LWRTFBuffer buffer(1);
    // The picture is written straight into a buffer, so no header or body text surrounds it.
    LWRTFWritePicture(*r.image, buffer);
    EXPECT_TRUE(contains(std::string(buffer.bytes()), r.expected)) << r.name << ": " << buffer.bytes();
  }
}

// Column widths are in points and RTF edges in twips, 20 to the point. Widths of 1000 and 1200 put
// the right edges at 20000 and 20000 + 24000 = 44000. Only the second is past the 16-bit limit:
// held in range it would read 32767, wrapped it would read -21536.
TEST(LWRTFExporter, WideGeometryNeverWraps) {
  // A table whose right edge lies past 32767 twips keeps its edges whole.
  DocumentFixture f;
  // The rectangle is column, row, columns spanned and rows spanned, so each cell here fills one
  // place in row 0.
  auto cell = [&](int32_t x, const std::u16string& s) {
    return pf::make<LWTableCell>(LWGridRectMake(x, 0, 1, 1), *f.nested(s), LWCellVerticalAlignment::middle(), 2.0f,
                                 LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  };
  auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(0, u"left"), cell(1, u"right")},
                                 LWTableGrid({1000, 1200}, {12}, 0, false), 1.0f, 1.0f, 91);
  auto t = pf::make<pf::MutableAttributedString>();
  // A table takes up a single character of the text, U+F400; the table object itself hangs on that
  // character as an attribute.
  add(*t, u"\uF400", with(*f.base(), {{kInlineTableKey, table}}));
  add(*t, u"\u0003", f.base());
  const std::string rtf = rtfOf(*t, f);
  EXPECT_TRUE(contains(rtf, "\\cellx20000")) << rtf;
  EXPECT_TRUE(contains(rtf, "\\cellx44000")) << rtf;
}

// Saves the fixture's document, converts it to RTF and checks the result in stages: the raw RTF
// words first, then the text and ODT that LibreOffice makes of it, then unrtf's HTML. It needs
// soffice, unzip, unrtf and python3 on the path.
TEST(LWRTFExporter, DocumentIsReadBackByOutsideReaders) {
  DocumentFixture f;
  tavren_test::TempDir dir;
  f.save(dir / "doc.tavren");
  ASSERT_EQ(convert(shellQuoted(dir / "doc.tavren") + " " + shellQuoted(dir / "doc.rtf")), 0);
  const std::string rtf = tavren_test::readFile(dir / "doc.rtf");
  EXPECT_TRUE(contains(rtf, "\\rtlpar")) << rtf;
  EXPECT_TRUE(contains(rtf, "{\\footnote")) << rtf;
  // Row start and cell edges are positions on one scale, not widths. From 200 to 2200 the first
  // cell is 2000 twips (100 points) wide, and from 2200 to 3200 the second is 1000 (50 points).
  EXPECT_TRUE(contains(rtf, "\\trowd\\ltrrow\\trleft200")) << rtf;
  EXPECT_TRUE(contains(rtf, "\\cellx2200")) << rtf;
  EXPECT_TRUE(contains(rtf, "\\cellx3200")) << rtf;
  EXPECT_TRUE(contains(rtf, "HYPERLINK \"https://example.org/x\"")) << rtf;
  // The running head and the footer, the same on left and right pages.
  EXPECT_TRUE(contains(rtf, "{\\headerr")) << rtf;
  EXPECT_TRUE(contains(rtf, "{\\headerl")) << rtf;
  EXPECT_TRUE(contains(rtf, "Page {\\field{\\*\\fldinst{ PAGE }}")) << rtf;

  // The words the document holds, in order, as a person reads them.
  const std::string expected[] = {"Introduction", "Plain words with caf\xC3\xA9 and a tab here.",
                                  "\u05E9\u05DC\u05D5\u05DD", "A listed point", "Visit our site today.",
                                  "first cell", "second cell", "Before the break", "After the section"};
  // Looks for each phrase from the place where the one before was found, so a phrase that has
  // moved ahead of its predecessor counts as lost.
  auto inOrder = [&](const std::string& text, const char* reader, bool withNotes) {
    const std::string w = words(text);
    size_t at = 0;
    for (const std::string& e : expected) {
      // The phrase goes through words() like the text, so both sides have single spaces and a line
      // break inside a sentence does not matter.
      const size_t found = w.find(words(e), at);
      EXPECT_NE(found, std::string::npos) << reader << " lost \"" << e << "\" in: " << w;
      // After a miss the position stays where it was, so one lost phrase does not make the later
      // ones fail as well.
      if (found != std::string::npos) at = found;
    }
    if (withNotes) {
      EXPECT_TRUE(contains(w, "The note text")) << reader << ": " << w;
    }
  };

  int status = -1;
  // A profile inside the temporary directory keeps the run apart from the user's own settings and
  // from a LibreOffice already open, which would otherwise hold the shared profile. The path is
  // absolute, so the URL gets its third slash from it.
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  // soffice writes its result to the current directory, so the command changes there first and
  // doc.txt lands beside doc.rtf.
  std::string out = tavren_test::commandOutput("cd " + shellQuoted(dir.path()) + " && soffice " + profile +
                                                   " --headless --convert-to 'txt:Text (encoded):UTF8' doc.rtf",
                                               &status);
  ASSERT_EQ(status, 0) << out;
  // The text export leaves notes out; the document export below shows the note.
  inOrder(tavren_test::readFile(dir / "doc.txt"), "soffice", false);

  // An ODT file is a zip archive with the body in content.xml. The commands are joined with && so
  // that a failed conversion also shows in the status.
  out = tavren_test::commandOutput("cd " + shellQuoted(dir.path()) + " && soffice " + profile +
                                       " --headless --convert-to odt doc.rtf && unzip -p doc.odt content.xml",
                                   &status);
  ASSERT_EQ(status, 0) << out;
  // The space after the element name matters: without it "<text:note-body" would match as well,
  // and in the next check "<table:table-cell".
  EXPECT_TRUE(contains(out, "<text:note ")) << out;
  EXPECT_TRUE(contains(out, "<table:table ")) << out;
  EXPECT_TRUE(contains(out, "style:writing-mode=\"rl-tb\"")) << out;
  EXPECT_TRUE(contains(out, "xlink:href=\"https://example.org/x\"")) << out;
  EXPECT_TRUE(contains(out, "<draw:image ")) << out;
  // Running heads and footers belong to the page styles, which ODT keeps in styles.xml. This reads
  // the doc.odt made by the command above, so it has to come after it.
  out = tavren_test::commandOutput("unzip -p " + shellQuoted(dir / "doc.odt") + " styles.xml", &status);
  EXPECT_TRUE(contains(out, "Running head")) << out;
  EXPECT_TRUE(contains(out, "<text:page-number")) << out;

  // unrtf's text output knows Latin-1 only; its HTML output writes every character, as a reference.
  out = tavren_test::commandOutput(
      "unrtf --html " + shellQuoted(dir / "doc.rtf") +
          " | python3 -c 'import html, re, sys; print(html.unescape(re.sub(\"<[^>]*>\", \" \", sys.stdin.read())).replace(\"\\xa0\", \" \"))'",
      &status);
  ASSERT_EQ(status, 0) << out;
  // Tags were replaced by spaces before the references were decoded, so a "<" written as a
  // reference in the text is not taken for a tag. The extra spaces vanish in words().
  inOrder(out, "unrtf", true);
}

// The words other readers need: a cell spanning two rows is merged down, a Hebrew run's size and bold are said in
// the associated words too, a heading carries its outline level, and a table's paragraph and a section break end
// without a paragraph of their own.
TEST(LWRTFExporter, MergedCellsAssociatedFormattingAndBreaksWithoutEmptyParagraphs) {
  DocumentFixture f;
  // Takes the whole rectangle, unlike the helper in the test above, because one cell here spans
  // two rows.
  auto cell = [&](LWGridRect r, const std::u16string& s) {
    return pf::make<LWTableCell>(r, *f.nested(s), LWCellVerticalAlignment::middle(), 2.0f,
                                 LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  };
  // Three cells fill a grid of two columns and two rows: "tall" covers rows 0 and 1 of column 0,
  // with "b" and "c" beside it in column 1.
  auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(LWGridRectMake(0, 0, 1, 2), u"tall"),
                                                                   cell(LWGridRectMake(1, 0, 1, 1), u"b"),
                                                                   cell(LWGridRectMake(1, 1, 1, 1), u"c")},
                                 LWTableGrid({100, 100}, {12, 12}, 0, false), 1.0f, 1.0f, 92);
  auto t = pf::make<pf::MutableAttributedString>();
  f.heading(*t, "Heading", 1);
  add(*t, u"\u05E9\u05DC\u05D5\u05DD\r",
      with(*f.base(true), {{kCharacterMainFontKey, LWCharacterFont::characterFontWithFamily("DejaVu Sans", "Bold", true)},
                           {kCharacterMainSizeKey, pf::Number::withFloat(16)}}));
  add(*t, u"\uF400", with(*f.base(), {{kInlineTableKey, table}}));
  // U+F502 is the section break. It stands directly after "after", with no carriage return, so the
  // paragraph has to end through the break itself.
  add(*t, u"\rafter\uF502next\u0003", f.base());
  const std::string rtf = rtfOf(*t, f);
  // RTF has no row span. The upper row marks its cell as the first of a merge, and the lower row
  // writes a cell with the same right edge, 100 points or 2000 twips, marked as merged into the
  // one above.
  EXPECT_TRUE(contains(rtf, "\\clvmgf\\cellx2000")) << rtf;
  EXPECT_TRUE(contains(rtf, "\\clvmrg\\cellx2000")) << rtf;
  // Size 16 is written in half-points as 32, and 1513 is the letter U+05E9 in decimal.
  // Right-to-left text takes its font, bold and size from the associated words \af, \ab and \afs,
  // so a reader that found only \f, \b and \fs would show the run in default formatting.
  EXPECT_TRUE(contains(rtf, "\\rtlch\\af1\\ab1\\afs32\\ltrch\\f1\\b1\\fs32\\u1513?")) << rtf;
  EXPECT_TRUE(contains(rtf, "\\outlinelevel1")) << rtf;
  // The return after the table only closes the table's paragraph. A \par of its own would show as
  // an empty line below the table.
  EXPECT_FALSE(contains(rtf, "\\row}\\pard\n\\par")) << rtf;
  // \sect already ends the paragraph, so a \par before it would leave an empty one at the end of
  // the section.
  EXPECT_FALSE(contains(rtf, "\\par\\sect")) << rtf;
  EXPECT_TRUE(contains(rtf, "after\\sect")) << rtf;
  // Our reader reads the merged cell back as one.
  auto builder = pf::make<LWRTFIDocumentBuilder>(nullptr);
  // The parser drives the builder while it runs; the text and tables can be asked of the builder
  // only after parseRTF returns.
  LWRTFParser(rtf, builder.get(), nullptr).parseRTF();
  const pf::String back = builder->text()->string();
  const uint32_t at = uint32_t(back.view().find(u'\uF400'));
  auto* read = builder->text()->attributesAtIndex(at)->objectForKeyOfClass<LWTable>(kInlineTableKey);
  ASSERT_TRUE(read);
  // The lower, merged cell has to be folded into the first as height 2 rather than come back as an
  // empty cell of its own.
  EXPECT_EQ(read->cells()[0]->gridRect().size.height, 2);
  // A cell's text ends with its own U+0003. The RTF buffer writes nothing for that character, so
  // the reader has to put it back.
  EXPECT_EQ(read->cells()[0]->contents()->string(), pf::String(u"tall\u0003"));
}

// What a reading of the writer's RTF must find again: the document information, a note reference raised as the
// stream draws it, and the direction of a right-to-left table's paragraph and of the paragraph after it.
TEST(LWRTFExporter, InformationRaisedReferencesAndTableDirectionsReadBack) {
  DocumentFixture f;
  // The superscript is set on the note stream only. The run holding the note below has just base
  // attributes, so the exporter must ask the stream how a reference is drawn to raise it at all.
  f.stream->setAttribute(
      pf::make<LWNoteSymbolAttributes>(
          pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                                       {kCharacterSupersubKey, pf::Ref<pf::Object>(LWSupersubType::superscript())}})
              .get(),
          nullptr, nullptr),
      kNoteReferenceSymbolAttributesOverride);
  // The nested text is made right-to-left here, to agree with the direction of the table it goes
  // into.
  auto cell = [&](int32_t x, int32_t y, const std::u16string& s) {
    return pf::make<LWTableCell>(LWGridRectMake(x, y, 1, 1), *f.nested(s, true), LWCellVerticalAlignment::middle(),
                                 2.0f, LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr);
  };
  auto table = pf::make<LWTable>(
      std::vector<pf::Ref<LWTableCell>>{cell(0, 0, u"\u05D0"), cell(1, 0, u"\u05D1"), cell(0, 1, u"\u05D2"),
                                        cell(1, 1, u"\u05D3")},
      LWTableGrid({100, 100}, {12, 12}, 0, true), 1.0f, 1.0f, 93);
  // Three directions in a row are under test: a left-to-right paragraph with a note, then the
  // right-to-left table and paragraph, then left-to-right "end". A direction that leaked out of
  // the table or was reset after it would show in one of the last two.
  auto t = pf::make<pf::MutableAttributedString>();
  add(*t, u"gal.", f.base());
  add(*t, u"\uF600", with(*f.base(), {{kInlineNoteKey, pf::make<LWNote>(*f.nested(u"note"), f.stream)}}));
  add(*t, u"\r", f.base());
  add(*t, u"\uF400", with(*f.base(true), {{kInlineTableKey, table}}));
  add(*t, u"\r\u05D4\u05D5\r", f.base(true));
  add(*t, u"end\u0003", f.base());
  // The exporter is built by hand instead of through rtfOf, because the document information has
  // to be set between making it and producing the RTF.
  auto exporter = pf::make<LWRTFExporter>(t.get(), f.setup.get(), std::vector<pf::Ref<LWChangeAuthor>>{},
                                          f.notes.get(), nullptr, nullptr, std::vector<LWRTFExporter::FloaterEntry>{},
                                          false, true, false);
  auto info = pf::make<LWTavrenDocumentInfo>();
  // The numbers choose the field: 0 comes out as the title, 1 as the subject and 2 as the author.
  // Keywords have a setter of their own.
  info->setVariable("The Title", 0);
  info->setVariable("A {braced} subject", 1);
  info->setVariable("Ann Author", 2);
  info->setKeywords("alpha, beta");
  exporter->setDocumentInfo(info.get());
  pf::Ref<pf::Data> data = exporter->produceRTF(nullptr, nullptr, nullptr, 1);
  const std::string rtf(reinterpret_cast<const char*>(data->bytes()), data->length());
  // The braces in the subject are escaped; bare ones would open and close a group inside \subject,
  // and the braces would be lost from the text on reading.
  EXPECT_TRUE(contains(rtf, "{\\info{\\title The Title}{\\subject A \\{braced\\} subject}{\\author Ann Author}"
                            "{\\keywords alpha, beta}}")) << rtf;
  // The reference mark \chftn stands in the body directly before the group that holds the note's
  // text.
  EXPECT_TRUE(contains(rtf, "\\chftn{\\footnote")) << rtf;

  auto builder = pf::make<LWRTFIDocumentBuilder>(nullptr);
  LWRTFParser(rtf, builder.get(), nullptr).parseRTF();
  EXPECT_EQ(builder->title(), pf::String("The Title"));
  EXPECT_EQ(builder->subject(), pf::String("A {braced} subject"));
  EXPECT_EQ(builder->author(), pf::String("Ann Author"));
  EXPECT_EQ(builder->keywords(), pf::String("alpha, beta"));
  // A document whose information holds only placeholders writes none.
  auto plain = pf::make<LWRTFExporter>(t.get(), f.setup.get(), std::vector<pf::Ref<LWChangeAuthor>>{}, f.notes.get(),
                                       nullptr, nullptr, std::vector<LWRTFExporter::FloaterEntry>{}, false, true, false);
  plain->setDocumentInfo(pf::make<LWTavrenDocumentInfo>().get());
  pf::Ref<pf::Data> none = plain->produceRTF(nullptr, nullptr, nullptr, 1);
  EXPECT_FALSE(contains(std::string(reinterpret_cast<const char*>(none->bytes()), none->length()), "\\info"));

  const pf::AttributedString& back = *builder->text();
  // Positions found in this copy are UTF-16 units, the same count attributesAtIndex takes.
  const std::u16string s(back.string().view());
  const size_t note = s.find(u'\uF600');
  ASSERT_NE(note, std::u16string::npos);
  // Checked with ASSERT because the next step indexes the first stream.
  ASSERT_EQ(builder->noteStreams().size(), 1u);
  // The raising is looked for by way of the stream, as it was set above, with the run's attributes
  // passed in as the surroundings.
  auto raised = builder->noteStreams()[0]->referenceSymbolAttributesWithSurroundingAttributes(
      back.attributesAtIndex(uint32_t(note)).get());
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->objectForKey(kCharacterSupersubKey), LWSupersubType::superscript());
  // Every paragraph from the table on keeps its direction.
  for (size_t at = s.find(u'\uF400'); at < s.size(); at = s.find(u'\r', at) + 1) {
    // The position is at the start of a paragraph each time: first the table's character, then
    // whatever follows a carriage return. Only the paragraph that begins with "end" is expected to
    // be left-to-right, value 0.
    const bool rtl = s.compare(at, 3, u"end") != 0;
    EXPECT_EQ(back.attributesAtIndex(uint32_t(at))->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey)->value(),
              rtl ? 1 : 0)
        << at;
    // Stopping here is needed, not just quicker: "end" has no return after it, so find would give
    // npos, and npos + 1 wraps to 0 and would start again at the top of the text.
    if (!rtl) break;
  }
}
