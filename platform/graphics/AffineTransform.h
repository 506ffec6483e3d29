#pragma once
// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty. Computed in double so that long chains of
// translations and scales stay exact enough for page geometry.

#include <cmath>

#include "platform/foundation/Range.h"

namespace pf {

struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return AffineTransform{}; }
  static constexpr AffineTransform translation(double dx, double dy) { return AffineTransform{1, 0, 0, 1, dx, dy}; }
  static constexpr AffineTransform scaling(double sx, double sy) { return AffineTransform{sx, 0, 0, sy, 0, 0}; }
  static AffineTransform rotation(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    return AffineTransform{cs, sn, -sn, cs, 0, 0};
  }

  // This transform applied first, then next.
  constexpr AffineTransform then(const AffineTransform& next) const {
    return AffineTransform{a * next.a + b * next.c,         a * next.b + b * next.d,
                           c * next.a + d * next.c,         c * next.b + d * next.d,
                           tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
  }
  constexpr Point apply(Point p) const {
    return Point{static_cast<float>(a * p.x + c * p.y + tx), static_cast<float>(b * p.x + d * p.y + ty)};
  }
  // The smallest axis-aligned rectangle holding the transformed rectangle.
  Rect applyToRect(const Rect& r) const {
    Point p[4] = {apply(r.origin), apply(Point{r.maxX(), r.minY()}), apply(Point{r.minX(), r.maxY()}),
                  apply(Point{r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
      x0 = std::fmin(x0, q.x), x1 = std::fmax(x1, q.x);
      y0 = std::fmin(y0, q.y), y1 = std::fmax(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  constexpr double determinant() const { return a * d - b * c; }
  // The inverse; only for invertible transforms.
  constexpr AffineTransform inverted() const {
    double det = determinant();
    return AffineTransform{d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  constexpr bool isInvertible() const { return determinant() != 0; }
  constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace pf
