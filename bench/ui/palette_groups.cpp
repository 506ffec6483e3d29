// The palette groups on Qt's offscreen platform. A tab drag frame: the paragraph tab of the default group dragged
// back and forth between the two heaps' tab strips, one mouse location handled and the windows painted (target:
// under 16 ms). A caret move with every palette shown in its group (character, paragraph, table, markers) over the large
// mixed document (4,000 paragraphs, about 500 pages), the caret moved within one paragraph so that nothing the
// palettes show changes (target: under 1 ms).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWString.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/palettes/LWTPaletteSystem.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTablePalette.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

using Clock = BenchClock;

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("palette-groups"); }

struct PaletteDelegate final : LWEditGlobalDelegate {
  std::filesystem::path learnedWordListFilePath() override { return std::filesystem::temp_directory_path() / "learned"; }
  pf::Object* attributesUI(UI which) override {
    if (which == UI::characterAttributes) return &LWCharacterPalette::sharedPalette();
    if (which == UI::paragraphAttributes) return &LWParagraphPalette::sharedPalette();
    if (which == UI::table) return LWTablePalette::existingPalette();
    return nullptr;
  }
};

void BM_PaletteTabDragFrame(benchmark::State& state) {
  LWTPaletteSystem& system = LWTPaletteSystem::shared();
  LWTPaletteManager& manager = system.manager();
  manager.resetPalettePositions();
  QApplication::processEvents();
  LWTPaletteHeapGroup* group = manager.paletteHeapGroups().front().get();
  // A low screen merges the default layout into one heap: the table palette goes below again.
  if (group->heaps().size() == 1) group->addHeap(group->heaps()[0]->newDetachPalette(system.palette("table")));
  QApplication::processEvents();
  if (group->heaps().size() != 2) return state.SkipWithError("the default group has no two heaps");
  LWTPaletteHeap* upper = group->heaps()[0].get();
  auto tabCentre = [&](int heap, int index) {
    const pf::Rect f = group->heapFrame(heap);
    const pf::Rect r = group->heaps()[size_t(heap)]->tabRectForPaletteIndex(index);
    return pf::Point{group->frame().minX() + f.minX() + r.midX(), group->frame().minY() + f.minY() + r.midY()};
  };
  // Within the heap (the tab sliding over its neighbour) or from one heap into the other, each frame.
  const bool across = state.range(0) != 0;
  const pf::Point places[2] = {across ? tabCentre(0, 1) : tabCentre(0, 0), tabCentre(across ? 1 : 0, 1)};
  LWTPaletteTabDragSession session(manager);
  if (!session.start(1, upper, {10, 10}, true)) return state.SkipWithError("no tab drag");
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    session.moveTo(places[i++ % 2]);
    QApplication::processEvents();
    times.push_back(benchMilliseconds(Clock::now() - start));
  }
  session.release();
  state.counters["p50_ms"] = benchPercentile(times, 0.5);
  state.counters["p99_ms"] = benchPercentile(times, 0.99);
}
BENCHMARK(BM_PaletteTabDragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ShownPalettesUnchangedCaretMove(benchmark::State& state) {
  PaletteDelegate delegate;
  LWTavrenLayoutStartup();
  LWEditGlobalDelegateManager::setDelegate(&delegate);
  LWTablePalette::sharedPalette();
  LWTPaletteSystem& system = LWTPaletteSystem::shared();
  system.manager().resetPalettePositions();
  for (const char* id : {"character", "table", "marker"}) system.reveal(id);
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
  if (!document) return state.SkipWithError("the mixed document did not open");
  std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
  document->ensureLaidOut();
  window->resize(1000, 900);
  window->show();
  QApplication::processEvents();
  window->documentView()->setFocus();
  LWTextEditor* editor = document->mainTextEditor();
  LWString& string = *document->textModel()->textWrapper();
  const uint32_t first = string.paragraphStartAtOffset(string.length() / 2);
  const uint32_t places[2] = {first + 2, first + 4};
  editor->setSelectedRange({places[0], 0});
  QApplication::processEvents();
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    editor->setSelectedRange({places[i++ % 2], 0});
    times.push_back(benchMilliseconds(Clock::now() - start));
  }
  state.counters["p50_ms"] = benchPercentile(times, 0.5);
  state.counters["p99_ms"] = benchPercentile(times, 0.99);
  window.reset();
  document = nullptr;
  system.saveAndClose();
  LWEditGlobalDelegateManager::setDelegate(nullptr);
}
BENCHMARK(BM_ShownPalettesUnchangedCaretMove)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
