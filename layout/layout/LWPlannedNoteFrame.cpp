/*
 * Keeps a note frame's chunks, their heights and the total height in step. Adding appends to both
 * lists, and removing takes the same range out of both and subtracts the heights recorded for it.
 * Renumbering swaps in newly generated chunks but leaves the heights as they are, so it relies on
 * the new chunks matching the old ones.
 */
#include "layout/layout/LWPlannedNoteFrame.h"

#include <cassert>
#include "platform/foundation/Object.h"

uint32_t LWPlannedNoteFrame::countLines() const {
  uint32_t n = 0;
  for (const auto& c : chunks_) n += c->chunkLineCount();
  return n;
}

float LWPlannedNoteFrame::addChunk(LWLineChunk* chunk, float h, uint32_t flags) {
  if (flags & kLWLineXRef) hasXREF_ = true;
  if (flags & kLWLineHyperlinks) hasHyperlinks_ = true;
  if (flags & kLWLineCitations) hasCitations_ = true;
  totalHeight_ += h;
  chunks_.push_back(pf::Ref<LWLineChunk>(chunk));
  chunkHeights_.push_back(h);
  return h;
}

void LWPlannedNoteFrame::removeChunksInRange(uint32_t location, uint32_t length) {
  if (location >= chunks_.size()) return;
  uint32_t end = location + length > chunks_.size() ? static_cast<uint32_t>(chunks_.size()) : location + length;
  for (uint32_t i = location; i < end; ++i) totalHeight_ -= chunkHeights_[i];
  // Repeated float subtraction can end slightly below zero.
  if (totalHeight_ < 0) totalHeight_ = 0;
  chunks_.erase(chunks_.begin() + location, chunks_.begin() + end);
  chunkHeights_.erase(chunkHeights_.begin() + location, chunkHeights_.begin() + end);
}

void LWPlannedNoteFrame::renumber(int32_t shift, float width) {
  if (!note_) return;
  const auto index = uint32_t(int64_t(noteIndex_) + shift);
  float total = 0, first = 0, firstParagraph = 0;
  const LWChunkList chunks = note_->generateChunks(index, width, &total, &first, &firstParagraph);
  // The frame's chunks start at its offset in the note.
  size_t at = 0;
  // With chunk lengths 5, 7 and 4 and a frame offset of 12, at stops at 2, the chunk that starts
  // there.
  for (uint32_t offset = 0; at < chunks.size() && offset < logicalOffset_; at++) offset += chunks[at]->logicalLength();
  assert(at + chunks_.size() <= chunks.size());
  if (at + chunks_.size() > chunks.size()) return;
  for (size_t i = 0; i < chunks_.size(); i++) {
    assert(chunks[at + i]->logicalLength() == chunks_[i]->logicalLength());
    chunks_[i] = chunks[at + i];
  }
  // Changed only once the chunks are replaced, so the number and the chunks agree.
  noteIndex_ = index;
}
