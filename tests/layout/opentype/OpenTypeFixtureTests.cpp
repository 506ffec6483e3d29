// Every lookup type on small fonts built with fontTools at test time: the glyphs each substitution gives, and for
// every case (substitution and positioning) the same glyphs and positions as HarfBuzz's on the same font.
#include <hb.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/fonts/LWFont.h"
#include "layout/opentype/GGShapeGlyphs.h"
#include "layout/opentype/LWOTEngine.h"
#include "layout/opentype/LWOTShaper.h"
#include "layout/opentype/LWShapedRunCache.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/FontFile.h"
#include "support/TestEnvironment.h"

namespace {

const char* kPrologue = R"(languagesystem DFLT dflt; languagesystem latn dflt;
table GDEF { GlyphClassDef [a b c d e f g h i j k l m n o p q r s t u v w x y z], [x1 x2], [acute grave], ; } GDEF;
markClass acute <anchor 0 600> @TOP;
)";

struct FixtureCase {
  const char* name;
  const char* features;
  const char* text;      // UTF-8
  const char* expected;  // glyph names, or empty when only the reference decides
  bool sameAsReference = true;
};

const FixtureCase kFixtureCases[] = {
    {"SingleDelta", "feature liga { sub a by x1; } liga;", "abc", "x1 b c"},
    {"SingleList", "feature liga { sub [a b] by [x2 x1]; } liga;", "abc", "x2 x1 c"},
    {"Multiple", "feature ccmp { sub a by x1 x2 x3; } ccmp;", "bab", "b x1 x2 x3 b"},
    {"AlternateTakesTheFirst", "feature liga { sub a from [x2 x1]; } liga;", "a", "x2"},
    {"Ligatures", "feature liga { sub f i by x1; sub f f i by x2; } liga;", "ffifi", "x2 x1"},
    // (A positioning table keeps the reference from placing the mark by its own fallback.)
    {"LigatureOverASkippedMark",
     "feature liga { lookupflag IgnoreMarks; sub f i by x1; } liga; feature kern { pos z 1; } kern;", "f\xCC\x81i",
     "x1 acute"},
    {"ChainingContext", "lookup L1 { sub b by x1; } L1; feature liga { sub a b' lookup L1 c; } liga;", "abcbc",
     "a x1 c b c"},
    {"ChainingContextClasses",
     "lookup L1 { sub b by x1; } L1; @F = [a d]; @M = [b]; @A = [c e]; feature liga { sub @F @M' lookup L1 @A; } liga;",
     "abedbc", "a x1 e d x1 c"},
    {"ReverseChaining", "feature liga { rsub a' [b x1] by x1; } liga;", "aab", "x1 x1 b"},
    // A multiple substitution moves the end of the range of the features after it.
    {"MultipleMovesTheRangeEnd", "feature ccmp { sub a by x1 x2 x3; } ccmp; feature liga { sub d by x4; } liga;",
     "abcd", "x1 x2 x3 b c x4"},
    // The records of a rule run in lookup-list order, not in the order the rule lists them (the reference keeps the
    // rule's order and gives x2 b).
    {"RecordsInLookupOrder",
     "lookup FIRST { sub x1 by x2; } FIRST; lookup SECOND { sub a by x1; } SECOND; "
     "feature liga { sub a' lookup SECOND lookup FIRST b; } liga;",
     "ab", "x1 b", false},
    {"SinglePosition", "feature kern { pos a <10 20 30 0>; } kern;", "aba", ""},
    {"PairGlyphs", "feature kern { pos a b -50; } kern;", "abab", ""},
    {"PairClasses", "@L = [c d]; @R = [e f]; feature kern { pos @L @R -30; } kern;", "cedfce", ""},
    {"PairBothValues", "feature kern { pos a <0 0 10 0> b <5 0 20 0>; } kern;", "abab", ""},
    {"Cursive", "feature kern { pos cursive a <anchor NULL> <anchor 400 100>; pos cursive b <anchor 0 0> <anchor NULL>; } kern;",
     "ab", ""},
    {"MarkToBase", "feature mark { pos base [a b] <anchor 250 500> mark @TOP; } mark;", "a\xCC\x81" "b\xCC\x81", ""},
    {"MarkToLigature",
     "feature liga { lookupflag IgnoreMarks; sub f i by x1; } liga; feature mark { pos ligature x1 <anchor 200 500> "
     "mark @TOP ligComponent <anchor 700 500> mark @TOP; } mark;",
     "f\xCC\x81i\xCC\x81", ""},
    {"MarkToMark",
     "markClass grave <anchor 0 0> @LOW; feature mark { pos base [a b] <anchor 250 500> mark @TOP; } mark; "
     "feature mkmk { pos mark acute <anchor 0 800> mark @LOW; } mkmk;",
     "a\xCC\x81\xCC\x80", ""},
    {"ChainingPosition", "lookup P1 { pos b 100; } P1; feature kern { pos a b' lookup P1; } kern;", "abb", ""},
};

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "failed";
  char b[4096];
  size_t n;
  while ((n = fread(b, 1, sizeof b, pipe)) > 0) out.append(b, n);
  return pclose(pipe) == 0 ? out : "failed: " + out;
}

