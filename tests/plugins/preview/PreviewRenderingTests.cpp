// Documents laid out and drawn by the previewer: page limits, the PDF's soundness, fonts and text, the thumbnail;
// and the note layout cache the layout of a text model keeps.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWPlanDump.h"
#include "layout/render/LWTableRenderLine.h"
#include "layout/render/LWXRefMap.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/styles/LWSectionStyle.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "model/values/LWFloat.h"
#include "foundation/xml/LWXMLColor.h"
#include "plugins/preview/LWTavrenDocumentLoaderAndRenderer.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageFixtures.h"
#include "plugins/common/TavrenPluginSupport.h"
#include "support/TestEnvironment.h"
#include "tools/layout/MixedDocumentGenerator.h"

using tavren_test::TempDir;

namespace {

int pdfPages(const std::filesystem::path& pdf) {
  std::istringstream info(tavren_test::commandOutput("pdfinfo " + tavren_test::shellQuoted(pdf)));
  std::string key;
  int pages = -1;
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0) pages = std::stoi(line.substr(6));
  return pages;
}

// The words of a line of text.
std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A document of English, Hebrew and Arabic paragraphs with a footnote in every fourth.
preview_test::Document mixedDocument(int paragraphs) {
  preview_test::Document d;
  for (int i = 0; i < paragraphs; i++) {
    d.addMixedParagraph(i, u"Plover paragraph " + std::u16string(1, char16_t(u'a' + i % 26)) +
                               u" tells of meadows and rivers, of stones along the water and the birds above it, "
                               u"written long enough to fill several lines of the column.");
    if (i % 4 == 0) d.addFootnote(u"Footnote sandpiper " + std::u16string(1, char16_t(u'a' + i % 26)) + u".");
    if (i % 50 == 49) d.addTable(4);
  }
  return d;
}

}  // namespace

TEST(PreviewRendering, PageLimitsAndSoundPDFs) {
  TempDir dir;
  preview_test::Document longDocument = mixedDocument(400);
  ASSERT_TRUE(longDocument.writeZippedPackage(dir / "long.tavren"));
  preview_test::Document shortDocument;
  shortDocument.addParagraph(u"Kestrel over the hill.");
  ASSERT_TRUE(shortDocument.writePackage(dir / "short.tavren"));

  auto loader = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / "long.tavren", TAVREN_ZPACKAGE_DOCUMENT_TYPE);
  const int total = int(loader->plannedPages()->count());
  ASSERT_GT(total, 10);
  EXPECT_EQ(loader->lastFlowPageCount(), uint32_t(total));

  struct Case {
    const char* file;
    const char* limit;  // empty: no --limit
    int pages;          // -1: every page
  };
  for (const Case& c : {Case{"long.tavren", "-1", -1}, Case{"long.tavren", "0", 10}, Case{"long.tavren", "", 10},
                        Case{"long.tavren", "3", 3}, Case{"short.tavren", "", 1}}) {
    SCOPED_TRACE(std::string(c.file) + " limit " + c.limit);
    const std::filesystem::path pdf = dir / "out.pdf";
    std::filesystem::remove(pdf);
    int status = -1;
    std::string log = tavren_test::commandOutput(std::string(TAVREN_PREVIEWER_PATH) + " --pdf " + tavren_test::shellQuoted(dir / c.file) + " " +
                                 tavren_test::shellQuoted(pdf) + (*c.limit ? std::string(" --limit ") + c.limit : std::string()),
                             &status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(pdfPages(pdf), c.pages < 0 ? total : c.pages);
    int qpdfStatus = -1;
    std::string check = tavren_test::commandOutput("qpdf --check " + tavren_test::shellQuoted(pdf), &qpdfStatus);
    EXPECT_EQ(qpdfStatus, 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    // Every font embedded: the "emb" column of each font row says yes.
    std::string fonts = tavren_test::commandOutput("pdffonts " + tavren_test::shellQuoted(pdf));
    int rows = 0;
    std::istringstream lines(fonts);
    std::string line;
    for (int k = 0; std::getline(lines, line); k++) {
      if (k < 2 || line.empty()) continue;
      rows++;
      // name, type words, encoding, then emb sub uni object generation.
      std::vector<std::string> f = fields(line);
      ASSERT_GE(f.size(), 5u) << line;
      EXPECT_EQ(f[f.size() - 5], "yes") << line;
    }
    EXPECT_GT(rows, 0) << fonts;
    std::string text = tavren_test::commandOutput("pdftotext -layout " + tavren_test::shellQuoted(pdf) + " -");
    if (std::string(c.file) == "short.tavren") {
      EXPECT_NE(text.find("Kestrel over the hill."), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find("Plover paragraph a tells of meadows"), std::string::npos);
      EXPECT_NE(text.find("Footnote sandpiper a."), std::string::npos);
      EXPECT_NE(text.find("\u05E9\u05DC\u05D5\u05DD"), std::string::npos);  // a Hebrew word
      EXPECT_NE(text.find("\u0645\u0631\u062D\u0628\u0627"), std::string::npos);  // an Arabic word
    }
  }
}

TEST(PreviewRendering, ThumbnailHasTheFirstPagesProportions) {
  TempDir dir;
  preview_test::Document document = mixedDocument(6);
  document.printInfo = LWXMLPrintInfo::printInfoWithSettings(nullptr)->printInfoBySettingPage(
      pf::Size{500, 700}, LWXMLPrintInfo::DefaultMargins, LWXMLPrintInfo::PortraitOrientation);
  ASSERT_TRUE(document.writePackage(dir / "doc.tavren"));
  int status = -1;
  std::string log = tavren_test::commandOutput(std::string(TAVREN_PREVIEWER_PATH) + " --thumbnail 280 " + tavren_test::shellQuoted(dir / "doc.tavren") +
                               " " + tavren_test::shellQuoted(dir / "thumb.png"),
                           &status);
  ASSERT_EQ(status, 0) << log;
  std::string png = tavren_test::readFile(dir / "thumb.png");
  ASSERT_GT(png.size(), 24u);
  ASSERT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
           uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 200u);  // 500 x 700 points, the larger side 280 pixels
  EXPECT_EQ(be32(20), 280u);
  // The loader answers the first page's own size.
  auto loader = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / "doc.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE);
  EXPECT_EQ(loader->firstPageSize().width, 500);
  EXPECT_EQ(loader->firstPageSize().height, 700);
}

