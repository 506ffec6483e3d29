#pragma once
// Sums and differences of 32-bit counters held at the ends of their range instead of overflowing: numbers, starts
// and increments come from documents and may be anywhere in the range.

#include <cstdint>
#include <limits>

inline int32_t LWSaturatingAdd(int32_t a, int32_t b) {
  int32_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

inline int32_t LWSaturatingSubtract(int32_t a, int32_t b) {
  int32_t difference;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}
