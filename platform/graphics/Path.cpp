/*
 * Builds outlines from moves, lines, cubic curves and closes, and measures, transforms and tests
 * them. Rectangles, ellipses, arcs and quadratic curves are broken down into these four kinds
 * through moveTo, lineTo, curveTo and closeSubpath, which append the elements and keep the current
 * point up to date. Drawing without a current point starts a subpath by itself, so hasCurrent_,
 * current_ and subpathStart_ must stay in step with the elements. Readers of the list use the
 * point count of a kind: three for a curve, none for a close and one otherwise.
 */
#include "platform/graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include "platform/foundation/Range.h"

namespace pf {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
// Control-point distance of a cubic quarter ellipse, as a fraction of the radius.
constexpr float kKappa = 0.5522847498f;

Point at(Point center, double radius, double angle) {
  return Point{static_cast<float>(center.x + radius * std::cos(angle)),
               static_cast<float>(center.y + radius * std::sin(angle))};
}
}  // namespace

bool PathElement::operator==(const PathElement& other) const {
  if (kind != other.kind) return false;
  // Points beyond the kind's count carry no meaning and are left out of the comparison.
  int count = kind == PathElementKind::CurveTo ? 3 : kind == PathElementKind::Close ? 0 : 1;
  for (int i = 0; i < count; ++i)
    if (!(points[i] == other.points[i])) return false;
  return true;
}

void Path::moveTo(Point p) {
  // Two moves in a row: the second replaces the first, which would draw nothing.
  if (!elements_.empty() && elements_.back().kind == PathElementKind::MoveTo) elements_.pop_back();
  elements_.push_back({PathElementKind::MoveTo, {p, {}, {}}});
  // The start is remembered because closeSubpath returns the current point to it.
  current_ = subpathStart_ = p;
  hasCurrent_ = true;
}

void Path::lineTo(Point p) {
  // A line with nowhere to start from becomes a move to its end and draws nothing.
  if (!hasCurrent_) {
    moveTo(p);
    return;
  }
  elements_.push_back({PathElementKind::LineTo, {p, {}, {}}});
  current_ = p;
}

void Path::curveTo(Point control1, Point control2, Point end) {
  // Without a current point the curve begins at its own first control point.
  if (!hasCurrent_) moveTo(control1);
  elements_.push_back({PathElementKind::CurveTo, {control1, control2, end}});
  current_ = end;
}

void Path::quadCurveTo(Point control, Point end) {
  if (!hasCurrent_) moveTo(control);
  // Read after the possible move above, which sets it. The cubic's controls lie two thirds of the
  // way from each end to the quadratic's control: from (0, 0) by (3, 3) to (6, 0) they are (2, 2)
  // and (4, 2).
  Point start = current_;
  Point c1{start.x + 2.0f / 3.0f * (control.x - start.x), start.y + 2.0f / 3.0f * (control.y - start.y)};
  Point c2{end.x + 2.0f / 3.0f * (control.x - end.x), end.y + 2.0f / 3.0f * (control.y - end.y)};
  curveTo(c1, c2, end);
}

void Path::closeSubpath() {
  // A second close in a row is dropped. hasCurrent_ stays true after a close, so a following line
  // sets out from the subpath's start without a new move.
  if (!hasCurrent_ || elements_.empty() || elements_.back().kind == PathElementKind::Close) return;
  elements_.push_back({PathElementKind::Close, {}});
  current_ = subpathStart_;
}

void Path::addRect(const Rect& rect) {
  // A move, three lines and a close: the five elements isRect looks for.
  moveTo(rect.origin);
  lineTo(Point{rect.maxX(), rect.minY()});
  lineTo(Point{rect.maxX(), rect.maxY()});
  lineTo(Point{rect.minX(), rect.maxY()});
  closeSubpath();
}

void Path::addRoundedRect(const Rect& rect, float radiusX, float radiusY) {
  float w = std::fabs(rect.width()), h = std::fabs(rect.height());
  // Each radius is held to half its side so that opposite corners cannot overlap: 30 by 30 on a
  // rectangle of 100 by 40 becomes 30 by 20. fabs keeps the upper bound from being negative, which
  // clamp requires.
  float rx = std::clamp(radiusX, 0.0f, w / 2), ry = std::clamp(radiusY, 0.0f, h / 2);
  // Written as a negation so that a NaN radius also ends up as a plain rectangle.
  if (!(rx > 0 && ry > 0)) {
    addRect(rect);
    return;
  }
  float x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
  float kx = rx * kKappa, ky = ry * kKappa;
  // Starts past the corner at the least x and y and goes round by the greatest x; each line ends
  // where the next corner's curve begins.
  moveTo(Point{x0 + rx, y0});
  lineTo(Point{x1 - rx, y0});
  curveTo(Point{x1 - rx + kx, y0}, Point{x1, y0 + ry - ky}, Point{x1, y0 + ry});
  lineTo(Point{x1, y1 - ry});
  curveTo(Point{x1, y1 - ry + ky}, Point{x1 - rx + kx, y1}, Point{x1 - rx, y1});
  lineTo(Point{x0 + rx, y1});
  curveTo(Point{x0 + rx - kx, y1}, Point{x0, y1 - ry + ky}, Point{x0, y1 - ry});
  lineTo(Point{x0, y0 + ry});
  curveTo(Point{x0, y0 + ry - ky}, Point{x0 + rx - kx, y0}, Point{x0 + rx, y0});
  closeSubpath();
}

