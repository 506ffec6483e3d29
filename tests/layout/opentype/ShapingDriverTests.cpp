// The shaping driver over a mixed paragraph: bidi levels, runs per script, OpenType shaping and the advances in
// points, against the one-run shaper and HarfBuzz.
#include <hb.h>

#include <gtest/gtest.h>

#include <tuple>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/fonts/LWFont.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/opentype/GGShapeGlyphs.h"
#include "layout/opentype/LWOTShaper.h"
#include "tests/layout/GlyphTestSupport.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/FontFile.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

pf::Ref<LWFont> openFont(const char* path) {
  return LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(path, 0)));
}

// A generated paragraph: one glyph per character in one font at a size.
GGGlyphBuffer* paragraph(LWFont* font, const std::vector<uint32_t>& text, float size) {
  GGGlyphBuffer* b = GG_Alloc();
  b->paragraphDirection = 0;
  GG_ReserveGlyphs(b, uint32_t(text.size()));
  for (uint32_t i = 0; i < text.size(); ++i) {
    GGGlyph g{};
    g.fGlyphUnicode = text[i];
    g.fGlyphOffset = i;
    g.fGlyphGlypher = font;
    g.fGlyphScale = size;
    g.fGlyphCharacterCount = 1;
    g.fGlyphContextualFormType = GGFormIsolated;
    g.fGlyphDirection = int16_t(LWUDBGetCharacaterDirection(text[i]));
    g.fGlyphJoiningClass = int16_t(LWUDBGetArabicJoiningClass(text[i]));
    g.fGlyphGID = font->getGlyphID(text[i]);
    GG_AppendGlyph(b, g);
  }
  return b;
}

