/*
 * Computes unions and containment of integer cell rectangles, describes them as text, and writes
 * and reads them through the sequential archiver. Ends are exclusive, so a rectangle at x 2 with
 * width 3 covers columns 2 to 4. The rectangle coder is built from the point and size coders, and
 * values must be read in the order they were written.
 */
#include "foundation/geometry/LWGridGeometry.h"

#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"

#include <algorithm>
#include "platform/foundation/String.h"

LWGridRect LWGridRectUnion(LWGridRect a, LWGridRect b) {
  // Cells between the two are taken in as well: x 0 with width 2 and x 5 with width 1 give x 0
  // with width 6.
  int32_t x = std::min(a.origin.x, b.origin.x), y = std::min(a.origin.y, b.origin.y);
  int32_t maxX = std::max(LWGridRectMaxX(a), LWGridRectMaxX(b));
  int32_t maxY = std::max(LWGridRectMaxY(a), LWGridRectMaxY(b));
  return LWGridRectMake(x, y, maxX - x, maxY - y);
}

bool LWGridPointInRect(LWGridPoint p, LWGridRect r) {
  return p.x >= r.origin.x && p.x < LWGridRectMaxX(r) && p.y >= r.origin.y && p.y < LWGridRectMaxY(r);
}

bool LWGridRectInRect(LWGridRect a, LWGridRect b) {
  if (a.size.width <= 0 || a.size.height <= 0) return false;
  // The ends are exclusive, so the last cell is one less on each axis. Two opposite corners inside
  // b are enough, because b is a rectangle too.
  return LWGridPointInRect(a.origin, b) &&
         LWGridPointInRect(LWGridPointMake(LWGridRectMaxX(a) - 1, LWGridRectMaxY(a) - 1), b);
}

pf::String describeGridPoint(LWGridPoint p) { return pf::String::format("x: %d, y:%d", p.x, p.y); }

pf::String describeGridSize(LWGridSize s) { return pf::String::format("width: %d, height:%d", s.width, s.height); }

pf::String describeGridRect(LWGridRect r) {
  return pf::String::format("origin: %@, size:%@", describeGridPoint(r.origin), describeGridSize(r.size));
}

void encodeTableGridPoint(pf::SequentialArchiver& coder, LWGridPoint p) { coder.encodeValuesOfObjCTypes("ii", {&p.x, &p.y}); }

LWGridPoint decodeTableGridPoint(pf::SequentialUnarchiver& coder) {
  LWGridPoint p{};
  coder.decodeValueOfObjCType("i", &p.x);
  coder.decodeValueOfObjCType("i", &p.y);
  return p;
}

void encodeTableGridSize(pf::SequentialArchiver& coder, LWGridSize s) {
  coder.encodeValuesOfObjCTypes("ii", {&s.width, &s.height});
}

LWGridSize decodeTableGridSize(pf::SequentialUnarchiver& coder) {
  LWGridSize s{};
  coder.decodeValueOfObjCType("i", &s.width);
  coder.decodeValueOfObjCType("i", &s.height);
  return s;
}

void encodeTableGridRect(pf::SequentialArchiver& coder, LWGridRect r) {
  // The origin goes before the size; decodeTableGridRect relies on this order.
  encodeTableGridPoint(coder, r.origin);
  encodeTableGridSize(coder, r.size);
}

LWGridRect decodeTableGridRect(pf::SequentialUnarchiver& coder) {
  LWGridRect r{};
  r.origin = decodeTableGridPoint(coder);
  r.size = decodeTableGridSize(coder);
  return r;
}
