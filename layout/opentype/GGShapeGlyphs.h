#pragma once
// The shaping driver: turns a paragraph's generated glyph buffer into shaped glyphs. Bidi levels (explicit markers
// removed), right-to-left hyphens and mirroring, OpenType scripts, then per shaping run either OpenType shaping in
// the run's font (per script and language: substitution, layout in font units, positioning, then advances in
// points) or regular shaping from em widths, and finally line-break marks; superscript and subscript runs are scaled
// and shifted and case mappings applied before shaping. Object glyphs (variables, hidden text, inline images, custom
// inline objects): with the text, inline images get their renderings (or the placeholder of a wrappable image),
// document variables and dates string glyphers (through the resolver), hidden changes the hidden-text mark.

#include <cstdint>

#include "layout/glyphs/GGGlyphBuffer.h"

namespace pf {
class AttributedString;
}
class LWGlyphGenerationResolver;

// What a paragraph needs of the pipeline (GG_ScanForShapingNeeds).
enum : uint32_t {
  GGNeedsBidi = 0x001,            // right-to-left paragraph or letters, soft hyphens
  GGNeedsArabic = 0x002,          // Arabic letters: fallback shaping in runs without OpenType
  GGNeedsMarkers = 0x004,         // explicit embedding markers
  GGNeedsVariables = 0x008,       // document variables, dates, bookmarks
  GGNeedsCustomInlines = 0x010,
  GGNeedsCaseMapping = 0x020,
  GGNeedsSupersub = 0x040,
  GGNeedsInlineImages = 0x080,
  GGNeedsHiddenText = 0x100,
};
uint32_t GG_ScanForShapingNeeds(const GGGlyphBuffer* glyphs);

void GG_ShapeGlyphs(GGGlyphBuffer* glyphs);
// text: the text the glyph offsets point into (may be null: the object steps that need it are skipped).
void GG_ShapeGlyphs(GGGlyphBuffer* glyphs, const pf::AttributedString* text, LWGlyphGenerationResolver* resolver);
// GG_ShapeGlyphs in two halves. The first reads the text, the resolver and the objects of the glyphs (directions,
// variables, hidden changes, inline images, raised and lowered text, case) and answers the needs found; the second
// shapes the runs and marks the line breaks, reading only the buffer and the fonts of its glyphs, so that it may run
// on another thread once those fonts are prepared (LWFont::prepareForShaping) and the buffer is handed over.
uint32_t GG_PrepareShaping(GGGlyphBuffer* glyphs, const pf::AttributedString* text, LWGlyphGenerationResolver* resolver);
void GG_ShapeRuns(GGGlyphBuffer* glyphs, uint32_t needs);

// Steps, exposed for tests.
void GG_ResolveDirectionsAndRemoveMarkers(GGGlyphBuffer* glyphs, int32_t paragraphDirection, bool removeMarkers);
// Whether a character of the bidi class is at level 1 in a right-to-left paragraph holding only such classes (the
// driver then skips the full algorithm).
bool GG_ClassStaysAtRightToLeftParagraphLevel(int32_t bidiClass);
void GG_ResolveScripts(GGGlyphBuffer* glyphs);
uint32_t GG_FindNextShapingRun(GGGlyphBuffer* glyphs, uint32_t start, bool* isOpenType);
// Answers the glyphs the run gained (negative when it lost some).
int32_t GG_ShapeOpenTypeRun(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
// Fallback shaping (Arabic presentation forms when the needs say so, the fallback ligatures), then the advances
// from the glyphers; answers the glyphs the run gained.
int32_t GG_ShapeRegularRun(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end, uint32_t needs);
// Clusters of base and non-spacing marks; answers whether a mark was found.
bool GG_MarkClustersRegular(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
void GG_PositionMarksRegular(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
void GG_PositionRegularRun(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
void GG_GenerateVariableGlyphs(GGGlyphBuffer* glyphs, const pf::AttributedString& text,
                               LWGlyphGenerationResolver* resolver);
void GG_GenerateHiddenTextGlyphs(GGGlyphBuffer* glyphs);
void GG_GenerateInlineImageGlyphs(GGGlyphBuffer* glyphs, const pf::AttributedString& text);
void GG_ApplySupersub(GGGlyphBuffer* glyphs);
void GG_PerformCaseMappings(GGGlyphBuffer* glyphs);
void GG_MarkClustersOpenType(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
// The end of the colour run from start (glyphs of the same run or of runs with the same fill colour), and the OR of
// its runs' optional feature bits.
uint32_t GG_FindNextColorRun(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end, uint32_t* featureMask);
