// Find next through a 4,000-paragraph mixed Hebrew, Arabic and English document: a literal word that stands only in
// the last paragraph, so the search crosses the whole text, beside PCRE2 on the same flattened text; and the nested
// repetition (a*)*b over 100,000 "a"s, which must end within its work budget; and replace all of a common word.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchPCRE2.h"
#include "bench/support/RatioReporter.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/replace/LWRegexReplaceAll.h"
#include "platform/foundation/AttributedString.h"

namespace {

// Built once, so every benchmark here reads the same text. The starting sentence moves on by one
// with each paragraph, which mixes the scripts: paragraph 0 runs Hebrew, Arabic, English, Hebrew
// and paragraph 1 starts with Arabic.
const pf::String& mixedDocument() {
  static const pf::String text = [] {
    static const char16_t* const sentences[] = {
        u"\u05D6\u05D4\u05D5 \u05DE\u05E9\u05E4\u05D8 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA \u05E2\u05DD \u05E0\u05D9\u05E7\u05D5\u05D3 \u05E7\u05DC. ",
        u"\u0647\u0630\u0647 \u062C\u0645\u0644\u0629 \u0639\u0631\u0628\u064A\u0629 \u0642\u0635\u064A\u0631\u0629. ",
        u"An English sentence with 3.14 numbers, don't forget it. "};
    std::u16string units;
    for (int p = 0; p < 4000; ++p) {
      for (int s = 0; s < 4; ++s) units += sentences[(p + s) % 3];
      // The only "zebra" comes after the four sentences of the final paragraph, so a search from 0
      // has to pass nearly all of the text before it can succeed.
      if (p == 3999) units += u"The zebra ends it. ";
      units += u'\r';
    }
    units += u'\u0003';
    return pf::String(std::move(units));
  }();
  return text;
}

// The tree is made once, outside the timing, and every pass searches the whole text from its
// start. An empty result means no match and marks the run as failed, so a search that gives up
// early cannot pass as a fast one.
void findNext(benchmark::State& state, uint16_t options) {
  const pf::String& text = mixedDocument();
  auto root = LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("zebra")}, "", false, true, false, 1,
                                              1, true);
  for (auto _ : state) {
    auto result = root->matchInString(text, nullptr, 0, pf::Range{0, text.length()}, options, false);
    if (result.empty()) state.SkipWithError("not found");
    benchmark::DoNotOptimize(result);
  }
  state.counters["units"] = text.length();
}

void BM_FindNextLiteral(benchmark::State& state) { findNext(state, 0); }
void BM_FindNextLiteralIgnoringCase(benchmark::State& state) { findNext(state, LWRegexIgnoreCase); }
void BM_FindNextLiteralWholeWordIgnoringCaseAndDiacritics(benchmark::State& state) {
  // The word stands between spaces, so the whole-word condition still accepts it and the result is
  // the same match as without options.
  findNext(state, LWRegexIgnoreCase | LWRegexIgnoreDiacritics | LWRegexWholeWords);
}

void BM_FindNextLiteralPCRE2(benchmark::State& state) { runPCRE2Search(state, mixedDocument(), u"zebra", 5, 0); }

// Replace all of a common word (one in every English sentence, thousands of matches) in the attributed text.
void BM_ReplaceAllCommonWord(benchmark::State& state) {
  auto find = LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("sentence")}, "", false, true, false,
                                              1, 1, true);
  auto replace = LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("phrase")}, "", false, true,
                                                 false, 1, 1, true);
  uint32_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Replacing changes the text in place, so each pass needs a fresh copy, made while the clock
    // is stopped. Otherwise the second pass would find no "sentence" left.
    auto text = pf::make<pf::MutableAttributedString>(mixedDocument());
    state.ResumeTiming();
    count = LWRegexReplaceAll(text.get(), find.get(), replace.get(), nullptr, 0);
  }
  // Should read 5,333. Paragraphs whose number leaves 2 when divided by 3 hold two English
  // sentences and the others one: 1,334 + 1,333 + 2 * 1,333.
  state.counters["replaced"] = count;
}

// With no "b" in the text the pattern can never match, yet the two nested stars can divide the
// same run of "a"s in a vast number of ways. Only the work budget puts an end to trying them.
void BM_NestedRepetitionWithinBudget(benchmark::State& state) {
  pf::String text(std::u16string(100000, u'a'));
  // A minimum of 0 with a maximum of 0 is the star: the zero maximum stands for no upper limit.
  // The group around this set repeats in the same way.
  auto inner = pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'a'}, false, 0, 0, true);
  auto root = LWRegexGroup::groupWithElements(
      {LWRegexGroup::groupWithElements({inner}, "", false, true, false, 0, 0, true), LWRegexLiteral::literalWithString("b")},
      "", false, true, false, 1, 1, true);
  uint64_t steps = 0;
  for (auto _ : state) {
    // Made anew for each pass, since it records the steps used and whether they ran out. A budget
    // kept from the pass before would already be spent.
    LWRegexWorkBudget budget;
    auto result = root->matchInString(text, nullptr, 0, pf::Range{0, text.length()}, 0, false, &budget);
    // Both halves matter: a match would be wrong, and a failure with budget left would mean the
    // search ended without reaching the limit this benchmark is about.
    if (!result.empty() || !budget.exhausted) state.SkipWithError("expected the budget to run out");
    steps = budget.stepsUsed;
  }
  state.counters["steps"] = static_cast<double>(steps);
}

BENCHMARK(BM_FindNextLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextLiteralIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextLiteralWholeWordIgnoringCaseAndDiacritics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextLiteralPCRE2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllCommonWord)->Unit(benchmark::kMillisecond);
// The count is fixed at three passes, so the library does not choose one itself for a search that
// runs until its budget is gone.
BENCHMARK(BM_NestedRepetitionWithinBudget)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Compares the case-sensitive literal search only. The other variants have no PCRE2 partner
  // here.
  return runBenchmarksWithRatio(argc, argv, "BM_FindNextLiteral", "BM_FindNextLiteralPCRE2",
                                "find next of a literal word, PCRE2 time / ours");
}