TEST(ShapingDriver, ShapesEachScriptRunAtItsLevel) {
  LWUDB_Initialize();
  InitLineBreakTable();
  pf::Ref<LWFont> font = openFont(kDejaVu);
  ASSERT_TRUE(font);
  std::vector<uint32_t> text = LWOTCodePoints("office \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D AVA");  // office שלום AVA
  GGGlyphBuffer* b = paragraph(font.get(), text, 12.0f);
  GG_ShapeGlyphs(b);

  // The ffi ligature makes one glyph of three characters; the Hebrew word is at level 1, the rest at 0.
  ASSERT_EQ(b->count, text.size() - 2);
  std::vector<int> levels;
  for (uint32_t i = 0; i < b->count; ++i) levels.push_back(b->glyphs[i].fGlyphDirLevel);
  EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(b->glyphs[5].fGlyphScript, GGTag('h', 'e', 'b', 'r'));
  EXPECT_EQ(b->glyphs[0].fGlyphScript, GGTag('l', 'a', 't', 'n'));

  // Each run's glyphs and advances as the reference shapes that run alone.
  hb_blob_t* blob = hb_blob_create_from_file(kDejaVu);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hbFont = hb_font_create(face);
  struct Run {
    uint32_t characterStart, characterEnd, glyphStart;
    bool rtl;
  } runs[] = {{0, 7, 0, false}, {7, 11, 5, true}, {11, 15, 9, false}};
  for (const Run& r : runs) {
    hb_buffer_t* hb = hb_buffer_create();
    hb_buffer_add_utf32(hb, text.data() + r.characterStart, int(r.characterEnd - r.characterStart), 0, -1);
    hb_buffer_guess_segment_properties(hb);
    hb_feature_t off[3];
    hb_feature_from_string("-calt", -1, &off[0]);
    hb_feature_from_string("-rlig", -1, &off[1]);
    hb_feature_from_string("-mkmk", -1, &off[2]);
    hb_shape(hbFont, hb, off, 3);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(hb, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(hb, &n);
    for (unsigned k = 0; k < n; ++k) {
      unsigned ours = r.glyphStart + (r.rtl ? n - 1 - k : k);
      EXPECT_EQ(b->glyphs[ours].fGlyphGID, info[k].codepoint) << ours;
      EXPECT_NEAR(b->glyphs[ours].fGlyphX.fFloat, pos[k].x_advance * 12.0f / font->getUnitsPerEM(), 1e-3) << ours;
    }
    hb_buffer_destroy(hb);
  }
  hb_font_destroy(hbFont);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  GG_Dispose(b);
}

// A long paragraph of one phrase over and over: the phrases far from its end are substituted apart from the rest of
// the paragraph (on a copy of their run), the last ones in place; every phrase comes out alike.
TEST(ShapingDriver, LongParagraphShapesEachPhraseAlike) {
  LWUDB_Initialize();
  InitLineBreakTable();
  pf::Ref<LWFont> font = openFont(kDejaVu);
  ASSERT_TRUE(font);
  const std::vector<uint32_t> phrase = LWOTCodePoints("office \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D AVA ");
  std::vector<uint32_t> text;
  constexpr uint32_t kPhrases = 600;
  for (uint32_t k = 0; k < kPhrases; ++k) text.insert(text.end(), phrase.begin(), phrase.end());
  GGGlyphBuffer* b = paragraph(font.get(), text, 12.0f);
  GG_ShapeGlyphs(b);
  // The ffi ligature: two glyphs fewer per phrase.
  const uint32_t perPhrase = uint32_t(phrase.size()) - 2;
  ASSERT_EQ(b->count, perPhrase * kPhrases);
  auto glyphsOf = [&](uint32_t k) {
    std::vector<std::tuple<uint16_t, float, int, uint32_t, uint32_t>> g;
    for (uint32_t i = k * perPhrase; i < (k + 1) * perPhrase; ++i)
      g.emplace_back(uint16_t(b->glyphs[i].fGlyphGID), float(b->glyphs[i].fGlyphX.fFloat),
                     int(b->glyphs[i].fGlyphDirLevel), uint32_t(b->glyphs[i].fGlyphCharacterCount),
                     uint32_t(b->glyphs[i].fGlyphOffset - k * uint32_t(phrase.size())));
    return g;
  };
  const auto second = glyphsOf(1);
  for (uint32_t k : {2u, 100u, 300u, 500u, kPhrases - 2}) EXPECT_EQ(glyphsOf(k), second) << k;
  GG_Dispose(b);
}

// A superscript run in capitals: the case mapping changes the characters before shaping, the superscript scales
// and raises the glyphs, and the run is shaped apart from its neighbour of another scale.
TEST(ShapingDriver, SuperscriptAndCaseRunsBeforeShaping) {
  LWUDB_Initialize();
  InitLineBreakTable();
  pf::Ref<LWFont> font = openFont(kDejaVu);
  ASSERT_TRUE(font);
  std::vector<uint32_t> text = LWOTCodePoints("abcd");
  GGGlyphBuffer* b = paragraph(font.get(), text, 12.0f);
  GG_SetAttributes(b, GRA_Alloc(), true);
  GRARunAttributes plain{};
  GRA_FillDefaultAttributes(&plain, font->metrics());
  plain.opentypeFeatures = LWOTFeatureLigatures;
  plain.openTypeLanguage = GGLanguageDefault;
  GRARunAttributes raised = plain;
  raised.supersubType = 1;
  raised.caseType = 1;
  GRA_Append(b->runTable, plain);
  GRA_Append(b->runTable, raised);
  b->glyphs[2].fGlyphRunIndex = b->glyphs[3].fGlyphRunIndex = 1;
  GG_ShapeGlyphs(b);
  ASSERT_EQ(b->count, 4u);
  EXPECT_EQ(b->glyphs[1].fGlyphGID, font->getGlyphID('b'));
  EXPECT_EQ(b->glyphs[2].fGlyphGID, font->getGlyphID('C'));
  EXPECT_EQ(b->glyphs[3].fGlyphGID, font->getGlyphID('D'));
  EXPECT_FLOAT_EQ(b->glyphs[2].fGlyphScale, 12.0f * 0.58f);
  EXPECT_FLOAT_EQ(b->glyphs[2].fGlyphY.fFloat, 12.0f * 0.42f);
  EXPECT_FLOAT_EQ(b->glyphs[1].fGlyphY.fFloat, 0.0f);
  float width = font->designUnitsWidths()[font->getGlyphID('C')] * 12.0f * 0.58f / font->getUnitsPerEM();
  EXPECT_NEAR(b->glyphs[2].fGlyphX.fFloat, width, 1e-3);
  GG_Dispose(b);
}

// The driver skips the bidi algorithm for right-to-left paragraphs of right-to-left letters, marks and neutrals only:
// on any such sequence the algorithm gives level 1 throughout.
TEST(ShapingDriver, RightToLeftShortcutAgreesWithTheAlgorithm) {
  std::vector<int32_t> classes;
  for (int32_t c = 0; c <= LWBidiCloseBracket; ++c)
    if (GG_ClassStaysAtRightToLeftParagraphLevel(c)) classes.push_back(c);
  ASSERT_EQ(classes.size(), 9u);
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 3000; ++round) {
    uint32_t n = 1 + next() % 48;
    std::vector<int32_t> directions(n);
    for (int32_t& d : directions) d = classes[next() % classes.size()];
    const std::vector<int32_t> given = directions;
    std::vector<int16_t> levels(n, -1);
    LWBidiAlgorithm::resolveDirectionsUnicode(3, directions.data(), levels.data(), n);
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(levels[i], 1) << "round " << round << " at " << i << " class " << given[i];
  }
}

