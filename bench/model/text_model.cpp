// The text model of a 1,000,000-character document (Hebrew, Arabic and English words, 10,000 runs of eight
// character styles with colours, lists, two sections, 1,000 footnotes and 100 tables of four cells): writing it
// through the document archiver, reading it back through the document unarchiver with the text model's builders,
// and the plain XML parser alone over the same bytes (element events to a delegate that does nothing). Each
// direction must stay under half a second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLParser.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/notes/LWNote.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFloat.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "bench/support/BenchTextModel.h"

namespace {

using benchdoc::makeModel;

// One model serves the writer, the length check and the printed summary. It is built on first use
// and lives until the process ends.
const LWTextModel& model() {
  static const pf::Ref<LWTextModel> m = makeModel();
  return *m;
}

// The model goes into the root dictionary directly, with no wrapper object, since it is what the
// archiver encodes. Each call archives it from the start and returns a newly detached buffer.
pf::Ref<pf::Data> write() {
  auto root = pf::make<pf::MutableDictionary>();
  root->setObject(pf::Ref<pf::Object>(const_cast<LWTextModel*>(&model())), "value");
  auto archiver = pf::make<LWTavrenXMLArchiver>();
  archiver->encodeRootObject(root.get());
  archiver->makeMainBuffer();
  return archiver->detachMainBuffer();
}

// Keeps the result of one write() so that the reader and the plain parser work on the same bytes,
// which makes their times comparable. The first call also builds the model, through write().
const pf::Data& xml() {
  static const pf::Ref<pf::Data> bytes = write();
  return *bytes;
}

void BM_WriteTextModel(benchmark::State& state) {
  (void)xml();
  // The temporary Ref lives to the end of the statement, so the pointer is valid while it is used.
  // Releasing the buffer therefore falls within the timed iteration.
  for (auto _ : state) benchmark::DoNotOptimize(write().get());
  // Throughput counts XML bytes, not characters: 10 iterations over 3,000,000 bytes are reported
  // as 30,000,000 bytes processed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_WriteTextModel)->Unit(benchmark::kMillisecond);

void BM_ReadTextModel(benchmark::State& state) {
  // Wrapping the bytes happens once, outside the timing; the builders, the parse and the release
  // of the model read are timed in each iteration.
  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Ref<pf::Data>(const_cast<pf::Data*>(&xml())));
  for (auto _ : state) {
    auto root = LWXMLDictionaryBuilder::builderWithElementBuilders({{"value", LWTextModel::xmlBuilder()}});
    int32_t error = 0;
    auto read = pf::cast<pf::Dictionary>(
        LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, root, nullptr, nullptr, &error));
    // m is a plain pointer into the dictionary, which read keeps alive until the iteration ends. A
    // null read is passed on as a null m and caught by the check below.
    auto* m = read ? dynamic_cast<LWTextModel*>(read->objectForKey("value")) : nullptr;
    if (!m || m->text()->length() != model().text()->length()) std::abort();
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_ReadTextModel)->Unit(benchmark::kMillisecond);

void BM_PlainXMLParser(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(benchdoc::parsePlainXML(xml()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_PlainXMLParser)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the sizes can be printed before the results.
// Initialize runs first because it takes the library's own flags out of argv; whatever is left
// over is reported and ends the run with 1, before the costly model is built.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Besides printing, this line builds both the model and the XML, so no benchmark pays for them,
  // even when a filter selects just one.
  std::printf("text model: %u characters, %zu bytes of XML\n", model().text()->length(), xml().length());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
