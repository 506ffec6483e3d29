// Inline objects gathered in one paragraph, laid out fresh: 3,200 footnote references in one paragraph (target: laid
// out under 0.5 s; beside it the same notes in paragraphs of their own) and 6,400 cross-references in one paragraph
// (target: under 50 MB resident for the layout). Counters: the layout's seconds and the resident megabytes it added.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <string>

#include "bench/support/BenchMixedPackage.h"
#include "layout/document/LWTextModelLayout.h"
#include "tests/plugins/preview/PreviewTestSupport.h"

namespace {

// A few words, then the object, count times: in one paragraph, or each in a paragraph of its own.
preview_test::Document objectsDocument(uint32_t count, bool notes, bool oneParagraph) {
  preview_test::Document document;
  document.addParagraph(u"Objects follow.");
  for (uint32_t k = 0; k < count; k++) {
    if (!oneParagraph) document.addParagraph(u"");
    document.text->appendAttributedString(
        *pf::make<pf::AttributedString>(pf::String(u" the godwits feed along the tide line "), document.attributes()));
    if (notes)
      document.addFootnote(u"A note on godwits.");
    else
      document.addReference("nowhere");
  }
  return document;
}

void layOut(benchmark::State& state, bool notes, bool oneParagraph) {
  preview_test::Document document = objectsDocument(uint32_t(state.range(0)), notes, oneParagraph);
  pf::Ref<LWTextModel> model = document.model();
  double seconds = 0, megabytes = 0;
  size_t pages = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const double before = residentMegabytes();
    const auto begin = std::chrono::steady_clock::now();
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    megabytes = residentMegabytes() - before;
    pages = layout->pages.size();
    state.SetIterationTime(seconds);
  }
  state.counters["seconds"] = seconds;
  state.counters["layout_MB"] = megabytes;
  state.counters["pages"] = double(pages);
}

void BM_NotesInOneParagraph(benchmark::State& state) { layOut(state, true, true); }
void BM_NotesInParagraphsOfTheirOwn(benchmark::State& state) { layOut(state, true, false); }
void BM_ReferencesInOneParagraph(benchmark::State& state) { layOut(state, false, true); }

}  // namespace

BENCHMARK(BM_NotesInOneParagraph)->Arg(1600)->Arg(3200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesInParagraphsOfTheirOwn)->Arg(3200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferencesInOneParagraph)->Arg(6400)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
