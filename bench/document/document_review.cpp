// Reviewing the large mixed Hebrew/Arabic/English document (4,000 paragraphs, a footnote in every third, about 500
// A4 pages) read from a zipped package and laid out, through the document:
//   - statistics of the whole document just opened (nothing counted yet): target under 100 ms;
//   - statistics: the whole document's counts (words, characters, paragraphs, lines of the pages) as the statistics
//     palette asks for them after a keystroke: only the stretches of text the edit touched are counted again;
//     target under 5 ms;
//   - accept all: 1,000 tracked insertions spread through the text, accepted at once as the exit alert's Accept All
//     Changes does (one undo step, tracking switched off) with the pages shown laid out again; target under 200 ms.
//     The other pages follow in idle passes of the run loop (their time and the longest pass as counters).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/support/BenchMixedPackage.h"
#include "document/LWTavrenDocument.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/textmodel/LWTextModel.h"
#include "platform/foundation/ManualRunLoop.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const std::filesystem::path& documentFile() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tavren-document-review-" + std::to_string(getpid()) + ".tavren");
    writeMixedDocumentPackage(file, 4000);
    return file;
  }();
  return path;
}

void caretAt(LWTavrenDocument& document, uint32_t offset) {
  document.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0),
                                   *LWDocumentPart::mainColumnPart(), 0);
}

void BM_StatisticsOfTheWholeDocument(benchmark::State& state) {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current(&loop);
  LWTextStatistics record;
  for (auto _ : state) {
    state.PauseTiming();
    // A document just opened: nothing of it counted yet.
    pf::Ref<LWTavrenDocument> document =
        LWTavrenDocument::documentWithContentsOfFile(documentFile(), pf::String(), nullptr);
    if (!document) return state.SkipWithError("the document cannot be read");
    document->ensureLaidOut();
    record = LWTextStatistics();
    state.ResumeTiming();
    document->collectDocumentStatistics(record, 0);
    benchmark::DoNotOptimize(record.documentWordCount);
    state.PauseTiming();
    document = nullptr;
    state.ResumeTiming();
  }
  state.counters["words"] = double(record.documentWordCount);
  state.counters["lines"] = double(record.documentLineCount);
}
BENCHMARK(BM_StatisticsOfTheWholeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatisticsAfterAnEdit(benchmark::State& state) {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current(&loop);
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(documentFile(), pf::String(), nullptr);
  if (!document) return state.SkipWithError("the document cannot be read");
  document->ensureLaidOut();
  const uint32_t middle = document->textModel()->text()->length() / 2;
  LWTextStatistics record;
  // The palette counted once when it was shown.
  document->collectDocumentStatistics(record, 0);
  for (auto _ : state) {
    state.PauseTiming();
    // A character typed: the counts of its stretch no longer hold.
    caretAt(*document, middle);
    document->typeStringAtSelection(pf::String(u"x"));
    document->ensureLaidOut();
    record = LWTextStatistics();
    state.ResumeTiming();
    document->collectDocumentStatistics(record, 0);
    benchmark::DoNotOptimize(record.documentWordCount);
  }
  state.counters["words"] = double(record.documentWordCount);
  state.counters["lines"] = double(record.documentLineCount);
  state.counters["recounted"] = double(document->statisticsRecountedLength());
}
BENCHMARK(BM_StatisticsAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AcceptAll1000Changes(benchmark::State& state) {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current(&loop);
  LWTavrenDocument::setDefaultAuthorName(pf::String(u"Dana"));
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(documentFile(), pf::String(), nullptr);
  if (!document) return state.SkipWithError("the document cannot be read");
  document->ensureLaidOut();
  document->setTrackChangesMode(1);
  // 1,000 insertions, from the end backwards so that each offset still names the place it was chosen for.
  const uint32_t length = document->textModel()->text()->length();
  for (uint32_t i = 1000; i > 0; --i) {
    caretAt(*document, uint32_t(uint64_t(length - 2) * i / 1001));
    document->typeStringAtSelection(pf::String(u"new "));
    document->lwUndoManager()->closeAllOpenGroups();
  }
  document->ensureLaidOut();
  double rest = 0, longestPass = 0;
  for (auto _ : state) {
    document->exitTrackChangesAlertEnded(1000);
    state.PauseTiming();
    if (document->trackChangesMode != 0) return state.SkipWithError("tracking is still on");
    // The pages past those shown follow in idle passes of the run loop, the window answering between them.
    while (!document->isLaidOutCompletely()) {
      const auto p0 = Clock::now();
      loop.runOnce(pf::DefaultRunLoopMode);
      const double pass = ms(Clock::now() - p0);
      rest += pass;
      longestPass = std::max(longestPass, pass);
    }
    // Back to the changes for the next round.
    document->undo();
    document->ensureLaidOut();
    state.ResumeTiming();
  }
  if (document->trackChangesMode == 0) return state.SkipWithError("the undo did not bring tracking back");
  state.counters["rest_layout_ms"] = rest / double(state.iterations());
  state.counters["longest_pass_ms"] = longestPass;
}
BENCHMARK(BM_AcceptAll1000Changes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove(documentFile(), ignored);
  return 0;
}
