// Pages drawn as soon as they are laid out (their lines let go) make the same PDF as the finished layout drawn
// afterwards; documents whose pages hang on the whole layout say so, and the previewer then draws the finished one.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "layout/document/LWTextModelLayout.h"
#include "platform/graphics/PDFDocument.h"
#include "plugins/common/TavrenPluginSupport.h"
#include "plugins/preview/LWTavrenDocumentLoaderAndRenderer.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

constexpr pf::Size kPaper{300, 400};

// The PDF as a comparable text: its objects uncompressed, dates and ids left out.
std::string normalised(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return "<not written>";
  return tavren_test::commandOutput("qpdf --qdf --object-streams=disable --deterministic-id " +
                                    tavren_test::shellQuoted(file) +
                                    " - | grep -av -e CreationDate -e ModDate -e '/ID \\['");
}

std::string textOf(const std::filesystem::path& file) {
  return tavren_test::commandOutput("pdftotext -raw " + tavren_test::shellQuoted(file) + " -");
}

std::string finishedLayoutPDF(const pf::Ref<LWTextModel>& model, const std::filesystem::path& file, uint32_t limit) {
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, kPaper);
  return LWWriteTextModelPDF(*layout, file, limit) ? normalised(file) : "<not written>";
}

std::string titleID(int title) {
  std::string id = std::to_string(title);
  id.insert(id.begin(), 't');
  return id;
}

// Paragraphs of a few lines, a footnote every third, a table every tenth; with `references`, a contents list at
// the start referring forward to every title and its section's pages, and each chapter referring back to the one
// before and to its own section's pages (with `titles` alone, the chapters' titles and nothing referring to them);
// with `pageCount`,
// a footer showing "page N of M"; without `sectionRanges`, the references name no section's pages.
void fillDocument(preview_test::Document& document, bool references, bool pageCount, bool titles = false,
                  bool sectionRanges = true) {
  const int chapters = 6;
  if (references)
    for (int t = 0; t < chapters; t++) {
      document.addParagraph(u"Contents: ");
      document.addReference(titleID(t).c_str());
      if (!sectionRanges) continue;
      document.addText(u", ");
      document.addSectionReference(titleID(t).c_str());
    }
  for (int t = 0; t < chapters; t++) {
    if (references || titles) {
      document.addParagraph(u"");
      document.addAutotitle(u"Chapter " + std::u16string(1, char16_t(u'A' + t)), titleID(t).c_str());
    }
    for (int p = 0; p < 12; p++) {
      document.addParagraph(u"Words about stones and water, set over the width of the column in a few lines each, "
                            u"with more words after them.");
      if (p % 3 == 1) document.addFootnote(u"A note about the stones, long enough for a line or two of its own.");
      if (p == 5) document.addTable(3);
      if (references && p == 6 && t > 0) {
        document.addText(u" Back: ");
        document.addReference(titleID(t - 1).c_str());
        if (!sectionRanges) continue;
        document.addText(u", this chapter: ");
        document.addSectionReference(titleID(t).c_str());
      }
    }
  }
  if (pageCount) {
    auto footer = pf::make<pf::AttributedString>(pf::String(u"page \uF800 of \uF6FF"), document.headAttributes());
    auto header = pf::make<pf::AttributedString>(pf::String(u"Stones"), document.headAttributes());
    document.page->setOddAttributes(preview_test::Document::headerAndFooter(header, footer).get());
  }
}

}  // namespace

