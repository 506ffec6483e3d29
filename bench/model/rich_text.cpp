// The rich-text XML of a 1,000,000-character document text (Hebrew, Arabic and English words, 2,000 paragraphs,
// 10,000 runs of eight character styles, colours and languages, lists and two sections): writing it through the
// document archiver, reading it back through the document unarchiver with the rich-text decoder, and the plain XML
// parser alone over the same bytes (element events to a delegate that does nothing). Each direction must stay
// under half a second.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLParser.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWListLevel.h"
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

using benchdoc::BenchFont;

class Holder final : public pf::Object, public LWXMLCoding {
 public:
  explicit Holder(pf::Ref<pf::AttributedString> text) : text(std::move(text)) {}
  pf::Ref<pf::AttributedString> text;
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    LWTavrenXMLStringEncoder::encodeString(*text, coder, 3);
  }
};

pf::Ref<pf::AttributedString> makeText() {
  LWCharacterFont::setConcreteSubclass<BenchFont>();
  const char16_t* words[] = {u"שלום ", u"עולם ", u"مرحبا ", u"بالعالم ", u"hello ", u"world ", u"ספר ", u"كتاب "};
  std::vector<pf::Ref<LWCharacterStyle>> styles;
  for (int i = 0; i < 8; ++i) styles.push_back(LWCharacterStyle::styleWithCharacterStyleName(pf::String::format("Style %d", i)));
  auto paragraph = LWParagraphStyle::styleWithParagraphStyleName("Body");
  auto list = LWListStyle::styleWithListStyleName("Bullets", styles[0].get());
  auto section = LWSectionStyle::styleWithSectionStyleName("Main");
  auto second = LWSectionStyle::styleWithSectionStyleName("Second");
  auto page = LWPageStyle::styleWithPageStyleName("Page", paragraph.get(), styles[0].get());
  std::vector<pf::Ref<pf::Object>> colours;
  for (int i = 0; i < 4; ++i) colours.push_back(LWXMLColor::colorWithCalibratedRed(0.25f * i, 0, 0, 1));
  std::u16string text;
  std::vector<std::pair<uint32_t, pf::Ref<pf::Dictionary>>> runs;  // end, attributes
  constexpr uint32_t kLength = 1000000, kRun = 100, kParagraph = 500;
  std::u16string run;
  for (uint32_t r = 0; r < kLength / kRun; ++r) {
    run.clear();
    for (uint32_t w = r; run.size() < kRun; ++w) run += words[(w * 7 + r) % 8];
    run.resize(kRun);
    const uint32_t paragraphIndex = r / (kParagraph / kRun);
    if ((r + 1) % (kParagraph / kRun) == 0) run.back() = (r + 1 == kLength / kRun) ? u'\u0003' : (r == kLength / kRun / 2 - 1 ? u'\uF502' : u'\r');
    text += run;
    auto d = pf::make<pf::MutableDictionary>();
    d->setObject(styles[r % 8], kCharacterStyleKey);
    d->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(static_cast<int32_t>(r % 3))), kCharacterStyleVariationKey);
    d->setObject(pf::Ref<pf::Object>(LWTextLanguage::noneLanguage()), kTextLanguageKey);
    if (r % 5 == 1) d->setObject(colours[r % 4], kCharacterColorKey);
    d->setObject(paragraph, kParagraphStyleKey);
    if (paragraphIndex % 10 < 3) {
      d->setObject(list, kListStyleKey);
      d->setObject(pf::Ref<pf::Object>(LWListLevel::lookupInstance(1 + static_cast<int32_t>(paragraphIndex % 3))), kListLevelKey);
    }
    d->setObject(r < kLength / kRun / 2 ? section : second, kSectionStyleKey);
    d->setObject(page, kPageStyleKey);
    runs.push_back({static_cast<uint32_t>(text.size()), pf::cast<pf::Dictionary>(d->copy())});
  }
  auto s = pf::make<pf::MutableAttributedString>(pf::String(std::u16string_view(text)));
  uint32_t start = 0;
  for (const auto& [end, attributes] : runs) {
    s->setAttributes(attributes, pf::Range{start, end - start});
    start = end;
  }
  return s;
}

const pf::AttributedString& text() {
  static const pf::Ref<pf::AttributedString> t = makeText();
  return *t;
}

pf::Ref<pf::Data> write() {
  auto root = pf::make<pf::MutableDictionary>();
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

void BM_WriteRichText(benchmark::State& state) {
  (void)xml();
  for (auto _ : state) benchmark::DoNotOptimize(write().get());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml().length()));
}
BENCHMARK(BM_WriteRichText)->Unit(benchmark::kMillisecond);

void BM_ReadRichText(benchmark::State& state) {
  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Ref<pf::Data>(const_cast<pf::Data*>(&xml())));
  for (auto _ : state) {
    auto root = LWXMLDictionaryBuilder::builderWithElementBuilders({{"value", LWTavrenXMLStringDecoder::decoderWithFlags(7)}});
    int32_t error = 0;
    auto read = pf::cast<pf::Dictionary>(
        LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, root, nullptr, nullptr, &error));
    auto* t = read ? dynamic_cast<pf::AttributedString*>(read->objectForKey("value")) : nullptr;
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
