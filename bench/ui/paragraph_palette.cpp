// The paragraph palette over the large mixed Hebrew/Arabic/English document (4,000 paragraphs, about 500 A4 pages)
// in its window at 100 % (1000 by 900, Qt's offscreen platform), the main text's paragraph editor the palette's
// front client and the palette's surface shown, the list palette's too (over the main text's list editor): a caret
// move from one paragraph to another (a centred one and its justified neighbour in turn), from the selection set to
// every control of both palettes adjusted (and the window's ruler and paragraph toolbar).
// Target: under 2 ms.
// And a frame of a first-line indent dragged on the window's margin ruler: the moved value written to the paragraph,
// the paragraph laid out again and the page and the ruler repainted.
// Target: under 16 ms.
// And the ruler's picture asked for again: with nothing changed it is the kept one (no drawing, no allocation);
// after a change it is drawn again into its own buffer (allocations counted by a replaced global operator new).
// Target: no allocation for an unchanged picture; no new picture buffer after the first.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <QApplication>

#include <filesystem>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWString.h"
#include "editors/text/LWParagraphEditorImp.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphAlignment.h"
#include "ui/attributes/LWListPalette.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "views/LWDocumentWindow.h"
#include "views/LWMarginRulerView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using Clock = BenchClock;

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("paragraph-palette"); }

// The application's side of the editors: the paragraph and list palettes handed out.
struct PaletteDelegate final : LWEditGlobalDelegate {
  std::filesystem::path learnedWordListFilePath() override { return std::filesystem::temp_directory_path() / "learned"; }
  pf::Object* attributesUI(UI which) override {
    if (which == UI::listAttributes) return &LWListPalette::sharedPalette();
    return which == UI::paragraphAttributes ? &LWParagraphPalette::sharedPalette() : nullptr;
  }
};

// The mixed document open in its window, laid out and shown, with the caret in a paragraph in its middle and the
// palettes handed to its editors; everything put back when it goes.
struct MixedDocumentWindow {
  PaletteDelegate delegate;
  pf::Ref<LWTavrenDocument> document;
  std::unique_ptr<LWDocumentWindow> window;
  LWTextEditor* editor = nullptr;

  MixedDocumentWindow() {
    LWTavrenLayoutStartup();
    LWEditGlobalDelegateManager::setDelegate(&delegate);
    pf::Ref<pf::Error> error;
    document = LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
    if (!document) return;
    window.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    document->ensureLaidOut();
    window->resize(1000, 900);
    window->show();
    QApplication::processEvents();
    window->documentView()->setFocus();
    editor = document->mainTextEditor();
    LWString& string = *document->textModel()->textWrapper();
    editor->setSelectedRange({string.paragraphStartAtOffset(string.length() / 2) + 3, 0});
    QApplication::processEvents();
  }
  ~MixedDocumentWindow() {
    window.reset();
    document = nullptr;
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }
  LWMarginRulerView* ruler() const { return LWTavrenDocumentWindowController::controllerOfWindow(window.get())->marginRuler(); }
  LWParagraphEditorImp* paragraphEditor() const {
    return dynamic_cast<LWParagraphEditorImp*>(editor->attributesEditorForKey(LWParagraphAttributesEditorKey));
  }
};

