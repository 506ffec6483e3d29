/*
 * Exercises a recording graphics context, which has no Cairo context behind it, by reading back
 * the records it keeps. Each test makes its own context, issues state and drawing calls, and then
 * inspects the recorder's list, checking its order or length before indexing into it. Saves,
 * restores, transforms and colours add no record themselves; they show in the fields of the
 * operations drawn under them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageFixtures.h"

namespace {

const pf::RGBAComponents red{1, 0, 0, 1}, blue{0, 0, 1, 1}, black{0, 0, 0, 1};

// A path that is not a rectangle fails the expectation but the test runs on, since a fatal ASSERT
// cannot be used in a function that returns a value.
pf::Rect rectOf(const pf::DrawingRecord& record) {
  pf::Rect rect;
  EXPECT_TRUE(record.path.isRect(&rect));
  return rect;
}

// Comparing the whole sequence with one ASSERT_EQ stops a test on an absent, extra or misplaced
// record, before r[i] can read the wrong one or run past the end.
std::vector<pf::DrawingKind> kinds(const pf::GraphicsContext& context) {
  std::vector<pf::DrawingKind> result;
  for (const auto& record : context.recorder()->records()) result.push_back(record.kind);
  return result;
}

}  // namespace

TEST(GraphicsRecorder, RecordsOperationsInOrderWithGeometryColourLineStyleClipAndTransform) {
  auto context = pf::GraphicsContext::recordingContext();
  ASSERT_TRUE(context->recorder());
  EXPECT_FALSE(context->cairo());
  context->setFillColor(1, 0, 0, 1);
  context->saveGState();
  context->translate(10, 20);
  context->fillRect(pf::Rect(0, 0, 5, 5));
  context->setStrokeColor(0, 0, 1, 1);
  context->setLineWidth(2);
  context->setLineCap(pf::LineCap::Round);
  context->setLineDash(1, {4, 2});
  // Points are taken in pairs, so only (0, 0) to (30, 0) is drawn. Were the third point used, the
  // bounding box checked below would not have height 0.
  context->strokeLineSegments({{0, 0}, {30, 0}, {0, 5}});  // the odd point is left alone
  context->clipToRect(pf::Rect(0, 0, 8, 8));
  context->setAlpha(0.5f);
  // Reaches past the clip on every side, so the clipBounds checked below can only come from the
  // clip and not from this rectangle.
  context->fillRect(pf::Rect(-5, -5, 50, 50));
  context->restoreGState();
  context->fillRect(pf::Rect(1, 1, 1, 1));

  const auto& r = context->recorder()->records();
  ASSERT_EQ(kinds(*context), (std::vector<pf::DrawingKind>{pf::DrawingKind::Fill, pf::DrawingKind::Stroke,
                                                            pf::DrawingKind::Clip, pf::DrawingKind::Fill,
                                                            pf::DrawingKind::Fill}));
  // Geometry is in base space; the transform it was drawn under is kept beside it.
  EXPECT_EQ(rectOf(r[0]), pf::Rect(10, 20, 5, 5));
  EXPECT_EQ(r[0].color, red);
  EXPECT_EQ(r[0].transform, pf::AffineTransform::translation(10, 20));
  EXPECT_FALSE(r[0].hasClip);

  // The box is that of the path and not of the ink: the line width of 2 does not widen it.
  EXPECT_EQ(r[1].path.boundingBox(), pf::Rect(10, 20, 30, 0));
  EXPECT_EQ(r[1].color, blue);
  EXPECT_EQ(r[1].lineWidth, 2);
  EXPECT_EQ(r[1].lineCap, pf::LineCap::Round);
  EXPECT_EQ(r[1].dash, (std::vector<float>{4, 2}));
  EXPECT_EQ(r[1].dashPhase, 1);

  EXPECT_EQ(rectOf(r[2]), pf::Rect(10, 20, 8, 8));
  EXPECT_TRUE(r[3].hasClip);
  EXPECT_EQ(r[3].clipBounds, pf::Rect(10, 20, 8, 8));
  EXPECT_EQ(r[3].alpha, 0.5f);
  // With no clip the box is huge, not empty; an empty box means that everything is clipped away.
  EXPECT_EQ(context->clipBoundingBox().size.width > 1e6f, true);  // restored: no clip

  // The restore brought back the colour, transform, alpha and clip of before.
  EXPECT_EQ(rectOf(r[4]), pf::Rect(1, 1, 1, 1));
  EXPECT_EQ(r[4].color, red);
  EXPECT_EQ(r[4].alpha, 1);
  EXPECT_FALSE(r[4].hasClip);
  EXPECT_EQ(r[4].transform, pf::AffineTransform());
}

TEST(GraphicsRecorder, LayersGradientsPatternsImagesAndLinks) {
  auto context = pf::GraphicsContext::recordingContext();
  context->setAlpha(0.5f);
  context->beginTransparencyLayer();
  EXPECT_EQ(context->alpha(), 1);  // inside a layer the alpha starts over
  context->saveGState();
  context->saveGState();  // left open: the layer's end closes it
  context->scale(2, 2);
  context->setFillPattern(pf::Pattern::withTiles(pf::TilePattern::hatch()), blue);
  context->fillRect(pf::Rect(0, 0, 9, 9));
  // Drops both open saves along with the scale and the pattern set inside them, so the identity
  // transform is back without a matching restore.
  context->endTransparencyLayer();
  context->restoreGState();  // nothing left to restore beyond the base level
  EXPECT_EQ(context->alpha(), 0.5f);
  EXPECT_EQ(context->ctm(), pf::AffineTransform());

  context->clipToRect(pf::Rect(0, 0, 10, 40));
  context->drawLinearGradient(pf::LinearGradient::between({0, 0}, {0, 40}, red, blue));
  auto image = pf::Image::withData(imagefixtures::toData(imagefixtures::makePNG(imagefixtures::quad(false))));
  ASSERT_TRUE(image);
  context->drawImage(*image, pf::Rect(5, 5, 20, 20), pf::Rect(), 0.5f);
  context->addDestinationAtPoint("target", {3, 4});
  context->setDestinationForRect("target", pf::Rect(0, 0, 10, 10));
  EXPECT_TRUE(context->setURLForRect("https://example.org/x", pf::Rect(1, 1, 2, 2)));
  {
    // Both calls in this block are refused, a file URL and an empty destination name, and neither
    // adds to the kinds listed below.
    pf::LogCapture capture;
    EXPECT_FALSE(context->setURLForRect("file:///etc/passwd", pf::Rect(1, 1, 2, 2)));
    context->addDestinationAtPoint("", {0, 0});
  }

  const auto& r = context->recorder()->records();
  using K = pf::DrawingKind;
  ASSERT_EQ(kinds(*context), (std::vector<K>{K::BeginLayer, K::Fill, K::EndLayer, K::Clip, K::LinearGradient,
                                             K::Image, K::Destination, K::DestinationLink, K::URLLink}));
  // Both layer records carry the 0.5 in force outside. It belongs to the layer as a whole, which
  // is why the alpha inside starts at 1: applied twice it would come to 0.25.
  EXPECT_EQ(r[0].alpha, 0.5f);
  EXPECT_EQ(r[1].pattern.kind, pf::Pattern::Kind::Tiles);
  EXPECT_EQ(r[1].pattern.tiles, pf::TilePattern::hatch(3));
  EXPECT_EQ(r[1].pattern.tiles.marks.size(), 3u);
  EXPECT_EQ(r[1].color, blue);
  // The 9 by 9 fill was drawn under scale(2, 2), so it is 18 by 18 in base space.
  EXPECT_EQ(rectOf(r[1]), pf::Rect(0, 0, 18, 18));
  EXPECT_EQ(r[2].alpha, 0.5f);
  EXPECT_EQ(r[4].gradient.stops.front().color, red);
  EXPECT_EQ(r[4].rect, pf::Rect(0, 0, 10, 40));  // a gradient fills the clip
  EXPECT_EQ(r[5].rect, pf::Rect(5, 5, 20, 20));
  EXPECT_EQ(r[5].alpha, 0.25f);  // the image's opacity times the context's
  EXPECT_EQ(r[5].imageSize, (pf::Size{2, 2}));
  EXPECT_EQ(r[6].name, "target");
  EXPECT_EQ(r[6].point, (pf::Point{3, 4}));
  EXPECT_EQ(r[7].rect, pf::Rect(0, 0, 10, 10));
  EXPECT_EQ(r[8].name, "https://example.org/x");

  // Setting a colour gives up the pattern.
  context->setFillColor(0, 0, 0, 1);
  EXPECT_EQ(context->state().fillPattern.kind, pf::Pattern::Kind::None);
}

TEST(GraphicsRecorder, DegenerateInputsDrawNothingOrFallBack) {
  auto context = pf::GraphicsContext::recordingContext();
  context->restoreGState();  // without a save
  context->endTransparencyLayer();  // without a layer
  // These four calls would leave a transform that has no inverse or is not finite, so each is
  // ignored. For the singular matrix the determinant is 1 * 4 - 2 * 2 = 0.
  context->scale(0, 1);
  context->concatCTM(pf::AffineTransform{1, 2, 2, 4, 0, 0});  // singular
  context->translate(NAN, 0);
  context->rotate(INFINITY);
  EXPECT_EQ(context->ctm(), pf::AffineTransform());

  struct DashCase {
    std::vector<float> lengths;
    std::vector<float> dash;
  };
  // Lengths given, then the dash the state holds. An empty list, one adding up to zero, or one
  // with a negative or NaN entry leaves no dash. A zero beside a positive length is kept, and a
  // single length stays single.
  const DashCase dashes[] = {{{}, {}}, {{0, 0}, {}}, {{3, -1}, {}}, {{NAN, 2}, {}}, {{0, 2}, {0, 2}}, {{2}, {2}}};
  for (const DashCase& c : dashes) {
    context->setLineDash(0, c.lengths);
    EXPECT_EQ(context->state().dash, c.dash);
  }
  context->setLineWidth(-3);
  EXPECT_EQ(context->lineWidth(), 0);
  context->strokeRect(pf::Rect(0, 0, 4, 4));  // zero width: nothing
  context->setLineWidth(1);
  context->fillPath();  // empty path: nothing
  // Points that are not finite are dropped, so neither call starts a path.
  context->moveTo({NAN, 1});
  context->lineTo({1, INFINITY});
  EXPECT_TRUE(context->isPathEmpty());
  context->setAlpha(NAN);
  EXPECT_EQ(context->alpha(), 1);
  context->setAlpha(2);
  EXPECT_EQ(context->alpha(), 1);
  context->setAlpha(0);
  context->fillRect(pf::Rect(0, 0, 4, 4));  // invisible: nothing
  // Visible again, so that the image and the gradient below are left out for their own reasons and
  // not for the alpha.
  context->setAlpha(1);
  context->drawImage(*pf::Image::withData(imagefixtures::toData(imagefixtures::makePNG(imagefixtures::quad(false)))),
                     pf::Rect(0, 0, 0, 10), pf::Rect(), 1);  // zero width: nothing
  context->drawLinearGradient(pf::LinearGradient{});  // no stops: nothing
  // One check covers every call above. It has to come before the clip below, as clipping can add a
  // record.
  EXPECT_TRUE(context->recorder()->records().empty());

  // An empty clip clips everything away.
  context->beginPath();
  context->clip();
  EXPECT_TRUE(context->clipBoundingBox().isEmpty());
}

TEST(GraphicsRecorder, PathsAreTakenThroughTheTransformAsTheyAreBuilt) {
  auto context = pf::GraphicsContext::recordingContext();
  context->moveTo({0, 0});
  context->translate(10, 0);
  context->lineTo({0, 0});  // the transform of each point's time
  // From here a point (x, y) lands at (10 + x, 2y); the two points already in the path stay where
  // they are.
  context->scale(1, 2);
  context->addArc({0, 10}, 5, 0, static_cast<float>(M_PI), false);  // an ellipse arc, joined by a line
  context->setStrokeColor(0, 0, 0, 1);
  context->drawPath(pf::PathDrawingMode::FillStroke);
  const auto& r = context->recorder()->records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, pf::DrawingKind::Fill);
  EXPECT_EQ(r[1].kind, pf::DrawingKind::Stroke);
  EXPECT_EQ(r[0].path, r[1].path);
  const auto& e = r[0].path.elements();
  // Elements 0 to 3 are read below: the move, the line, the line joining the arc, and the arc's
  // first curve. How many curves follow is left open, so the end is taken from back().
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e[0].points[0], (pf::Point{0, 0}));
  EXPECT_EQ(e[1].points[0], (pf::Point{10, 0}));
  EXPECT_EQ(e[2].kind, pf::PathElementKind::LineTo);
  EXPECT_EQ(e[2].points[0], (pf::Point{15, 20}));  // the arc's start, (5, 10) in the scaled space
  // The last of a curve's three points is where it ends: (-5, 10) in the scaled space, which
  // becomes (5, 20).
  pf::Point end = e.back().points[2];
  EXPECT_NEAR(end.x, 5, 1e-4);
  EXPECT_NEAR(end.y, 20, 1e-4);
  // (0, 15) in the scaled space becomes (10, 30).
  pf::Point bottom = e[3].points[2];  // a quarter turn on: radius 5 stretched to 10 downward
  EXPECT_NEAR(bottom.x, 10, 1e-4);
  EXPECT_NEAR(bottom.y, 30, 1e-4);
  // Drawing uses up the path, so the next one starts empty.
  EXPECT_TRUE(context->isPathEmpty());
  EXPECT_EQ(r[1].color, black);
}
