// Font files: opening and checking a font held in memory (directory, character map, OpenType layout tables), and
// character-to-glyph lookups beside FreeType's FT_Get_Char_Index over the same font and characters.
// Targets: opening and checking a font of about 1 MB in under 1 ms (after the first); lookups at least as fast as
// FreeType's.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "layout/fonts/LWOTCommon.h"
#include "layout/fonts/LWSFNTFile.h"
#include "layout/fonts/LWUnicodeTable.h"
#include "bench/support/RatioReporter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Fonts of about 0.8 MB (with every layout table) and 3.4 MB (Noto Serif Tangut, from fonts-noto-extra).
const char* const kOpenFonts[] = {kFont, "/usr/share/fonts/truetype/noto/NotoSerifTangut-Regular.ttf"};

pf::Ref<pf::Data> readFont(const char* path) {
  // A file that cannot be opened gives no characters, so the result is empty data rather than an
  // error; BM_OpenAndCheck tests for that length of zero.
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument are needed: without them this line would
  // declare a function instead of a vector.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return pf::make<pf::Data>(std::move(bytes));
}

pf::Ref<pf::Data> fontBytes() {
  static pf::Ref<pf::Data> data = readFont(kFont);
  return data;
}

// Running text of Latin, Hebrew, Arabic and punctuation, then code points spread over the BMP.
const std::vector<uint32_t>& characters() {
  // Both lookup benchmarks walk this same list, so they do the same number of lookups on the same
  // characters.
  static const std::vector<uint32_t> text = [] {
    std::vector<uint32_t> t;
    const char16_t* sample = u"The quick brown fox jumps over the lazy dog. שלום עולם, מה שלומך? مرحبا بالعالم «—» 1234";
    for (int round = 0; round < 64; ++round) {
      // Taking one UTF-16 unit as one code point works because the sample has nothing outside the
      // BMP; a character beyond it would be split into two surrogates.
      for (const char16_t* p = sample; *p; ++p) t.push_back(*p);
    }
    uint32_t seed = 7;
    // The modulus keeps values below 0xD000, which also stays clear of the surrogates starting at
    // 0xD800. The fixed seed repeats the same sequence in every run.
    for (int i = 0; i < 4096; ++i) t.push_back(((seed = seed * 1103515245u + 12345u) >> 8) % 0xD000);
    return t;
  }();
  return text;
}

void BM_OpenAndCheck(benchmark::State& state) {
  pf::Ref<pf::Data> data = readFont(kOpenFonts[state.range(0)]);
  if (data->length() == 0) {
    state.SkipWithError("font not installed");
    return;
  }
  for (auto _ : state) {
    // The font is already in memory, so no disk reading is timed, but each pass parses the
    // directory and tables anew.
    pf::Ref<LWSFNTFile> file = LWSFNTFile::initWithFileData(data);
    uint32_t length = 0;
    const uint8_t* cmap = file->tableBytes(LWTag("cmap"), &length);
    LWUnicodeTable* table = UnicodeTableCreateFromCmap(cmap, length, file->numberOfGlyphs());
    // The length variable is reused for every table, so each table must be loaded before the next
    // tableBytes call overwrites it.
    const uint8_t* gsub = file->tableBytes(LWTag("GSUB"), &length);
    auto g = LWOTLayoutTable::load(gsub, length, LWOTLayoutTable::GSUB);
    const uint8_t* gpos = file->tableBytes(LWTag("GPOS"), &length);
    auto p = LWOTLayoutTable::load(gpos, length, LWOTLayoutTable::GPOS);
    const uint8_t* gdef = file->tableBytes(LWTag("GDEF"), &length);
    auto d = LWOTLayoutTable::load(gdef, length, LWOTLayoutTable::GDEF);
    // A layout table the font lacks is accepted: only one that has bytes but fails to load counts
    // as refused. The character map has no such allowance and must always be built.
    if ((gsub && !g) || (gpos && !p) || (gdef && !d) || !table) state.SkipWithError("the font was refused");
    benchmark::DoNotOptimize(table);
    // The character map is a plain pointer and has to be disposed of by hand in each pass.
    UnicodeTableDispose(table);
  }
  state.counters["bytes"] = double(data->length());
}
BENCHMARK(BM_OpenAndCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LookupOurs(benchmark::State& state) {
  pf::Ref<pf::Data> data = fontBytes();
  pf::Ref<LWSFNTFile> file = LWSFNTFile::initWithFileData(data);
  uint32_t length = 0;
  const uint8_t* cmap = file->tableBytes(LWTag("cmap"), &length);
  // Built before the loop, so only the lookups are timed.
  LWUnicodeTable* table = UnicodeTableCreateFromCmap(cmap, length, file->numberOfGlyphs());
  const auto& text = characters();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t c : text) sum += UnicodeTableLookupGlyphID(table, c);
    // Using the sum keeps the compiler from dropping the lookups; the FreeType loop adds up its
    // glyphs the same way, so both carry equal overhead.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  UnicodeTableDispose(table);
}
BENCHMARK(BM_LookupOurs)->Unit(benchmark::kMicrosecond);

void BM_LookupFreeType(benchmark::State& state) {
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  // FreeType selects a Unicode character map on opening when the font has one, so the code points
  // can be passed as they are.
  FT_New_Face(library, kFont, 0, &face);
  const auto& text = characters();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t c : text) sum += FT_Get_Char_Index(face, c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  // The face belongs to the library, so it is released first.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_LookupFreeType)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The names must match the registered benchmarks; BM_OpenAndCheck takes no part in the ratio.
  return runBenchmarksWithRatio(argc, argv, "BM_LookupOurs", "BM_LookupFreeType",
                                "FT_Get_Char_Index time / our lookup time (target: at least 1x)");
}
