// A scan of 2,000 citations applied to a 500-page document (about 1.5 million characters of mixed Hebrew, Arabic
// and English paragraphs): every citation rebuilt with its final text and replaced, and the bibliography appended.
// The final citations here are plain text, handed to the citation builder as text bytes.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "features/bibliography/LWApplyBibliographyScan.h"
#include "model/citations/LWExternalCitation.h"

namespace {

constexpr int kCitations = 2000;
constexpr int kPages = 500;

pf::Ref<pf::MutableAttributedString> document() {
  static const char16_t* const sentences[] = {
      u"\u05D6\u05D4\u05D5 \u05DE\u05E9\u05E4\u05D8 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA \u05E2\u05DD \u05E0\u05D9\u05E7\u05D5\u05D3. ",
      u"\u0647\u0630\u0647 \u062C\u0645\u0644\u0629 \u0639\u0631\u0628\u064A\u0629 \u0642\u0635\u064A\u0631\u0629. ",
      u"An English sentence with 3.14 numbers, don't forget it. "};
  auto text = pf::make<pf::MutableAttributedString>();
  std::u16string paragraph;
  for (int s = 0; s < 12; ++s) paragraph += sentences[s % 3];
  paragraph += u'\r';
  const int paragraphsPerPage = 5;  // about 3,000 characters a page
  const int total = kPages * paragraphsPerPage;
  int citation = 0;
  for (int p = 0; p < total; ++p) {
    text->appendAttributedString(pf::AttributedString(pf::String(paragraph)));
    // Spread the citations evenly: a little under one per paragraph.
    while (citation < kCitations && citation * total < (p + 1) * kCitations) {
      auto c = pf::make<LWExternalCitation>(
          pf::make<pf::AttributedString>(pf::String::format("Author%d %d", citation, 1900 + citation % 100)),
          pf::make<pf::AttributedString>(), pf::String(""), false, false, false, false, 0);
      text->appendAttributedString(*c->modelString(nullptr));
      ++citation;
    }
  }
  text->appendAttributedString(pf::AttributedString(pf::String(u"\u0003")));
  return text;
}

void BM_ApplyScanOf2000Citations(benchmark::State& state) {
  std::vector<pf::String> finals;
  for (int i = 0; i < kCitations; ++i)
    finals.push_back(pf::String::format("{\\rtf1\\ansi {\\i Author%d}, %d}", i, 1900 + i % 100));
  LWBibliographyScanApplication scan;
  scan.finalCitations = &finals;
  scan.bracketCharacter = '(';
  scan.forceRenderAsFinal = true;
  auto bibliography = pf::make<pf::AttributedString>(pf::String("Author0, A. (1900).\r"));
  for (auto _ : state) {
    state.PauseTiming();
    pf::Ref<LWString> string = LWString::wrapping(document(), false);
    state.ResumeTiming();
    uint32_t index = 0;
    bool changed = applyBibliographyScan(*string, scan, bibliography.get(), true, true,
                                         LWDocumentPart::mainColumnPart(), LWTextLocationMakePlain(0), false, index);
    benchmark::DoNotOptimize(changed);
  }
}

}  // namespace

BENCHMARK(BM_ApplyScanOf2000Citations)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
