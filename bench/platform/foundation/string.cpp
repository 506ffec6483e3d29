// pf::String costs on the paths every layer takes: making short strings from literals, comparing with literals,
// hashing, copying and taking substrings. A counting operator new reports the heap allocations of each iteration
// ("allocs" counter).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {
// Replaces the global allocation functions with counting ones and runs small string operations
// under that count, so each benchmark reports both time and heap allocations per iteration. The
// bodies are lambdas handed to one helper, which reads the counter before and after the timing
// loop. Strings made before the helper is called are left out of the count, while those made
// inside a body are counted and also destroyed within the iteration.
std::atomic<uint64_t> gAllocations{0};
}

// The replacements pair malloc with free; the compiler cannot see that through inlined standard containers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  // Relaxed order is enough because the counter guards no other data; only its total matters.
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
  // asks for one.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using pf::String;

namespace {

// Runs body in the timing loop and reports its heap allocations per iteration.
template <class Body>
void countingAllocations(benchmark::State& state, Body body) {
  // The counter covers the whole process, so only the difference counts: 3,000 more allocations
  // over 1,000 iterations report as 3.
  uint64_t before = gAllocations.load(std::memory_order_relaxed);
  for (auto _ : state) body();
  uint64_t after = gAllocations.load(std::memory_order_relaxed);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
}

void BM_ConstructShortASCII(benchmark::State& state) {
  countingAllocations(state, [] {
    String s("font-size");
    benchmark::DoNotOptimize(s);
  });
}
BENCHMARK(BM_ConstructShortASCII);

void BM_ConstructShortUTF8(benchmark::State& state) {
  countingAllocations(state, [] {
    // These 16 bytes make 10 UTF-16 units. The space after the last Hebrew byte also ends its hex
    // escape, which would otherwise take in the letters c, a and f.
    String s("\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA caf\xC3\xA9");
    benchmark::DoNotOptimize(s);
  });
}
BENCHMARK(BM_ConstructShortUTF8);

void BM_ConstructShortUTF16(benchmark::State& state) {
  countingAllocations(state, [] {
    String s(u"paragraph-style");
    benchmark::DoNotOptimize(s);
  });
}
BENCHMARK(BM_ConstructShortUTF16);

void BM_ConstructEmpty(benchmark::State& state) {
  countingAllocations(state, [] {
    String s("");
    benchmark::DoNotOptimize(s);
  });
}
BENCHMARK(BM_ConstructEmpty);

void BM_CompareWithASCIILiteral(benchmark::State& state) {
  String key("paragraph-style");
  countingAllocations(state, [&] {
    // Marks the key as used in each iteration, so that the compiler does not work out the
    // comparisons once ahead of the loop.
    benchmark::DoNotOptimize(key);
    bool hit = key == "paragraph-style";
    // The literal is the key with one more letter, so the two differ only at the very end.
    bool miss = key == "paragraph-styles";
    benchmark::DoNotOptimize(hit);
    benchmark::DoNotOptimize(miss);
  });
}
BENCHMARK(BM_CompareWithASCIILiteral);

void BM_CompareWithUTF16Literal(benchmark::State& state) {
  String key("paragraph-style");
  countingAllocations(state, [&] {
    benchmark::DoNotOptimize(key);
    bool hit = key == u"paragraph-style";
    benchmark::DoNotOptimize(hit);
  });
}
BENCHMARK(BM_CompareWithUTF16Literal);

void BM_CompareStrings(benchmark::State& state) {
  // Two strings made separately, not one copied from the other, so they are equal by content.
  String a("paragraph-style"), b("paragraph-style");
  countingAllocations(state, [&] {
    benchmark::DoNotOptimize(a);
    bool same = a == b;
    benchmark::DoNotOptimize(same);
  });
}
BENCHMARK(BM_CompareStrings);

void BM_HashLongString(benchmark::State& state) {
  std::u16string text(4096, u'x');
  String s(std::move(text));
  countingAllocations(state, [&] {
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(s.hash());
  });
}
BENCHMARK(BM_HashLongString);

void BM_Copy(benchmark::State& state) {
  String s("paragraph-style");
  countingAllocations(state, [&] {
    String t = s;
    benchmark::DoNotOptimize(t);
  });
}
BENCHMARK(BM_Copy);

void BM_Substring(benchmark::State& state) {
  String s("paragraph-style-name");
  countingAllocations(state, [&] {
    // Takes units 10 to 14, the word "style".
    String t = s.substring(pf::Range{10, 5});
    benchmark::DoNotOptimize(t);
  });
}
BENCHMARK(BM_Substring);

void BM_MapLookupByKey(benchmark::State& state) {
  std::unordered_map<String, int> map;
  std::vector<String> keys;
  for (int i = 0; i < 1000; ++i) {
    // The keys share their first 21 units and differ only in the digits after them.
    keys.push_back(String::format("attribute-key-number-%d", i));
    map.emplace(keys.back(), i);
  }
  size_t i = 0;
  countingAllocations(state, [&] {
    benchmark::DoNotOptimize(map.find(keys[i++ % keys.size()]));
  });
}
BENCHMARK(BM_MapLookupByKey);

}  // namespace

BENCHMARK_MAIN();
