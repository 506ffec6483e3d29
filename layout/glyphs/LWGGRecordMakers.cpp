/*
 * Rewrites single glyph records in place, or builds new blank ones, mostly by setting the glyph ID
 * together with the advance. The glyph ID records what was done to the glyph, while fGlyphUnicode
 * keeps the character, which is how LWGGSqweeze picks the ID.
 */
#include "layout/glyphs/LWGGRecordMakers.h"

#include <cstring>

#include "layout/glyphs/LWBlankGlypher.h"

namespace {
// Zeroing first gives the fields not set below a defined value. The width goes straight into the
// advance, and the scale stays 1 whatever the width.
GGGlyph blankRecord(uint32_t character, uint16_t gid, float width, uint32_t offset, int16_t level) {
  GGGlyph g;
  std::memset(static_cast<void*>(&g), 0, sizeof(g));
  g.fGlyphUnicode = character;
  g.fGlyphOffset = offset;
  g.fGlyphScript = GGScriptDefault;
  g.fGlyphGlypher = LWBlankGlypher::sharedBlankGlypher();
  g.fGlyphScale = 1.0f;
  g.fGlyphX.fFloat = width;
  g.fGlyphDirection = 1;
  g.fGlyphJoiningClass = 4;
  g.fGlyphDirLevel = level;
  g.fGlyphContextualFormType = GGFormIsolated;
  g.fGlyphGID = gid;
  return g;
}
}  // namespace

// The old advance goes back to the caller: a space with advance 3.5 returns 3.5, is left with 0
// and becomes GGGIDSqueezed.
float LWGGSqweeze(GGGlyph* glyph) {
  float old = glyph->fGlyphX.fFloat;
  glyph->fGlyphX.fFloat = 0;
  switch (glyph->fGlyphUnicode) {
    // These, the spacer and slop characters among them, keep the glyph ID they have.
    case 0xF40E: case 0xF40F: case 0xF410: break;
    case 0x0003: glyph->fGlyphGID = GGGIDHidden; break;
    case 0x000C: glyph->fGlyphGID = GGGIDPageBreak; break;
    case 0x000D: glyph->fGlyphGID = GGGIDParagraphEnd; break;
    case 0x2028: glyph->fGlyphGID = GGGIDLineBreak; break;
    case 0xF501: glyph->fGlyphGID = GGGIDPageStyleBreak; break;
    case 0xF502: glyph->fGlyphGID = GGGIDSectionBreak; break;
    case 0xF503: glyph->fGlyphGID = GGGIDColumnBreak; break;
    default: glyph->fGlyphGID = GGGIDSqueezed; break;
  }
  return old;
}

bool LWGGIsActiveTab(const GGGlyph* glyph) {
  return glyph->fGlyphGID >= GGGIDActiveTabFirst && glyph->fGlyphGID <= GGGIDActiveTabLast;
}

void LWGGSetTabWidth(GGGlyph* glyph, float width, int16_t level, uint16_t gid) {
  glyph->fGlyphX.fFloat = width;
  glyph->fGlyphGID = gid;
  glyph->fGlyphDirLevel = level;
}

void LWGGStreachLineBreak(GGGlyph* glyph, float width) {
  glyph->fGlyphGID = GGGIDLineBreak;
  glyph->fGlyphX.fFloat = width;
}

void LWGGStreachGlyph(GGGlyph* glyph, float width) {
  // A line break keeps its own ID so that it can still be told from a stretched glyph.
  if (glyph->fGlyphGID != GGGIDLineBreak) glyph->fGlyphGID = GGGIDStretched;
  glyph->fGlyphX.fFloat = width;
}

void LWGGMakeHidden(GGGlyph* glyph) {
  glyph->fGlyphGID = GGGIDHidden;
  glyph->fGlyphX.fFloat = 0;
  glyph->fGlyphY.fFloat = 0;
}

GGGlyph LWGGMakeSpacer(float width, uint32_t offset, int16_t level) {
  return blankRecord(0xF410, GGGIDSpacer, width, offset, level);
}

GGGlyph LWGGMakeSlop(float width, uint32_t offset, int16_t level) {
  return blankRecord(0xF40F, GGGIDSlop, width, offset, level);
}