// Builds the case's font into a temporary folder; answers its path.
std::string buildFont(const FixtureCase& c) {
  std::string leaf("tavren-ot-");
  leaf += std::to_string(getpid());
  std::filesystem::path folder = std::filesystem::temp_directory_path() / leaf;
  std::filesystem::create_directories(folder);
  std::filesystem::path fea = folder / (std::string(c.name) + ".fea"), ttf = folder / (std::string(c.name) + ".ttf");
  std::ofstream(fea) << kPrologue << c.features << "\n";
  std::string script =
      (tavren_test::sourceDir() / "tests/layout/opentype/make_fixture_font.py").string();
  std::string out = run("/usr/bin/python3 '" + script + "' '" + ttf.string() + "' '" + fea.string() + "' 2>&1");
  EXPECT_TRUE(out.empty()) << out;
  return ttf.string();
}

std::string glyphName(uint16_t glyph) {
  if (glyph >= 1 && glyph <= 26) return std::string(1, char('a' + glyph - 1));
  if (glyph == 27) return "acute";
  if (glyph == 28) return "grave";
  if (glyph == 38) return "space";
  std::string name(glyph >= 29 && glyph <= 37 ? "x" : "#");
  name += std::to_string(glyph >= 29 && glyph <= 37 ? glyph - 28 : glyph);
  return name;
}

struct Result {
  std::vector<uint16_t> glyphs;
  std::vector<int32_t> x, y;
  std::string names() const {
    std::string s;
    for (uint16_t g : glyphs) {
      if (!s.empty()) s += ' ';
      s += glyphName(g);
    }
    return s;
  }
};

// HarfBuzz's glyphs and positions (pen plus offset) for the text, left to right in Latin.
Result referenceShaping(const std::string& path, const std::vector<uint32_t>& text) {
  hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hbFont = hb_font_create(face);
  hb_buffer_t* b = hb_buffer_create();
  hb_buffer_add_utf32(b, text.data(), int(text.size()), 0, int(text.size()));
  hb_buffer_set_direction(b, HB_DIRECTION_LTR);
  hb_buffer_set_script(b, HB_SCRIPT_LATIN);
  const char* shapers[] = {"ot", nullptr};
  hb_shape_full(hbFont, b, nullptr, 0, shapers);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &n);
  Result theirs;
  int32_t pen = 0;
  for (unsigned i = 0; i < n; ++i) {
    theirs.glyphs.push_back(uint16_t(info[i].codepoint));
    theirs.x.push_back(pen + pos[i].x_offset);
    theirs.y.push_back(pos[i].y_offset);
    pen += pos[i].x_advance;
  }
  hb_buffer_destroy(b);
  hb_font_destroy(hbFont);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return theirs;
}

class OpenTypeFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(OpenTypeFixture, ShapesAsExpectedAndAsTheReference) {
  const FixtureCase& c = GetParam();
  std::string path = buildFont(c);
  pf::Ref<pf::FontFile> file = pf::FontFile::open(path, 0);
  ASSERT_TRUE(file) << path;
  pf::Ref<LWFont> font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(file));
  ASSERT_TRUE(font);
  std::vector<uint32_t> text = LWOTCodePoints(c.text);

  Result ours;
  GGGlyphBuffer* buffer = GG_Alloc();
  LWOTShapeText(font.get(), text.data(), uint32_t(text.size()), GGTag('l', 'a', 't', 'n'), LWOTDefaultLanguage,
                false, LWOTFeatureLigatures, buffer);
  for (uint32_t i = 0; i < buffer->count; ++i) {
    ours.glyphs.push_back(buffer->glyphs[i].fGlyphGID);
    ours.x.push_back(buffer->glyphs[i].fGlyphX.fInt);
    ours.y.push_back(buffer->glyphs[i].fGlyphY.fInt);
  }
  GG_Dispose(buffer);
  if (*c.expected) {
    EXPECT_EQ(ours.names(), c.expected);
  }

  const Result theirs = referenceShaping(path, text);
  if (!c.sameAsReference) return;
  EXPECT_EQ(ours.names(), theirs.names());
  EXPECT_EQ(ours.x, theirs.x) << ours.names();
  EXPECT_EQ(ours.y, theirs.y) << ours.names();
}

