/*
 * Gathers endnotes in the order they arrive, then builds a second list grouped by stream.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWEndnoteArray.h"
#include "platform/foundation/Object.h"

void LWEndnoteArray::addEndnote(LWLayoutNote* note, uint32_t index, LWLayoutNoteStream* stream) {
  for (const auto& r : array_)
    if (r.note == note) return;
  // A note already present keeps its first index and stream.
  array_.push_back(Record{note, index, stream});
}

void LWEndnoteArray::sortNotesByStream(const std::vector<pf::Ref<LWLayoutNoteStream>>& streams) {
  sorted_.clear();
  sorted_.reserve(array_.size());
  // Records keep arrival order within their stream.
  for (const auto& s : streams)
    for (const auto& r : array_)
      if (r.noteStream == s.get()) sorted_.push_back(r);
}
