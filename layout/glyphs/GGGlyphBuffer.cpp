/*
 * Stores a paragraph's glyph records in one malloc'd array and edits them in place, keeping the
 * link from characters to glyphs intact. A plain glyph covers fGlyphCharacterCount characters,
 * while a partial glyph belongs to a group that together covers one character and stores the
 * group's size in that same field. Inserting, substituting and removing records must keep both
 * readings consistent, since the character walks rely on them, and must reset the
 * character-to-glyph cache. Positioning is lazy: advance changes collect in pendingX and pendingY
 * and reach later glyphs on a flush, so GG_SetNextPos must open a pass and a flush through the
 * range end must close it.
 */
#include "layout/glyphs/GGGlyphBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "layout/glyphs/LWGlypher.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

namespace {

constexpr uint32_t kFreshArrayRecords = 1024;
constexpr uint32_t kGrowthStep = 256;
constexpr uint32_t kPoolSize = 256;

// Spare glyph arrays, most recently returned last. Freed with the thread.
struct GlyphPool {
  // Entries at or past count are leftovers or uninitialised; count alone tells which slots hold
  // arrays that the pool owns.
  GGGlyph* arrays[kPoolSize];
  uint32_t capacities[kPoolSize];
  uint32_t count = 0;
  ~GlyphPool() {
    for (uint32_t i = 0; i < count; i++) std::free(arrays[i]);
  }
};

GlyphPool& pool() {
  static thread_local GlyphPool p;
  return p;
}

GGGlyph* allocateRecords(uint32_t n) {
  // At least one record is requested because malloc(0) may answer null, which the next line would
  // take for a failure.
  void* p = std::malloc(sizeof(GGGlyph) * std::max<uint32_t>(n, 1));
  if (!p) throw std::bad_alloc();
  return static_cast<GGGlyph*>(p);
}

// Makes room for at least `needed` records, growing in steps of 256.
void reserve(GGGlyphBuffer* b, uint64_t needed) {
  // Capacity never shrinks here. The sum is kept in 64 bits so that count plus n cannot wrap
  // before this comparison.
  if (needed <= b->capacity) return;
  uint64_t capacity = b->capacity;
  while (capacity < needed) capacity += kGrowthStep;
  // The array may move, so glyph pointers and references taken before a call that can grow the
  // buffer are stale afterwards. Growing a full array of 1024 records by one gives 1280.
  void* grown = std::realloc(b->glyphs, sizeof(GGGlyph) * capacity);
  if (!grown) throw std::bad_alloc();
  // Stored only after realloc succeeded: when it fails, the buffer still holds its old array and
  // capacity.
  b->glyphs = static_cast<GGGlyph*>(grown);
  b->capacity = static_cast<uint32_t>(capacity);
}

// Size of the partial group a glyph belongs to (never 0, so walks always move).
inline uint32_t groupSize(const GGGlyph& g) { return g.fGlyphCharacterCount ? g.fGlyphCharacterCount : 1; }

// One step of the character walk from a glyph that starts a group.
inline void walkStep(const GGGlyph* glyphs, uint32_t& index, uint32_t& characters) {
  // The index must be at the first glyph of a group; starting inside one would jump past its end.
  // A group of 3 moves the index by 3 and the characters by 1, a ligature of 3 characters moves
  // them by 1 and 3.
  const GGGlyph& g = glyphs[index];
  if (g.fGlyphIsPartial) {
    index += groupSize(g);
    characters += 1;
  } else {
    index += 1;
    characters += g.fGlyphCharacterCount;
  }
}

// Marks size glyphs as one group covering one character. A group of one becomes a plain glyph with
// count 1, so no partial group of size 1 is left behind.
void setGroup(GGGlyph* glyphs, uint32_t start, uint32_t size) {
  for (uint32_t k = start; k < start + size; k++) {
    glyphs[k].fGlyphIsPartial = size > 1 ? 1 : 0;
    glyphs[k].fGlyphCharacterCount = size > 1 ? size : 1;
  }
}

void retainObject(GGGlyphBuffer* buffer, pf::Object* object) {
  if (!object) return;
  // The vector is created on first use; GG_Dispose deletes it and thereby drops the references.
  if (!buffer->retainedObjects) buffer->retainedObjects = new std::vector<pf::Ref<pf::Object>>();
  buffer->retainedObjects->push_back(pf::Ref<pf::Object>(object));
}

// The cast restores the sign: bytes FF CE give 65486, which becomes -50.
inline int16_t readBE16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

// Applies the pending advance change before the next positioning step: up to i when i lies after the last adjusted
// glyph, else to the end of the range.
void flushPending(GGGlyphBuffer* b, uint32_t i) {
  // With nothing pending, lastAdjusted stays as it was, so callers that add a pending change must
  // set it themselves.
  if (b->pendingX == 0 && b->pendingY == 0) return;
  // When i is at or before lastAdjusted, the old change is first carried to the end of the range
  // and cleared. Otherwise moving lastAdjusted back to i would apply it twice to the glyphs in
  // between.
  GG_AdjustToPosition(b, i > b->lastAdjusted ? i : b->positionEnd);
}

}  // namespace

