#include "layout/layout/LWEndnoteArray.h"
#include <algorithm>
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

void LWEndnoteArray::addEndnote(LWLayoutNote* note, uint32_t index, LWLayoutNoteStream* stream) {
  if (!notes_.insert(note).second) return;
  array_.push_back(Record{note, index, stream});
}

void LWEndnoteArray::sortNotesByStream(const std::vector<pf::Ref<LWLayoutNoteStream>>& streams) {
  sorted_.clear();
  sorted_.reserve(array_.size());
  // Each record goes under the first place its stream has in the list; a stream named twice is placed once.
  std::vector<std::pair<size_t, size_t>> keyed;  // (stream position, record index)
  for (size_t i = 0; i < array_.size(); ++i)
    for (size_t k = 0; k < streams.size(); ++k)
      if (streams[k].get() == array_[i].noteStream) {
        keyed.emplace_back(k, i);
        break;
      }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [k, i] : keyed) sorted_.push_back(array_[i]);
  if (sorted_.size() != array_.size()) pf::log("sortNotesByStream: line count mismatch");
}

pf::Ref<LWEndnoteArray> LWEndnoteArray::prefixCopy(uint32_t count) const {
  auto copy = pf::make<LWEndnoteArray>();
  count = std::min(count, logicalSize());
  copy->array_.assign(array_.begin(), array_.begin() + count);
  for (const Record& r : copy->array_) copy->notes_.insert(r.note);
  return copy;
}

bool LWEndnoteArray::samePrefix(uint32_t count, const LWEndnoteArray& other, uint32_t otherCount) const {
  if (count != otherCount || count > logicalSize() || otherCount > other.logicalSize()) return false;
  for (uint32_t i = 0; i < count; i++) {
    const Record& a = array_[i];
    const Record& b = other.array_[i];
    if (a.note != b.note || a.noteIndex != b.noteIndex || a.noteStream != b.noteStream) return false;
  }
  return true;
}
