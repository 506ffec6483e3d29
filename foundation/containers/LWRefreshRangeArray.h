#pragma once
// A set of text offsets to be refreshed, kept as alternating ranges: the boundaries of the ranges in ascending order
// (the first 0, the last the text length), the state of the first range, and neighbouring ranges always in the
// opposite state. A cursor remembers the range answered last, so that walking a text in order is cheap.

#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWRefreshRangeArray : public pf::Object {
 public:
  // One range [0, length), not to be refreshed.
  explicit LWRefreshRangeArray(uint32_t stringLength);

  // Whether the offset is to be refreshed. Raises when the offset lies outside [0, length).
  bool shouldRefreshLineAtOffset(uint32_t offset);
  // Moves the cursor one range at a time until its range holds the offset.
  void moveToRangeOfOffset(uint32_t offset);
  // The index of the range holding the offset: the number of points not above it, minus one.
  int32_t offsetToPointIndex(uint32_t offset) const;
  // Inserts a boundary point at index, keeping the caller responsible for the order.
  void insertPoint(uint32_t point, uint32_t index);
  // Removes the points strictly between two point indices.
  void removePointsBetween(uint32_t first, uint32_t last);
  // Adds [location, location + length) to the set; the part past the text length is ignored.
  void addRefreshRange(pf::Range range);

  uint32_t pointCount() const { return static_cast<uint32_t>(array.size()); }
  uint32_t pointAtIndex(uint32_t index) const { return array.at(index); }
  bool firstRangeRefreshes() const { return firstRangeReferesh; }
  uint32_t stringLength() const { return array.back(); }

  pf::String description() const override;
  // One character per offset: "1" when it is to be refreshed, "0" otherwise.
  pf::String graphicDescription() const;

  // Self-test: for every range [i, j) of a text of the given length, adds the start ranges (start and length
  // pairs) and then [i, j), and checks every offset against the union of the ranges added.
  static bool testImplementationWithStartRanges(const uint32_t* startRanges, uint32_t count, uint32_t stringLength);

 private:
  bool rangeRefreshes(size_t k) const { return firstRangeReferesh != bool(k & 1); }

  bool firstRangeReferesh = false;
  std::vector<uint32_t> array;
  uint32_t currentIndex = 0;
};