// ----- Pool -----

GGGlyph* GGBC_Malloc(uint32_t* capacity) {
  GlyphPool& p = pool();
  if (p.count > 0) {
    p.count--;
    *capacity = p.capacities[p.count];
    // The records still hold whatever their last user left; the new buffer's count of 0 keeps them
    // from being read.
    return p.arrays[p.count];
  }
  *capacity = kFreshArrayRecords;
  return allocateRecords(kFreshArrayRecords);
}

void GGBC_Free(GGGlyph* array, uint32_t capacity) {
  if (!array) return;
  GlyphPool& p = pool();
  // Ownership passes to the pool here, or the array is freed when the pool is full; either way the
  // caller must not touch it again.
  if (p.count < kPoolSize) {
    p.arrays[p.count] = array;
    p.capacities[p.count] = capacity;
    p.count++;
  } else {
    std::free(array);
  }
}

uint32_t GGBC_PooledCount() { return pool().count; }

// ----- Buffer life and storage -----

GGGlyphBuffer* GG_Alloc() {
  // The braces zero every field, which gives an empty buffer, no retained objects and a valid
  // cache at glyph 0, character 0.
  auto* b = new GGGlyphBuffer{};
  b->glyphs = GGBC_Malloc(&b->capacity);
  b->runTable = GRA_Alloc();
  b->ownsRunTable = 1;
  return b;
}

void GG_Dispose(GGGlyphBuffer* buffer) {
  if (!buffer) return;
  // Private arrays are cut to the size of their content, so they are freed rather than pooled,
  // where GG_Alloc could pick up a very small one.
  if (buffer->privateArray)
    std::free(buffer->glyphs);
  else
    GGBC_Free(buffer->glyphs, buffer->capacity);
  delete buffer->retainedObjects;
  if (buffer->ownsRunTable) GRA_Dispose(buffer->runTable);
  delete buffer;
}

void GG_SetAttributes(GGGlyphBuffer* buffer, GRARunTable* table, bool owns) {
  // Setting the table the buffer already has must not dispose it; then only the ownership flag
  // changes.
  if (buffer->ownsRunTable && buffer->runTable != table) GRA_Dispose(buffer->runTable);
  buffer->runTable = table;
  buffer->ownsRunTable = owns ? 1 : 0;
}

GGGlyphBuffer* GG_PackRangeWithAttributes(const GGGlyphBuffer* buffer, uint32_t start, uint32_t end,
                                          bool dropInline) {
  // Clamping end first and then start turns a reversed or outside range into an empty one.
  end = std::min(end, buffer->count);
  start = std::min(start, end);
  uint32_t n = end - start;

  auto* packed = new GGGlyphBuffer{};
  packed->glyphs = allocateRecords(n);
  packed->capacity = std::max<uint32_t>(n, 1);
  packed->count = n;
  packed->privateArray = 1;
  packed->runTable = GRA_Alloc();
  packed->ownsRunTable = 1;
  packed->paragraphDirection = buffer->paragraphDirection;
  packed->currentDirection = buffer->currentDirection;
  packed->scriptsResolved = buffer->scriptsResolved;
  // The records are copied whole, so run indices and glypher pointers still refer to the source
  // buffer until the loop below adapts them.
  if (n) std::memcpy(static_cast<void*>(packed->glyphs), buffer->glyphs + start, sizeof(GGGlyph) * n);

  // Old run index -> new run index, in order of first use.
  std::vector<uint32_t> renumbered(buffer->runTable ? buffer->runTable->count : 0, UINT32_MAX);
  LWGlypher* lastGlypher = nullptr;
  std::vector<pf::Object*> seen;
  for (uint32_t k = 0; k < n; k++) {
    GGGlyph& g = packed->glyphs[k];
    if (g.fGlyphRunIndex < renumbered.size()) {
      uint32_t& target = renumbered[g.fGlyphRunIndex];
      // UINT32_MAX marks a run not copied yet. Glyphs with runs 5, 5, 2, 5 end up with 0, 0, 1, 0,
      // and the new table holds two runs.
      if (target == UINT32_MAX) {
        GRARunAttributes record = buffer->runTable->records[g.fGlyphRunIndex];
        // Only the copied record loses its dictionary; the source table is unchanged.
        if (dropInline) record.inlineDictionary = nullptr;
        target = GRA_Append(packed->runTable, record);
      }
      g.fGlyphRunIndex = target;
    } else {
      g.fGlyphRunIndex = 0;
    }
    // The copy takes its own references to the glyphers, as the source buffer may be disposed
    // first. Neighbouring glyphs often share a glypher, so comparing with the last one skips most
    // casts and searches.
    if (g.fGlyphGlypher && g.fGlyphGlypher != lastGlypher) {
      lastGlypher = g.fGlyphGlypher;
      auto* object = dynamic_cast<pf::Object*>(g.fGlyphGlypher);
      if (object && std::find(seen.begin(), seen.end(), object) == seen.end()) {
        seen.push_back(object);
        retainObject(packed, object);
      }
    }
  }
  return packed;
}

