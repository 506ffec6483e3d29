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
