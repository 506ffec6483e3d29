// Every match of ten patterns through the 4,000-paragraph mixed Hebrew, Arabic and English text (its paragraphs and
// footnotes, 1.6 million UTF-16 units), beside the PCRE2 interpreter on the same text; both find the same matches.
// Each pair prints PCRE2's time over ours (above 1: ours is faster), from the least processor time of each over its
// repetitions (--benchmark_repetitions=N). Search time only: the trees and PCRE2's compiled patterns are made before
// timing.

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/actions/LWFindAction.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/search/LWSearchAttributedString.h"
#include "platform/foundation/AttributedString.h"
#include "tools/layout/MixedDocumentGenerator.h"

namespace {

using Elements = std::vector<pf::Ref<LWRegex>>;

// Footnotes are collected apart and added after all the paragraphs, so no note interrupts the body
// text. Each note ends with its own break, and a paragraph without a note adds nothing.
const pf::String& corpus() {
  static const pf::String text = [] {
    std::u16string units, notes;
    for (const mixeddoc::Paragraph& p : mixeddoc::generate(4000)) {
      units += p.text;
      units += u'\r';
      if (!p.footnote.empty()) notes += p.footnote + u'\r';
    }
    units += notes;
    units += u'\u0003';
    return pf::String(std::move(units));
  }();
  return text;
}

pf::Ref<LWRegex> lit(const char* s) { return LWRegexLiteral::literalWithString(s); }
// Wraps the elements in a group that matches exactly once, the form both the search and the
// benchmarks expect for a whole pattern.
pf::Ref<LWRegexGroup> root(Elements e) {
  return LWRegexGroup::groupWithElements(std::move(e), "", false, true, false, 1, 1, true);
}
// A maximum of 0 means no upper limit, so any(1, 0, false) is ".+?" while any(1, 3, false) is
// ".{1,3}?".
pf::Ref<LWRegex> any(uint32_t min, uint32_t max, bool greedy) {
  return pf::make<LWRegexAnyCharacter>(min, max, greedy);
}
pf::Ref<LWRegex> letters(uint32_t min, uint32_t max) { return pf::make<LWRegexLetter>(false, min, max, true); }

// One pattern written twice, as a tree and as PCRE2 text. The two must mean the same, because
// ours() compares the matches range by range.
struct Pattern {
  const char* name;
  // A function rather than a finished tree, so that each benchmark run makes its own before its
  // timing starts.
  std::function<pf::Ref<LWRegexGroup>()> tree;
  const char16_t* pcre2;
  // Goes to both engines, but PCRE2Pattern translates only LWRegexIgnoreCase. A pattern with
  // another option would be searched under different rules on the two sides.
  uint16_t options;
};

// The list is static because main() registers pointers to its entries, which must stay valid until
// the benchmarks have run.
const std::vector<Pattern>& patterns() {
  static const std::vector<Pattern> list = {
      {"LazyThenLiteral", [] { return root({any(1, 0, false), lit("tion")}); }, u".+?tion", 0},
      {"TwoGreedyStars",
       [] { return root({any(0, 0, true), lit("x"), any(0, 0, true), lit("y")}); },
       u".*x.*y", 0},
      {"FiveWords",
       [] {
         // The alternation is flat: an "or" element stands between each two words in the same
         // group, with no group for each branch.
         return root({lit("committee"), LWRegexOr::regexor(), lit("schedule"), LWRegexOr::regexor(), lit("chapter"),
                      LWRegexOr::regexor(), lit("printer"), LWRegexOr::regexor(), lit("edition")});
       },
       u"committee|schedule|chapter|printer|edition", 0},
      {"DoubledLetter",
       [] {
         // Index 1 is the inner letter group, not the root around it, just as in the PCRE2 text.
         // In "committee" the pattern finds "mm", "tt" and "ee".
         return root({LWRegexGroup::groupWithElements({LWRegexLetter::letter()}),
                      LWRegexBackreference::backreferenceWithIndex(1)});
       },
       u"(\\p{L})\\1", 0},
      {"Letters", [] { return root({letters(1, 0)}); }, u"\\p{L}+", 0},
      {"LazyBoundedThenLiteral", [] { return root({any(1, 3, false), lit("ing")}); }, u".{1,3}?ing", 0},
      {"ThreeDigitsOrMore", [] { return root({pf::make<LWRegexDigit>(false, 3, 0, true)}); }, u"\\d{3,}", 0},
      {"ThreeWords",
       [] {
         // The closing any-character needs something after the third word. At the end of a
         // paragraph the break does not serve, so the last word gives back a letter: "one two
         // three" still matches whole, with the final "e" taken by the dot.
         return root({letters(1, 0), LWRegexWhitespace::whitespace(), letters(1, 0), LWRegexWhitespace::whitespace(),
                      letters(1, 0), LWRegexAnyCharacter::anyCharacter()});
       },
       u"\\p{L}+\\s\\p{L}+\\s\\p{L}+.", 0},
      {"Literal", [] { return root({lit("chapter")}); }, u"chapter", 0},
      {"LiteralIgnoringCase", [] { return root({lit("CHAPTER")}); }, u"CHAPTER", LWRegexIgnoreCase},
  };
  return list;
}

// Every match through the find all of the product (each search going on after the last match, one unit on after an
// empty one), over the text as an attributed string without attributes.
std::vector<pf::Range> oursAll(const LWRegexGroup& tree, const pf::AttributedString& text, uint16_t options) {
  std::vector<pf::Range> found;
  LWRegexWorkBudget budget;
  // Raised to 2^40 steps, about 1.1 million million, because a single budget covers the search of
  // the whole text and running out would cut the list of matches short.
  budget.maxSteps = uint64_t(1) << 40;
  // Only the first range of each match is kept. It is the whole match, the counterpart of the
  // first pair in PCRE2's result.
  LWSearchAllForRegex(text, &tree, nullptr, options, LWMatchLocationDocumentText, nullptr,
                      [&](LWTextLocation, std::vector<pf::Range>&& match) { found.push_back(match[0]); }, &budget);
  return found;
}

// Owns the compiled pattern and its match data and frees both at the end, so an instance is made
// where it is used and not copied.
struct PCRE2Pattern {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  PCRE2Pattern(const char16_t* pattern, uint16_t options) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    // A paragraph ends at U+000D, which "." does not match.
    pcre2_set_newline(context, PCRE2_NEWLINE_CR);
    int error;
    PCRE2_SIZE offset;
    // The UTF option makes a surrogate pair count as one character, and UCP extends \d and \s
    // beyond ASCII, which a text in several scripts needs for a like comparison.
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                         PCRE2_UTF | PCRE2_UCP | ((options & LWRegexIgnoreCase) ? PCRE2_CASELESS : 0), &error, &offset,
                         context);
    // The context is needed only while compiling. The compiled pattern keeps the newline setting.
    pcre2_compile_context_free(context);
    data = pcre2_match_data_create_from_pattern(code, nullptr);
  }
  ~PCRE2Pattern() {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  std::vector<pf::Range> all(const pf::String& text) const {
    std::vector<pf::Range> found;
    const PCRE2_SIZE end = text.length();
    // The text is checked as UTF-16 once, not at every search.
    uint32_t check = 0;
    for (PCRE2_SIZE offset = 0; offset < end; check = PCRE2_NO_UTF_CHECK) {
      int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), end, offset, check, data, nullptr);
      // No match and errors are negative and end the search. Zero would mean too few result pairs,
      // which cannot happen with match data sized from the pattern itself.
      if (rc <= 0) break;
      PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
      // PCRE2 gives start and end in UTF-16 units, while a range holds start and length: 12 and 16
      // become {12, 4}.
      found.push_back(pf::Range{uint32_t(v[0]), uint32_t(v[1] - v[0])});
      // Goes on from the end of the match, but at least one unit past its start. An empty match at
      // 7 would otherwise be found at 7 for ever; here the next search starts at 8. The ten
      // patterns each take at least one character, so this matters when one that can match nothing
      // is added.
      offset = std::max(v[1], v[0] + 1);
    }
    return found;
  }
};

