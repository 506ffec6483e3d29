// Shaping throughput beside HarfBuzz in one run, per font, on whole paragraphs (60 words and their spaces as one run)
// and on single words from the hunspell lists, with the same features on both sides (the layout tests check that the
// results agree). The paragraphs are also taken the whole road: styled text of the font through paragraph glyph
// generation and the shaping driver (effective attributes, bidi, scripts, shaping, line-break marks), beside the
// same HarfBuzz figure. Before timing, a counting allocator checks that applying the lookups allocates nothing.

#include <benchmark/benchmark.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "layout/fonts/LWCharacterFontConcrete.h"
#include "layout/fonts/LWFont.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "layout/opentype/LWOTEngine.h"
#include "layout/opentype/LWOTShaper.h"
#include "bench/support/RatioReporter.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/FontFile.h"

// ---- The counting allocator (malloc and free behind the replaced global operators, which the compiler cannot see
// as a pair).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
// Switches the count in operator new on and off. Both atomics are constant-initialised, so the
// replaced operators can already run while other globals, such as the vectors in gCases, are being
// built before main.
std::atomic<bool> gCounting{false};
// Reset before each paragraph's lookups and read after them, so it holds one paragraph's count at
// a time.
std::atomic<uint64_t> gAllocations{0};
}  // namespace
// Replaces the allocation function for the whole program, so a `new` or container growth anywhere
// in it is seen while gCounting is set. Direct calls to malloc, such as those of a C library,
// bypass it and are not counted.
void* operator new(size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations++;
  // malloc(0) may return null, which would be taken for a failure below, so a request for zero
  // bytes asks for one.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
// Forwards to the single-object form, so an array allocation is counted exactly once.
void* operator new[](size_t n) { return operator new(n); }
// Memory from the operators above comes from malloc, so each form of delete has to hand it to
// free; the sized forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr uint32_t kLatn = GGTag('l', 'a', 't', 'n'), kArab = GGTag('a', 'r', 'a', 'b'),
                   kHebr = GGTag('h', 'e', 'b', 'r'), kSyrc = GGTag('s', 'y', 'r', 'c');

// One font with its script and word source. The table below fills the members up to `last`;
// fontCase() fills the others on first use, and they stay for the rest of the run.
struct FontCase {
  const char* name;
  const char* path;
  const char* family;
  const char* face;
  // The script is held twice: as an OpenType tag for the engine measured here, and as HarfBuzz's
  // own value for the reference.
  uint32_t script;
  hb_script_t hbScript;
  bool rtl;
  // Name of a hunspell list, or null where the words are generated from the letter range instead.
  const char* list;
  // Both ends are inclusive. The range filters the words of a list and bounds the letters of
  // generated words.
  uint32_t first, last;  // the letters a word may hold
  std::vector<std::vector<uint32_t>> words;
  std::vector<std::vector<uint32_t>> paragraphs;
  // Also the mark that the case is loaded: fontCase() returns early once it is set.
  pf::Ref<LWFont> font;
  hb_font_t* hbFont = nullptr;
  std::vector<hb_feature_t> features;
};

// A case's position here is the argument of every benchmark and so part of its name:
// BM_OursWords/3 is the Amiri case. main() builds the same names from the same index when it asks
// for the ratios.
FontCase gCases[] = {
    {"DejaVuSans/English", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans", "Book", kLatn, HB_SCRIPT_LATIN, false,
     "en_US.dic", 0x41, 0x7A, {}, {}, {}, nullptr, {}},
    {"EzraSIL/Hebrew", "/usr/share/fonts/truetype/ezra/SILEOT.ttf", "Ezra SIL", "Regular", kHebr, HB_SCRIPT_HEBREW, true, "he_IL.dic",
     0x05D0, 0x05EA, {}, {}, {}, nullptr, {}},
    {"DavidCLM/Hebrew", "/usr/share/fonts/truetype/culmus/DavidCLM-Medium.otf", "David CLM", "Medium", kHebr, HB_SCRIPT_HEBREW, true,
     "he_IL.dic", 0x05D0, 0x05EA, {}, {}, {}, nullptr, {}},
    {"Amiri/Arabic", "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf", "Amiri", "Regular", kArab, HB_SCRIPT_ARABIC, true,
     "ar.dic", 0x0621, 0x064A, {}, {}, {}, nullptr, {}},
    {"Scheherazade/Arabic", "/usr/share/fonts/truetype/scheherazade/Scheherazade-Regular.ttf", "Scheherazade",
     "Regular", kArab,
     HB_SCRIPT_ARABIC, true, "ar.dic", 0x0621, 0x064A, {}, {}, {}, nullptr, {}},
    {"NotoSansSyriac/Syriac", "/usr/share/fonts/truetype/noto/NotoSansSyriac-Regular.ttf", "Noto Sans Syriac",
     "Regular", kSyrc, HB_SCRIPT_SYRIAC,
     true, nullptr, 0x0712, 0x072C, {}, {}, {}, nullptr, {}},
};
constexpr int kCaseCount = sizeof(gCases) / sizeof(gCases[0]);
// Upper limit of words per case; at 60 words a paragraph, 3,000 words give 50 paragraphs.
constexpr size_t kWords = 3000;

// Lists the features to switch off in HarfBuzz for a script, so that both sides do the same work.
// Six are off for every script and the rest depend on it: Hebrew, for example, adds calt, rlig,
// curs and mkmk, ten in all, while Arabic adds only locl, seven in all.
std::vector<hb_feature_t> oracleFeatures(hb_script_t script) {
  std::vector<std::string> off = {"rclt", "dist", "abvm", "blwm", "stch", "mset"};
  if (script == HB_SCRIPT_SYRIAC) off.push_back("curs");
  if (script != HB_SCRIPT_ARABIC && script != HB_SCRIPT_SYRIAC) off.insert(off.end(), {"calt", "rlig", "curs"});
  if (script == HB_SCRIPT_ARABIC || script == HB_SCRIPT_SYRIAC) off.push_back("locl");
  if (script == HB_SCRIPT_HEBREW) off.push_back("mkmk");
  std::vector<hb_feature_t> features;
  for (const std::string& tag : off) {
    hb_feature_t f;
    // The leading minus gives the feature the value 0, and with no range in the string it applies
    // to the whole text. The length -1 tells HarfBuzz that the string is null-terminated.
    hb_feature_from_string(("-" + tag).c_str(), -1, &f);
    features.push_back(f);
  }
  return features;
}

// Loads a case on first use: the font for both engines, the words, and the paragraphs joined from
// them. main() calls it for every case before the benchmarks start, so no loading falls into a
// timed loop.
FontCase& fontCase(int index) {
  FontCase& c = gCases[index];
  if (c.font) return c;
  c.font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(c.path, 0)));
  if (!c.font) {
    std::fprintf(stderr, "missing font %s\n", c.path);
    // A font that cannot be loaded ends the whole run with status 1, so all the fonts in the table
    // must be installed.
    std::exit(1);
  }
  hb_blob_t* blob = hb_blob_create_from_file(c.path);
  hb_face_t* face = hb_face_create(blob, 0);
  c.hbFont = hb_font_create(face);
  // HarfBuzz objects are reference counted: the font keeps the face and the face keeps the blob,
  // so only the local references are given up here.
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  c.features = oracleFeatures(c.hbScript);
  std::vector<std::vector<uint32_t>> all;
  if (c.list) {
    std::ifstream in(std::string("/usr/share/hunspell/") + c.list);
    std::string line;
    while (std::getline(in, line)) {
      // A list line holds a word and, after a slash, its affix flags: "walk/SDG" gives "walk".
      // Without a separator the whole line is taken.
      std::vector<uint32_t> w = LWOTCodePoints(line.substr(0, line.find_first_of("/\t ")));
      // Drops single letters and any word with a character outside the range, such as an
      // apostrophe or a digit. The word count at the head of a hunspell list goes the same way.
      if (w.size() >= 2 && std::all_of(w.begin(), w.end(), [&](uint32_t ch) { return ch >= c.first && ch <= c.last; }))
        all.push_back(std::move(w));
    }
  } else {
    // A fixed seed gives the same words in every run, so results can be compared between runs.
    uint32_t seed = 7;
    for (size_t n = 0; n < kWords; ++n) {
      std::vector<uint32_t> w;
      // Lengths cycle through 3 to 7 letters: n = 0 gives 3, n = 4 gives 7, n = 5 gives 3 again.
      for (uint32_t i = 0, length = 3 + n % 5; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes the upper half of the state, because the low bits of such a generator repeat after
        // short periods. The first step from seed 7 gives 3429651764, whose upper half is 52332;
        // modulo the 27 letters of the Syriac range that is 6, so the letter is 0x0718.
        w.push_back(c.first + (seed >> 16) % (c.last - c.first + 1));
      }
      all.push_back(std::move(w));
    }
  }
  // Spreads the sample over the whole list instead of taking its beginning: 50,000 words give a
  // step of 16. The minimum of 1 keeps the loop moving when there are fewer than kWords words.
  size_t step = std::max<size_t>(1, all.size() / kWords);
  for (size_t i = 0; i < all.size() && c.words.size() < kWords; i += step) c.words.push_back(all[i]);
  // Only full groups of 60 make a paragraph; a remainder is left out, and fewer than 60 words give
  // no paragraphs at all.
  for (size_t i = 0; i + 60 <= c.words.size(); i += 60) {
    std::vector<uint32_t> p;
    for (size_t k = i; k < i + 60; ++k) {
      p.insert(p.end(), c.words[k].begin(), c.words[k].end());
      p.push_back(' ');
    }
    c.paragraphs.push_back(std::move(p));
  }
  return c;
}

