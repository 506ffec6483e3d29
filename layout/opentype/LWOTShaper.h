#pragma once
// OpenType shaping of one run of glyphs in one font, script, language and direction: glyph definitions, the joining
// analysis of Arabic and Syriac, the substitution program (required features, the contextual forms, then the
// optional features the run's feature bits select), the initial layout in design units and the positioning program.
// Positions stay in font units: fGlyphX.fInt is each glyph's pen position (negative, growing leftward, in a
// right-to-left run), fGlyphY.fInt its vertical offset.

#include <cstdint>

#include "layout/glyphs/GGGlyphBuffer.h"

class LWFont;

// One row of the optional feature table: the feature bit and its one or two substitution features, in the order the
// rows are applied.
struct LWOTOptionalFeature {
  uint32_t mask;
  uint32_t feature;
  uint32_t secondFeature;  // 0 when none
};
const LWOTOptionalFeature* LWOTOptionalFeatures(uint32_t* count);
inline constexpr uint32_t LWOTFeatureLigatures = 0x1;  // liga and clig

// Lays glyphs out from their design-unit advances: left to right each glyph stands at the pen, then the pen moves;
// right to left the pen moves first. Answers the final pen (negative right to left).
int32_t LWOTPositionGlyphs(LWFont* font, GGGlyph* glyphs, uint32_t count, bool rtl);

// Shapes glyphs [from, to) (characters in fGlyphUnicode, font glyphs in fGlyphGID); answers the change of the
// glyph count.
int32_t LWOTShapeRun(LWFont* font, GGGlyphBuffer* buffer, uint32_t from, uint32_t to, uint32_t script,
                     uint32_t language, bool rtl, uint32_t featureMask);

// Puts the marks on each base of glyphs [from, to) in the order fonts expect (their canonical combining classes,
// with the Hebrew points and shadda in the order fonts are made for; a stable sort) and composes a base with a mark
// where the font has the composed character and no mark between them blocks it. Glyph records move; the text does
// not change. Answers the change of the glyph count.
int32_t LWOTNormalizeMarks(LWFont* font, GGGlyphBuffer* buffer, uint32_t from, uint32_t to);

// The steps of LWOTShapeRun, for the shaping driver, which substitutes colour run by colour run and positions the
// whole run. The language the substitution table supports for the script (else the default language); the joining
// analysis of Arabic and Syriac; the substitution program (optional features over each stretch of glyphs whose run
// has the feature's bit), answering the change of the glyph count; the initial layout and the positioning program.
uint32_t LWOTResolveLanguage(LWFont* font, uint32_t script, uint32_t language);
void LWOTAnalyseJoining(GGGlyphBuffer* buffer, uint32_t from, uint32_t to, uint32_t script);
int32_t LWOTSubstituteRun(LWFont* font, GGGlyphBuffer* buffer, uint32_t from, uint32_t to, uint32_t script,
                          uint32_t language, uint32_t featureMask);
void LWOTPositionRun(LWFont* font, GGGlyphBuffer* buffer, uint32_t from, uint32_t to, uint32_t script,
                     uint32_t language, bool rtl);
// The lookups of every feature that LWOTSubstituteRun and LWOTPositionRun may apply to a run of the script and the
// (resolved) language whose runs ask for the optional features of mask, lookups that contextual ones apply not
// included: substitution into gsub, positioning into gpos.
void LWOTShapingLookups(LWFont* font, uint32_t script, uint32_t language, uint32_t mask, std::vector<uint16_t>& gsub,
                        std::vector<uint16_t>& gpos);

// Fills an empty buffer with one glyph per character of text (code points) and shapes it as one run.
void LWOTShapeText(LWFont* font, const uint32_t* text, uint32_t count, uint32_t script, uint32_t language, bool rtl,
                   uint32_t featureMask, GGGlyphBuffer* buffer);

// The code points of UTF-8 text (malformed bytes become U+FFFD), for tools and tests that shape plain strings.
#include <string_view>
#include <vector>
std::vector<uint32_t> LWOTCodePoints(std::string_view utf8);