void ours(benchmark::State& state, const Pattern* p) {
  pf::Ref<LWRegexGroup> tree = p->tree();
  const pf::String& text = corpus();
  const auto attributed = pf::make<pf::AttributedString>(text);
  // PCRE2's list is made once, before the timing, and serves as the answer every pass must equal
  // in order, position and length. A faster search that misses or shifts a match therefore fails
  // instead of winning.
  const std::vector<pf::Range> expected = PCRE2Pattern(p->pcre2, p->options).all(text);
  size_t count = 0;
  for (auto _ : state) {
    std::vector<pf::Range> found = oursAll(*tree, *attributed, p->options);
    if (found != expected) state.SkipWithError("the matches differ from PCRE2's");
    count = found.size();
  }
  state.counters["matches"] = double(count);
}

// Collects the ranges as ours() does, so both sides carry the cost of storing their matches, and
// reports the same counter for comparison.
void theirs(benchmark::State& state, const Pattern* p) {
  PCRE2Pattern pattern(p->pcre2, p->options);
  if (!pattern.code) return state.SkipWithError("PCRE2 cannot compile the pattern");
  const pf::String& text = corpus();
  size_t count = 0;
  for (auto _ : state) count = pattern.all(text).size();
  state.counters["matches"] = double(count);
}

}  // namespace

int main(int argc, char** argv) {
  // Runs first so that the library takes its own flags, such as the number of repetitions, before
  // any benchmark is registered or run.
  benchmark::Initialize(&argc, argv);
  for (const Pattern& p : patterns()) {
    // The two names differ only by the ending "PCRE2", and the loop after the run builds them
    // again to find each pair. A change to either name has to be made in both places.
    benchmark::RegisterBenchmark((std::string("BM_") + p.name).c_str(), ours, &p)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_") + p.name + "PCRE2").c_str(), theirs, &p)
        ->Unit(benchmark::kMillisecond);
  }
  // The same reporter receives the results and later prints the ratios, so it has to outlive the
  // run, and the ratios can be asked for only afterwards.
  RatioReporter reporter(true);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Pattern& p : patterns()) {
    const std::string label = std::string(p.name) + ", PCRE2 time / ours";
    reporter.printRatio(std::string("BM_") + p.name, std::string("BM_") + p.name + "PCRE2", label.c_str());
  }
  benchmark::Shutdown();
  return 0;
}
