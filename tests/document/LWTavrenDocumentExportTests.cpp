// The document's exports, each read back by an outside program: the PDF (pdfinfo, pdftotext, qpdf's outline), RTF
// and the Word file (LibreOffice), OPML (xmllint, pandoc) and plain text in a code page (iconv); the runs in slices,
// cancellation and failure; the floater map; the print range.
#include <gtest/gtest.h>

#include <string>

#include "document/LWTavrenDocument.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWImageData.h"
#include "model/styles/LWPageStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "platform/foundation/ManualRunLoop.h"
#include "support/TestEnvironment.h"
#include "tests/plugins/preview/PreviewTestSupport.h"

namespace {

using tavren_test::commandOutput;
using tavren_test::shellQuoted;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Two chapters, the second with a section, a hyperlink and a footnote, Hebrew text, and a last page range whose page
// style is landscape.
void writeFixture(const std::filesystem::path& path) {
  preview_test::Document d;
  d.addAutotitle(u"Chapter One", "chapter-one", {0, 0});
  d.addParagraph(u"The opening words of the first chapter.");
  d.addParagraph(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true);
  d.addParagraph(u"");
  d.addAutotitle(u"Chapter Two", "chapter-two", {0, 0});
  d.addParagraph(u"Words of the second chapter with a footnote");
  d.addFootnote(u"The note's own words.");
  d.addParagraph(u"");
  d.addAutotitle(u"A Section", "a-section", {1, 0});
  d.addParagraph(u"Read more at ");
  d.addHyperlink(u"the site", "https://example.org/more");
  // A page range of its own in landscape.
  pf::Ref<LWPageStyle> wide = LWPageStyle::styleWithPageStyleName("Wide", d.normal.get(), d.body.get());
  // The call yields a margins object with the orientation changed, which has to be set back on the
  // style to take effect.
  wide->setMarginsAndOrientation(
      wide->marginsAndOrientation()->marginsAndOrierntationBySettingLandscapeOrientation(true).get());
  d.set->addStyle(wide.get());
  // The break character goes in with the ordinary attributes. Only the text after it carries the
  // wide style, so the landscape range starts there.
  d.text->appendAttributedString(
      *pf::make<pf::AttributedString>(pf::String(std::u16string(1, kLWPageStyleBreakCharacter)), d.attributes()));
  // A copy is taken so that adding the page style key leaves the attributes of the earlier text as
  // they are.
  pf::Ref<pf::MutableDictionary> landscape = d.attributes()->mutableCopy();
  landscape->setObject(wide, kPageStyleKey);
  d.text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"A wide page at the end."), landscape));
  ASSERT_TRUE(d.writeZippedPackage(path));
}

// Member order matters: the loop must exist before it is made current, and since members are
// destroyed in reverse, the document goes first, while its loop is still current and the folder
// still exists.
struct Export : ::testing::Test {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  pf::Ref<LWTavrenDocument> document;

  void SetUp() override {
    // The document is written to disk and loaded again, so the tests export what a reader of the
    // package gets, not the objects built in memory.
    writeFixture(dir / "doc.tavren");
    pf::Ref<pf::Error> error;
    document = LWTavrenDocument::documentWithContentsOfFile(dir / "doc.tavren", pf::String(), &error);
    ASSERT_TRUE(document) << (error ? error->localizedDescription().utf8() : std::string());
    // Page counts and page-based exports depend on layout, so it is finished before a test body
    // starts.
    document->ensureLaidOut();
  }

  // Converts an exported file to UTF-8 text and returns it. The name goes into the command
  // unquoted and relative to the test folder, so it must be a plain name without spaces. The
  // result is named after the stem: out.rtf gives out.txt and word.doc gives word.txt, so two
  // inputs in one test need different stems.
  std::string soffice(const std::string& file) {
    int status = -1;
    // A profile inside the test folder keeps the conversion apart from the user's own office
    // settings and from an instance that is already running.
    const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
    const std::string out = commandOutput("cd " + shellQuoted(dir.path()) + " && soffice " + profile +
                                              " --headless --convert-to 'txt:Text (encoded):UTF8' " + file,
                                          &status);
    EXPECT_EQ(status, 0) << out;
    return tavren_test::readFile(dir / (std::filesystem::path(file).stem().string() + ".txt"));
  }
};

}  // namespace

