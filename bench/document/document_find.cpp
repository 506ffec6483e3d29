// The document's find commands over the 4,000-paragraph mixed Hebrew, Arabic and English document (with a footnote
// in every third paragraph), read from a zipped package and laid out, as a window runs them:
//   - find next of a literal word that stands only at the end of the last paragraph, from the top: the command walks
//     the whole main text, selects the match and records the search (target under 20 ms), beside PCRE2 on the same
//     flattened main text;
//   - replace all of a common word (thousands of matches in the main text and the notes) with its relayout: the
//     document's pages laid out again after the change (target under 1 s), checked to be one undo step; the lines
//     of the paragraphs without a match stand.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/support/BenchMixedPackage.h"
#include "bench/support/BenchPCRE2.h"
#include "bench/support/RatioReporter.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "find/actions/LWFindAction.h"
#include "find/regex/LWRegexLiteral.h"
#include "layout/document/LWTextModelLayout.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/ManualRunLoop.h"

// fontconfig keeps a block of its configuration for the whole process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr uint16_t kEverywhere = LWMatchLocationDocumentText | LWMatchLocationNotes | LWMatchLocationAutotitles |
                                 LWMatchLocationHeadersAndFooters | LWMatchLocationCitations |
                                 LWMatchLocationHyperlinks;

pf::Ref<LWRegexGroup> word(const char* s) {
  return LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString(s)}, "", false, true, false, 1, 1, true);
}

// The document, laid out, with "zebra" typed at the end of its last paragraph; made once.
LWTavrenDocument& document() {
  static pf::ManualRunLoop loop;
  static pf::ScopedCurrentRunLoop current{&loop};
  static pf::Ref<LWTavrenDocument> doc = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavren-document-find-bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "mixed-4000.tavren";
    if (!std::filesystem::exists(file)) writeMixedDocumentPackage(file, 4000);
    pf::Ref<LWTavrenDocument> d = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), nullptr);
    d->ensureLaidOut();
    const uint32_t end = d->textModel()->text()->length() - 2;
    d->typeStringInRange(" zebra", pf::Range{end, 0});
    d->ensureLaidOut();
    d->lwUndoManager()->reset();
    return d;
  }();
  return *doc;
}

void BM_DocumentFindNextLiteral(benchmark::State& state) {
  LWTavrenDocument& doc = document();
  auto zebra = word("zebra");
  for (auto _ : state) {
    // The same search repeated unchanged: with the from-the-top option each one walks the text from its start.
    state.PauseTiming();
    doc.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                *LWDocumentPart::mainColumnPart(), 0);
    state.ResumeTiming();
    if (!doc.findNextOccurrenceOfRegex(zebra.get(), nullptr, LWRegexIgnoreCase | LWRegexFromTop, kEverywhere, false))
      state.SkipWithError("not found");
  }
  state.counters["units"] = doc.textModel()->text()->length();
}

void BM_DocumentFindNextLiteralPCRE2(benchmark::State& state) {
  runPCRE2Search(state, document().textModel()->text()->string(), u"zebra", 5, PCRE2_CASELESS);
}

void BM_DocumentReplaceAllCommonWordWithRelayout(benchmark::State& state) {
  LWTavrenDocument& doc = document();
  auto chapter = word("chapter");
  auto part = word("part");
  uint32_t count = 0;
  bool oneStep = true;
  double replaceSeconds = 0, layoutSeconds = 0;
  uint32_t linesSet = 0, linesRequested = 0;
  for (auto _ : state) {
    const uint32_t before = doc.textModel()->text()->length();
    // The command's own bracket is held open around it, so the relayout (which runs when the outermost bracket
    // closes) is timed on its own.
    const auto t0 = std::chrono::steady_clock::now();
    doc.disableTriggers();
    count = doc.replaceAllRegex(chapter.get(), nullptr, 0, kEverywhere, part.get(), nullptr, nullptr, false);
    const auto t1 = std::chrono::steady_clock::now();
    doc.enableTriggers();
    doc.ensureLaidOut();
    const auto t2 = std::chrono::steady_clock::now();
    if (const LWTextModelLayout* layout = doc.lastLayout()) {
      linesRequested = layout->linesRequested;
      linesSet = layout->linesRequested - layout->linesReused;
    }
    replaceSeconds += std::chrono::duration<double>(t1 - t0).count();
    layoutSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    // One undo step puts every occurrence back.
    doc.undo();
    doc.ensureLaidOut();
    oneStep = oneStep && doc.textModel()->text()->length() == before && !doc.canUndo();
    state.ResumeTiming();
  }
  if (!oneStep) state.SkipWithError("replace all was not one undo step");
  state.counters["replaced"] = count;
  state.counters["pages"] = doc.pageCount();
  // The two halves of the time: the replacements (one undo step), and laying the changed document out again.
  state.counters["replace_ms"] = replaceSeconds * 1000 / double(state.iterations());
  state.counters["relayout_ms"] = layoutSeconds * 1000 / double(state.iterations());
  // The lines the relayout set again (those of the changed paragraphs), of all it placed.
  state.counters["lines_set"] = linesSet;
  state.counters["lines"] = linesRequested;
}

BENCHMARK(BM_DocumentFindNextLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentFindNextLiteralPCRE2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentReplaceAllCommonWordWithRelayout)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarksWithRatio(argc, argv, "BM_DocumentFindNextLiteral", "BM_DocumentFindNextLiteralPCRE2",
                                "find next of a literal word from the document's command, PCRE2 time / ours");
}
