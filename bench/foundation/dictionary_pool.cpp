// Pooling attribute dictionaries in the XML archiver: a document whose 20,000 runs each carry their own attribute
// dictionary (all with the same keys, so only the values tell them apart), then the same with every run sharing
// one of 8 dictionaries. The pool finds equal dictionaries by hash, so its cost follows how well dictionary hashes
// spread.

#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLCoding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

pf::Ref<pf::Dictionary> attributes(int i) {
  static const char* fonts[] = {"Serif", "Sans", "Mono", "Display"};
  return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {"font", pf::box(fonts[i % 4])},
      {"size", pf::box(10.0f + static_cast<float>(i % 50) * 0.5f)},
      {"kerning", pf::box(static_cast<int32_t>(i / 200))},
      {"underline", pf::box(i % 3 == 0)}});
}

class Runs : public pf::Object, public LWXMLCoding {
 public:
  std::vector<pf::Ref<pf::Dictionary>> runs;
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    for (const auto& d : runs) coder.encodePooledObjectReferenceWithTag(d.get(), "attributes", "run");
  }
};

class Archiver : public LWXMLArchiver {
 public:
  Archiver() { addPooledType("attributes", 0, "a"); }
};

pf::Ref<Runs> document(int count, int distinct) {
  auto doc = pf::make<Runs>();
  for (int i = 0; i < count; ++i) doc->runs.push_back(attributes(i % distinct));
  return doc;
}

void pool(benchmark::State& state, int distinct) {
  // Fresh dictionaries each iteration, so that no hash is cached from an earlier one.
  for (auto _ : state) {
    state.PauseTiming();
    pf::Ref<Runs> doc = document(20000, distinct);
    auto archiver = pf::make<Archiver>();
    state.ResumeTiming();
    archiver->encodeRootObject(doc.get());
    archiver->makeMainBuffer();
    benchmark::DoNotOptimize(archiver->detachMainBuffer().get());
  }
}

void BM_Pool20000DistinctDictionaries(benchmark::State& state) { pool(state, 20000); }
BENCHMARK(BM_Pool20000DistinctDictionaries)->Unit(benchmark::kMillisecond);

void BM_Pool20000RunsOf8Dictionaries(benchmark::State& state) { pool(state, 8); }
BENCHMARK(BM_Pool20000RunsOf8Dictionaries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
