// A frame of a margin dragged on the page style editor's page miniature (420 by 420 points, a header with text and
// a footer shown): the drag event turned into margins, the editor's working copy changed and sent back, and the
// miniature drawn again.
// Target: under 16 ms.
// And a page style change on the large mixed Hebrew/Arabic/English document (about 500 A4 pages) in its window at
// 100 % (1000 by 900, Qt's offscreen platform): the document's page style given a new top margin (one undo step),
// the text laid out again on the new pages and the window repainted.
// Target: under 1.5 s.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "ui/styles/LWPageStyleEditor.h"
#include "ui/styles/LWPageWidgetView.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

using Clock = BenchClock;

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("page-style"); }

void BM_PageWidgetMarginDragFrame(benchmark::State& state) {
  LWTavrenLayoutStartup();
  pf::Ref<LWPageStyle> style = LWPageStyle::styleWithPageStyle(LWPageStyle::defaultPageStyle(), true);
  pf::Ref<LWSpreadPartAttributes> part = style->oddAttributes()->spreadPartWithFields(
      {{LWSpreadPartAttributes::kHasHeader, pf::Ref<pf::Object>(LWBool::yes())},
       {LWSpreadPartAttributes::kHasFooter, pf::Ref<pf::Object>(LWBool::yes())},
       {LWSpreadPartAttributes::kHeaderText, pf::make<pf::AttributedString>(pf::String("Chapter one — the header"))},
       {LWSpreadPartAttributes::kHeaderHeight, LWFloat::floatWithNumber(30)},
       {LWSpreadPartAttributes::kFooterHeight, LWFloat::floatWithNumber(24)}});
  style->setOddAttributes(part.get());
  LWPageStyleEditor editor(style.get(), nullptr, {595, 842});
  editor.beginSession(false);
  editor.allPageWidget->resize(420, 420);
  QApplication::processEvents();
  LWPageWidget& page = editor.allPageWidget->pageWidget();
  const pf::Point handle = page.contentFrame().border(LWPageWidgetContentFrame::top).referencePoint();
  page.mouseDown({handle, 1, false});
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    page.mouseDragged({{handle.x, handle.y - float(2 * (1 + i++ % 10))}, 1, false});
    editor.allPageWidget->renderPicture();
    times.push_back(benchMilliseconds(Clock::now() - start));
  }
  page.mouseUp({handle, 1, false});
  state.counters["p50_ms"] = benchPercentile(times, 0.5);
  state.counters["p99_ms"] = benchPercentile(times, 0.99);
  editor.cancelButton->click();
}
BENCHMARK(BM_PageWidgetMarginDragFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PageStyleChangeRepainted(benchmark::State& state) {
  LWTavrenLayoutStartup();
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
  if (!document) return state.SkipWithError("the mixed document did not open");
  std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
  document->ensureLaidOut();
  window->resize(1000, 900);
  window->show();
  QApplication::processEvents();
  LWPageStyle* style = document->pageStyleAtSelection();
  if (!style) return state.SkipWithError("the document has no page style");
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    pf::Ref<LWPageStyle> edited = LWPageStyle::styleWithPageStyle(style, false);
    edited->setMarginsAndOrientation(
        style->marginsAndOrientation()->marginsAndOrierntationBySettingTopMargin(float(80 + 10 * (i++ % 2))).get());
    const auto start = Clock::now();
    document->applyEditedStyle(style, edited.get());
    document->ensureLaidOut();
    LWIdleBeatManager::sharedManager()->idleBeat();
    QApplication::processEvents();
    window->documentView()->repaint();
    times.push_back(benchMilliseconds(Clock::now() - start));
  }
  state.counters["p50_ms"] = benchPercentile(times, 0.5);
  state.counters["pages"] = double(document->pageCount());
  window.reset();
  document = nullptr;
}
BENCHMARK(BM_PageStyleChangeRepainted)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
