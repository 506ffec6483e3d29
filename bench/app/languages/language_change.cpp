// A text's language changed over 100 paragraphs of the large mixed Hebrew/Arabic/English document (4,000
// paragraphs, about 500 A4 pages), shown at 100 % in a 1000 by 900 window on Qt's offscreen platform: from the
// change (what Format > Language does: the selection's character editor sets the language) to the window painted
// again, the layout run included; Hebrew and English in turn. Target: under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <vector>

#include "app/LWTextLanguageManager.h"
#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "editors/text/LWAttributesEditor.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("language-change"); }

void BM_LanguageOf100ParagraphsToPaint(benchmark::State& state) {
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
  if (!document) return state.SkipWithError("the document cannot be opened");
  std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
  document->ensureLaidOut();
  window->resize(1000, 900);
  window->show();
  QApplication::processEvents();
  window->documentView()->setFocus();
  LWString& string = *document->textModel()->textWrapper();
  const uint32_t start = string.paragraphStartAtOffset(string.length() / 2);
  uint32_t end = start;
  for (int i = 0; i < 100 && end < string.length(); ++i) end = string.paragraphEndAtOffset(end) + 1;
  LWTextEditor* editor = document->mainTextEditor();
  editor->setSelectedRange({start, end - start});
  auto* characters = dynamic_cast<LWCharacterEditorImp*>(editor->attributesEditorForKey(LWCharacterAttributesEditorKey));
  LWTextLanguageManager* languages = LWTextLanguageManager::sharedManager();
  LWTextLanguage* pair[] = {languages->languageWithID("he"), languages->languageWithID("en")};
  if (!characters || !pair[0] || !pair[1]) return state.SkipWithError("no character editor or languages");
  window->repaint();
  std::vector<double> toPaint;
  int i = 0;
  for (auto _ : state) {
    const auto begin = BenchClock::now();
    characters->setCurrentTextLanguage(pair[i++ % 2]);
    document->ensureLaidOut();
    window->repaint();
    toPaint.push_back(benchMilliseconds(BenchClock::now() - begin));
  }
  state.counters["paragraphs"] = 100;
  state.counters["change_to_paint_p50_ms"] = benchPercentile(toPaint, 0.5);
  state.counters["change_to_paint_max_ms"] = benchPercentile(toPaint, 1.0);
}
BENCHMARK(BM_LanguageOf100ParagraphsToPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
