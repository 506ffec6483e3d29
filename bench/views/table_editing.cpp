// Editing a large table in the document window: a new document holding a table of 100 rows by 30 columns, shown at
// 100 % in a 1000 by 900 window on Qt's offscreen platform:
//   - a keystroke in a cell of the table's third row: from the key event reaching the document view to the window
//     painted again with the cell's new text (a letter and a Backspace in turn, so the cell stays as it was);
//   - a structural command on that table from the Table menu (a row added below the caret's cell), with its layout
//     run and the paint, then undone (not timed), so the table keeps its size;
//   - one frame of a column line's drag: the mouse moved with the button down to the guides painted again;
//   - the undo history's memory for 1,000 keystrokes typed into one cell, each event its own undo group as the
//     event loop makes them, beside the same 1,000 keystrokes typed into the main text.
// Targets: a keystroke to the repainted cell under 16 ms, a structural command under 50 ms and a drag frame under
// 16 ms, each at the 99th percentile.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedPage.h"
#include "platform/ui/RunLoopQt.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

using Clock = BenchClock;
double ms(Clock::duration d) { return benchMilliseconds(d); }
double percentile(std::vector<double> v, double p) { return benchPercentile(std::move(v), p); }
double heapBytes() { return double(mallinfo2().uordblks); }

constexpr int32_t kRows = 100, kColumns = 30;

// The window over a new document with the table after a first paragraph, the caret in a cell of its third row.
struct Window {
  // The event loop the document's deferred work runs on (spent layouts are let go there).
  pf::QtRunLoop runLoop;
  pf::Ref<LWTavrenDocument> document;
  std::unique_ptr<LWDocumentWindow> window;
  LWTextDocumentView* view = nullptr;
  uint32_t table = 0;

  bool open() {
    document = pf::make<LWTavrenDocument>();
    LWString& string = *document->textModel()->textWrapper();
    string.insertAttributedCharacters(
        *pf::make<pf::AttributedString>(pf::String(u"Before the table.\rAfter the table.\r"),
                                        string.skankyGetMutableAttributedString()->attributesAtIndex(0)),
        0, true, false);
    document->lwUndoManager()->reset();
    if (!document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(18), 0),
                                           *LWDocumentPart::mainColumnPart(), 0))
      return false;
    table = document->insertTable(kRows, kColumns, false);
    if (table == pf::NotFound) return false;
    document->lwUndoManager()->reset();
    window.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    document->ensureLaidOut();
    window->resize(1000, 900);
    window->show();
    QApplication::processEvents();
    view = window->documentView();
    view->setFocus();
    return enterCell(2, 1);
  }
  bool enterCell(uint32_t row, uint32_t cell) {
    if (!document->selectTextLocationRange(
            LWTextLocationRangeMake(LWTextLocationMakeTable(table + row, cell, 0), 0), *LWDocumentPart::mainColumnPart(),
            0))
      return false;
    view->updateSelectionDrawing(true);
    window->repaint();
    QApplication::processEvents();
    return view->caretRect().has_value();
  }
  void send(int key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &event);
  }
  // What the event loop does after an event: the batch flushed, the undo group closed.
  void endOfEvent() {
    view->flushEventQueue();
    LWIdleBeatManager::sharedManager()->idleBeat();
    QApplication::processEvents();
  }
  // The widget point of the caret at the start of a cell.
  QPoint pointInCell(uint32_t row, uint32_t cell) {
    for (LWPageView* page : view->pageViews()) {
      LWRenderedPage* rendering = page->pageRendering();
      for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c) {
        std::vector<pf::Rect> rects;
        if (LWStrikeBox* frame = rendering->columnAtIndex(c)->mainFrame())
          view->appendSelectionRectsInCell(*page, *frame, LWTableCellLocationMake(table + row, cell), {0, 0}, false,
                                           rects);
        if (rects.empty()) continue;
        const double s = view->zoomScale();
        return QPoint(int(std::lround(rects.back().midX() * s)), int(std::lround(rects.back().midY() * s)));
      }
    }
    return {};
  }
  // The first widget point from one point towards another where the view finds a column line.
  QPoint columnLineBetween(QPoint from, QPoint to) {
    const double s = view->zoomScale();
    for (int x = from.x(); x <= to.x(); ++x) {
      LWTextLocationEdge edge{};
      LWTableHitTestResult hit;
      if (view->deepHitTest(pf::Point{float(x / s), float(from.y() / s)}, &edge, nullptr, &hit, true) &&
          hit.kind == LWTableHitTestResult::VerticalBorder)
        return QPoint(x, from.y());
    }
    return {};
  }
  void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  }
};

