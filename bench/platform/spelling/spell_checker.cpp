// Words checked per second on long English and Hebrew texts, the two ways documents are checked: a whole string
// searched from one misspelling to the next, and one call per word (the spelling pass over a document's words).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/spelling/SpellChecker.h"

namespace {

// Joins 200 copies of a short paragraph into a long text and measures how many words a second the
// spell checker gets through, in English and in Hebrew. One benchmark walks the whole string,
// starting again after each misspelling; the other splits the text at spaces first and checks each
// piece by itself. Both share one checker and make a throwaway call before timing starts.
const char16_t* const English =
    u"When the committee met again in the spring, the members agreed that the old building could no longer serve "
    u"the growing library. Its shelves were full, the reading rooms were crowded every afternoon, and the roof "
    u"leaked whenever it rained. After a long discussion they decided to ask the city for a new site near the "
    u"river, where students and families could reach it easily by bus or on foot. The plan was not cheap, but "
    u"most people in the town believed that a good library was worth the expense, and the vote was unanimus. ";

// Plain Hebrew prose, with one misspelled word.
const char16_t* const Hebrew =
    u"\u05D1\u05E9\u05E0\u05D4 \u05E9\u05E2\u05D1\u05E8\u05D4 \u05D4\u05D7\u05DC\u05D9\u05D8\u05D4 "
    u"\u05D4\u05D5\u05E2\u05D3\u05D4 \u05DC\u05D1\u05E0\u05D5\u05EA \u05E1\u05E4\u05E8\u05D9\u05D4 "
    u"\u05D7\u05D3\u05E9\u05D4 \u05DC\u05D9\u05D3 \u05D4\u05E0\u05D4\u05E8. "
    u"\u05D4\u05EA\u05DC\u05DE\u05D9\u05D3\u05D9\u05DD "
    u"\u05D5\u05D4\u05DE\u05E9\u05E4\u05D7\u05D5\u05EA \u05D9\u05D5\u05DB\u05DC\u05D5 \u05DC\u05D4\u05D2\u05D9\u05E2 "
    u"\u05D0\u05DC\u05D9\u05D4 \u05D1\u05E7\u05DC\u05D5\u05EA \u05D1\u05D0\u05D5\u05D8\u05D5\u05D1\u05D5\u05E1 "
    u"\u05D0\u05D5 \u05D1\u05E8\u05D2\u05DC, \u05D5\u05E8\u05D5\u05D1 \u05D4\u05EA\u05D5\u05E9\u05D1\u05D9\u05DD "
    u"\u05D7\u05E9\u05D1\u05D5 \u05E9\u05D4\u05E1\u05E4\u05E8\u05D9\u05D4 \u05D8\u05D5\u05D1\u05D4 "
    u"\u05E9\u05D5\u05D5\u05D4 \u05D0\u05EA \u05D4\u05DE\u05D7\u05D9\u05E8 \u05D4\u05D6\u05D4\u05D4\u05D4. ";

pf::String longText(const char16_t* paragraph, int copies) {
  std::u16string s;
  // The paragraphs end in a space, so the last word of one copy does not run into the first word
  // of the next.
  for (int i = 0; i < copies; ++i) s += paragraph;
  return pf::String(std::move(s));
}

pf::SpellChecker& checker() {
  // Made on first use and never deleted, so no destructor runs at exit. Its learned words file has
  // a name of its own in the temporary folder.
  static pf::SpellChecker* c = [] {
    auto* made = new pf::SpellChecker(pf::temporaryDirectory() / "tavren-bench-learned-words.txt");
    return made;
  }();
  return *c;
}

// Searches the whole text from one misspelling to the next.
void wholeText(benchmark::State& state, const char16_t* paragraph, const char* language) {
  pf::String text = longText(paragraph, 200);
  pf::String lang(language);
  checker().checkSpellingOfString(pf::String("a"), 0, lang, false, 0);  // the dictionary is loaded
  int64_t words = 0;
  for (auto _ : state) {
    uint32_t at = 0;
    for (;;) {
      // Reset before each call, so that only the words counted by this call are added to the
      // total.
      int32_t n = 0;
      pf::Range r = checker().checkSpellingOfString(text, at, lang, false, 0, &n);
      words += n;
      if (r.isNotFound()) break;
      // The search goes on from the end of the word just found. If each copy yields only its one
      // misspelling, a pass takes 201 calls, the last of which finds nothing and ends the loop.
      at = r.max();
    }
  }
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}

// One call per word, each word its own string.
void perWord(benchmark::State& state, const char16_t* paragraph, const char* language) {
  pf::String text = longText(paragraph, 200);
  std::vector<pf::String> words;
  // Only spaces separate, so punctuation stays attached, as in "spring,". The space at the end of
  // the text leaves an empty last piece, which is dropped.
  for (const pf::String& w : text.componentsSeparatedBy(pf::String(" ")))
    if (!w.isEmpty()) words.push_back(w);
  pf::String lang(language);
  checker().checkSpellingOfString(pf::String("a"), 0, lang, false, 0);
  int64_t count = 0;
  for (auto _ : state) {
    for (const pf::String& w : words) benchmark::DoNotOptimize(checker().checkSpellingOfString(w, 0, lang, false, 0));
    // Counts the pieces handed over, while the whole-text benchmark adds up the counts the checker
    // returns, so the two rates need not count words in the same way.
    count += static_cast<int64_t>(words.size());
  }
  // kIsRate divides the total by the elapsed time, so the count runs on over all iterations.
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(wholeText, english, English, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeText, hebrew, Hebrew, "he")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(perWord, english, English, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(perWord, hebrew, Hebrew, "he")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
