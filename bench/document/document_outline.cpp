// The document's autotitles over the large mixed document (about 500 A4 pages, 4,000 paragraphs, a footnote in every
// third), its paragraphs numbered as headings:
//   - an outline drag: a chapter from the middle moved to the start through the outline's move, to the new layout
//     (target under 200 ms); every fortieth paragraph a heading (100 chapters);
//   - the outline after a keystroke: a character typed into a chapter's text, laid out again, then what the outline
//     view does on each layout run, the outline map read against the autotitle and bookmark maps (it rebuilds no
//     row when they did not change; target under 2 ms), 1,000 headings;
//   - a table of contents of 1,000 headings (every fourth paragraph) generated from the laid-out pages and
//     inserted at the start, to the new layout (target under 300 ms for the generation; the insertion's relayout is
//     reported beside it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/support/BenchMixedPackage.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWAutotitleSetupChange.h"
#include "editing/LWString.h"
#include "editing/LWTOCMap.h"
#include "features/outline/LWOutlineMap.h"
#include "layout/render/LWXRefMap.h"
#include "layout/document/LWTableOfContentsRendering.h"
#include "layout/layout/LWPlannedPage.h"
#include "model/text/LWAttributesAdditions.h"
#include "platform/foundation/ManualRunLoop.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

const std::filesystem::path& documentFile() {
  static const std::filesystem::path path = [] {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavren-outline-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / "mixed-4000.tavren";
    if (!std::filesystem::exists(file)) writeMixedDocumentPackage(file, 4000);
    return file;
  }();
  return path;
}

