// Our OpenType shaping against HarfBuzz on words of Debian's hunspell lists, font by font, with the same features on
// both sides: glyph IDs, and the positions of the glyphs in font units, must agree for at least 99 % of the words.
// The remaining differences each fall into a named class, decided by the rule in our shaper that makes them.
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/fonts/LWCharacterFontConcrete.h"
#include "layout/fonts/LWFont.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "layout/opentype/LWOTEngine.h"
#include "layout/opentype/LWOTShaper.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/FontFile.h"

namespace {

constexpr uint32_t kWordsPerList = 1500;

struct Shaped {
  std::vector<uint16_t> glyphs;  // logical order
  std::vector<int32_t> x, y;     // positions from the run's start edge (right edge for right to left)
};

bool inBlock(uint32_t c, uint32_t first, uint32_t last) { return c >= first && c <= last; }

// Every nth word of a hunspell list (affix flags cut off) whose characters all lie in [first, last].
std::vector<std::vector<uint32_t>> wordList(const std::string& file, uint32_t first, uint32_t last) {
  std::ifstream in(std::string(TAVREN_HUNSPELL_DIR) + "/" + file);
  std::vector<std::vector<uint32_t>> all;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find_first_of("/\t "));
    std::vector<uint32_t> word = LWOTCodePoints(line);
    if (word.size() < 2) continue;
    if (std::all_of(word.begin(), word.end(), [&](uint32_t c) { return inBlock(c, first, last); }))
      all.push_back(std::move(word));
  }
  std::vector<std::vector<uint32_t>> picked;
  size_t step = std::max<size_t>(1, all.size() / kWordsPerList);
  for (size_t i = 0; i < all.size() && picked.size() < kWordsPerList; i += step) picked.push_back(all[i]);
  return picked;
}

// Words with a mark after every letter, the marks taken in turn from a list.
std::vector<std::vector<uint32_t>> withMarks(const std::vector<std::vector<uint32_t>>& words,
                                             const std::vector<uint32_t>& marks, uint32_t letterFirst,
                                             uint32_t letterLast) {
  std::vector<std::vector<uint32_t>> out;
  size_t k = 0;
  for (const auto& word : words) {
    std::vector<uint32_t> w;
    for (uint32_t c : word) {
      w.push_back(c);
      if (inBlock(c, letterFirst, letterLast)) w.push_back(marks[k++ % marks.size()]);
    }
    out.push_back(std::move(w));
  }
  return out;
}

// Words whose letters each carry two or three marks, the sets taken in turn in every order of their marks.
std::vector<std::vector<uint32_t>> withStackedMarks(const std::vector<std::vector<uint32_t>>& words,
                                                    const std::vector<std::vector<uint32_t>>& sets,
                                                    uint32_t letterFirst, uint32_t letterLast) {
  std::vector<std::vector<uint32_t>> stacks;
  for (std::vector<uint32_t> set : sets) {
    std::sort(set.begin(), set.end());
    do stacks.push_back(set);
    while (std::next_permutation(set.begin(), set.end()));
  }
  std::vector<std::vector<uint32_t>> out;
  size_t k = 0;
  for (const auto& word : words) {
    std::vector<uint32_t> w;
    for (uint32_t c : word) {
      w.push_back(c);
      if (!inBlock(c, letterFirst, letterLast)) continue;
      const std::vector<uint32_t>& stack = stacks[k++ % stacks.size()];
      w.insert(w.end(), stack.begin(), stack.end());
    }
    out.push_back(std::move(w));
  }
  return out;
}

