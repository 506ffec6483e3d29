#pragma once
// A note's laid-out chunks for layout, kept in two records keyed by (note number, frame width, stream change
// count), the most recently used first: a note laid out alternately at two widths is laid out once for each. An
// edit inside the note's text drops the chunks it touched and marks the record for a new layout, which reuses the
// unchanged lines through a line cache over the old chunks. The records are the note's own (LWNote::lineCache);
// a cache made without a note keeps two of its own.
#include <functional>
#include "layout/layout/LWNoteChunksLineCache.h"
#include "foundation/geometry/LWGeometry.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

struct LWNoteChunkLayout {
  LWChunkList chunks;
  float firstChunkHeight = 0;
  float firstParagraphHeight = 0;
  float totalHeight = 0;
};
// Lays the note's text out for a number and width, taking unchanged lines from the cache when one is given.
using LWNoteLayouter = std::function<LWNoteChunkLayout(uint32_t noteIndex, float frameWidth, LWLineCache* cache)>;

class LWNoteLayoutCache final : public pf::Object {
 public:
  using Record = LWNoteLineCache;

  // prefixCount: characters the laid-out text puts before the note's own text (the symbol, and a tab).
  explicit LWNoteLayoutCache(uint32_t prefixCount = 1);
  // Works on the note's two records (the note is kept alive).
  LWNoteLayoutCache(LWNote* note, uint32_t prefixCount);
  // Works on two records kept elsewhere, which must outlive the cache.
  LWNoteLayoutCache(LWNoteLineCache* records, uint32_t prefixCount);

  LWChunkList generateChunks(uint32_t noteIndex, float frameWidth, int32_t streamChangeCount,
                             const LWNoteLayouter& layouter, float* totalHeight, float* firstChunkHeight,
                             float* firstParagraphHeight);
  // An edit of the note's text: [start, end) in old offsets, the length changed by delta.
  void demageRendering(const LWTextModelDemage& demage);
  void addRefreshRange(pf::Range range);
  void clearLineCache();
  // The chunks made last, renumbered from 0; empty (and logged) when there are none or they are damaged.
  LWChunkList grabLastNoteChunkCache();
  const Record& record(size_t i) const { return records_[i]; }
  LWChunkList chunksOfRecord(size_t i) const { return chunks(records_[i]); }
  uint32_t layouts = 0;  // layouts made (for tests and statistics)

 private:
  static bool keyEquals(const Record& r, uint32_t index, float width, int32_t changeCount) {
    return r.noteIndex == index && r.frameWidth == width && r.streamChangeCount == changeCount;
  }
  static LWChunkList chunks(const Record& r);
  static void setChunks(Record& r, const LWChunkList& chunks);
  static void fixChunkOffsets(const LWChunkList& chunks);
  void recalc(Record& r, uint32_t index, float width, int32_t changeCount, const LWNoteLayouter& layouter);
  void demageRecord(Record& r, const LWTextModelDemage& d);

  pf::Ref<LWNote> note_;
  Record own_[2];
  Record* records_;
  uint32_t prefixCount_;
};
