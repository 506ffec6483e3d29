// The large mixed Hebrew/Arabic/English document (tools/layout/MixedDocumentGenerator.h: 4,000 paragraphs, a
// footnote in every third) as a text model, laid out by the real road (effective paragraph attributes, shaping,
// line setting, the layout engine) on A4 pages, and written as a PDF with its fonts embedded. With the environment
// variable TAVREN_MIXED_DOCUMENT_PACKAGE set, the document is first written there as a zipped package, so that
// `tavren-previewer --pdf` can be timed on it (/usr/bin/time -v). Targets: the previewer's whole run on the zipped
// package under 2 s and 300 MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "platform/graphics/PDFDocument.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tools/layout/MixedDocumentGenerator.h"

namespace {

const preview_test::Document& mixedDocument() {
  static preview_test::Document* document = [] {
    auto* d = new preview_test::Document();
    for (const mixeddoc::Paragraph& p : mixeddoc::generate()) {
      d->addParagraph(p.text, p.rightToLeft);
      if (!p.footnote.empty()) d->addFootnote(p.footnote);
    }
    if (const char* path = std::getenv("TAVREN_MIXED_DOCUMENT_PACKAGE")) d->writeZippedPackage(path);
    return d;
  }();
  return *document;
}

void BM_LayOutMixedDocument(benchmark::State& state) {
  pf::Ref<LWTextModel> model = mixedDocument().model();
  size_t pages = 0;
  for (auto _ : state) {
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
    pages = layout->pages.size();
  }
  state.counters["pages"] = double(pages);
}
BENCHMARK(BM_LayOutMixedDocument)->Unit(benchmark::kMillisecond);

// The same document with a chapter title every 40 paragraphs and, 20 paragraphs after each, a reference to the next
// chapter: its full layout takes a second pass. Argument 1: the second pass takes the first pass's lines again
// outside the references' paragraphs; 0: it sets every line again (as it did before), for comparison.
const preview_test::Document& crossReferencedMixedDocument() {
  static preview_test::Document* document = [] {
    auto* d = new preview_test::Document();
    const std::vector<mixeddoc::Paragraph> paragraphs = mixeddoc::generate();
    for (size_t i = 0; i < paragraphs.size(); i++) {
      const mixeddoc::Paragraph& p = paragraphs[i];
      if (i % 40 == 0) {
        d->addParagraph(u"");
        d->addAutotitle(u"Chapter", ("chapter-" + std::to_string(i / 40)).c_str());
      }
      d->addParagraph(p.text, p.rightToLeft);
      if (i % 40 == 20) {
        d->addText(u" ");
        d->addReference(("chapter-" + std::to_string(i / 40 + 1)).c_str());
      }
      if (!p.footnote.empty()) d->addFootnote(p.footnote);
    }
    return d;
  }();
  return *document;
}

void BM_LayOutCrossReferencedMixedDocument(benchmark::State& state) {
  pf::Ref<LWTextModel> model = crossReferencedMixedDocument().model();
  const bool reuse = state.range(0) != 0;
  size_t pages = 0, passes = 0, requested = 0, reused = 0;
  for (auto _ : state) {
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842}, nullptr, !reuse);
    pages = layout->pages.size();
    passes = layout->passes;
    requested = layout->linesRequested;
    reused = layout->linesReused;
  }
  state.counters["pages"] = double(pages);
  state.counters["passes"] = double(passes);
  state.counters["second_pass_lines_set"] = double(requested - reused);
  state.counters["second_pass_lines_reused"] = double(reused);
}
BENCHMARK(BM_LayOutCrossReferencedMixedDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One character typed into the middle paragraph and taken out again, in turn, on the real road: the document
// damages the whole paragraph, the page map follows it, the previous layout's pages before the change and after
// it (where the flow meets them again) are kept and its lines stand in for the rest.
// Timed: the relayout to the new plan with its post-layout pass (freeing the previous plan is not). Target: under
// 5 ms.
void BM_MixedDocumentTypedCharacterRelayout(benchmark::State& state) {
  pf::Ref<LWTextModel> model = mixedDocument().model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
  pf::MutableAttributedString* text = model->text();
  uint32_t start = text->length() / 2;
  while (start > 0 && text->characterAtIndex(start - 1) != u'\r') start--;
  uint32_t end = start;
  while (end < text->length() && text->characterAtIndex(end) != u'\r') end++;
  const uint32_t at = start + 3;
  bool typed = false;
  uint64_t requested = 0, reused = 0, laidOut = 0, runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The paragraph with its separator, in the offsets before the change.
    const uint32_t paragraphEnd = end + 1;
    LWTextModelDemage demage{int32_t(start), int32_t(paragraphEnd), typed ? -1 : 1, 0};
    if (typed) {
      text->deleteCharacters(pf::Range{at, 1});
      end--;
    } else {
      text->insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text->attributesAtIndex(at)), at);
      end++;
    }
    typed = !typed;
    state.ResumeTiming();
    pf::Ref<LWTextModelLayout> next = LWRelayOutTextModel(*layout, demage);
    state.PauseTiming();
    layout = next;  // the previous plan is freed outside the time
    state.ResumeTiming();
    requested += layout->linesRequested;
    reused += layout->linesReused;
    laidOut += layout->pages.size() - layout->pagesKeptBefore - layout->pagesKeptAfter;
    runs++;
  }
  state.counters["pages"] = double(layout->pages.size());
  state.counters["reused_percent"] = requested ? 100.0 * double(reused) / double(requested) : 0;
  // Pages laid out again per relayout (the others are kept from the previous layout).
  state.counters["pages_laid_out"] = runs ? double(laidOut) / double(runs) : 0;
}
BENCHMARK(BM_MixedDocumentTypedCharacterRelayout)->Unit(benchmark::kMillisecond);

void BM_MixedDocumentToPDF(benchmark::State& state) {
  pf::Ref<LWTextModel> model = mixedDocument().model();
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tavren-mixed-pdf-" + std::to_string(getpid()) + ".pdf");
  size_t pages = 0, bytes = 0;
  for (auto _ : state) {
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
    if (!LWWriteTextModelPDF(*layout, path, 0)) state.SkipWithError("the PDF was not written");
    pages = layout->pages.size();
    bytes = std::filesystem::file_size(path);
  }
  std::filesystem::remove(path);
  state.counters["pages"] = double(pages);
  state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_MixedDocumentToPDF)->Unit(benchmark::kMillisecond);


}  // namespace

BENCHMARK_MAIN();
