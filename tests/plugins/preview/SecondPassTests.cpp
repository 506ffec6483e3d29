// The second pass of a layout with cross-references: it takes the first pass's lines again except where references
// may show other text, and gives exactly what a pass that sets every line again gives.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWPlanDump.h"
#include "layout/render/LWXRefMap.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

// Titles every ten paragraphs; after every title but the first, a paragraph referring back to the title before it
// and forward to the one after it (the last refers to a title that is not there); a page-number field and a
// hyperlink in between. Pages are small, so the references land on other pages than their targets.
pf::Ref<LWTextModel> crossReferencedDocument(preview_test::Document& document, int titles) {
  for (int t = 0; t < titles; t++) {
    document.addParagraph(u"");
    document.addAutotitle(u"Chapter " + std::u16string(1, char16_t(u'A' + t)), ("t" + std::to_string(t)).c_str());
    for (int p = 0; p < 10; p++) {
      document.addParagraph(u"Words about stones and water, set over the width of the column in a few lines each.");
      if (p == 4 && t > 0) {
        document.addText(u" Back: ");
        document.addReference(("t" + std::to_string(t - 1)).c_str());
        document.addText(u" and on: ");
        document.addReference(("t" + std::to_string(t + 1)).c_str());
        document.addText(u" and so the paragraph goes on for another line or two of words.");
      }
      if (p == 2) document.addText(u" This paragraph ends on page \uF800 of \uF6FF.");
      if (p == 7) {
        document.addText(u" ");
        document.addHyperlink(u"a link", "https://example.org/");
      }
    }
  }
  return document.model();
}

// The PDF of the layout as a comparable text: its objects uncompressed, dates and ids left out.
std::string normalisedPDF(LWTextModelLayout& layout, const std::filesystem::path& file) {
  if (!LWWriteTextModelPDF(layout, file, 0)) return "<not written>";
  // The dates, and the identifier made from the bytes that hold them, differ when the two files are written in
  // different seconds.
  std::string pdf = tavren_test::commandOutput("qpdf --qdf --object-streams=disable --deterministic-id " +
                                               tavren_test::shellQuoted(file) +
                                               " - | grep -av -e CreationDate -e ModDate -e '/ID \\['");
  return pdf;
}

}  // namespace

TEST(SecondPass, TakesTheFirstPassLinesAgainAndGivesWhatSettingEveryLineGives) {
  preview_test::Document document;
  pf::Ref<LWTextModel> model = crossReferencedDocument(document, 12);
  pf::Ref<LWTextModelLayout> reused = LWLayOutTextModel(model, pf::Size{300, 400});
  pf::Ref<LWTextModelLayout> full = LWLayOutTextModel(model, pf::Size{300, 400}, nullptr, true);
  ASSERT_EQ(reused->passes, 2u);
  ASSERT_EQ(full->passes, 2u);
  ASSERT_GT(reused->pages.size(), 10u);

  EXPECT_EQ(LWDumpPlan(reused->pages), LWDumpPlan(full->pages));
  ASSERT_EQ(reused->pages.size(), full->pages.size());
  for (size_t i = 0; i < full->pages.size(); i++) {
    EXPECT_EQ(reused->pages[i]->logicalOffset(), full->pages[i]->logicalOffset()) << i;
    EXPECT_EQ(reused->pages[i]->pageModel()->getPageNumberString().utf8(),
              full->pages[i]->pageModel()->getPageNumberString().utf8())
        << i;
  }
  EXPECT_EQ(reused->pageMap->rangeCount(), full->pageMap->rangeCount());
  const std::vector<std::string> lines = preview_test::shownLines(*reused);
  EXPECT_EQ(lines, preview_test::shownLines(*full));
  // The references show where their targets landed (the one to the title that is not there shows "#").
  size_t numbered = 0, missing = 0;
  for (const std::string& line : lines)
    for (size_t at = line.find("see page "); at != std::string::npos; at = line.find("see page ", at + 1)) {
      const char shown = at + 9 < line.size() ? line[at + 9] : ' ';
      if (shown == '#') missing++;
      else if (shown >= '1' && shown <= '9') numbered++;
      else ADD_FAILURE() << line;
    }
  EXPECT_EQ(numbered, 21u);
  EXPECT_EQ(missing, 1u);
  size_t fields = 0;
  for (const std::string& line : lines) fields += line.find("on page ") != std::string::npos;
  EXPECT_EQ(fields, 12u);

  // The targets with their places and references, and the PDF (text, destinations and links) are the same.
  std::vector<pf::String> ids = reused->xrefMap->allTargetIDs();
  EXPECT_EQ(ids, full->xrefMap->allTargetIDs());
  for (const pf::String& id : ids) {
    const LWXRefMap::Item* a = reused->xrefMap->xRefItemForKey(id);
    const LWXRefMap::Item* b = full->xrefMap->xRefItemForKey(id);
    ASSERT_TRUE(a && b) << id.utf8();
    EXPECT_EQ(a->references.size(), b->references.size()) << id.utf8();
    LWXRefKimboaInfo* ia = reused->xrefMap->targetInfo(id);
    LWXRefKimboaInfo* ib = full->xrefMap->targetInfo(id);
    ASSERT_EQ(ia == nullptr, ib == nullptr) << id.utf8();
    if (ia) {
      EXPECT_TRUE(ia->isEqualToKimboaInfo(ib, true)) << id.utf8();
    }
  }
  TempDir dir;
  const std::string pdf = normalisedPDF(*reused, dir.path() / "reused.pdf");
  EXPECT_NE(pdf.find("/Link"), std::string::npos);
  EXPECT_EQ(pdf, normalisedPDF(*full, dir.path() / "full.pdf"));

  // The second pass set only the paragraphs of the references again, and every line after the first pass's full
  // layout counted: a small share.
  EXPECT_EQ(full->linesReused, 0u);
  ASSERT_GT(reused->linesRequested, 0u);
  EXPECT_GE(reused->linesReused * 100, reused->linesRequested * 80)
      << reused->linesReused << "/" << reused->linesRequested;
  EXPECT_LT(reused->linesReused, reused->linesRequested);
  std::printf("second pass: %u of %u lines reused\n", reused->linesReused, reused->linesRequested);
}

TEST(SecondPass, ALayoutWithoutReferencesNeedsNoSecondPass) {
  preview_test::Document document;
  for (int p = 0; p < 30; p++) document.addParagraph(u"Plain words with nothing that refers anywhere else.");
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 400});
  EXPECT_EQ(layout->passes, 1u);
  EXPECT_EQ(layout->linesReused, 0u);
}
