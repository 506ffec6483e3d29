#pragma once
// GGGlyphBuffer: the growable array of glyph records of one paragraph, line or inline segment, with its run table.
// Glyph generation fills it, shaping rewrites it, the line setter cuts it into lines. Operations that add or remove
// glyphs answer the signed change of the glyph count.

#include <memory>
#include <cstdint>
#include <vector>

#include "layout/glyphs/GGGlyph.h"
#include "layout/glyphs/GRARunAttributes.h"
#include "platform/foundation/Object.h"

class LWEffectiveCharacterAttributes;

// An OpenType anchor point.
struct GGAnchorPoint {
  uint16_t format;
  int16_t x;
  int16_t y;
};

struct GGGlyphBuffer {
  GGGlyph* glyphs;
  uint32_t capacity;
  uint32_t count;
  uint8_t privateArray;      // 1: allocated for this buffer alone; 0: from the glyph pool
  uint8_t ownsRunTable;
  GRARunTable* runTable;
  int32_t paragraphDirection;  // bidi class of the paragraph: 0 (L) or 3 (R)
  int32_t currentDirection;    // explicit direction of the last pushed character: 0, 1 or 2
  // Every glypher or container the buffer made and its glyphs point to; made on first need.
  std::vector<pf::Ref<pf::Object>>* retainedObjects;
  uint8_t scriptsResolved;
  uint8_t positionRTL;
  // OpenType positioning state, in font units.
  int32_t penX;
  int32_t penY;
  uint32_t positionStart;
  uint32_t positionEnd;
  uint32_t lastAdjusted;
  int32_t pendingX;
  int32_t pendingY;
  // Character-to-glyph cache: a glyph index and the character offset where it starts. Every operation that changes
  // the glyphs before the end or what they cover resets it; appending keeps it valid. Code that writes character
  // counts directly must reset it.
  uint32_t cacheGlyphIndex;
  uint32_t cacheCharacterOffset;
};

// Buffer life and storage.
GGGlyphBuffer* GG_Alloc();
void GG_Dispose(GGGlyphBuffer* buffer);  // null allowed
// A buffer held for as long as its holder lives: disposed by it, never by hand.
struct GGGlyphBufferDisposer {
  void operator()(GGGlyphBuffer* buffer) const { GG_Dispose(buffer); }
};
using GGGlyphBufferHeld = std::unique_ptr<GGGlyphBuffer, GGGlyphBufferDisposer>;
inline GGGlyphBufferHeld GG_AllocHeld() { return GGGlyphBufferHeld(GG_Alloc()); }
void GG_SetAttributes(GGGlyphBuffer* buffer, GRARunTable* table, bool owns);
// Copies glyphs [start, end) into a buffer of its own with only the runs they use (renumbered in order of first use).
GGGlyphBuffer* GG_PackRangeWithAttributes(const GGGlyphBuffer* buffer, uint32_t start, uint32_t end, bool dropInline);
GGGlyphBuffer* GG_PackWithAttributes(const GGGlyphBuffer* buffer);
void GG_RemoveGlyphs(GGGlyphBuffer* buffer, uint32_t index, uint32_t n);
// Replaces the records [from, to) with the n records of glyphs (from another buffer), moving the rest once.
void GG_ReplaceGlyphs(GGGlyphBuffer* buffer, uint32_t from, uint32_t to, const GGGlyph* glyphs, uint32_t n);
void GG_ShortenToLength(GGGlyphBuffer* buffer, uint32_t n);
void GG_RemoveAllGlyphs(GGGlyphBuffer* buffer);
void GG_InsertGlyphSlots(GGGlyphBuffer* buffer, uint32_t index, uint16_t n);
void GG_InsertGlyph(GGGlyphBuffer* buffer, const GGGlyph& record, uint32_t index);
void GG_AppendGlyph(GGGlyphBuffer* buffer, const GGGlyph& record);
// Makes room for n more glyphs, so that writers can fill glyphs[count ...] directly and raise the count.
void GG_ReserveGlyphs(GGGlyphBuffer* buffer, uint32_t n);
void GG_RetainGlypher(GGGlyphBuffer* buffer, pf::Object* object);
uint32_t GG_StartNewRun(GGGlyphBuffer* buffer, const GRARunAttributes& runAttributes);

