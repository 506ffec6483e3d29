// PDF writing: 100 letter-size pages, each with 60 filled line boxes, 20 links and 5 named destinations, written
// to a file; beside it the same pages without links or destinations, so that the cost of adding them after Cairo
// shows.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/PDFDocument.h"

namespace {

// Five destinations a page and twenty links, every other one to a destination on a later page.
void addLinks(pf::GraphicsContext& page, int p) {
  for (int d = 0; d < 5; ++d)
    page.addDestinationAtPoint(pf::String::format("title-%d-%d", p, d), pf::Point{72, 72 + d * 120.0f});
  for (int l = 0; l < 20; ++l) {
    pf::Rect box(100, 80 + l * 33.0f, 60, 9);
    if (l % 2)
      page.setDestinationForRect(pf::String::format("title-%d-%d", (p + l) % 100, l % 5), box);
    else
      page.setURLForRect("https://example.org/page?id=42", box);
  }
}

void writeDocument(benchmark::State& state, bool links) {
  std::filesystem::path path = pf::temporaryDirectory() / ("tavren_bench_" + std::to_string(getpid()) + ".pdf");
  for (auto _ : state) {
    auto document = pf::make<pf::PDFDocument>(path);
    for (int p = 0; p < 100; ++p) {
      auto page = document->beginPage(pf::Rect(0, 0, 612, 792));
      page->setFillColor(0.1f, 0.1f, 0.1f, 1);
      for (int line = 0; line < 60; ++line) page->fillRect(pf::Rect(72, 72 + line * 11, 400 + line % 7 * 10, 8));
      if (links) addLinks(*page, p);
      document->endPage();
    }
    if (!document->close()) state.SkipWithError("close failed");
  }
  std::filesystem::remove(path);
}

void BM_PDFPagesWithLinks(benchmark::State& state) { writeDocument(state, true); }
void BM_PDFPagesWithoutLinks(benchmark::State& state) { writeDocument(state, false); }

}  // namespace

BENCHMARK(BM_PDFPagesWithLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PDFPagesWithoutLinks)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