// Empties the buffer before shaping, so one buffer can serve a whole benchmark and its allocation
// is not part of each text's cost.
void shapeOurs(FontCase& c, GGGlyphBuffer* buffer, const std::vector<uint32_t>& text) {
  GG_RemoveAllGlyphs(buffer);
  LWOTShapeText(c.font.get(), text.data(), uint32_t(text.size()), c.script, LWOTDefaultLanguage, c.rtl,
                LWOTFeatureLigatures, buffer);
}

void shapeReference(FontCase& c, hb_buffer_t* b, const std::vector<uint32_t>& text) {
  // Restricts HarfBuzz to its OpenType shaper; the list must end in null.
  static const char* shapers[] = {"ot", nullptr};
  // Clearing also resets direction and script, so both are set again for every text.
  hb_buffer_clear_contents(b);
  hb_buffer_add_utf32(b, text.data(), int(text.size()), 0, int(text.size()));
  hb_buffer_set_direction(b, c.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(b, c.hbScript);
  hb_shape_full(c.hbFont, b, c.features.data(), unsigned(c.features.size()), shapers);
}

void BM_OursWords(benchmark::State& state) {
  FontCase& c = fontCase(int(state.range(0)));
  GGGlyphBufferHeld held = GG_AllocHeld();
  GGGlyphBuffer* buffer = held.get();
  for (auto _ : state)
    for (const auto& w : c.words) shapeOurs(c, buffer, w);
  // Items are words here and paragraphs in the paragraph benchmarks, so the reported rates are per
  // word or per paragraph.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(c.words.size()));
  state.SetLabel(c.name);
}
void BM_ReferenceWords(benchmark::State& state) {
  FontCase& c = fontCase(int(state.range(0)));
  hb_buffer_t* b = hb_buffer_create();
  for (auto _ : state)
    for (const auto& w : c.words) shapeReference(c, b, w);
  hb_buffer_destroy(b);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(c.words.size()));
  state.SetLabel(c.name);
}
void BM_OursParagraphs(benchmark::State& state) {
  FontCase& c = fontCase(int(state.range(0)));
  GGGlyphBufferHeld held = GG_AllocHeld();
  GGGlyphBuffer* buffer = held.get();
  for (auto _ : state)
    for (const auto& p : c.paragraphs) shapeOurs(c, buffer, p);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(c.paragraphs.size()));
  state.SetLabel(c.name);
}
// Its figure serves two ratios in main(): against BM_OursParagraphs and against
// BM_OursDriverParagraphs.
void BM_ReferenceParagraphs(benchmark::State& state) {
  FontCase& c = fontCase(int(state.range(0)));
  hb_buffer_t* b = hb_buffer_create();
  for (auto _ : state)
    for (const auto& p : c.paragraphs) shapeReference(c, b, p);
  hb_buffer_destroy(b);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(c.paragraphs.size()));
  state.SetLabel(c.name);
}