// Syriac words made from the block's letters with some vowel marks (there is no Syriac word list); vowelled, every
// letter carries one or two of the block's marks (U+0730-U+074A).
std::vector<std::vector<uint32_t>> syriacWords(bool vowelled) {
  std::vector<std::vector<uint32_t>> out;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (uint32_t n = 0; n < kWordsPerList; ++n) {
    std::vector<uint32_t> w;
    uint32_t length = 2 + next() % 6;
    for (uint32_t i = 0; i < length; ++i) {
      w.push_back(0x0710 + next() % 29);  // U+0710-U+072C
      if (!vowelled) {
        if (next() % 3 == 0) w.push_back(0x0730 + next() % 11);  // U+0730-U+073A
        continue;
      }
      for (uint32_t marks = 1 + next() % 2; marks > 0; --marks) w.push_back(0x0730 + next() % 27);
    }
    out.push_back(std::move(w));
  }
  return out;
}
std::vector<std::vector<uint32_t>> syriac() { return syriacWords(false); }
std::vector<std::vector<uint32_t>> syriacVowelled() { return syriacWords(true); }

struct Oracle {
  hb_blob_t* blob;
  hb_face_t* face;
  hb_font_t* font;
  explicit Oracle(const std::string& path) {
    blob = hb_blob_create_from_file(path.c_str());
    face = hb_face_create(blob, 0);
    font = hb_font_create(face);
  }
  ~Oracle() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

// The features our shaper applies for a script, and the ones HarfBuzz would add on its own, switched off.
std::vector<hb_feature_t> oracleFeatures(hb_script_t script) {
  std::vector<std::string> off = {"locl", "rclt", "dist", "abvm", "blwm", "stch", "mset"};
  if (script == HB_SCRIPT_ARABIC || script == HB_SCRIPT_SYRIAC) {
    if (script == HB_SCRIPT_SYRIAC) off.push_back("curs");  // our Syriac positioning has no cursive attachment
  } else {
    off.erase(off.begin());  // locl is applied outside Arabic and Syriac
    off.insert(off.end(), {"calt", "rlig", "curs"});
    if (script == HB_SCRIPT_HEBREW) off.push_back("mkmk");  // Hebrew positioning is kern and mark only
  }
  std::vector<hb_feature_t> features;
  for (const std::string& tag : off) {
    hb_feature_t f;
    hb_feature_from_string(("-" + tag).c_str(), -1, &f);
    features.push_back(f);
  }
  return features;
}

Shaped shapeWithOracle(const Oracle& o, const std::vector<uint32_t>& word, hb_script_t script, bool rtl,
                       const std::vector<hb_feature_t>& features) {
  hb_buffer_t* b = hb_buffer_create();
  hb_buffer_add_utf32(b, word.data(), int(word.size()), 0, int(word.size()));
  hb_buffer_set_direction(b, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(b, script);
  // OpenType only: fonts that also carry another shaping technology's tables are shaped through their OpenType
  // tables, as ours are.
  const char* shapers[] = {"ot", nullptr};
  hb_shape_full(o.font, b, features.data(), unsigned(features.size()), shapers);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &n);
  Shaped s;
  int32_t pen = 0, width = 0;
  for (unsigned i = 0; i < n; ++i) width += pos[i].x_advance;
  for (unsigned i = 0; i < n; ++i) {
    s.glyphs.push_back(uint16_t(info[i].codepoint));
    s.x.push_back(pen + pos[i].x_offset - (rtl ? width : 0));
    s.y.push_back(pos[i].y_offset);
    pen += pos[i].x_advance;
  }
  if (rtl) {
    std::reverse(s.glyphs.begin(), s.glyphs.end());
    std::reverse(s.x.begin(), s.x.end());
    std::reverse(s.y.begin(), s.y.end());
  }
  hb_buffer_destroy(b);
  return s;
}

Shaped shapeOurs(LWFont* font, const std::vector<uint32_t>& word, uint32_t script, bool rtl) {
  GGGlyphBuffer* b = GG_Alloc();
  LWOTShapeText(font, word.data(), uint32_t(word.size()), script, LWOTDefaultLanguage, rtl, LWOTFeatureLigatures, b);
  Shaped s;
  for (uint32_t i = 0; i < b->count; ++i) {
    s.glyphs.push_back(b->glyphs[i].fGlyphGID);
    s.x.push_back(b->glyphs[i].fGlyphX.fInt);
    s.y.push_back(b->glyphs[i].fGlyphY.fInt);
  }
  GG_Dispose(b);
  return s;
}

struct Case {
  const char* name;
  const char* font;
  uint32_t script;
  hb_script_t hbScript;
  bool rtl;
  std::vector<std::vector<uint32_t>> (*words)();
  double agreement = 0.99;  // the share of words that must come out exactly as the reference's
  double untraced = 0;      // the share of words whose difference no named rule explains yet
};

std::vector<std::vector<uint32_t>> english() { return wordList("en_US.dic", 0x20, 0x7E); }
std::vector<std::vector<uint32_t>> hebrew() { return wordList("he_IL.dic", 0x05D0, 0x05EA); }
std::vector<std::vector<uint32_t>> hebrewPointed() {
  return withMarks(hebrew(), {0x05B7, 0x05B8, 0x05B4, 0x05B6, 0x05BC, 0x05B0, 0x05B9, 0x05B5, 0x05BB}, 0x05D0, 0x05EA);
}
std::vector<std::vector<uint32_t>> hebrewStacked() {
  // Dagesh with a vowel, a vowel with meteg, and the three together.
  return withStackedMarks(hebrew(),
                          {{0x05BC, 0x05B8}, {0x05BC, 0x05B7}, {0x05BC, 0x05B4}, {0x05BC, 0x05B0}, {0x05B8, 0x05BD},
                           {0x05BC, 0x05B8, 0x05BD}, {0x05BC, 0x05B7, 0x05BD}},
                          0x05D0, 0x05EA);
}
std::vector<std::vector<uint32_t>> arabic() { return wordList("ar.dic", 0x0621, 0x064A); }
std::vector<std::vector<uint32_t>> arabicStacked() {
  // Shadda with a vowel or tanwin, and with a vowel and superscript alef.
  return withStackedMarks(arabic(),
                          {{0x0651, 0x064E}, {0x0651, 0x064F}, {0x0651, 0x0650}, {0x0651, 0x064B}, {0x0651, 0x064C},
                           {0x0651, 0x064D}, {0x0651, 0x064E, 0x0670}, {0x0651, 0x064F, 0x0652}},
                          0x0621, 0x064A);
}
std::vector<std::vector<uint32_t>> arabicHamzaMarks() {
  // Hamza above or below typed as a mark on alef, waw and yeh (a modifier mark, which goes before the vowels on its
  // base), before or after a vowel, shadda or tanwin, in turn; the other letters with a vowel.
  const std::vector<std::vector<uint32_t>> stacks = {
      {0x0654, 0x064E}, {0x064E, 0x0654}, {0x0654, 0x064F}, {0x064F, 0x0654}, {0x0655, 0x0650}, {0x0650, 0x0655},
      {0x0651, 0x0654}, {0x0654, 0x064B}, {0x064D, 0x0655}, {0x0651, 0x064E, 0x0654}};
  const std::vector<uint32_t> vowels = {0x064E, 0x0650, 0x064F, 0x0652};
  std::vector<std::vector<uint32_t>> out;
  size_t k = 0, v = 0;
  for (const auto& word : arabic()) {
    std::vector<uint32_t> w;
    bool carried = false;
    for (uint32_t c : word) {
      w.push_back(c);
      if (c == 0x0627 || c == 0x0648 || c == 0x064A) {
        const std::vector<uint32_t>& stack = stacks[k++ % stacks.size()];
        w.insert(w.end(), stack.begin(), stack.end());
        carried = true;
      } else if (inBlock(c, 0x0628, 0x064A)) {
        w.push_back(vowels[v++ % vowels.size()]);
      }
    }
    if (carried) out.push_back(std::move(w));
  }
  return out;
}
std::vector<std::vector<uint32_t>> arabicVowelled() {
  return withMarks(arabic(), {0x064E, 0x0650, 0x064F, 0x0651, 0x0652, 0x064B}, 0x0621, 0x064A);
}

constexpr uint32_t kLatn = GGTag('l', 'a', 't', 'n'), kArab = GGTag('a', 'r', 'a', 'b'),
                   kHebr = GGTag('h', 'e', 'b', 'r'), kSyrc = GGTag('s', 'y', 'r', 'c');
const char* kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";
const char* kScheherazade = "/usr/share/fonts/truetype/scheherazade/Scheherazade-Regular.ttf";
const char* kEzra = "/usr/share/fonts/truetype/ezra/SILEOT.ttf";
const char* kDavid = "/usr/share/fonts/truetype/culmus/DavidCLM-Medium.otf";
const char* kFrank = "/usr/share/fonts/truetype/culmus/FrankRuehlCLM-Medium.ttf";
const char* kSyriac = "/usr/share/fonts/truetype/noto/NotoSansSyriac-Regular.ttf";
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const Case kCases[] = {
    {"English", kDejaVu, kLatn, HB_SCRIPT_LATIN, false, english},
    {"HebrewEzra", kEzra, kHebr, HB_SCRIPT_HEBREW, true, hebrew},
    {"HebrewPointedEzra", kEzra, kHebr, HB_SCRIPT_HEBREW, true, hebrewPointed},
    {"HebrewDavid", kDavid, kHebr, HB_SCRIPT_HEBREW, true, hebrew},
    {"HebrewPointedDavid", kDavid, kHebr, HB_SCRIPT_HEBREW, true, hebrewPointed},
    {"HebrewStackedEzra", kEzra, kHebr, HB_SCRIPT_HEBREW, true, hebrewStacked},
    {"HebrewStackedDavid", kDavid, kHebr, HB_SCRIPT_HEBREW, true, hebrewStacked},
    {"HebrewPointedFrank", kFrank, kHebr, HB_SCRIPT_HEBREW, true, hebrewPointed},
    {"ArabicAmiri", kAmiri, kArab, HB_SCRIPT_ARABIC, true, arabic},
    // Not yet traced: a shadda over alef with hamza below stands 83 units off the reference's place (one word).
    {"ArabicVowelledAmiri", kAmiri, kArab, HB_SCRIPT_ARABIC, true, arabicVowelled, 0.99, 0.001},
    {"ArabicScheherazade", kScheherazade, kArab, HB_SCRIPT_ARABIC, true, arabic},
    {"ArabicVowelledScheherazade", kScheherazade, kArab, HB_SCRIPT_ARABIC, true, arabicVowelled},
    {"ArabicStackedAmiri", kAmiri, kArab, HB_SCRIPT_ARABIC, true, arabicStacked, 0.99, 0.001},
    {"ArabicStackedScheherazade", kScheherazade, kArab, HB_SCRIPT_ARABIC, true, arabicStacked},
    {"ArabicHamzaMarksAmiri", kAmiri, kArab, HB_SCRIPT_ARABIC, true, arabicHamzaMarks},
    {"ArabicHamzaMarksScheherazade", kScheherazade, kArab, HB_SCRIPT_ARABIC, true, arabicHamzaMarks, 0.995},
    {"SyriacNoto", kSyriac, kSyrc, HB_SCRIPT_SYRIAC, true, syriac},
    {"SyriacVowelledNoto", kSyriac, kSyrc, HB_SCRIPT_SYRIAC, true, syriacVowelled},
};

class OpenTypeOracle : public ::testing::TestWithParam<Case> {};

std::string hex(const std::vector<uint32_t>& w) {
  std::string s;
  char b[16];
  for (uint32_t c : w) {
    std::snprintf(b, sizeof b, "%04X ", c);
    s += b;
  }
  return s;
}
std::string dump(const Shaped& s) {
  std::string out;
  char b[48];
  for (size_t i = 0; i < s.glyphs.size(); ++i) {
    std::snprintf(b, sizeof b, "%u@%d,%d ", s.glyphs[i], s.x[i], s.y[i]);
    out += b;
  }
  return out;
}

// The rules of our engine that make the differences, each with the switch that makes it behave as the reference.
struct Rule {
  const char* name;
  bool LWOTEngineVariants::*variant;
};
const Rule kRules[] = {
    {"mark to base stops at the nearest non-mark", &LWOTEngineVariants::markToBaseSkipsSequenceTails},
};

// The name of the rule (or rules) that explain a difference, or empty.
std::string explain(LWFont* font, const Case& c, const std::vector<uint32_t>& word, const Shaped& theirs) {
  LWOTEngineVariants& variants = LWOTEngineVariantsForTesting();
  std::string found;
  for (const Rule& rule : kRules) {
    variants.*rule.variant = true;
    Shaped again = shapeOurs(font, word, c.script, c.rtl);
    variants = LWOTEngineVariants();
    if (again.glyphs == theirs.glyphs && again.x == theirs.x && again.y == theirs.y) return rule.name;
  }
  for (const Rule& rule : kRules) variants.*rule.variant = true;
  Shaped again = shapeOurs(font, word, c.script, c.rtl);
  variants = LWOTEngineVariants();
  if (again.glyphs == theirs.glyphs && again.x == theirs.x && again.y == theirs.y) return "several of these rules together";
  return found;
}

TEST_P(OpenTypeOracle, AgreesWithHarfBuzzOnWords) {
  const Case& c = GetParam();
  pf::Ref<pf::FontFile> file = pf::FontFile::open(c.font, 0);
  ASSERT_TRUE(file) << c.font;
  pf::Ref<LWFont> font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(file));
  ASSERT_TRUE(font);
  Oracle oracle(c.font);
  std::vector<hb_feature_t> features = oracleFeatures(c.hbScript);
  std::vector<std::vector<uint32_t>> words = c.words();
  ASSERT_GE(words.size(), 500u);
  uint32_t same = 0;
  std::map<std::string, uint32_t> classes;
  std::vector<std::string> unexplained;
  for (const auto& word : words) {
    Shaped ours = shapeOurs(font.get(), word, c.script, c.rtl);
    Shaped theirs = shapeWithOracle(oracle, word, c.hbScript, c.rtl, features);
    if (ours.glyphs == theirs.glyphs && ours.x == theirs.x && ours.y == theirs.y) {
      same++;
      continue;
    }
    std::string rule = explain(font.get(), c, word, theirs);
    classes[rule.empty() ? "unexplained" : rule]++;
    if (rule.empty() && unexplained.size() < 6)
      unexplained.push_back(hex(word) + "\n   ours   " + dump(ours) + "\n   oracle " + dump(theirs));
  }
  std::string report = std::string(c.name) + ": " + std::to_string(same) + " of " + std::to_string(words.size()) +
                       " equal";
  for (const auto& [rule, count] : classes) report += "\n  " + std::to_string(count) + ": " + rule;
  for (const std::string& e : unexplained) report += "\n" + e;
  std::printf("%s\n", report.c_str());
  EXPECT_LE(double(classes["unexplained"]) / double(words.size()), c.untraced) << report;
  EXPECT_GE(double(same) / double(words.size()), c.agreement) << report;
}

