// Running heads of a laid-out text model: a header that mentions the chapter flow shows, on every page, the last
// chapter title before the end of that page, through the render tree and in the written PDF, and follows the titles
// when an edit moves them to other pages.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWAutotitleMap.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWAutotitleStrikeContainer.h"
#include "layout/render/LWTextRenderLine.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/PDFDocument.h"
#include "plugins/common/TavrenPluginSupport.h"
#include "plugins/preview/LWTavrenDocumentLoaderAndRenderer.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

const char16_t* kFiller = u"Filler paragraph of words about stones and water, long enough for two lines.";

// Chapters Alpha, Beta (followed by pages with no title of their own), Gamma and Delta in one paragraph; the header
// reads "Chapter " and a mention of the chapter flow.
struct HeadsDocument {
  preview_test::Document document;
  pf::Ref<LWTextModel> model;

  HeadsDocument() {
    auto title = [&](const char16_t* t, const char* id) {
      document.addParagraph(u"");
      document.addAutotitle(t, id);
    };
    title(u"Alpha", "t-alpha");
    for (int i = 0; i < 20; i++) document.addParagraph(kFiller);
    title(u"Beta", "t-beta");
    for (int i = 0; i < 70; i++) document.addParagraph(kFiller);
    title(u"Gamma", "t-gamma");
    document.addAutotitle(u"Delta", "t-delta");
    for (int i = 0; i < 20; i++) document.addParagraph(kFiller);

    pf::Ref<pf::MutableDictionary> plain = document.headAttributes();
    auto header = pf::make<pf::MutableAttributedString>();
    header->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"Chapter "), plain));
    auto mention = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, pf::AttributedString(pf::String(u"x"), plain),
                                         pf::String(), 0, LWAutotitle::kDefaultModelStringLength);
    header->appendAttributedString(*mention->modelString(plain.get()));
    auto footer = pf::make<pf::AttributedString>(pf::String(u"Footer"), plain);
    document.page->setOddAttributes(preview_test::Document::headerAndFooter(header, footer).get());
    model = document.model();
    // The head shows the chapter's number and title; the chapters themselves the flow's regular format.
    using E = LWAutotitleFormatElement;
    model->autotitleSetup()->levels()[0][0]->setFormat(
        LWAutotitleFlow::kMention,
        pf::make<LWAutotitleFormat>(std::vector<pf::Ref<E>>{E::elementOfType(E::kCurrentLevel),
                                                            E::freeTextElementWithText(pf::String(u". ")),
                                                            E::elementOfType(E::kTitle)},
                                    nullptr));
  }

  // The chapters' first offsets in the text, in order.
  std::vector<uint32_t> titleOffsets() const {
    std::vector<uint32_t> offsets;
    const pf::MutableAttributedString& text = *model->text();
    pf::Object* last = nullptr;
    for (uint32_t i = 0; i < text.length(); i++) {
      pf::Ref<pf::Object> here = text.attributeAtIndex(kInlineAutotitleKey, i);
      if (here && here.get() != last) offsets.push_back(i);
      last = here.get();
    }
    return offsets;
  }
};

const char* kHeads[] = {"Chapter 1. Alpha", "Chapter 2. Beta", "Chapter 3. Gamma", "Chapter 4. Delta"};

// The head each page must show: the last chapter that starts before the next page does.
std::vector<std::string> expectedHeads(const LWTextModelLayout& layout, const std::vector<uint32_t>& titles) {
  std::vector<std::string> heads;
  for (const auto& page : layout.pages) {
    const uint32_t end = page->pageModel()->nextPageLogicalOffset();
    size_t k = 0;
    while (k < titles.size() && titles[k] < end) k++;
    heads.push_back(k ? kHeads[k - 1] : "");
  }
  return heads;
}

// The header text of every page as the render tree holds it.
std::vector<std::string> renderedHeads(LWTextModelLayout& layout) {
  std::vector<std::string> heads;
  for (size_t i = 0; i < layout.pages.size(); i++) {
    pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(layout, i);
    std::string text;
    if (page && page->headerFrame())
      for (const auto& line : page->headerFrame()->lines())
        if (auto* strike = dynamic_cast<LWLineStrike*>(line.get()))
          for (const LWLineWord& word : strike->words())
            if (!word.text.isNull()) text += word.text.utf8();
    heads.push_back(text);
  }
  return heads;
}

