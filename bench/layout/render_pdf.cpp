// A laid-out document of real lines (text set in DejaVu Sans, two columns, a footnote, autotitles, a
// cross-reference, a hyperlink, a citation, line numbers) made into rendered pages and written to a PDF file, fonts
// subset and embedded. The document comes to about 500 pages; layout and the post-layout pass run once, outside
// the timing; each iteration makes the render tree of every page and writes the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "layout/render/LWRenderedPDFExport.h"
#include "tests/layout/render/RenderFixture.h"

namespace {

void BM_RenderToPDF(benchmark::State& state) {
  rnd::Document doc(uint32_t(state.range(0)));
  doc.layout();
  rnd::Source source;
  doc.postLayout(source);
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tavren-render-bench-" + std::to_string(getpid()) + ".pdf");
  size_t pages = 0, bytes = 0;
  double making = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::vector<pf::Ref<LWRenderedPage>> rendered = doc.render(source);
    making += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    pages = rendered.size();
    if (!LWWriteRenderedPagesToPDF(rendered, path, {}, 0)) state.SkipWithError("the PDF was not written");
    bytes = std::filesystem::file_size(path);
  }
  state.counters["tree_ms"] = making / double(state.iterations());
  std::filesystem::remove(path);
  state.counters["pages"] = double(pages);
  state.counters["pdf_bytes"] = double(bytes);
  state.counters["lines"] = double(doc.provider->lines().size());
}
BENCHMARK(BM_RenderToPDF)->Arg(4200)->Unit(benchmark::kMillisecond);

// Layout of the same document, for comparison (the render benchmark excludes it).
void BM_LayoutTextDocument(benchmark::State& state) {
  rnd::Document doc(uint32_t(state.range(0)));
  for (auto _ : state) {
    doc.layout();
    benchmark::DoNotOptimize(doc.planned.size());
  }
  state.counters["pages"] = double(doc.planned.size());
}
BENCHMARK(BM_LayoutTextDocument)->Arg(4200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
