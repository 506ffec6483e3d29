/*
 * Collects citations into a sorted list while the caller reports where the walk stands. The enter
 * and exit calls only move the current position (note anchor, table, cell); addCitation combines
 * that position with an offset into a record and hands it to insertRecord. A cell can be entered
 * only after its table. When a journal is set, the recording calls other than insertRecord are
 * also written to it. The two query caches are filled on demand and dropped by each insertion.
 */
#include "layout/render/LWCitationMap.h"

#include "layout/render/LWPostLayoutJournal.h"

#include "model/citations/LWExternalCitation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"

namespace {
int32_t compareLocations(LWTextLocation a, LWTextLocation b) {
  // By root offset, then (inside one table) by cell and offset in the cell.
  uint32_t ra = LWTextLocationRootOffset(a), rb = LWTextLocationRootOffset(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  // At one root offset a plain location sorts before one inside a table; two table locations go by
  // cell and then by offset in the cell.
  bool ta = LWTextLocationInTable(a), tb = LWTextLocationInTable(b);
  if (ta != tb) return ta ? 1 : -1;
  if (ta) {
    LWTableTextLocation la = LWTextLocationGetLocationInTable(a), lb = LWTextLocationGetLocationInTable(b);
    if (la.cellIndex != lb.cellIndex) return la.cellIndex < lb.cellIndex ? -1 : 1;
    if (la.offsetInsideCell != lb.offsetInsideCell) return la.offsetInsideCell < lb.offsetInsideCell ? -1 : 1;
  }
  uint32_t fa = LWTextLocationGetFineOffset(a), fb = LWTextLocationGetFineOffset(b);
  return fa < fb ? -1 : fa > fb ? 1 : 0;
}
}  // namespace

int32_t LWCitationMapRecordsCompare(const LWCitationMapRecord& a, const LWCitationMapRecord& b) {
  int32_t r = compareLocations(a.location, b.location);
  if (r != 0) return r;
  // Reached only when the main-text locations are equal, so a citation standing exactly at a
  // note's anchor comes before those inside the note.
  if (a.inNote != b.inNote) return a.inNote ? 1 : -1;
  if (!a.inNote) {
    // Two citations cannot share a main-text location; a damaged text that claims so keeps both, in arrival order.
    pf::log("LWCitationMapRecordsCompare equal citation map records");
    return 0;
  }
  return compareLocations(a.locationInNote, b.locationInNote);
}

// The note location set here is a placeholder: addCitation reads it only while inNote_ is true,
// and exitNote puts it back. Reserving 16 records also gives insertRecord a nonzero capacity to
// double.
LWCitationMap::LWCitationMap()
    : noteTextLocation_(LWTextLocationMakePlain(0x7FFFFFFF)), textLocation_(LWTextLocationMakePlain(0)) {
  records_.reserve(16);
}

void LWCitationMap::addCitation(LWExternalCitation* citation, uint32_t offset) {
  if (journal_) {
    LWPostLayoutJournal::Entry e(LWPostLayoutJournal::Call::kCitation);
    // True only for a citation in the main text outside tables; inside a note or a table the
    // offset is not one in the main text.
    e.moves = !inNote_ && !LWTextLocationInTable(textLocation_);
    e.offset = offset;
    e.owner = pf::Ref<pf::Object>(citation);
    journal_->add(std::move(e));
  }
  LWCitationMapRecord record;
  record.citation = pf::Ref<LWExternalCitation>(citation);
  // The offset replaces only the fine part of the current position, so the table and cell set by
  // the enter calls stay in the record.
  LWTextLocation here = LWTextLocationMakeByChangingFineOffset(textLocation_, offset);
  if (inNote_) {
    // In a note the record is placed by the anchor, and the position just built says where it
    // stands within the note.
    record.location = noteTextLocation_;
    record.locationInNote = here;
    record.inNote = true;
  } else {
    record.location = here;
    record.locationInNote = LWTextLocation{};
  }
  insertRecord(std::move(record));
}

void LWCitationMap::enterNoteAtTextLocation(LWTextLocation location) {
  if (journal_) {
    LWPostLayoutJournal::Entry e(LWPostLayoutJournal::Call::kCitationNote);
    e.moves = true;
    e.offset = LWTextLocationRootOffset(location);
    e.location = location;
    journal_->add(std::move(e));
  }
  inNote_ = true;
  noteTextLocation_ = location;
}

void LWCitationMap::exitNote() {
  if (journal_) journal_->add(LWPostLayoutJournal::Entry(LWPostLayoutJournal::Call::kCitationExitNote));
  inNote_ = false;
  noteTextLocation_ = LWTextLocationMakePlain(0x7FFFFFFF);
}

void LWCitationMap::enterTableAtOffset(uint32_t offset) {
  if (journal_) {
    LWPostLayoutJournal::Entry e(LWPostLayoutJournal::Call::kCitationTable);
    e.moves = !inNote_;
    e.offset = offset;
    journal_->add(std::move(e));
  }
  textLocation_ = LWTextLocationMakeTable(offset, 0, 0);
}

void LWCitationMap::enterCellAtIndex(uint32_t index) {
  if (journal_) {
    LWPostLayoutJournal::Entry e(LWPostLayoutJournal::Call::kCitationCell);
    e.offset = index;
    journal_->add(std::move(e));
  }
  if (!LWTextLocationInTable(textLocation_))
    throw pf::Exception("NSInternalInconsistencyException", "LWCitationMap - entering cell while not in table");
  // Keeps the table's offset and changes only the cell, starting again at offset 0 in it.
  textLocation_ = LWTextLocationMakeTable(LWTextLocationGetTableOffset(textLocation_), index, 0);
}

void LWCitationMap::exitTable() {
  if (journal_) journal_->add(LWPostLayoutJournal::Entry(LWPostLayoutJournal::Call::kCitationExitTable));
  textLocation_ = LWTextLocationMakePlain(0);
}

// Inserts in order, searching from the last insertion because neighbours tend to arrive together.
// With records at offsets 10, 20 and 30 and the last insertion at index 0, a new 25 is greater
// than 10, walks forward past 20, stops at 30 and goes in at index 2.
void LWCitationMap::insertRecord(LWCitationMapRecord n) {
  if (records_.size() == records_.capacity()) records_.reserve(records_.capacity() * 2);
  size_t count = records_.size();
  size_t position = 0;
  if (count > 0) {
    auto less = [&](size_t i) { return LWCitationMapRecordsCompare(n, records_[i]) < 0; };
    // The last insertion was at the end, or the stored index lies past it: search backwards from
    // the end, which is one comparison for a record in order.
    if (insertionLocation_ + 1 >= count) {
      position = count;
      while (position > 0 && less(position - 1)) --position;
    } else if (LWCitationMapRecordsCompare(n, records_[insertionLocation_]) > 0) {
      position = insertionLocation_;
      while (position < count && LWCitationMapRecordsCompare(n, records_[position]) > 0) ++position;
    } else {
      position = insertionLocation_;
      while (position > 0 && less(position - 1)) --position;
    }
  }
  records_.insert(records_.begin() + std::ptrdiff_t(position), std::move(n));
  insertionLocation_ = uint32_t(position);
  // Both caches are derived from records_, so any change to the list must clear both flags.
  cache_citationsValid_ = cache_hasUnverified_valid_ = false;
}

// The returned reference is to the cache itself: after another insertion, the next call refills
// that same vector, so hold a copy to keep an earlier list.
const std::vector<pf::Ref<LWExternalCitation>>& LWCitationMap::citations() const {
  if (!cache_citationsValid_) {
    cache_citations_.clear();
    for (const auto& r : records_) cache_citations_.push_back(r.citation);
    cache_citationsValid_ = true;
  }
  return cache_citations_;
}

// The answer is kept until the next insertion; records without a citation are passed over.
bool LWCitationMap::hasUnverifiedCitations() const {
  if (!cache_hasUnverified_valid_) {
    cache_hasUnverified_ = false;
    for (const auto& r : records_)
      if (r.citation && !r.citation->isVerified()) {
        cache_hasUnverified_ = true;
        break;
      }
    cache_hasUnverified_valid_ = true;
  }
  return cache_hasUnverified_;
}

// Compares the citations pairwise in order and ignores their locations, so citations that merely
// moved still count as the same. Different objects match when their temporary citation texts are
// equal or both are null.
bool LWCitationMap::hasSameCitationsAsOtherMap(const LWCitationMap* other) const {
  if (!other || other->records_.size() != records_.size()) return false;
  for (size_t i = 0; i < records_.size(); ++i) {
    LWExternalCitation* a = records_[i].citation.get();
    LWExternalCitation* b = other->records_[i].citation.get();
    if (a == b) continue;
    if (!a || !b) return false;
    pf::AttributedString* ta = a->tempCitation();
    pf::AttributedString* tb = b->tempCitation();
    if (ta != tb && !(ta && tb && ta->isEqual(tb))) return false;
  }
  return true;
}
