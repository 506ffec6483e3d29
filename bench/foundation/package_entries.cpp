// Packages with many entries: 100,000 files added to a folder wrapper in memory, read from a folder on disk (where
// the file system's own cost of opening 100,000 files dominates), read from the serialised form, and unzipped from
// one archive. Each must take well under a second beyond what the file system takes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/xml/LWXMLSerializedFileWrapper.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 100'000;

std::string entryName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "entry-%06d.txt", i);
  return name;
}

// A package of nearly kEntries small files spread over a few folders (with them, within the readers' limits), in
// memory.
pf::Ref<pf::FileWrapper> package() {
  auto top = pf::FileWrapper::directoryWithFileWrappers();
  top->setPreferredFilename("Doc.tavren");
  auto payload = pf::Data::withBytes("x", 1);
  for (int folder = 0; folder < 4; ++folder) {
    auto sub = pf::FileWrapper::directoryWithFileWrappers();
    sub->setPreferredFilename(pf::String::format("folder-%d", folder));
    for (int i = folder; i < kEntries - 8; i += 4) sub->addRegularFile(payload, pf::String::fromUTF8(entryName(i)));
    top->addFileWrapper(sub);
  }
  return top;
}

void AddEntriesToFolder(benchmark::State& state) {
  auto payload = pf::Data::withBytes("x", 1);
  std::vector<pf::String> names;
  for (int i = 0; i < kEntries; ++i) names.push_back(pf::String::fromUTF8(entryName(i)));
  for (auto _ : state) {
    auto folder = pf::FileWrapper::directoryWithFileWrappers();
    for (const pf::String& name : names) folder->addRegularFile(payload, name);
    benchmark::DoNotOptimize(folder->children().size());
  }
  state.counters["entries"] = kEntries;
}
BENCHMARK(AddEntriesToFolder)->Unit(benchmark::kMillisecond);

void ReadFolderFromDisk(benchmark::State& state) {
  fs::path dir = pf::makeTemporaryDirectory({}, "tavren-bench-");
  fs::path where = dir / "Doc.tavren";
  if (!package()->writeToPath(where, false, false)) {
    state.SkipWithError("cannot write the package");
    return;
  }
  pf::FileWrapperReadLimits limits;
  limits.maxEntries = kEntries + 10;
  for (auto _ : state) {
    auto read = pf::FileWrapper::withPath(where, nullptr, limits);
    if (!read) state.SkipWithError("cannot read the package");
    benchmark::DoNotOptimize(read.get());
  }
  pf::removeItem(dir);
  state.counters["entries"] = kEntries;
}
BENCHMARK(ReadFolderFromDisk)->Unit(benchmark::kMillisecond);

void ReadSerialisedPackage(benchmark::State& state) {
  auto data = LWXMLSerializedFileWrapper::dataWithFileWrapper(*package());
  for (auto _ : state) {
    auto read = LWXMLSerializedFileWrapper::fileWrapperWithData(*data);
    if (!read) state.SkipWithError("cannot read the package");
    benchmark::DoNotOptimize(read.get());
  }
  state.counters["entries"] = kEntries;
}
BENCHMARK(ReadSerialisedPackage)->Unit(benchmark::kMillisecond);

void UnzipPackage(benchmark::State& state) {
  auto doc = package();
  auto zipped = fileWrapperByZipping(*doc);
  LWZipLimits limits;
  limits.maxEntries = kEntries + 10;
  for (auto _ : state) {
    auto folder = fileWrapperByUnzipping(*zipped, limits);
    benchmark::DoNotOptimize(folder.get());
  }
  state.counters["entries"] = kEntries;
  state.counters["zip_bytes"] = static_cast<double>(zipped->regularFileContents()->length());
}
BENCHMARK(UnzipPackage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
