// Pasting in the document window over the large mixed Hebrew/Arabic/English document (4,000 paragraphs, about 500
// A4 pages) opened from its zipped package, shown at 100 % in a 1000 by 900 window on Qt's offscreen platform: 100
// paragraphs of the document (about 50 KB of mixed text) copied to the window system's clipboard in every form,
// then pasted into a paragraph in the middle of the text through the Edit menu's command, timed from the command to
// the window painted again with the pasted text and the caret after it. Each paste is undone (not timed) so that
// every paste meets the same document.
// Target: under 100 ms from the paste to the repainted screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "foundation/runtime/LWUndoManager.h"
#include "platform/ui/LWMimeDataPasteboard.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_Paste100ParagraphsToPaint(benchmark::State& state) {
  LWClipboardPasteboard::install();
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(desktopBenchMixedPackage("paste-latency"), pf::String(), &error);
  if (!document) return state.SkipWithError("the document cannot be opened");
  std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
  document->ensureLaidOut();
  window->resize(1000, 900);
  window->show();
  QApplication::processEvents();
  LWTextDocumentView* view = window->documentView();
  view->setFocus();
  LWString& string = *document->textModel()->textWrapper();
  LWTextEditor* editor = document->mainTextEditor();
  // 100 paragraphs from the first quarter of the text, copied.
  const uint32_t from = string.paragraphStartAtOffset(string.length() / 4);
  uint32_t to = from;
  for (int i = 0; i < 100; ++i) to = string.paragraphEndAtOffset(to);
  editor->setSelectedRange({from, to - from});
  document->performTextCommand("copy:");
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  if (!copied || !copied->hasFormat("application/x-tavren-attributed-string"))
    return state.SkipWithError("nothing was copied");
  const double kilobytes = double(copied->text().toUtf8().size()) / 1024.0;
  // The caret a few characters into the middle paragraph, in view.
  const uint32_t at = string.paragraphStartAtOffset(string.length() / 2) + 3;
  const uint32_t lengthBefore = string.length();
  std::vector<double> total, edit;
  for (auto _ : state) {
    editor->setSelectedRange({at, 0});
    view->updateSelectionDrawing(true);
    window->repaint();
    const auto start = Clock::now();
    document->performTextCommand("paste:");
    const auto pasted = Clock::now();
    window->repaint();
    total.push_back(ms(Clock::now() - start));
    // The paste with its layout run and hand-over; the rest is the paint.
    edit.push_back(ms(pasted - start));
    state.PauseTiming();
    if (string.length() <= lengthBefore) state.SkipWithError("nothing was pasted");
    document->lwUndoManager()->idleBeat();
    document->undo();
    document->lwUndoManager()->idleBeat();
    window->repaint();
    if (string.length() != lengthBefore) state.SkipWithError("the undo left the text changed");
    state.ResumeTiming();
  }
  state.counters["pasted_kb"] = kilobytes;
  state.counters["paste_to_paint_p50_ms"] = percentile(total, 0.5);
  state.counters["paste_to_paint_max_ms"] = percentile(total, 1.0);
  state.counters["paste_and_layout_p50_ms"] = percentile(edit, 0.5);
  state.counters["pages"] = double(view->pageViews().size());
}
BENCHMARK(BM_Paste100ParagraphsToPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return runDesktopBenchmarks(argc, argv, desktopBenchMixedPackage("paste-latency"));
}