// The initial layout: left to right each glyph at the pen, right to left the pen moves first.
TEST(OpenTypeLayout, PositionsGlyphsFromTheirAdvances) {
  FixtureCase c{"Widths", "feature liga { sub z by z; } liga;", "", ""};
  pf::Ref<LWFont> font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(buildFont(c), 0)));
  ASSERT_TRUE(font);
  GGGlyph glyphs[3] = {};
  glyphs[0].fGlyphGID = 1;       // a, 500
  glyphs[1].fGlyphGID = 29;      // x1, 600
  glyphs[2].fGlyphGID = 0xFFF8;  // a fixed-fraction space
  int32_t special = int32_t(1000 * LWFont::getSpecialGlyphWidth(0xFFF8));
  EXPECT_EQ(LWOTPositionGlyphs(font.get(), glyphs, 3, false), 1100 + special);
  EXPECT_EQ(glyphs[0].fGlyphX.fInt, 0);
  EXPECT_EQ(glyphs[1].fGlyphX.fInt, 500);
  EXPECT_EQ(LWOTPositionGlyphs(font.get(), glyphs, 3, true), -1100 - special);
  EXPECT_EQ(glyphs[0].fGlyphX.fInt, -500);
  EXPECT_EQ(glyphs[1].fGlyphX.fInt, -1100);
}

// A feature applied to part of a buffer reads no glyph outside that part: the backtrack of a chaining rule and of a
// reverse chaining rule stops where the part starts (what lies before belongs to another run).
TEST(OpenTypeChaining, BacktracksStopAtTheStartOfTheRangeShaped) {
  const FixtureCase cases[] = {
      {"ChainingBacktrack", "lookup L1 { sub a by x1; } L1; feature liga { sub b a' lookup L1; } liga;", "", ""},
      {"ReverseBacktrack", "feature liga { rsub b a' by x1; } liga;", "", ""},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.name);
    pf::Ref<LWFont> font =
        LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(buildFont(c), 0)));
    ASSERT_TRUE(font && font->gsub());
    const LWGSUB gsub{font->gsub(), font->gdef()};
    // "b b a a": the range [1, 4) has its b before the first a, the range [3, 4) has none.
    struct Row {
      uint32_t from;
      const char* expected;
    } rows[] = {{0, "b b x1 a"}, {1, "b b x1 a"}, {2, "b b a a"}, {3, "b b a a"}};
    for (const Row& row : rows) {
      GGGlyphBuffer* buffer = GG_Alloc();
      for (uint16_t glyph : {2, 2, 1, 1}) {
        GGGlyph g{};
        g.fGlyphGID = glyph;
        GG_AppendGlyph(buffer, g);
      }
      LWGDEF_ProcessGlyphs(gsub.gdef, buffer->glyphs, buffer->count, true);
      LWGSUB_ApplyFeatureWithRange(gsub, GGTag('l', 'i', 'g', 'a'), GGTag('l', 'a', 't', 'n'), LWOTDefaultLanguage,
                                   buffer, row.from, buffer->count);
      Result result;
      for (uint32_t i = 0; i < buffer->count; ++i) result.glyphs.push_back(buffer->glyphs[i].fGlyphGID);
      GG_Dispose(buffer);
      EXPECT_EQ(result.names(), row.expected) << "from " << row.from;
    }
  }
}

// A chaining rule whose record names its own lookup: nested application stops at its depth limit and the text comes
// out unchanged, as in the reference (the font is a seed of the shaping fuzz target).
TEST(OpenTypeNesting, SelfNestedContextEnds) {
  std::string path = (tavren_test::sourceDir() / "fuzz/corpus/opentype_shaping_fuzz/self-nested-context.ttf").string();
  pf::Ref<LWFont> font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(path, 0)));
  ASSERT_TRUE(font && font->gsub());
  std::vector<uint32_t> text = LWOTCodePoints("abc");
  GGGlyphBuffer* buffer = GG_Alloc();
  LWOTShapeText(font.get(), text.data(), 3, GGTag('l', 'a', 't', 'n'), LWOTDefaultLanguage, false,
                LWOTFeatureLigatures, buffer);
  ASSERT_EQ(buffer->count, 3u);
  EXPECT_EQ(buffer->glyphs[1].fGlyphGID, 2);
  GG_Dispose(buffer);
}

