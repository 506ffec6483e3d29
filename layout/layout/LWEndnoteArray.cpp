#include "layout/layout/LWEndnoteArray.h"

#include <algorithm>

#include "platform/foundation/Log.h"

void LWEndnoteArray::addEndnote(LWLayoutNote* note, uint32_t index, LWLayoutNoteStream* stream) {
  const Record record{note, index, stream};
  std::vector<Record>& shared = records_->array;
  if (size_ < shared.size()) {
    // The records go on as another run met them: shared as long as they are the same.
    if (shared[size_] == record) {
      size_++;
      return;
    }
    auto own = pf::make<Records>();
    own->array.assign(shared.begin(), shared.begin() + size_);
    for (const Record& r : own->array) own->notes.insert(r.note);
    records_ = own;
  }
  // Here the records end with this array's: their notes are this array's.
  if (!records_->notes.insert(note).second) return;
  records_->array.push_back(record);
  size_++;
}

void LWEndnoteArray::sortNotesByStream(const std::vector<pf::Ref<LWLayoutNoteStream>>& streams) {
  sorted_.clear();
  sorted_.reserve(size_);
  const std::vector<Record>& array = records_->array;
  // Each record goes under the first place its stream has in the list; a stream named twice is placed once.
  std::vector<std::pair<size_t, size_t>> keyed;  // (stream position, record index)
  for (size_t i = 0; i < size_; ++i)
    for (size_t k = 0; k < streams.size(); ++k)
      if (streams[k].get() == array[i].noteStream) {
        keyed.emplace_back(k, i);
        break;
      }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [k, i] : keyed) sorted_.push_back(array[i]);
  if (sorted_.size() != size_) pf::log("sortNotesByStream: line count mismatch");
}

pf::Ref<LWEndnoteArray> LWEndnoteArray::prefixCopy(uint32_t count) const {
  auto copy = pf::make<LWEndnoteArray>();
  copy->records_ = records_;
  copy->size_ = std::min(count, size_);
  return copy;
}

bool LWEndnoteArray::samePrefix(uint32_t count, const LWEndnoteArray& other, uint32_t otherCount) const {
  if (count != otherCount || count > size_ || otherCount > other.size_) return false;
  if (records_ == other.records_) return true;
  return std::equal(records_->array.begin(), records_->array.begin() + count, other.records_->array.begin());
}

pf::Ref<LWEndnoteArray> LWEndnoteArray::followedBy(uint32_t count, const LWEndnoteArray& later, uint32_t from,
                                                   const LWNoteNumberShifts& shifts) const {
  // The later records are copied out first: the new array may append to records it shares with them.
  const std::vector<Record>& records = later.records_->array;
  const size_t first = std::min<size_t>(from, later.size_);
  const std::vector<Record> tail(records.begin() + std::ptrdiff_t(first), records.begin() + std::ptrdiff_t(later.size_));
  pf::Ref<LWEndnoteArray> array = prefixCopy(count);
  for (const Record& r : tail)
    array->addEndnote(r.note, uint32_t(int64_t(r.noteIndex) + LWNoteNumberShiftOf(shifts, r.noteStream)), r.noteStream);
  return array;
}