// The case's paragraphs as one styled text in the case's font at 12 points (ligatures on), each ended by a paragraph
// break, and where each paragraph starts.
struct StyledParagraphs {
  pf::Ref<pf::MutableAttributedString> text;
  // Offsets in UTF-16 units, not code points, since they index the attributed string.
  std::vector<uint32_t> starts;
};
// Builds a case's text once and keeps it. The text is assigned last and marks the entry as
// complete; the benchmark calls this ahead of its loop, so the building is not timed.
StyledParagraphs& styledParagraphs(int index) {
  static StyledParagraphs cache[kCaseCount];
  StyledParagraphs& s = cache[index];
  if (s.text) return s;
  FontCase& c = fontCase(index);
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithMainFontFamily(c.family, c.face, 12, nullptr);
  style->setAttribute(LWBool::boolWithValue(true), LWCharacterStyle::kLigatures, 0);
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
  pf::Ref<pf::Object> frozen = attributes->copy();
  std::u16string units;
  for (const auto& p : c.paragraphs) {
    s.starts.push_back(uint32_t(units.size()));
    for (uint32_t ch : p) {
      // Code points beyond the 16-bit range become a surrogate pair: U+10400 leaves 0x400 after
      // the subtraction, giving 0xD801 and 0xDC00. The letters of the present table all fit in one
      // unit.
      if (ch >= 0x10000) {
        units.push_back(char16_t(0xD800 + ((ch - 0x10000) >> 10)));
        units.push_back(char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF)));
      } else {
        units.push_back(char16_t(ch));
      }
    }
    // The break counts as a unit, so after a first paragraph of 400 units the second starts at
    // 401.
    units.push_back(u'\r');
  }
  s.text = pf::make<pf::MutableAttributedString>(pf::String::fromUTF16(units.data(), units.size()),
                                                 pf::Ref<pf::Dictionary>(static_cast<pf::Dictionary*>(frozen.get())));
  return s;
}

