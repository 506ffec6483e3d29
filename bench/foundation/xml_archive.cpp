// The XML archive stack on a 5 MB archive: our writer (archiver), our parser (element events to a delegate that
// does nothing) and the unarchiver with builders, side by side with libxml2's SAX parser on the same bytes. After
// the benchmarks, the readers are timed once more in turns in the same run and the speed ratios are printed. The
// unarchiver is timed on its reading; letting go of the objects it made (which a parser never makes) is timed apart.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "bench/support/BenchPlainXML.h"

#ifdef TAVREN_HAVE_LIBXML2
#include <libxml/parser.h>
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#endif

namespace {

// A paragraph of a document: a style reference, a few attributes and numbers, and text with characters to escape.
class Paragraph : public pf::Object, public LWXMLCoding {
 public:
  Paragraph(int i, pf::Ref<pf::StringObject> style) : index(i), style(std::move(style)) {
    text = pf::String::format(
        "Paragraph %d of the benchmark text, with <markup> & \"quotes\", a\ttab and "
        "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA: %d.",
        i, i * 7);
  }
  int index;
  pf::Ref<pf::StringObject> style;
  pf::String text;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    coder.addAttributeIntValue("index", index);
    coder.addAttributeFloatValue("indent", 0.25f * (index % 8));
    coder.encodePooledObjectReferenceWithTag(style.get(), "style", "style");
    coder.encodeBool(index % 3 == 0, "keep-with-next");
    coder.encodeFloat(12.5f, "space-before");
    coder.encodeString(text, "text");
  }
};

class Document : public pf::Object, public LWXMLCoding {
 public:
  explicit Document(int paragraphs) {
    for (int s = 0; s < 40; ++s) styles.push_back(pf::box(pf::String::format("Style %d", s)));
    for (int i = 0; i < paragraphs; ++i) items.push_back(pf::make<Paragraph>(i, styles[i % 40]));
  }
  std::vector<pf::Ref<pf::StringObject>> styles;
  std::vector<pf::Ref<Paragraph>> items;
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    coder.startChild("paragraphs");
    for (const auto& p : items) coder.encodeObject(p.get(), "p");
    coder.endChild();
  }
};

class Archiver : public LWXMLArchiver {
 public:
  Archiver() {
    setWriterVersion(17);
    setCompatibilityVersion(10);
    addPooledType("style", 0, "s");
  }
};

class Unarchiver : public LWXMLUnarchiver {
 public:
  using LWXMLUnarchiver::LWXMLUnarchiver;

 protected:
  void registerBuildersAndFolders() override { registerPooledBuilder(LWXMLNSStringBuilder::builder(), "style"); }
  int32_t writerVersion() const override { return 17; }
};

pf::Ref<pf::Object> readParagraph(LWXMLDecoder& coder, const pf::Dictionary*) {
  auto d = pf::make<pf::MutableDictionary>();
  for (const pf::String* key : {&pf::literal<"style">(), &pf::literal<"keep-with-next">(),
                                &pf::literal<"space-before">(), &pf::literal<"text">()})
    if (pf::Object* o = coder.decodeObjectForKey(*key)) d->setObject(pf::Ref<pf::Object>(o), *key);
  return d;
}

const Document& document() {
  // About 5 MB of XML.
  static const pf::Ref<Document> doc = pf::make<Document>(21000);
  return *doc;
}

pf::Ref<pf::Data> archiveBytes() {
  auto archiver = pf::make<Archiver>();
  archiver->encodeRootObject(&document());
  archiver->makeMainBuffer();
  return archiver->detachMainBuffer();
}

const pf::Data& xml() {
  static const pf::Ref<pf::Data> bytes = archiveBytes();
  return *bytes;
}

size_t ourParse() { return benchdoc::parsePlainXML(xml()); }

#ifdef TAVREN_HAVE_LIBXML2
size_t libxmlParse() {
  size_t events = 0;
  xmlSAXHandler handler{};
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                              const xmlChar**) { ++*static_cast<size_t*>(ctx); };
  handler.endElementNs = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    ++*static_cast<size_t*>(ctx);
  };
  handler.characters = [](void* ctx, const xmlChar*, int) { ++*static_cast<size_t*>(ctx); };
  const pf::Data& d = xml();
  if (xmlSAXUserParseMemory(&handler, &events, reinterpret_cast<const char*>(d.bytes()),
                            static_cast<int>(d.length())) != 0)
    std::abort();
  return events;
}
#endif