TEST(TextModelLayout, NotesAreSetOnceAndKeptInTheirCacheSlots) {
  preview_test::Document document = mixedDocument(8);
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
  ASSERT_FALSE(layout->pages.empty());
  EXPECT_EQ(layout->passes, 1u);  // nothing refers to anything: one pass
  std::string plan = LWDumpPlan(layout->pages);
  EXPECT_NE(plan.find("note"), std::string::npos) << plan;

  // The note adapter is made once per note and its chunks are served from the note's cache slots.
  uint32_t at = 0;
  while (at < model->text()->length() && model->text()->characterAtIndex(at) != 0xF600) at++;
  pf::Ref<pf::Object> object = model->text()->attributeAtIndex(kInlineNoteKey, at);
  auto* note = dynamic_cast<LWNote*>(object.get());
  ASSERT_NE(note, nullptr);
  auto* adapter = dynamic_cast<LWTextModelNote*>(layout->context->layoutNoteFor(note));
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter, layout->context->layoutNoteFor(note));
  const uint32_t before = adapter->settingCount();
  float total = 0, first = 0, paragraph = 0;
  LWChunkList a = adapter->generateChunks(0, 200, &total, &first, &paragraph);
  LWChunkList b = adapter->generateChunks(0, 200, nullptr, nullptr, nullptr);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.front().get(), b.front().get());
  EXPECT_EQ(adapter->settingCount(), before + 1);
  EXPECT_GT(total, 0);
  EXPECT_LE(first, total);
  // Two widths live side by side in the two slots; a third takes a slot over.
  adapter->generateChunks(0, 300, nullptr, nullptr, nullptr);
  adapter->generateChunks(0, 200, nullptr, nullptr, nullptr);
  EXPECT_EQ(adapter->settingCount(), before + 2);
  // A change of the note clears its slots: the next request sets the text again.
  note->clearLineCache();
  LWChunkList c = adapter->generateChunks(0, 200, nullptr, nullptr, nullptr);
  EXPECT_EQ(adapter->settingCount(), before + 3);
  EXPECT_NE(c.front().get(), a.front().get());
  // A wider column sets the same note into no more lines.
  EXPECT_LE(adapter->generateChunks(0, 400, nullptr, nullptr, nullptr).size(), c.size());
}

