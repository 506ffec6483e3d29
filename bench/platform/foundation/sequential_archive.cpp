// Writing and reading a sequential (typed-stream) archive of about 1 MB: an array of records (dictionaries of
// strings, numbers of several kinds, dates and small data), with strings shared between records as real archives
// share class names and encodings. Reports bytes per second.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// Builds an array of 12,000 varied records once, on first use, and times archiving it to data and
// reading it back. Both benchmarks take the same array before their loops start, so building it is
// not timed, and the reader also makes its archive beforehand.
pf::Ref<pf::Array> records() {
  static pf::Ref<pf::Array> array = [] {
    auto out = pf::make<pf::MutableArray>();
    // One string object goes into all the records, so the archiver meets the same reference 12,000
    // times, unlike the names, which are all distinct.
    pf::Ref<pf::StringObject> shared = pf::box("shared paragraph style");
    for (int i = 0; i < 12000; ++i) {
      auto d = pf::make<pf::MutableDictionary>();
      d->setObject(pf::box(("record " + std::to_string(i) + " \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D").c_str()), "name");
      // The values grow from 0 to 443,963, passing the signed 8-bit limit at record 4 (148) and
      // the 16-bit limit at record 886 (32,782).
      d->setObject(pf::Number::withInt(i * 37), "count");
      d->setObject(pf::Number::withFloat(float(i) * 0.25f + 0.1f), "size");
      d->setObject(pf::Number::withBool(i % 2 == 0), "flag");
      d->setObject(pf::Date::withTimeIntervalSinceReferenceDate(700000000.5 + i), "date");
      d->setObject(pf::Data::withBytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8), "bytes");
      d->setObject(shared, "style");
      out->addObject(d);
    }
    return pf::Ref<pf::Array>(out);
  }();
  return array;
}

void WriteArchive(benchmark::State& state) {
  pf::Ref<pf::Array> root = records();
  size_t bytes = 0;
  for (auto _ : state) {
    pf::Ref<pf::Data> data = pf::SequentialArchiver::archivedDataWithRootObject(root.get());
    bytes = data->length();
    benchmark::DoNotOptimize(data);
  }
  // The root does not change between iterations, so the length of the last archive stands for each
  // of them.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(WriteArchive)->Unit(benchmark::kMillisecond);

void ReadArchive(benchmark::State& state) {
  pf::Ref<pf::Data> data = pf::SequentialArchiver::archivedDataWithRootObject(records().get());
  for (auto _ : state) {
    pf::Ref<pf::Object> root = pf::SequentialUnarchiver::unarchiveObjectWithData(*data);
    if (!root) state.SkipWithError("archive not read");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data->length()));
}
BENCHMARK(ReadArchive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
