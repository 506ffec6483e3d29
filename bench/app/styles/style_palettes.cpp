// The style palettes over the large mixed Hebrew/Arabic/English document (4,000 paragraphs, about 500 A4 pages) in
// its window (Qt's offscreen platform), the application's character, paragraph, list, section and page style managers
// handing the main text's editors to the five style palettes, all activated and shown:
// - a caret move inside text of one style: what the style palettes cost (counted: calls to the clients for the
//   selection per move, one per palette that has a front client; list reloads, none) and its time;
// - a paragraph style applied to the whole text from the paragraph style palette (select all, Apply) and the whole
//   document laid out again. Target: under 1 s.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>
#include <filesystem>
#include <vector>

#include "app/styles/LWStyleMenuManagers.h"
#include "bench/support/BenchDesktop.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWString.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "foundation/runtime/LWBracket.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "ui/palettes/LWStylePalettes.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

// LeakSanitizer finds this hook by its name, hence the C linkage and the place outside the
// anonymous namespace. Leaks whose stack passes through one of the listed libraries are not
// reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

namespace {

using Clock = BenchClock;

std::filesystem::path mixedDocumentPackage() { return desktopBenchMixedPackage("style-palettes"); }

// The application's side of the editors: the style managers handed out, as the application delegate does.
struct StylesDelegate final : LWEditGlobalDelegate {
  std::filesystem::path learnedWordListFilePath() override { return std::filesystem::temp_directory_path() / "learned"; }
  pf::Object* attributesUI(UI which) override {
    if (which == UI::characterStyle) return LWNewCharacterStyleManager::sharedManager();
    if (which == UI::paragraphStyles) return LWNewParagraphStyleManager::sharedManager();
    if (which == UI::listStyles) return LWNewListStyleManager::sharedManager();
    if (which == UI::sectionStyles) return LWSectionStyleManager::sharedManager();
    if (which == UI::pageStyles) return LWNewPageStyleManager::sharedManager();
    return nullptr;
  }
};

// The palettes are shared objects that outlive a Scene, so whatever a Scene switches on in them
// has to be switched off again by its destructor.
const std::array<LWStylePalette*, 5>& allPalettes() {
  static const std::array<LWStylePalette*, 5> palettes{
      &LWCharacterStylePalette::sharedPalette(), &LWParagraphStylePalette::sharedPalette(),
      &LWListStylePalette::sharedPalette(), &LWSectionStylePalette::sharedPalette(),
      &LWPageStylePalette::sharedPalette()};
  return palettes;
}

// The setup both benchmarks share. The document and window may be used only after open() has
// returned true. A failed open() has already registered the delegate and activated the palettes,
// and the destructor undoes that as well.
struct Scene {
  StylesDelegate delegate;
  pf::Ref<LWTavrenDocument> document;
  std::unique_ptr<LWDocumentWindow> window;