void Path::addEllipseInRect(const Rect& rect) {
  float cx = rect.midX(), cy = rect.midY(), rx = rect.width() / 2, ry = rect.height() / 2;
  float kx = rx * kKappa, ky = ry * kKappa;
  // Four quarter curves from the point of greatest x, first towards greater y.
  moveTo(Point{cx + rx, cy});
  curveTo(Point{cx + rx, cy + ky}, Point{cx + kx, cy + ry}, Point{cx, cy + ry});
  curveTo(Point{cx - kx, cy + ry}, Point{cx - rx, cy + ky}, Point{cx - rx, cy});
  curveTo(Point{cx - rx, cy - ky}, Point{cx - kx, cy - ry}, Point{cx, cy - ry});
  curveTo(Point{cx + kx, cy - ry}, Point{cx + rx, cy - ky}, Point{cx + rx, cy});
  closeSubpath();
}

// The current point must already be at the start angle, since the curves continue from it; both
// callers draw or move there first. The sign of sweep gives the direction.
void Path::arcSegments(Point center, double radius, double start, double sweep) {
  // At most a quarter turn per cubic segment keeps the error far below a device pixel.
  int count = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-6)));
  // The small amount taken off before rounding up keeps a sweep of a quarter turn plus a rounding
  // error in one segment; three quarters of a turn make three equal ones.
  double step = sweep / count;
  // Length of the control arms as a fraction of the radius. For a quarter turn it is about 0.5523,
  // matching kKappa, and for a negative step it turns negative, so the formulas below serve both
  // directions.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  double angle = start;
  for (int i = 0; i < count; ++i) {
    double next = angle + step;
    double c0 = std::cos(angle), s0 = std::sin(angle), c1 = std::cos(next), s1 = std::sin(next);
    Point p1{static_cast<float>(center.x + radius * (c0 - k * s0)), static_cast<float>(center.y + radius * (s0 + k * c0))};
    Point p2{static_cast<float>(center.x + radius * (c1 + k * s1)), static_cast<float>(center.y + radius * (s1 - k * c1))};
    curveTo(p1, p2, at(center, radius, next));
    angle = next;
  }
}

void Path::addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise) {
  // Negative, infinite or NaN input adds nothing at all, not even the line to the start.
  if (!(radius >= 0) || !std::isfinite(startAngle) || !std::isfinite(endAngle) || !std::isfinite(radius)) return;
  double sweep = static_cast<double>(endAngle) - startAngle;
  // A sweep is at most one turn; beyond that the arc only repeats itself.
  if (!clockwise) {
    // Adds whole turns until the sweep runs towards greater angles: from 3π/2 to 0 it is -3π/2 and
    // becomes π/2. The clockwise branch mirrors this, so 0 to π/2 becomes -3π/2.
    if (sweep < 0) sweep += kTwoPi * std::ceil(-sweep / kTwoPi);
    sweep = std::min(sweep, kTwoPi);
  } else {
    if (sweep > 0) sweep -= kTwoPi * std::ceil(sweep / kTwoPi);
    sweep = std::max(sweep, -kTwoPi);
  }
  Point start = at(center, radius, startAngle);
  // An open path is joined to the arc's start by a line.
  if (hasCurrent_)
    lineTo(start);
  else
    moveTo(start);
  if (radius == 0 || sweep == 0) return;
  arcSegments(center, radius, startAngle, sweep);
}

