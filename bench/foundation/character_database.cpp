// Property lookups of the character database over 1 MB of mixed Hebrew, Arabic and Latin text, side by side with
// ICU's u_getIntPropertyValue for the same characters and the same number of properties; prints ICU's time over
// ours at the end.

#include <benchmark/benchmark.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

namespace {

// 1 MB of UTF-32 text: words of Hebrew (with points), Arabic, Latin (with accents), digits and punctuation.
const std::vector<uint32_t>& mixedText() {
  static const std::vector<uint32_t> text = [] {
    const std::u32string words[] = {
        U"שָׁלוֹם", U"עוֹלָם", U"מִלָּה", U"السلام", U"عليكم", U"كِتَابٌ", U"word", U"naïve", U"Straße",
        U"text,", U"(2024)", U"١٢٣", U"«quote»", U"—", U"é", U"ברוך", U"مرحبا", U"layout."};
    std::vector<uint32_t> out;
    const size_t target = (1 << 20) / sizeof(uint32_t);
    uint32_t seed = 12345;
    while (out.size() < target) {
      seed = seed * 1103515245 + 12345;
      for (char32_t c : words[(seed >> 16) % std::size(words)]) out.push_back(c);
      out.push_back(' ');
    }
    out.resize(target);
    return out;
  }();
  return text;
}

// Four properties per character: script, bidi class, joining class and line-break class.
void OurLookups(benchmark::State& state) {
  LWUDB_Initialize();
  const auto& text = mixedText();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t c : text)
      sum += LWUDBGetCharacterScript(c) + LWUDBGetCharacaterDirection(c) + LWUDBGetArabicJoiningClass(c) +
             LWUDBGetCharacterLineBreakClass(c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()) * 4);
}
BENCHMARK(OurLookups);

void ICULookups(benchmark::State& state) {
  const auto& text = mixedText();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t c : text)
      sum += u_getIntPropertyValue(c, UCHAR_SCRIPT) + u_getIntPropertyValue(c, UCHAR_BIDI_CLASS) +
             u_getIntPropertyValue(c, UCHAR_JOINING_TYPE) + u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()) * 4);
}
BENCHMARK(ICULookups);



}  // namespace

int main(int argc, char** argv) {
  return runBenchmarksWithRatio(argc, argv, "OurLookups", "ICULookups", "ICU time / our time (target: at least 3x)");
}

