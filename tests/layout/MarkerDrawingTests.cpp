// Lollipop markers, gradient fills, rounded rectangles and the overflow indicator through the recording context.

#include <gtest/gtest.h>

#include "layout/strikes/LWMarkerDrawing.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Range.h"

namespace {

// Metrics are fractions of the font size: only ascent and x-height vary between tests, the other
// four values stay fixed.
LWFontMetrics metrics(float ascent, float xHeight) { return LWFontMetrics{ascent, 0.2f, 0, 0.1f, 0.05f, xHeight}; }

TEST(MarkerDrawing, LollipopGeometryAndColour) {
  float d = 0;
  pf::Rect rect;
  // At size 10 the height is 10 * 0.75 = 7.5 and the diameter 10 * (0.75 - 0.5) = 2.5. The
  // expected rect fits a 2.5-wide circle box at (97.5, 55) grown by 2 on each side, giving 95.5,
  // 53 and a width of 6.5.
  EXPECT_FLOAT_EQ(LWLollipopHeightAndCircleDiameter(&d, 10, metrics(0.75f, 0.5f), {100, 50}, &rect), 7.5f);
  EXPECT_FLOAT_EQ(d, 2.5f);
  EXPECT_FLOAT_EQ(rect.origin.x, 95.5f);
  EXPECT_FLOAT_EQ(rect.origin.y, 53);
  EXPECT_FLOAT_EQ(rect.size.width, 6.5f);
  // Both out-pointers may be null, and the height is still returned.
  EXPECT_FLOAT_EQ(LWLollipopHeightAndCircleDiameter(nullptr, 10, metrics(0.75f, 0.5f), {0, 0}, nullptr), 7.5f);

  auto context = pf::GraphicsContext::recordingContext();
  LWLollipopDraw(*context, {100, 50}, 10, metrics(0.75f, 0.5f), 0, 0.5f, 1);
  const auto& r = context->recorder()->records();
  // A fatal check, because indexing a shorter record list below would be out of bounds.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, pf::DrawingKind::Fill);
  EXPECT_EQ(r[1].kind, pf::DrawingKind::Stroke);
  EXPECT_EQ(r[0].color, (pf::RGBAComponents{0, 0.5f, 1, 1}));
  EXPECT_EQ(r[1].color, (pf::RGBAComponents{0, 0.5f, 1, 1}));
  // The fill spans the full height from the given point up, 50 to 50 + 7.5, while its width is
  // just the diameter.
  EXPECT_NEAR(r[0].bounds().origin.y, 50, 1e-3);
  EXPECT_NEAR(r[0].bounds().origin.y + r[0].bounds().size.height, 57.5f, 1e-2);
  EXPECT_NEAR(r[0].bounds().size.width, 2.5f, 1e-2);

  // x-height equal to the ascent: a bare stem.
  auto stem = pf::GraphicsContext::recordingContext();
  LWLollipopDraw(*stem, {10, 0}, 10, metrics(0.5f, 0.5f), 0, 0, 0);
  // The fill is still recorded when the diameter is 0, so the stem stays at index 1.
  ASSERT_EQ(stem->recorder()->records().size(), 2u);
  // The box is 0 wide, so bounds() measures the path and not the thickness of the line.
  EXPECT_EQ(stem->recorder()->records()[1].bounds(), pf::Rect(10, 0, 0, 5));
}

TEST(MarkerDrawing, GradientsClipToTheirShape) {
  auto context = pf::GraphicsContext::recordingContext();
  LWDrawAlphaGradientInRect(*context, pf::Rect(10, 20, 30, 40), {1, 0, 0, 0.5f}, {0, 0, 1, 1});
  const auto& r = context->recorder()->records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, pf::DrawingKind::Clip);
  EXPECT_EQ(r[0].clipBounds, pf::Rect(10, 20, 30, 40));
  EXPECT_EQ(r[1].kind, pf::DrawingKind::LinearGradient);
  // y grows upwards here, so the top edge is 20 + 40 = 60 and the gradient runs down to 20.
  EXPECT_EQ(r[1].gradient.start, (pf::Point{10, 60}));  // the top colour at the top edge
  EXPECT_EQ(r[1].gradient.end, (pf::Point{10, 20}));
  EXPECT_FALSE(r[1].gradient.extendStart || r[1].gradient.extendEnd);
  ASSERT_EQ(r[1].gradient.stops.size(), 2u);
  EXPECT_EQ(r[1].gradient.stops[0].color, (pf::RGBAComponents{1, 0, 0, 0.5f}));
  // The clip must not outlive the call, or it would cut off whatever the caller draws next.
  EXPECT_FALSE(context->state().hasClip);

  auto rounded = pf::GraphicsContext::recordingContext();
  LWDrawGradientInRoundRect(*rounded, pf::Rect(0, 0, 50, 20), 5, {1, 1, 1, 0.2f}, {0, 0, 0, 0.2f});
  const auto& q = rounded->recorder()->records();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].kind, pf::DrawingKind::Clip);
  EXPECT_NEAR(q[0].clipBounds.size.width, 50, 1e-3);
  // The 0.2 alpha passed in is replaced by 1, unlike the plain rect gradient above, which keeps
  // its 0.5.
  EXPECT_EQ(q[1].gradient.stops[0].color.alpha, 1);  // opaque colours
}

TEST(MarkerDrawing, RoundRectPathAndOverflowIndicator) {
  auto context = pf::GraphicsContext::recordingContext();
  context->beginPath();
  // The helper adds to the current path, so the caller begins and fills it. Radius 0 must give the
  // exact rectangle.
  LWAddRoundRectPath(*context, pf::Rect(5, 5, 40, 20), 0);
  context->fillPath();
  context->beginPath();
  LWAddRoundRectPath(*context, pf::Rect(5, 5, 40, 20), 6);
  context->fillPath();
  const auto& r = context->recorder()->records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].bounds(), pf::Rect(5, 5, 40, 20));
  EXPECT_NEAR(r[1].bounds().size.width, 40, 1e-3);
  EXPECT_NEAR(r[1].bounds().size.height, 20, 1e-3);

  auto indicator = pf::GraphicsContext::recordingContext();
  indicator->setLineWidth(1);
  LWDrawOverflowIndicator(*indicator, 100, 100);
  const auto& s = indicator->recorder()->records();
  ASSERT_EQ(s.size(), 2u);
  for (const pf::DrawingRecord& d : s) {
    EXPECT_EQ(d.kind, pf::DrawingKind::Stroke);
    EXPECT_EQ(d.color, (pf::RGBAComponents{0.498f, 0.37f, 0.38f, 0.56f}));
  }
  // The outer shape comes first, reaching 5 either side of (100, 100); the inner one reaches 3.5,
  // leaving a gap of 1.5.
  EXPECT_EQ(s[0].bounds(), pf::Rect(95, 95, 10, 10));
  EXPECT_EQ(s[1].bounds(), pf::Rect(96.5f, 96.5f, 7, 7));
}

}  // namespace
