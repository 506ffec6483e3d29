#pragma once
// The integer geometry of table cells: columns and rows as signed 32-bit numbers.

#include <cstdint>

#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"

namespace pf {
class SequentialArchiver;
class SequentialUnarchiver;
}  // namespace pf

struct LWGridPoint {
  int32_t x;
  int32_t y;
};

struct LWGridSize {
  int32_t width;
  int32_t height;
};

struct LWGridRect {
  LWGridPoint origin;
  LWGridSize size;
};

inline LWGridPoint LWGridPointMake(int32_t x, int32_t y) { return LWGridPoint{x, y}; }
inline LWGridSize LWGridSizeMake(int32_t width, int32_t height) { return LWGridSize{width, height}; }
inline LWGridRect LWGridRectMake(int32_t x, int32_t y, int32_t width, int32_t height) {
  return LWGridRect{{x, y}, {width, height}};
}
inline bool LWGridPointsEqual(LWGridPoint a, LWGridPoint b) { return a.x == b.x && a.y == b.y; }
inline bool LWGridSizesEqual(LWGridSize a, LWGridSize b) { return a.width == b.width && a.height == b.height; }
inline bool LWGridRectsEqual(LWGridRect a, LWGridRect b) {
  return LWGridPointsEqual(a.origin, b.origin) && LWGridSizesEqual(a.size, b.size);
}
// The exclusive ends.
inline int32_t LWGridRectMaxX(LWGridRect r) { return r.origin.x + r.size.width; }
inline int32_t LWGridRectMaxY(LWGridRect r) { return r.origin.y + r.size.height; }

// The smallest rectangle holding both; an empty rectangle still counts with its origin.
LWGridRect LWGridRectUnion(LWGridRect a, LWGridRect b);
bool LWGridPointInRect(LWGridPoint p, LWGridRect r);
// Whether a lies wholly inside b: its origin and its last cell both do. An empty rectangle is never inside.
bool LWGridRectInRect(LWGridRect a, LWGridRect b);

// "x: %d, y:%d", "width: %d, height:%d" and "origin: %@, size:%@".
pf::String describeGridPoint(LWGridPoint p);
pf::String describeGridSize(LWGridSize s);
pf::String describeGridRect(LWGridRect r);

// The grid geometry in the platform's sequential archives: a point or a size as one group of two "i" integers (x
// then y, width then height), a rectangle as its point then its size. Reading also takes the two integers as two
// groups of one.
void encodeTableGridPoint(pf::SequentialArchiver& coder, LWGridPoint p);
LWGridPoint decodeTableGridPoint(pf::SequentialUnarchiver& coder);
void encodeTableGridSize(pf::SequentialArchiver& coder, LWGridSize s);
LWGridSize decodeTableGridSize(pf::SequentialUnarchiver& coder);
void encodeTableGridRect(pf::SequentialArchiver& coder, LWGridRect r);
LWGridRect decodeTableGridRect(pf::SequentialUnarchiver& coder);