void BM_OurWriter(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    pf::Ref<pf::Data> data = archiveBytes();
    bytes = data->length();
    benchmark::DoNotOptimize(data.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_OurWriter)->Unit(benchmark::kMillisecond);

void BM_OurParser(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ourParse());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_OurParser)->Unit(benchmark::kMillisecond);

#ifdef TAVREN_HAVE_LIBXML2
void BM_Libxml2SAXParser(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(libxmlParse());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_Libxml2SAXParser)->Unit(benchmark::kMillisecond);
#endif

// The root builder of the benchmark archive: the paragraphs array, each paragraph read by its object builder.
pf::Ref<LWXMLObjectBuilding> rootBuilder() {
  static const pf::Ref<LWXMLObjectBuilding> root = LWXMLDictionaryBuilder::builderWithElementBuilders(
      {{"paragraphs", LWXMLNSArrayBuilder::builderWithElementBuilder(
                          pf::make<LWXMLObjectBuilder>(
                              readParagraph, LWXMLBuilderTable{{"style", LWXMLPooledObjectReferenceBuilder::builder()},
                                                               {"keep-with-next", LWXMLNSNumberBuilder::builder()},
                                                               {"space-before", LWXMLNSNumberBuilder::builder()},
                                                               {"text", LWXMLNSStringBuilder::builder()}}),
                          "p")}});
  return root;
}

// Reads the archive into objects.
pf::Ref<pf::Object> unarchive() {
  static const pf::Ref<pf::FileWrapper> wrapper =
      pf::FileWrapper::regularFileWithContents(pf::Ref<pf::Data>(const_cast<pf::Data*>(&xml())));
  int32_t error = 0;
  pf::Ref<pf::Object> object =
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<Unarchiver>(wrapper, rootBuilder(), nullptr, nullptr, &error);
  if (!object || error) std::abort();
  return object;
}

// The reading alone: the objects read are let go outside the time measured.
void BM_OurUnarchiver(benchmark::State& state) {
  for (auto _ : state) {
    pf::Ref<pf::Object> object = unarchive();
    benchmark::DoNotOptimize(object.get());
    state.PauseTiming();
    object = nullptr;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_OurUnarchiver)->Unit(benchmark::kMillisecond);

// Letting go of what one reading made (21,000 paragraphs of objects), as closing a document does.
void BM_OurUnarchivedObjectsRelease(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    pf::Ref<pf::Object> object = unarchive();
    state.ResumeTiming();
    object = nullptr;
  }
}
BENCHMARK(BM_OurUnarchivedObjectsRelease)->Unit(benchmark::kMillisecond);

// Each reader in turn, many times, so that all see the same machine load: the best time of each, in seconds. The
// unarchiver's time is its reading alone; what it read is let go after the clock stops, and that is timed apart.
struct BestTimes {
  double parser = 1e9, unarchiver = 1e9, release = 1e9;
#ifdef TAVREN_HAVE_LIBXML2
  double libxml2 = 1e9;
#endif
};

BestTimes bestTimes() {
  BestTimes best;
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); };
  for (int i = 0; i < 30; ++i) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(ourParse());
    best.parser = std::min(best.parser, since(t0));
    t0 = Clock::now();
    pf::Ref<pf::Object> object = unarchive();
    best.unarchiver = std::min(best.unarchiver, since(t0));
    t0 = Clock::now();
    object = nullptr;
    best.release = std::min(best.release, since(t0));
#ifdef TAVREN_HAVE_LIBXML2
    t0 = Clock::now();
    benchmark::DoNotOptimize(libxmlParse());
    best.libxml2 = std::min(best.libxml2, since(t0));
#endif
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("archive: %zu bytes\n", xml().length());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double megabytes = xml().length() / 1e6;
  const BestTimes best = bestTimes();
#ifdef TAVREN_HAVE_LIBXML2
  std::printf("parser on %.1f MB: ours %.2f ms, libxml2 SAX %.2f ms; speed ratio ours/libxml2 = %.2f\n", megabytes,
              best.parser * 1e3, best.libxml2 * 1e3, best.libxml2 / best.parser);
#endif
  std::printf("unarchiver with builders on %.1f MB: %.2f ms beside the parser's %.2f ms; speed ratio "
              "unarchiver/parser = %.2f; letting go of what it read: %.2f ms\n",
              megabytes, best.unarchiver * 1e3, best.parser * 1e3, best.parser / best.unarchiver, best.release * 1e3);
  return 0;
}
