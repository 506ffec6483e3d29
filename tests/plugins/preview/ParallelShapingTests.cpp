// A document laid out with one thread shaping its paragraphs and with several gives the same pages: the same lines,
// every glyph with the same advance and offset, the same pixels and the same PDF.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/render/LWRenderedPDFExport.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWTextRenderLine.h"
#include "layout/strikes/LWCGStrike.h"
#include "layout/opentype/LWShapedRunCache.h"
#include "layout/text/LWParagraphShapingAhead.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/text/LWModelStringAdditions.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PDFDocument.h"
#include "plugins/preview/PagesDump.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "support/TestEnvironment.h"

namespace {

// Pointed Hebrew and vowelled Arabic, whose marks the fonts place by anchors.
constexpr const char16_t* kPointedHebrew =
    u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA \u05D1\u05BC\u05B8\u05E8\u05B8\u05D0 "
    u"\u05D0\u05B1\u05DC\u05B9\u05D4\u05B4\u05D9\u05DD \u05D0\u05B5\u05EA \u05D4\u05B7\u05E9\u05BC\u05C1\u05B8"
    u"\u05DE\u05B7\u05D9\u05B4\u05DD \u05D5\u05B0\u05D0\u05B5\u05EA \u05D4\u05B8\u05D0\u05B8\u05E8\u05B6\u05E5.";
constexpr const char16_t* kVowelledArabic =
    u"\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064E\u0647\u0650 \u0627\u0644\u0631\u0651"
    u"\u064E\u062D\u0652\u0645\u064E\u0670\u0646\u0650 \u0627\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0645\u0650 "
    u"\u0643\u064E\u062A\u064E\u0628\u064E \u0627\u0644\u0648\u064E\u0644\u064E\u062F\u064F.";

uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Paragraphs of every kind the layout shapes ahead or passes over: English, Hebrew and Arabic, pointed and vowelled,
// with a footnote every fifth paragraph and a table after the thirtieth. The notes show numbers at their references
// and before their texts, numbered as the indexing says.
preview_test::Document mixedDocument(int paragraphs, LWNoteIndexingType* indexing) {
  preview_test::Document d;
  d.footnotes = LWNoteStream::streamWithName(pf::String(u"Footnotes"), *d.set);
  for (const pf::String* key : {&kNoteReferenceSymbolAttributesOverride, &kNoteSymbolAttributesOverride})
    d.footnotes->setAttribute(pf::make<LWNoteSymbolAttributes>(nullptr, nullptr, nullptr), *key);
  d.footnotes->setAttribute(pf::Ref<pf::Object>(indexing), kIndexingTypeOverride);
  for (int i = 0; i < paragraphs; i++) {
    const std::u16string letter(1, char16_t(u'a' + i % 26));
    if (i % 7 == 3)
      d.addParagraph(std::u16string(kPointedHebrew) + u" " + preview_test::kHebrewParagraph, true);
    else if (i % 7 == 5)
      d.addParagraph(std::u16string(kVowelledArabic) + u" " + preview_test::kArabicParagraph, true);
    else
      d.addMixedParagraph(i, u"Plover " + letter + u" flies over meadows and rivers, past stones along the water "
                                                   u"and the reeds, written long enough for several lines.");
    if (i % 5 == 0) d.addFootnote(u"Footnote " + letter + u" on the paragraph.");
    if (i == 30) d.addTable(3);
  }
  return d;
}

// Where every line of every page stands and what it shows: its words' places and advances and each glyph's
// advance and offset, bit for bit.
std::string linesDump(const LWTextModelLayout& layout) {
  std::ostringstream s;
  s << preview_test::pagesDump(layout);
  for (const auto& page : layout.pages)
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines()) {
          LWLineStrike* strike = dynamic_cast<LWLineStrike*>(line.get());
          if (auto* segmented = dynamic_cast<LWTextRenderLine*>(line.get())) strike = segmented->strike();
          if (!strike) continue;
          s << "line " << strike->location() << "+" << strike->logicalLength();
          for (const LWLineWord& w : strike->words()) {
            s << " | " << w.location << " " << bits(w.x) << "," << bits(w.y);
            for (float a : w.advances) s << " " << bits(a);
            for (uint16_t g : w.glyphs) s << " g" << g;
            if (w.strike)
              for (const LWGlyphStrike& g : w.strike->glyphStrikes())
                s << " g" << g.glyph << ":" << bits(g.advance) << ":" << bits(g.yOffset);
          }
          s << "\n";
        }
  return s.str();
}

