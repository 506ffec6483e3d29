// Saving and opening a document of a million characters (two scripts, lists, two sections, footnotes, tables) as a
// zipped package, the whole road: selection marks, dictionary, archive, zip, atomic write; read, unzip, unarchive,
// scan for the marks, load.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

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
#include "editing/LWEditableTextModel.h"
#include "storage/LWTavrenDocumentStorage.h"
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


// Times saving a large document as a zipped package and opening it again. A single fixture, built
// on first use, holds the document and a temporary folder; both benchmarks share it, so the costly
// model is made once per process however often the library calls them. Saving writes the shared
// document again and again, while opening reads into a new storage object each time and compares
// the result with the shared one.
struct Files {
  std::filesystem::path folder;
  pf::Ref<LWTavrenDocumentStorage> document;
  Files() {
    // mkdtemp writes the final name over the six X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tavren-storage-bench-XXXXXX";
    folder = mkdtemp(pattern);
    document = pf::make<LWTavrenDocumentStorage>(LWEditableTextModel::modelWithTextModel(*makeModel()));
    // Gives the document a selection inside the text, so that saving has selection marks to write
    // and opening has marks to find.
    document->setCurrentSelection(LWDocumentPart::mainColumnPart(),
                                  LWTextLocationRangeMake(LWTextLocationMakePlain(1000), 20));
  }
  ~Files() {
    // With an error code, a failed removal is ignored instead of throwing out of a destructor,
    // which would end the process.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Files& files() {
  static Files f;
  return f;
}

void BM_SaveDocument(benchmark::State& state) {
  Files& f = files();
  // The path is the same in every iteration, so each save after the first replaces an existing
  // file.
  const auto path = f.folder / "save.tavren";
  for (auto _ : state)
    if (!f.document->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, nullptr)) std::abort();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

void BM_OpenDocument(benchmark::State& state) {
  Files& f = files();
  const auto path = f.folder / "open.tavren";
  // Written here, outside the timing and under its own name, so this benchmark also works when a
  // filter leaves the saving one out.
  if (!f.document->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, nullptr)) std::abort();
  for (auto _ : state) {
    // Made and destroyed within the iteration, so the time includes freeing the loaded document.
    auto back = pf::make<LWTavrenDocumentStorage>(nullptr);
    if (!back->readFromPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, nullptr)) std::abort();
    // A cheap check that the whole text came back: it compares lengths only, not characters or
    // styles. A mismatch stops the process at once, and since abort runs no static destructors,
    // the temporary folder then stays behind.
    if (back->textModel()->text()->length() != f.document->textModel()->text()->length()) std::abort();
    benchmark::DoNotOptimize(back.get());
  }
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
