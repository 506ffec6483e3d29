#pragma once
// The shaping driver: turns a paragraph's generated glyph buffer into shaped glyphs. Bidi levels (explicit markers
// removed), right-to-left hyphens and mirroring, OpenType scripts, then per shaping run either OpenType shaping in
// the run's font (per script and language: substitution, layout in font units, positioning, then advances in
// points) or regular shaping from em widths, and finally line-break marks; superscript and subscript runs are scaled
// and shifted and case mappings applied before shaping. Object glyphs (variables, hidden text, inline images, custom
// inline objects): with the text, inline images get their renderings (or the placeholder of a wrappable image),
// document variables and dates string glyphers (through the resolver), hidden changes the hidden-text mark.

#include <cstdint>

#include "Libraries/LWTavrenLayoutAndRendering/Source/glyphs/GGGlyphBuffer.h"

namespace pf {
class AttributedString;
}
class LWGlyphGenerationResolver;

void GG_ShapeGlyphs(GGGlyphBuffer* glyphs);
// text: the text the glyph offsets point into (may be null: the object steps that need it are skipped).
void GG_ShapeGlyphs(GGGlyphBuffer* glyphs, const pf::AttributedString* text, LWGlyphGenerationResolver* resolver);

// Steps, exposed for tests.
void GG_ResolveDirectionsAndRemoveMarkers(GGGlyphBuffer* glyphs, int32_t paragraphDirection, bool removeMarkers);
// Whether a character of the bidi class is at level 1 in a right-to-left paragraph holding only such classes (the
// driver then skips the full algorithm).
bool GG_ClassStaysAtRightToLeftParagraphLevel(int32_t bidiClass);
void GG_ResolveScripts(GGGlyphBuffer* glyphs);
uint32_t GG_FindNextShapingRun(GGGlyphBuffer* glyphs, uint32_t start, bool* isOpenType);
// Answers the glyphs the run gained (negative when it lost some).
int32_t GG_ShapeOpenTypeRun(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
void GG_ShapeRegularRun(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
void GG_GenerateVariableGlyphs(GGGlyphBuffer* glyphs, const pf::AttributedString& text,
                               LWGlyphGenerationResolver* resolver);
void GG_GenerateHiddenTextGlyphs(GGGlyphBuffer* glyphs);
void GG_GenerateInlineImageGlyphs(GGGlyphBuffer* glyphs, const pf::AttributedString& text);
void GG_ApplySupersub(GGGlyphBuffer* glyphs);
void GG_PerformCaseMappings(GGGlyphBuffer* glyphs);
void GG_MarkClustersOpenType(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end);
