#pragma once
// Plain geometry helpers shared by many subsystems: clamping, point arithmetic, size fitting for images, page
// margins and the text-model damage record. The platform's and the 2D graphics library's records are the same
// pf::Point, pf::Size and pf::Rect here, so the conversions between them answer their argument.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// True when both are the same object (both null included), false when exactly one is null, else isEqual.
inline bool LWObjectsOrNilsEqual(const pf::Object* a, const pf::Object* b) { return pf::objectsEqual(a, b); }

// The value clamped into [minimum, maximum]. The flag asks for the alert sound when the value had to be clamped;
// clamped, when given, reports whether it was.
int32_t LWLimitInteger(int32_t value, int32_t minimum, int32_t maximum, bool beep, bool* clamped = nullptr);
float LWLimitFloat(float value, float minimum, float maximum, bool beep, bool* clamped = nullptr);
void SwapFloats(float* a, float* b);

inline pf::Size CGToNSSize(pf::Size s) { return s; }
inline pf::Size NSToCGSize(pf::Size s) { return s; }
inline pf::Point CGToNSPoint(pf::Point p) { return p; }
inline pf::Point NSToCGPoint(pf::Point p) { return p; }
inline pf::Rect CGToNSRect(pf::Rect r) { return r; }
inline pf::Rect NSToCGRect(pf::Rect r) { return r; }

pf::Point NSAddPoints(pf::Point a, pf::Point b);
pf::Point NSSubPoints(pf::Point a, pf::Point b);
// The distance between two points.
float NSDeltaPoints(pf::Point a, pf::Point b);
float NSRectArea(pf::Rect r);
inline pf::Point CGAddPoints(pf::Point a, pf::Point b) { return NSAddPoints(a, b); }
inline pf::Point CGSubPoints(pf::Point a, pf::Point b) { return NSSubPoints(a, b); }
inline float CGDeltaPoints(pf::Point a, pf::Point b) { return NSDeltaPoints(a, b); }
inline float CGRectArea(pf::Rect r) { return NSRectArea(r); }
// "(x, y) (width x height)" with the given number of decimals.
pf::String CGRectString(pf::Rect r, int32_t decimals);

// The rectangle mirrored vertically inside a container of the given size.
pf::Rect LWFlipRectRelativeToSize(pf::Rect r, pf::Size container);
// The size shrunk proportionally to fit maximum; never enlarged.
pf::Size LWLimitSize(pf::Size size, pf::Size maximum);
// The size scaled proportionally, up or down, to fit target.
pf::Size LWScaleSizeToFit(pf::Size size, pf::Size target);
pf::Size LWScaleSize(pf::Size size, float factor);

// Page margins in points; inner and outer apply when pages face each other.
struct LWPageMargins {
  bool facingPages;
  float top;
  float innerOrLeft;
  float bottom;
  float outerOrRight;
};
// The most a header or footer may take of a body this tall: a third of it, down to a whole point, so that what
// the editors let a person set is what the pages lay out.
float LWMaxHooterHeight(float bodyHeight);
LWPageMargins LWPageMarginsMake(bool facingPages, float top, float innerOrLeft, float bottom, float outerOrRight);
bool LWPageMarginsEqual(const LWPageMargins& a, const LWPageMargins& b);

// What a text-model edit changed: start and end of the changed range, the length delta and a flag.
struct LWTextModelDemage {
  int32_t start;
  int32_t end;
  int32_t delta;
  int32_t flag;
};
inline LWTextModelDemage LWTextModelDemageMake(int32_t start, int32_t end, int32_t delta, int32_t flag) {
  return LWTextModelDemage{start, end, delta, flag};
}
