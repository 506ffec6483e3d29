#pragma once
// A horizontal span of 32-bit floats; LWFloatRangeArray keeps sets of them.

struct LWFloatRange {
  float location;
  float length;
};

inline LWFloatRange LWFloatRangeMake(float location, float length) { return LWFloatRange{location, length}; }
inline bool LWFloatRangesEqual(LWFloatRange a, LWFloatRange b) {
  return a.location == b.location && a.length == b.length;
}
