// The interchange formats on the large mixed document of the layout benchmarks (4,000 paragraphs of Hebrew, Arabic
// and English, two of three right to left, a footnote in every third): RTF out (target under 0.5 s) and plain text
// out (under 0.1 s); and OPML out and in of an outline of 10,000 headings with notes (under 0.5 s both ways).

#include <benchmark/benchmark.h>

#include <string>

#include "interchange/opml/LWOPMLDocumentBuilder.h"
#include "interchange/opml/LWOPMLExporter.h"
#include "interchange/opml/LWOPMLParser.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/layout/LWAutotitleMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFloat.h"
#include "model/values/LWParagraphDirection.h"
#include "tools/layout/MixedDocumentGenerator.h"
#include "bench/interchange/BenchMixedDocument.h"

namespace {

using interchange_bench::Document;
using interchange_bench::document;

// The shared document is fetched before the loop, so whatever that costs stays out of the measured
// time.
void BM_RTFOut(benchmark::State& state) {
  Document& d = document();
  for (auto _ : state) {
    // Each pass makes a new exporter, so the figure covers setting the exporter up as well as
    // writing the RTF, and no pass can reuse state held in an earlier exporter.
    auto exporter = pf::make<LWRTFExporter>(d.text.get(), d.setup.get(), std::vector<pf::Ref<LWChangeAuthor>>{},
                                            d.notes.get(), nullptr, nullptr, std::vector<LWRTFExporter::FloaterEntry>{},
                                            false, true, false);
    benchmark::DoNotOptimize(exporter->produceRTF(nullptr, nullptr, nullptr, 1));
  }
}
BENCHMARK(BM_RTFOut)->Unit(benchmark::kMillisecond);

// Same shape as BM_RTFOut and over the same document, so the two figures can be compared directly:
// document fetched once, exporter made anew in each pass.
void BM_PlainTextOut(benchmark::State& state) {
  Document& d = document();
  for (auto _ : state) {
    auto exporter = pf::make<LWPlainTextExporter>(d.text.get(), d.setup.get(), LWAutotitleMap::kNoDisplayMode, nullptr,
                                                  d.notes.get(), true, false);
    benchmark::DoNotOptimize(exporter->producePlainText(nullptr, nullptr, 20, 2, true));
  }
}
BENCHMARK(BM_PlainTextOut)->Unit(benchmark::kMillisecond);

// 10,000 headings over three levels, each followed by a paragraph of text.
pf::Ref<pf::Data> outline() {
  // A function-local static runs this builder on the first call and keeps the bytes, so BM_OPMLOut
  // and BM_OPMLIn work on identical input and the outline is generated once per process.
  static pf::Ref<pf::Data> data = [] {
    Document& d = document();
    auto builder = pf::make<LWOPMLDocumentBuilder>(d.set.get(), d.setup.get(), d.attributes(false).get());
    for (int i = 0; i < 10000; ++i) {
      // The level cycles with i % 3: headings 0, 1 and 2 get levels 0, 1 and 2, and heading 3
      // starts again at 0.
      builder->insertAutotitle(LWAutotitleStreamSpec{i % 3, 0}, pf::String::format("Heading %d", i));
      builder->insertText("The committee met on Tuesday and agreed on the schedule.");
    }
    // Building is ended before documentText() is handed to the exporter; keep this order.
    builder->endBuilding();
    auto exporter = pf::make<LWOPMLExporter>("Outline", builder->documentText(), d.setup.get(),
                                             LWAutotitleMap::kNoDisplayMode, nullptr, nullptr, nullptr, true, false);
    return exporter->produceOpml(nullptr);
  }();
  return data;
}

// What gets exported is text that has been through the parser, not the text outline() built
// directly. Parsing happens once before the loop, and the builder stays alive across all passes
// because each exporter takes its text from it.
void BM_OPMLOut(benchmark::State& state) {
  Document& d = document();
  outline();
  auto builder = pf::make<LWOPMLDocumentBuilder>(d.set.get(), d.setup.get(), d.attributes(false).get());
  pf::make<LWOPMLParser>(outline(), builder.get())->parseOPML();
  for (auto _ : state) {
    auto exporter = pf::make<LWOPMLExporter>("Outline", builder->documentText(), d.setup.get(),
                                             LWAutotitleMap::kNoDisplayMode, nullptr, nullptr, nullptr, true, false);
    benchmark::DoNotOptimize(exporter->produceOpml(nullptr));
  }
}
BENCHMARK(BM_OPMLOut)->Unit(benchmark::kMillisecond);

void BM_OPMLIn(benchmark::State& state) {
  Document& d = document();
  // Taken before the loop so that generating and exporting the outline is not counted, even when
  // this benchmark is the only one run.
  pf::Ref<pf::Data> data = outline();
  for (auto _ : state) {
    // The parser writes into the builder it is given, so each pass needs its own; with a shared
    // one, later passes would add to a document that is already filled.
    auto builder = pf::make<LWOPMLDocumentBuilder>(d.set.get(), d.setup.get(), d.attributes(false).get());
    benchmark::DoNotOptimize(pf::make<LWOPMLParser>(data, builder.get())->parseOPML());
  }
}
BENCHMARK(BM_OPMLIn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