// The pixels of every page as the thumbnail draws it, one string of RGBA bytes a page.
std::vector<std::string> pagePixels(LWTextModelLayout& layout) {
  std::vector<std::string> pixels;
  for (size_t i = 0; i < layout.pages.size(); i++) {
    pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(layout, i);
    const pf::Size size = page->pageBounds().size;
    pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::imageContext(int32_t(size.width), int32_t(size.height));
    context->setFillColor(1, 1, 1, 1);
    context->fillRect({0, 0, size.width, size.height});
    context->translate(0, size.height);
    context->scale(1, -1);
    LWRenderDrawOptions options;
    LWDrawRenderedPageForOutput(*page, *context, options);
    std::string rgbaBytes;
    uint8_t rgba[4];
    for (int32_t y = 0; y < int32_t(size.height); ++y)
      for (int32_t x = 0; x < int32_t(size.width); ++x)
        if (context->pixelAt(x, y, rgba)) rgbaBytes.append(reinterpret_cast<const char*>(rgba), 4);
    pixels.push_back(std::move(rgbaBytes));
  }
  return pixels;
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Laid {
  pf::Ref<LWTextModelLayout> layout;
  std::string lines;
  std::vector<std::string> pixels;
  std::string pdf;
  size_t pagesDrawnAhead = 0;
};

Laid layOut(const preview_test::Document& document, size_t threads, const std::filesystem::path& pdf) {
  preview_test::ShapingThreads shaping(threads);
  Laid laid;
  laid.layout = LWLayOutTextModel(document.model(), pf::Size{300, 420});
  laid.lines = linesDump(*laid.layout);
  laid.pixels = pagePixels(*laid.layout);
  auto file = pf::make<pf::PDFDocument>(pdf);
  EXPECT_EQ(LWDrawTextModelPagesToPDF(*laid.layout, *file, 0), laid.layout->pages.size());
  laid.pagesDrawnAhead = file->pagesDrawnAhead();
  EXPECT_TRUE(file->close());
  laid.pdf = fileBytes(pdf);
  return laid;
}

}  // namespace

