// Sorting 100,000 paragraphs of mixed Hebrew, Arabic and English keys in Hebrew collation (paragraph items with
// their contents and trailers, as the text editor hands them over), beside sorting the same keys by ICU's own sort
// keys alone; and the numerical sort of the same count.

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "features/sorting/LWSortingEngine.h"

namespace {

constexpr int kParagraphs = 100000;

// Built once and shared, so the engine and ICU sort identical keys. The fixed seed makes them the
// same in every run. Four words from ten and one of ten digits allow at most 100,000 different
// keys, so repeated keys are to be expected in the input.
const std::vector<std::u16string>& keys() {
  static const std::vector<std::u16string> all = [] {
    static const char16_t* const words[] = {u"\u05E9\u05DC\u05D5\u05DD", u"\u05E1\u05E4\u05E8", u"\u05E6\u05D4\"\u05DC",
                                            u"\u0643\u062A\u0627\u0628", u"\u0645\u062F\u0631\u0633\u0629",
                                            u"\u0642\u0644\u0645", u"apple", u"The Banana", u"cherry", u"Delta"};
    std::vector<std::u16string> out;
    uint32_t seed = 12345;
    for (int i = 0; i < kParagraphs; ++i) {
      std::u16string key;
      for (int w = 0; w < 4; ++w) {
        // Unsigned arithmetic wraps at 2^32 by design. The low bits of such a generator repeat
        // quickly, so the word is chosen from bit 16 upward: the first step gives 3554416254,
        // shifted 54236, and the last digit 6 picks "apple".
        seed = seed * 1103515245u + 12345u;
        key += words[(seed >> 16) % 10];
        key += u' ';
      }
      key += std::u16string(u"#") + static_cast<char16_t>(u'0' + i % 10);
      out.push_back(std::move(key));
    }
    return out;
  }();
  return all;
}

// Each item carries its key twice, as the text to sort by and as content, while one trailer object
// serves all the items.
pf::Ref<pf::Array> paragraphItems() {
  auto items = pf::make<pf::MutableArray>();
  auto trailer = pf::make<pf::AttributedString>(pf::String("\r"));
  for (const std::u16string& key : keys()) {
    pf::String text(key);
    auto content = pf::make<pf::AttributedString>(text);
    items->addObject(LWSortItem::textSortItem(text, content.get(), trailer.get(), pf::Range{0, 0}));
  }
  return items;
}

void BM_SortParagraphsHebrewCollation(benchmark::State& state) {
  pf::Ref<pf::Array> items = paragraphItems();
  auto options = LWSortingOptions::defaultAscendingSortOptions()
                     ->sortingOptionsBySettingLanguageIdentifier(pf::String("he_IL"))
                     ->sortingOptionsBySettingIgnoreActive(true);
  for (auto _ : state) {
    pf::Ref<pf::Array> sorted = LWSortingEngine::sharedEngine()->sortItems(*items, *options);
    benchmark::DoNotOptimize(sorted.get());
  }
}

// Both making the sort keys and sorting them are timed, as the engine too starts from plain text.
// Only opening the collator stays outside the loop.
void BM_SortKeysICUSortKeys(benchmark::State& state) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open("he_IL", &status);
  // Secondary strength compares letters and accents but leaves out case, which is a tertiary
  // difference.
  ucol_setStrength(collator, UCOL_SECONDARY);
  for (auto _ : state) {
    std::vector<std::pair<std::string, uint32_t>> sortKeys;
    sortKeys.reserve(keys().size());
    // A key has at most 46 units, four times "The Banana" with its space and then the two closing
    // characters, so its sort key fits here with ample room.
    uint8_t buffer[1024];
    for (uint32_t i = 0; i < keys().size(); ++i) {
      const std::u16string& k = keys()[i];
      int32_t n = ucol_getSortKey(collator, k.data(), int32_t(k.size()), buffer, sizeof buffer);
      sortKeys.emplace_back(std::string(reinterpret_cast<char*>(buffer), n), i);
    }
    // Strings compare their bytes as unsigned values, which is the order ICU sort keys are made
    // for. Equal keys fall back on the index in the pair and so keep their input order.
    std::stable_sort(sortKeys.begin(), sortKeys.end());
    benchmark::DoNotOptimize(sortKeys.data());
  }
  ucol_close(collator);
}

void BM_SortParagraphsNumerically(benchmark::State& state) {
  auto items = pf::make<pf::MutableArray>();
  for (int i = 0; i < kParagraphs; ++i) {
    // 7919 and 100003 share no factor, so the whole parts are all different and well shuffled:
    // item 1 is "7919.1" and item 13 is "2944.3". The largest product, 791,892,081, still fits an
    // int.
    pf::String text = pf::String::format("%d.%d", (i * 7919) % 100003, i % 10);
    items->addObject(LWSortItem::textSortItem(text, nullptr, nullptr, pf::Range{0, 0}));
  }
  auto options = LWSortingOptions::defaultAscendingSortOptions()->sortingOptionsBySettingSortingMethod(1);
  for (auto _ : state) {
    pf::Ref<pf::Array> sorted = LWSortingEngine::sharedEngine()->sortItems(*items, *options);
    benchmark::DoNotOptimize(sorted.get());
  }
}

}  // namespace

BENCHMARK(BM_SortParagraphsHebrewCollation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortKeysICUSortKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortParagraphsNumerically)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Only the collation pair enters the ratio. The names must match the registered functions
  // exactly.
  return runBenchmarksWithRatio(argc, argv, "BM_SortParagraphsHebrewCollation", "BM_SortKeysICUSortKeys",
                                "sorting engine against ICU sort keys alone (above 1: ours faster)");
}