GGGlyphBuffer* GG_PackWithAttributes(const GGGlyphBuffer* buffer) {
  return GG_PackRangeWithAttributes(buffer, 0, buffer->count, false);
}

void GG_RemoveGlyphs(GGGlyphBuffer* buffer, uint32_t index, uint32_t n) {
  if (index >= buffer->count) return;
  // Limits the removal to the glyphs that exist, which also keeps the tail length below from going
  // negative.
  n = std::min(n, buffer->count - index);
  std::memmove(static_cast<void*>(buffer->glyphs + index), buffer->glyphs + index + n,
               sizeof(GGGlyph) * (buffer->count - index - n));
  buffer->count -= n;
  GG_ResetCharacterToGlyphOffsetCache(buffer);
}

void GG_ReplaceGlyphs(GGGlyphBuffer* buffer, uint32_t from, uint32_t to, const GGGlyph* glyphs, uint32_t n) {
  to = std::min(to, buffer->count);
  from = std::min(from, to);
  const uint32_t tail = buffer->count - to;
  // Must come before the moves, as the array may be reallocated. Replacing [2, 4) of 10 glyphs by
  // 5 reserves 3 more, moves the tail of 6 to index 7 and leaves a count of 13.
  if (n > to - from) GG_ReserveGlyphs(buffer, n - (to - from));
  // The tail moves before the new records are written, since they may cover its old place.
  std::memmove(static_cast<void*>(buffer->glyphs + from + n), buffer->glyphs + to, sizeof(GGGlyph) * tail);
  std::memcpy(static_cast<void*>(buffer->glyphs + from), glyphs, sizeof(GGGlyph) * n);
  buffer->count = from + n + tail;
  GG_ResetCharacterToGlyphOffsetCache(buffer);
}

void GG_ShortenToLength(GGGlyphBuffer* buffer, uint32_t n) {
  if (n > buffer->count) {
    pf::log("GG_ShortenToLength: Bad length");
    return;
  }
  // Only the count drops; capacity, runs and retained objects stay.
  buffer->count = n;
  GG_ResetCharacterToGlyphOffsetCache(buffer);
}

void GG_RemoveAllGlyphs(GGGlyphBuffer* buffer) {
  buffer->count = 0;
  if (buffer->retainedObjects) buffer->retainedObjects->clear();
  // A borrowed run table is left alone, since its owner may still use it.
  if (buffer->ownsRunTable) GRA_RemoveAllRuns(buffer->runTable);
  GG_ResetCharacterToGlyphOffsetCache(buffer);
}

void GG_InsertGlyphSlots(GGGlyphBuffer* buffer, uint32_t index, uint16_t n) {
  index = std::min(index, buffer->count);
  reserve(buffer, uint64_t(buffer->count) + n);
  std::memmove(static_cast<void*>(buffer->glyphs + index + n), buffer->glyphs + index,
               sizeof(GGGlyph) * (buffer->count - index));
  // A zeroed slot is a plain glyph covering no characters, so the character total stays the same
  // until the caller fills the slot.
  std::memset(static_cast<void*>(buffer->glyphs + index), 0, sizeof(GGGlyph) * n);
  buffer->count += n;
  GG_ResetCharacterToGlyphOffsetCache(buffer);
}

void GG_InsertGlyph(GGGlyphBuffer* buffer, const GGGlyph& record, uint32_t index) {
  GGGlyph copy = record;  // the record may live inside the array that moves
  GG_InsertGlyphSlots(buffer, index, 1);
  // An index past the end was clamped to the old count by the insertion; that slot is now count -
  // 1.
  buffer->glyphs[std::min(index, buffer->count - 1)] = copy;
}

void GG_AppendGlyph(GGGlyphBuffer* buffer, const GGGlyph& record) {
  GGGlyph copy = record;
  reserve(buffer, uint64_t(buffer->count) + 1);
  // No cache reset is needed: the cached glyph and its character offset lie before or at the old
  // end, and appending changes neither.
  buffer->glyphs[buffer->count++] = copy;
}

void GG_ReserveGlyphs(GGGlyphBuffer* buffer, uint32_t n) { reserve(buffer, uint64_t(buffer->count) + n); }

void GG_RetainGlypher(GGGlyphBuffer* buffer, pf::Object* object) { retainObject(buffer, object); }

uint32_t GG_StartNewRun(GGGlyphBuffer* buffer, const GRARunAttributes& runAttributes) {
  return GRA_Append(buffer->runTable, runAttributes);
}

// ----- Pushing characters -----