// A class-based chaining rule with a backtrack but no backtrack class definition: every glyph is in class 0, so
// the rule (which wants class 1 before) never matches and nothing is read outside the table (a fuzz seed too).
TEST(OpenTypeChaining, AbsentBacktrackClassesPutEveryGlyphInClassZero) {
  std::string path =
      (tavren_test::sourceDir() / "fuzz/corpus/opentype_shaping_fuzz/chain-no-backtrack-classes.ttf").string();
  pf::Ref<LWFont> font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(path, 0)));
  ASSERT_TRUE(font && font->gsub());
  std::vector<uint32_t> text = LWOTCodePoints("abc");
  GGGlyphBuffer* buffer = GG_Alloc();
  LWOTShapeText(font.get(), text.data(), 3, GGTag('l', 'a', 't', 'n'), LWOTDefaultLanguage, false,
                LWOTFeatureLigatures, buffer);
  ASSERT_EQ(buffer->count, 3u);
  EXPECT_EQ(buffer->glyphs[1].fGlyphGID, 2);
  GG_Dispose(buffer);
}

// The feature lookups a table keeps: one entry per script, language and feature asked, the same answer each time,
// absent features kept as empty, and the answers equal to a fresh walk of the feature list.
TEST(OpenTypeFeatureLookups, KeptOncePerScriptLanguageAndFeature) {
  pf::Ref<LWFont> font = LWFont::initWithPlatformFont(
      LWPlatformFont::initWithFontFile(pf::FontFile::open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0)));
  ASSERT_TRUE(font && font->gsub());
  const LWOTLayoutTable* gsub = font->gsub();
  const uint32_t latn = GGTag('l', 'a', 't', 'n'), liga = GGTag('l', 'i', 'g', 'a');
  EXPECT_EQ(gsub->featureLookupsKept(), 0u);
  const std::vector<uint16_t>& first = gsub->featureLookups(latn, LWOTDefaultLanguage, liga);
  const std::vector<uint16_t>& again = gsub->featureLookups(latn, LWOTDefaultLanguage, liga);
  EXPECT_EQ(&first, &again);
  ASSERT_FALSE(first.empty());
  LWIA* fresh = LWOT_GetLookupArray(gsub, latn, LWOTDefaultLanguage, liga);
  EXPECT_EQ(first, std::vector<uint16_t>(fresh->values.begin(), fresh->values.begin() + fresh->count));
  LWIA_Dispose(fresh);
  EXPECT_TRUE(gsub->featureLookups(latn, LWOTDefaultLanguage, GGTag('z', 'z', 'z', 'z')).empty());
  gsub->featureLookups(GGTag('c', 'y', 'r', 'l'), LWOTDefaultLanguage, liga);
  gsub->featureLookups(latn, LWOTDefaultLanguage, liga);
  EXPECT_EQ(gsub->featureLookupsKept(), 3u);
}

// Version strings of the font tool whose chaining backtracks are turned round at load.
TEST(OpenTypeRepair, RecognisesTheFaultyToolsVersionStrings) {
  struct Row {
    const char* version;
    bool faulty;
  } rows[] = {
      {"OTF 1.006;PS 001.000;Core 1.0.35", true},
      {"OTF 1.006;PS 001.000;Core 1.0.29", true},
      {"OTF 1.006;PS 001.000;Core 1.0.41", false},
      {"OTF 1.006;PS 001.000;Core 1.0.3", false},
      {"OTF;PS 1;Core 1.0.35", false},
      {"Core;makeotf.lib", true},
      {"Core 2.0;makeotf.lib2.0", true},
      {"core;makeotf.lib", false},
      {"Version 2.37", false},
  };
  for (const Row& r : rows) EXPECT_EQ(LWGSUB_FontHasBuggyType6Table(pf::String(r.version)), r.faulty) << r.version;
}

// The run as the paragraph shaper shapes it, advances back in font units.
Result shapedAsParagraph(LWFont* font, const std::vector<uint32_t>& text) {
  GGGlyphBuffer* buffer = GG_Alloc();
  for (uint32_t i = 0; i < text.size(); ++i) {
    GGGlyph g{};
    g.fGlyphUnicode = text[i];
    g.fGlyphOffset = i;
    g.fGlyphGlypher = font;
    g.fGlyphScale = 1000.0f;
    g.fGlyphCharacterCount = 1;
    g.fGlyphContextualFormType = GGFormIsolated;
    g.fGlyphGID = font->getGlyphID(text[i]);
    GG_AppendGlyph(buffer, g);
  }
  GG_ShapeOpenTypeRun(buffer, 0, buffer->count);
  Result ours;
  int32_t pen = 0;
  for (uint32_t i = 0; i < buffer->count; ++i) {
    ours.glyphs.push_back(buffer->glyphs[i].fGlyphGID);
    ours.x.push_back(pen);
    pen += int32_t(std::lround(buffer->glyphs[i].fGlyphX.fFloat));
  }
  GG_Dispose(buffer);
  return ours;
}

