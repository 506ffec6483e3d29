// Pages as the previewer draws them from small hand-written documents (tests/fixtures/pages, or written by the
// test): paragraph keeps, sections and page ranges that start on odd pages and restart their numbers, right-to-left
// column order with a gutter line and column backgrounds, facing pages that mirror by the binding, the page colour
// and picture, the separator above the notes. Each document goes through `tavren-previewer --pdf`; positions come
// from `pdftotext -bbox`, colours from `pdftoppm` pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedFlachta.h"
#include "layout/render/LWRenderedPage.h"
#include "model/textmodel/LWTextModel.h"
#include "plugins/preview/LWTavrenDocumentLoaderAndRenderer.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;  // points, y from the page's top
};

// The words of each page of a PDF (blank pages have none).
std::vector<std::vector<Word>> wordsByPage(const std::filesystem::path& pdf) {
  const std::string xhtml = tavren_test::commandOutput("pdftotext -bbox " + tavren_test::shellQuoted(pdf) + " -");
  std::vector<std::vector<Word>> pages;
  static const std::regex token(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), token); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m.str(0) == "<page ") {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    pages.back().push_back({m.str(5), std::stod(m.str(1)), std::stod(m.str(2)), std::stod(m.str(3)), std::stod(m.str(4))});
  }
  return pages;
}

// The words of a page as one line of text.
std::string textOf(const std::vector<Word>& words) {
  std::string text;
  for (const Word& w : words) text += (text.empty() ? "" : " ") + w.text;
  return text;
}

const Word* findWord(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

// One page drawn at 72 dots per inch (a pixel per point), read from pdftoppm's PPM.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  struct Pixel {
    int r, g, b;
  };
  Pixel at(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Draws page n; also keeps it as a PNG beside the PDF (to look at when a probe fails).
Picture drawPage(const std::filesystem::path& pdf, int page) {
  const std::string base = (pdf.parent_path() / ("page" + std::to_string(page))).string();
  const std::string range = " -f " + std::to_string(page) + " -l " + std::to_string(page);
  tavren_test::commandOutput("pdftoppm -r 72 -singlefile" + range + " -png " + tavren_test::shellQuoted(pdf) + " " +
                             tavren_test::shellQuoted(base));
  tavren_test::commandOutput("pdftoppm -r 72 -singlefile" + range + " " + tavren_test::shellQuoted(pdf) + " " +
                             tavren_test::shellQuoted(base));
  Picture p;
  const std::string ppm = tavren_test::readFile(base + ".ppm");
  int maxValue = 0, consumed = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxValue, &consumed) != 3 || maxValue != 255)
    return p;
  const size_t start = size_t(consumed) + 1;
  if (ppm.size() < start + size_t(p.width) * size_t(p.height) * 3) return p;
  p.rgb.assign(ppm.begin() + std::ptrdiff_t(start), ppm.end());
  return p;
}