TEST(TextModelLayout, RenderedPagesTakeTheirRevisionMarks) {
  struct Provider final : LWRevisionMarksProvider {
    std::vector<pf::Ref<LWRevisionMarkRange>> revisionMarksRangesForDocumentTextRange(
        const LWDocumentTextRange& range) override {
      if (!range.documentPart()->isMainColumn()) return {};
      return {pf::make<LWRevisionMarkRange>(range.range(), false)};
    }
  } provider;
  preview_test::Document document;
  document.addParagraph(u"A changed paragraph of a few words.");
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 400});
  pf::Ref<LWRenderedPage> plain = LWRenderTextModelPage(*layout, 0);
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->columnAtIndex(0)->mainFrame()->revisionMarkRanges().empty());
  layout->revisionMarks = &provider;
  pf::Ref<LWRenderedPage> marked = LWRenderTextModelPage(*layout, 0);
  LWStrikeBox* main = marked->columnAtIndex(0)->mainFrame();
  ASSERT_EQ(main->revisionMarkRanges().size(), 1u);
  EXPECT_EQ(main->revisionBarRects(false).size(), 1u);
  layout->revisionMarks = nullptr;
}

TEST(TextModelLayout, EveryCharacterIsPlacedOnceWithItsGlyphs) {
  // Supplementary characters (two UTF-16 units), a long unbroken word, an empty paragraph and right-to-left text.
  preview_test::Document document;
  document.addParagraph(u"Math \U0001D400\U0001D401 letters and an emoji \U0001F600 among words.");
  document.addParagraph(u"");
  document.addParagraph(std::u16string(400, u'x'));
  document.addParagraph(u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 mixed", true);
  document.addTable(30);  // taller than a page: its bands go on over pages
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{300, 400});
  uint32_t covered = 0, glyphRuns = 0, bands = 0;
  for (const auto& page : layout->pages)
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines()) {
          covered += line->logicalLength();
          if (auto* table = dynamic_cast<LWTableRenderLine*>(line.get())) {
            bands++;
            // A row at least its stored height, grown to its cells' text.
            EXPECT_GE(table->lineHeight(), 18);
            EXPECT_EQ(table->renderedTable()->cells().size(), 3u);
            continue;
          }
          auto* strike = dynamic_cast<LWLineStrike*>(line.get());
          ASSERT_NE(strike, nullptr);
          for (const LWLineWord& w : strike->words()) {
            if (w.glyphs.empty()) continue;
            glyphRuns++;
            EXPECT_NE(w.font, nullptr);
            EXPECT_EQ(w.glyphs.size(), w.glyphAdvances.size());
          }
        }
  EXPECT_EQ(covered, model->text()->length());
  EXPECT_EQ(bands, 30u);
  EXPECT_GT(layout->pages.size(), 1u);
  EXPECT_GT(glyphRuns, 5u);
}

TEST(TextModelLayout, TablesAreDrawnWithTheirCellsAcrossPages) {
  preview_test::Document document;
  document.addParagraph(u"Before the table.");
  document.addTable(40);  // longer than a page
  document.addParagraph(u"After the table.");
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{400, 500});
  // Pages that hold bands of the table.
  std::vector<size_t> tablePages;
  for (size_t i = 0; i < layout->pages.size(); i++) {
    bool holds = false;
    for (const auto& band : layout->pages[i]->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines())
          holds = holds || dynamic_cast<LWTableRenderLine*>(line.get()) != nullptr;
    if (holds) tablePages.push_back(i);
  }
  ASSERT_GE(tablePages.size(), 2u);
  EXPECT_EQ(tablePages[1], tablePages[0] + 1);

  TempDir dir;
  const std::filesystem::path pdf = dir.path() / "table.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, pdf, 0));
  int status = -1;
  tavren_test::commandOutput("qpdf --check " + tavren_test::shellQuoted(pdf), &status);
  EXPECT_EQ(status, 0);
  // Every cell's words, the first rows on the table's first page and the last on a later one.
  const std::string all = tavren_test::commandOutput("pdftotext -layout " + tavren_test::shellQuoted(pdf) + " -");
  for (const char* word : {"r0c0", "r0c2", "r20c1", "r39c0", "r39c2", "Before", "After"})
    EXPECT_NE(all.find(word), std::string::npos) << word;
  const std::string first = tavren_test::commandOutput("pdftotext -f " + std::to_string(tablePages[0] + 1) + " -l " +
                                   std::to_string(tablePages[0] + 1) + " " + tavren_test::shellQuoted(pdf) + " -");
  EXPECT_NE(first.find("r0c1"), std::string::npos);
  EXPECT_EQ(first.find("r39c1"), std::string::npos);
  // The cells' borders are drawn: the pages' content holds stroked paths (body text strokes nothing).
  const std::string content = tavren_test::commandOutput("qpdf --qdf --object-streams=disable " + tavren_test::shellQuoted(pdf) + " -");
  EXPECT_NE(content.find(" l S"), std::string::npos);
}

