// The template chooser with 50 user templates in five categories, each with its own 1200 by 900 picture, plus the
// factory templates (Qt's offscreen platform, a private account): the time from asking for the chooser to its
// first paint, with fresh items whose pictures are not made yet (target: under 200 ms; the pictures are filled in
// afterwards, off the main thread), and the time until every picture of the all-templates folder is in.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/LWTavrenDocumentController.h"
#include "app/templates/LWOpenTemplateWindow.h"
#include "app/templates/LWTemplateManager.h"
#include "bench/support/BenchDesktop.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

using Clock = BenchClock;

QTemporaryDir& account() {
  static QTemporaryDir dir;
  return dir;
}

void makeTemplates() {
  const fs::path root = account().path().toStdString();
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  fs::create_directories(root / "config");
  pf::UserDefaults::resetStandardUserDefaults();
  pf::UserDefaults::standardUserDefaults()->setBool(true, LWTemplateManager::DidMigrateTemplatesKey);
  const fs::path templates = root / "data" / "Tavren" / "Templates";
  QImage picture(1200, 900, QImage::Format_RGB32);
  for (int i = 0; i < 50; i++) {
    const fs::path package = templates / ("Category " + std::to_string(i % 5)) / ("Template " + std::to_string(i) + ".tavtem");
    fs::create_directories(package / "Template info");
    std::ofstream(package / "main.xml") << "<archive/>";
    picture.fill(QColor::fromHsv((i * 7) % 360, 200, 220));
    picture.save(QString::fromStdString((package / "Template info" / "template-image.png").string()));
  }
}

void BM_ChooserFirstPaint(benchmark::State& state) {
  static bool made = (makeTemplates(), true);
  (void)made;
  std::vector<double> firstPaint, allPictures, pending;
  for (auto _ : state) {
    // Fresh items: no picture made yet.
    LWTemplateManager::sharedManager()->didModifyTemplates();
    auto chooser = pf::make<LWOpenTemplateWindow>();
    const auto start = Clock::now();
    chooser->show();
    // The window laid out and up, then painted.
    LWFileBrowser* browser = chooser->browserController()->fileBrowser();
    QElapsedTimer up;
    up.start();
    while ((!chooser->window()->windowHandle() || !chooser->window()->windowHandle()->isExposed() ||
            browser->width() < 200) && up.elapsed() < 5000)
      QApplication::processEvents();
    chooser->window()->repaint();
    firstPaint.push_back(benchMilliseconds(Clock::now() - start));
    pending.push_back(chooser->browserController()->isMakingImages() ? 1 : 0);
    state.PauseTiming();
    QElapsedTimer waited;
    waited.start();
    while (chooser->browserController()->isMakingImages() && waited.elapsed() < 30000) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    allPictures.push_back(benchMilliseconds(Clock::now() - start));
    chooser->window()->hide();
    state.ResumeTiming();
  }
  state.counters["first_paint_p50_ms"] = benchPercentile(firstPaint, 0.5);
  state.counters["first_paint_max_ms"] = benchPercentile(firstPaint, 1.0);
  state.counters["all_pictures_p50_ms"] = benchPercentile(allPictures, 0.5);
  // 1 when the first paint came before the pictures (it never waits for them).
  state.counters["painted_before_pictures"] = benchPercentile(pending, 0.5);
}
BENCHMARK(BM_ChooserFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  LWTavrenDocumentController::registerDefaults();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
