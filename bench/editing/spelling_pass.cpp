// A whole-document spelling pass over a million characters of English text in one run's language, a few words in
// a hundred misspelled: the words checked per second, marks included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWSpellingMarks.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

namespace {

// Owns a fresh temporary folder from construction to destruction and places the learned-word list
// in it; the list file is only named here, not created.
class Delegate final : public LWEditGlobalDelegate {
 public:
  std::filesystem::path folder;
  Delegate() {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/tavren-spelling-bench-XXXXXX";
    folder = mkdtemp(pattern);
  }
  ~Delegate() override {
    // The error_code overload reports failure through ec instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path learnedWordListFilePath() override { return folder / "Learned Spellings.xml"; }
};

constexpr uint32_t kLength = 1000000;

struct Document {
  pf::Ref<pf::MutableAttributedString> text;
  uint32_t words = 0;
  Document() {
    LWUDB_Initialize();
    const char16_t* vocabulary[] = {u"the ",      u"document ", u"writer ", u"keeps ",   u"every ",
                                    u"paragraph ", u"wrold ",   u"in ",     u"order, ",  u"and ",
                                    u"spelling ", u"marks ",    u"show ",   u"mistakes. ", u"Morning ",
                                    u"light ",    u"falls ",    u"across ", u"quiet ",   u"streets\r"};
    std::u16string s;
    // Seven shares no factor with 20, so each block of 20 values of i reaches every entry once,
    // and i / 20 shifts the next block by one: i = 0, 1, 2 give 0, 7, 14, and i = 20 gives 1.
    // Entry 6 is kept for the misspelling: at i = 18 the formula gives 126 % 20 = 6, so entry 0 is
    // taken.
    for (uint32_t i = 0; s.size() < kLength - 1; ++i) {
      // One word in a hundred is the misspelled one.
      const uint32_t pick = (i % 100 == 37) ? 6 : (i * 7 + i / 20) % 20 == 6 ? 0 : (i * 7 + i / 20) % 20;
      s += vocabulary[pick];
      ++words;
    }
    // The last word may be cut here but stays counted; the U+0003 then brings the length to
    // exactly kLength.
    s.resize(kLength - 1);
    s += u'\u0003';
    auto english = pf::make<LWTextLanguage>("English", "en-bench", 0, "en", pf::String(), nullptr);
    auto attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kTextLanguageKey, english}});
    text = pf::make<pf::MutableAttributedString>(pf::String(std::u16string_view(s)), attributes);
  }
};

void BM_WholeDocumentSpellingPass(benchmark::State& state) {
  // Static because the manager gets a plain pointer and the library may call this function several
  // times.
  static Delegate delegate;
  LWEditGlobalDelegateManager::setDelegate(&delegate);
  static Document document;
  for (auto _ : state)
    LWSpellingMarks::checkSpellingInRange(*document.text, pf::Range{0, document.text->length()}, 0, true, true, true);
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(document.words) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeDocumentSpellingPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