TEST_F(Export, ThePDFHasEachPagesOwnSizeTheTextTheLinksAndTheHeadingsAsItsOutline) {
  ASSERT_GE(document->pageCount(), 2u);
  const std::filesystem::path pdf = dir / "out.pdf";
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(document->exportPDFToURL(pdf, &error)) << (error ? error->localizedDescription().utf8() : "");
  int status = -1;
  const std::string pages = std::to_string(document->pageCount());
  // Given a page range, pdfinfo prints a size for each page instead of one for the document, which
  // is what lets the first and last pages be compared.
  const std::string info = commandOutput("pdfinfo -f 1 -l " + pages + " " + shellQuoted(pdf), &status);
  ASSERT_EQ(status, 0) << info;
  EXPECT_TRUE(contains(info, "Pages:           " + pages)) << info;
  EXPECT_TRUE(contains(info, "Page    1 size:  595 x 842 pts")) << info;
  // The landscape range ends the document, so its last page has the portrait width and height
  // swapped: 595 x 842 becomes 842 x 595. The page number is padded to a fixed width, and the
  // spaces written here fit a one-digit page count.
  EXPECT_TRUE(contains(info, "Page    " + pages + " size:  842 x 595 pts")) << info;
  const std::string text = commandOutput("pdftotext " + shellQuoted(pdf) + " -", &status);
  for (const char* words : {"Chapter One", "The opening words of the first chapter.", "A wide page at the end.",
                            "\u05E9\u05DC\u05D5\u05DD", "the site"})
    EXPECT_TRUE(contains(text, words)) << words << " in " << text;
  EXPECT_TRUE(contains(commandOutput("pdfinfo -url " + shellQuoted(pdf)), "https://example.org/more"));
  // The identifier given to the heading in the fixture must come out as a named destination in the
  // PDF.
  EXPECT_TRUE(contains(commandOutput("pdfinfo -dests " + shellQuoted(pdf)), "chapter-two"));
  // The outline: the two chapters at the top, the section under the second.
  const std::string outline = commandOutput(
      "qpdf --json --json-key=outlines " + shellQuoted(pdf) +
          " | python3 -c 'import json,sys; o=json.load(sys.stdin)[\"outlines\"];"
          " print(\"|\".join(e[\"title\"]+\"(\"+\"/\".join(k[\"title\"] for k in e[\"kids\"])+\")\" for e in o))'",
      &status);
  // The status of a pipeline is that of its last command, here the Python script. If qpdf yields
  // no JSON, the script fails to parse its input and this check reports it.
  EXPECT_EQ(status, 0) << outline;
  // Each top entry is printed as its title with its children in brackets, so a chapter without
  // sections ends in an empty pair.
  EXPECT_TRUE(contains(outline, "Chapter One()|Chapter Two(A Section)")) << outline;
}

TEST_F(Export, RTFAndTheWordFileAreReadByTheOfficeSuite) {
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(document->exportRTFToURL(dir / "out.rtf", false, &error));
  ASSERT_TRUE(document->exportDOCToURL(dir / "word.doc", true, &error));
  // "Word" is RTF under the Word extension.
  EXPECT_EQ(tavren_test::readFile(dir / "word.doc").substr(0, 5), "{\\rtf");
  for (const char* file : {"out.rtf", "word.doc"}) {
    const std::string text = soffice(file);
    for (const char* words : {"Chapter One", "second chapter with a footnote", "\u05E9\u05DC\u05D5\u05DD",
                              "A wide page at the end."})
      EXPECT_TRUE(contains(text, words)) << file << ": " << words << " in " << text;
  }
}

TEST_F(Export, OPMLIsWellFormedAndPandocReadsItsOutline) {
  pf::Ref<pf::Error> error;
  // The space in the file name is deliberate test data: it must survive into the title, and it is
  // why the path is quoted in each command below.
  ASSERT_TRUE(document->exportOPMLToURL(dir / "Outline Title.opml", true, false, &error));
  int status = -1;
  std::string out = commandOutput("xmllint --noout " + shellQuoted(dir / "Outline Title.opml"), &status);
  EXPECT_EQ(status, 0) << out;
  // The document title is the file's name.
  EXPECT_TRUE(contains(tavren_test::readFile(dir / "Outline Title.opml"), "<title>Outline Title</title>"));
  out = commandOutput("pandoc -f opml -t markdown " + shellQuoted(dir / "Outline Title.opml"), &status);
  EXPECT_EQ(status, 0) << out;
  for (const char* line : {"# Chapter One", "# Chapter Two", "## A Section", "opening words of the first chapter"})
    EXPECT_TRUE(contains(out, line)) << line << " in " << out;
}

