// Spelling marks in the document window over the large mixed Hebrew/Arabic/English document (4,000 paragraphs,
// about 500 A4 pages, zipped package), at 100 % in a 1000 by 900 window on Qt's offscreen platform, spell-as-you-type
// per word, the text in the languages of the system's dictionaries (Hebrew paragraphs in he, the others in en_US):
//   - space_to_mark: typing the space after a misspelt word in a paragraph in the middle, from the key event to the
//     window painted with the word's mark (the check, the layout run of the paragraph, the paint);
//   - visible_page: every word of the visible page checked and marked, the marks put onto the laid-out lines and
//     the page painted again with them (as after the spelling mode is switched on), with its parts: the check (with
//     the marks put on the lines and drawn into the page's picture) and the layout run (none is needed).
// Target: the marks of a visible page drawn within 5 ms of a keystroke.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWSpellingMarks.h"
#include "editing/LWString.h"
#include "editors/text/LWTextEditor.h"
#include "layout/layout/LWPlannedPage.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWTextLanguage.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/ui/RunLoopQt.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\nleak:libenchant\nleak:libhunspell\n";
}

namespace {

using Clock = BenchClock;
double ms(Clock::duration d) { return benchMilliseconds(d); }
double percentile(std::vector<double> v, double p) { return benchPercentile(std::move(v), p); }

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("spelling-marks"); }

struct LearnedWords final : LWEditGlobalDelegate {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "tavren-bench-learned.xml";
  std::filesystem::path learnedWordListFilePath() override { return path; }
};

struct Window {
  LearnedWords delegate;
  pf::Ref<LWTavrenDocument> document;
  std::unique_ptr<LWDocumentWindow> window;
  LWTextDocumentView* view = nullptr;
  uint32_t paragraph = 0;

  bool open() {
    LWEditGlobalDelegateManager::setDelegate(&delegate);
    pf::SpellChecker::setSharedSpellChecker(
        pf::make<pf::SpellChecker>(std::filesystem::temp_directory_path() / "tavren-bench-learned.txt"));
    LWTextEditor::setDefaultSpellAsYouTypeMode(1);
    pf::Ref<pf::Error> error;
    document = LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
    if (!document) return false;
    // Each paragraph in the language of its script.
    pf::MutableAttributedString& text = *document->textModel()->textWrapper()->skankyGetMutableAttributedString();
    LWString& string = *document->textModel()->textWrapper();
    auto english = LWTextLanguage::languageWithName(pf::String(u"English"), pf::String(u"en-bench"), 0,
                                                    pf::String(u"en_US"), pf::String());
    auto hebrew = LWTextLanguage::languageWithName(pf::String(u"Hebrew"), pf::String(u"he-bench"), 0,
                                                   pf::String(u"he"), pf::String());
    for (uint32_t at = 0; at < text.length();) {
      const pf::Range p = string.paragraphRangeAtOffset(at);
      if (p.length == 0) break;
      const char16_t first = text.string().characterAtIndex(p.location);
      text.addAttribute(kTextLanguageKey, pf::Ref<pf::Object>(first >= 0x0590 && first < 0x0600 ? hebrew : english),
                        p);
      at = p.max();
    }
    window.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    document->ensureLaidOut();
    window->resize(1000, 900);
    window->show();
    QApplication::processEvents();
    view = window->documentView();
    view->setFocus();
    // An English paragraph in the middle, the caret at its start.
    const std::u16string all = text.string().u16();
    const size_t found = all.find(u"\rThe ", all.size() / 2);
    if (found == std::u16string::npos) return false;
    paragraph = uint32_t(found + 1);
    document->mainTextEditor()->setSelectedRange({paragraph, 0});
    view->updateSelectionDrawing(true);
    window->repaint();
    QApplication::processEvents();
    return view->caretRect().has_value();
  }
  ~Window() {
    window.reset();
    document = nullptr;
    LWTextEditor::setDefaultSpellAsYouTypeMode(0);
    pf::SpellChecker::setSharedSpellChecker(nullptr);
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }
  void type(const QString& text) {
    for (QChar c : text) {
      QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(view, &event);
    }
  }
  bool markedAt(uint32_t offset) {
    pf::MutableAttributedString& text = *document->textModel()->textWrapper()->skankyGetMutableAttributedString();
    return bool(text.attributeAtIndex(kCharacterSpellingKey, offset));
  }
};

