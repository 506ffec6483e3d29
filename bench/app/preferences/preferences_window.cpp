// The preferences window on Qt's offscreen platform with a private account: the time from the Preferences command
// to the window's first paint when its six panes are built for the first time (target: under 200 ms), and when it
// is shown again after being closed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <filesystem>

#include "app/LWPreferencesWindowController.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using Clock = BenchClock;

void useFreshAccount() {
  static QTemporaryDir dir;
  const std::filesystem::path root = dir.path().toStdString();
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  std::filesystem::create_directories(root / "config");
  pf::UserDefaults::resetStandardUserDefaults();
  LWTavrenDocument::registerDefaults();
  LWTavrenDocumentController::registerDefaults();
  LWTavrenAppController::registerDefaults();
}

// Shows the window and waits until it is up, then paints it; the milliseconds from asking.
double showAndPaint(LWPreferencesWindowController& prefs) {
  const auto start = Clock::now();
  prefs.showWindow();
  QWidget* window = prefs.window();
  QElapsedTimer up;
  up.start();
  while ((!window->windowHandle() || !window->windowHandle()->isExposed()) && up.elapsed() < 5000)
    QApplication::processEvents();
  window->repaint();
  return benchMilliseconds(Clock::now() - start);
}

void BM_PreferencesWindowShown(benchmark::State& state) {
  static bool fresh = (useFreshAccount(), true);
  (void)fresh;
  std::vector<double> first, again;
  for (auto _ : state) {
    LWPreferencesWindowController prefs;
    first.push_back(showAndPaint(prefs));
    prefs.window()->close();
    again.push_back(showAndPaint(prefs));
    state.PauseTiming();
    prefs.window()->close();
    state.ResumeTiming();
  }
  state.counters["first_show_p50_ms"] = benchPercentile(first, 0.5);
  state.counters["first_show_max_ms"] = benchPercentile(first, 1.0);
  state.counters["shown_again_p50_ms"] = benchPercentile(again, 0.5);
}
BENCHMARK(BM_PreferencesWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
