/*
 * Answers a note's chunks from one of two records, calling the layouter only when the record has
 * no usable result. generateChunks picks a record, lets recalc bring it up to date and moves it to
 * the front, so records_[0] is the latest one used. Edits and refreshes go through demageRecord,
 * which drops the touched chunks, shifts the later ones and leaves the rest for the next recalc.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWNoteLayoutCache.h"

#include <utility>
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

void LWNoteLayoutCache::fixChunkOffsets(LWChunkList& chunks) {
  uint32_t o = 0;
  for (auto& c : chunks) o += c->setLogicalOffset(o);
}

LWChunkList LWNoteLayoutCache::generateChunks(uint32_t index, float width, int32_t changeCount,
                                              const LWNoteLayouter& layouter, float* total, float* first,
                                              float* firstParagraph) {
  size_t used;
  if (keyEquals(records_[0], index, width, changeCount)) {
    used = 0;
  } else if (keyEquals(records_[1], index, width, changeCount)) {
    used = 1;
  } else if (records_[0].fNoteIndex != 0xFFFFFFFF || records_[1].fNoteIndex != 0xFFFFFFFF) {
    // Without a match the record at the back is overwritten; the swap below then makes the former
    // front record the next one to go.
    used = 1;
    records_[1].fNeedToRecalc = true;
  } else {
    used = 0;
  }
  recalc(records_[used], index, width, changeCount, layouter);
  if (used == 1) std::swap(records_[0], records_[1]);
  const Record& r = records_[0];
  if (total) *total = r.fTotalHeight;
  if (first) *first = r.fFirstChunkHeight;
  if (firstParagraph) *firstParagraph = r.fFirstParagraphHeight;
  return r.fChunkArray;
}

void LWNoteLayoutCache::recalc(Record& r, uint32_t index, float width, int32_t changeCount,
                               const LWNoteLayouter& layouter) {
  bool same = keyEquals(r, index, width, changeCount);
  if (!r.fChunkArray.empty() && !same) {
    r.fChunkArray.clear();
    r.fNeedToRecalc = true;
  } else if (same && !r.fRenderingDamaged) {
    // Damaged records skip this renumbering: their kept chunks may have a gap where the edit was,
    // and counting from 0 would close it.
    fixChunkOffsets(r.fChunkArray);
  }
  if (!r.fNeedToRecalc && !r.fChunkArray.empty()) return;
  // The line cache is built from the kept chunks, so it has to be made before they are cleared.
  pf::Ref<LWNoteLineCache> cache = r.fChunkArray.empty() ? nullptr : pf::make<LWNoteLineCache>(r.fChunkArray);
  r.fChunkArray.clear();
  LWNoteChunkLayout laid = layouter(index, width, cache.get());
  ++layouts;
  r.fChunkArray = std::move(laid.chunks);
  r.fFirstChunkHeight = laid.firstChunkHeight;
  r.fFirstParagraphHeight = laid.firstParagraphHeight;
  r.fTotalHeight = laid.totalHeight;
  r.fNoteIndex = index;
  r.fFrameWidth = width;
  r.fStreamChangeCount = changeCount;
  r.fNeedToRecalc = false;
  r.fRenderingDamaged = false;
}

void LWNoteLayoutCache::demageRecord(Record& r, const LWTextModelDemage& d) {
  if (!r.fChunkArray.empty()) {
    // Edits count from the note's own text, chunks from the prefix before it. With prefix 1, an
    // edit [5, 8) with delta 2 gives s = 6 and e = 9: a chunk over [0, 6) stays, one over [6, 12)
    // goes, and one starting at 12 moves to 14.
    uint32_t s = d.start > 0 ? static_cast<uint32_t>(d.start) + prefixCount_ : 0;
    uint32_t e = (d.end > 0 ? static_cast<uint32_t>(d.end) : 0) + prefixCount_;
    LWChunkList kept;
    uint32_t running = 0;
    for (auto& c : r.fChunkArray) {
      // Once chunks have been dropped, the running sum of lengths no longer gives true positions,
      // so a second edit reads the stored offsets.
      uint32_t o = r.fRenderingDamaged ? c->startLineOffset().offset : running;
      uint32_t length = c->logicalLength();
      running += length;
      // A chunk before the change is kept only when it ends there: one reaching into it holds changed text.
      if (o < s && uint64_t(o) + length <= s) {
        if (!r.fRenderingDamaged) c->setLogicalOffset(o);
        kept.push_back(c);
      } else if (o >= e) {
        c->setLogicalOffset(static_cast<uint32_t>(static_cast<int64_t>(o) + d.delta));
        kept.push_back(c);
      }
    }
    r.fChunkArray = std::move(kept);
  }
  r.fNeedToRecalc = true;
  r.fRenderingDamaged = true;
}

void LWNoteLayoutCache::demageRendering(const LWTextModelDemage& d) {
  if (d.start == 0 && d.end == 0 && d.delta == 0) return;
  demageRecord(records_[0], d);
  demageRecord(records_[1], d);
}

void LWNoteLayoutCache::addRefreshRange(pf::Range range) {
  if (records_[0].fRenderingDamaged) {
    clearLineCache();
    return;
  }
  // A refresh is treated as an edit that leaves the length unchanged.
  LWTextModelDemage d{static_cast<int32_t>(range.location), static_cast<int32_t>(range.location + range.length), 0, 0};
  demageRecord(records_[0], d);
  demageRecord(records_[1], d);
}

void LWNoteLayoutCache::clearLineCache() {
  records_[0] = Record{};
  records_[1] = Record{};
}

LWChunkList LWNoteLayoutCache::grabLastNoteChunkCache() {
  Record& r = records_[0];
  if (r.fChunkArray.empty() || r.fRenderingDamaged) {
    pf::log("grabLastNoteCache: invalid or nil cache");
    return {};
  }
  fixChunkOffsets(r.fChunkArray);
  return r.fChunkArray;
}
