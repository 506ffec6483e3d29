#pragma once
// Endnotes met during a run, placed after the last line in the order of the note streams and, within a stream,
// in the order their references were placed.
//
// The records are shared by the runs that follow one another: a run resuming at a page starts with the first
// records met before it (`prefixCopy`, without copying) and goes on sharing them as long as it meets the same
// endnotes with the same numbers; the first other endnote gives it records of its own (the shared ones up to there
// copied). The records only grow, so an engine state that holds the array with its count reads what it met.
#include <unordered_set>
#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "platform/foundation/Object.h"

class LWEndnoteArray final : public pf::Object {
 public:
  struct Record {
    LWLayoutNote* note;  // not retained
    uint32_t noteIndex;
    LWLayoutNoteStream* noteStream;  // not retained
    bool operator==(const Record&) const = default;
  };

  LWEndnoteArray() : records_(pf::make<Records>()) {}
  // Appends unless the same note is already present.
  void addEndnote(LWLayoutNote* note, uint32_t noteIndex, LWLayoutNoteStream* stream);
  // For each stream in order, its records in the order added; records of streams not in the list are left out
  // (the sorted array then simply holds fewer records, and the mismatch is logged).
  void sortNotesByStream(const std::vector<pf::Ref<LWLayoutNoteStream>>& streams);
  const std::vector<Record>& sortedArray() const { return sorted_; }
  uint32_t logicalSize() const { return size_; }
  // An array of the first `count` records (those met up to a page a run resumes at), sharing them.
  pf::Ref<LWEndnoteArray> prefixCopy(uint32_t count) const;
  // Whether the first `count` records are `other`'s first `otherCount`, note by note and number by number.
  bool samePrefix(uint32_t count, const LWEndnoteArray& other, uint32_t otherCount) const;
  // The endnotes of a run that met the first `count` records of this array and then the records of `later` from
  // `from` on, each renumbered by its stream's shift: a run that rejoins the previous plan after endnotes were
  // added, removed or renumbered before it meets the later endnotes of that plan again under their new numbers.
  pf::Ref<LWEndnoteArray> followedBy(uint32_t count, const LWEndnoteArray& later, uint32_t from,
                                     const LWNoteNumberShifts& shifts) const;

 private:
  struct Records final : pf::Object {
    std::vector<Record> array;
    std::unordered_set<const LWLayoutNote*> notes;
  };
  pf::Ref<Records> records_;
  uint32_t size_ = 0;  // the records of this array: the first `size_` of the shared ones
  std::vector<Record> sorted_;
};