void GG_ResetForCharacterPushing(GGGlyphBuffer* buffer, int32_t paragraphDirection) {
  GG_RemoveAllGlyphs(buffer);
  buffer->paragraphDirection = paragraphDirection;
  buffer->currentDirection = 0;
  buffer->scriptsResolved = 0;
}

void GG_PushMarker(GGGlyphBuffer* buffer, uint32_t character) {
  GGGlyph marker;
  std::memset(static_cast<void*>(&marker), 0, sizeof(marker));
  marker.fGlyphUnicode = character;
  // This value means the marker stands for no source character, and GG_ChangeOffsetsRelativeTo
  // skips it.
  marker.fGlyphOffset = 0xFFFFFFFF;
  marker.fGlyphScript = GGScriptDefault;
  marker.fGlyphScale = 1.0f;
  marker.fGlyphRunIndex = buffer->runTable && buffer->runTable->count ? buffer->runTable->count - 1 : 0;
  marker.fGlyphDirection = static_cast<int16_t>(LWUDBGetCharacaterDirection(character));
  marker.fGlyphJoiningClass = 4;
  // A marker still counts as one character in the walks, so character offsets within the buffer
  // include the markers.
  marker.fGlyphCharacterCount = 1;
  marker.fGlyphContextualFormType = GGFormIsolated;
  marker.fGlyphGID = GGGIDMarker;
  marker.fGlyphIsMarker = 1;
  GG_AppendGlyph(buffer, marker);
}

void GG_PushCharacter(GGGlyphBuffer* buffer, const GGGlyph& record, const LWEffectiveCharacterAttributes* attributes) {
  int32_t direction = 0;
  if (buffer->runTable && record.fGlyphRunIndex < buffer->runTable->count)
    direction = buffer->runTable->records[record.fGlyphRunIndex].direction;
  // An open embedding is closed with U+202C before another starts: going from direction 1 to 2
  // pushes U+202C and U+202B, going back to 0 pushes U+202C alone.
  if (direction != buffer->currentDirection) {
    if (buffer->currentDirection != 0) GG_PushMarker(buffer, 0x202C);
    if (direction == 2)
      GG_PushMarker(buffer, 0x202B);
    else if (direction == 1)
      GG_PushMarker(buffer, 0x202A);
  }
  if (record.fGlyphUnicode == 0xF700)
    GG_PushInlineStringGlyph(buffer, record, attributes);
  else
    GG_AppendGlyph(buffer, record);
  buffer->currentDirection = direction;
}

void GG_PushInlineStringGlyph(GGGlyphBuffer* buffer, const GGGlyph& record,
                              const LWEffectiveCharacterAttributes* /*attributes*/) {
  // The glyph of an inline glyph string is drawn by a string glypher that glyph generation attaches to the record
  // before it is pushed; here it only joins the paragraph.
  GG_AppendGlyph(buffer, record);
}

void GG_InflateLastGlyph(GGGlyphBuffer* buffer, uint32_t n) {
  if (buffer->count == 0)
    throw pf::Exception(pf::InternalInconsistencyException, "GG_InflateLastGlyph no glyph to inflate");
  GGGlyph& last = buffer->glyphs[buffer->count - 1];
  // In a partial glyph the count is the size of its group, so adding characters to it would
  // corrupt the group.
  if (last.fGlyphIsPartial)
    throw pf::Exception(pf::InternalInconsistencyException, "GG_InflateLastGlyph tried to inflate a partial");
  last.fGlyphCharacterCount += n;
  // The cache may point just past the last glyph, at a character offset that has now grown by n.
  GG_ResetCharacterToGlyphOffsetCache(buffer);
}

// ----- Characters and glyphs -----

uint16_t GG_CountCharactersInRange(const GGGlyphBuffer* buffer, uint32_t first, uint32_t n) {
  uint32_t end = std::min<uint64_t>(uint64_t(first) + n, buffer->count);
  // first must start a group. A group that begins before end counts as one character even when end
  // cuts through it.
  uint32_t index = first, characters = 0;
  while (index < end) walkStep(buffer->glyphs, index, characters);
  return static_cast<uint16_t>(characters);
}

uint32_t GG_CharacterCount(const GGGlyphBuffer* buffer) {
  uint32_t index = 0, characters = 0;
  while (index < buffer->count) walkStep(buffer->glyphs, index, characters);
  return characters;
}

namespace {
// Walks to the glyph where characterOffset starts; answers whether one starts exactly there.
bool walkTo(const GGGlyphBuffer* b, uint32_t characterOffset, uint32_t& index, uint32_t& characters) {
  // The cached spot helps only when it is not past the wanted offset, because the walk goes
  // forward only; otherwise it starts again at glyph 0.
  if (b->cacheGlyphIndex <= b->count && b->cacheCharacterOffset <= characterOffset) {
    index = b->cacheGlyphIndex;
    characters = b->cacheCharacterOffset;
  } else {
    index = 0;
    characters = 0;
  }
  while (characters < characterOffset && index < b->count) walkStep(b->glyphs, index, characters);
  // An offset inside a ligature is stepped over: with a ligature of 3 characters at offset 0,
  // asking for 1 stops at 3 and answers false. The offset just past the last character succeeds
  // with index equal to count.
  return characters == characterOffset && index <= b->count;
}
}  // namespace

