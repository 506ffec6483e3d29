#pragma once
// The rows (spreads) of the document view: one record {height, position} per row, each position the previous
// row's position plus its height, the first 0.

#include <cstdint>
#include <vector>

class LWHeightsArray final {
 public:
  void clear() { rows_.clear(); }
  void addHeight(float height);
  uint32_t count() const { return uint32_t(rows_.size()); }
  // The index must be below the count.
  float positionOfIndex(uint32_t index) const;
  float heightOfIndex(uint32_t index) const;
  // The row that holds the vertical position: 0 for a negative position, the count beyond the last row.
  uint32_t indexOfPosition(float position) const;

 private:
  struct Row {
    float height, position;
  };
  std::vector<Row> rows_;
};
