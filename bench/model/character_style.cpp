// Reading character attributes from a character style: the typed getters (answered from the resolved table) side
// by side with the dictionary lookup of the same attributes (the variation's dictionary, then the base's). Layout
// reads these for every run; the getters must be at least five times faster.

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Object.h"

namespace {

pf::Ref<LWCharacterStyle> makeStyle() {
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  for (int32_t v = 1; v < LWCharacterStyle::kVariationCount; v += 2) style->setMainFontSize(10.0f + v, v);
  style->setAttribute(LWLineType::lookupInstance(1), kCharacterLineTypeKey, 2);
  return style;
}

void BM_TypedGetter(benchmark::State& state) {
  pf::Ref<LWCharacterStyle> style = makeStyle();
  for (auto _ : state) {
    for (int32_t v = 0; v < LWCharacterStyle::kVariationCount; ++v) {
      benchmark::DoNotOptimize(style->mainFontSizeInVariation(v));
      benchmark::DoNotOptimize(style->lineTypeInVariation(v));
      benchmark::DoNotOptimize(style->fillColorInVariation(v));
      benchmark::DoNotOptimize(style->kashidaInVariation(v));
    }
  }
}
BENCHMARK(BM_TypedGetter);

void BM_DictionaryLookup(benchmark::State& state) {
  pf::Ref<LWCharacterStyle> style = makeStyle();
  for (auto _ : state) {
    for (int32_t v = 0; v < LWCharacterStyle::kVariationCount; ++v) {
      benchmark::DoNotOptimize(style->attributeForKey(kCharacterMainSizeKey, v));
      benchmark::DoNotOptimize(style->attributeForKey(kCharacterLineTypeKey, v));
      benchmark::DoNotOptimize(style->attributeForKey(kCharacterColorKey, v));
      benchmark::DoNotOptimize(style->attributeForKey(kCharacterKashidaKey, v));
    }
  }
}
BENCHMARK(BM_DictionaryLookup);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarksWithRatio(argc, argv, "BM_TypedGetter", "BM_DictionaryLookup",
                                "typed getter vs dictionary lookup (target at least 5x)");
}
