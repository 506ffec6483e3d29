// 20,000 characters laid out by the real road (effective attributes, shaping, line setting, the layout engine) in
// 200 paragraphs of 100, in a font that has them (Latin), and in one that lacks them all, so that every one asks for
// a fallback font: CJK ideographs (which no installed font may have) and private-use characters (which none has),
// each character a different one. The fallback answers are forgotten before each run, so every character is asked
// about once, as in a fresh program. Target: CJK and private use within 3 times the Latin figure.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/RatioReporter.h"
#include "layout/document/LWTextModelLayout.h"
#include "platform/graphics/FontDatabase.h"
#include "tests/plugins/preview/PreviewTestSupport.h"

namespace {

void layOut(benchmark::State& state, char32_t first, bool words) {
  preview_test::Document document;
  char32_t c = first;
  for (int p = 0; p < 200; ++p) {
    std::u16string paragraph;
    for (int i = 0; i < 100; ++i) {
      if (words) {
        paragraph += (i % 6 == 5) ? u' ' : char16_t(u'a' + (p + i) % 26);
        continue;
      }
      const char32_t at = c++;
      if (at > 0xFFFF) {
        paragraph += char16_t(0xD800 + ((at - 0x10000) >> 10));
        paragraph += char16_t(0xDC00 + ((at - 0x10000) & 0x3FF));
      } else {
        paragraph += char16_t(at);
      }
    }
    document.addParagraph(paragraph);
  }
  pf::Ref<LWTextModel> model = document.model();
  size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pf::FontDatabase::shared().reload();
    state.ResumeTiming();
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
    pages = layout->pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = double(pages);
}

void BM_FallbackLayoutLatin(benchmark::State& state) { layOut(state, U'a', true); }
void BM_FallbackLayoutCJK(benchmark::State& state) { layOut(state, U'\u4E00', false); }
// Supplementary private use area A: 20,000 characters of it.
void BM_FallbackLayoutPrivateUse(benchmark::State& state) { layOut(state, U'\U000F0000', false); }
BENCHMARK(BM_FallbackLayoutLatin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FallbackLayoutCJK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FallbackLayoutPrivateUse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Processor time: the figures are compared, and other work on the machine disturbs them least.
  RatioReporter reporter(true);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("BM_FallbackLayoutLatin", "BM_FallbackLayoutCJK", "CJK / Latin (target at most 3)");
  reporter.printRatio("BM_FallbackLayoutLatin", "BM_FallbackLayoutPrivateUse", "private use / Latin (target at most 3)");
  benchmark::Shutdown();
  return 0;
}