TEST(TextModelLayout, CrossReferencesAutotitlesAndHyperlinksReachThePDF) {
  preview_test::Document document;
  document.addParagraph(u"Forward: ");
  document.addReference("at-two");
  document.addText(u" for the second chapter.");
  document.addParagraph(u"Links: ");
  document.addHyperlink(u"plover site", "https://example.org/plover");
  document.addText(u" and ");
  document.addHyperlink(u"script", "javascript:alert(1)");
  document.addText(u" and ");
  document.addHyperlink(u"mail", "mailto:someone@example.org");
  document.addParagraph(u"");
  document.addAutotitle(u"Chapter One", "at-one");
  for (int i = 0; i < 40; i++) document.addParagraph(u"Filler paragraph of words about stones and water.");
  document.addParagraph(u"");
  document.addAutotitle(u"Chapter Two", "at-two");
  document.addTable(2);
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 400});
  ASSERT_GT(layout->pages.size(), 2u);
  // The post-layout pass recorded both targets and the reference; the new records asked for the second pass.
  EXPECT_EQ(layout->passes, 2u);
  const LWXRefMap::Item* target = layout->xrefMap->xRefItemForKey(pf::String(u"at-two"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->type, kLWXRefItemAutotitle);
  EXPECT_EQ(target->references.size(), 1u);
  ASSERT_NE(layout->xrefMap->xRefItemForKey(pf::String(u"at-one")), nullptr);
  ASSERT_NE(layout->xrefMap->targetInfo(pf::String(u"at-two")), nullptr);
  const std::string targetPage = layout->xrefMap->targetInfo(pf::String(u"at-two"))->pageNumberString().utf8();
  EXPECT_NE(targetPage, "1");

  TempDir dir;
  const std::filesystem::path pdf = dir.path() / "xref.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, pdf, 0));
  int status = -1;
  tavren_test::commandOutput("qpdf --check " + tavren_test::shellQuoted(pdf), &status);
  EXPECT_EQ(status, 0);
  const std::string dests = tavren_test::commandOutput("pdfinfo -dests " + tavren_test::shellQuoted(pdf));
  EXPECT_NE(dests.find("at-one"), std::string::npos) << dests;
  EXPECT_NE(dests.find("at-two"), std::string::npos) << dests;
  // The second pass set the reference's text from where its target landed.
  const std::string text = tavren_test::commandOutput("pdftotext " + tavren_test::shellQuoted(pdf) + " -");
  EXPECT_NE(text.find("see page " + targetPage), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find("Chapter Two"), std::string::npos);
  // Links only to http, https and mailto addresses.
  const std::string content = tavren_test::commandOutput("qpdf --qdf --object-streams=disable " + tavren_test::shellQuoted(pdf) + " -");
  EXPECT_NE(content.find("https://example.org/plover"), std::string::npos);
  EXPECT_NE(content.find("mailto:someone@example.org"), std::string::npos);
  EXPECT_EQ(content.find("javascript:"), std::string::npos);
}