  bool open() {
    LWTavrenLayoutStartup();
    LWEditGlobalDelegateManager::setDelegate(&delegate);
    for (LWStylePalette* palette : allPalettes()) {
      palette->palette_surface()->resize(240, 360);
      palette->palette_surface()->show();
      palette->setActivated(true);
    }
    pf::Ref<pf::Error> error;
    document = LWTavrenDocument::documentWithContentsOfFile(mixedDocumentPackage(), pf::String(), &error);
    if (!document) return false;
    window.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    document->ensureLaidOut();
    window->resize(1000, 900);
    window->show();
    QApplication::processEvents();
    window->documentView()->setFocus();
    return true;
  }
  // Taken down in reverse: the palettes are deactivated while the document still exists, and the
  // window goes before the document it shows. The delegate was registered by address, so it is
  // unregistered before the member itself is destroyed.
  ~Scene() {
    for (LWStylePalette* palette : allPalettes()) palette->setActivated(false);
    window.reset();
    document = nullptr;
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }
};

void BM_StylePalettesCaretMove(benchmark::State& state) {
  Scene scene;
  if (!scene.open()) return state.SkipWithError("the mixed document did not open");
  LWTextEditor* editor = scene.document->mainTextEditor();
  LWString& string = *scene.document->textModel()->textWrapper();
  const uint32_t first = string.paragraphStartAtOffset(string.length() / 2);
  // Placing the caret and letting pending events run before the baselines are read keeps the first
  // filling of the palettes out of the measured counts.
  editor->setSelectedRange({first + 2, 0});
  QApplication::processEvents();
  LWParagraphStylePalette& paragraphs = LWParagraphStylePalette::sharedPalette();
  // Without a client or any rows the palettes would have little to do, and the low figures would
  // look like a good result, so the run is reported as an error instead.
  if (!LWNewParagraphStyleManager::sharedManager()->frontClient() || paragraphs.styleList()->numberOfRows() == 0)
    return state.SkipWithError("the paragraph style palette shows no styles of the document");
  // Sums one counter, chosen by member function pointer, over the five palettes.
  auto total = [](uint64_t (LWStylePalette::*count)() const) {
    uint64_t sum = 0;
    for (LWStylePalette* palette : allPalettes()) sum += (palette->*count)();
    return sum;
  };
  const uint32_t places[2] = {first + 2, first + 3};
  // The counters belong to the shared palettes and may already be above zero, so only the
  // difference across the loop counts. For example, 12 before and 2012 after 400 moves gives 2000
  // / 400 = 5 calls per move.
  const uint64_t fetches = total(&LWStylePalette::selectionFetchCount);
  const uint64_t reloads = total(&LWStylePalette::reloadCount);
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    // No events are processed inside the loop, so the times and counts cover what happens within
    // setSelectedRange itself, not work left to the event loop.
    const auto start = Clock::now();
    editor->setSelectedRange({places[i++ % 2], 0});
    times.push_back(benchMilliseconds(Clock::now() - start));
  }
  const double moves = double(times.size());
  state.counters["p50_ms"] = benchPercentile(times, 0.5);
  state.counters["p99_ms"] = benchPercentile(times, 0.99);
  state.counters["client_calls_per_move"] = double(total(&LWStylePalette::selectionFetchCount) - fetches) / moves;
  state.counters["list_reloads"] = double(total(&LWStylePalette::reloadCount) - reloads);
  // Each comparison adds 0 or 1, so the sum runs from 0 to 5. It is the figure to hold
  // client_calls_per_move against.
  int clients = 0;
  clients += LWNewCharacterStyleManager::sharedManager()->frontClient() != nullptr;
  clients += LWNewParagraphStyleManager::sharedManager()->frontClient() != nullptr;
  clients += LWNewListStyleManager::sharedManager()->frontClient() != nullptr;
  clients += LWSectionStyleManager::sharedManager()->frontClient() != nullptr;
  clients += LWNewPageStyleManager::sharedManager()->frontClient() != nullptr;
  state.counters["palettes_with_client"] = clients;
}
BENCHMARK(BM_StylePalettesCaretMove)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_ApplyParagraphStyleToWholeDocument(benchmark::State& state) {
  Scene scene;
  if (!scene.open()) return state.SkipWithError("the mixed document did not open");
  LWTextEditor* editor = scene.document->mainTextEditor();
  LWParagraphStylePalette& paragraphs = LWParagraphStylePalette::sharedPalette();
  LWStyleSet* set = scene.document->textModel()->styleSet();
  pf::MutableArray* styles = set ? set->styles(LWStyleKind::paragraph) : nullptr;
  if (!styles || styles->isEmpty()) return state.SkipWithError("the document's set has no paragraph style");
  // The loop below uses indexes 0 and 1 through this same styles pointer, so it relies on the
  // array showing the style added here.
  if (styles->count() < 2) {
    // A second style to alternate with: a copy of the first under another name.
    pf::Ref<LWParagraphStyle> copy =
        LWParagraphStyle::styleWithParagraphStyle(static_cast<LWParagraphStyle*>(styles->objectAtIndex(0)), true);
    copy->setName(pf::String("Bench Heading"));
    {
      // The bracket pairs startModification with endModification, and the inner block ends the
      // modification before the palette list is rebuilt.
      LWBracket<LWStyleSet, &LWStyleSet::startModification, &LWStyleSet::endModification> modification(*set);
      set->addStyle(copy.get());
    }
    // Lists the new style, so that rowForStyle can find it in the loop.
    paragraphs.rebuildStyleList();
  }
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    // Selects the whole text afresh in every round and lets the palettes follow the selection
    // before a row is chosen.
    editor->setSelectedRange({0, editor->textLength()});
    QApplication::processEvents();
    // Rounds 0, 1, 2, 3 take styles 0, 1, 0, 1, so no round applies the style the previous one has
    // just set.
    const int row = paragraphs.rowForStyle(styles->objectAtIndex(uint32_t(i++ % 2)));
    if (row < 0) return state.SkipWithError("the style is not listed");
    paragraphs.selectRow(row);
    // The clock starts after the selection, the event processing and the row lookup, so the
    // reported percentiles hold only Apply and the layout. The library's own time per iteration
    // includes those preparations too.
    const auto start = Clock::now();
    paragraphs.applyStyleButton();
    scene.document->ensureLaidOut();
    times.push_back(benchMilliseconds(Clock::now() - start));
  }
  state.counters["p50_ms"] = benchPercentile(times, 0.5);
  state.counters["max_ms"] = benchPercentile(times, 1.0);
}
// Four rounds apply each of the two styles twice.
BENCHMARK(BM_ApplyParagraphStyleToWholeDocument)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) { return runDesktopBenchmarks(argc, argv, mixedDocumentPackage()); }