::testing::AssertionResult near(Picture::Pixel p, int r, int g, int b) {
  auto close = [](int a, int e) { return a >= e - 12 && a <= e + 12; };
  if (close(p.r, r) && close(p.g, g) && close(p.b, b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << p.r << "," << p.g << "," << p.b << " is not " << r << "," << g
                                       << "," << b;
}

// The fixture document drawn to a PDF in the folder by the previewer's command.
std::filesystem::path preview(const std::filesystem::path& document, const TempDir& dir) {
  const std::filesystem::path pdf = dir / (document.stem().string() + ".pdf");
  int status = -1;
  const std::string output = tavren_test::commandOutput(std::string(TAVREN_PREVIEWER_PATH) + " --pdf " +
                                                            tavren_test::shellQuoted(document) + " " +
                                                            tavren_test::shellQuoted(pdf),
                                                        &status);
  EXPECT_EQ(status, 0) << output;
  return pdf;
}

std::filesystem::path fixture(const char* name) { return tavren_test::fixturesDir() / "pages" / name; }

}  // namespace

// A section that starts on the next odd page leaves a blank page after page 1; a page range that must start on
// an odd page and restarts its numbers at 7 leaves another after page 3, numbers its first page 7 and counts on.
TEST(PageSettingsDocuments, SectionAndPageRangeStartsAndNumberRestart) {
  TempDir dir;
  const auto pages = wordsByPage(preview(fixture("start-on.tavren"), dir));
  ASSERT_EQ(pages.size(), 6u);
  const std::vector<std::string> expected = {"Opening page 1", "", "Odd section 3", "",
                                             "Restarted 7 Next page follows 7", "Continued 8"};
  for (size_t i = 0; i < pages.size(); i++) EXPECT_EQ(textOf(pages[i]), expected[i]) << "page " << i + 1;
}

// Two columns in right-to-left order: the first column is the right one. The gutter between them carries the
// section's red line, the columns its yellow background, the margins stay white.
TEST(PageSettingsDocuments, RightToLeftColumnsGutterLineAndBackground) {
  TempDir dir;
  const auto pdf = preview(fixture("columns-rtl.tavren"), dir);
  const auto pages = wordsByPage(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const Word* first = findWord(pages[0], "Firstcolumn");
  const Word* second = findWord(pages[0], "Secondcolumn");
  ASSERT_TRUE(first && second) << textOf(pages[0]);
  // Content 451 points wide from x 72: columns of 207 with a gutter of 37, the first at 316.
  EXPECT_NEAR(first->xMin, 316, 1);
  EXPECT_NEAR(second->xMin, 72, 1);
  EXPECT_NEAR(first->yMin, second->yMin, 0.5);

  const Picture page = drawPage(pdf, 1);
  ASSERT_EQ(page.width, 595);
  EXPECT_TRUE(near(page.at(297, 400), 255, 0, 0));    // the gutter line, 4 points wide at the gutter's middle
  EXPECT_TRUE(near(page.at(285, 400), 255, 255, 255));  // the gutter beside it
  EXPECT_TRUE(near(page.at(400, 600), 255, 255, 153));  // inside the right column, below its text
  EXPECT_TRUE(near(page.at(150, 600), 255, 255, 153));  // inside the left column
  EXPECT_TRUE(near(page.at(30, 400), 255, 255, 255));   // the margin
}

// The same section in the render tree: its columns, in right-to-left order, are marked as a bibliography
// section's (the grey strips beside them on screen).
TEST(PageSettingsDocuments, SectionSettingsReachTheRenderTree) {
  auto loader = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(fixture("columns-rtl.tavren"),
                                                                    pf::String("com.brisko.tavren.package.document"));
  ASSERT_TRUE(loader->textModel());
  auto layout = LWLayOutTextModel(pf::Ref<LWTextModel>(loader->textModel()), loader->paperSize());
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*layout, 0);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->flachtas().size(), 1u);
  const LWRenderedFlachta& band = *page->flachtas()[0];
  EXPECT_EQ(band.columnOrder(), 1);
  ASSERT_EQ(band.columns().size(), 2u);
  for (const auto& column : band.columns())
    EXPECT_EQ(column->flags() & (kLWColumnBibliography | kLWColumnRTL), kLWColumnBibliography | kLWColumnRTL);
  // The first column stands right of the second.
  EXPECT_GT(band.columns()[0]->bounds().origin.x, band.columns()[1]->bounds().origin.x);
}

// Facing pages with an inner margin of 144 and an outer one of 36: with left binding the first page (odd, a
// right-hand page) has its inner margin on the left; with right binding the odd pages are the left-hand ones.
TEST(PageSettingsDocuments, FacingPagesMirrorByTheBinding) {
  TempDir dir;
  const std::filesystem::path rtl = fixture("facing-rtl-binding.tavren");
  // The same document bound on the left.
  const std::filesystem::path ltr = dir / "facing-ltr-binding.tavren";
  std::string xml = tavren_test::readFile(rtl / "main.xml");
  const std::string binding = "<binding-direction value='rtl'/>";
  ASSERT_NE(xml.find(binding), std::string::npos);
  xml.replace(xml.find(binding), binding.size(), "<binding-direction value='ltr'/>");
  std::filesystem::create_directories(ltr);
  tavren_test::writeFile(ltr / "main.xml", xml);

  struct Row {
    std::filesystem::path document;
    double frontX, backX;
  };
  for (const Row& row : {Row{ltr, 144, 36}, Row{rtl, 36, 144}}) {
    const auto pages = wordsByPage(preview(row.document, dir));
    ASSERT_EQ(pages.size(), 2u) << row.document;
    const Word* front = findWord(pages[0], "Frontpage");
    const Word* back = findWord(pages[1], "Backpage");
    ASSERT_TRUE(front && back) << row.document;
    EXPECT_NEAR(front->xMin, row.frontX, 1) << row.document;
    EXPECT_NEAR(back->xMin, row.backX, 1) << row.document;
  }
}