void expectHeadsInPDF(LWTextModelLayout& layout, const std::vector<std::string>& heads) {
  TempDir dir;
  const std::filesystem::path pdf = dir.path() / "heads.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(layout, pdf, 0));
  for (size_t i = 0; i < heads.size(); i++) {
    const std::string n = std::to_string(i + 1);
    const std::string text = tavren_test::commandOutput("pdftotext -f " + n + " -l " + n + " '" + pdf.string() + "' -");
    EXPECT_NE(text.find(heads[i]), std::string::npos) << "page " << n << ":\n" << text;
    for (const char* other : kHeads)
      if (heads[i] != other) {
        EXPECT_EQ(text.find(other), std::string::npos) << "page " << n << ": " << other;
      }
  }
}

}  // namespace

TEST(RunningHeads, EveryPageShowsTheLastChapterBeforeItsEnd) {
  HeadsDocument d;
  pf::LogCapture log;
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(d.model, pf::Size{300, 400});
  ASSERT_GT(layout->pages.size(), 8u);
  const std::vector<uint32_t> titles = d.titleOffsets();
  ASSERT_EQ(titles.size(), 4u);
  // The chapters are numbered through the text and recorded once each.
  EXPECT_EQ(layout->context->autotitleMap()->elementsCount(), 4u);
  const std::vector<std::string> expected = expectedHeads(*layout, titles);
  EXPECT_EQ(renderedHeads(*layout), expected);
  // The document as built: Alpha heads the first page; pages after Beta's without a title of their own still show
  // Beta; Gamma and Delta share a page, which shows Delta, the later one.
  EXPECT_EQ(expected.front(), kHeads[0]);
  EXPECT_GE(std::count(expected.begin(), expected.end(), std::string(kHeads[1])), 3);
  bool shared = false;
  for (size_t i = 0; i < layout->pages.size(); i++)
    if (titles[2] >= layout->pages[i]->logicalOffset() && titles[3] < layout->pages[i]->pageModel()->nextPageLogicalOffset()) {
      shared = true;
      EXPECT_EQ(expected[i], kHeads[3]);
    }
  EXPECT_TRUE(shared);
  expectHeadsInPDF(*layout, expected);
  // Delta's text breaks over two lines; it is one cross-reference target, recorded once.
  size_t deltaPieces = 0;
  for (const auto& page : layout->pages)
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines())
          if (auto* segmented = dynamic_cast<LWTextRenderLine*>(line.get()))
            for (const auto& segment : segmented->segments())
              if (auto* title = dynamic_cast<LWAutotitleStrikeContainer*>(segment.container.get()))
                deltaPieces += title->xRefTargetID() == pf::String(u"t-delta");
  EXPECT_EQ(deltaPieces, 2u);
  EXPECT_FALSE(log.contains(pf::String(u"setRendering"))) << log.lines().front().utf8();
}

