/*
 * Answers requests for a note's chunks from two records and calls the layouter when neither will
 * do. generateChunks picks a record, recalc brings it up to date, and the result ends in record 0.
 * Edits go through demageRecord, which keeps the untouched chunks at shifted offsets, and the next
 * recalc offers their lines to the layouter.
 */
#include "layout/layout/LWNoteLayoutCache.h"

#include <utility>
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

LWNoteLayoutCache::LWNoteLayoutCache(uint32_t prefixCount) : records_(own_), prefixCount_(prefixCount) {}

LWNoteLayoutCache::LWNoteLayoutCache(LWNote* note, uint32_t prefixCount)
    : note_(note), records_(note ? note->lineCache : own_), prefixCount_(prefixCount) {}

LWNoteLayoutCache::LWNoteLayoutCache(LWNoteLineCache* records, uint32_t prefixCount)
    : records_(records ? records : own_), prefixCount_(prefixCount) {}

LWChunkList LWNoteLayoutCache::chunks(const Record& r) {
  LWChunkList out;
  if (!r.chunks) return out;
  out.reserve(r.chunks->count());
  // Only line chunks are ever stored here.
  for (const auto& o : r.chunks->items()) out.push_back(pf::Ref<LWLineChunk>(dynamic_cast<LWLineChunk*>(o.get())));
  return out;
}

void LWNoteLayoutCache::setChunks(Record& r, const LWChunkList& list) {
  if (list.empty()) {
    r.chunks = nullptr;
    return;
  }
  std::vector<pf::Ref<pf::Object>> items(list.begin(), list.end());
  r.chunks = pf::make<pf::Array>(std::move(items));
}

void LWNoteLayoutCache::fixChunkOffsets(const LWChunkList& list) {
  // Each call returns the amount that leads to the next chunk's offset, so the chunks end up
  // numbered without gaps.
  uint32_t o = 0;
  for (const auto& c : list) o += c->setLogicalOffset(o);
}

LWChunkList LWNoteLayoutCache::generateChunks(uint32_t index, float width, int32_t changeCount,
                                              const LWNoteLayouter& layouter, float* total, float* first,
                                              float* firstParagraph) {
  size_t used;
  if (keyEquals(records_[0], index, width, changeCount)) {
    used = 0;
  } else if (keyEquals(records_[1], index, width, changeCount)) {
    used = 1;
  } else if (records_[0].noteIndex != 0xFFFFFFFF || records_[1].noteIndex != 0xFFFFFFFF) {
    // A new key overwrites the older record. Widths 200, 300, 200 cause two layouts: the third
    // request finds 200 in record 1 and swaps it to the front.
    used = 1;
    records_[1].needToRecalculate = true;
  } else {
    used = 0;
  }
  recalc(records_[used], index, width, changeCount, layouter);
  if (used == 1) std::swap(records_[0], records_[1]);
  const Record& r = records_[0];
  if (total) *total = r.totalHeight;
  if (first) *first = r.firstChunkHeight;
  if (firstParagraph) *firstParagraph = r.firstParagraphHeight;
  return chunks(r);
}

void LWNoteLayoutCache::recalc(Record& r, uint32_t index, float width, int32_t changeCount,
                               const LWNoteLayouter& layouter) {
  bool same = keyEquals(r, index, width, changeCount);
  bool hasChunks = r.chunks && r.chunks->count() > 0;
  // Chunks made under another key cannot lend their lines, so the layout starts afresh.
  if (hasChunks && !same) {
    r.chunks = nullptr;
    hasChunks = false;
    r.needToRecalculate = true;
  } else if (same && !r.renderingDamaged) {
    // The chunks are shared with lists handed out earlier, so their offsets are set again from 0.
    fixChunkOffsets(chunks(r));
  }
  // A note that gave no chunks is laid out again on the next request.
  if (!r.needToRecalculate && hasChunks) return;
  pf::Ref<LWNoteChunksLineCache> cache = hasChunks ? pf::make<LWNoteChunksLineCache>(chunks(r)) : nullptr;
  // The line cache holds its own references, so the old chunks outlive this reset until the
  // layouter is done.
  r.chunks = nullptr;
  LWNoteChunkLayout laid = layouter(index, width, cache.get());
  ++layouts;
  setChunks(r, laid.chunks);
  r.firstChunkHeight = laid.firstChunkHeight;
  r.firstParagraphHeight = laid.firstParagraphHeight;
  r.totalHeight = laid.totalHeight;
  r.noteIndex = index;
  r.frameWidth = width;
  r.streamChangeCount = changeCount;
  r.needToRecalculate = false;
  r.renderingDamaged = false;
}

void LWNoteLayoutCache::demageRecord(Record& r, const LWTextModelDemage& d) {
  if (r.chunks && r.chunks->count() > 0) {
    // Offsets are moved past the prefix. A start of 0 leaves s at 0, so the chunk with the prefix
    // is not kept as one before the change.
    uint32_t s = d.start > 0 ? static_cast<uint32_t>(d.start) + prefixCount_ : 0;
    uint32_t e = (d.end > 0 ? static_cast<uint32_t>(d.end) : 0) + prefixCount_;
    LWChunkList kept;
    uint32_t running = 0;
    for (auto& c : chunks(r)) {
      // After a first edit the kept chunks may have gaps between them, so a running sum would be
      // wrong and the chunk's own offset is used.
      uint32_t o = r.renderingDamaged ? c->startLineOffset().logical : running;
      uint32_t length = c->logicalLength();
      running += length;
      // A chunk before the change is kept only when it ends there: one reaching into it holds changed text.
      if (o < s && uint64_t(o) + length <= s) {
        if (!r.renderingDamaged) c->setLogicalOffset(o);
        kept.push_back(c);
      } else if (o >= e) {
        // With prefix 1, chunks of 8 at 0, 8 and 16 and an edit of [10, 12) with delta 3, s is 11
        // and e is 13: the first stays, the second is dropped and the third moves to 19.
        c->setLogicalOffset(static_cast<uint32_t>(static_cast<int64_t>(o) + d.delta));
        kept.push_back(c);
      }
    }
    setChunks(r, kept);
  }
  // Set even when no chunk is left, so the next request makes a new layout.
  r.needToRecalculate = true;
  r.renderingDamaged = true;
}

void LWNoteLayoutCache::demageRendering(const LWTextModelDemage& d) {
  if (d.start == 0 && d.end == 0 && d.delta == 0) return;
  demageRecord(records_[0], d);
  demageRecord(records_[1], d);
}

void LWNoteLayoutCache::addRefreshRange(pf::Range range) {
  // A second refresh before the new layout gives up reuse and clears both records.
  if (records_[0].renderingDamaged) {
    clearLineCache();
    return;
  }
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
  if (!r.chunks || r.chunks->count() == 0 || r.renderingDamaged) {
    pf::log("grabLastNoteCache: invalid or nil cache");
    return {};
  }
  LWChunkList list = chunks(r);
  // This renumbers the record's own chunks too, as the list shares them.
  fixChunkOffsets(list);
  return list;
}