// The page style's light blue page colour fills the page; its picture (60 × 40 green pixels, placed top left) is
// drawn over it as an image of the PDF; the text stands over both.
TEST(PageSettingsDocuments, PageColourAndBackgroundPicture) {
  TempDir dir;
  const auto pdf = preview(fixture("backgrounds.tavren"), dir);
  const auto pages = wordsByPage(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(textOf(pages[0]), "Background page");
  const std::string images = tavren_test::commandOutput("pdfimages -list " + tavren_test::shellQuoted(pdf));
  EXPECT_TRUE(std::regex_search(images, std::regex(R"(image\s+60\s+40\s)"))) << images;

  const Picture page = drawPage(pdf, 1);
  ASSERT_EQ(page.width, 595);
  EXPECT_TRUE(near(page.at(10, 10), 0, 160, 0));       // the picture
  EXPECT_TRUE(near(page.at(58, 38), 0, 160, 0));
  EXPECT_TRUE(near(page.at(62, 42), 204, 229, 255));   // just past it: the page colour
  EXPECT_TRUE(near(page.at(300, 800), 204, 229, 255));
}

// The footnote stream's separator (blue, 2 points, centred over 40 % of the column) is drawn in the space the
// column gave it above the first footnote, not below it.
TEST(PageSettingsDocuments, NoteSeparatorRuleAboveTheNotes) {
  TempDir dir;
  const auto pdf = preview(fixture("note-separator.tavren"), dir);
  const auto pages = wordsByPage(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const Word* body = findWord(pages[0], "Body");
  const Word* note = findWord(pages[0], "Footnotetext");
  ASSERT_TRUE(body && note) << textOf(pages[0]);
  EXPECT_GT(note->yMin, 700) << "the note stands at the column's foot";

  const Picture page = drawPage(pdf, 1);
  ASSERT_EQ(page.height, 842);
  std::vector<int> ruleRows;
  for (int y = int(body->yMax) + 1; y < page.height; y++)
    if (near(page.at(297, y), 0, 0, 255)) ruleRows.push_back(y);
  ASSERT_FALSE(ruleRows.empty()) << "no separator under the middle of the column";
  // Above the note, inside the divider's 24 points (14 above the rule, 10 below it).
  EXPECT_LT(ruleRows.back(), note->yMin);
  EXPECT_GT(ruleRows.front(), note->yMin - 30);
  EXPECT_LE(ruleRows.size(), 3u);
  // 40 % of the 451-point column, centred: from 207 to 388.
  const int y = ruleRows.front();
  EXPECT_TRUE(near(page.at(215, y), 0, 0, 255));
  EXPECT_TRUE(near(page.at(380, y), 0, 0, 255));
  EXPECT_TRUE(near(page.at(150, y), 255, 255, 255));
  EXPECT_TRUE(near(page.at(450, y), 255, 255, 255));
}

namespace {

// A document of `fillers` one-line paragraphs followed by `tail` (paragraphs of the styles below): ps-0 keeps
// nothing, ps-1 keeps with the next paragraph's first line, ps-2 keeps its lines together.
std::filesystem::path keepsDocument(const TempDir& dir, int fillers, const std::string& tail) {
  const std::filesystem::path folder = dir / ("keeps-" + std::to_string(fillers) + ".tavren");
  std::filesystem::create_directories(folder);
  std::string body;
  for (int i = 1; i <= fillers; i++)
    body += "<p style='ps-0' dir='ltr'><c style='cs-0'>Line " + std::to_string(i) + "</c></p>\n";
  auto paragraphStyle = [](const char* ref, const char* name, const char* keeps) {
    return std::string("<paragraph-style ref='") + ref + "'><name>" + name + "</name><unique-id>LWPS-7c1d2a40-00" +
           ref[3] + "0-4a00-9000-000000000010</unique-id><alignment value='left'/><margins start='0' end='0' " +
           "indent='0'/><line-spacing type='auto' value='1'/><space-above value='0'/><space-below value='0'/>" +
           keeps + "</paragraph-style>\n";
  };
  tavren_test::writeFile(
      folder / "main.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
      "<archive creator='com.brisko.tavren' writer-version='17' compatibility-version='10'>\n<pooled-objects>\n"
      "<character-style ref='cs-0'><name>Body</name><unique-id>LWCS-7c1d2a40-0001-4a00-9000-000000000011"
      "</unique-id><variations><variation><main-font><font-family>DejaVu Sans</font-family><font-face>Book"
      "</font-face></main-font><main-font-size value='12'/></variation><variation/><variation/><variation/>"
      "<variation/><variation/><variation/><variation/></variations></character-style>\n" +
          paragraphStyle("ps-0", "Normal", "") +
          paragraphStyle("ps-1", "Heading", "<keep-next-lines-count value='1'/>") +
          paragraphStyle("ps-2", "Together",
                         "<keep-lines-together value='yes'/><keep-line-together-type value='all'/>") +
          "<section-style ref='ss-0'><name>Section</name><unique-id>LWSS-7c1d2a40-0003-4a00-9000-00000000"
          "0013</unique-id><column-count value='1'/></section-style>\n<page-style ref='pgs-0'><name>Page</name>"
          "<unique-id>LWAS-7c1d2a40-0004-4a00-9000-000000000014</unique-id><margins-and-orientation><facing-pages "
          "value='no'/><landscape-orientation value='no'/><top-margin value='72'/><bottom-margin value='72'/>"
          "<outer-margin value='72'/><inner-margin value='72'/></margins-and-orientation></page-style>\n"
          "</pooled-objects>\n<root>\n<text-model version='6'>\n<document-text>\n<page-range style='pgs-0'>"
          "<section style='ss-0'>\n" + body + tail + "</section></page-range>\n</document-text>\n<style-set><name>Document</name><unique-id>LWSS-7c1d2a40-0005-4a00-9000-00000000"
          "0012</unique-id><character-styles><style>cs-0</style></character-styles><paragraph-styles><style>ps-0"
          "</style><style>ps-1</style><style>ps-2</style></paragraph-styles><list-styles/><section-styles><style>"
          "ss-0</style></section-styles><page-styles><style>pgs-0</style></page-styles><note-styles/></style-set>\n</text-model>\n</root>\n"
          "</archive>\n");
  return folder;
}

}  // namespace

// A paragraph's keeps move lines to the next page: a heading kept with the next paragraph never stands alone at a
// page's foot, and a paragraph kept together is not split over two pages.
TEST(PageSettingsDocuments, ParagraphKeepsCarryLinesToTheNextPage) {
  TempDir dir;
  // As many filler lines as the first page holds.
  const auto probe = wordsByPage(preview(keepsDocument(dir, 200, ""), dir));
  ASSERT_GE(probe.size(), 2u);
  const int perPage = int(std::count_if(probe[0].begin(), probe[0].end(), [](const Word& w) { return w.text == "Line"; }));
  ASSERT_GT(perPage, 5);
  std::string words;
  for (int i = 0; i < 80; i++) words += "word ";

  // Without the keep the heading would take the first page's last line.
  const auto withNext = wordsByPage(preview(
      keepsDocument(dir, perPage - 1,
                    "<p style='ps-1' dir='ltr'><c style='cs-0'>Kept</c></p>\n<p style='ps-0' dir='ltr'><c "
                    "style='cs-0'>" + words + "</c></p>\n"),
      dir));
  ASSERT_GE(withNext.size(), 2u);
  EXPECT_EQ(findWord(withNext[0], "Kept"), nullptr);
  ASSERT_FALSE(withNext[1].empty());
  EXPECT_EQ(withNext[1].front().text, "Kept");
  EXPECT_EQ(withNext[0].back().text, std::to_string(perPage - 1));

  // Without the keep the paragraph would start on the first page's last two lines.
  const auto together = wordsByPage(preview(
      keepsDocument(dir, perPage - 2, "<p style='ps-2' dir='ltr'><c style='cs-0'>" + words + "</c></p>\n"), dir));
  ASSERT_GE(together.size(), 2u);
  EXPECT_EQ(findWord(together[0], "word"), nullptr);
  EXPECT_EQ(together[1].size(), 80u);
}