// Notes numbered through the text are shaped ahead with the numbers they show, their references' paragraphs and
// their texts; numbered per page, a number told ahead may turn out otherwise once its page is known, and the pages
// must still come out as one thread sets them.
TEST(ParallelShaping, OneThreadAndSeveralGiveTheSamePagesLinesPixelsAndPDF) {
  struct Case {
    const char* name;
    LWNoteIndexingType* indexing;
    uint32_t leastWithNotesAhead;  // 0: how many keep their number depends on where the pages break
  };
  const Case cases[] = {
      {"notes numbered through the text", LWNoteIndexingType::serial(), 10},
      {"notes numbered per page", LWNoteIndexingType::restartAtEveryPage(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavren_test::TempDir dir;
    // A document each, so that neither layout finds notes set by the other.
    const Laid one = layOut(mixedDocument(90, c.indexing), 1, dir / "one.pdf");
    const Laid several = layOut(mixedDocument(90, c.indexing), 4, dir / "several.pdf");
    EXPECT_EQ(one.layout->paragraphsShapedAhead, 0u);
    // Most paragraphs went to the workers (the table's were shaped when asked for).
    EXPECT_GT(several.layout->paragraphsShapedAhead, 40u);
    if (c.leastWithNotesAhead > 0) {
      EXPECT_GE(several.layout->paragraphsWithNotesShapedAhead, c.leastWithNotesAhead);
      EXPECT_GE(several.layout->noteTextParagraphsShapedAhead, c.leastWithNotesAhead);
    }
    ASSERT_GT(one.layout->pages.size(), 5u);
    EXPECT_EQ(one.lines, several.lines);
    ASSERT_EQ(one.pixels.size(), several.pixels.size());
    for (size_t i = 0; i < one.pixels.size(); i++) {
      EXPECT_FALSE(one.pixels[i].empty());
      EXPECT_TRUE(one.pixels[i] == several.pixels[i]) << "page " << i << " differs";
    }
    // The pages were drawn into the PDF by the workers while the next ones were drawn, but for those drafted before
    // the faces they show were made (the first few) and those that made a picture or state.
    EXPECT_EQ(one.pagesDrawnAhead, 0u);
    EXPECT_GE(several.pagesDrawnAhead, one.layout->pages.size() / 3);
    EXPECT_FALSE(one.pdf.empty());
    EXPECT_TRUE(one.pdf == several.pdf);
  }
}

// What the resolver hears of the notes of paragraphs shaped ahead is what shaping each when asked for tells it, in
// the same order: every note's number asked for and every symbol made, and nothing more.
TEST(ParallelShaping, TheResolverHearsOfNotesShapedAheadAsOfNotesShapedWhenAskedFor) {
  struct Recording final : LWGlyphGenerationResolver {
    std::map<const LWNote*, uint32_t> numbers;  // the notes' numbers, one after another through the text
    std::vector<std::string> heard;
    std::optional<uint32_t> noteIndexAhead(LWNote* note, uint32_t, uint32_t ordinal) override {
      auto it = numbers.find(note);
      return it == numbers.end() ? ordinal : it->second;
    }
    uint32_t noteIndex(LWNote* note, uint32_t offset, uint32_t ordinal) override {
      heard.push_back("number at " + std::to_string(offset));
      return *noteIndexAhead(note, offset, ordinal);
    }
    void noteSymbolMade(LWNote*, const LWNoteSymbolGlypher& symbol) override {
      heard.push_back("symbol " + symbol.string().utf8());
    }
  };
  const preview_test::Document d = mixedDocument(90, LWNoteIndexingType::serial());
  const pf::AttributedString& text = *d.text;
  const auto shapeInOrder = [&](size_t workers, uint32_t* withNotesAhead) {
    Recording resolver;
    for (uint32_t at = 0; at < text.length(); at++)
      if (auto* note = dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, at)))
        resolver.numbers.emplace(note, uint32_t(resolver.numbers.size()));
    LWShapedRunCache::Scope run;
    LWParagraphShapingAhead ahead(workers);
    for (uint32_t start = 0; start < text.length();) {
      const uint32_t end = findParagraphEnd(text, start);
      auto attributes = pf::make<LWEffectiveParagraphAttributes>(text.attributesAtIndex(start).get());
      ahead.shape(text, start, end - start, *attributes, &resolver);
      start = end;
    }
    *withNotesAhead = ahead.takenWithNotes();
    return resolver.heard;
  };
  uint32_t none = 0, several = 0;
  const std::vector<std::string> whenAsked = shapeInOrder(0, &none);
  const std::vector<std::string> ahead = shapeInOrder(3, &several);
  EXPECT_EQ(none, 0u);
  EXPECT_GT(several, 10u);
  EXPECT_GT(whenAsked.size(), 30u);
  EXPECT_EQ(ahead, whenAsked);
}

// Switched off, the shaped-run caches of the workers are off too: no thread takes a run from its cache, and the
// pages are those the caches give.
TEST(ParallelShaping, TheShapedRunCacheSwitchReachesEveryThread) {
  tavren_test::TempDir dir;
  const uint64_t before = LWShapedRunCache::hitsOnEveryThread();
  const Laid on = layOut(mixedDocument(90, LWNoteIndexingType::serial()), 4, dir / "on.pdf");
  EXPECT_GT(LWShapedRunCache::hitsOnEveryThread(), before);
  struct CachesOff {
    CachesOff() { LWShapedRunCache::setEnabled(false); }
    ~CachesOff() { LWShapedRunCache::setEnabled(true); }
  } const cachesOff;
  const uint64_t hits = LWShapedRunCache::hitsOnEveryThread();
  const Laid off = layOut(mixedDocument(90, LWNoteIndexingType::serial()), 4, dir / "off.pdf");
  EXPECT_GT(off.layout->paragraphsShapedAhead, 40u);
  EXPECT_EQ(LWShapedRunCache::hitsOnEveryThread(), hits);
  EXPECT_EQ(on.lines, off.lines);
  EXPECT_TRUE(on.pdf == off.pdf);
}
