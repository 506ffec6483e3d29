// The rich-text XML of a 1,000,000-character document text (Hebrew, Arabic and English words, 2,000 paragraphs,
// 10,000 runs of eight character styles, colours and languages, lists and two sections): writing it through the
// document archiver, reading it back through the document unarchiver with the rich-text decoder, and the plain XML
// parser alone over the same bytes (element events to a delegate that does nothing). Each direction must stay
// under half a second.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "bench/support/BenchTextModel.h"

namespace {

// Lets a bare attributed string sit as a value in the archived root dictionary: the archiver sees
// an LWXMLCoding object, and the encoding is handed on to the string encoder.
class Holder final : public pf::Object, public LWXMLCoding {
 public:
  explicit Holder(pf::Ref<pf::AttributedString> text) : text(std::move(text)) {}
  pf::Ref<pf::AttributedString> text;
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    LWTavrenXMLStringEncoder::encodeString(*text, coder, 3);
  }
};

// Works in two passes, because the string object is made from the finished characters: the first
// pass joins the run texts and notes where each ends, the second lays the attributes over those
// ranges.
pf::Ref<pf::AttributedString> makeText() {
  LWCharacterFont::setConcreteSubclass<StandInCharacterFont>();
  const benchdoc::MixedRuns mixed;
  std::u16string text;
  // Ends are exclusive offsets in UTF-16 units. A run starts where the one before it ended, so
  // ends 7 and 12 give the ranges {0, 7} and {7, 5}, with no gap or overlap.
  std::vector<std::pair<uint32_t, pf::Ref<pf::Dictionary>>> runs;  // end, attributes
  std::u16string run;
  for (uint32_t r = 0; r < benchdoc::kRuns; ++r) {
    benchdoc::MixedRuns::text(r, run);
    text += run;
    runs.push_back({static_cast<uint32_t>(text.size()), pf::cast<pf::Dictionary>(mixed.attributes(r)->copy())});
  }
  auto s = pf::make<pf::MutableAttributedString>(pf::String(std::u16string_view(text)));
  uint32_t start = 0;
  for (const auto& [end, attributes] : runs) {
    s->setAttributes(attributes, pf::Range{start, end - start});
    start = end;
  }
  return s;
}

// Built on the first call and kept for the whole process, so the returned reference stays valid
// and building the text is paid for once.
const pf::AttributedString& text() {
  static const pf::Ref<pf::AttributedString> t = makeText();
  return *t;
}

// Makes a new dictionary, holder and archiver on each call, so a timed call covers the whole path
// from object to bytes. The buffer is made after the root is encoded and before it is detached.
pf::Ref<pf::Data> write() {
  auto root = pf::make<pf::MutableDictionary>();
  // The cast is there because Ref takes a non-const pointer. The holder refers to the cached text
  // itself, so encoding must not change it.
  root->setObject(pf::make<Holder>(pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(&text()))), "value");
  auto archiver = pf::make<LWTavrenXMLArchiver>();
  archiver->encodeRootObject(root.get());
  archiver->makeMainBuffer();
  return archiver->detachMainBuffer();
}

const pf::Data& xml() {
  static const pf::Ref<pf::Data> bytes = write();
  return *bytes;
}

// Calling xml() before the loop builds the text and the cached bytes outside the timing; otherwise
// the first iteration would also pay for makeText().
void BM_WriteRichText(benchmark::State& state) {
  (void)xml();
  for (auto _ : state) benchmark::DoNotOptimize(write().get());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_WriteRichText)->Unit(benchmark::kMillisecond);

void BM_ReadRichText(benchmark::State& state) {
  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Ref<pf::Data>(const_cast<pf::Data*>(&xml())));
  for (auto _ : state) {
    // The key must be the one write() stores under, or the lookup below finds nothing.
    auto root = LWXMLDictionaryBuilder::builderWithElementBuilders({{"value", LWTavrenXMLStringDecoder::decoderWithFlags(7)}});
    int32_t error = 0;
    auto read = pf::cast<pf::Dictionary>(
        LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, root, nullptr, nullptr, &error));
    auto* t = read ? dynamic_cast<pf::AttributedString*>(read->objectForKey("value")) : nullptr;
    // A missing value, a wrong type or a different length stops the program, so a failed read
    // can't be reported as a fast one. Characters and attributes are not compared.
    if (!t || t->length() != text().length()) std::abort();
    benchmark::DoNotOptimize(t);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_ReadRichText)->Unit(benchmark::kMillisecond);

void BM_PlainXMLParser(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(benchdoc::parsePlainXML(xml()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_PlainXMLParser)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
