// Words hyphenated per second: the bundled dictionaries beside the reference hyphenation library on the pattern files
// they were compiled from, over the stems of the hunspell en_US and de_DE word lists. Both sides answer the same
// points (the layout tests check it); the reference is given words already folded to lower case in its encoding.

#include <benchmark/benchmark.h>
#include <hyphen.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "layout/hyphenation/LWHyphenationSettings.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "bench/support/RatioReporter.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// The three lists grow together, one entry per accepted word, so index i names the same word in
// each and every benchmark sees the same number of words.
struct Language {
  const char* patternFile;
  const char* dictionaryName;
  const char* wordList;
  std::vector<std::u16string> words;         // as written
  std::vector<std::string> referenceWords;   // folded, in the pattern file's encoding
  pf::String text;                            // every word, a space after each, a paragraph break, the end character
  std::vector<uint32_t> offsets;              // where each word starts in the text
  pf::Ref<LWHyphenationDictionary> dictionary;
  HyphenDict* reference = nullptr;
};

// The position in this array is the benchmark argument: 0 is English, 1 is German.
Language gLanguages[] = {
    {"hyph_en_US.dic", "English (United States)", "/usr/share/hunspell/en_US.dic", {}, {}, {}, {}, nullptr, nullptr},
    {"hyph_de_DE.dic", "German", "/usr/share/hunspell/de_DE.dic", {}, {}, {}, {}, nullptr, nullptr},
};

// Loads a language on first use and returns the same entry afterwards, with the dictionary pointer
// as the loaded flag. A failed load ends the process, so callers need no null checks. Each
// benchmark calls it before its timing loop, which keeps the loading out of the measured time.
Language& language(int index) {
  Language& l = gLanguages[index];
  if (l.dictionary) return l;
  LWUDB_Initialize();
  InitLineBreakTable();
  l.dictionary = LWHyphenationDictionaryNamed(l.dictionaryName);
  l.reference = hnj_hyphen_load((std::string(TAVREN_HYPHEN_DIR) + "/" + l.patternFile).c_str());
  if (!l.dictionary || !l.reference) {
    std::fprintf(stderr, "missing dictionary or pattern file for %s\n", l.dictionaryName);
    std::exit(1);
  }
  std::u16string text;
  std::ifstream in(l.wordList);
  std::string line;
  // A hunspell word list opens with its approximate entry count, not a word.
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '\t' || line[0] == ' ' || line[0] == '#') continue;
    // The affix flags after the slash are cut off, so "walk/DGS" gives "walk"; without a slash,
    // find returns npos and the line is kept whole.
    pf::String s = pf::String::fromUTF8(line.substr(0, line.find('/')));
    std::u16string word(s.view());
    bool letters = !word.empty();
    std::string bytes;
    for (char16_t u : word) {
      // One unit that is not a letter drops the whole word, as does a unit above 0xFF when the
      // pattern file is not UTF-8, since it would not fit in the single byte appended below.
      if (LWUDBGetCharacterWordBreakRole(u) != LWUDBWordBreakLetter || (u > 0xFF && !l.reference->utf8))
        letters = false;
      char16_t f = LWHyphenationFoldUnit(u);
      if (!l.reference->utf8) bytes += static_cast<char>(f);
    }
    if (!letters) continue;
    // Folding works on UTF-16 units, so it has to come before the conversion to UTF-8.
    if (l.reference->utf8) {
      std::u16string folded = word;
      for (char16_t& u : folded) u = LWHyphenationFoldUnit(u);
      bytes = pf::String::fromUTF16(folded.data(), folded.size()).utf8();
    }
    l.words.push_back(word);
    l.referenceWords.push_back(bytes);
    // Taken before the word is appended: "ab" then "cde" get offsets 0 and 3, the space accounting
    // for the extra unit.
    l.offsets.push_back(uint32_t(text.size()));
    text += word;
    text += u' ';
  }
  text += u"\r\r";
  l.text = pf::String::fromUTF16(text.data(), text.size());
  return l;
}

void BM_Ours(benchmark::State& state) {
  Language& l = language(int(state.range(0)));
  const int32_t before = l.dictionary->minimumBeforeHyphen(), after = l.dictionary->minimumAfterHyphen();
  size_t points = 0;
  for (auto _ : state) {
    for (const std::u16string& w : l.words) {
      const uint8_t* p = l.dictionary->hyphenationPointsForWord(w.data(), uint32_t(w.size()));
      if (!p) continue;
      // Index k has k units before it and size - k from it on, so the bounds enforce both
      // minimums. With minimums 2 and 3, a six-letter word is read at k = 2 and 3, and a
      // four-letter word not at all.
      for (int32_t k = before; k + after <= int32_t(w.size()); k++) points += p[k] & 1;
    }
  }
  benchmark::DoNotOptimize(points);
  // Items are words, including those without points, so the reported rate is words per second.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(l.words.size()));
}

// The whole hyphenator: finding each word in running text, the dictionary, the minimums and the result.
void BM_OursHyphenator(benchmark::State& state) {
  Language& l = language(int(state.range(0)));
  // Built once outside the timing loop, with the dictionary's own minimums, the same ones BM_Ours
  // applies by hand.
  auto h = pf::make<LWHyphenatorImp>(l.dictionary, 0, l.dictionary->minimumBeforeHyphen(),
                                     l.dictionary->minimumAfterHyphen(), 0, 0, 0.0f, 0);
  size_t points = 0;
  for (auto _ : state) {
    for (uint32_t offset : l.offsets) {
      pf::Ref<LWHyphenationResult> r = h->newHyphenationWithLineBreakOffset(offset, l.text, nullptr, 0, false);
      if (r) points += r->count();
    }
  }
  benchmark::DoNotOptimize(points);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(l.offsets.size()));
}

void BM_Reference(benchmark::State& state) {
  Language& l = language(int(state.range(0)));
  // Hyphenation starts at the second level, so the first level's patterns are not consulted.
  HyphenDict* level = l.reference->nextlevel;
  std::vector<char> hyphens(512);
  size_t points = 0;
  for (auto _ : state) {
    for (const std::string& w : l.referenceWords) {
      // The library asks for a buffer five bytes longer than the word; 512 covers words up to 507
      // bytes, and the buffer only ever grows.
      if (hyphens.size() < w.size() + 5) hyphens.resize(w.size() + 5);
      char** rep = nullptr;
      int* pos = nullptr;
      int* cut = nullptr;
      hnj_hyphen_hyphenate2(level, w.c_str(), int(w.size()), hyphens.data(), nullptr, &rep, &pos, &cut);
      // This reads just the first mark to give the output a use, so the sum is not comparable with
      // the point counts of the other benchmarks.
      points += hyphens[0] & 1;
    }
  }
  benchmark::DoNotOptimize(points);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(l.referenceWords.size()));
}

BENCHMARK(BM_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursHyphenator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names must match the registered benchmark and its argument, and the ratios can only be
  // asked for after the run has fed the reporter.
  reporter.printRatio("BM_Ours/0", "BM_Reference/0", "English words per second, ours / reference");
  reporter.printRatio("BM_Ours/1", "BM_Reference/1", "German words per second, ours / reference");
  reporter.printRatio("BM_OursHyphenator/0", "BM_Reference/0", "English, whole hyphenator / reference");
  reporter.printRatio("BM_OursHyphenator/1", "BM_Reference/1", "German, whole hyphenator / reference");
  benchmark::Shutdown();
  return 0;
}
