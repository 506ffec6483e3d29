// The document window over the large mixed Hebrew/Arabic/English document (tools/layout/MixedDocumentGenerator.h:
// 4,000 paragraphs, a footnote in every third, about 500 A4 pages), opened from its zipped package by the document
// object, shown at 100 % in a 1000 by 900 window on Qt's offscreen platform. Every page is brought into view once,
// in order, and painted at once (its render tree made, drawn into its picture and shown): the time of each such
// first paint, the 99th percentile over all pages and the slowest, then the process's resident memory after the
// whole document has been scrolled, with what the page-picture cache keeps. Pages are painted on demand (argument 0)
// and while paging at 30 pages a second with the event loop running between pages (argument 1), when the pages
// next to those in sight are drawn ahead.
// Targets: every page painted on first scroll under 16 ms at the 99th percentile; under 500 MB after scrolling.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/PageImageCache.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("page-painting"); }

// The mixed document opened, or the benchmark skipped with the reason.
pf::Ref<LWTavrenDocument> openMixedDocument(benchmark::State& state) {
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
  if (!document) state.SkipWithError("the document cannot be opened");
  return document;
}

void BM_PaintEveryPageOnFirstScroll(benchmark::State& state) {
  pf::Ref<LWTavrenDocument> document = openMixedDocument(state);
  if (!document) return;
  std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
  document->ensureLaidOut();  // the window opens on the first pages; the rest would come in the next pass
  window->resize(1000, 900);
  window->show();
  QApplication::processEvents();
  LWTextDocumentView* view = window->documentView();
  std::vector<double> milliseconds, scrolling;
  size_t drawnAhead = 0;
  for (auto _ : state) {
    pf::PageImageCache::shared().clear();
    milliseconds.clear();
    const size_t pages = view->pageViews().size();
    for (size_t i = 0; i < pages; ++i) {
      if (i + 1 < pages && view->pageViews()[i + 1]->hasPicture()) ++drawnAhead;
      const auto start = std::chrono::steady_clock::now();
      view->scrollToPage(int32_t(i), false);
      const auto scrolled = std::chrono::steady_clock::now();
      scrolling.push_back(std::chrono::duration<double, std::milli>(scrolled - start).count());
      window->repaint();  // synchronous: the scrolled window painted, the new page with it
      const auto end = std::chrono::steady_clock::now();
      milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      // Paging as a person holding Page Down does (30 pages a second): the event loop runs until the next page.
      if (state.range(0) == 1) {
        const auto next = end + std::chrono::milliseconds(33);
        while (std::chrono::steady_clock::now() < next && !view->neighbouringPagesToPrepare().empty())
          QApplication::processEvents();
      }
    }
  }
  std::vector<double> sorted = milliseconds;
  std::sort(sorted.begin(), sorted.end());
  auto percentile = [&](double p) {
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5))];
  };
  // A repaint of the window as it stands (every picture kept): what painting costs beside the new page.
  {
    std::vector<double> again;
    for (int i = 0; i < 50; ++i) {
      const auto start = std::chrono::steady_clock::now();
      window->repaint();
      again.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(again.begin(), again.end());
    state.counters["repaint_kept_ms"] = again[again.size() / 2];
  }
  state.counters["pages"] = double(sorted.size());
  state.counters["drawn_ahead"] = double(drawnAhead);
  std::sort(scrolling.begin(), scrolling.end());
  state.counters["scroll_p50_ms"] = scrolling.empty() ? 0 : scrolling[scrolling.size() / 2];
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["max_ms"] = sorted.empty() ? 0 : sorted.back();
  state.counters["rss_MB"] = residentMegabytes();
  state.counters["pictures_MB"] = double(pf::PageImageCache::shared().byteCount()) / (1 << 20);
  state.counters["pictures"] = double(pf::PageImageCache::shared().count());
}
// Argument 0: every page drawn when it is scrolled to (no time between scrolls); 1: paging at 30 pages a second,
// the event loop running between pages (the neighbouring pages are drawn ahead then).
BENCHMARK(BM_PaintEveryPageOnFirstScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two parts of a first paint, page by page: making the render tree, and drawing it into its picture.
void BM_RenderTreeAndPictureOfEveryPage(benchmark::State& state) {
  pf::Ref<LWTavrenDocument> document = openMixedDocument(state);
  if (!document) return;
  document->ensureLaidOut();
  std::vector<double> tree, picture;
  for (auto _ : state) {
    for (uint32_t i = 0; i < document->pageCount(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      pf::Ref<LWRenderedPage> page = document->renderedPage(i);
      const auto t1 = std::chrono::steady_clock::now();
      const pf::Size size = page->pageBounds().size;
      LWRenderDrawOptions options;
      options.onScreen = true;
      pf::Ref<pf::PageImage> image = pf::PageImage::draw(size, 1.0, [&](pf::GraphicsContext& context) {
        context.translate(0, size.height);
        context.scale(1, -1);
        page->drawPage({0, 0, size.width, size.height}, context, options, {1, 1, 1}, false, false);
      });
      const auto t2 = std::chrono::steady_clock::now();
      tree.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      picture.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
  }
  auto p99 = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(0.99 * double(v.size() - 1) + 0.5))];
  };
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / double(v.size());
  };
  state.counters["tree_mean_ms"] = mean(tree);
  state.counters["tree_p99_ms"] = p99(tree);
  state.counters["picture_mean_ms"] = mean(picture);
  state.counters["picture_p99_ms"] = p99(picture);
}
BENCHMARK(BM_RenderTreeAndPictureOfEveryPage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