void BM_ParagraphPaletteCaretMove(benchmark::State& state) {
  LWParagraphPalette& palette = LWParagraphPalette::sharedPalette();
  palette.palette_surface()->show();
  LWListPalette::sharedPalette().palette_surface()->show();
  MixedDocumentWindow open;
  if (!open.document) return state.SkipWithError("the mixed document did not open");
  LWTextEditor* editor = open.editor;
  LWString& string = *open.document->textModel()->textWrapper();
  const uint32_t first = string.paragraphStartAtOffset(string.length() / 2);
  const uint32_t second = string.paragraphRangeAtOffset(first).max();
  LWParagraphEditorImp* paragraphs = open.paragraphEditor();
  if (!paragraphs || palette.frontClient() != paragraphs)
    return state.SkipWithError("the document's editor is not the palette's front client");
  if (!LWListPalette::sharedPalette().frontClient())
    return state.SkipWithError("the document's list editor is not the list palette's front client");
  // The first paragraph centred, so that every move changes what the palette shows.
  paragraphs->setCurrentParagraphAttribute(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(1)));
  const uint32_t places[2] = {first + 3, second + 3};
  std::vector<double> times;
  const uint64_t adjustsBefore = palette.adjustCount();
  int i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    editor->setSelectedRange({places[i++ % 2], 0});
    times.push_back(benchMilliseconds(Clock::now() - start));
  }
  state.counters["p50_ms"] = benchPercentile(times, 0.5);
  state.counters["p99_ms"] = benchPercentile(times, 0.99);
  state.counters["palette_adjusts"] = double(palette.adjustCount() - adjustsBefore);
}
BENCHMARK(BM_ParagraphPaletteCaretMove)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_MarginRulerDragFrame(benchmark::State& state) {
  MixedDocumentWindow open;
  if (!open.document) return state.SkipWithError("the mixed document did not open");
  LWMarginRulerView* ruler = open.ruler();
  LWParagraphEditorImp* paragraphs = open.paragraphEditor();
  if (!ruler || !paragraphs) return state.SkipWithError("the window has no ruler over the paragraph editor");
  ruler->adjust();
  if (!ruler->isActive()) return state.SkipWithError("the ruler shows no paragraph");
  paragraphs->startContinuesChanges();
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    ruler->setUnscaledValue(float(9 * (1 + i++ % 8)), LWMarginRulerView::kIndent, 0);
    LWIdleBeatManager::sharedManager()->idleBeat();
    QApplication::processEvents();
    open.window->documentView()->repaint();
    ruler->repaint();
    times.push_back(benchMilliseconds(Clock::now() - start));
  }
  paragraphs->finishContinuesChanges();
  state.counters["p50_ms"] = benchPercentile(times, 0.5);
  state.counters["p99_ms"] = benchPercentile(times, 0.99);
}
BENCHMARK(BM_MarginRulerDragFrame)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_MarginRulerPicture(benchmark::State& state) {
  MixedDocumentWindow open;
  if (!open.document) return state.SkipWithError("the mixed document did not open");
  LWMarginRulerView* ruler = open.ruler();
  if (!ruler) return state.SkipWithError("the window has no ruler");
  ruler->adjust();
  const double scale = ruler->devicePixelRatioF();
  const uchar* buffer = ruler->cachedPicture(scale).constBits();
  std::vector<double> unchangedTimes, changedTimes;
  uint64_t unchangedAllocations = 0, changedAllocations = 0, newBuffers = 0;
  for (auto _ : state) {
    // The counts are read before the times are kept (keeping them may allocate).
    uint64_t a0 = gAllocations.load();
    auto start = Clock::now();
    ruler->cachedPicture(scale);
    auto elapsed = Clock::now() - start;
    unchangedAllocations += gAllocations.load() - a0;
    unchangedTimes.push_back(benchMilliseconds(elapsed));
    ruler->setNeedsDisplay();
    a0 = gAllocations.load();
    start = Clock::now();
    newBuffers += ruler->cachedPicture(scale).constBits() != buffer;
    elapsed = Clock::now() - start;
    changedAllocations += gAllocations.load() - a0;
    changedTimes.push_back(benchMilliseconds(elapsed));
  }
  const double n = double(unchangedTimes.size());
  state.counters["unchanged_p50_ms"] = benchPercentile(unchangedTimes, 0.5);
  state.counters["unchanged_allocs"] = double(unchangedAllocations) / n;
  state.counters["redraw_p50_ms"] = benchPercentile(changedTimes, 0.5);
  state.counters["redraw_p99_ms"] = benchPercentile(changedTimes, 0.99);
  state.counters["redraw_allocs"] = double(changedAllocations) / n;
  state.counters["new_buffers"] = double(newBuffers);
}
BENCHMARK(BM_MarginRulerPicture)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
