/*
 * Measures counting text statistics in two situations over the same generated mixed-script
 * document. The cold case counts the full range into a new record on every iteration, while the
 * warm case asks a cache that was filled before timing began. Both initialize the character
 * database before building the text.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "editing/LWTextStatistics.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// About 1,000,000 units of mixed Hebrew, Arabic and English paragraphs with 10,000 runs.
pf::Ref<pf::MutableAttributedString> mixedDocument() {
  static const char16_t* const sentences[] = {
      u"\u05D6\u05D4\u05D5 \u05DE\u05E9\u05E4\u05D8 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA \u05E2\u05DD \u05E0\u05D9\u05E7\u05D5\u05D3 \u05E7\u05DC. ",
      u"\u0647\u0630\u0647 \u062C\u0645\u0644\u0629 \u0639\u0631\u0628\u064A\u0629 \u0642\u0635\u064A\u0631\u0629. ",
      u"An English sentence with 3.14 numbers, don't forget it. "};
  std::u16string units;
  int n = 0;
  // Stops at the first sentence that reaches 1,000,000 units, so the text ends slightly longer.
  // Twelve sentences make a paragraph, four from each language.
  while (units.size() < 1000000) {
    units += sentences[n % 3];
    if (++n % 12 == 0) units += u'\r';
  }
  units += u'\u0003';
  auto text = pf::make<pf::MutableAttributedString>(pf::String::fromUTF16(units.data(), units.size()));
  // With a step of 100 the marks cover 0-99, 200-299 and so on; marked and unmarked stretches
  // alternate, which gives the 10,000 runs. The final unit is never marked.
  const uint32_t step = text->length() / 10000;
  for (uint32_t i = 0; i + step < text->length(); i += 2 * step)
    text->addAttribute("runMark", pf::box(pf::String("x")), pf::Range{i, step});
  return text;
}

}  // namespace

// Counting the whole document once (the first query after a change).
static void BM_StatisticsCold(benchmark::State& state) {
  LWUDB_Initialize();
  auto text = mixedDocument();
  for (auto _ : state) {
    // Declared inside the loop so that no iteration starts from an earlier one's counts.
    LWTextStatistics record;
    LWStatistics::collectGeneralStatistics(record, *text, pf::Range{0, text->length()}, nullptr,
                                           LWStatisticsCountBlanks | LWStatisticsCountPunctuation);
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * text->length() * 2);
}
BENCHMARK(BM_StatisticsCold)->Unit(benchmark::kMillisecond);

// A query while the text stays as it is.
static void BM_StatisticsWarm(benchmark::State& state) {
  LWUDB_Initialize();
  auto text = mixedDocument();
  auto cache = pf::make<LWTextStatisticsCache>();
  // This untimed query makes the first count, so the loop sees only repeats on unchanged text.
  cache->statistics(*text, nullptr, 0);
  for (auto _ : state) benchmark::DoNotOptimize(cache->statistics(*text, nullptr, 0).documentWordCount);
}
BENCHMARK(BM_StatisticsWarm);

BENCHMARK_MAIN();
