// Full layout of a long document through the engine, the column provider and the page map, over synthetic lines:
// 4,000 paragraphs of 30 lines (keep first 2 and keep last 2), a two-line footnote every third paragraph. The line
// height is chosen so that the document comes to about 500 pages; the lines cost nothing to make, so this measures
// the engine, the planned columns and the pages alone.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "platform/foundation/Object.h"
#include "tests/layout/layout/SyntheticLines.h"

namespace {

struct Document {
  pf::Ref<syn::Settings> settings = pf::make<syn::Settings>();
  pf::Ref<syn::Stream> footnotes = pf::make<syn::Stream>(kLWNotePositionFootnote, 2, false, 4.0f);
  std::vector<syn::Para> paras;

  Document() {
    LWPageSettings page;
    page.pageSize = {595, 842};
    page.margins = {true, 72, 72, 72, 72};
    settings->pages[0].second = page;
    settings->streams = {footnotes};
    for (uint32_t i = 0; i < 4000; ++i) {
      syn::Para p{30, 2.9f, syn::keepOptions(2, 2, 0)};
      if (i % 3 == 0) p.notes.push_back({7, pf::make<syn::Note>(footnotes.get(), 2, 2.9f)});
      paras.push_back(std::move(p));
    }
  }
};

void BM_FullLayout(benchmark::State& state) {
  Document doc;
  auto map = pf::make<LWPageMap>();
  size_t pages = 0;
  for (auto _ : state) {
    auto provider = pf::make<syn::Provider>(doc.paras);
    auto columns = pf::make<LWColumnProviderImp>(doc.settings.get(), map.get());
    auto engine = pf::make<LWNewLayoutEngine>(provider.get(), columns.get(), doc.settings->noteStreams());
    engine->runLayout(nullptr);
    pages = columns->plannedPages().size();
    benchmark::DoNotOptimize(pages);
  }
  // Heap held by one finished plan (pages, bands, columns, note frames and the synthetic lines and chunks they
  // keep), per page.
  size_t held = 0;
  {
    auto provider = pf::make<syn::Provider>(doc.paras);
    size_t before = mallinfo2().uordblks;
    auto columns = pf::make<LWColumnProviderImp>(doc.settings.get(), pf::make<LWPageMap>().get());
    auto engine = pf::make<LWNewLayoutEngine>(provider.get(), columns.get(), doc.settings->noteStreams());
    engine->runLayout(nullptr);
    engine = nullptr;
    held = mallinfo2().uordblks - before;
  }
  state.counters["bytes_per_page"] = static_cast<double>(held) / static_cast<double>(pages ? pages : 1);
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["lines"] = 4000.0 * 30;
}
BENCHMARK(BM_FullLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
