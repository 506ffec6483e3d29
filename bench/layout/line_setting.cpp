// 1,000 mixed-direction paragraphs of 100 words (Latin, Hebrew, Arabic) in DejaVu Sans at 12 points: measuring them
// (character map, advances and bidi levels, which stand in for shaping until the shaping driver exists) and setting
// the measured paragraphs into justified, hyphenated lines of 300 points.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Libraries/LWTavrenLayoutAndRendering/Source/fonts/LWFont.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/hyphenation/LWHyphenationDictionary.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/hyphenation/LWHyphenationSettings.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/linesetting/LWLineSetter.h"
#include "platform/foundation/Object.h"

namespace {

const std::vector<std::u32string>& paragraphs() {
  static const std::vector<std::u32string> all = [] {
    const std::u32string words[] = {U"text",        U"paragraph", U"hyphenation", U"between", U"\u05E2\u05D1\u05E8\u05D9\u05EA",
                                    U"\u05D5\u05E2\u05D5\u05D3", U"\u0627\u0644\u0639\u0631\u0628\u064A\u0629",
                                    U"\u0623\u064A\u0636\u0627", U"line",        U"setting"};
    std::vector<std::u32string> out;
    uint32_t seed = 7;
    for (int p = 0; p < 1000; p++) {
      std::u32string text;
      for (int w = 0; w < 100; w++) {
        seed = seed * 1103515245 + 12345;
        text += words[(seed >> 8) % 10];
        text += U' ';
      }
      text.back() = 0x2029;
      out.push_back(std::move(text));
    }
    return out;
  }();
  return all;
}

LWFont& font() {
  static pf::Ref<LWFont> f = LWFont::initWithPostscriptName("DejaVuSans");
  return *f;
}

void BM_MeasureParagraphs(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::u32string& text : paragraphs()) {
      LWParagraphGlyphs p = LWMeasureParagraph(font(), 12, text, false);
      benchmark::DoNotOptimize(p.advances.data());
    }
  }
}
BENCHMARK(BM_MeasureParagraphs)->Unit(benchmark::kMillisecond);

void BM_SetParagraphsIntoLines(benchmark::State& state) {
  std::vector<LWParagraphGlyphs> measured;
  for (const std::u32string& text : paragraphs()) measured.push_back(LWMeasureParagraph(font(), 12, text, false));
  pf::Ref<LWHyphenationDictionary> en = LWHyphenationDictionaryNamed("English (United States)");
  LWParagraphSettings settings;
  settings.frameWidth = 300;
  settings.alignment = LWLineAlignJustified;
  settings.hyphenation = en.get();
  for (auto _ : state) {
    for (const LWParagraphGlyphs& p : measured) {
      std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
      benchmark::DoNotOptimize(lines.data());
    }
  }
}
BENCHMARK(BM_SetParagraphsIntoLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
