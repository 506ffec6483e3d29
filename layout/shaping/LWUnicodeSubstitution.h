#pragma once
// Character-level shaping that needs no OpenType tables, working in place on a glyph buffer: Arabic and Syriac
// joining analysis, Arabic presentation forms and lam-alef ligatures, a small ligature table for Latin and Hebrew,
// soft hyphens in right-to-left text, mirrored brackets and case changes. Operations that add or remove glyphs
// answer the signed change of the glyph count; callers move their range ends by it.

#include <cstdint>

struct GGGlyphBuffer;

// Contextual forms of the joining glyphs of [start, end).
void LWUSUB_AnalyseArabicCursivity(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
void LWUSUB_AnalyseSyriacCursivity(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
// Lam-alef ligatures, joining analysis and presentation-form characters, for fonts without OpenType tables.
int32_t LWUSUB_ShapeArabic(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
int32_t LWUSUB_BuildArabicLigatures(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
bool LWUSUB_IsLamAlef(const GGGlyphBuffer* glyphs, uint32_t i);
// Ligatures of the fallback table where the run allows ligatures and the glypher has the ligature's glyph.
int32_t LWUSUB_GenerateLigatures(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
int32_t LWUSUB_BuildLigatureFrom(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
// Soft hyphens become the hyphen codes the line setter shows at a break (U+F41D after a Hebrew letter, else
// U+F41C); brackets at right-to-left levels take the glyph of their partner.
void LWUSUB_ResolveRTLHyphensAndMirroring(GGGlyphBuffer* glyphs, uint32_t from, uint32_t to);
// caseType 1 upper case, 2 small capitals (upper case at 70 %).
int32_t LWUSUB_ChangeCaseInRun(GGGlyphBuffer* glyphs, int32_t caseType, uint32_t start, uint32_t end);
// The mirrored partner of a bracket or guillemet, or 0.
uint32_t LWUSUB_MirroredCharacter(uint32_t character);
