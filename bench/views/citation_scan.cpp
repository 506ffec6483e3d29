// A scan of 2,000 citations in the document window over the large mixed Hebrew/Arabic/English document (about 500
// A4 pages) opened from its zipped package, shown at 100 % in a 1000 by 900 window on Qt's offscreen platform: the
// reference manager's answer (every citation's final text as RTF and the bibliography as RTF) applied by the
// document as a scan job's client, timed from the answer to the window painted again. Each scan is undone (not
// timed) so that every scan meets the same document.
// Target: under 1 s from the answer to the repainted window.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWDocumentBibliography.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/citations/LWExternalCitation.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

constexpr int kCitations = 2000;

// The document's text with 2,000 citations spread evenly over its paragraphs, each at a paragraph's start.
pf::Ref<pf::MutableAttributedString> citedText(const pf::AttributedString& text) {
  std::vector<uint32_t> starts{0};
  const std::u16string_view units = text.string().view();
  for (uint32_t i = 0; i + 1 < units.size(); ++i)
    if (units[i] == u'\r') starts.push_back(i + 1);
  auto out = text.mutableCopy();
  // From the end, so the earlier offsets stay.
  for (int c = kCitations - 1; c >= 0; --c) {
    const uint32_t at = starts[size_t(c) * starts.size() / kCitations];
    auto citation = pf::make<LWExternalCitation>(
        pf::make<pf::AttributedString>(pf::String::format("Author%d %d", c, 1900 + c % 100), text.attributesAtIndex(at)),
        pf::make<pf::AttributedString>(), pf::String(""), false, false, false, false, 0);
    out->insertAttributedString(*citation->modelString(text.attributesAtIndex(at).get()), at);
  }
  return out;
}

void BM_ScanOf2000CitationsToPaint(benchmark::State& state) {
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(desktopBenchMixedPackage("citation-scan"), pf::String(), &error);
  if (!document) return state.SkipWithError("the document cannot be opened");
  LWString& string = *document->textModel()->textWrapper();
  string.setStringWithUndoOfWhatDiffers(*citedText(*document->textModel()->text()));
  document->lwUndoManager()->idleBeat();
  std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
  document->ensureLaidOut();
  window->resize(1000, 900);
  window->show();
  QApplication::processEvents();
  LWTextDocumentView* view = window->documentView();
  std::vector<pf::String> finals;
  for (int i = 0; i < kCitations; ++i)
    finals.push_back(pf::String::format("{\\rtf1\\ansi {\\i Author%d}, %d}", i, 1900 + i % 100));
  std::string bibliography = "{\\rtf1\\ansi ";
  for (int i = 0; i < kCitations; ++i)
    bibliography += "Author" + std::to_string(i) + ", A. ({\\i " + std::to_string(1900 + i % 100) + "}).\\par ";
  bibliography += "}";
  const std::vector<uint8_t> rtf(bibliography.begin(), bibliography.end());
  const uint32_t lengthBefore = string.length();
  std::vector<double> total;
  for (auto _ : state) {
    window->repaint();
    const auto start = BenchClock::now();
    document->bibliography().bibliographyScanJobApplyScan(nullptr, nullptr, &finals, nullptr, '(', false, false, true,
                                                          true, rtf);
    window->repaint();
    total.push_back(benchMilliseconds(BenchClock::now() - start));
    state.PauseTiming();
    if (string.length() <= lengthBefore) state.SkipWithError("the scan changed nothing");
    document->lwUndoManager()->idleBeat();
    document->undo();
    document->lwUndoManager()->idleBeat();
    window->repaint();
    if (string.length() != lengthBefore) state.SkipWithError("the undo left the text changed");
    state.ResumeTiming();
  }
  state.counters["scan_to_paint_p50_ms"] = benchPercentile(total, 0.5);
  state.counters["scan_to_paint_max_ms"] = benchPercentile(total, 1.0);
  state.counters["pages"] = double(view->pageViews().size());
}
BENCHMARK(BM_ScanOf2000CitationsToPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return runDesktopBenchmarks(argc, argv, desktopBenchMixedPackage("citation-scan"));
}