TEST(RunningHeads, HeadsFollowTitlesMovedByAnEdit) {
  HeadsDocument d;
  pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(d.model, pf::Size{300, 400});
  const std::vector<std::string> headsBefore = renderedHeads(*before);
  // Twelve more paragraphs typed at the end of the paragraph before Beta push Beta and every later chapter onto later
  // pages.
  pf::MutableAttributedString* text = d.model->text();
  const uint32_t beta = d.titleOffsets()[1];
  uint32_t end = beta - 1;  // the separator before Beta's paragraph
  uint32_t start = end;
  while (start > 0 && text->characterAtIndex(start - 1) != u'\r') start--;
  std::u16string typed;
  for (int i = 0; i < 12; i++) typed += u" and more" + std::u16string(u"\r") + kFiller;
  text->insertAttributedString(*pf::make<pf::AttributedString>(pf::String(typed.c_str()), text->attributesAtIndex(start)),
                               end);
  const LWTextModelDemage demage{int32_t(start), int32_t(end + 1), int32_t(typed.size()), 0};
  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*before, demage);
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(d.model, pf::Size{300, 400});

  const std::vector<std::string> expected = expectedHeads(*after, d.titleOffsets());
  const std::vector<std::string> headsAfter = renderedHeads(*after);
  EXPECT_EQ(headsAfter, expected);
  EXPECT_EQ(headsAfter, renderedHeads(*fresh));
  EXPECT_NE(headsAfter, headsBefore);
  // The map after the edit is the map of a fresh layout: the same four chapters at the same offsets and numbers.
  const LWAutotitleMap& a = *after->context->autotitleMap();
  const LWAutotitleMap& f = *fresh->context->autotitleMap();
  ASSERT_EQ(a.elementsCount(), f.elementsCount());
  for (uint32_t i = 0; i < a.elementsCount(); i++) {
    EXPECT_EQ(a.elements()[i].textOffset, f.elements()[i].textOffset);
    EXPECT_EQ(a.elements()[i].number, f.elements()[i].number);
  }
  expectHeadsInPDF(*after, expected);

  // Beta's paragraph deleted: its entry leaves the map, Gamma and Delta are numbered 2 and 3, and no page shows
  // Beta any more.
  const uint32_t gone = d.titleOffsets()[1];
  uint32_t before2 = gone - 1;
  while (before2 > 0 && text->characterAtIndex(before2 - 1) != u'\r') before2--;
  const uint32_t runEnd = gone + LWAutotitle::kDefaultModelStringLength;
  text->deleteCharacters(pf::Range{gone - 1, runEnd - (gone - 1)});
  const LWTextModelDemage deletion{int32_t(before2), int32_t(runEnd + 1), -int32_t(runEnd - (gone - 1)), 0};
  pf::Ref<LWTextModelLayout> deleted = LWRelayOutTextModel(*after, deletion);
  pf::Ref<LWTextModelLayout> fresh2 = LWLayOutTextModel(d.model, pf::Size{300, 400});
  const LWAutotitleMap& m = *deleted->context->autotitleMap();
  ASSERT_EQ(m.elementsCount(), 3u);
  ASSERT_EQ(fresh2->context->autotitleMap()->elementsCount(), 3u);
  for (uint32_t i = 0; i < 3; i++) {
    EXPECT_EQ(m.elements()[i].textOffset, fresh2->context->autotitleMap()->elements()[i].textOffset);
    EXPECT_EQ(m.elements()[i].number, int32_t(i + 1));
  }
  const std::vector<std::string> headsDeleted = renderedHeads(*deleted);
  EXPECT_EQ(headsDeleted, renderedHeads(*fresh2));
  EXPECT_EQ(std::count(headsDeleted.begin(), headsDeleted.end(), std::string("Chapter 2. Beta")), 0);
  EXPECT_GT(std::count(headsDeleted.begin(), headsDeleted.end(), std::string("Chapter 3. Delta")), 0);
}

TEST(RunningHeads, ThePreviewDrawsThemAfterLayingOut) {
  // The previewer lays the document out once and draws its pages later: the heads are set then, through the date
  // resolver it gave the layout, which must still be there.
  HeadsDocument d;
  TempDir dir;
  ASSERT_TRUE(d.document.writePackage(dir.path() / "heads.tavren"));
  auto loader = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir.path() / "heads.tavren",
                                                                    TAVREN_PACKAGE_DOCUMENT_TYPE);
  ASSERT_NE(loader->textModel(), nullptr) << loader->failureReason().utf8();
  const uint32_t pages = loader->plannedPages()->count();
  ASSERT_GT(pages, 1u);
  const std::filesystem::path pdf = dir.path() / "preview.pdf";
  {
    auto document = pf::make<pf::PDFDocument>(pdf);
    EXPECT_EQ(loader->renderToPDFContext(*document, 0), pages);
    ASSERT_TRUE(document->close(nullptr));
  }
  // The stored setup's mention format is its regular one. The last page shows the last chapter.
  const std::string first = tavren_test::commandOutput("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
  const std::string last = tavren_test::commandOutput("pdftotext -f " + std::to_string(pages) + " -l " + std::to_string(pages) + " '" +
                               pdf.string() + "' -");
  EXPECT_EQ(first.find("Chapter Number: "), 0u) << first;
  EXPECT_EQ(first.find("<#???#>"), std::string::npos) << first;
  EXPECT_NE(last.find("Chapter Number: 4Title: Delta"), std::string::npos) << last;
}
