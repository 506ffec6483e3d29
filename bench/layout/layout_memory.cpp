// Memory held per laid-out page: the mixed Hebrew/Arabic/English document (tools/layout/MixedDocumentGenerator.h, a
// footnote in every third paragraph) of 4,000 paragraphs (about 500 A4 pages) and of 32,000 (about 4,000 pages),
// laid out by the real road (LWLayOutTextModel) and then written page by page to a PDF. Counters per page: the
// process's resident memory the layout added, the heap it holds (allocated bytes, which the allocator does not give
// back piecemeal and so reads steadier), and what writing every page added on top (render trees, fonts and PDF
// objects kept after the pages were written). Target: under 80 KB per laid-out page; writing keeps little.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/BenchMixedPackage.h"
#include "layout/document/LWTextModelLayout.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tools/layout/MixedDocumentGenerator.h"

namespace {

double heapBytes() { return double(mallinfo2().uordblks); }

// Argument: paragraphs.
void BM_LaidOutPageMemory(benchmark::State& state) {
  const uint32_t paragraphs = uint32_t(state.range(0));
  double residentPerPage = 0, heapPerPage = 0, residentWritePerPage = 0, heapWritePerPage = 0, pages = 0;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tavren-memory-" + std::to_string(getpid()) + ".pdf");
  for (auto _ : state) {
    pf::Ref<LWTextModel> model;
    {
      preview_test::Document document;
      for (const mixeddoc::Paragraph& p : mixeddoc::generate(paragraphs)) {
        document.addParagraph(p.text, p.rightToLeft);
        if (!p.footnote.empty()) document.addFootnote(p.footnote);
      }
      model = document.model();
    }
    malloc_trim(0);
    const double resident0 = residentMegabytes(), heap0 = heapBytes();
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
    malloc_trim(0);
    const double resident1 = residentMegabytes(), heap1 = heapBytes();
    pages = double(layout->pages.size());
    if (!LWWriteTextModelPDF(*layout, path, 0)) state.SkipWithError("the PDF was not written");
    malloc_trim(0);
    const double resident2 = residentMegabytes(), heap2 = heapBytes();
    const double n = pages > 0 ? pages : 1;
    residentPerPage = (resident1 - resident0) * 1024.0 / n;
    heapPerPage = (heap1 - heap0) / 1024.0 / n;
    residentWritePerPage = (resident2 - resident1) * 1024.0 / n;
    heapWritePerPage = (heap2 - heap1) / 1024.0 / n;
    std::filesystem::remove(path);
  }
  state.counters["pages"] = pages;
  state.counters["resident_KB_per_page"] = residentPerPage;
  state.counters["heap_KB_per_page"] = heapPerPage;
  state.counters["write_resident_KB_per_page"] = residentWritePerPage;
  state.counters["write_heap_KB_per_page"] = heapWritePerPage;
}
BENCHMARK(BM_LaidOutPageMemory)->Arg(4000)->Arg(32000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
