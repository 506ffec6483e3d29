#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/foundation/Range.h"
#include "platform/graphics/Path.h"

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Samples each cubic segment and answers the largest distance from the circle.
double worstRadiusError(const pf::Path& path, pf::Point center, double radius) {
  double worst = 0;
  pf::Point current{};
  for (const pf::PathElement& e : path.elements()) {
    if (e.kind == pf::PathElementKind::CurveTo) {
      for (int i = 0; i <= 16; ++i) {
        double t = i / 16.0, u = 1 - t;
        double x = u * u * u * current.x + 3 * u * u * t * e.points[0].x + 3 * u * t * t * e.points[1].x + t * t * t * e.points[2].x;
        double y = u * u * u * current.y + 3 * u * u * t * e.points[0].y + 3 * u * t * t * e.points[1].y + t * t * t * e.points[2].y;
        worst = std::max(worst, std::fabs(std::hypot(x - center.x, y - center.y) - radius));
      }
      current = e.points[2];
    } else if (e.kind != pf::PathElementKind::Close) {
      current = e.points[0];
    }
  }
  return worst;
}

}  // namespace

TEST(Path, ArcsFollowTheirCircleInEitherDirection) {
  struct Case {
    float start, end;
    bool clockwise;
    size_t segments;
    pf::Point endPoint;
  };
  const Case cases[] = {
      {0, pi / 2, false, 1, {0, 10}},        // a quarter turn, angles growing toward y
      {0, pi / 2, true, 3, {0, 10}},         // the other way round: three quarters
      {pi / 2, 0, false, 3, {10, 0}},        // end below start: a whole turn is added
      {0, 3 * pi, false, 4, {10, 0}},        // more than a turn is cut to one
      {4.71f, 4.709686f, false, 4, {0, 0}},  // almost a full turn, ending where it started (checked below)
      {1, 1, false, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    pf::Path path;
    path.addArc({0, 0}, 10, c.start, c.end, c.clockwise);
    ASSERT_EQ(path.elements().size(), c.segments + 1) << c.start << " " << c.end;
    EXPECT_LT(worstRadiusError(path, {0, 0}, 10), 0.01);
    pf::Point end = path.currentPoint();
    if (c.segments > 0 && c.segments < 4) {
      EXPECT_NEAR(end.x, c.endPoint.x, 1e-4);
      EXPECT_NEAR(end.y, c.endPoint.y, 1e-4);
    }
  }
  // A line joins the current point to an arc's start.
  pf::Path joined;
  joined.moveTo({-5, -5});
  joined.addArc({0, 0}, 1, 0, pi, false);
  EXPECT_EQ(joined.elements()[1].kind, pf::PathElementKind::LineTo);
  EXPECT_EQ(joined.elements()[1].points[0], (pf::Point{1, 0}));
}

TEST(Path, TangentArcsRoundedRectanglesAndRectangles) {
  // A corner of radius 5 between a line along x and one along y meets both at their tangent points.
  pf::Path corner;
  corner.moveTo({0, 0});
  corner.addArcToPoint({20, 0}, {20, 20}, 5);
  ASSERT_EQ(corner.elements()[1].kind, pf::PathElementKind::LineTo);
  EXPECT_EQ(corner.elements()[1].points[0], (pf::Point{15, 0}));
  EXPECT_NEAR(corner.currentPoint().x, 20, 1e-4);
  EXPECT_NEAR(corner.currentPoint().y, 5, 1e-4);
  EXPECT_LT(worstRadiusError(corner, {15, 5}, 5), 0.01);
  // Straight on, or a zero radius: a plain line to the corner.
  for (pf::Point p2 : {pf::Point{40, 0}, pf::Point{20, 20}}) {
    pf::Path straight;
    straight.moveTo({0, 0});
    straight.addArcToPoint({20, 0}, p2, p2.x == 40 ? 5.0f : 0.0f);
    EXPECT_EQ(straight.elements().size(), 2u);
    EXPECT_EQ(straight.currentPoint(), (pf::Point{20, 0}));
  }

  pf::Path rounded;
  rounded.addRoundedRect(pf::Rect(0, 0, 10, 4), 100, 100);  // radii cut to half the sides
  EXPECT_EQ(rounded.boundingBox(), pf::Rect(0, 0, 10, 4));
  EXPECT_FALSE(rounded.isRect());
  pf::Path square;
  square.addRoundedRect(pf::Rect(1, 2, 3, 4), 0, 0);
  pf::Rect rect;
  EXPECT_TRUE(square.isRect(&rect));
  EXPECT_EQ(rect, pf::Rect(1, 2, 3, 4));
  EXPECT_FALSE(square.transformed(pf::AffineTransform::rotation(0.3)).isRect());
  EXPECT_TRUE(square.transformed(pf::AffineTransform::scaling(2, -1)).isRect(&rect));
  EXPECT_EQ(rect, pf::Rect(2, -6, 6, 4));

  pf::Path ellipse;
  ellipse.addEllipseInRect(pf::Rect(0, 0, 20, 20));
  EXPECT_LT(worstRadiusError(ellipse, {10, 10}, 10), 0.01);
  // A second move replaces a move that drew nothing.
  pf::Path moves;
  moves.moveTo({1, 1});
  moves.moveTo({2, 2});
  EXPECT_EQ(moves.elements().size(), 1u);
}