// The document read and laid out, every `every`th paragraph numbered as a level-0 heading (its first word the title).
pf::Ref<LWTavrenDocument> numberedDocument(uint32_t every) {
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(documentFile(), pf::String(), nullptr);
  if (!document) return nullptr;
  document->ensureLaidOut();
  LWAutotitleFlow* flow = document->autotitleSetup()->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0});
  flow->shouldAskForTitle = false;
  {
    const LWTavrenDocument::TriggersDisabled triggers(*document);
    // From the end, so that the offsets before each insertion stay as found.
    LWString& string = *document->textModel()->textWrapper();
    std::vector<uint32_t> starts{0};
    for (uint32_t i = 0; i + 1 < string.length(); ++i)
      if (string.characterAtIndex(i) == u'\r') starts.push_back(i + 1);
    for (size_t k = starts.size(); k-- > 0;) {
      if (k % every) continue;
      uint32_t word = starts[k];
      while (word < string.length() && string.characterAtIndex(word) != u' ' && string.characterAtIndex(word) != u'\r') ++word;
      document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(starts[k]), word - starts[k]),
                                        *LWDocumentPart::mainColumnPart(), 0);
      document->insertAutomaticNumberForFlow(flow);
    }
  }
  document->lwUndoManager()->closeAllOpenGroups();
  document->ensureLaidOut();
  return document;
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void BM_OutlineDragOfAChapter(benchmark::State& state) {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current(&loop);
  pf::Ref<LWTavrenDocument> document = numberedDocument(40);
  if (!document || document->autotitleMap()->elementsCount() < 10) {
    state.SkipWithError("the document cannot be read or numbered");
    return;
  }
  const uint32_t chapters = document->autotitleMap()->elementsCount();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!document->moveMapRange(pf::Range{chapters / 2, 1}, 0)) state.SkipWithError("the move was refused");
    document->ensureLaidOut();
    state.SetIterationTime(msSince(t0) / 1000.0);
    state.PauseTiming();
    document->lwUndoManager()->closeAllOpenGroups();
    document->undo();
    document->ensureLaidOut();
    state.ResumeTiming();
  }
  state.counters["pages"] = document->pageCount();
  state.counters["chapters"] = chapters;
}
BENCHMARK(BM_OutlineDragOfAChapter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_OutlineRefreshAfterAKeystroke(benchmark::State& state) {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current(&loop);
  pf::Ref<LWTavrenDocument> document = numberedDocument(4);
  if (!document) {
    state.SkipWithError("the document cannot be read");
    return;
  }
  auto outline = pf::make<LWOutlineMap>();
  LWBookmarksMap none;
  auto bookmarks = [&]() -> LWBookmarksMap& { return document->xrefMap() ? document->xrefMap()->bookmarksMap() : none; };
  outline->updateWithMaps(*document->autotitleMap(), bookmarks(), true);
  const uint32_t middle = document->textModel()->textWrapper()->length() / 2 + 3;
  bool changed = false;
  for (auto _ : state) {
    state.PauseTiming();
    document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(middle), 0),
                                      *LWDocumentPart::mainColumnPart(), 0);
    document->typeStringAtSelection(pf::String("x"));
    document->ensureLaidOut();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    changed = outline->updateWithMaps(*document->autotitleMap(), bookmarks(), false) || changed;
    state.SetIterationTime(msSince(t0) / 1000.0);
  }
  state.counters["headings"] = document->autotitleMap()->elementsCount();
  state.counters["rebuilt"] = changed ? 1 : 0;
}
BENCHMARK(BM_OutlineRefreshAfterAKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

class Pages final : public LWTOCPageMap {
 public:
  explicit Pages(LWTavrenDocument& document) : document_(document) {}
  pf::Object* pageModelForPageIndex(uint32_t i) const override {
    return i < document_.pageCount() ? document_.plannedPage(i)->pageModel() : nullptr;
  }

 private:
  LWTavrenDocument& document_;
};

void BM_TableOfContentsOf1000Headings(benchmark::State& state) {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current(&loop);
  pf::Ref<LWTavrenDocument> document = numberedDocument(4);
  if (!document) {
    state.SkipWithError("the document cannot be read");
    return;
  }
  const pf::AttributedString& text = *document->textModel()->text();
  double generation = 0, insertion = 0;
  size_t length = 0;
  for (auto _ : state) {
    // What the command generates: the autotitles collected, each one's page found, the entries rendered.
    const auto t0 = Clock::now();
    auto map = pf::make<LWTOCMap>();
    map->setAutotitleSetup(pf::Ref<LWAutotitleSetup>(document->autotitleSetup()));
    map->addAutotitles(LWAutotitleStringAdditions::collectUsedAutotitles(text));
    map->startAutotitleItaration();
    for (uint32_t o = map->nextAutotitleOffset(); o != LWTOCMap::kNotFound; o = map->nextAutotitleOffset())
      map->setIteratorPageIndex(document->pageIndexOfMainTextOffset(o));
    pf::Ref<pf::MutableAttributedString> table = map->generateTOC(
        *dictionaryByRemovingInlineAttributes(*text.attributesAtIndex(0), false), Pages(*document), true,
        [](const LWAutotitleFormat& f, LWAutotitleStreamSpec s, const LWTOCMap::Grid& p, const LWTOCMap::Grid& i,
           const pf::AttributedString* t, const LWAutotitleSetup& setup, const pf::Dictionary& a, pf::Object* page) {
          return LWRenderTableOfContentsEntry(f, s, p, i, t, setup, a, page);
        });
    generation += msSince(t0);
    length = table ? table->length() : 0;
    // The command itself, to the new layout.
    document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                      *LWDocumentPart::mainColumnPart(), 0);
    const auto t1 = Clock::now();
    document->insertTableOfContents();
    insertion += msSince(t1);
    state.SetIterationTime(msSince(t0) / 1000.0);
    state.PauseTiming();
    document->lwUndoManager()->closeAllOpenGroups();
    document->undo();
    document->ensureLaidOut();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["headings"] = document->autotitleMap()->elementsCount();
  state.counters["generation_ms"] = generation / n;
  state.counters["insert_to_layout_ms"] = insertion / n;
  state.counters["table_chars"] = double(length);
}
BENCHMARK(BM_TableOfContentsOf1000Headings)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
