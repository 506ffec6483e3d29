// Typing in the header and footer editor's rich-text field: the dialog of an A4 page style (72-point margins) open
// offscreen, its header a three-line mixed Hebrew, Arabic and English running head, the caret at the end of the
// second line. One iteration: a key event reaching the field (a letter and a Backspace in turn, so the text stays as
// it was), the text laid out again in its frame and the field repainted with its caret.
// Target: one keystroke to the repainted field under 16 ms at the 99th percentile.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "ui/styles/LWHooterTextEditorDialog.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

void BM_HooterFieldKeystrokeRepainted(benchmark::State& state) {
  LWTavrenLayoutStartup();
  LWHooterTextEditorDialog dialog(nullptr, pf::String(u"Body"), pf::String(u"All Pages"), true);
  dialog.setPage({595, 842}, LWPageMargins{false, 72, 72, 72, 72}, true);
  dialog.setHooterText(pf::AttributedString(pf::String(u"Chapter three — \u05E4\u05E8\u05E7 \u05E9\u05DC\u05D5\u05E9\u05D4\r"
                                                       u"\u0627\u0644\u0641\u0635\u0644 \u0627\u0644\u062B\u0627\u0644\u062B"
                                                       u" and the running head\rPage \uF800 of \uF6FF")),
                       60, true);
  dialog.show();
  QApplication::processEvents();
  LWHooterView* field = dialog.editorView()->field();
  dialog.editorView()->activate();
  QApplication::processEvents();
  field->editor()->mainFlowEditor()->setSelectedRange(pf::Range{60, 0});
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    const bool letter = i++ % 2 == 0;
    QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                    letter ? QStringLiteral("a") : QString());
    const auto start = BenchClock::now();
    QApplication::sendEvent(field, &press);
    field->repaint();
    times.push_back(benchMilliseconds(BenchClock::now() - start));
  }
  state.counters["p50_ms"] = benchPercentile(times, 0.5);
  state.counters["p99_ms"] = benchPercentile(times, 0.99);
  dialog.reject();
}
BENCHMARK(BM_HooterFieldKeystrokeRepainted)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, std::filesystem::path()); }
