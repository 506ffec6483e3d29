/*
 * Stores each row's start next to its height, so that a position is found by binary search without
 * summing heights.
 */
#include "views/LWHeightsArray.h"

#include <cassert>

void LWHeightsArray::addHeight(float height) {
  const float position = rows_.empty() ? 0 : rows_.back().position + rows_.back().height;
  rows_.push_back(Row{height, position});
}

float LWHeightsArray::positionOfIndex(uint32_t index) const {
  assert(index < rows_.size());
  return rows_[index].position;
}

float LWHeightsArray::heightOfIndex(uint32_t index) const {
  assert(index < rows_.size());
  return rows_[index].height;
}

uint32_t LWHeightsArray::indexOfPosition(float value) const {
  if (value < 0) return 0;
  // Rows are half-open: with heights 10 and 20, 9.5 gives row 0, 10 gives row 1 and 30 gives 2,
  // the count.
  uint32_t low = 0, high = count();
  while (low < high) {
    const uint32_t m = (low + high) / 2;
    const Row& row = rows_[m];
    if (row.position > value)
      high = m;
    else if (value < row.position + row.height)
      return m;
    else
      low = m + 1;
  }
  return count();
}