void BM_OursDriverParagraphs(benchmark::State& state) {
  FontCase& c = fontCase(int(state.range(0)));
  StyledParagraphs& s = styledParagraphs(int(state.range(0)));
  GGGlyphBufferHeld held = GG_AllocHeld();
  GGGlyphBuffer* buffer = held.get();
  for (auto _ : state)
    for (uint32_t start : s.starts)
      GG_GetParagraphGlyphsAtOffset(*s.text, start, c.rtl ? 3 : 0, buffer, nullptr, nullptr);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.starts.size()));
  state.SetLabel(c.name);
}

// DenseRange includes both ends, hence kCaseCount - 1.
BENCHMARK(BM_OursWords)->DenseRange(0, kCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceWords)->DenseRange(0, kCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursParagraphs)->DenseRange(0, kCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceParagraphs)->DenseRange(0, kCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursDriverParagraphs)->DenseRange(0, kCaseCount - 1)->Unit(benchmark::kMillisecond);

// Applies every lookup of every feature the shaper uses for the case's script to each paragraph while the counting
// allocator watches; the feature lookups are read beforehand. Answers the allocations counted.
uint64_t allocationsDuringLookups(FontCase& c) {
  static const uint32_t kFeatures[] = {GGTag('c', 'c', 'm', 'p'), GGTag('l', 'o', 'c', 'l'), GGTag('i', 's', 'o', 'l'),
                                       GGTag('f', 'i', 'n', 'a'), GGTag('m', 'e', 'd', 'i'), GGTag('i', 'n', 'i', 't'),
                                       GGTag('r', 'l', 'i', 'g'), GGTag('c', 'a', 'l', 't'), GGTag('l', 'i', 'g', 'a'),
                                       GGTag('c', 'l', 'i', 'g')};
  static const uint32_t kPositioning[] = {GGTag('c', 'u', 'r', 's'), GGTag('k', 'e', 'r', 'n'),
                                          GGTag('m', 'a', 'r', 'k'), GGTag('m', 'k', 'm', 'k')};
  LWGSUB gsub{c.font->gsub(), c.font->gdef()};
  LWGPOS gpos{c.font->gpos(), c.font->gdef()};
  std::vector<uint16_t> substitutions, positionings;
  // A feature the font lacks for this script yields null and adds no lookups. The indices are
  // copied out so that the info can be disposed of before counting starts.
  for (uint32_t f : kFeatures)
    if (LWFI* info = LWOT_GetFeatureInfo(gsub.table, c.script, LWOTDefaultLanguage, f)) {
      for (uint32_t k = 0; k < info->lookupIndices->count; ++k) substitutions.push_back(info->lookupIndices->values[k]);
      LWFI_Dispose(info);
    }
  for (uint32_t f : kPositioning)
    if (LWFI* info = LWOT_GetFeatureInfo(gpos.table, c.script, LWOTDefaultLanguage, f)) {
      for (uint32_t k = 0; k < info->lookupIndices->count; ++k) positionings.push_back(info->lookupIndices->values[k]);
      LWFI_Dispose(info);
    }
  GGGlyphBufferHeld held = GG_AllocHeld();
  GGGlyphBuffer* buffer = held.get();
  uint64_t counted = 0;
  for (const auto& p : c.paragraphs) {
    GG_RemoveAllGlyphs(buffer);
    shapeOurs(c, buffer, p);  // grows the buffer to the paragraph's size first
    GG_RemoveAllGlyphs(buffer);
    shapeOurs(c, buffer, p);
    uint32_t n = buffer->count;
    // Reset before the switch goes on, and the switch goes off before the sum is taken, so only
    // the calls in between are counted.
    gAllocations = 0;
    gCounting = true;
    int32_t change = 0;
    // The count is read anew for each lookup, because a substitution can change the number of
    // glyphs.
    for (uint16_t l : substitutions) change += LWGSUB_ApplyLookup(gsub, l, buffer, 0, buffer->count, 0, buffer->count);
    GG_SetNextPos(buffer, 0, 0, 0, buffer->count);
    GG_SetPositionAsRTL(buffer, c.rtl);
    for (uint16_t l : positionings) LWGPOS_ApplyLookup(gpos, l, buffer, 0, buffer->count, 0, buffer->count);
    gCounting = false;
    counted += gAllocations;
    (void)n;
    (void)change;
  }
  return counted;
}

}  // namespace