// What each kind of paragraph asks of the pipeline.
TEST(ShapingDriver, ScansTheNeedsOfAParagraph) {
  struct Row {
    std::u32string text;
    int32_t direction;
    uint32_t needs;
  } rows[] = {
      {U"plain text", 0, 0},
      {U"plain text", 3, GGNeedsBidi},
      {U"\u05D0b", 0, GGNeedsBidi},
      {U"\u0627b", 0, GGNeedsBidi | GGNeedsArabic},
      {U"soft\u00ADhyphen", 0, GGNeedsBidi},
      {U"a\uF7FFb\uF6FC", 0, GGNeedsVariables},
      {U"a\uFFFC\uF40E\uF701", 0, GGNeedsInlineImages | GGNeedsHiddenText | GGNeedsCustomInlines},
  };
  for (const Row& row : rows) {
    GGGlyphBuffer* b = glyph_test::bufferFor(row.text, nullptr);
    b->paragraphDirection = row.direction;
    EXPECT_EQ(GG_ScanForShapingNeeds(b), row.needs) << row.needs;
    GG_Dispose(b);
  }
  GGGlyphBuffer* b = glyph_test::bufferFor(U"ab", nullptr);
  GG_PushMarker(b, 0x202B);
  b->runTable->records[0].caseType = 1;
  b->runTable->records[0].supersubType = 2;
  EXPECT_EQ(GG_ScanForShapingNeeds(b), uint32_t(GGNeedsMarkers | GGNeedsCaseMapping | GGNeedsSupersub));
  GG_Dispose(b);
}

// Without OpenType, non-spacing marks join the cluster of their base; left to right a mark's advance becomes the
// base's (its drawing offset), right to left it keeps its own.
TEST(ShapingDriver, RegularRunsClusterMarksOnTheirBase) {
  glyph_test::FakeGlypher glypher;
  GGGlyphBuffer* b = glyph_test::bufferFor(U"e\u0301\u0308x", &glypher);
  for (uint32_t i = 0; i < b->count; ++i) b->glyphs[i].fGlyphX.fFloat = float(i + 1);
  EXPECT_TRUE(GG_MarkClustersRegular(b, 0, b->count));
  EXPECT_EQ(b->glyphs[0].fClusterSize, 3u);
  EXPECT_EQ(b->glyphs[1].fOffsetInsideCluster, 1u);
  EXPECT_EQ(b->glyphs[2].fOffsetInsideCluster, 2u);
  EXPECT_EQ(b->glyphs[3].fClusterSize, 1u);
  EXPECT_EQ(b->glyphs[3].fOffsetInsideCluster, 0u);
  GG_PositionMarksRegular(b, 0, b->count);
  EXPECT_EQ(b->glyphs[1].fGlyphX.fFloat, 1.0f);
  EXPECT_EQ(b->glyphs[2].fGlyphX.fFloat, 1.0f);
  b->glyphs[2].fGlyphDirLevel = 1;
  b->glyphs[2].fGlyphX.fFloat = 3;
  GG_PositionMarksRegular(b, 0, b->count);
  EXPECT_EQ(b->glyphs[2].fGlyphX.fFloat, 3.0f);
  EXPECT_FALSE(GG_MarkClustersRegular(b, 3, 4));
  GG_Dispose(b);
}

// A word of more letters than 32-bit font-unit positions can hold end to end (an outside file with one huge line):
// every letter keeps its advance, none jumps back where a position would have wrapped around.
TEST(ShapingDriver, AWordLongerThanThePositionsHoldKeepsEveryAdvance) {
  LWUDB_Initialize();
  InitLineBreakTable();
  pf::Ref<LWFont> font = openFont(kDejaVu);
  ASSERT_TRUE(font);
  const uint32_t units = font->getUnitsPerEM();
  const uint32_t width = font->designUnitsWidths()[font->getGlyphID('W')];
  const uint32_t count = uint32_t(uint64_t(INT32_MAX) / width + 20000);
  GGGlyphBuffer* b = paragraph(font.get(), std::vector<uint32_t>(count, 'W'), float(units));
  GG_ShapeGlyphs(b);
  ASSERT_EQ(b->count, count);
  uint32_t wrong = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (b->glyphs[i].fGlyphX.fFloat != float(width)) ++wrong;
  EXPECT_EQ(wrong, 0u);
  GG_Dispose(b);
}

}  // namespace