TEST_F(Export, PlainTextIsWrittenInTheEncodingAskedForWithOrWithoutNotes) {
  // One row pairs the encoding number given to the export with the name iconv uses for the same
  // encoding. The last field is both the option passed in and the expected result: with false, the
  // note's words must be absent, while the link address is expected in every row.
  struct Case {
    int32_t encoding;
    const char* iconv;
    bool notes;
  };
  // 0 UTF-16 with its byte-order mark, 20 UTF-8, and the Windows Hebrew code page (6).
  for (const Case& c : {Case{0, "UTF-16", true}, Case{20, "UTF-8", false}, Case{6, "CP1255", true}}) {
    SCOPED_TRACE(c.iconv);
    const std::filesystem::path file = dir / "out.txt";
    pf::Ref<pf::Error> error;
    ASSERT_TRUE(document->exportPlainTextToURL(file, c.encoding, 2, c.notes, true, &error));
    int status = -1;
    const std::string text = commandOutput("iconv -f " + std::string(c.iconv) + " -t UTF-8 " + shellQuoted(file), &status);
    // iconv fails on bytes that are invalid in the named encoding, so a zero status already shows
    // that the file can be decoded before its words are looked for.
    ASSERT_EQ(status, 0) << text;
    EXPECT_TRUE(contains(text, "The opening words of the first chapter.")) << text;
    EXPECT_TRUE(contains(text, "\u05E9\u05DC\u05D5\u05DD")) << text;
    EXPECT_TRUE(contains(text, "https://example.org/more")) << text;
    EXPECT_EQ(contains(text, "The note's own words."), c.notes) << text;
  }
}

TEST_F(Export, ARunGoesInSlicesTakesNoEditAndACancelOrAFailureLeavesTheOldFile) {
  const std::filesystem::path pdf = dir / "slices.pdf";
  tavren_test::writeFile(pdf, "the old file");
  // The text is copied into a string of its own, because a view into the document could not serve
  // as a record of the earlier state once editing is tried.
  const std::u16string before(document->textModel()->text()->string().view());
  pf::Ref<LWDocumentExportRun> run = document->beginExport(LWDocumentExportKind::PDF, pdf, {});
  ASSERT_TRUE(run);
  EXPECT_TRUE(document->isExporting());
  // A document has one run at a time: while the PDF run is open, asking for another gives null,
  // even for a different kind and file.
  EXPECT_FALSE(document->beginExport(LWDocumentExportKind::RTF, dir / "x.rtf", {}));
  // A slice draws at least one page; typing and undo wait until the run ends.
  EXPECT_TRUE(run->performSlice(0));
  EXPECT_EQ(run->pagesDrawn(), 1u);
  document->typeStringAtSelection(pf::String(u"typed"));
  EXPECT_EQ(std::u16string(document->textModel()->text()->string().view()), before);
  EXPECT_FALSE(document->canUndo());
  // Cancelling has to release the document as well as end the run: the checks below cover the
  // state, the export flag, editing and the untouched target file.
  run->cancel();
  EXPECT_EQ(run->state(), LWDocumentExportRun::State::Cancelled);
  EXPECT_FALSE(document->isExporting());
  EXPECT_TRUE(document->editingEnabled());
  EXPECT_EQ(tavren_test::readFile(pdf), "the old file");

  // A file that cannot be written is reported and leaves nothing behind.
  for (bool pdfFile : {true, false}) {
    // A fresh error for each pass keeps the PDF failure from satisfying the check on the RTF
    // failure.
    pf::Ref<pf::Error> error;
    const std::filesystem::path out = dir / "no such folder" / "out";
    EXPECT_FALSE(pdfFile ? document->exportPDFToURL(out, &error) : document->exportRTFToURL(out, false, &error));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->localizedDescription().isEmpty());
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));

  // Run to its end in slices, the old file is replaced.
  run = document->beginExport(LWDocumentExportKind::PDF, pdf, {});
  // Each call with a zero budget advances the run, and false ends the loop, whether the run
  // succeeded or not, so the state is checked afterwards.
  while (run->performSlice(0)) {
  }
  EXPECT_EQ(run->state(), LWDocumentExportRun::State::Succeeded);
  EXPECT_EQ(tavren_test::readFile(pdf).substr(0, 5), "%PDF-");
}

