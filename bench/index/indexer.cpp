// The indexer on a large document: 4,000 paragraphs of mixed Hebrew, Arabic and English with a footnote in every
// tenth paragraph, as a zipped package, a package folder with main.xml.gz, and XML already in memory. The target is
// well under 0.3 s for the whole read of the zipped package (file, unzip, parse, metadata).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/xml/LWNSDataZip.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"
#include "plugins/index/LWXMLDocumentTextExtractor.h"
#include "plugins/index/MetadataImporterPlugin.h"

namespace {

// The markup is joined by hand and the sentences go in as they are, so they must already be valid
// XML text, which is why the first one spells its ampersand as an entity.
std::string largeDocumentXML() {
  static const char* const sentences[] = {
      "The committee met on Tuesday &amp; agreed on the schedule for the next edition. ",
      "\xD7\x94\xD7\x95\xD7\xA2\xD7\x93\xD7\x94 \xD7\x94\xD7\xAA\xD7\x9B\xD7\xA0\xD7\xA1\xD7\x94 \xD7\x91\xD7\x99\xD7\x95\xD7\x9D "
      "\xD7\xA9\xD7\x9C\xD7\x99\xD7\xA9\xD7\x99 \xD7\x95\xD7\x94\xD7\xA1\xD7\x9B\xD7\x99\xD7\x9E\xD7\x94 \xD7\xA2\xD7\x9C "
      "\xD7\x94\xD7\x9C\xD7\x95\xD7\x97. ",
      "\xD8\xA7\xD8\xAC\xD8\xAA\xD9\x85\xD8\xB9\xD8\xAA \xD8\xA7\xD9\x84\xD9\x84\xD8\xAC\xD9\x86\xD8\xA9 \xD9\x8A\xD9\x88\xD9\x85 "
      "\xD8\xA7\xD9\x84\xD8\xAB\xD9\x84\xD8\xA7\xD8\xAB\xD8\xA7\xD8\xA1 \xD9\x88\xD9\x88\xD8\xA7\xD9\x81\xD9\x82\xD8\xAA "
      "\xD8\xB9\xD9\x84\xD9\x89 \xD8\xA7\xD9\x84\xD8\xAC\xD8\xAF\xD9\x88\xD9\x84. ",
  };
  // The head leaves archive, root, text-model, document-text, page-range and section open. The
  // tail after the loop closes them in reverse order, so a change to the nesting has to be made at
  // both ends.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<archive creator=\"com.brisko.tavren\" writer-version=\"17\" "
      "compatibility-version=\"10\"><pooled-objects><character-style ref=\"cs-0\"/><paragraph-style ref=\"ps-0\"/>"
      "</pooled-objects><root><text-model><document-text><page-range style=\"pgs-0\"><section style=\"ss-0\">\n";
  for (int p = 0; p < 4000; ++p) {
    xml += p % 3 ? "<p style=\"ps-0\" dir=\"rtl\">" : "<p style=\"ps-0\">";
    // Each paragraph gets eight sentences in four runs, with a tab inside each run. The start
    // rotates with p: paragraph 1 has the pairs 1-2, 2-0, 0-1 and 1-2, so every run mixes two
    // languages.
    for (int s = 0; s < 4; ++s) {
      xml += "<c style=\"cs-0\">";
      xml += sentences[(p + s) % 3];
      xml += "<tab/>";
      xml += sentences[(p + s + 1) % 3];
      xml += "</c>";
    }
    // The note is nested in a run of its own with a full paragraph inside, so a reader meets p and
    // c elements within an outer p that is still open.
    if (p % 10 == 0) {
      xml += "<c style=\"cs-0\"><note><note-text><p style=\"ps-0\"><c style=\"cs-0\">";
      xml += sentences[p % 3];
      xml += "</c></p></note-text></note></c>";
    }
    xml += "</p>\n";
  }
  xml += "</section></page-range></document-text></text-model><document-info><variables><variable>Large</variable>"
         "<variable>Subject</variable><variable>Author</variable></variables><keywords>bench</keywords>"
         "</document-info></root></archive>\n";
  return xml;
}

// Holds the same XML in three forms, so that the benchmarks differ only in how the bytes are
// reached. The folder must exist before main.xml.gz is written, as ofstream creates no
// directories. Each stream is a temporary that closes at the end of its statement, leaving the
// file complete before anything reads it.
struct Fixture {
  std::filesystem::path folder;
  std::filesystem::path zipped;
  pf::Ref<pf::Data> xml;

  Fixture() {
    std::string text = largeDocumentXML();
    xml = pf::make<pf::Data>(text.data(), text.size());
    std::filesystem::path base = pf::makeTemporaryDirectory();
    folder = base / "large.tavren";
    zipped = base / "large-zipped.tavren";
    std::filesystem::create_directory(folder);
    pf::Ref<pf::Data> gz = gzip_compress(*xml);
    std::ofstream(folder / "main.xml.gz", std::ios::binary)
        .write(reinterpret_cast<const char*>(gz->bytes()), static_cast<std::streamsize>(gz->length()));
    auto package = pf::FileWrapper::directoryWithFileWrappers();
    package->addRegularFile(xml, "main.xml");
    pf::Ref<pf::FileWrapper> zip = fileWrapperByZipping(*package);
    // This is a bare pointer obtained from the wrapper, so zip stays in a named variable until the
    // write is done.
    const pf::Data* bytes = zip->regularFileContents();
    std::ofstream(zipped, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->bytes()), static_cast<std::streamsize>(bytes->length()));
  }
  // Both packages lie directly under the temporary base, so removing the parent of one clears the
  // other too.
  ~Fixture() { std::filesystem::remove_all(folder.parent_path()); }
};

// Built by whichever benchmark asks first. Each asks before its timing loop, so making the files
// is not measured.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_IndexZippedPackage(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    TavrenIndexAttributes* attributes = TavrenIndexAttributesCreate();
    bool ok = GetMetadataForFile(nullptr, attributes, TAVREN_ZPACKAGE_DOCUMENT_TYPE, f.zipped.c_str());
    // The JSON text belongs to the caller and is released with free, apart from the attributes
    // object.
    char* json = TavrenIndexAttributesCopyJSON(attributes);
    benchmark::DoNotOptimize(json);
    free(json);
    TavrenIndexAttributesFree(attributes);
    if (!ok) state.SkipWithError("the document was not read");
  }
  // Throughput counts the unpacked XML rather than the smaller file on disk, which makes it
  // comparable with the in-memory benchmark.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.xml->length()));
}
BENCHMARK(BM_IndexZippedPackage)->Unit(benchmark::kMillisecond);

void BM_IndexGzipPackageFolder(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto extractor = pf::make<LWXMLDocumentTextExtractor>(f.folder);
    benchmark::DoNotOptimize(extractor->extractDocumentDictionary());
  }
}
BENCHMARK(BM_IndexGzipPackageFolder)->Unit(benchmark::kMillisecond);

void BM_ExtractFromXMLInMemory(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // Given the data instead of a path, the extractor has no file to open or unpack here.
    auto extractor = pf::make<LWXMLDocumentTextExtractor>(f.xml);
    benchmark::DoNotOptimize(extractor->extractDocumentDictionary());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.xml->length()));
}
BENCHMARK(BM_ExtractFromXMLInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
