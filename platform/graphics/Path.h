#pragma once
// A path of straight and cubic segments, as a value. Arcs, ellipses and rounded rectangles are stored as the cubic
// segments that draw them, so a path maps through any affine transform exactly.

#include <cstdint>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/graphics/AffineTransform.h"

namespace pf {

enum class PathElementKind : uint8_t { MoveTo, LineTo, CurveTo, Close };

struct PathElement {
  PathElementKind kind;
  Point points[3];  // MoveTo and LineTo use the first; CurveTo the two control points, then the end point
  bool operator==(const PathElement& other) const;
};

class Path {
 public:
  void moveTo(Point p);
  // Without a current point, a line or curve starts a new subpath at its first point.
  void lineTo(Point p);
  void curveTo(Point control1, Point control2, Point end);
  void quadCurveTo(Point control, Point end);
  void closeSubpath();

  // A closed rectangle, started at its origin; empty rectangles included, as stroking them may show a line.
  void addRect(const Rect& rect);
  // Corner radii beyond half a side are cut to it; a zero radius gives the plain rectangle.
  void addRoundedRect(const Rect& rect, float radiusX, float radiusY);
  void addEllipseInRect(const Rect& rect);
  // An arc around center; angles in radians measured from the x axis toward the y axis. Not clockwise: the angle
  // grows from start to end (adding whole turns to end as needed); clockwise: it shrinks. With a current point, a
  // line joins it to the arc's start.
  void addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise);
  // An arc of the radius tangent to the lines from the current point to p1 and from p1 to p2, after a line to the
  // first tangent point; a straight line to p1 when the lines do not turn or the radius is 0.
  void addArcToPoint(Point p1, Point p2, float radius);
  void addPath(const Path& other);

  Path transformed(const AffineTransform& transform) const;
  const std::vector<PathElement>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }
  bool hasCurrentPoint() const { return hasCurrent_; }
  Point currentPoint() const { return current_; }
  // The rectangle holding every point, control points included; the zero rectangle for an empty path.
  Rect boundingBox() const;
  // Whether the path is one closed axis-aligned rectangle (as addRect makes), and which.
  bool isRect(Rect* rect = nullptr) const;
  void clear();
  bool operator==(const Path& other) const { return elements_ == other.elements_; }

 private:
  void arcSegments(Point center, double radius, double start, double sweep);
  std::vector<PathElement> elements_;
  Point current_;
  Point subpathStart_;
  bool hasCurrent_ = false;
};

}  // namespace pf
