// Feature lookups of a substitution table with very many language systems: asking every language and feature of
// the script once on a fresh table (what shaping a document in many languages does), per feature asked, and asking
// one already kept. Target: the cost per feature asked does not grow with the number of languages (before, each new
// feature copied the list of those kept and every lookup scanned it).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/fonts/LWOTCommon.h"

namespace {

constexpr uint32_t tag(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint8_t(d);
}
const uint32_t kFeatureTags[] = {tag('c', 'c', 'm', 'p'), tag('l', 'o', 'c', 'l'), tag('l', 'i', 'g', 'a'),
                                 tag('c', 'a', 'l', 't'), tag('r', 'l', 'i', 'g'), tag('k', 'e', 'r', 'n')};
constexpr uint16_t kPerLanguage = 6, kFeatureRecords = 1024, kFeatureTables = 64, kLookups = 64;

uint32_t languageTag(uint32_t i) { return tag('L', char('A' + i / 676 % 26), char('A' + i / 26 % 26), char('A' + i % 26)); }

struct Writer {
  std::vector<uint8_t> b;
  size_t pos() const { return b.size(); }
  void u16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  }
  void u32(uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); }
  void patch(size_t at, size_t value) {
    b[at] = uint8_t(value >> 8);
    b[at + 1] = uint8_t(value);
  }
};

// One script ('latn') with a default language system and `languages` more, each listing six features of a shared
// feature list; the features' tables name single-substitution lookups sharing one subtable.
std::vector<uint8_t> manyLanguagesGSUB(uint32_t languages) {
  Writer w;
  w.u16(1), w.u16(0);
  const size_t header = w.pos();
  w.u16(0), w.u16(0), w.u16(0);
  const size_t scriptList = w.pos();
  w.patch(header, scriptList);
  w.u16(1), w.u32(tag('l', 'a', 't', 'n')), w.u16(2 + 6);
  const size_t script = w.pos();
  w.u16(0), w.u16(languages);
  std::vector<size_t> records;
  for (uint32_t i = 0; i < languages; ++i) {
    w.u32(languageTag(i));
    records.push_back(w.pos());
    w.u16(0);
  }
  for (uint32_t i = 0; i <= languages; ++i) {
    i == 0 ? w.patch(script, w.pos() - script) : w.patch(records[i - 1], w.pos() - script);
    w.u16(0), w.u16(0xFFFF), w.u16(kPerLanguage);
    for (uint32_t j = 0; j < kPerLanguage; ++j) w.u16((i * 7 + j * 131) % kFeatureRecords);
  }
  const size_t featureList = w.pos();
  w.patch(header + 2, featureList);
  w.u16(kFeatureRecords);
  const size_t tables = 2 + 6 * kFeatureRecords;
  for (uint32_t i = 0; i < kFeatureRecords; ++i)
    w.u32(kFeatureTags[i % kPerLanguage]), w.u16(tables + 6 * (i % kFeatureTables));
  for (uint32_t t = 0; t < kFeatureTables; ++t) w.u16(0), w.u16(1), w.u16(t % kLookups);
  const size_t lookupList = w.pos();
  w.patch(header + 4, lookupList);
  w.u16(kLookups);
  const size_t subtable = 2 + 2 * kLookups + 8 * kLookups;
  for (uint32_t i = 0; i < kLookups; ++i) w.u16(2 + 2 * kLookups + 8 * i);
  for (uint32_t i = 0; i < kLookups; ++i) w.u16(1), w.u16(0), w.u16(1), w.u16(subtable - (2 + 2 * kLookups + 8 * i));
  w.u16(1), w.u16(6), w.u16(1);
  w.u16(1), w.u16(1), w.u16(5);
  return w.b;
}

void BM_EveryLanguageAndFeatureOnce(benchmark::State& state) {
  const uint32_t languages = uint32_t(state.range(0));
  const std::vector<uint8_t> bytes = manyLanguagesGSUB(languages);
  size_t lookups = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto table = LWOTLayoutTable::load(bytes.data(), uint32_t(bytes.size()), LWOTLayoutTable::GSUB);
    if (!table) {
      state.SkipWithError("the table was refused");
      return;
    }
    state.ResumeTiming();
    for (uint32_t i = 0; i < languages; ++i)
      for (uint32_t f : kFeatureTags) lookups += table->featureLookups(tag('l', 'a', 't', 'n'), languageTag(i), f).size();
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(lookups);
  state.SetItemsProcessed(int64_t(state.iterations()) * languages * kPerLanguage);
  state.counters["per_feature"] = benchmark::Counter(double(state.iterations()) * languages * kPerLanguage,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EveryLanguageAndFeatureOnce)->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_KeptFeature(benchmark::State& state) {
  const uint32_t languages = uint32_t(state.range(0));
  const std::vector<uint8_t> bytes = manyLanguagesGSUB(languages);
  auto table = LWOTLayoutTable::load(bytes.data(), uint32_t(bytes.size()), LWOTLayoutTable::GSUB);
  if (!table) {
    state.SkipWithError("the table was refused");
    return;
  }
  for (uint32_t i = 0; i < languages; ++i)
    for (uint32_t f : kFeatureTags) table->featureLookups(tag('l', 'a', 't', 'n'), languageTag(i), f);
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&table->featureLookups(tag('l', 'a', 't', 'n'), languageTag(i), kFeatureTags[i % 6]));
    i = (i + 977) % languages;
  }
}
BENCHMARK(BM_KeptFeature)->Arg(250)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
