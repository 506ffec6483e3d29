// One character typed into a text model and laid out again to the new plan (the model edit, the relayout with the
// previous layout's pages and lines, the post-layout pass), in the first, the middle and the last paragraph of the
// mixed Hebrew/Arabic/English document (tools/layout/MixedDocumentGenerator.h, a footnote in every third
// paragraph) of 4,000, 16,000 and 32,000 paragraphs (about 500, 2,000 and 4,000 A4 pages). Each pass types a
// character or takes the last one out again, in turn. Median and 99th percentile per keystroke are reported as
// counters. Target: under 1 ms at every size and place.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tools/layout/MixedDocumentGenerator.h"

namespace {

// One document at a time, laid out once: the sizes run one after the other.
struct Laid {
  uint32_t paragraphs = 0;
  std::unique_ptr<preview_test::Document> document;
  pf::Ref<LWTextModel> model;
  pf::Ref<LWTextModelLayout> layout;
  std::vector<uint32_t> paragraphStarts;
};

Laid& laidOut(uint32_t paragraphs) {
  static Laid laid;
  if (laid.paragraphs == paragraphs) return laid;
  laid = Laid();
  laid.paragraphs = paragraphs;
  laid.document = std::make_unique<preview_test::Document>();
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(paragraphs)) {
    laid.document->addParagraph(p.text, p.rightToLeft);
    if (!p.footnote.empty()) laid.document->addFootnote(p.footnote);
  }
  laid.model = laid.document->model();
  laid.layout = LWLayOutTextModel(laid.model, pf::Size{595, 842});
  const pf::AttributedString& text = *laid.model->text();
  laid.paragraphStarts.push_back(0);
  for (uint32_t i = 0; i + 1 < text.length(); i++)
    if (text.characterAtIndex(i) == u'\r') laid.paragraphStarts.push_back(i + 1);
  return laid;
}

// Arguments: paragraphs, place (0 first paragraph, 1 middle, 2 last).
void BM_TypedCharacterRelayout(benchmark::State& state) {
  Laid& laid = laidOut(uint32_t(state.range(0)));
  const size_t count = laid.paragraphStarts.size();
  const size_t index = state.range(1) == 0 ? 0 : state.range(1) == 1 ? count / 2 : count - 1;
  const uint32_t start = laid.paragraphStarts[index];
  pf::MutableAttributedString& text = *laid.model->text();
  bool typed = false;
  std::vector<double> times;
  for (auto _ : state) {
    const uint32_t end = index + 1 < count ? laid.paragraphStarts[index + 1] : text.length();
    const auto begin = std::chrono::steady_clock::now();
    int32_t delta;
    if (!typed) {
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(start + 2)),
                                  start + 2);
      delta = 1;
    } else {
      text.deleteCharacters(pf::Range{start + 2, 1});
      delta = -1;
    }
    typed = !typed;
    // The editor damages the paragraph it changed.
    laid.layout = LWRelayOutTextModel(*laid.layout, LWTextModelDemage{int32_t(start), int32_t(end), delta, 0});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    for (size_t i = index + 1; i < count; i++) laid.paragraphStarts[i] = uint32_t(int64_t(laid.paragraphStarts[i]) + delta);
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  }
  state.counters["pages"] = double(laid.layout->pages.size());
  state.counters["pages_kept"] = double(laid.layout->pagesKeptBefore + laid.layout->pagesKeptAfter);
}
BENCHMARK(BM_TypedCharacterRelayout)
    ->ArgsProduct({{4000, 16000, 32000}, {0, 1, 2}})
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
