// 1,000 mixed-direction paragraphs of 100 words (Latin, Hebrew, Arabic) in DejaVu Sans at 12 points, in lines of
// 300 points, justified and hyphenated:
// - shaping them with the OpenType engine, run by run of one script (what the line setter's input costs);
// - measuring them (character map, advances and bidi levels: what feeds the line setter until paragraph glyph
//   generation is joined to it);
// - setting the measured paragraphs into lines (the line setter alone);
// - the line provider over the same text as one attributed string, walked line by line as the layout engine
//   walks it (measuring, setting and the line strikes together).
// The program prints how the line setter's time compares with shaping's.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "layout/fonts/LWFont.h"
#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "layout/hyphenation/LWHyphenationSettings.h"
#include "layout/linesetting/LWLineProviderImp.h"
#include "layout/linesetting/LWLineSetter.h"
#include "layout/opentype/LWOTEngine.h"
#include "layout/opentype/LWOTShaper.h"
#include "bench/support/RatioReporter.h"
#include "platform/foundation/AttributedString.h"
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

const pf::Ref<LWFont>& fontRef() {
  static pf::Ref<LWFont> f = LWFont::initWithPostscriptName("DejaVuSans");
  return f;
}
LWFont& font() { return *fontRef(); }

// Runs of one script (a space joins the run before it), as the shaping driver hands them to the engine.
struct ScriptRun {
  std::vector<uint32_t> text;
  uint32_t script;
  bool rtl;
};

const std::vector<std::vector<ScriptRun>>& scriptRuns() {
  static const std::vector<std::vector<ScriptRun>> all = [] {
    std::vector<std::vector<ScriptRun>> out;
    for (const std::u32string& text : paragraphs()) {
      std::vector<ScriptRun> runs;
      for (char32_t c : text) {
        uint32_t script = GGTag('l', 'a', 't', 'n');
        if (c >= 0x0590 && c <= 0x05FF) script = GGTag('h', 'e', 'b', 'r');
        if (c >= 0x0600 && c <= 0x06FF) script = GGTag('a', 'r', 'a', 'b');
        const bool space = c == U' ' || c == 0x2029;
        if (runs.empty() || (!space && runs.back().script != script))
          runs.push_back({{}, script, script != GGTag('l', 'a', 't', 'n')});
        runs.back().text.push_back(uint32_t(c));
      }
      out.push_back(std::move(runs));
    }
    return out;
  }();
  return all;
}

void BM_ShapeParagraphs(benchmark::State& state) {
  GGGlyphBufferHeld held = GG_AllocHeld();
  GGGlyphBuffer* buffer = held.get();
  for (auto _ : state) {
    for (const std::vector<ScriptRun>& runs : scriptRuns()) {
      for (const ScriptRun& run : runs) {
        GG_RemoveAllGlyphs(buffer);
        LWOTShapeText(&font(), run.text.data(), uint32_t(run.text.size()), run.script, LWOTDefaultLanguage, run.rtl,
                      LWOTFeatureLigatures, buffer);
        benchmark::DoNotOptimize(buffer->glyphs);
      }
    }
  }
}
BENCHMARK(BM_ShapeParagraphs)->Unit(benchmark::kMillisecond);

void BM_MeasureParagraphs(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::u32string& text : paragraphs()) {
      LWParagraphGlyphs p = LWMeasureParagraph(font(), 12, text, false);
      benchmark::DoNotOptimize(p.advances.data());
    }
  }
}
BENCHMARK(BM_MeasureParagraphs)->Unit(benchmark::kMillisecond);

LWParagraphSettings settings(LWHyphenationDictionary* dictionary) {
  LWParagraphSettings s;
  s.frameWidth = 300;
  s.alignment = LWLineAlignJustified;
  s.hyphenation = dictionary;
  return s;
}

void BM_SetParagraphsIntoLines(benchmark::State& state) {
  std::vector<LWParagraphGlyphs> measured;
  for (const std::u32string& text : paragraphs()) measured.push_back(LWMeasureParagraph(font(), 12, text, false));
  pf::Ref<LWHyphenationDictionary> en = LWHyphenationDictionaryNamed("English (United States)");
  const LWParagraphSettings s = settings(en.get());
  size_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    for (const LWParagraphGlyphs& p : measured) {
      std::vector<LWSetLine> set = LWSetParagraph(p, s);
      lines += set.size();
      benchmark::DoNotOptimize(set.data());
    }
  }
  state.counters["lines"] = double(lines);
}
BENCHMARK(BM_SetParagraphsIntoLines)->Unit(benchmark::kMillisecond);

void BM_ProviderLines(benchmark::State& state) {
  std::u16string all;
  for (const std::u32string& text : paragraphs())
    for (char32_t c : text) all.push_back(c == 0x2029 ? u'\r' : char16_t(c));
  auto text = pf::make<pf::AttributedString>(pf::String::fromUTF16(all.data(), all.size()));
  pf::Ref<LWHyphenationDictionary> en = LWHyphenationDictionaryNamed("English (United States)");
  auto provider = pf::make<LWLineProviderImp>(text, fontRef(), 12, settings(en.get()));
  size_t lines = 0;
  for (auto _ : state) {
    provider->lineProviderStart();
    lines = 0;
    pf::Ref<LWLayoutLine> last;
    uint32_t flags = 0;
    for (uint32_t offset = 0; offset < text->length();) {
      pf::Ref<LWLayoutLine> line = provider->lineForOffset(offset, nullptr, last.get(), nullptr, false, &flags);
      offset += line->logicalLength();
      last = line;
      lines++;
    }
  }
  state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ProviderLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("BM_SetParagraphsIntoLines", "BM_ShapeParagraphs", "shaping time / line setting time");
  reporter.printRatio("BM_ProviderLines", "BM_ShapeParagraphs", "shaping time / provider time (measuring included)");
  benchmark::Shutdown();
  return 0;
}