TEST(TextModelLayout, ListSymbolsAndLineNumbersFromTheStyles) {
  preview_test::Document document;
  pf::Ref<LWListStyle> numbers = LWListStyle::styleWithListStyleName("Numbers", document.body.get());
  document.set->addStyle(numbers.get());
  document.section->startModification();
  document.section->setAttributeAtIndex(
      LWSectionStyle::kLineNumbering,
      LWLineNumbering::lineNumberingWithAttributes(LWLineNumberingAttributes::defaultLineNumberingAttributes()).get());
  document.section->endModification();
  document.addParagraph(u"Opening words before the list.");
  for (const char16_t* item : {u"Alder", u"Birch", u"Cedar"}) document.addListItem(item, numbers.get(), 1);
  document.addParagraph(u"Closing words.");
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 400});
  ASSERT_EQ(layout->pages.size(), 1u);
  std::vector<int32_t> lineNumbers;
  uint32_t symbols = 0;
  for (const auto& band : layout->pages[0]->flachtas())
    for (const auto& column : band->columns())
      for (const auto& line : column->mainFrameLines()) {
        if (line->listSymbol()) symbols++;
        if (auto* renderable = dynamic_cast<LWRenderableLine*>(line.get()))
          if (line->logicalLength() > 1) lineNumbers.push_back(renderable->lineNumber());
      }
  EXPECT_EQ(symbols, 3u);
  // Every line of text counted from 1 down the page.
  ASSERT_GE(lineNumbers.size(), 5u);
  for (size_t i = 0; i < lineNumbers.size(); i++) EXPECT_EQ(lineNumbers[i], int32_t(i + 1));

  TempDir dir;
  const std::filesystem::path pdf = dir.path() / "list.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, pdf, 0));
  int status = -1;
  tavren_test::commandOutput("qpdf --check " + tavren_test::shellQuoted(pdf), &status);
  EXPECT_EQ(status, 0);
  // The items' numbers and the lines' numbers are drawn as text.
  const std::string text = tavren_test::commandOutput("pdftotext -layout " + tavren_test::shellQuoted(pdf) + " -");
  for (const char* shown : {"1.", "2.", "3.", "Alder", "Cedar", "4", "5"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

TEST(TextModelLayout, HeadersFootersAndPageColourFromThePageStyle) {
  preview_test::Document document = mixedDocument(60);
  auto part = [&](const char16_t* header, const char16_t* footer, pf::Ref<LWXMLColor> colour) {
    auto text = [&](const char16_t* s) {
      return pf::Ref<pf::Object>(pf::make<pf::AttributedString>(pf::String(s), document.headAttributes()));
    };
    return preview_test::Document::headerAndFooter(text(header), text(footer), colour);
  };
  document.page->setOddAttributes(part(u"Running head kestrel", u"Footer merlin page \uF800 of \uF6FF", LWXMLColor::colorWithCalibratedRed(1, 1, 0.8f, 1)).get());
  document.page->setFirstAttributes(part(u"First head osprey", u"First footer hobby", nullptr).get());
  document.page->setDifferentFirstPage(LWBool::yes());
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{595, 842});
  ASSERT_GE(layout->pages.size(), 2u);

  TempDir dir;
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, dir / "pages.pdf", 2));
  std::string first = tavren_test::commandOutput("pdftotext -f 1 -l 1 " + tavren_test::shellQuoted(dir / "pages.pdf") + " -");
  std::string second = tavren_test::commandOutput("pdftotext -f 2 -l 2 " + tavren_test::shellQuoted(dir / "pages.pdf") + " -");
  EXPECT_NE(first.find("First head osprey"), std::string::npos) << first;
  EXPECT_NE(first.find("First footer hobby"), std::string::npos);
  EXPECT_EQ(first.find("Running head kestrel"), std::string::npos);
  EXPECT_NE(second.find("Running head kestrel"), std::string::npos) << second;
  EXPECT_NE(second.find("Footer merlin page 2 of " + std::to_string(layout->pages.size())), std::string::npos)
      << second;

  LWTextModelRenderSource source(layout->context.get());
  LWRGBColor odd = source.pageColor(*layout->pages[1]->pageModel());
  EXPECT_FLOAT_EQ(odd.Blue, 0.8f);
  LWRGBColor firstColour = source.pageColor(*layout->pages[0]->pageModel());
  EXPECT_FLOAT_EQ(firstColour.Blue, 1.0f);  // the first page's part has no colour: white
}

TEST(TextModelLayout, ParagraphTabStopsPlaceText) {
  // A reverse stop at 300 points: the text after the tab ends there, far beyond the default stops.
  preview_test::Document document;
  auto tabs = pf::make<pf::MutableArray>();
  tabs->addObject(LWTab::tabWithType(LWTabType::oppositeTab(), 300, u'.', LWTabLeaderType::tabLeaderTypeWithValue(0), 1));
  document.normal->setTabs(LWTabGroup::groupWithTabs(tabs.get()).get());
  document.addParagraph(u"Left\tRight");
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{595, 842});
  ASSERT_FALSE(layout->pages.empty());
  const auto& lines = layout->pages[0]->flachtas().front()->columns().front()->mainFrameLines();
  ASSERT_FALSE(lines.empty());
  auto* strike = dynamic_cast<LWLineStrike*>(lines.front().get());
  ASSERT_NE(strike, nullptr);
  float tabAdvance = 0, end = 0;
  for (const LWLineWord& w : strike->words()) {
    for (uint32_t i = 0; i < w.length(); i++)
      if (w.location + i == 4) tabAdvance = w.advances[i];
    end = std::max(end, w.x + w.width());
  }
  EXPECT_GT(tabAdvance, 150);
  EXPECT_NEAR(end, 300, 1.0);
}

