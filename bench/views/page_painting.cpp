// The document window over the large mixed Hebrew/Arabic/English document (tools/layout/MixedDocumentGenerator.h:
// 4,000 paragraphs, a footnote in every third, about 500 A4 pages), opened from its zipped package by the document
// object, shown at 100 % in a 1000 by 900 window on Qt's offscreen platform. Every page is brought into view once,
// in order, and painted at once (its render tree made, drawn into its picture and shown): the time of each such
// first paint, the 99th percentile over all pages and the slowest, then the process's resident memory after the
// whole document has been scrolled, with what the page-picture cache keeps.
// Targets: every page painted on first scroll under 16 ms at the 99th percentile; under 500 MB after scrolling.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/LWTavrenDocument.h"
#include "platform/ui/PageImageCache.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tools/layout/MixedDocumentGenerator.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

std::filesystem::path mixedDocumentPackage() {
  static const std::filesystem::path path = [] {
    preview_test::Document document;
    for (const mixeddoc::Paragraph& p : mixeddoc::generate()) {
      document.addParagraph(p.text, p.rightToLeft);
      if (!p.footnote.empty()) document.addFootnote(p.footnote);
    }
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("tavren-page-painting-" + std::to_string(getpid()) + ".tavren");
    document.writeZippedPackage(out);
    return out;
  }();
  return path;
}

double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void BM_PaintEveryPageOnFirstScroll(benchmark::State& state) {
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
  if (!document) {
    state.SkipWithError("the document cannot be opened");
    return;
  }
  std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
  window->resize(1000, 900);
  window->show();
  QApplication::processEvents();
  LWTextDocumentView* view = window->documentView();
  std::vector<double> milliseconds;
  for (auto _ : state) {
    pf::PageImageCache::shared().clear();
    milliseconds.clear();
    const size_t pages = view->pageViews().size();
    for (size_t i = 0; i < pages; ++i) {
      const auto start = std::chrono::steady_clock::now();
      view->scrollToPage(int32_t(i), false);
      window->repaint();  // synchronous: the scrolled window painted, the new page with it
      const auto end = std::chrono::steady_clock::now();
      milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
  }
  std::vector<double> sorted = milliseconds;
  std::sort(sorted.begin(), sorted.end());
  auto percentile = [&](double p) {
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5))];
  };
  state.counters["pages"] = double(sorted.size());
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["max_ms"] = sorted.empty() ? 0 : sorted.back();
  state.counters["rss_MB"] = residentMegabytes();
  state.counters["pictures_MB"] = double(pf::PageImageCache::shared().byteCount()) / (1 << 20);
  state.counters["pictures"] = double(pf::PageImageCache::shared().count());
}
BENCHMARK(BM_PaintEveryPageOnFirstScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove(mixedDocumentPackage(), ignored);
  return 0;
}