uint32_t GG_CharacterToGlyphOffset(GGGlyphBuffer* buffer, uint32_t characterOffset) {
  uint32_t index, characters;
  if (walkTo(buffer, characterOffset, index, characters)) {
    // Only exact hits are cached, so the cached index is always the start of a glyph or group.
    buffer->cacheGlyphIndex = index;
    buffer->cacheCharacterOffset = characters;
    return index;
  }
  pf::log("GG_CharacterToGlyphOffset: character to glyph misalignment");
  // After a miss, index is the glyph following the one that covers the offset.
  return std::min(index, buffer->count);
}

void GG_ResetCharacterToGlyphOffsetCache(GGGlyphBuffer* buffer) {
  buffer->cacheGlyphIndex = 0;
  buffer->cacheCharacterOffset = 0;
}

uint32_t GG_CharacterToGlyphOffsetIgnoringLigatures(const GGGlyphBuffer* buffer, uint32_t characterOffset) {
  uint32_t index, characters;
  if (walkTo(buffer, characterOffset, index, characters)) return index;
  return 0xFFFFFFFF;
}

uint32_t GG_FindComponantStart(const GGGlyphBuffer* buffer, uint32_t i) {
  if (i >= buffer->count || !buffer->glyphs[i].fGlyphIsPartial) return i;
  const GGGlyph* g = buffer->glyphs;
  uint32_t size = g[i].fGlyphCharacterCount;
  // A zero size would divide by zero below.
  if (size == 0) {
    pf::log("GG_FindComponantStart array damaged");
    return i;
  }
  uint32_t start = i;
  while (start > 0 && g[start - 1].fGlyphIsPartial && g[start - 1].fGlyphCharacterCount == size) start--;
  // The backward scan cannot tell neighbouring groups of equal size apart, so the distance is
  // rounded down to whole groups. With groups of 2 at 4-5 and 6-7, i = 7 scans back to 4, and 3 /
  // 2 * 2 adds 2, giving 6.
  start += (i - start) / size * size;
  if (start > i) {
    pf::log("GG_FindComponantStart array damaged");
    return i;
  }
  return start;
}

void GG_ChangeOffsetsRelativeTo(GGGlyphBuffer* buffer, uint32_t delta) {
  // Markers keep their "no offset" value.
  for (uint32_t k = 0; k < buffer->count; k++)
    if (buffer->glyphs[k].fGlyphOffset != 0xFFFFFFFF) buffer->glyphs[k].fGlyphOffset -= delta;
}

void GG_OverrideGIDWithGIDOfUnicode(GGGlyphBuffer* buffer, uint32_t i, uint32_t character) {
  if (i >= buffer->count) return;
  GGGlyph& g = buffer->glyphs[i];
  uint16_t gid = g.fGlyphGlypher ? g.fGlyphGlypher->getGlyphID(character) : LWGlypherNoGlyph;
  // Without a glypher, or when it has no glyph for the character, the glyph ID becomes 0.
  g.fGlyphGID = gid == LWGlypherNoGlyph ? 0 : gid;
}

void GG_SetGlyphUnicode(GGGlyphBuffer* buffer, uint32_t i, uint32_t character) {
  if (i >= buffer->count) return;
  // The character and the glyph ID are changed together so that they keep matching.
  buffer->glyphs[i].fGlyphUnicode = character;
  GG_OverrideGIDWithGIDOfUnicode(buffer, i, character);
}

// ----- Glyph substitution -----

