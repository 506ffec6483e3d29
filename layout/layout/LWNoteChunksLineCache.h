#pragma once
// The lines of a note's previous chunks, so that laying a damaged note out again reuses its unchanged lines.
// Chunks cover [start, end) line offsets in order; a cursor remembers the chunk answered last.
#include "layout/layout/LWLineCache.h"

class LWNoteChunksLineCache final : public LWLineCache {
 public:
  explicit LWNoteChunksLineCache(LWChunkList chunks) : chunks_(std::move(chunks)) {}
  LWLayoutLine* getLineAtOffset(LWLineOffset offset) override;

 private:
  bool covers(size_t i, LWLineOffset o) const {
    return chunks_[i]->startLineOffset() <= o && o < chunks_[i]->endLineOffset();
  }
  LWChunkList chunks_;
  size_t currChunkIndex_ = 0x7FFFFFFF;
};
