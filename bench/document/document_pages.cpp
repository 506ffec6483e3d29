// The document object over the large mixed Hebrew/Arabic/English document (tools/layout/MixedDocumentGenerator.h:
// 4,000 paragraphs, a footnote in every third, about 500 A4 pages) read from a zipped package:
//   - open: the file read into a new document, its first pages laid out and the first drawn at 100 % into an image
//     (the road from a file to the first page a window shows), then the rest laid out as the later passes do (the
//     longest pass as a counter: the window answers between passes);
//   - every page: each page's render tree made and drawn at 100 % into an image, as a window shows it when the
//     page first scrolls into view (median and 99th percentile per page as counters; target under 16 ms);
//   - typing: one character typed into the middle paragraph and laid out again through the document's deferred
//     text flow, with the pages to draw again (median and 99th percentile as counters);
//   - a click into a footnote and back into the main text, through the document;
//   - an empty new document made and its one page drawn;
//   - an autosave after a typed character: what the main thread spends on it (the snapshot's write goes on in the
//     background; target under a frame, 16 ms), beside a save the person asks for, written at once.
// The resident memory after drawing every page is reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchMixedPackage.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "model/values/LWBool.h"
#include "editing/LWStringEditing.h"
#include "model/notes/LWNote.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/graphics/GraphicsContext.h"

// fontconfig keeps a block of its configuration for the whole process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

const std::filesystem::path& documentFile() {
  static const std::filesystem::path path = [] {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavren-document-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::path generated = folder / "mixed-4000-generated.tavren";
    std::filesystem::path file = folder / "mixed-4000.tavren";
    if (!std::filesystem::exists(file)) {
      writeMixedDocumentPackage(generated, 4000);
      // Saved once by the application, as the documents it opens are.
      pf::Ref<LWTavrenDocument> saved =
          LWTavrenDocument::documentWithContentsOfFile(generated, pf::String(), nullptr);
      if (saved) saved->saveDocumentAs(file, nullptr);
    }
    return file;
  }();
  return path;
}

double percentile(std::vector<double> times, double p) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, size_t(p * double(times.size())))];
}

bool drawAtActualSize(LWTavrenDocument& document, uint32_t index) {
  const pf::Size size = document.pageSize(index);
  pf::Ref<pf::GraphicsContext> context =
      pf::GraphicsContext::imageContext(int32_t(std::ceil(size.width)), int32_t(std::ceil(size.height)));
  LWRenderDrawOptions options;
  options.onScreen = true;
  return context && document.drawPage(index, *context, options);
}