TEST(PagesAsLaidOut, DrawTheSamePDFAsTheFinishedLayout) {
  struct Row {
    const char* name;
    bool references, pageCount;
    uint32_t limit;
    bool titles = false;
    // Whether the runs lay the whole text out; with a limit they stop once its pages are drawn, unless a page
    // shows the page total.
    bool wholeText = true;
    bool sectionRanges = true;
  } rows[] = {
      {"notes and tables", false, false, 0},
      {"the first three pages", false, false, 3, false, false},
      {"a footer with the page count", false, true, 0},
      {"the page count, the first three pages", false, true, 3},
      {"titles that nothing refers to", false, false, 0, true},
      {"contents, references back and forward", true, false, 0},
      {"references and the page count", true, true, 0},
      {"references and section ranges, the first three pages", true, false, 3, false, false},
      {"references, the first three pages", true, false, 3, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    preview_test::Document document;
    fillDocument(document, row.references, row.pageCount, row.titles, row.sectionRanges);
    pf::Ref<LWTextModel> model = document.model();
    TempDir dir;
    // The finished layout on one thread; the streamed one shaped and drawn on several.
    std::string finished;
    {
      preview_test::ShapingThreads one(1);
      finished = finishedLayoutPDF(model, dir.path() / "finished.pdf", row.limit);
    }
    preview_test::ShapingThreads several(4);
    auto pdf = pf::make<pf::PDFDocument>(dir.path() / "streamed.pdf");
    const LWPagesAsLaidOut drawn = LWDrawTextModelPagesToPDFAsLaidOut(
        model, kPaper, nullptr, [] { return pf::make<LWPageMap>(); }, *pdf, row.limit);
    if (!row.limit) {
      EXPECT_GT(pdf->pagesDrawnAhead(), 0u);
    }
    ASSERT_TRUE(drawn.settled);
    EXPECT_EQ(drawn.wholeText, row.wholeText);
    if (row.wholeText) {
      ASSERT_GT(drawn.pageCount, 4u);
    }
    EXPECT_EQ(drawn.pagesDrawn, row.limit ? row.limit : drawn.pageCount);
    ASSERT_TRUE(pdf->close(nullptr));
    EXPECT_TRUE(normalised(dir.path() / "streamed.pdf") == finished)
        << textOf(dir.path() / "streamed.pdf") << "\n---- finished:\n" << textOf(dir.path() / "finished.pdf");
  }
}

TEST(PagesAsLaidOut, ThePreviewerDrawsPagesAsLaidOutAsTheFinishedLayoutWithAndWithoutReferences) {
  // The previewer draws pages as they are laid out, references resolved by a pass that runs the same way, after a
  // page of the caller's own that stays first; a footer referring to a title (set when its page is drawn) shows
  // the page the finished layout gives it.
  enum Kind { kPlain, kReferences, kFooterReference };
  for (Kind kind : {kPlain, kReferences, kFooterReference}) {
    const bool references = kind == kReferences;
    SCOPED_TRACE(kind == kPlain ? "plain" : references ? "references" : "a footer's reference");
    preview_test::Document document;
    fillDocument(document, references, kind != kFooterReference, kind == kFooterReference);
    if (kind == kFooterReference) {
      auto footer = pf::make<pf::MutableAttributedString>(pf::String(u"Stones: "), document.headAttributes());
      footer->appendAttributedString(*preview_test::Document::seePageReference("t4", *document.headAttributes()));
      auto header = pf::make<pf::AttributedString>(pf::String(u"Water"), document.headAttributes());
      document.page->setOddAttributes(preview_test::Document::headerAndFooter(header, footer).get());
    }
    TempDir dir;
    ASSERT_TRUE(document.writePackage(dir.path() / "doc.tavren"));
    auto streamed = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir.path() / "doc.tavren",
                                                                        TAVREN_PACKAGE_DOCUMENT_TYPE);
    auto finished = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir.path() / "doc.tavren",
                                                                        TAVREN_PACKAGE_DOCUMENT_TYPE);
    ASSERT_NE(streamed->textModel(), nullptr) << streamed->failureReason().utf8();
    // Asking for the planned pages first makes the loader lay the whole document out before drawing.
    const uint32_t pages = finished->plannedPages()->count();
    ASSERT_GT(pages, 4u);
    for (auto* loader : {streamed.get(), finished.get()}) {
      auto pdf = pf::make<pf::PDFDocument>(dir.path() / (loader == streamed.get() ? "streamed.pdf" : "finished.pdf"));
      pf::Ref<pf::GraphicsContext> own = pdf->beginPage(pf::Rect(0, 0, 111, 222));
      ASSERT_TRUE(own);
      own->fillRect(pf::Rect(0, 0, 20, 20));
      pdf->endPage();
      EXPECT_EQ(loader->renderToPDFContext(*pdf, 0), pages);
      EXPECT_EQ(pdf->pageCount(), pages + 1);
      ASSERT_TRUE(pdf->close(nullptr));
    }
    EXPECT_NE(tavren_test::commandOutput("pdfinfo -f 1 -l 1 " + tavren_test::shellQuoted(dir.path() / "streamed.pdf"))
                  .find("111 x 222"),
              std::string::npos);
    const std::string text = textOf(dir.path() / "streamed.pdf");
    if (kind != kFooterReference) EXPECT_NE(text.find("of " + std::to_string(pages)), std::string::npos) << text;
    else EXPECT_NE(text.find("Stones: see page"), std::string::npos) << text;
    if (references) {
      EXPECT_NE(text.find("Contents: see page"), std::string::npos) << text;
    }
    EXPECT_TRUE(normalised(dir.path() / "streamed.pdf") == normalised(dir.path() / "finished.pdf"))
        << text << "\n---- finished:\n" << textOf(dir.path() / "finished.pdf");
  }
}

TEST(PagesAsLaidOut, ANoteSetInTheFirstPassShowsItsReferenceResolved) {
  // A footnote on the first page refers to a title pages later: the second pass sets the note again under the
  // targets' places (not the first pass's unresolved text).
  preview_test::Document document;
  document.addParagraph(u"The first words.");
  document.text->appendAttributedString(*document.footnoteReference(u"A note: ", "far"));
  for (int p = 0; p < 160; p++)
    document.addParagraph(u"Words about stones and water, set over the width of the column in a few lines each.");
  document.addParagraph(u"");
  document.addAutotitle(u"Far chapter", "far");
  TempDir dir;
  ASSERT_TRUE(document.writePackage(dir.path() / "doc.tavren"));
  auto streamed =
      LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir.path() / "doc.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE);
  auto finished =
      LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir.path() / "doc.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE);
  ASSERT_NE(streamed->textModel(), nullptr) << streamed->failureReason().utf8();
  const uint32_t pages = finished->plannedPages()->count();
  ASSERT_GT(pages, 2u);
  for (auto* loader : {streamed.get(), finished.get()}) {
    auto pdf = pf::make<pf::PDFDocument>(dir.path() / (loader == streamed.get() ? "streamed.pdf" : "finished.pdf"));
    EXPECT_EQ(loader->renderToPDFContext(*pdf, 0), pages);
    ASSERT_TRUE(pdf->close(nullptr));
  }
  const std::string text = textOf(dir.path() / "streamed.pdf");
  EXPECT_NE(text.find("A note: see page " + std::to_string(pages)), std::string::npos) << text;
  EXPECT_EQ(text, textOf(dir.path() / "finished.pdf"));
}