void BM_SpaceAfterAMisspeltWordToItsMark(benchmark::State& state) {
  pf::QtRunLoop runLoop;
  Window w;
  if (!w.open()) return state.SkipWithError("the document cannot be opened with the caret in view");
  std::vector<double> toMark;
  int unmarked = 0;
  for (auto _ : state) {
    w.type("wrold");
    w.view->flushEventQueue();
    w.window->repaint();
    const auto start = Clock::now();
    w.type(" ");
    w.view->flushEventQueue();
    w.window->repaint();
    toMark.push_back(ms(Clock::now() - start));
    if (!w.markedAt(w.paragraph)) ++unmarked;
    // Back to the text as it was.
    w.document->deleteTextForward(false, false, 6);
    QApplication::processEvents();
  }
  state.counters["unmarked"] = unmarked;
  state.counters["space_to_mark_p50_ms"] = percentile(toMark, 0.5);
  state.counters["space_to_mark_p99_ms"] = percentile(toMark, 0.99);
}
BENCHMARK(BM_SpaceAfterAMisspeltWordToItsMark)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_MarksOfTheVisiblePage(benchmark::State& state) {
  pf::QtRunLoop runLoop;
  Window w;
  if (!w.open()) return state.SkipWithError("the document cannot be opened with the caret in view");
  LWPageView* page = w.view->pageViewWithOffset(w.paragraph);
  if (!page || !page->pagePlan()) return state.SkipWithError("no page shows the caret");
  const auto& pages = w.view->pageViews();
  const size_t index = size_t(std::find(pages.begin(), pages.end(), page) - pages.begin());
  const uint32_t begin = page->pagePlan()->logicalOffset();
  const uint32_t end = index + 1 < pages.size() && pages[index + 1]->pagePlan()
                           ? pages[index + 1]->pagePlan()->logicalOffset()
                           : w.document->textModel()->textWrapper()->length();
  const pf::Range pageRange{begin, end - begin};
  std::vector<double> times, check, layout;
  size_t marks = 0;
  for (auto _ : state) {
    LWString& string = *w.document->textModel()->textWrapper();
    LWSpellingMarks::removeSpellingMarksInRange(*string.skankyGetMutableAttributedString(), pageRange);
    string.demageRenderingAtRange(pageRange);
    QApplication::processEvents();
    w.window->repaint();
    const auto start = Clock::now();
    w.document->disableTriggers();
    w.document->mainTextEditor()->setSelectedRange(pageRange);
    w.document->mainTextEditor()->checkSpellingInSelection();
    const auto checked = Clock::now();
    w.document->enableTriggers();
    const auto laidOut = Clock::now();
    w.window->repaint();
    times.push_back(ms(Clock::now() - start));
    check.push_back(ms(checked - start));
    layout.push_back(ms(laidOut - checked));
    marks = 0;
    for (uint32_t at = pageRange.location; at < pageRange.max(); at++) marks += w.markedAt(at) ? 1 : 0;
  }
  state.counters["page_characters"] = double(pageRange.length);
  state.counters["marked_characters"] = double(marks);
  state.counters["visible_page_p50_ms"] = percentile(times, 0.5);
  state.counters["visible_page_p99_ms"] = percentile(times, 0.99);
  // The parts: the words checked and marked on their lines, then the layout run that follows (the rest is the
  // paint of the window).
  state.counters["check_p50_ms"] = percentile(check, 0.5);
  state.counters["layout_p50_ms"] = percentile(layout, 0.5);
}
BENCHMARK(BM_MarksOfTheVisiblePage)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
