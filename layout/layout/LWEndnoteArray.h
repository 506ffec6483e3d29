#pragma once
// Endnotes met during a run, placed after the last line in the order of the note streams and, within a stream,
// in the order their references were placed.
#include <unordered_set>
#include "layout/layout/LWLayoutProtocols.h"
#include "platform/foundation/Object.h"

class LWEndnoteArray final : public pf::Object {
 public:
  struct Record {
    LWLayoutNote* note;  // not retained
    uint32_t noteIndex;
    LWLayoutNoteStream* noteStream;  // not retained
  };

  // Appends unless the same note is already present.
  void addEndnote(LWLayoutNote* note, uint32_t noteIndex, LWLayoutNoteStream* stream);
  // For each stream in order, its records in the order added; records of streams not in the list are left out
  // (the sorted array then simply holds fewer records, and the mismatch is logged).
  void sortNotesByStream(const std::vector<pf::Ref<LWLayoutNoteStream>>& streams);
  const std::vector<Record>& sortedArray() const { return sorted_; }
  uint32_t logicalSize() const { return static_cast<uint32_t>(array_.size()); }

 private:
  std::vector<Record> array_;
  std::vector<Record> sorted_;
  std::unordered_set<const LWLayoutNote*> notes_;
};
