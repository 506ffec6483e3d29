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
  // A new array of the first `count` records (those met up to a page a run resumes at).
  pf::Ref<LWEndnoteArray> prefixCopy(uint32_t count) const;
  // Whether the first `count` records are `other`'s first `otherCount`, note by note and number by number.
  bool samePrefix(uint32_t count, const LWEndnoteArray& other, uint32_t otherCount) const;

 private:
  std::vector<Record> array_;
  std::vector<Record> sorted_;
  std::unordered_set<const LWLayoutNote*> notes_;
};
