#pragma once

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

// One stretch of a damage made of several: [start, end) in the offsets before the edits, afterwards
// [start, end + delta) moved by the deltas of the stretches before it.
struct LWDemagePart {
  uint32_t start = 0;
  uint32_t end = 0;
  int32_t delta = 0;
  bool operator==(const LWDemagePart&) const = default;
};

// The folded damage handed to string clients. [start, end) is in the offsets of the text as it was before the
// first edit of the outermost modification; after the edits the changed text is [start, end + delta).
// parts: when the edits left text between them unchanged, the separate stretches [start, end) consists of, in
// order, apart, their deltas adding up to delta (empty: the whole of [start, end) is damaged).
struct LWDemageRecord {
  LWDemageRecord() = default;
  LWDemageRecord(uint32_t s, uint32_t e, int32_t d, bool cosmetic) : start(s), end(e), delta(d), isCosmetic(cosmetic) {}
  uint32_t start = 0;
  uint32_t end = 0;
  int32_t delta = 0;
  bool isCosmetic = false;
  std::vector<LWDemagePart> parts;
  bool operator==(const LWDemageRecord&) const = default;
};

// One recorded change: [start, end) in the offsets just before this change; afterwards [start, end + delta).
struct LWTextDemageElement {
  uint32_t start;
  uint32_t end;
  int32_t delta;
};

// The damage of the edits made between the start and the end of an outermost modification.
class LWTextDemage : public pf::Object {
 public:
  void clear();
  bool isClear() const { return elements_.empty() && !cosmeticActive_; }

  void insertInRange(pf::Range range, int32_t delta) { record(range, delta); }
  void removeInRange(pf::Range range, int32_t delta) { record(range, delta); }
  void changeInRange(pf::Range range) { record(range, 0); }
  void cosmeticChangeInRange(pf::Range range);
  void addDemage(const LWDemageRecord& record);
  // Puts a record taken earlier back in front of what was recorded since (offsets before both).
  void prependDemage(const LWDemageRecord& record);

  // Maps a position pair recorded before element `level` back to the offsets before element 0.
  void translate(uint32_t* start, uint32_t* end, size_t level) const;

  pf::Range getDemageRange(int32_t* delta, bool* isCosmetic) const;
  // The folded damage with its separate stretches (see LWDemageRecord::parts).
  LWDemageRecord getDemage() const;

  const std::vector<LWTextDemageElement>& elements() const { return elements_; }

  // A journal of the changes, kept apart from the damage (which layout takes): every change since the journal was
  // last taken, in order, cosmetic ones with no length change; a record put back in front is not journaled again.
  // Off until asked for; it begins when switched on. takeJournal answers false when the changes are not known one by
  // one (more than the journal keeps, or no journal is kept): everything may have changed.
  void setKeepsJournal(bool keep);
  bool takeJournal(std::vector<LWTextDemageElement>& changes);
  // Counts every change recorded (never goes back): an answer about the text computed at one count holds until it
  // moves.
  uint64_t changeSerial() const { return changeSerial_; }

 private:
  static constexpr size_t kJournalLimit = 4096;
  void record(pf::Range range, int32_t delta);
  void journal(uint32_t start, uint32_t end, int32_t delta);

  std::vector<LWTextDemageElement> elements_;
  bool cosmeticActive_ = false;
  pf::Range cosmeticRange_;
  bool keepsJournal_ = false;
  bool journalComplete_ = false;
  bool prepending_ = false;
  std::vector<LWTextDemageElement> journal_;
  uint64_t changeSerial_ = 0;
};
