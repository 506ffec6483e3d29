// Opening an old binary document of 500 pages from before format 1.9 (mixed Hebrew and English paragraphs, a page
// break at the end of every page, one old page model per page) the whole road: the sequential archive read, the old
// layout over the page models, the page models turned into page ranges, the package archived in memory and read
// back. Beside it, opening the same text as a document of the current form (the package read alone).

#include <benchmark/benchmark.h>

#include <string>

#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "tests/storage/OldDocumentWriter.h"

namespace {

constexpr int kPages = 500;

std::u16string pageText(int page) {
  std::u16string s;
  for (int p = 0; p < 5; p++) {
    for (int w = 0; w < 30; w++)
      s += (w + p + page) % 3 ? u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd " : u"words of text ";
    s += p == 4 ? u"\f" : u"\r";
  }
  return s;
}

old_document::OldTextModel oldModel() {
  old_document::OldTextModel m;
  std::u16string s;
  auto pages = pf::make<pf::MutableArray>();
  for (int i = 0; i < kPages; i++) {
    s += pageText(i);
    pages->addObject(old_document::page(i, pf::Rect(72, 72, 468, 648)));
  }
  // Old texts carry their character style on every run.
  m.text = pf::make<pf::AttributedString>(
      pf::String(s), pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                         {kCharacterStyleKey, pf::Ref<pf::Object>(LWCharacterStyle::defaultCharacterStyle())}}));
  m.pageModels = pages;
  return m;
}

void ConvertOldDocumentOf500Pages(benchmark::State& state) {
  LWTavrenLayoutStartup();
  pf::Ref<pf::Data> data = old_document::archiveDocument(oldModel());
  for (auto _ : state) {
    auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
    pf::Ref<pf::Error> error;
    if (!document->loadTavrenDocumentDataRepresentation(*data, &error)) state.SkipWithError("not converted");
    benchmark::DoNotOptimize(document->textModel());
  }
  state.counters["bytes"] = double(data->length());
}
BENCHMARK(ConvertOldDocumentOf500Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void OpenTheSameDocumentInTheCurrentForm(benchmark::State& state) {
  LWTavrenLayoutStartup();
  auto converted = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  converted->loadTavrenDocumentDataRepresentation(*old_document::archiveDocument(oldModel()), &error);
  pf::Ref<pf::FileWrapper> package =
      converted->fileWrapperOfType(LWTavrenDocumentStorage::kPackageDocumentType, nullptr, true, &error);
  for (auto _ : state) {
    auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
    if (!document->readFromFileWrapper(*package, LWTavrenDocumentStorage::kPackageDocumentType, &error))
      state.SkipWithError("not read");
    benchmark::DoNotOptimize(document->textModel());
  }
}
BENCHMARK(OpenTheSameDocumentInTheCurrentForm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