TEST_F(Export, ATextExportWritesTheDocumentAsItStoodWhileEditingGoesOnAndACancelLeavesTheOldFile) {
  const std::u16string before(document->textModel()->text()->string().view());
  LWDocumentExportOptions options;
  options.encoding = 20;  // plain text in UTF-8
  for (LWDocumentExportKind kind : {LWDocumentExportKind::RTF, LWDocumentExportKind::Word,
                                    LWDocumentExportKind::PlainText, LWDocumentExportKind::OPML}) {
    SCOPED_TRACE(int(kind));
    const std::filesystem::path file = dir / "snapshot.out";
    // Written anew for each kind, since the previous pass left a finished export under the same
    // name.
    tavren_test::writeFile(file, "the old file");
    // Cancelled at once: the child is ended whether or not it has written its bytes, which only the run would name,
    // so the run is cancelled, the old file stays and nothing else is left in the folder.
    const size_t entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    pf::Ref<LWDocumentExportRun> run = document->beginExport(kind, file, options);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->performSlice(0));
    run->cancel();
    EXPECT_FALSE(document->isExporting());
    EXPECT_EQ(run->state(), LWDocumentExportRun::State::Cancelled);
    EXPECT_EQ(tavren_test::readFile(file), "the old file");
    EXPECT_EQ(size_t(std::distance(std::filesystem::directory_iterator(dir.path()), {})), entries);

    // Typing and undo go on while the run writes the text as it stood when it began.
    run = document->beginExport(kind, file, options);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->performSlice(0));
    // Unlike the PDF run in the test above, a text run leaves editing enabled while it is open.
    EXPECT_TRUE(document->editingEnabled());
    document->typeStringAtSelection(pf::String(u"Typed during the export"));
    EXPECT_NE(std::u16string(document->textModel()->text()->string().view()), before);
    EXPECT_TRUE(document->canUndo());
    EXPECT_TRUE(run->runToEnd());
    const std::string written = tavren_test::readFile(file);
    EXPECT_TRUE(contains(written, "Chapter One")) << written;
    EXPECT_FALSE(contains(written, "Typed during")) << written;
    EXPECT_NE(written, "the old file");
    // One undo takes back the typed text, so the next kind starts from the same document and can
    // be compared with the same saved string.
    document->undo();
    EXPECT_EQ(std::u16string(document->textModel()->text()->string().view()), before);
  }
}

TEST_F(Export, APrintRunDrawsTheRangeAndTheRangeIsClampedToThePages) {
  const uint32_t pages = document->pageCount();
  struct Case {
    LWTavrenDocument::PrintRange asked;
    uint32_t first, last;
  };
  // The first row clamps only the end of the range, the second brings both ends back to the last
  // page. In the third the leading flag is true and 7 to 9 comes back unchanged, however many
  // pages there are.
  for (const Case& c : {Case{{false, 2, 99}, 2, pages}, Case{{false, 99, 99}, pages, pages}, Case{{true, 7, 9}, 7, 9}}) {
    const LWTavrenDocument::PrintRange range = document->validatePrintingRange(c.asked);
    EXPECT_EQ(range.firstPage, c.first);
    EXPECT_EQ(range.lastPage, c.last);
  }
  pf::Ref<LWDocumentExportRun> run = document->beginPrintRun(dir / "print.pdf", {false, 2, pages});
  ASSERT_TRUE(run && run->runToEnd());
  // The range includes both ends, so leaving out page 1 gives one page fewer than the document: 2
  // to 5 of five pages would draw four.
  EXPECT_EQ(run->pagesDrawn(), pages - 1);
  EXPECT_TRUE(contains(commandOutput("pdfinfo " + shellQuoted(dir / "print.pdf")),
                       "Pages:           " + std::to_string(pages - 1)));
}

TEST_F(Export, TheFloaterMapAnchorsEachElementAtTheTextUnderItsLowerEdgeInTextOrder) {
  preview_test::Document d;
  // Enough text to run down the page past both images, so that each has a line beside it to be
  // anchored to.
  for (int i = 0; i < 40; ++i) d.addParagraph(u"A paragraph of plain words that fills a line or two of the page.");
  const std::string png = tavren_test::readFile(tavren_test::sourceDir() / "app/data/tavren.png");
  pf::Ref<LWImageData> data = LWImageData::imageDataWithData(pf::Data::withBytes(png.data(), png.size()), "png", "Picture");
  // The lower one first: the map is in text order, not in the order the page holds them.
  d.addFloatingImage(data, 0, {100, 200}, {40, 40}, 0);
  d.addFloatingImage(data, 0, {100, 700}, {40, 40}, 0);
  ASSERT_TRUE(d.writeZippedPackage(dir / "floating.tavren"));
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> floating =
      LWTavrenDocument::documentWithContentsOfFile(dir / "floating.tavren", pf::String(), &error);
  ASSERT_TRUE(floating);
  // The anchors are found from where the text lies on the page, so layout must be done before the
  // map is built.
  floating->ensureLaidOut();
  const std::vector<LWRTFExporter::FloaterEntry> map = floating->buildFloaterMap();
  ASSERT_EQ(map.size(), 2u);
  EXPECT_LT(map[0].offset, map[1].offset);
  EXPECT_GT(map[1].offset, 0u);
  // Heights are measured from the bottom of the page, so the image at 700 stands above the one at
  // 200. It was added second, yet comes first in the map because the text beside it is earlier.
  EXPECT_EQ(map[0].element->frame().minY(), 700);
}
