#pragma once
// A note's laid-out chunks for layout, kept in two records keyed by (note number, frame width, stream change
// count), the most recently used first: a note laid out alternately at two widths is laid out once for each. An
// edit inside the note's text drops the chunks it touched and marks the record for a new layout, which reuses the
// unchanged lines through a note line cache. The note's model object owns one.
#include <functional>
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWNoteLineCache.h"
#include "foundation/geometry/LWGeometry.h"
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
  struct Record {
    uint32_t fNoteIndex = 0xFFFFFFFF;
    float fFrameWidth = 0;
    int32_t fStreamChangeCount = 0;
    bool fNeedToRecalc = true;
    bool fRenderingDamaged = false;
    LWChunkList fChunkArray;
    float fFirstChunkHeight = 0, fFirstParagraphHeight = 0, fTotalHeight = 0;
  };

  // prefixCount: characters the laid-out text puts before the note's own text (the symbol, and a tab).
  explicit LWNoteLayoutCache(uint32_t prefixCount = 1) : prefixCount_(prefixCount) {}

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
  void setPrefixCount(uint32_t n) { prefixCount_ = n; }
  uint32_t layouts = 0;  // layouts made (for tests and statistics)

 private:
  static bool keyEquals(const Record& r, uint32_t index, float width, int32_t changeCount) {
    return r.fNoteIndex == index && r.fFrameWidth == width && r.fStreamChangeCount == changeCount;
  }
  static void fixChunkOffsets(LWChunkList& chunks);
  void recalc(Record& r, uint32_t index, float width, int32_t changeCount, const LWNoteLayouter& layouter);
  void demageRecord(Record& r, const LWTextModelDemage& d);

  Record records_[2];
  uint32_t prefixCount_;
};