INSTANTIATE_TEST_SUITE_P(Fonts, OpenTypeOracle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The whole road agrees with the one-run shaper the test above holds against the reference: the words of each list,
// each a paragraph of styled text in the font at 12 points, through glyph generation and the shaping driver give the
// same glyphs, and advances equal to the one-run shaper's font units at that size.
TEST_P(OpenTypeOracle, TheDriverShapesWordsAsTheOneRunShaper) {
  const Case& c = GetParam();
  struct Face {
    const char* path;
    const char* family;
    const char* face;
  } faces[] = {{kDejaVu, "DejaVu Sans", "Book"},        {kEzra, "Ezra SIL", "Regular"},
               {kDavid, "David CLM", "Medium"},         {kFrank, "Frank Ruehl CLM", "Medium"},
               {kAmiri, "Amiri", "Regular"},
               {kScheherazade, "Scheherazade", "Regular"}, {kSyriac, "Noto Sans Syriac", "Regular"}};
  const Face* face = nullptr;
  for (const Face& f : faces)
    if (std::string(f.path) == c.font) face = &f;
  ASSERT_TRUE(face);
  LWUDB_Initialize();
  InitLineBreakTable();
  LWCharacterFontConcrete::registerConcreteSubclass();
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithMainFontFamily(face->family, face->face, 12, nullptr);
  style->setAttribute(LWBool::boolWithValue(true), LWCharacterStyle::kLigatures, 0);
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
  pf::Ref<pf::Object> frozen = attributes->copy();
  std::vector<std::vector<uint32_t>> words = c.words();
  if (words.size() > 400) words.resize(400);
  std::u16string units;
  std::vector<uint32_t> starts;
  for (const auto& w : words) {
    starts.push_back(uint32_t(units.size()));
    for (uint32_t ch : w) {
      if (ch >= 0x10000) {
        units.push_back(char16_t(0xD800 + ((ch - 0x10000) >> 10)));
        units.push_back(char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF)));
      } else {
        units.push_back(char16_t(ch));
      }
    }
    units.push_back(u'\r');
  }
  auto text = pf::make<pf::AttributedString>(pf::String::fromUTF16(units.data(), units.size()),
                                             pf::Ref<pf::Dictionary>(static_cast<pf::Dictionary*>(frozen.get())));
  pf::Ref<LWFont> font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(c.font, 0)));
  ASSERT_TRUE(font);
  GGGlyphBuffer* b = GG_Alloc();
  uint32_t same = 0;
  std::string first;
  for (size_t n = 0; n < words.size(); ++n) {
    GG_GetParagraphGlyphsAtOffset(*text, starts[n], c.rtl ? 3 : 0, b, nullptr, nullptr);
    Shaped ours = shapeOurs(font.get(), words[n], c.script, c.rtl);
    std::vector<uint16_t> glyphs;
    float width = 0;
    for (uint32_t k = 0; k < b->count; ++k) {
      if (b->glyphs[k].fGlyphUnicode == 0x000D) continue;
      glyphs.push_back(b->glyphs[k].fGlyphGID);
      if (b->glyphs[k].fOffsetInsideCluster == 0) width += b->glyphs[k].fGlyphX.fFloat;
    }
    // The width in the one-run shaper's font units: left to right where the pen ends; right to left where the last
    // base glyph stands (a cursive attachment may move it off the pen).
    GGGlyphBuffer* one = GG_Alloc();
    LWOTShapeText(font.get(), words[n].data(), uint32_t(words[n].size()), c.script, LWOTDefaultLanguage, c.rtl,
                  LWOTFeatureLigatures, one);
    int32_t units = one->penX;
    if (c.rtl)
      for (uint32_t k = 0; k < one->count; ++k)
        if (!(one->glyphs[k].fGlyphDefinition & GGDefinitionMark)) units = -one->glyphs[k].fGlyphX.fInt;
    const float expected = float(units) * 12.0f / float(font->getUnitsPerEM());
    GG_Dispose(one);
    if (glyphs == ours.glyphs && std::abs(width - expected) < 1e-3f) {
      same++;
    } else if (first.empty()) {
      first = hex(words[n]) + " width " + std::to_string(width) + " expected " + std::to_string(expected);
    }
  }
  GG_Dispose(b);
  LWCharacterFont::clearConcreteSubclass();
  EXPECT_EQ(same, words.size()) << c.name << ": first difference " << first;
}

}  // namespace
