// Layout of the large mixed Hebrew/Arabic/English document (tools/layout/MixedDocumentGenerator.h: 4,000
// paragraphs, a footnote in every third) on A4 pages, until real lines exist through synthetic lines of the same
// lengths: 75 characters a line of 14.4 points in the 451-point column, footnote lines of 90 characters and 12
// points, keep first 2 and keep last 2. Targets: a full layout under 1 s; one typed character in the middle, to
// the new plan (the page map follows the damage, the line cache serves the old lines), under 5 ms.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "layout/layout/LWLineCache.h"
#include "platform/foundation/Object.h"
#include "tests/layout/layout/SyntheticLines.h"
#include "tools/layout/MixedDocumentGenerator.h"

namespace {

constexpr uint32_t kCharsPerLine = 75, kCharsPerNoteLine = 90;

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
    for (const auto& p : mixeddoc::generate()) {
      uint32_t length = static_cast<uint32_t>(p.text.size()) + 1;
      syn::Para para{(length + kCharsPerLine - 1) / kCharsPerLine, 14.4f, syn::keepOptions(2, 2, 0)};
      para.lineLength = kCharsPerLine;
      para.lastLineLength = length - (para.lines - 1) * kCharsPerLine;
      if (!p.footnote.empty()) {
        uint32_t noteLines = (static_cast<uint32_t>(p.footnote.size()) + kCharsPerNoteLine) / kCharsPerNoteLine;
        para.notes.push_back({para.lines / 2, pf::make<syn::Note>(footnotes.get(), noteLines, 12.0f)});
      }
      paras.push_back(std::move(para));
    }
  }

  std::vector<pf::Ref<LWPlannedPage>> layout(LWPageMap* map, LWLineCache* cache) {
    auto provider = pf::make<syn::Provider>(paras, cache);
    auto columns = pf::make<LWColumnProviderImp>(settings.get(), map);
    auto engine = pf::make<LWNewLayoutEngine>(provider.get(), columns.get(), settings->noteStreams());
    engine->runLayout(nullptr);
    return columns->plannedPages();
  }
};

void BM_MixedDocumentFullLayout(benchmark::State& state) {
  Document doc;
  size_t pages = 0;
  for (auto _ : state) {
    auto map = pf::make<LWPageMap>();
    pages = doc.layout(map.get(), nullptr).size();
    benchmark::DoNotOptimize(pages);
  }
  // Heap held by one finished plan with its page map (pages, bands, columns, note frames, page models and the
  // synthetic lines and chunks they keep), per page.
  size_t before = mallinfo2().uordblks;
  auto map = pf::make<LWPageMap>();
  auto plan = doc.layout(map.get(), nullptr);
  size_t held = mallinfo2().uordblks - before;
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["bytes_per_page"] = static_cast<double>(held) / static_cast<double>(plan.empty() ? 1 : plan.size());
}
BENCHMARK(BM_MixedDocumentFullLayout)->Unit(benchmark::kMillisecond);

// One character typed into the middle paragraph and taken out again, in turn: each pass follows the damage in the
// page map and lays the document out again with the previous plan as the line cache, resuming a page before the
// change and keeping the previous plan's pages where the flow meets them again after it.
void BM_MixedDocumentTypedCharacter(benchmark::State& state) {
  Document doc;
  auto map = pf::make<LWPageMap>();
  auto plan = doc.layout(map.get(), nullptr);
  uint32_t middle = static_cast<uint32_t>(doc.paras.size() / 2), start = 0;
  for (uint32_t i = 0; i < middle; ++i) start += doc.paras[i].length();
  bool typed = false;
  uint64_t requests = 0, reused = 0, laidOut = 0, runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    uint32_t oldLength = doc.paras[middle].length();
    int32_t delta = typed ? -1 : 1;
    doc.paras[middle].lastLineLength = static_cast<uint32_t>(static_cast<int32_t>(doc.paras[middle].lastLineLength) + delta);
    typed = !typed;
    // The document damages the whole paragraph. Making the synthetic provider indexes every line, which a real
    // provider does not do: it is left out of the time.
    LWTextModelDemage demage{static_cast<int32_t>(start), static_cast<int32_t>(start + oldLength), delta, 0};
    auto cache = pf::make<LWLineCacheImp>(demage, nullptr, plan);
    auto cached = pf::make<syn::Provider>(doc.paras, cache.get());
    state.ResumeTiming();
    map->applyDemage(demage);
    auto columns = pf::make<LWColumnProviderImp>(doc.settings.get(), map.get());
    auto engine = pf::make<LWNewLayoutEngine>(cached.get(), columns.get(), doc.settings->noteStreams());
    engine->setPreviousPlan(plan, demage);
    engine->runLayout(nullptr);
    laidOut += columns->plannedPages().size() - engine->keptPagesBefore() - engine->keptPagesAfter();
    runs++;
    plan = columns->plannedPages();
    requests += cached->requests;
    reused += cached->reused;
    benchmark::DoNotOptimize(plan.size());
  }
  state.counters["pages"] = static_cast<double>(plan.size());
  state.counters["reused_percent"] = requests ? 100.0 * static_cast<double>(reused) / static_cast<double>(requests) : 0;
  // Pages laid out again per relayout (the others are kept from the previous plan).
  state.counters["pages_laid_out"] = runs ? static_cast<double>(laidOut) / static_cast<double>(runs) : 0;
}
BENCHMARK(BM_MixedDocumentTypedCharacter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