void Path::addArcToPoint(Point p1, Point p2, float radius) {
  if (!hasCurrent_) moveTo(p1);
  Point p0 = current_;
  double v1x = p0.x - p1.x, v1y = p0.y - p1.y, v2x = p2.x - p1.x, v2y = p2.y - p1.y;
  double l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
  double cross = v1x * v2y - v1y * v2x;
  // No circle can touch both legs when they have no length or lie on one line, so a plain line to
  // the corner stands in. The cross product is compared relative to the lengths, which makes the
  // test independent of scale.
  if (!(radius > 0) || l1 == 0 || l2 == 0 || std::fabs(cross) < 1e-9 * l1 * l2) {
    lineTo(p1);
    return;
  }
  v1x /= l1, v1y /= l1, v2x /= l2, v2y /= l2;
  double angle = std::acos(std::clamp(v1x * v2x + v1y * v2y, -1.0, 1.0));  // between the two legs
  // Distances from the corner to the touching points and to the centre, which lies on the
  // bisector. Going (0, 0), (100, 0), (100, 100) with radius 10, the angle is π/2, the touching
  // points are (90, 0) and (100, 10), and the centre is (90, 10).
  double tangent = radius / std::tan(angle / 2);
  double toCenter = radius / std::sin(angle / 2);
  double bx = v1x + v2x, by = v1y + v2y, bl = std::hypot(bx, by);
  Point center{static_cast<float>(p1.x + bx / bl * toCenter), static_cast<float>(p1.y + by / bl * toCenter)};
  Point t1{static_cast<float>(p1.x + v1x * tangent), static_cast<float>(p1.y + v1y * tangent)};
  Point t2{static_cast<float>(p1.x + v2x * tangent), static_cast<float>(p1.y + v2y * tangent)};
  lineTo(t1);
  double a0 = std::atan2(t1.y - center.y, t1.x - center.x), a1 = std::atan2(t2.y - center.y, t2.x - center.x);
  double sweep = a1 - a0;
  // The two angles may lie on either side of the jump at ±π; this brings the sweep back to the
  // short way round. From 3.0 to -3.0 the difference of -6 becomes about 0.28.
  if (sweep > std::numbers::pi) sweep -= kTwoPi;
  if (sweep < -std::numbers::pi) sweep += kTwoPi;
  arcSegments(center, radius, a0, sweep);
}

void Path::addPath(const Path& other) {
  // Replayed through the building methods, so their rules apply at the seam: a move at the end of
  // this path gives way to the other's first move.
  for (const PathElement& e : other.elements_) {
    switch (e.kind) {
      case PathElementKind::MoveTo: moveTo(e.points[0]); break;
      case PathElementKind::LineTo: lineTo(e.points[0]); break;
      case PathElementKind::CurveTo: curveTo(e.points[0], e.points[1], e.points[2]); break;
      case PathElementKind::Close: closeSubpath(); break;
    }
  }
}

Path Path::transformed(const AffineTransform& transform) const {
  Path result;
  result.elements_.reserve(elements_.size());
  // Taken by value, so the original elements stay as they are.
  for (PathElement e : elements_) {
    int count = e.kind == PathElementKind::CurveTo ? 3 : e.kind == PathElementKind::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) e.points[i] = transform.apply(e.points[i]);
    result.elements_.push_back(e);
  }
  // Carried over so that drawing can go on from the matching place in the result.
  result.current_ = transform.apply(current_);
  result.subpathStart_ = transform.apply(subpathStart_);
  result.hasCurrent_ = hasCurrent_;
  return result;
}

// Covers the control points too, so it can be larger than the curve: from (0, 0) by (0, 40) and
// (100, 40) to (100, 0) the box is 40 high though the curve rises to 30. An empty path gives a
// zero rectangle at the origin.
Rect Path::boundingBox() const {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const PathElement& e : elements_) {
    int count = e.kind == PathElementKind::CurveTo ? 3 : e.kind == PathElementKind::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      Point p = e.points[i];
      if (!any) {
        x0 = x1 = p.x, y0 = y1 = p.y, any = true;
        continue;
      }
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Path::isRect(Rect* rect) const {
  // An open outline, or one with a fourth line back to the start before its close, does not count
  // as a rectangle.
  if (elements_.size() != 5 || elements_[0].kind != PathElementKind::MoveTo ||
      elements_[4].kind != PathElementKind::Close)
    return false;
  Point p[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && elements_[i].kind != PathElementKind::LineTo) return false;
    p[i] = elements_[i].points[0];
  }
  // Either edge order: horizontal first or vertical first.
  bool horizontalFirst = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  bool verticalFirst = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  if (!horizontalFirst && !verticalFirst) return false;
  // The pointer may be null when the answer alone is wanted, and its target is untouched when the
  // answer is false.
  if (rect) *rect = boundingBox();
  return true;
}

void Path::clear() {
  elements_.clear();
  // Makes the next line or curve begin a new subpath.
  hasCurrent_ = false;
  current_ = subpathStart_ = Point{};
}

}  // namespace pf