int32_t GG_OneToMany(GGGlyphBuffer* buffer, uint32_t i, uint16_t n) {
  if (n < 2 || i >= buffer->count) {
    pf::log("GG_OneToMany ilegal count");
    return 0;
  }
  // Copied by value, since the insertion below may move the array.
  GGGlyph original = buffer->glyphs[i];
  GG_InsertGlyphSlots(buffer, i + 1, static_cast<uint16_t>(n - 1));
  GGGlyph* g = buffer->glyphs;
  for (uint32_t k = i + 1; k < i + n; k++) g[k] = original;

  if (original.fGlyphIsPartial) {
    // The group grows; every glyph of it carries the new size.
    uint32_t oldSize = groupSize(original);
    uint32_t start = i;
    while (start > 0 && g[start - 1].fGlyphIsPartial && g[start - 1].fGlyphCharacterCount == oldSize) start--;
    start += (i - start) / oldSize * oldSize;
    // The n - 1 new glyphs join the group, which still covers one character: splitting one glyph
    // of a pair into 2 gives a group of 3.
    uint32_t newSize = oldSize + n - 1;
    for (uint32_t k = start; k < start + newSize && k < buffer->count; k++) g[k].fGlyphCharacterCount = newSize;
    GG_ResetCharacterToGlyphOffsetCache(buffer);
    return n - 1;
  }
  uint32_t c = original.fGlyphCharacterCount;
  if (c == 0) return n - 1;  // covers nothing: every copy covers nothing
  // Enough characters for every glyph: the first keeps the surplus. With c = 5 and n = 3 the
  // counts are 3, 1, 1.
  if (c >= n) {
    g[i].fGlyphCharacterCount = c - (n - 1);
    for (uint32_t k = i + 1; k < i + n; k++) g[k].fGlyphCharacterCount = 1;
  } else {
    // Fewer characters than glyphs: the first c - 1 glyphs take one each and the rest form a group
    // for the last character. With c = 2 and n = 4 that is one plain glyph and a group of 3.
    for (uint32_t k = i; k + 1 < i + c; k++) g[k].fGlyphCharacterCount = 1;
    setGroup(g, i + c - 1, n - c + 1);
  }
  GG_ResetCharacterToGlyphOffsetCache(buffer);
  return n - 1;
}

int32_t GG_ManyToOne(GGGlyphBuffer* buffer, uint32_t i, uint16_t n) {
  if (i >= buffer->count) return 0;
  n = static_cast<uint16_t>(std::min<uint32_t>(n, buffer->count - i));
  if (n < 2) return 0;
  GGGlyph* g = buffer->glyphs;
  uint32_t last = i + n - 1;
  // Read now because the last glyph is removed below; the merged glyph takes over its contextual
  // form.
  uint16_t lastForm = g[last].fGlyphContextualFormType;

  uint32_t headStart = GG_FindComponantStart(buffer, i);
  uint32_t tailStart = GG_FindComponantStart(buffer, last);

  if (g[i].fGlyphIsPartial && g[last].fGlyphIsPartial && headStart == tailStart) {
    // Inside one group (one character): the group loses n - 1 glyphs.
    uint32_t newSize = groupSize(g[i]) - (n - 1);
    g[i].fGlyphContextualFormType = lastForm;
    GG_RemoveGlyphs(buffer, i + 1, n - 1);
    // Runs after the removal, so headStart and newSize describe the shrunken group; a size of 1
    // turns it back into a plain glyph.
    setGroup(buffer->glyphs, headStart, newSize);
    GG_ResetCharacterToGlyphOffsetCache(buffer);
    return -(n - 1);
  }

  // Characters covered by the range, a partial group counting once.
  uint32_t characters = 0;
  for (uint32_t k = i; k <= last;) {
    if (g[k].fGlyphIsPartial) {
      uint32_t start = GG_FindComponantStart(buffer, k);
      characters += 1;
      // Continues after the whole group, even when the range starts in its middle or ends before
      // its last glyph.
      k = start + groupSize(g[k]);
    } else {
      characters += g[k].fGlyphCharacterCount;
      k++;
    }
  }
  // Leftovers of groups the range cuts into keep their character.
  uint32_t leading = g[i].fGlyphIsPartial ? i - headStart : 0;
  uint32_t trailing = g[last].fGlyphIsPartial ? tailStart + groupSize(g[last]) - 1 - last : 0;
  if (leading) characters--;
  if (trailing) characters--;
  // Merging the middle two glyphs of two adjacent pairs leaves the merged glyph with no character.
  // It then forms a group with the trailing leftover, and the total stays at 2 characters.
  bool joinTrailing = leading && trailing && characters == 0;

  g[i].fGlyphIsPartial = 0;
  g[i].fGlyphCharacterCount = characters;
  g[i].fGlyphContextualFormType = lastForm;
  // All sizes and offsets were worked out from the old layout, so the removal has to come after
  // them.
  GG_RemoveGlyphs(buffer, i + 1, n - 1);
  g = buffer->glyphs;
  if (leading) setGroup(g, headStart, leading);
  if (joinTrailing)
    setGroup(g, i, trailing + 1);
  else if (trailing)
    setGroup(g, i + 1, trailing);
  GG_ResetCharacterToGlyphOffsetCache(buffer);
  return -(n - 1);
}

int32_t GG_Ligate(GGGlyphBuffer* buffer, uint32_t first, uint32_t last) {
  if (first >= last || last >= buffer->count) return 0;
  GGGlyph* g = buffer->glyphs;
  GGGlyph moved = g[last];
  for (uint32_t k = last; k > first + 1; k--) {
    // Glyph records shift one place right, but character counts and partial flags stay with their
    // slots, so the coverage in buffer order is unchanged. Glyphs a b c d with first 0 and last 3
    // become a d b c, then a and d merge.
    uint32_t count = g[k].fGlyphCharacterCount, partial = g[k].fGlyphIsPartial;
    g[k] = g[k - 1];
    g[k].fGlyphCharacterCount = count;
    g[k].fGlyphIsPartial = partial;
  }
  if (last > first + 1) {
    uint32_t count = g[first + 1].fGlyphCharacterCount, partial = g[first + 1].fGlyphIsPartial;
    g[first + 1] = moved;
    g[first + 1].fGlyphCharacterCount = count;
    g[first + 1].fGlyphIsPartial = partial;
  }
  return GG_ManyToOne(buffer, first, 2);
}

