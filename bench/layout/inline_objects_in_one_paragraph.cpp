// Inline objects gathered in one paragraph, laid out fresh: 3,200 footnote references in one paragraph (target: laid
// out under 0.5 s; beside it the same notes in paragraphs of their own) and 6,400 cross-references in one paragraph
// (target: under 50 MB resident for the layout). Counters: the layout's seconds and the resident megabytes it added.
// The notes in one paragraph also written as a PDF as the previewer writes it (in parts), 1,250 to 10,000 of them
// (target: linear, each doubling of the notes at most 2.5 times the seconds).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/BenchMixedPackage.h"
#include "layout/document/LWTextModelLayout.h"
#include "platform/graphics/PDFDocument.h"
#include "tests/plugins/preview/PreviewTestSupport.h"

namespace {

// A few words, then the object, count times: in one paragraph, or each in a paragraph of its own.
preview_test::Document objectsDocument(uint32_t count, bool notes, bool oneParagraph) {
  preview_test::Document document;
  document.addParagraph(u"Objects follow.");
  for (uint32_t k = 0; k < count; k++) {
    if (!oneParagraph) document.addParagraph(u"");
    document.text->appendAttributedString(
        *pf::make<pf::AttributedString>(pf::String(u" the godwits feed along the tide line "), document.attributes()));
    if (notes)
      document.addFootnote(u"A note on godwits.");
    else
      document.addReference("nowhere");
  }
  return document;
}

void layOut(benchmark::State& state, bool notes, bool oneParagraph) {
  preview_test::Document document = objectsDocument(uint32_t(state.range(0)), notes, oneParagraph);
  pf::Ref<LWTextModel> model = document.model();
  double seconds = 0, megabytes = 0;
  size_t pages = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const double before = residentMegabytes();
    const auto begin = std::chrono::steady_clock::now();
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    megabytes = residentMegabytes() - before;
    pages = layout->pages.size();
    state.SetIterationTime(seconds);
  }
  state.counters["seconds"] = seconds;
  state.counters["layout_MB"] = megabytes;
  state.counters["pages"] = double(pages);
}

void BM_NotesInOneParagraph(benchmark::State& state) { layOut(state, true, true); }

void BM_NotesInOneParagraphToPDF(benchmark::State& state) {
  preview_test::Document document = objectsDocument(uint32_t(state.range(0)), true, true);
  // With TAVREN_NOTES_PACKAGE_DIR set, the document is also written there as notes-<count>.tavren, so that the
  // previewer's whole run (`tavren-previewer --pdf`) can be timed on it.
  if (const char* folder = std::getenv("TAVREN_NOTES_PACKAGE_DIR"))
    document.writeZippedPackage(std::filesystem::path(folder) / ("notes-" + std::to_string(state.range(0)) + ".tavren"));
  pf::Ref<LWTextModel> model = document.model();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tavren-notes-pdf-" + std::to_string(getpid()) + ".pdf");
  double seconds = 0;
  size_t pages = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
    auto pdf = pf::make<pf::PDFDocument>(path);
    pdf->setWritesInParts(true);
    pages = LWDrawTextModelPagesToPDF(*layout, *pdf, 0);
    if (!pdf->close()) state.SkipWithError("the PDF was not written");
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove(path);
  state.counters["seconds"] = seconds;
  state.counters["pages"] = double(pages);
}
void BM_NotesInParagraphsOfTheirOwn(benchmark::State& state) { layOut(state, true, false); }

// One paragraph of MiB characters of prose, or of "word " repeated, written as a package in
// TAVREN_NOTES_PACKAGE_DIR (long-<MiB>.tavren, words-<MiB>.tavren) for the previewer to be timed on.
void BM_WriteLongParagraphPackages(benchmark::State& state) {
  const char* folder = std::getenv("TAVREN_NOTES_PACKAGE_DIR");
  if (!folder) {
    state.SkipWithError("TAVREN_NOTES_PACKAGE_DIR is not set");
    return;
  }
  const size_t length = size_t(state.range(0)) << 20;
  for (auto _ : state) {
    for (const std::u16string& phrase : {std::u16string(u"The long paragraph goes on and on past every page. "),
                                         std::u16string(u"word ")}) {
      std::u16string text;
      while (text.size() < length) text += phrase;
      preview_test::Document document;
      document.addParagraph(text);
      const std::string name = (phrase.size() > 5 ? "long-" : "words-") + std::to_string(state.range(0)) + ".tavren";
      document.writeZippedPackage(std::filesystem::path(folder) / name);
    }
  }
}
void BM_ReferencesInOneParagraph(benchmark::State& state) { layOut(state, false, true); }

}  // namespace

BENCHMARK(BM_NotesInOneParagraph)->Arg(1600)->Arg(3200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesInOneParagraphToPDF)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLongParagraphPackages)->Arg(5)->Arg(10)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesInParagraphsOfTheirOwn)->Arg(3200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferencesInOneParagraph)->Arg(6400)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
