// Attributed string speed on a long document: 1,000,000 units in 1,000 paragraphs with 10,000 runs.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace pf;

namespace {

// Builds one long attributed text and times four operations on it: looking up the attributes at an
// offset, inserting a character, deleting one, and setting an attribute over a paragraph. Each
// benchmark function makes its own document and offset table before its loop, so edits from one
// never reach another and setup is not timed. The offsets come from fixed seeds and repeat from
// run to run.
constexpr uint32_t kLength = 1'000'000;
constexpr uint32_t kRuns = 10'000;
constexpr uint32_t kParagraph = 1'000;

Ref<Dictionary> runAttributes(uint32_t i) {
  static const char* fonts[] = {"Serif", "Sans", "Mono", "Display"};
  // The pairs repeat every four: 1 and 5 both give Sans with size 12. Consecutive values of i
  // always differ in font, so neighbouring runs cannot be equal.
  return make<Dictionary>(std::initializer_list<Dictionary::Entry>{
      {"font", box(fonts[i % 4])}, {"size", box(i % 2 ? "12" : "14")}});
}

Ref<MutableAttributedString> document() {
  std::u16string text(kLength, u'a');
  for (uint32_t i = 0; i < kLength; ++i) text[i] = static_cast<char16_t>(u'a' + i % 26);
  for (uint32_t i = kParagraph - 1; i < kLength; i += kParagraph) text[i] = u'\n';
  auto s = make<MutableAttributedString>(String(std::move(text)), runAttributes(0));
  uint32_t runLength = kLength / kRuns;
  std::vector<Ref<Dictionary>> sets;
  for (uint32_t i = 0; i < 8; ++i) sets.push_back(runAttributes(i));
  // Runs are 100 units long. Run 0 keeps the attributes the string was made with, so the loop
  // starts at 1.
  for (uint32_t r = 1; r < kRuns; ++r) s->setAttributes(sets[r % 8], Range{r * runLength, runLength});
  return s;
}

std::vector<uint32_t> randomOffsets(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> offsets(1 << 16);
  // Offsets stay below 900,000. After 50,000 deletions 950,000 units are left, so a one-unit range
  // at any offset still lies inside the text.
  for (auto& o : offsets) o = rng() % (kLength - kLength / 10);
  return offsets;
}

void AttributesAtIndex(benchmark::State& state) {
  auto s = document();
  auto offsets = randomOffsets(1);
  size_t i = 0;
  for (auto _ : state) {
    Range effective;
    benchmark::DoNotOptimize(s->attributesAtIndex(offsets[i++ & 0xFFFF], &effective));
    benchmark::DoNotOptimize(effective);
  }
}

void InsertCharacter(benchmark::State& state) {
  auto s = document();
  auto offsets = randomOffsets(2);
  String x("x");
  size_t i = 0;
  for (auto _ : state) s->replaceCharacters(Range{offsets[i++ & 0xFFFF], 0}, x);
}

void DeleteCharacter(benchmark::State& state) {
  auto s = document();
  auto offsets = randomOffsets(3);
  size_t i = 0;
  for (auto _ : state) s->deleteCharacters(Range{offsets[i++ & 0xFFFF], 1});
}

void AttributeChangeOverParagraph(benchmark::State& state) {
  auto s = document();
  auto offsets = randomOffsets(4);
  Ref<Object> values[] = {box("yellow"), box("green"), box("blue")};
  size_t i = 0;
  for (auto _ : state) {
    uint32_t paragraph = offsets[i & 0xFFFF] / kParagraph;
    // The offset is rounded down to its paragraph: 123,456 gives paragraph 123 and the range from
    // 123,000, which spans ten of the original runs.
    s->addAttribute("highlight", values[i % 3], Range{paragraph * kParagraph, kParagraph});
    ++i;
  }
}

}  // namespace

// Edits run a fixed count so that deletions never eat more than a tenth of the text.
BENCHMARK(AttributesAtIndex)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(InsertCharacter)->Iterations(50'000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DeleteCharacter)->Iterations(50'000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(AttributeChangeOverParagraph)->Iterations(50'000)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
