// Cross-references in the document window over the large mixed Hebrew/Arabic/English document (4,000 paragraphs,
// about 500 A4 pages, a footnote in every third paragraph) with a bookmark at the start of every tenth paragraph
// (400 targets), on Qt's offscreen platform:
// - the reference panel made and painted with its target list of every bookmark, each row with its kind;
//   target: under 100 ms;
// - a cross-reference to a bookmark inserted at a caret in the middle of the text, to the window painted again;
//   target: under 50 ms. Each insertion is undone (not timed).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "editors/text/LWTextEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/references/LWReference.h"
#include "views/LWDocumentWindow.h"
#include "views/LWReferencePanels.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

struct Fixture {
  pf::Ref<LWTavrenDocument> document;
  std::unique_ptr<LWDocumentWindow> window;

  bool open() {
    pf::Ref<pf::Error> error;
    document = LWTavrenDocument::documentWithContentsOfFile(desktopBenchMixedPackage("reference-panel"), pf::String(),
                                                            &error);
    if (!document) return false;
    LWString& string = *document->textModel()->textWrapper();
    // A bookmark at the start of every tenth paragraph, from the end so that the offsets found stay good.
    std::vector<uint32_t> starts;
    for (uint32_t at = 0; at < string.length(); at = string.paragraphEndAtOffset(at)) {
      starts.push_back(at);
      if (string.paragraphEndAtOffset(at) <= at) break;
    }
    for (size_t i = starts.size(); i-- > 0;) {
      if (i % 10) continue;
      document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(starts[i]), 0),
                                        *LWDocumentPart::mainColumnPart(), 0);
      document->insertBookmark(pf::String::fromUTF8("mark-" + std::to_string(i / 10)));
    }
    document->lwUndoManager()->idleBeat();
    document->lwUndoManager()->reset();
    window.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    document->ensureLaidOut();
    window->resize(1000, 900);
    window->show();
    QApplication::processEvents();
    return true;
  }
};

void BM_ReferencePanelTargetList(benchmark::State& state) {
  Fixture f;
  if (!f.open()) return state.SkipWithError("the document cannot be opened");
  std::vector<double> times;
  int rows = 0;
  for (auto _ : state) {
    const auto start = BenchClock::now();
    auto* dialog = new LWReferenceEditDialog(f.document->xrefMap(), f.document->autotitleMap(),
                                             f.document->textModel()->text(),
                                             *f.document->newReference(),
                                             f.document->textModel()->styleEnvironment(), f.window.get());
    dialog->show();
    dialog->repaint();
    times.push_back(benchMilliseconds(BenchClock::now() - start));
    state.PauseTiming();
    rows = dialog->targetList()->count();
    delete dialog;
    state.ResumeTiming();
  }
  state.counters["targets"] = rows;
  state.counters["panel_p50_ms"] = benchPercentile(times, 0.5);
  state.counters["panel_max_ms"] = benchPercentile(times, 1.0);
}
BENCHMARK(BM_ReferencePanelTargetList)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReferenceInsertionToPaint(benchmark::State& state) {
  Fixture f;
  if (!f.open()) return state.SkipWithError("the document cannot be opened");
  LWString& string = *f.document->textModel()->textWrapper();
  const uint32_t at = string.paragraphStartAtOffset(string.length() / 2) + 3;
  const uint32_t lengthBefore = string.length();
  const pf::Ref<LWReference> reference = f.document->newReference()->referenceWithNewTargetID(pf::String(u"mark-7"));
  std::vector<double> times;
  for (auto _ : state) {
    f.document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0),
                                        *LWDocumentPart::mainColumnPart(), 1);
    f.window->repaint();
    const auto start = BenchClock::now();
    f.document->insertReference(*reference);
    f.window->repaint();
    times.push_back(benchMilliseconds(BenchClock::now() - start));
    state.PauseTiming();
    if (string.length() <= lengthBefore) state.SkipWithError("nothing was inserted");
    f.document->lwUndoManager()->idleBeat();
    f.document->undo();
    f.document->lwUndoManager()->idleBeat();
    f.window->repaint();
    state.ResumeTiming();
  }
  state.counters["insert_to_paint_p50_ms"] = benchPercentile(times, 0.5);
  state.counters["insert_to_paint_max_ms"] = benchPercentile(times, 1.0);
}
BENCHMARK(BM_ReferenceInsertionToPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return runDesktopBenchmarks(argc, argv, desktopBenchMixedPackage("reference-panel"));
}
