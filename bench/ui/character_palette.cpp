// The character palette over the large mixed Hebrew/Arabic/English document (4,000 paragraphs, about 500 A4 pages)
// in its window at 100 % (1000 by 900, Qt's offscreen platform), the main text's character editor the palette's
// front client:
//   - a caret move: from the selection set to the palette's controls adjusted, the caret moved within one run
//     (the attributes shown stay the same: no control is touched) and between a bold word and plain text (every
//     control set again);
//   - the family popup built over every installed family;
//   - Control-B on a selection of 100 paragraphs in the middle of the text, from the key event reaching the document
//     view to the window painted again (bold and plain in turn).
// Targets: a caret move under 2 ms when nothing changed and under 5 ms when it did; the family popup under 100 ms;
// Control-B to the repainted window under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWString.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/fonts/LWFontManager.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWFontPopups.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

using Clock = BenchClock;
double ms(Clock::duration d) { return benchMilliseconds(d); }
double percentile(std::vector<double> v, double p) { return benchPercentile(std::move(v), p); }

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("character-palette"); }

// The application's side of the editors: the character palette handed out.
struct PaletteDelegate final : LWEditGlobalDelegate {
  std::filesystem::path learnedWordListFilePath() override { return std::filesystem::temp_directory_path() / "learned"; }
  pf::Object* attributesUI(UI which) override {
    return which == UI::characterAttributes ? &LWCharacterPalette::sharedPalette() : nullptr;
  }
};

struct Window {
  PaletteDelegate delegate;
  pf::Ref<LWTavrenDocument> document;
  std::unique_ptr<LWDocumentWindow> window;
  LWTextDocumentView* view = nullptr;
  LWTextEditor* editor = nullptr;
  uint32_t middle = 0;

  bool open() {
    LWTavrenLayoutStartup();
    LWEditGlobalDelegateManager::setDelegate(&delegate);
    LWCharacterPalette::sharedPalette().palette_surface()->show();
    pf::Ref<pf::Error> error;
    document = LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
    if (!document) return false;
    window.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    document->ensureLaidOut();
    window->resize(1000, 900);
    window->show();
    QApplication::processEvents();
    view = window->documentView();
    view->setFocus();
    editor = document->mainTextEditor();
    LWString& string = *document->textModel()->textWrapper();
    middle = string.paragraphStartAtOffset(string.length() / 2);
    editor->setSelectedRange({middle + 3, 0});
    view->updateSelectionDrawing(true);
    window->repaint();
    QApplication::processEvents();
    return LWCharacterPalette::sharedPalette().frontClient() ==
           dynamic_cast<LWCharacterEditorImp*>(editor->attributesEditorForKey(LWCharacterAttributesEditorKey));
  }
  ~Window() {
    window.reset();
    document = nullptr;
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }
};

void BM_PaletteCaretMove(benchmark::State& state) {
  const bool changes = state.range(0) != 0;
  Window w;
  if (!w.open()) return state.SkipWithError("the document's editor is not the palette's front client");
  LWCharacterPalette& palette = LWCharacterPalette::sharedPalette();
  // A bold word in the paragraph, to move between it and plain text.
  w.editor->setSelectedRange({w.middle + 20, 6});
  palette.toggleBold();
  const uint32_t plain[2] = {w.middle + 3, w.middle + 5};
  const uint32_t differing[2] = {w.middle + 3, w.middle + 23};
  std::vector<double> times;
  const uint64_t adjustsBefore = palette.adjustCount();
  int i = 0;
  for (auto _ : state) {
    const uint32_t at = (changes ? differing : plain)[i++ % 2];
    const auto start = Clock::now();
    w.editor->setSelectedRange({at, 0});
    times.push_back(ms(Clock::now() - start));
  }
  state.counters["p50_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
  state.counters["controls_adjusted"] = double(palette.adjustCount() - adjustsBefore);
}
BENCHMARK(BM_PaletteCaretMove)->Arg(0)->Arg(1)->ArgNames({"attributes_change"})->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_FamilyPopupBuilt(benchmark::State& state) {
  LWTavrenLayoutStartup();
  // The font manager's list is made once for the process, as in the application.
  const size_t families = LWFontManager::fontManager().systemFontList().size();
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    LWFamilyPopup popup;
    benchmark::DoNotOptimize(popup.count());
    times.push_back(ms(Clock::now() - start));
  }
  state.counters["families"] = double(families);
  state.counters["p50_ms"] = percentile(times, 0.5);
  state.counters["max_ms"] = percentile(times, 1.0);
}
BENCHMARK(BM_FamilyPopupBuilt)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ControlBOnHundredParagraphs(benchmark::State& state) {
  Window w;
  if (!w.open()) return state.SkipWithError("the document's editor is not the palette's front client");
  LWString& string = *w.document->textModel()->textWrapper();
  uint32_t end = w.middle;
  for (int p = 0; p < 100; ++p) end = string.paragraphRangeAtOffset(end).max();
  w.editor->setSelectedRange({w.middle, end - w.middle});
  w.window->repaint();
  std::vector<double> times, keys;
  for (auto _ : state) {
    const auto start = Clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, QString("\x02"));
    QApplication::sendEvent(w.view, &press);
    const auto key = Clock::now();
    w.window->repaint();
    times.push_back(ms(Clock::now() - start));
    keys.push_back(ms(key - start));
  }
  state.counters["p50_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
  // The part before the paint: the edit, its layout run and the hand-over of the pages.
  state.counters["edit_p50_ms"] = percentile(keys, 0.5);
  state.counters["characters"] = double(end - w.middle);
}
BENCHMARK(BM_ControlBOnHundredParagraphs)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
