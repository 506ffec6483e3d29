// Exporting from the document window over the large mixed Hebrew/Arabic/English document (4,000 paragraphs, about
// 500 A4 pages) opened from its zipped package and laid out, shown at 100 % in a 1000 by 900 window on Qt's
// offscreen platform: the window controller's export of a chosen path (what the save panel's OK runs), in slices on
// the event loop, timed from the command to the file written (the driver's end), while a timer of 0 ms measures the
// longest time the event loop did not turn (the window not answering).
//   - PDF: every page drawn through the render tree, links, destinations and the outline; target under 1.5 s and
//     never more than 100 ms without the window answering;
//   - RTF: target under 1 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "views/LWDocumentExporting.h"
#include "views/LWTavrenDocumentWindowController.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

void exportFromWindow(benchmark::State& state, LWDocumentExportKind kind, const char* extension) {
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(desktopBenchMixedPackage("export-runs"), pf::String(), &error);
  if (!document) return state.SkipWithError("the document cannot be opened");
  std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
  document->ensureLaidOut();
  window->resize(1000, 900);
  window->show();
  QApplication::processEvents();
  LWTavrenDocumentWindowController* controller = LWTavrenDocumentWindowController::controllerOfWindow(window.get());
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tavren-export-runs-" + std::to_string(getpid()) + "." + extension);
  double longestGap = 0, bytes = 0;
  bool failed = false;
  for (auto _ : state) {
    QEventLoop loop;
    QElapsedTimer sinceTurn;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      longestGap = std::max(longestGap, double(sinceTurn.nsecsElapsed()) / 1e6);
      sinceTurn.restart();
    });
    controller->exportToPath(kind, QString::fromStdString(path.string()));
    LWDocumentExportDriver* driver = controller->exportDriver();
    if (!driver) return state.SkipWithError("the export did not start");
    QObject::connect(driver, &LWDocumentExportDriver::finished, &loop, [&](bool succeeded) {
      failed = failed || !succeeded;
      loop.quit();
    });
    sinceTurn.start();
    ticker.start();
    loop.exec();
    ticker.stop();
    // The driver goes on the next pass.
    QApplication::processEvents();
  }
  if (failed) return state.SkipWithError("the export failed");
  std::error_code ignored;
  bytes = double(std::filesystem::file_size(path, ignored));
  std::filesystem::remove(path, ignored);
  state.counters["pages"] = document->pageCount();
  state.counters["longest_unanswered_ms"] = longestGap;
  state.counters["file_kb"] = bytes / 1024;
}

void BM_ExportPDFFromWindow(benchmark::State& state) { exportFromWindow(state, LWDocumentExportKind::PDF, "pdf"); }
BENCHMARK(BM_ExportPDFFromWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ExportRTFFromWindow(benchmark::State& state) { exportFromWindow(state, LWDocumentExportKind::RTF, "rtf"); }
BENCHMARK(BM_ExportRTFFromWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, desktopBenchMixedPackage("export-runs")); }