TEST(TextModelLayout, TextWrapsAroundFloatingImagesDrawnOnTheirPages) {
  // A 100-point picture at the content's top left on the first page, text on its right; the second page has none.
  preview_test::Document document;
  for (int i = 0; i < 12; i++)
    document.addParagraph(u"Words flow beside the picture and then under it across the whole width of the column.");
  using namespace imagefixtures;
  document.addFloatingImage(
      LWImageData::imageDataWithData(toData(makePNG(solid(8, 6, {200, 30, 30, 255}))), "png", "Picture"), 0,
      pf::Point{72, 320}, pf::Size{100, 100}, LWWrapRight);
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{400, 500});
  ASSERT_GE(layout->pages.size(), 2u);
  EXPECT_EQ(layout->pages[0]->floatingElements().size(), 1u);
  EXPECT_EQ(layout->pages[0]->wrapZones().size(), 1u);
  EXPECT_TRUE(layout->pages[1]->floatingElements().empty());

  // Per page: lines whose text starts right of the picture, lines across the whole column, and the characters each
  // kind holds.
  struct Counts { uint32_t beside = 0, full = 0, besideChars = 0, fullChars = 0; };
  std::vector<Counts> counts;
  for (const auto& page : layout->pages) {
    Counts c;
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines()) {
          auto* strike = dynamic_cast<LWLineStrike*>(line.get());
          if (!strike || strike->words().empty()) continue;
          float start = 1e9f;
          for (const LWLineWord& w : strike->words()) start = std::min(start, w.x);
          if (start >= 100) { c.beside++; c.besideChars += strike->logicalLength(); }
          else if (start < 1 && strike->logicalLength() > 10) { c.full++; c.fullChars += strike->logicalLength(); }
        }
    counts.push_back(c);
  }
  // About seven lines of text stand beside the picture, each shorter than a line under it.
  EXPECT_GE(counts[0].beside, 5u);
  EXPECT_GT(counts[0].full, 0u);
  EXPECT_LT(counts[0].besideChars * counts[0].full, counts[0].fullChars * counts[0].beside);
  EXPECT_EQ(counts[1].beside, 0u);
  EXPECT_GT(counts[1].full, 0u);

  // The picture is drawn on its page only, at its place.
  pf::Ref<LWRenderedPage> first = LWRenderTextModelPage(*layout, 0);
  ASSERT_EQ(first->floatingElements().size(), 1u);
  EXPECT_EQ(first->floatingElements()[0]->frame().origin.x, 72);
  EXPECT_EQ(first->floatingElements()[0]->frame().size.width, 100);
  EXPECT_TRUE(LWRenderTextModelPage(*layout, 1)->floatingElements().empty());
  TempDir dir;
  const std::filesystem::path pdf = dir.path() / "floating.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, pdf, 0));
  std::istringstream images(tavren_test::commandOutput("pdfimages -list " + tavren_test::shellQuoted(pdf)));
  std::string line;
  std::vector<int> imagePages;
  while (std::getline(images, line)) {
    std::istringstream fields(line);
    int page = 0;
    if (fields >> page) imagePages.push_back(page);
  }
  EXPECT_EQ(imagePages, std::vector<int>{1});
}

