/*
 * Merges each new span into a sorted list as it arrives, and works out the gaps from that list on
 * request. Because addRange keeps the order and leaves no overlaps, inverseRangesArray needs a
 * single pass that remembers just where the previous span ended.
 */
#include "foundation/containers/LWFloatRangeArray.h"

#include <algorithm>

#include "platform/foundation/Log.h"

void LWFloatRangeArray::addRange(LWFloatRange range) {
  const float a = range.location;
  const float w = range.length;
  // Written as a negated test so that a NaN length is dropped too.
  if (!(w > 0)) return;
  if (ranges.capacity() == 0) ranges.reserve(4);

  for (size_t k = 0; k < ranges.size(); ++k) {
    LWFloatRange& r = ranges[k];
    float end = r.location + r.length;
    if (!(a <= end)) continue;
    if (a < r.location) {
      if (a + w < r.location) {
        ranges.insert(ranges.begin() + k, range);
        return;
      }
      r.length = end - a;
      r.location = a;
    }
    if (!(a + w > end)) return;
    // The new span reaches past this one: extend it and swallow every following span it now reaches.
    float mergedEnd = a + w;
    // With [0,2), [5,8) and [10,12), adding [6,11) stops at [5,8), swallows [10,12) and leaves
    // [0,2) and [5,12).
    size_t next = k + 1;
    while (next < ranges.size() && ranges[next].location <= mergedEnd) {
      mergedEnd = std::max(mergedEnd, ranges[next].location + ranges[next].length);
      ++next;
    }
    r.length = mergedEnd - r.location;
    ranges.erase(ranges.begin() + k + 1, ranges.begin() + next);
    return;
  }
  ranges.push_back(range);
}

const LWFloatRange* LWFloatRangeArray::inverseRangesArray(uint32_t* count, float minimumGap, float width) {
  inverseRanges.clear();
  float previousEnd = 0;
  for (const LWFloatRange& r : ranges) {
    // A gap equal to minimumGap is left out: spans [2,4) and [9,10) in width 12 with minimumGap 2
    // give only {4, 5}.
    if (r.location - previousEnd > minimumGap) inverseRanges.push_back({previousEnd, r.location - previousEnd});
    previousEnd = r.location + r.length;
  }
  if (width - previousEnd > minimumGap) inverseRanges.push_back({previousEnd, width - previousEnd});
  if (count) *count = static_cast<uint32_t>(inverseRanges.size());
  return inverseRanges.data();
}

void LWFloatRangeArray::logRanges() const {
  pf::log("ranges log:");
  for (const LWFloatRange& r : ranges) pf::log("(%.1f, %.1f)", r.location, r.location + r.length);
}
