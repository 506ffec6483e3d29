// Embedding levels of about 1 MB of mixed Hebrew, Arabic, Latin and digit text, paragraph by paragraph, with ours
// and with libfribidi on the same text; both classify the characters themselves. Prints fribidi's time over ours.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "bench/support/RatioReporter.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

#ifdef TAVREN_HAVE_FRIBIDI
#include <fribidi.h>
#endif

namespace {

// All paragraphs lie end to end in one array, and each is a range of it. The benchmarks size their
// work buffers once from the longest range, so it must be at least as large as every paragraph's
// length.
struct Text {
  std::vector<uint32_t> characters;
  std::vector<std::pair<uint32_t, uint32_t>> paragraphs;  // start, length
  uint32_t longest = 0;
};

// Words in each script with spaces, punctuation and numbers between them; paragraphs of 200 to 2000 characters.
const Text& text() {
  static const Text t = [] {
    Text t;
    uint32_t seed = 2024;
    // Linear congruential generator on wrapping 32-bit arithmetic, giving 0 to 65535. The shift
    // drops the lowest bits, which repeat with short periods. With its fixed seed, each run
    // measures the same text.
    auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 8) & 0xFFFF; };
    const uint32_t kTarget = 512 * 1024;  // characters: 1 MB of UTF-16
    while (t.characters.size() < kTarget) {
      uint32_t start = uint32_t(t.characters.size());
      // Aims at 200 to 1999 characters. The inner loop adds whole words, so a paragraph can pass
      // its aim by up to 8: at 1998 of 1999, a word of 8 and its separator end at 2007.
      uint32_t length = 200 + next() % 1800;
      uint32_t script = next() % 3;
      while (t.characters.size() - start < length) {
        // The script carries over from word to word and is redrawn about one time in five, which
        // gives runs of several words in one direction.
        if (next() % 5 == 0) script = next() % 3;
        uint32_t word = 2 + next() % 7;
        // About one word in ten is digits; script is left alone, so the run goes on after the
        // number.
        uint32_t kind = next() % 10 == 0 ? 3 : script;
        for (uint32_t i = 0; i < word; i++) {
          switch (kind) {
            case 0: t.characters.push_back('a' + next() % 26); break;
            case 1: t.characters.push_back(0x05D0 + next() % 27); break;
            case 2: t.characters.push_back(0x0627 + next() % 20); break;
            default: t.characters.push_back('0' + next() % 10); break;
          }
        }
        const char32_t punctuation[] = U"    ,.-()";
        // Nine characters can be drawn, four of them spaces; the modulus leaves out the
        // terminating zero. Brackets are drawn singly, so many have no partner.
        t.characters.push_back(punctuation[next() % 9]);
      }
      uint32_t n = uint32_t(t.characters.size()) - start;
      t.paragraphs.push_back({start, n});
      t.longest = std::max(t.longest, n);
    }
    return t;
  }();
  return t;
}

void BM_Ours(benchmark::State& state) {
  LWUDB_Initialize();
  const Text& t = text();
  std::vector<int32_t> classes(t.longest);
  std::vector<int16_t> levels(t.longest);
  for (auto _ : state) {
    for (auto [start, n] : t.paragraphs) {
      // Classifying is inside the timed loop because BM_Fribidi also derives its types there.
      for (uint32_t i = 0; i < n; i++) classes[i] = LWUDBGetCharacaterDirection(t.characters[start + i]);
      LWBidiAlgorithm::resolveDirectionsUnicode(0, classes.data(), levels.data(), n);
    }
    benchmark::DoNotOptimize(levels.data());
  }
  // Counted as two bytes per character, the UTF-16 size, although the array holds four; every
  // generated character fits one UTF-16 unit.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.characters.size()) * 2);
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);

#ifdef TAVREN_HAVE_FRIBIDI
void BM_Fribidi(benchmark::State& state) {
  const Text& t = text();
  std::vector<FriBidiCharType> types(t.longest);
  std::vector<FriBidiBracketType> brackets(t.longest);
  std::vector<FriBidiLevel> levels(t.longest);
  // Copied into fribidi's own character type before the loop, so the conversion is not charged to
  // it.
  std::vector<FriBidiChar> characters(t.characters.begin(), t.characters.end());
  for (auto _ : state) {
    for (auto [start, n] : t.paragraphs) {
      fribidi_get_bidi_types(characters.data() + start, FriBidiStrIndex(n), types.data());
      // Bracket types are worked out from the bidi types, so the call above must come first.
      fribidi_get_bracket_types(characters.data() + start, FriBidiStrIndex(n), types.data(), brackets.data());
      // Set again for each paragraph because fribidi writes the resolved direction back through
      // this pointer.
      FriBidiParType direction = FRIBIDI_PAR_LTR;
      if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), FriBidiStrIndex(n), &direction,
                                               levels.data()))
        state.SkipWithError("fribidi failed");
    }
    benchmark::DoNotOptimize(levels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.characters.size()) * 2);
}
BENCHMARK(BM_Fribidi)->Unit(benchmark::kMillisecond);
#endif



}  // namespace

int main(int argc, char** argv) {
  return runBenchmarksWithRatio(argc, argv, "BM_Ours", "BM_Fribidi", "fribidi time / our time (target: at least 1x)");
}