void BM_KeystrokeInACellToPaint(benchmark::State& state) {
  Window w;
  if (!w.open()) return state.SkipWithError("the table's cell cannot be entered");
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    const bool letter = i++ % 2 == 0;
    const auto start = Clock::now();
    w.send(letter ? Qt::Key_X : Qt::Key_Backspace, letter ? QString("x") : QString("\b"));
    w.view->flushEventQueue();
    w.window->repaint();
    times.push_back(ms(Clock::now() - start));
    LWIdleBeatManager::sharedManager()->idleBeat();
  }
  state.counters["p50_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
  state.counters["layout_runs"] = double(w.document->layoutRunCount());
}
BENCHMARK(BM_KeystrokeInACellToPaint)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_StructuralCommandOnTheTable(benchmark::State& state) {
  Window w;
  if (!w.open()) return state.SkipWithError("the table's cell cannot be entered");
  std::vector<double> times, commands, layouts;
  for (auto _ : state) {
    const auto start = Clock::now();
    w.document->performDocumentCommand("tavrenAddTableRow:");
    const auto commanded = Clock::now();
    w.document->ensureLaidOut();
    const auto laidOut = Clock::now();
    w.window->repaint();
    times.push_back(ms(Clock::now() - start));
    commands.push_back(ms(commanded - start));
    layouts.push_back(ms(laidOut - commanded));
    state.PauseTiming();
    LWIdleBeatManager::sharedManager()->idleBeat();
    w.document->undo();
    w.document->ensureLaidOut();
    w.enterCell(2, 1);
    state.ResumeTiming();
  }
  state.counters["p50_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
  // The parts: the command and its write-back, then the layout (the rest is the paint).
  state.counters["command_p50_ms"] = percentile(commands, 0.5);
  state.counters["layout_p50_ms"] = percentile(layouts, 0.5);
}
BENCHMARK(BM_StructuralCommandOnTheTable)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ColumnDragFrame(benchmark::State& state) {
  Window w;
  if (!w.open()) return state.SkipWithError("the table's cell cannot be entered");
  const QPoint line = w.columnLineBetween(w.pointInCell(2, 3), w.pointInCell(2, 4));
  if (line.isNull()) return state.SkipWithError("no column line found");
  w.mouse(QEvent::MouseButtonPress, line, Qt::LeftButton, Qt::LeftButton);
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    // To and fro over 10 pixels.
    const int dx = (i++ % 20 < 10) ? i % 20 : 20 - i % 20;
    const auto start = Clock::now();
    w.mouse(QEvent::MouseMove, line + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    w.window->repaint();
    times.push_back(ms(Clock::now() - start));
  }
  w.mouse(QEvent::MouseButtonRelease, line, Qt::LeftButton, Qt::NoButton);
  state.counters["p50_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
}
BENCHMARK(BM_ColumnDragFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

// The heap the undo history holds after 1,000 keystrokes, in bytes per keystroke: what emptying the history gives
// back; *rest: the growth that stays (the longer text and its layout).
double undoBytesPerKeystroke(Window& w, double* rest) {
  w.endOfEvent();
  malloc_trim(0);
  const double start = heapBytes();
  for (int k = 0; k < 1000; ++k) {
    w.send(Qt::Key_Z, "z");
    w.endOfEvent();
  }
  malloc_trim(0);
  const double typed = heapBytes();
  w.document->lwUndoManager()->reset();
  malloc_trim(0);
  *rest = (heapBytes() - start) / 1000;
  return (typed - heapBytes()) / 1000;
}

void BM_UndoMemoryPer1000Keystrokes(benchmark::State& state) {
  double cell = 0, main = 0, cellRest = 0, mainRest = 0;
  for (auto _ : state) {
    {
      Window w;
      if (!w.open()) return state.SkipWithError("the table's cell cannot be entered");
      cell = undoBytesPerKeystroke(w, &cellRest);
    }
    {
      Window w;
      if (!w.open()) return state.SkipWithError("the document cannot be opened");
      w.document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(5), 0),
                                          *LWDocumentPart::mainColumnPart(), 0);
      main = undoBytesPerKeystroke(w, &mainRest);
    }
  }
  state.counters["cell_bytes_per_key"] = cell;
  state.counters["main_text_bytes_per_key"] = main;
  state.counters["cell_kib_per_1000_keys"] = cell * 1000 / 1024;
  // What stays besides the history (the longer text and its layout), for comparison.
  state.counters["cell_rest_bytes_per_key"] = cellRest;
  state.counters["main_text_rest_bytes_per_key"] = mainRest;
}
BENCHMARK(BM_UndoMemoryPer1000Keystrokes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, {}); }
