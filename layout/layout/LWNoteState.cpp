/*
 * Counts notes per stream by linear search over a small list of records, adding a record when a
 * stream is first stepped or renumbered. Stepping forward and back moves the current count, while
 * restarts also copy it to the stored one. Two states are compared by count, a stream without a
 * record counting as zero.
 */
#include "layout/layout/LWNoteState.h"

#include <algorithm>

LWNoteState::Record& LWNoteState::record(const LWLayoutNoteStream* stream) {
  for (auto& r : records_)
    if (r.stream == stream) return r;
  // The count starts at zero, so the first step yields 1. Adding may move the records, so a
  // returned reference holds only until the next call that adds one.
  records_.push_back(Record{stream, 0, 0, stream->noteIndexingType()});
  return records_.back();
}

uint32_t LWNoteState::countForStream(const LWLayoutNoteStream* stream) const {
  for (auto& r : records_)
    if (r.stream == stream) return r.current;
  return 0;
}

uint32_t LWNoteState::stepNote(const LWLayoutNoteStream* stream) { return ++record(stream).current; }

bool LWNoteState::stepThroughNotes(const LWLineNotes& notes, bool, uint32_t) {
  // A mismatch doesn't end the loop: the later notes must still be counted for the next line to
  // start right.
  bool ok = true;
  for (const auto& e : notes) {
    if (!e.note) continue;
    if (stepNote(e.note->stream()) != e.noteIndex) ok = false;
  }
  return ok;
}

void LWNoteState::stepBackThroughNotes(const LWLineNotes& notes) {
  for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
    if (!it->note) continue;
    Record& r = record(it->note->stream());
    // The count is unsigned, so stepping back from zero would wrap to a huge number.
    if (r.current > 0) --r.current;
  }
}

void LWNoteState::restartAndStore(int32_t upTo) {
  for (auto& r : records_) {
    // Serial streams fall below the range and keep counting.
    if (r.indexingType >= kLWNoteIndexingPerPage && r.indexingType <= upTo) r.current = 0;
    r.stored = r.current;
  }
}

bool LWNoteState::isEqualToState(const LWNoteState& other) const {
  auto covers = [](const LWNoteState& a, const LWNoteState& b) {
    for (const auto& r : a.records_)
      if (r.current != b.countForStream(r.stream)) return false;
    return true;
  };
  // One direction alone would miss a stream that only the other state has counted.
  return covers(*this, other) && covers(other, *this);
}

bool LWNoteState::isShiftedFromState(const LWNoteState& earlier, LWNoteNumberShifts* shifts) const {
  auto shiftOf = [&](const Record& r, uint32_t then) {
    if (r.current == then) return true;
    if (r.indexingType == kLWNoteIndexingPerPage) return false;
    // With 7 now and 5 then the shift is +2; the wider type lets the difference go negative.
    shifts->push_back({r.stream, r.stream->streamObject(), int32_t(int64_t(r.current) - then)});
    return true;
  };
  for (const auto& r : records_)
    if (!shiftOf(r, earlier.countForStream(r.stream))) return false;
  // Streams the earlier state numbered and this one has not met.
  for (const auto& r : earlier.records_) {
    if (countForStream(r.stream) != 0 || r.current == 0 ||
        std::any_of(records_.begin(), records_.end(), [&](const Record& m) { return m.stream == r.stream; }))
      continue;
    if (r.indexingType == kLWNoteIndexingPerPage) return false;
    shifts->push_back({r.stream, r.stream->streamObject(), -int32_t(r.current)});
  }
  return true;
}

void LWNoteState::renumber(const LWNoteNumberShifts& shifts) {
  for (const LWNoteNumberShift& s : shifts) {
    Record& r = record(s.stream);
    // The stored count moves too, or a later restore would bring back the old numbering.
    r.current = uint32_t(int64_t(r.current) + s.shift);
    r.stored = uint32_t(int64_t(r.stored) + s.shift);
  }
}
