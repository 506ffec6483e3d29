// Property lists with many values: a binary list whose array holds 100,000 references (to distinct strings and to
// one shared string), and the same values in the XML form.

#include <benchmark/benchmark.h>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace pf;

namespace {

constexpr int kItems = 100'000;

Ref<Data> listOf(bool shared, PropertyList::Format format) {
  auto array = pf::make<MutableArray>();
  for (int i = 0; i < kItems; ++i) array->addObject(box(shared ? String("same") : String::format("item %d", i)));
  return PropertyList::write(array.get(), format);
}

void ReadArray(benchmark::State& state, bool shared, PropertyList::Format format) {
  Ref<Data> data = listOf(shared, format);
  for (auto _ : state) {
    Ref<Object> plist = PropertyList::read(*data);
    if (!plist) state.SkipWithError("cannot read the list");
    benchmark::DoNotOptimize(plist.get());
  }
  state.counters["items"] = kItems;
  state.counters["bytes"] = static_cast<double>(data->length());
}
BENCHMARK_CAPTURE(ReadArray, binary_distinct, false, PropertyList::Format::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadArray, binary_shared, true, PropertyList::Format::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadArray, xml_distinct, false, PropertyList::Format::XML)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
