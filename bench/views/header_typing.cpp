// Typing in a header edited in its page, over the large mixed Hebrew/Arabic/English document (4,000 paragraphs,
// about 500 A4 pages) opened from its zipped package, shown at 100 % in a 1000 by 900 window on Qt's offscreen
// platform: every page shows the header "Running head", and the header of the page in the middle of the text is
// being edited (its overlay shown), the caret at the end of its text.
//   - one typed character: from the key event reaching the document view to the window painted again with the
//     header's new line and the caret, the batch's wait for a further key included (key_to_paint), and with the
//     batch flushed at once (work); a letter and a Delete in turn, so the text stays as it was.
// Target: one character to the repainted header under 16 ms at the 99th percentile.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "layout/render/LWRenderedPage.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

using Clock = BenchClock;
double ms(Clock::duration d) { return benchMilliseconds(d); }
double percentile(std::vector<double> v, double p) { return benchPercentile(std::move(v), p); }

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("header-typing"); }

struct Window {
  pf::Ref<LWTavrenDocument> document;
  std::unique_ptr<LWDocumentWindow> window;
  LWTextDocumentView* view = nullptr;
  LWPageView* page = nullptr;

  bool open() {
    pf::Ref<pf::Error> error;
    document = LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
    if (!document) return false;
    // Every page's header shown, with a running head in the attributes of the text's first paragraph.
    LWString& main = *document->textModel()->textWrapper();
    const pf::Range all{0, main.length()};
    const pf::Ref<pf::Dictionary> first = document->textModel()->text()->attributesAtIndex(0);
    const pf::Ref<pf::MutableDictionary> attributes = dictionaryByExtractingParagraphAttributes(*first)->mutableCopy();
    attributes->addEntriesFromDictionary(*dictionaryByExtractingCharacterAttributes(*first));
    main.startModification();
    for (int32_t type = 0; type < 3; ++type) {
      LWStringApplyPageAttribute(main, hooterVisibilityOverrideKeyForPageType(type, true),
                                 pf::Ref<pf::Object>(LWBool::yes()), all, nullptr);
      LWStringApplyPageAttribute(main, hooterTextOverrideKeyForPageType(type, true),
                                 pf::make<pf::AttributedString>(pf::String(u"Running head\u0003"), attributes), all,
                                 nullptr);
    }
    main.endModification();
    document->lwUndoManager()->reset();
    window.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    document->ensureLaidOut();
    window->resize(1000, 900);
    window->show();
    QApplication::processEvents();
    view = window->documentView();
    view->setFocus();
    // The page in the middle of the text, scrolled into view with the caret, then its header entered.
    const uint32_t at = main.paragraphStartAtOffset(main.length() / 2) + 3;
    document->mainTextEditor()->setSelectedRange({at, 0});
    view->updateSelectionDrawing(true);
    QApplication::processEvents();
    page = view->pageViewWithOffset(at);
    LWRenderedPage* rendered = page ? page->pageRendering() : nullptr;
    if (!rendered || !rendered->headerFrame()) return false;
    const pf::Ref<LWDocumentPart> header =
        LWDocumentPart::documentPartWithHeader(rendered->pageIndex(), rendered->pageType(), rendered->pageRangeStart());
    if (!document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(12), 0), *header, 0))
      return false;
    window->repaint();
    QApplication::processEvents();
    return page->hooterOverlay() != nullptr;
  }
  void send(int key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &event);
  }
  void untilTypedAndPainted() {
    while (view->queuedKeyCount() > 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    window->repaint();
  }
};

void BM_HeaderCharacterToPaint(benchmark::State& state) {
  Window w;
  if (!w.open()) return state.SkipWithError("the header of the page in view cannot be edited");
  std::vector<double> keyToPaint, work;
  int i = 0;
  for (auto _ : state) {
    const bool letter = i++ % 2 == 0;
    const auto start = Clock::now();
    w.send(letter ? Qt::Key_X : Qt::Key_Backspace, letter ? QString("x") : QString("\b"));
    w.untilTypedAndPainted();
    keyToPaint.push_back(ms(Clock::now() - start));
    const bool again = i++ % 2 == 0;
    const auto begin = Clock::now();
    w.send(again ? Qt::Key_X : Qt::Key_Backspace, again ? QString("x") : QString("\b"));
    w.view->flushEventQueue();
    w.window->repaint();
    work.push_back(ms(Clock::now() - begin));
  }
  if (!w.page->hooterOverlay()) state.SkipWithError("the header's editing ended");
  state.counters["key_to_paint_p50_ms"] = percentile(keyToPaint, 0.5);
  state.counters["key_to_paint_p99_ms"] = percentile(keyToPaint, 0.99);
  state.counters["work_p50_ms"] = percentile(work, 0.5);
  state.counters["work_p99_ms"] = percentile(work, 0.99);
  state.counters["layout_runs"] = double(w.document->layoutRunCount());
}
BENCHMARK(BM_HeaderCharacterToPaint)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