TEST(TextModelLayout, RelayoutAfterTypingReusesLinesAndMatchesAFreshLayout) {
  // A long document of English, Hebrew and Arabic paragraphs with footnotes and tables; one character typed into a
  // paragraph in the middle, the document damaging the whole paragraph.
  preview_test::Document document = mixedDocument(300);
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(model, pf::Size{400, 500});
  ASSERT_GT(before->pages.size(), 20u);
  pf::MutableAttributedString* text = model->text();
  const uint32_t length = text->length();
  uint32_t start = length / 2;
  while (start > 0 && text->characterAtIndex(start - 1) != u'\r') start--;
  uint32_t end = start;
  while (end < length && text->characterAtIndex(end) != u'\r') end++;
  ASSERT_LT(end, length);
  end++;  // the paragraph's separator
  const uint32_t at = start + 3;
  text->insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text->attributesAtIndex(at)), at);
  const LWTextModelDemage demage{int32_t(start), int32_t(end), 1, 0};

  const std::string plainBefore = LWDumpPlan(before->pages);
  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*before, demage);
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
  EXPECT_EQ(LWDumpPlan(after->pages), LWDumpPlan(fresh->pages));
  EXPECT_NE(LWDumpPlan(after->pages), plainBefore);
  ASSERT_EQ(after->pages.size(), fresh->pages.size());
  for (size_t i = 0; i < after->pages.size(); i++) {
    const LWNewPageModel& a = *after->pages[i]->pageModel();
    const LWNewPageModel& b = *fresh->pages[i]->pageModel();
    EXPECT_EQ(a.pageRangeStart(), b.pageRangeStart()) << i;
    EXPECT_EQ(a.indexInPageRange(), b.indexInPageRange()) << i;
    EXPECT_EQ(after->pages[i]->logicalOffset(), fresh->pages[i]->logicalOffset()) << i;
    EXPECT_EQ(after->pages[i]->countLines(), fresh->pages[i]->countLines()) << i;
  }
  EXPECT_EQ(after->pageMap->rangeCount(), fresh->pageMap->rangeCount());
  // Almost every line comes from the previous layout, moved to its new place; the lines after the change start
  // one character later and read the text there.
  EXPECT_EQ(before->linesReused, 0u);
  ASSERT_GT(after->linesRequested, 0u);
  EXPECT_GE(after->linesReused * 100, after->linesRequested * 95) << after->linesReused << "/" << after->linesRequested;
  // The pages draw and hit-test from the moved lines: the PDFs of both layouts hold the same text.
  TempDir dir;
  ASSERT_TRUE(LWWriteTextModelPDF(*after, dir.path() / "after.pdf", 0));
  ASSERT_TRUE(LWWriteTextModelPDF(*fresh, dir.path() / "fresh.pdf", 0));
  EXPECT_EQ(tavren_test::commandOutput("pdftotext " + tavren_test::shellQuoted(dir.path() / "after.pdf") + " -"),
            tavren_test::commandOutput("pdftotext " + tavren_test::shellQuoted(dir.path() / "fresh.pdf") + " -"));
}

TEST(TextModelLayout, AnyColumnCountKeepsEveryWordOnThePage) {
  struct Row {
    int32_t stored;
    bool logged;  // the band holds fewer columns than asked, with a log line
  } rows[] = {{3, false}, {1023, true}, {100000000, true}, {-5, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    preview_test::Document document;
    document.section->startModification();
    document.section->setAttributeAtIndex(LWSectionStyle::kColumnCount, pf::Number::withInt(r.stored).get());
    document.section->endModification();
    std::vector<std::string> words;
    for (int i = 0; i < 12; ++i) {
      words.push_back("word" + std::to_string(i));
      document.addParagraph(pf::String(("paragraph " + words.back()).c_str()).u16());
    }
    pf::LogCapture log;
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 400});
    ASSERT_FALSE(layout->pages.empty());
    EXPECT_EQ(log.contains("columns do not fit a band"), r.logged);
    for (const auto& page : layout->pages)
      for (const auto& band : page->flachtas()) {
        const size_t n = band->columns().size();
        ASSERT_GE(n, 1u);
        // Every column is at least 5 points wide and the columns with their gutters lie inside the band.
        const float w = band->columns().front()->columnWidth();
        EXPECT_GE(w, 5.0f);
        EXPECT_LE(float(n) * w + float(n - 1) * band->section().gutterWidth, band->boundingSize().width + 0.5f);
      }
    std::string shown;
    for (const std::string& line : preview_test::shownLines(*layout)) shown += line;
    for (const std::string& word : words) EXPECT_NE(shown.find(word), std::string::npos) << word << " in " << shown.substr(0, 200);
  }
}