// Runs the allocation check first, which also loads every case, then the benchmarks, then prints
// three ratios per case. The benchmarks run even when the check has counted allocations.
int main(int argc, char** argv) {
  LWUDB_Initialize();
  InitLineBreakTable();
  LWCharacterFontConcrete::registerConcreteSubclass();
  uint64_t allocations = 0;
  for (int i = 0; i < kCaseCount; ++i) allocations += allocationsDuringLookups(fontCase(i));
  std::printf("allocations during lookup application: %llu\n", static_cast<unsigned long long>(allocations));
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int i = 0; i < kCaseCount; ++i) {
    std::string words = std::string(gCases[i].name) + ", words, ours / reference";
    std::string paragraphs = std::string(gCases[i].name) + ", paragraphs, ours / reference";
    // The names must match the registered ones exactly, function name, slash and argument, for the
    // reporter to pair the two results.
    reporter.printRatio("BM_OursWords/" + std::to_string(i), "BM_ReferenceWords/" + std::to_string(i), words.c_str());
    reporter.printRatio("BM_OursParagraphs/" + std::to_string(i), "BM_ReferenceParagraphs/" + std::to_string(i),
                        paragraphs.c_str());
    std::string driver = std::string(gCases[i].name) + ", styled paragraphs through the driver, ours / reference";
    reporter.printRatio("BM_OursDriverParagraphs/" + std::to_string(i), "BM_ReferenceParagraphs/" + std::to_string(i),
                        driver.c_str());
  }
  benchmark::Shutdown();
  // Any allocation during the lookups makes the exit status 1, so a script can detect it without
  // reading the output.
  return allocations == 0 ? 0 : 1;
}