bool GG_CanLigateGlyph(const GGGlyphBuffer* buffer, uint32_t i) {
  if (i == 0 || i >= buffer->count) return false;
  const GGGlyph& a = buffer->glyphs[i - 1];
  const GGGlyph& b = buffer->glyphs[i];
  // Glyphs combine only at the same direction level, with the same glypher and scale; run
  // differences are left to the run table to judge.
  if (a.fGlyphDirLevel != b.fGlyphDirLevel || a.fGlyphGlypher != b.fGlyphGlypher || a.fGlyphScale != b.fGlyphScale)
    return false;
  return a.fGlyphRunIndex == b.fGlyphRunIndex ||
         GRA_CanFormLigatureAcrossRuns(buffer->runTable, a.fGlyphRunIndex, b.fGlyphRunIndex);
}

bool GG_ShouldBreakStyleBeforeGlyph(const GGGlyphBuffer* buffer, uint32_t i) {
  // The first glyph has no neighbour to continue from, so a style segment starts there; an index
  // past the end also answers true.
  if (i == 0 || i >= buffer->count) return true;
  const GGGlyph& a = buffer->glyphs[i - 1];
  const GGGlyph& b = buffer->glyphs[i];
  if (a.fGlyphGlypher != b.fGlyphGlypher || a.fGlyphScale != b.fGlyphScale || a.fGlyphDirLevel != b.fGlyphDirLevel ||
      a.fGlyphMarkedForKashida != b.fGlyphMarkedForKashida || a.fGlyphKashidaExtension != b.fGlyphKashidaExtension ||
      a.fGlyphUsingSubstituteFont != b.fGlyphUsingSubstituteFont)
    return true;
  if (a.fGlyphRunIndex == b.fGlyphRunIndex) return false;
  return !GRA_CanFormStrikeAcrossRuns(buffer->runTable, a.fGlyphRunIndex, b.fGlyphRunIndex);
}

// ----- Positioning -----

void GG_SetPositionAsRTL(GGGlyphBuffer* buffer, bool flag) { buffer->positionRTL = flag ? 1 : 0; }

void GG_SetNextPos(GGGlyphBuffer* buffer, int32_t x, int32_t y, uint32_t start, uint32_t end) {
  buffer->penX = x;
  buffer->penY = y;
  buffer->pendingX = 0;
  buffer->pendingY = 0;
  buffer->positionStart = start;
  buffer->positionEnd = std::min(end, buffer->count);
  // The glyph at start counts as already adjusted, because pending changes apply from lastAdjusted
  // + 1 onwards.
  buffer->lastAdjusted = start;
}

void GG_AdjustToPosition(GGGlyphBuffer* buffer, uint32_t i) {
  uint32_t end = buffer->positionEnd;
  bool toEnd = i >= end;
  uint32_t stop = toEnd ? end : i + 1;
  // Pending amounts are kept after a partial flush, as later glyphs still need them. With 50
  // pending and lastAdjusted 2, going to 5 moves glyphs 3 to 5; if 20 is then added at glyph 5,
  // glyph 6 moves by 70.
  for (uint32_t k = buffer->lastAdjusted + 1; k < stop && k < buffer->count; k++) {
    buffer->glyphs[k].fGlyphX.fInt += buffer->pendingX;
    buffer->glyphs[k].fGlyphY.fInt += buffer->pendingY;
  }
  if (toEnd) {
    // The pen lies after the range, so it takes the change only once every glyph has it, and
    // nothing remains pending.
    buffer->penX += buffer->pendingX;
    buffer->penY += buffer->pendingY;
    buffer->pendingX = 0;
    buffer->pendingY = 0;
  }
  buffer->lastAdjusted = i;
}