void BM_OpenAndDrawFirstPage(benchmark::State& state) {
  const std::filesystem::path& file = documentFile();
  uint32_t pages = 0;
  using Clock = std::chrono::steady_clock;
  double read = 0, layout = 0, draw = 0, rest = 0, longestPass = 0;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current(&loop);
  for (auto _ : state) {
    pf::Ref<pf::Error> error;
    const auto t0 = Clock::now();
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    if (!document) {
      state.SkipWithError("the document cannot be read");
      return;
    }
    const auto t1 = Clock::now();
    document->ensureFirstPagesLaidOut();
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(drawAtActualSize(*document, 0));
    const auto t3 = Clock::now();
    while (!document->isLaidOutCompletely()) {
      const auto p0 = Clock::now();
      loop.runOnce(pf::DefaultRunLoopMode);
      longestPass = std::max(longestPass, std::chrono::duration<double, std::milli>(Clock::now() - p0).count());
    }
    pages = document->pageCount();
    rest += std::chrono::duration<double, std::milli>(Clock::now() - t3).count();
    read += std::chrono::duration<double, std::milli>(t1 - t0).count();
    layout += std::chrono::duration<double, std::milli>(t2 - t1).count();
    draw += std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
  const double n = double(state.iterations());
  state.counters["pages"] = pages;
  state.counters["read_ms"] = read / n;
  state.counters["first_pages_ms"] = layout / n;
  state.counters["draw_ms"] = draw / n;
  state.counters["first_page_ms"] = (read + layout + draw) / n;
  state.counters["rest_layout_ms"] = rest / n;
  state.counters["longest_pass_ms"] = longestPass;
}
BENCHMARK(BM_OpenAndDrawFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrawEveryPage(benchmark::State& state) {
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(documentFile(), pf::String(), nullptr);
  if (!document) {
    state.SkipWithError("the document cannot be read");
    return;
  }
  document->ensureLaidOut();
  std::vector<double> times;
  for (auto _ : state) {
    times.clear();
    for (uint32_t i = 0; i < document->pageCount(); ++i) {
      const auto begin = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(drawAtActualSize(*document, i));
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
  }
  state.counters["pages"] = document->pageCount();
  state.counters["median_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
  state.counters["max_ms"] = percentile(times, 1.0);
  state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_DrawEveryPage)->Unit(benchmark::kMillisecond)->Iterations(1);

// The document read once and laid out, shared by the benchmarks that edit it; null (the benchmark skipped) when it
// cannot be read.
LWTavrenDocument* laidOutDocument(benchmark::State& state) {
  static pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(documentFile(), pf::String(), nullptr);
  if (!document) {
    state.SkipWithError("the document cannot be read");
    return nullptr;
  }
  document->ensureLaidOut();
  return document.get();
}

void BM_TypedCharacter(benchmark::State& state) {
  LWTavrenDocument* document = laidOutDocument(state);
  if (!document) return;
  LWString& string = *document->textModel()->textWrapper();
  const uint32_t at = string.paragraphStartAtOffset(string.length() / 2) + 3;
  pf::Ref<pf::AttributedString> character = pf::make<pf::AttributedString>(
      pf::String(u"x"), string.skankyGetMutableAttributedString()->attributesAtIndex(at));
  std::vector<double> times;
  bool typed = false;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    if (typed)
      string.removeCharactersInRange(pf::Range{at, 1}, true, false);
    else
      string.insertAttributedCharacters(*character, at, true, false);
    typed = !typed;
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  document->lwUndoManager()->reset();
  state.counters["median_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
  state.counters["layout_passes"] = document->lastLayoutPasses();
}
BENCHMARK(BM_TypedCharacter)->Unit(benchmark::kMillisecond)->Iterations(200);

// A click into a footnote of the middle of the document and back into the main text, through the document's own
// selection path (the switch and its deferred work, layout included); median and 99th percentile of the round
// trip as counters. Target: under 5 ms.
void BM_MainTextToFootnoteAndBack(benchmark::State& state) {
  LWTavrenDocument* document = laidOutDocument(state);
  if (!document) return;
  const pf::AttributedString& text = *document->textModel()->text();
  pf::Ref<LWNote> note;
  uint32_t noteOffset = 0;
  for (uint32_t i = text.length() / 2; i < text.length() && !note; ++i)
    if ((note = pf::Ref<LWNote>(pf::cast<LWNote>(text.attributeAtIndex(kInlineNoteKey, i).get())))) noteOffset = i;
  if (!note) {
    state.SkipWithError("no footnote in the second half");
    return;
  }
  const pf::Ref<LWDocumentPart> notePart = LWDocumentPart::documentPartWithNote(note);
  const pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
  std::vector<double> times;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(1), 0), *notePart, 0);
    document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(noteOffset + 1), 0), *main, 0);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  state.counters["median_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
  state.counters["pages"] = document->pageCount();
}
BENCHMARK(BM_MainTextToFootnoteAndBack)->Unit(benchmark::kMillisecond)->Iterations(200);

// The height of the first page's header dragged, one move after another, through the document (the header shown
// on every page first); median and 99th percentile of a move, with the pages laid out, as counters, then the time
// the rest of the pages take after the drag ends. A move should take about what a typed character takes.
void BM_HeaderHeightDragMove(benchmark::State& state) {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current(&loop);
  LWTavrenDocument* document = laidOutDocument(state);
  if (!document) return;
  LWString& main = *document->textModel()->textWrapper();
  main.startModification();
  LWStringApplyPageAttribute(main, hooterVisibilityOverrideKeyForPageType(1, true), pf::Ref<pf::Object>(LWBool::yes()),
                             pf::Range{0, document->textModel()->text()->length()}, nullptr);
  main.endModification();
  document->lwUndoManager()->reset();
  document->ensureLaidOut();
  const pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(0, 1, 0);
  if (!document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *header, 0)) {
    state.SkipWithError("the header cannot be edited");
    return;
  }
  std::vector<double> times;
  uint32_t step = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    document->setHooterOverrideHeight(30.0f + float(step++ % 40), false);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  state.counters["median_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
  state.counters["pages_while_dragging"] = document->pageCount();
  const auto released = std::chrono::steady_clock::now();
  document->endHooterHeightChanges();
  for (int pass = 0; pass < 10000 && !document->isLaidOutCompletely(); ++pass) loop.runOnce(pf::DefaultRunLoopMode);
  state.counters["rest_after_release_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - released).count();
  state.counters["pages"] = document->pageCount();
  document->lwUndoManager()->reset();
}
BENCHMARK(BM_HeaderHeightDragMove)->Unit(benchmark::kMillisecond)->Iterations(40);

// An autosave of the document with a character typed before it: the time the call keeps the main thread (the
// keys of a typist wait that long) as median and maximum, and the time until the background write has ended.
// BM_SaveDocument: the explicit save, written at once, for comparison.
void BM_AutosaveStall(benchmark::State& state) {
  LWTavrenDocument* document = laidOutDocument(state);
  if (!document) return;
  const std::filesystem::path file = documentFile().parent_path() / "autosaved.tavren";
  if (!document->saveDocumentAs(file, nullptr)) {
    state.SkipWithError("the document cannot be saved");
    return;
  }
  LWString& string = *document->textModel()->textWrapper();
  const uint32_t at = string.paragraphStartAtOffset(string.length() / 2) + 3;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current(&loop);
  std::vector<double> stalls, written;
  for (auto _ : state) {
    string.insertAttributedCharacters(*pf::make<pf::AttributedString>(
                                          pf::String(u"x"), string.skankyGetMutableAttributedString()->attributesAtIndex(at)),
                                      at, true, false);
    const auto begin = std::chrono::steady_clock::now();
    document->performAutosave();
    stalls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    document->finishBackgroundWrites();
    written.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    if (document->isDocumentEdited()) state.SkipWithError("the autosave did not save");
  }
  document->lwUndoManager()->reset();
  state.counters["stall_median_ms"] = percentile(stalls, 0.5);
  state.counters["stall_max_ms"] = percentile(stalls, 1.0);
  state.counters["written_ms"] = percentile(written, 0.5);
}
BENCHMARK(BM_AutosaveStall)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveDocument(benchmark::State& state) {
  LWTavrenDocument* document = laidOutDocument(state);
  if (!document) return;
  const std::filesystem::path file = documentFile().parent_path() / "saved.tavren";
  for (auto _ : state)
    if (!document->saveDocumentAs(file, nullptr)) state.SkipWithError("the document cannot be saved");
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_NewEmptyDocument(benchmark::State& state) {
  for (auto _ : state) {
    auto document = pf::make<LWTavrenDocument>();
    document->ensureLaidOut();
    benchmark::DoNotOptimize(drawAtActualSize(*document, 0));
  }
}
BENCHMARK(BM_NewEmptyDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
