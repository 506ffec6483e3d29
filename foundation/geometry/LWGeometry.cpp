/*
 * Clamps numbers, does arithmetic on points and rectangles, and fits sizes into other sizes. The
 * results depend on the arguments alone and no state is kept, so the functions can be called in
 * any order; the two limiters can also play the alert sound. The fitting functions keep
 * proportions by multiplying both sides by one ratio, the smaller of the width and height ratios.
 */
#include "foundation/geometry/LWGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Beep.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

int32_t LWLimitInteger(int32_t value, int32_t minimum, int32_t maximum, bool beep, bool* clamped) {
  int32_t limited = value < minimum ? minimum : value > maximum ? maximum : value;
  if (beep && limited != value) pf::beep();
  if (clamped) *clamped = limited != value;
  return limited;
}

float LWLimitFloat(float value, float minimum, float maximum, bool beep, bool* clamped) {
  float limited = value < minimum ? minimum : value > maximum ? maximum : value;
  if (beep && limited != value) pf::beep();
  if (clamped) *clamped = limited != value;
  return limited;
}

void SwapFloats(float* a, float* b) { std::swap(*a, *b); }

pf::Point NSAddPoints(pf::Point a, pf::Point b) { return pf::Point{a.x + b.x, a.y + b.y}; }

pf::Point NSSubPoints(pf::Point a, pf::Point b) { return pf::Point{a.x - b.x, a.y - b.y}; }

float NSDeltaPoints(pf::Point a, pf::Point b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

float NSRectArea(pf::Rect r) { return r.size.width * r.size.height; }

pf::String CGRectString(pf::Rect r, int32_t decimals) {
  // Keeps the precision written into the format below between 0 and 20 digits.
  decimals = std::clamp(decimals, 0, 20);
  // Builds the format in a first pass, where each doubled percent sign becomes a single one: 1
  // decimal gives "(%.1f, %.1f) (%.1f x %.1f)", which the second pass fills.
  pf::String format =
      pf::String::format("(%%.%df, %%.%df) (%%.%df x %%.%df)", decimals, decimals, decimals, decimals);
  return pf::String::format(format, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

pf::Rect LWFlipRectRelativeToSize(pf::Rect r, pf::Size container) {
  // The old top edge becomes the new origin: in a container 100 high, y 10 with height 20 becomes
  // y 70, and flipping again gives 10.
  r.origin.y = container.height - (r.origin.y + r.size.height);
  return r;
}

pf::Size LWLimitSize(pf::Size size, pf::Size maximum) {
  float wr = size.width > maximum.width ? maximum.width / size.width : 1;
  float hr = size.height > maximum.height ? maximum.height / size.height : 1;
  if (wr == 1 && hr == 1) return size;
  // The smaller ratio satisfies both limits: 400 x 100 within 200 x 80 has ratios 0.5 and 0.8 and
  // becomes 200 x 50.
  float ratio = std::min(wr, hr);
  return pf::Size{size.width * ratio, size.height * ratio};
}

pf::Size LWScaleSizeToFit(pf::Size size, pf::Size target) {
  // An image without extent has no proportions to keep.
  if (!(size.width > 0 && size.height > 0)) return size;
  // Unlike LWLimitSize, the ratio may exceed 1: 50 x 20 into 200 x 60 has ratios 4 and 3 and
  // becomes 150 x 60.
  float ratio = std::min(target.width / size.width, target.height / size.height);
  return pf::Size{size.width * ratio, size.height * ratio};
}

pf::Size LWScaleSize(pf::Size size, float factor) { return pf::Size{size.width * factor, size.height * factor}; }

float LWMaxHooterHeight(float bodyHeight) { return std::max(0.0f, std::floor(bodyHeight / 3)); }

LWPageMargins LWPageMarginsMake(bool facingPages, float top, float innerOrLeft, float bottom, float outerOrRight) {
  return LWPageMargins{facingPages, top, innerOrLeft, bottom, outerOrRight};
}

bool LWPageMarginsEqual(const LWPageMargins& a, const LWPageMargins& b) {
  return a.facingPages == b.facingPages && a.top == b.top && a.innerOrLeft == b.innerOrLeft && a.bottom == b.bottom &&
         a.outerOrRight == b.outerOrRight;
}
