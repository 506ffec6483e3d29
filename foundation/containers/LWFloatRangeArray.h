#pragma once
// A set of horizontal spans, sorted and pairwise disjoint (spans that touch are merged), and the gaps between them
// inside a width: the free room of a line beside the obstacles that cover parts of it.

#include <vector>

#include "foundation/geometry/LWFloatRange.h"
#include "platform/foundation/Object.h"

class LWFloatRangeArray : public pf::Object {
 public:
  LWFloatRangeArray() = default;

  // Adds [location, location + length). Spans without a positive length cover nothing and are ignored.
  void addRange(LWFloatRange range);
  // Count 0, storage kept.
  void clear() { ranges.clear(); }

  uint32_t count() const { return static_cast<uint32_t>(ranges.size()); }
  LWFloatRange rangeAtIndex(uint32_t index) const { return ranges.at(index); }

  // The gaps of the set inside [0, width) longer than minimumGap. Answers the internal array, valid until the next
  // call, and stores its count through count.
  const LWFloatRange* inverseRangesArray(uint32_t* count, float minimumGap, float width);

  // Logs "ranges log:" and then the start and end of each span.
  void logRanges() const;

 private:
  std::vector<LWFloatRange> ranges;
  std::vector<LWFloatRange> inverseRanges;
};