// A run of words is shaped word by word only where no lookup that shaping applies may read the space: a font whose
// lookups read it reaching across into the next word (the first glyph of a pair, a ligature component, a context
// before or after, a class of a class-based rule) shapes the run whole, and the glyphs and advances of a run of words
// are the reference's either way.
TEST(OpenTypeWords, ShapedApartOnlyWhereNoLookupReadsTheSpace) {
  const struct Row {
    FixtureCase font;
    bool apart;
  } rows[] = {
      {{"WordsKerned", "feature kern { pos a b -50; } kern; feature liga { sub f i by x1; } liga;", "ab fi ab", ""},
       true},
      // A class pair whose class 0 (the space's) takes no value reads nothing of it.
      {{"WordsClassKern", "@L = [a b]; @R = [c d]; feature kern { pos @L @R -30; } kern;", "ac bd", ""}, true},
      {{"PairFromSpace", "feature kern { pos space b -80; } kern;", "ab ba", ""}, false},
      {{"LigatureOverSpace", "feature liga { sub a space b by x1; } liga;", "ca bc", ""}, false},
      {{"ContextBefore", "lookup L1 { sub b by x1; } L1; feature liga { sub space b' lookup L1; } liga;", "ab ba",
        ""},
       false},
      {{"ContextAfter", "lookup L1 { pos a 120; } L1; feature kern { pos a' lookup L1 space b; } kern;", "ba ba",
        ""},
       false},
      {{"ClassContextAfter",
        "lookup L1 { sub a by x2; } L1; @A = [a]; @S = [space]; @B = [b]; feature liga { sub @A' lookup L1 @S @B; } "
        "liga;",
        "ba ba", ""},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.font.name);
    const std::string path = buildFont(row.font);
    pf::Ref<LWFont> font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(path, 0)));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->spaceEndsLookups(GGTag('l', 'a', 't', 'n'), LWOTDefaultLanguage, LWOTFeatureLigatures), row.apart);
    const std::vector<uint32_t> text = LWOTCodePoints(row.font.text);
    const Result ours = shapedAsParagraph(font.get(), text);
    const Result theirs = referenceShaping(path, text);
    EXPECT_EQ(ours.names(), theirs.names());
    EXPECT_EQ(ours.x, theirs.x) << ours.names();
  }
}

// The words of a run share one nesting budget: in the seed font the first word ("a", whose contextual lookup names
// itself four times) spends it all, so the next words are shaped without their nested lookups. Those words are not
// kept: the same words met again in a run of their own give their own glyphs ("b" becomes x1).
TEST(OpenTypeWords, WordsShapedAfterTheBudgetRanOutAreNotKept) {
  const std::string path =
      (tavren_test::sourceDir() / "fuzz/corpus/opentype_shaping_fuzz/budget-spent-by-one-word.ttf").string();
  pf::Ref<LWFont> font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(path, 0)));
  ASSERT_TRUE(font);
  ASSERT_TRUE(font->spaceEndsLookups(GGTag('l', 'a', 't', 'n'), LWOTDefaultLanguage, LWOTFeatureLigatures));
  const std::vector<uint32_t> spent = LWOTCodePoints("a b c"), alone = LWOTCodePoints("b c");
  const Result fresh = shapedAsParagraph(font.get(), alone);
  EXPECT_EQ(fresh.names(), "x1 space c");
  {
    // A budget made while another lives (the run's, inside one over several runs) leaves the outer one spent.
    LWOTSharedNestingBudget outer(3, 3);
    EXPECT_EQ(shapedAsParagraph(font.get(), spent).names(), "a space b space c");
    EXPECT_EQ(shapedAsParagraph(font.get(), alone).names(), "b space c");
  }
  LWShapedRunCache::Scope scope;
  EXPECT_EQ(shapedAsParagraph(font.get(), spent).names(), "a space b space c");
  EXPECT_EQ(shapedAsParagraph(font.get(), alone).names(), fresh.names());
}

INSTANTIATE_TEST_SUITE_P(LookupTypes, OpenTypeFixture, ::testing::ValuesIn(kFixtureCases),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) { return std::string(info.param.name); });

}  // namespace
