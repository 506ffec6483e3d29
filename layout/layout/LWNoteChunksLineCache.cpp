/*
 * Finds the old line at an offset by walking from the chunk that answered last, which suits
 * lookups in nearly ascending order.
 */
#include "layout/layout/LWNoteChunksLineCache.h"

LWLayoutLine* LWNoteChunksLineCache::getLineAtOffset(LWLineOffset o) {
  if (chunks_.empty()) return nullptr;
  // The cursor's initial value lies past the end, so the first lookup starts at chunk 0.
  if (currChunkIndex_ >= chunks_.size()) currChunkIndex_ = 0;
  size_t i = currChunkIndex_;
  if (!covers(i, o)) {
    if (o < chunks_[i]->startLineOffset()) {
      for (;;) {
        if (i == 0) return nullptr;
        --i;
        if (covers(i, o)) break;
        if (chunks_[i]->startLineOffset() < o) return nullptr;
      }
    } else {
      for (;;) {
        if (++i >= chunks_.size()) return nullptr;
        if (covers(i, o)) break;
        if (o < chunks_[i]->startLineOffset()) return nullptr;
      }
    }
    currChunkIndex_ = i;
  }
  return chunks_[i]->lineForLineOffset(o);
}