namespace {

// The words of text by script: runs of Latin letters, of Hebrew letters and of Arabic letters.
struct ScriptWords {
  std::map<std::u16string, int> latin, hebrew, arabic;
};

ScriptWords wordsOf(const std::u16string& text) {
  ScriptWords words;
  std::u16string word;
  std::map<std::u16string, int>* into = nullptr;
  auto end = [&] {
    if (into && !word.empty()) (*into)[word]++;
    word.clear();
    into = nullptr;
  };
  for (char16_t c : text) {
    std::map<std::u16string, int>* script = ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) ? &words.latin
                                            : (c >= 0x05D0 && c <= 0x05EA)                          ? &words.hebrew
                                            : (c >= 0x0621 && c <= 0x064A)                          ? &words.arabic
                                                                                                   : nullptr;
    if (script != into) end();
    into = script;
    if (script) word += c;
  }
  end();
  return words;
}

// The share of the expected words (counted with repeats) that the found ones hold.
double foundShare(const std::map<std::u16string, int>& expected, const std::map<std::u16string, int>& found) {
  int total = 0, matched = 0;
  for (const auto& [word, count] : expected) {
    total += count;
    auto it = found.find(word);
    matched += it == found.end() ? 0 : std::min(count, it->second);
  }
  return total ? double(matched) / total : 1;
}

}  // namespace

// The PDF's text reads back: plain and in content order, the English, Hebrew and Arabic words of a long mixed
// document (written in parts) come back whole, ligatures with all their letters and right-to-left words in logical
// order; and each face is embedded once for each encoding, not once for each part.
TEST(PreviewRendering, PDFTextReadsBackWordByWordAndFontsAreEmbeddedOnce) {
  TempDir dir;
  preview_test::Document d;
  d.body->setAttribute(LWBool::boolWithValue(true), LWCharacterStyle::kLigatures, 0);
  std::u16string all;
  const std::u16string ligatures = u"The office staff fluffed the affluent files of the fifty firms. ";
  d.addParagraph(ligatures + ligatures);
  all += ligatures + ligatures;
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(300)) {
    d.addParagraph(p.text, p.rightToLeft);
    all += p.text + u"\n";
    if (!p.footnote.empty()) {
      d.addFootnote(p.footnote);
      all += p.footnote + u"\n";
    }
  }
  ASSERT_TRUE(d.writeZippedPackage(dir / "mixed.tavren"));
  const std::filesystem::path pdf = dir / "mixed.pdf";
  int status = -1;
  std::string log = tavren_test::commandOutput(std::string(TAVREN_PREVIEWER_PATH) + " --pdf " +
                                                   tavren_test::shellQuoted(dir / "mixed.tavren") + " " +
                                                   tavren_test::shellQuoted(pdf) + " --limit -1",
                                               &status);
  ASSERT_EQ(status, 0) << log;
  ASSERT_GE(pdfPages(pdf), 32) << "long enough to be written in parts";

  const ScriptWords expected = wordsOf(all);
  for (const char* mode : {"", "-raw "}) {
    SCOPED_TRACE(std::string("pdftotext ") + mode);
    std::string text = tavren_test::commandOutput(std::string("pdftotext -enc UTF-8 ") + mode +
                                                  tavren_test::shellQuoted(pdf) + " -");
    const ScriptWords found = wordsOf(pf::String::fromUTF8(text).u16());
    EXPECT_GE(foundShare(expected.latin, found.latin), 0.95);
    EXPECT_GE(foundShare(expected.hebrew, found.hebrew), 0.95);
    EXPECT_GE(foundShare(expected.arabic, found.arabic), 0.95);
    for (const char16_t* word : {u"office", u"staff", u"fluffed", u"affluent", u"files", u"fifty", u"firms"})
      EXPECT_TRUE(found.latin.count(word)) << pf::String(std::u16string_view(word)).utf8();
  }

  // pdffonts: name, type words, encoding, emb sub uni, object and generation. A subset's name is its face's behind a
  // six-letter tag; each face and encoding comes once.
  std::istringstream lines(tavren_test::commandOutput("pdffonts " + tavren_test::shellQuoted(pdf)));
  std::map<std::string, int> faces;
  std::string line;
  for (int k = 0; std::getline(lines, line); k++) {
    std::vector<std::string> f = fields(line);
    if (k < 2 || f.size() < 7) continue;
    const std::string face = f[0].size() > 7 && f[0][6] == '+' ? f[0].substr(7) : f[0];
    faces[face + " " + f[f.size() - 6]]++;
  }
  ASSERT_FALSE(faces.empty());
  for (const auto& [face, count] : faces) EXPECT_EQ(count, 1) << face;
}
