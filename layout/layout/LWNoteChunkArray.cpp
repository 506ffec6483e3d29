/*
 * Keeps a flat, ordered list of note chunks, filled note by note and emptied by position or by
 * note.
 */
#include "layout/layout/LWNoteChunkArray.h"
#include "platform/foundation/Object.h"

void LWNoteChunkArray::addNoteChunkArray(const LWChunkList& chunks, LWLayoutNote* note, uint32_t noteIndex) {
  uint32_t off = 0;
  bool first = true;
  for (const auto& c : chunks) {
    // Offsets run from 0 within each note: chunks of lengths 5 and 3 get 0 and 5.
    records_.push_back(Record{c, off, first, note->stream()->notePosition(), pf::Ref<LWLayoutNote>(note), noteIndex});
    off += c->logicalLength();
    first = false;
  }
}

void LWNoteChunkArray::removeChunksInRange(size_t location, size_t length) {
  if (location >= records_.size()) return;
  // A range reaching past the end is cut to the records there are.
  size_t end = location + length > records_.size() ? records_.size() : location + length;
  records_.erase(records_.begin() + static_cast<ptrdiff_t>(location), records_.begin() + static_cast<ptrdiff_t>(end));
}

void LWNoteChunkArray::removeChunksForNotes(const LWLineNotes& notes) {
  if (notes.empty() || records_.empty()) return;
  std::vector<Record> keep;
  keep.reserve(records_.size());
  for (auto& r : records_) {
    bool drop = false;
    for (const auto& e : notes)
      if (e.note.get() == r.note.get()) { drop = true; break; }
    // Notes are matched by identity, and the records kept stay in order.
    if (!drop) keep.push_back(std::move(r));
  }
  records_.swap(keep);
}

LWLineChunk* LWNoteChunkArray::lastLineOfNoteStream(const LWLayoutNoteStream* stream) const {
  // Searched from the back, so the first match is the stream's last chunk.
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->note->stream() == stream) return it->chunk.get();
  return nullptr;
}