// Pushing characters during glyph generation.
void GG_ResetForCharacterPushing(GGGlyphBuffer* buffer, int32_t paragraphDirection);
// Appends a record, first emitting the embedding markers that its run's explicit direction asks for.
void GG_PushCharacter(GGGlyphBuffer* buffer, const GGGlyph& record, const LWEffectiveCharacterAttributes* attributes);
void GG_PushMarker(GGGlyphBuffer* buffer, uint32_t character);
void GG_PushInlineStringGlyph(GGGlyphBuffer* buffer, const GGGlyph& record,
                              const LWEffectiveCharacterAttributes* attributes);
void GG_InflateLastGlyph(GGGlyphBuffer* buffer, uint32_t n);

// Characters and glyphs. Character offsets count from the buffer's first character.
uint16_t GG_CountCharactersInRange(const GGGlyphBuffer* buffer, uint32_t first, uint32_t n);
uint32_t GG_CharacterCount(const GGGlyphBuffer* buffer);
uint32_t GG_CharacterToGlyphOffset(GGGlyphBuffer* buffer, uint32_t characterOffset);
void GG_ResetCharacterToGlyphOffsetCache(GGGlyphBuffer* buffer);
// 0xFFFFFFFF when no glyph starts at the offset.
uint32_t GG_CharacterToGlyphOffsetIgnoringLigatures(const GGGlyphBuffer* buffer, uint32_t characterOffset);
uint32_t GG_FindComponantStart(const GGGlyphBuffer* buffer, uint32_t i);
void GG_ChangeOffsetsRelativeTo(GGGlyphBuffer* buffer, uint32_t delta);
void GG_OverrideGIDWithGIDOfUnicode(GGGlyphBuffer* buffer, uint32_t i, uint32_t character);
void GG_SetGlyphUnicode(GGGlyphBuffer* buffer, uint32_t i, uint32_t character);

// Glyph substitution.
int32_t GG_OneToMany(GGGlyphBuffer* buffer, uint32_t i, uint16_t n);
int32_t GG_ManyToOne(GGGlyphBuffer* buffer, uint32_t i, uint16_t n);
int32_t GG_Ligate(GGGlyphBuffer* buffer, uint32_t first, uint32_t last);
bool GG_CanLigateGlyph(const GGGlyphBuffer* buffer, uint32_t i);
bool GG_ShouldBreakStyleBeforeGlyph(const GGGlyphBuffer* buffer, uint32_t i);

// OpenType positioning: positions are font units in the fInt members of fGlyphX and fGlyphY.
void GG_SetPositionAsRTL(GGGlyphBuffer* buffer, bool flag);
void GG_SetNextPos(GGGlyphBuffer* buffer, int32_t x, int32_t y, uint32_t start, uint32_t end);
void GG_AdjustToPosition(GGGlyphBuffer* buffer, uint32_t i);
// values: a value record as stored in the font (big-endian 16-bit values), holding what valueFormat says.
void GG_AdjustPositionAndAdvance(GGGlyphBuffer* buffer, uint32_t i, uint16_t valueFormat, const uint8_t* values);
// Brings the pending advance changes up to glyph i, so that its position and those before it are current.
void GG_FlushPositionsThrough(GGGlyphBuffer* buffer, uint32_t i);
// Moves glyph i across by dx, and every glyph after it in the positioning range and the pen with it, as an advance
// change of the glyph before would.
void GG_MoveGlyphAndFollowing(GGGlyphBuffer* buffer, uint32_t i, int32_t dx);
void GG_AlignAnchorPoints(GGGlyphBuffer* buffer, uint32_t base, uint32_t mark, GGAnchorPoint baseAnchor,
                          GGAnchorPoint markAnchor);

// Measuring: the sum of the advances of glyphs that start a cluster.
float GG_CalcAdvance(const GGGlyphBuffer* buffer);
float GG_CalcAdvanceInRange(const GGGlyphBuffer* buffer, uint32_t first, uint32_t n);
void GG_LogGlyphs(const GGGlyphBuffer* buffer, uint32_t from, uint32_t to);

// The pool of spare glyph arrays: Malloc answers the most recently returned array (or a fresh one of 1024 records)
// and its capacity; Free keeps up to 256 arrays. Each thread has its own pool.
GGGlyph* GGBC_Malloc(uint32_t* capacity);
void GGBC_Free(GGGlyph* array, uint32_t capacity);
uint32_t GGBC_PooledCount();
