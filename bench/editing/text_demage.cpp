#include <benchmark/benchmark.h>

#include "editing/LWString.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// A replace-all: 10,000 one-word replacements inside one bracket, folded once for the client.
static void BM_ReplaceAllFold(benchmark::State& state) {
  const int edits = static_cast<int>(state.range(0));
  auto d = pf::make<LWTextDemage>();
  for (int i = 0; i < edits; ++i) {
    uint32_t at = uint32_t(i) * 12;  // each paragraph of 12 units, word replaced by one unit longer
    d->removeInRange(pf::Range{at, 12}, -5);
    d->insertInRange(pf::Range{at, 7}, 6);
  }
  for (auto _ : state) benchmark::DoNotOptimize(d->getDemage());
}
BENCHMARK(BM_ReplaceAllFold)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same through the string, edits, damage and fold included.
static void BM_ReplaceAllThroughString(benchmark::State& state) {
  const int edits = static_cast<int>(state.range(0));
  std::u16string base;
  for (int i = 0; i < edits; ++i) base += u"word one \r";
  base += u'\u0003';
  auto word = pf::make<pf::AttributedString>(pf::String(u"WORDS"));
  for (auto _ : state) {
    state.PauseTiming();
    auto s = pf::make<LWString>(pf::make<pf::MutableAttributedString>(pf::String(base)), nullptr, true, false);
    state.ResumeTiming();
    s->startModification();
    for (int i = 0; i < edits; ++i) {
      uint32_t at = uint32_t(i) * 11;
      s->removeCharactersInRange(pf::Range{at, 4}, true, false);
      s->insertAttributedCharacters(*word, at, true, false);
    }
    s->endModification();
    benchmark::DoNotOptimize(s->demage().getDemage());
  }
}
BENCHMARK(BM_ReplaceAllThroughString)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
