/*
 * Counts notes per stream in a small list searched from the front; a stream gets its entry,
 * starting at 0, when it is first stepped.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWNoteState.h"

uint32_t& LWNoteState::slot(const LWLayoutNoteStream* stream) {
  for (auto& p : current_)
    if (p.first == stream) return p.second;
  current_.emplace_back(stream, 0);
  return current_.back().second;
}

uint32_t LWNoteState::countForStream(const LWLayoutNoteStream* stream) const {
  for (auto& p : current_)
    if (p.first == stream) return p.second;
  return 0;
}

uint32_t LWNoteState::stepNote(const LWLayoutNoteStream* stream) { return ++slot(stream); }

bool LWNoteState::stepThroughNotes(const LWLineNotes& notes, bool, uint32_t) {
  bool ok = true;
  for (const auto& e : notes) {
    if (!e.note) continue;
    // A mismatch does not end the loop, so the counters move past the whole line even when the
    // answer is NO.
    if (stepNote(e.note->stream()) != e.noteIndex) ok = false;
  }
  return ok;
}

void LWNoteState::stepBackThroughNotes(const LWLineNotes& notes) {
  for (const auto& e : notes) {
    if (!e.note) continue;
    uint32_t& n = slot(e.note->stream());
    // The count stops at 0 instead of wrapping.
    if (n > 0) --n;
  }
}
