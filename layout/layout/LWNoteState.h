#pragma once
// Running note numbering during layout: the next number of each note stream, with one stored state that
// look-aheads roll back to, and each stream's restarts (every page, section or page range).
#include <vector>
#include "layout/layout/LWLayoutProtocols.h"
#include "platform/foundation/Object.h"

class LWNoteState final : public pf::Object {
 public:
  LWNoteState() = default;
  LWNoteState(const LWNoteState& other) : pf::Object(), records_(other.records_) {}

  void reset() { records_.clear(); }
  // The next number of the stream, stepped.
  uint32_t stepNote(const LWLayoutNoteStream* stream);
  // Steps through the notes of a line; YES when every number the line shows is still right.
  bool stepThroughNotes(const LWLineNotes& notes, bool stampOffset, uint32_t lineOffset);
  // Steps back over notes taken out of columns.
  void stepBackThroughNotes(const LWLineNotes& notes);
  void storeState() {
    for (auto& r : records_) r.stored = r.current;
  }
  void restoreState() {
    for (auto& r : records_) r.current = r.stored;
  }
  // Streams numbered per page start again at a new page; per section also at a new section; every stream that is
  // not numbered through the document at a new page range. The others store their state.
  void startNewPageAndStoreState() { restartAndStore(kLWNoteIndexingPerPage); }
  void startNewSectionAndStoreState() { restartAndStore(kLWNoteIndexingPerSection); }
  void startNewPageRangeAndStoreState() { restartAndStore(kLWNoteIndexingPerPageRange); }
  uint32_t countForStream(const LWLayoutNoteStream* stream) const;
  bool isEqualToState(const LWNoteState& other) const;
  // Whether the state is `earlier`'s with the numbers of streams numbered through the document, per section or per
  // page range shifted (the shifts, one per stream that differs, are appended to `shifts`); false where a stream
  // numbered per page differs.
  bool isShiftedFromState(const LWNoteState& earlier, LWNoteNumberShifts* shifts) const;
  // Moves the streams' numbers by the shifts.
  void renumber(const LWNoteNumberShifts& shifts);

 private:
  struct Record {
    const LWLayoutNoteStream* stream;
    uint32_t current = 0;
    uint32_t stored = 0;
    int32_t indexingType = kLWNoteIndexingSerial;
  };
  Record& record(const LWLayoutNoteStream* stream);
  // Restarts the streams whose indexing type is from 1 up to `upTo`; stores the rest.
  void restartAndStore(int32_t upTo);
  std::vector<Record> records_;
};
