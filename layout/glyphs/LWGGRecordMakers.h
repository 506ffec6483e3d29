#pragma once
// Changes to single glyph records that the line setter makes at line ends, tabs and justification, and the records
// of the invisible spacer and slop glyphs it inserts.

#include "layout/glyphs/GGGlyph.h"

// Takes the advance away (answering it) and marks what kind of squeezed glyph remains.
float LWGGSqweeze(GGGlyph* glyph);
bool LWGGIsActiveTab(const GGGlyph* glyph);
void LWGGSetTabWidth(GGGlyph* glyph, float width, int16_t level, uint16_t gid);
void LWGGStreachLineBreak(GGGlyph* glyph, float width);
void LWGGStreachGlyph(GGGlyph* glyph, float width);
void LWGGMakeHidden(GGGlyph* glyph);
GGGlyph LWGGMakeSpacer(float width, uint32_t offset, int16_t level);
GGGlyph LWGGMakeSlop(float width, uint32_t offset, int16_t level);
