/*
 * Small constexpr value types for text ranges and float rectangles, with their overlap, union and
 * containment tests. Spans are half-open: the start belongs to a span and the end does not, so two
 * that merely touch share nothing. Operations return new values and leave their operands
 * unchanged.
 */
#pragma once
// Ranges in UTF-16 units and the plain geometry records (32-bit floats).

#include <cstdint>

namespace pf {

namespace detail {
template <class T>
constexpr T larger(T a, T b) { return a < b ? b : a; }
template <class T>
constexpr T smaller(T a, T b) { return b < a ? b : a; }
}  // namespace detail

// The "not found" location of ranges and searches.
inline constexpr uint32_t NotFound = 0x7FFFFFFF;

struct Range {
  uint32_t location = 0;
  uint32_t length = 0;

  constexpr uint32_t max() const { return location + length; }
  // Subtracting after the lower-bound check avoids location + length, which could wrap. For {5,
  // 3}, 7 is inside since 7 - 5 < 3, and 8 is not.
  constexpr bool contains(uint32_t i) const { return i >= location && i - location < length; }
  constexpr bool operator==(const Range&) const = default;
  constexpr bool isNotFound() const { return location == NotFound; }
};

inline constexpr Range MakeRange(uint32_t location, uint32_t length) { return Range{location, length}; }
inline constexpr Range NotFoundRange{NotFound, 0};

// The overlap of two ranges; an empty range at 0 when they do not meet (the platform's rule).
inline constexpr Range intersectionRange(Range a, Range b) {
  uint32_t lo = pf::detail::larger(a.location, b.location);
  uint32_t hi = pf::detail::smaller(a.max(), b.max());
  // Needed before the unsigned subtraction, which would wrap. {2, 5} and {4, 6} give lo 4 and hi
  // 7, so {4, 3}.
  if (hi <= lo) return Range{0, 0};
  return Range{lo, hi - lo};
}
// Covers a gap between the ranges too: {0, 2} and {5, 1} give {0, 6}. An empty range still counts
// through its location, unlike an empty rectangle in unionWith.
inline constexpr Range unionRange(Range a, Range b) {
  uint32_t lo = pf::detail::smaller(a.location, b.location);
  uint32_t hi = pf::detail::larger(a.max(), b.max());
  return Range{lo, hi - lo};
}

struct Point {
  float x = 0, y = 0;
  constexpr bool operator==(const Point&) const = default;
};

struct Size {
  float width = 0, height = 0;
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(float x, float y, float w, float h) : origin{x, y}, size{w, h} {}

  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midX() const { return origin.x + size.width / 2; }
  constexpr float midY() const { return origin.y + size.height / 2; }
  constexpr float width() const { return size.width; }
  constexpr float height() const { return size.height; }
  // Negated so that a NaN width or height counts as empty, as zero and negative ones do.
  constexpr bool isEmpty() const { return !(size.width > 0 && size.height > 0); }
  constexpr bool containsPoint(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  constexpr bool intersects(const Rect& r) const {
    return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() &&
           r.minY() < maxY();
  }
  // Negative amounts grow the rectangle. The size is not clamped: insetting a width of 10 by 6
  // leaves -2, which isEmpty() reports as empty.
  constexpr Rect insetBy(float dx, float dy) const {
    return Rect(origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy);
  }
  constexpr Rect offsetBy(float dx, float dy) const {
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
  }
  constexpr Rect unionWith(const Rect& r) const {
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    float x0 = pf::detail::smaller(minX(), r.minX()), y0 = pf::detail::smaller(minY(), r.minY());
    float x1 = pf::detail::larger(maxX(), r.maxX()), y1 = pf::detail::larger(maxY(), r.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  constexpr Rect intersection(const Rect& r) const {
    float x0 = pf::detail::larger(minX(), r.minX()), y0 = pf::detail::larger(minY(), r.minY());
    float x1 = pf::detail::smaller(maxX(), r.maxX()), y1 = pf::detail::smaller(maxY(), r.maxY());
    // Without overlap the result is the zero rectangle, not an empty one at the place of contact.
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  constexpr bool operator==(const Rect&) const = default;
};

inline constexpr Rect ZeroRect{};

}  // namespace pf
