// Typing in the document window over the large mixed Hebrew/Arabic/English document (4,000 paragraphs, about 500
// A4 pages) opened from its zipped package, shown at 100 % in a 1000 by 900 window on Qt's offscreen platform, the
// caret in a paragraph in the middle of the text:
//   - one typed character: from the key event reaching the document view to the window painted again with the new
//     line and the caret, the batch's wait for a further key included (key_to_paint), and the same with the batch
//     flushed at once (work: the edit, the layout run, the hand-over and the paint); a letter and a Delete in turn,
//     so the text stays as it was; each measured key comes after a pause, as a person types;
//   - a held-down key at 30 characters a second for three seconds, the event loop running between the keys: how far
//     behind its time each key is typed and painted at worst;
//   - one typed character with the outline pane shown beside the document area, to the whole window painted again.
// Targets: one character to the repainted caret and line under 16 ms at the 99th percentile, also beside the outline
// pane; the held-down key never falls behind (every key typed and painted before the next one comes).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentSplit.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

using Clock = BenchClock;
double ms(Clock::duration d) { return benchMilliseconds(d); }
double percentile(std::vector<double> v, double p) { return benchPercentile(std::move(v), p); }

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("typing-latency"); }

// The window over the document, laid out, with the caret a few characters into the middle paragraph, in view.
struct Window {
  pf::Ref<LWTavrenDocument> document;
  std::unique_ptr<LWDocumentWindow> window;
  LWTextDocumentView* view = nullptr;

  bool open() {
    pf::Ref<pf::Error> error;
    document = LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
    if (!document) return false;
    window.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    document->ensureLaidOut();
    window->resize(1000, 900);
    window->show();
    QApplication::processEvents();
    view = window->documentView();
    view->setFocus();
    LWString& string = *document->textModel()->textWrapper();
    const uint32_t at = string.paragraphStartAtOffset(string.length() / 2) + 3;
    document->mainTextEditor()->setSelectedRange({at, 0});
    view->updateSelectionDrawing(true);
    window->repaint();
    QApplication::processEvents();
    return view->caretRect().has_value();
  }
  void send(int key, const QString& text, bool autoRepeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(view, &event);
  }
  // The event loop runs for a pause longer than the batch's wait, so the next key comes as a person types it (a key
  // right behind another waits for further keys).
  void pause() {
    const auto until = Clock::now() + std::chrono::milliseconds(LWTextDocumentView::kBatchWaitMs + 5);
    while (Clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  // The event loop runs until the batch is flushed; then the window is painted.
  void untilTypedAndPainted() {
    while (view->queuedKeyCount() > 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    window->repaint();
  }
};

void BM_TypedCharacterToPaint(benchmark::State& state) {
  Window w;
  if (!w.open()) return state.SkipWithError("the document cannot be opened with the caret in view");
  std::vector<double> keyToPaint, work, edit, paint;
  int wholePictures = 0;
  int i = 0;
  for (auto _ : state) {
    const bool letter = i++ % 2 == 0;
    state.PauseTiming();
    w.pause();
    state.ResumeTiming();
    const auto start = Clock::now();
    w.send(letter ? Qt::Key_X : Qt::Key_Backspace, letter ? QString("x") : QString("\b"));
    w.untilTypedAndPainted();
    keyToPaint.push_back(ms(Clock::now() - start));
    const bool again = i++ % 2 == 0;
    const auto begin = Clock::now();
    w.send(again ? Qt::Key_X : Qt::Key_Backspace, again ? QString("x") : QString("\b"));
    w.view->flushEventQueue();
    w.window->repaint();
    work.push_back(ms(Clock::now() - begin));
    // The parts: the edit with its layout run and hand-over, then the paint.
    LWPageView* caretPage = w.view->pageViewWithOffset(w.document->mainTextEditor()->selectedRange().location);
    const uint64_t partialBefore = caretPage ? caretPage->partialRedrawCount() : 0;
    const auto e0 = Clock::now();
    if (i % 2 == 0) w.document->typeStringAtSelection(pf::String(u"x"));
    else w.document->deleteTextForward(false, true, 1);
    ++i;
    const auto e1 = Clock::now();
    w.window->repaint();
    const auto e2 = Clock::now();
    if (caretPage && caretPage->partialRedrawCount() == partialBefore) ++wholePictures;
    edit.push_back(ms(e1 - e0));
    paint.push_back(ms(e2 - e1));
  }
  state.counters["whole_pictures"] = double(wholePictures);
  state.counters["edit_p50_ms"] = percentile(edit, 0.5);
  state.counters["edit_p99_ms"] = percentile(edit, 0.99);
  state.counters["paint_p50_ms"] = percentile(paint, 0.5);
  state.counters["paint_p99_ms"] = percentile(paint, 0.99);
  state.counters["key_to_paint_p50_ms"] = percentile(keyToPaint, 0.5);
  state.counters["key_to_paint_p99_ms"] = percentile(keyToPaint, 0.99);
  state.counters["work_p50_ms"] = percentile(work, 0.5);
  state.counters["work_p99_ms"] = percentile(work, 0.99);
  state.counters["layout_runs"] = double(w.document->layoutRunCount());
}
BENCHMARK(BM_TypedCharacterToPaint)->Unit(benchmark::kMillisecond)->Iterations(200);

// The window split: the outline pane shown beside the document area. One typed character to the window painted
// again, both sides of the divider included.
void BM_TypedCharacterToPaintBesideTheOutlinePane(benchmark::State& state) {
  Window w;
  if (!w.open()) return state.SkipWithError("the document cannot be opened with the caret in view");
  w.window->toggleOutline();
  QApplication::processEvents();
  if (!w.window->splitView()->auxVisible()) return state.SkipWithError("the outline pane does not show");
  std::vector<double> keyToPaint;
  int i = 0;
  for (auto _ : state) {
    const bool letter = i++ % 2 == 0;
    state.PauseTiming();
    w.pause();
    state.ResumeTiming();
    const auto start = Clock::now();
    w.send(letter ? Qt::Key_X : Qt::Key_Backspace, letter ? QString("x") : QString("\b"));
    w.untilTypedAndPainted();
    keyToPaint.push_back(ms(Clock::now() - start));
  }
  state.counters["key_to_paint_p50_ms"] = percentile(keyToPaint, 0.5);
  state.counters["key_to_paint_p99_ms"] = percentile(keyToPaint, 0.99);
}
BENCHMARK(BM_TypedCharacterToPaintBesideTheOutlinePane)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_HeldDownKeyAt30PerSecond(benchmark::State& state) {
  Window w;
  if (!w.open()) return state.SkipWithError("the document cannot be opened with the caret in view");
  const auto period = std::chrono::microseconds(33333);
  double worstLag = 0;
  int keys = 0;
  for (auto _ : state) {
    const uint32_t before = w.document->textModel()->textWrapper()->length();
    const auto start = Clock::now();
    for (int k = 0; k < 90; ++k) {
      const auto due = start + k * period;
      while (Clock::now() < due) QApplication::processEvents(QEventLoop::AllEvents, 1);
      w.send(Qt::Key_Y, "y", k > 0);
      w.untilTypedAndPainted();
      worstLag = std::max(worstLag, ms(Clock::now() - due));
      ++keys;
    }
    const uint32_t typed = w.document->textModel()->textWrapper()->length() - before;
    if (typed != 90) state.SkipWithError("a key was lost");
  }
  state.counters["keys"] = keys;
  state.counters["worst_lag_ms"] = worstLag;
  state.counters["period_ms"] = ms(period);
}
BENCHMARK(BM_HeldDownKeyAt30PerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