void GG_AdjustPositionAndAdvance(GGGlyphBuffer* buffer, uint32_t i, uint16_t valueFormat, const uint8_t* values) {
  if (i >= buffer->count) return;
  // Earlier advance changes must reach this glyph before its own change joins the pending sum,
  // which would otherwise move it as well.
  flushPending(buffer, i);
  int32_t xPlacement = 0, yPlacement = 0, xAdvance = 0, yAdvance = 0;
  // Only the values named by the format's bits are stored, in bit order, so each one read moves
  // the pointer. Format 5 has x placement in bytes 0-1 and x advance in bytes 2-3.
  if (valueFormat & 1) { xPlacement = readBE16(values); values += 2; }
  if (valueFormat & 2) { yPlacement = readBE16(values); values += 2; }
  if (valueFormat & 4) { xAdvance = readBE16(values); values += 2; }
  if (valueFormat & 8) { yAdvance = readBE16(values); values += 2; }
  GGGlyph& g = buffer->glyphs[i];
  g.fGlyphX.fInt += xPlacement;
  g.fGlyphY.fInt += yPlacement;
  if ((xPlacement || yPlacement) && !(g.fGlyphDefinition & GGDefinitionMark)) {
    // The marks anchored on a base move with it; a mark the font does not anchor there keeps its own place.
    for (uint32_t k = i + 1; k < buffer->positionEnd && (buffer->glyphs[k].fGlyphDefinition & GGDefinitionMark); k++) {
      if (!buffer->glyphs[k].fGlyphAttachedToBase) continue;
      buffer->glyphs[k].fGlyphX.fInt += xPlacement;
      buffer->glyphs[k].fGlyphY.fInt += yPlacement;
    }
  }
  if (xAdvance || yAdvance) {
    // Every following glyph moves by the advance change; in a right-to-left pass the glyph itself moves too, and
    // the marks after it with it. Left to right, the marks after a base stay on it: the move starts past them.
    uint32_t last = i;
    if (!buffer->positionRTL && !(g.fGlyphDefinition & GGDefinitionMark)) {
      while (last + 1 < buffer->positionEnd && (buffer->glyphs[last + 1].fGlyphDefinition & GGDefinitionMark)) last++;
      // The skipped marks must receive the older pending change now, because lastAdjusted moves
      // past them below.
      if (last > i) flushPending(buffer, last);
    }
    if (buffer->positionRTL) g.fGlyphX.fInt -= xAdvance;
    buffer->pendingX += buffer->positionRTL ? -xAdvance : xAdvance;
    buffer->pendingY += yAdvance;
    // Set explicitly because a flush with nothing pending leaves it untouched. With a base at 3
    // and marks at 4 and 5, left to right, the new advance first moves glyph 6.
    buffer->lastAdjusted = last;
  }
}

void GG_FlushPositionsThrough(GGGlyphBuffer* buffer, uint32_t i) { flushPending(buffer, i); }

void GG_MoveGlyphAndFollowing(GGGlyphBuffer* buffer, uint32_t i, int32_t dx) {
  if (i >= buffer->count || !dx) return;
  flushPending(buffer, i);
  buffer->glyphs[i].fGlyphX.fInt += dx;
  buffer->pendingX += dx;
  // Glyph i has just been moved directly, so the pending change must start with the glyph after
  // it.
  buffer->lastAdjusted = i;
}

void GG_AlignAnchorPoints(GGGlyphBuffer* buffer, uint32_t base, uint32_t mark, GGAnchorPoint baseAnchor,
                          GGAnchorPoint markAnchor) {
  if (base >= buffer->count || mark >= buffer->count) return;
  // Both positions must be current, since the mark is computed from the base and must not receive
  // an older pending change afterwards.
  flushPending(buffer, std::max(base, mark));
  GGGlyph* g = buffer->glyphs;
  // Places the mark's anchor on the base's: base x 500, base anchor 250 and mark anchor 100 put
  // the mark at 650.
  g[mark].fGlyphX.fInt = g[base].fGlyphX.fInt + baseAnchor.x - markAnchor.x;
  g[mark].fGlyphY.fInt = g[base].fGlyphY.fInt + baseAnchor.y - markAnchor.y;
  // Lets GG_AdjustPositionAndAdvance carry this mark along when its base is placed anew later.
  g[mark].fGlyphAttachedToBase = 1;
}

// ----- Measuring -----

float GG_CalcAdvanceInRange(const GGGlyphBuffer* buffer, uint32_t first, uint32_t n) {
  uint32_t end = std::min<uint64_t>(uint64_t(first) + n, buffer->count);
  float advance = 0;
  for (uint32_t k = first; k < end; k++)
    if (buffer->glyphs[k].fOffsetInsideCluster == 0) advance += buffer->glyphs[k].fGlyphX.fFloat;
  return advance;
}

float GG_CalcAdvance(const GGGlyphBuffer* buffer) { return GG_CalcAdvanceInRange(buffer, 0, buffer->count); }

void GG_LogGlyphs(const GGGlyphBuffer* buffer, uint32_t from, uint32_t to) {
  pf::log("log glyphs: %lu, %lu", static_cast<unsigned long>(from), static_cast<unsigned long>(to));
  to = std::min(to, buffer->count);
  for (uint32_t k = from; k < to; k++) {
    const GGGlyph& g = buffer->glyphs[k];
    pf::log("%d: U+%lX, id: %d, x: %d, y: %d", static_cast<int>(k), static_cast<unsigned long>(g.fGlyphUnicode),
            static_cast<int>(g.fGlyphGID), static_cast<int>(g.fGlyphX.fInt), static_cast<int>(g.fGlyphY.fInt));
  }
}
