// A paragraph holding one word of N letters without a break opportunity, laid out by the real road (effective
// paragraph attributes, shaping, line setting, the layout engine) on A4 pages: in a plain column, and beside a
// floating picture wrapped on both sides that leaves no room for the word, so the word moves below it and is cut
// at a character line by line; with and without hyphenation. Arguments: N (3,000, 30,000 and 90,000) and 1 for
// a hyphenated paragraph. Target: the time per letter stays the same from 3,000 to 90,000 letters (the layout is
// linear in the word's length).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "layout/document/LWTextModelLayout.h"
#include "layout/linesetting/LWWrappingZones.h"
#include "model/objects/LWImageData.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/values/LWBool.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTabGroup.h"
#include "tests/plugins/preview/PreviewTestSupport.h"

namespace {

pf::Ref<LWImageData> picture() {
  const std::filesystem::path png =
      std::filesystem::path(__FILE__).parent_path() / "../../tests/fixtures/pages/wrapped-image/Images/IMG-0.png";
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LWImageData::imageDataWithData(pf::Data::withBytes(bytes.data(), bytes.size()), "png", "Picture");
}

void layOutLongWord(benchmark::State& state, bool besideImage) {
  const auto letters = static_cast<size_t>(state.range(0));
  preview_test::Document document;
  if (state.range(1)) {
    // The paragraph is hyphenated: each line cut from the word first asks the dictionary for a point in it.
    LWParagraphStyle::Fields fields = document.normal->fields();
    fields.hyphenOn = pf::Ref<LWBool>(LWBool::yes());
    fields.hyphenDictionaryName = "English (United States)";
    document.normal = pf::make<LWParagraphStyle>(fields);
  }
  document.addParagraph(u"Before the word. " + std::u16string(letters, u'x') + u" After the word.");
  if (besideImage)
    document.addFloatingImage(picture(), 0, pf::Point{250, 690}, pf::Size{80, 60}, LWWrapBoth, 6);
  pf::Ref<LWTextModel> model = document.model();
  size_t pages = 0;
  for (auto _ : state) {
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
    pages = layout->pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = double(pages);
  state.counters["letters"] = benchmark::Counter(double(letters) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void BM_LongWordPlainColumn(benchmark::State& state) { layOutLongWord(state, false); }
void BM_LongWordBesideWrappedImage(benchmark::State& state) { layOutLongWord(state, true); }
// Arguments: the word's letters, and 1 for a hyphenated paragraph.
BENCHMARK(BM_LongWordPlainColumn)->ArgsProduct({{3000, 30000, 90000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongWordBesideWrappedImage)->ArgsProduct({{3000, 30000, 90000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
