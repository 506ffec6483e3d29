#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageFixtures.h"

using namespace imagefixtures;

namespace {

std::vector<int> pixel(const pf::GraphicsContext& context, int x, int y) {
  uint8_t p[4] = {0, 0, 0, 0};
  if (!context.pixelAt(x, y, p)) return {};
  return {p[0], p[1], p[2], p[3]};
}

bool near(const std::vector<int>& got, std::vector<int> want, int tolerance = 3) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (std::abs(got[i] - want[i]) > tolerance) return false;
  return true;
}

}  // namespace

TEST(GraphicsContext, StateStackColoursAndRectangles) {
  EXPECT_FALSE(pf::GraphicsContext::imageContext(0, 10));
  EXPECT_FALSE(pf::GraphicsContext::imageContext(40000, 10));
  auto context = pf::GraphicsContext::imageContext(10, 10);
  ASSERT_TRUE(context);
  context->setFillColor(1, 0, 0, 1);
  context->saveGState();
  context->setFillColor(0, 0, 1, 1);
  context->translate(5, 0);
  context->fillRect(pf::Rect(0, 0, 5, 5));  // lands on the right half: blue
  context->restoreGState();
  context->restoreGState();  // one restore too many does nothing
  EXPECT_EQ(context->fillColor(), (pf::RGBAComponents{1, 0, 0, 1}));
  context->fillRect(pf::Rect(0, 0, 5, 5));  // the transform was restored too: left half, red
  EXPECT_TRUE(near(pixel(*context, 7, 2), {0, 0, 255, 255}));
  EXPECT_TRUE(near(pixel(*context, 2, 2), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(*context, 2, 8), {0, 0, 0, 0}));
  EXPECT_TRUE(pixel(*context, 10, 0).empty());
}

// White painted with the difference blend mode inverts what lies under it (a caret visible on any background);
// without edge smoothing a fill on half pixels covers whole pixels or none. Both last until the state is restored.
TEST(GraphicsContext, DifferenceBlendAndAntialiasingOff) {
  auto context = pf::GraphicsContext::imageContext(10, 10);
  context->setFillColor(1, 1, 1, 1);
  context->fillRect(pf::Rect(0, 0, 10, 10));
  context->setFillColor(0, 0, 1, 1);
  context->fillRect(pf::Rect(0, 0, 5, 10));  // left half blue, right half white
  context->saveGState();
  context->setBlendMode(pf::BlendMode::Difference);
  context->setShouldAntialias(false);
  context->setFillColor(1, 1, 1, 1);
  context->fillRect(pf::Rect(2.5f, 0, 5, 10));
  context->restoreGState();
  EXPECT_TRUE(near(pixel(*context, 4, 5), {255, 255, 0, 255}, 0));  // blue inverted
  EXPECT_TRUE(near(pixel(*context, 6, 5), {0, 0, 0, 255}, 0));      // white inverted
  EXPECT_TRUE(near(pixel(*context, 1, 5), {0, 0, 255, 255}, 0));    // untouched
  const std::vector<int> edge = pixel(*context, 2, 5);               // half covered: all or nothing
  EXPECT_TRUE(near(edge, {0, 0, 255, 255}, 0) || near(edge, {255, 255, 0, 255}, 0));
  // Restored: a normal fill paints over.
  context->setFillColor(1, 0, 0, 1);
  context->fillRect(pf::Rect(0, 0, 10, 10));
  EXPECT_TRUE(near(pixel(*context, 6, 5), {255, 0, 0, 255}));
}

TEST(GraphicsContext, DrawsImagesIntoRectanglesAtAnOpacity) {
  auto quadImage = pf::Image::withData(toData(makePNG(quad(false))));
  ASSERT_TRUE(quadImage);
  auto context = pf::GraphicsContext::imageContext(20, 20);
  // The whole 2 by 2 image scaled into 20 by 20: each quarter takes one pixel's colour.
  context->drawImage(*quadImage, pf::Rect(0, 0, 20, 20), pf::Rect(), 1);
  EXPECT_TRUE(near(pixel(*context, 2, 2), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(*context, 17, 2), {0, 255, 0, 255}));
  EXPECT_TRUE(near(pixel(*context, 2, 17), {0, 0, 255, 255}));

  // One source pixel (the green one) into a corner at half opacity over nothing.
  auto half = pf::GraphicsContext::imageContext(20, 20);
  half->drawImage(*quadImage, pf::Rect(0, 0, 10, 10), pf::Rect(1, 0, 1, 1), 0.5f);
  // Smooth scaling lets the neighbours bleed in a little.
  EXPECT_TRUE(near(pixel(*half, 5, 5), {0, 255, 0, 128}, 16));
  EXPECT_TRUE(near(pixel(*half, 15, 15), {0, 0, 0, 0}));

  // A PDF draws its page; EPS draws a placeholder, never running PostScript.
  auto pdf = pf::Image::withData(toData(makePDF(40, 40)));
  ASSERT_TRUE(pdf);
  auto vector = pf::GraphicsContext::imageContext(40, 40);
  vector->drawImage(*pdf, pf::Rect(0, 0, 40, 40), pf::Rect(), 1);
  EXPECT_TRUE(near(pixel(*vector, 15, 15), {51, 102, 204, 255}));
  auto eps = pf::Image::withData(toData(makeEPS(40, 40)));
  ASSERT_TRUE(eps);
  auto placeholder = pf::GraphicsContext::imageContext(40, 40);
  placeholder->drawImage(*eps, pf::Rect(0, 0, 40, 40), pf::Rect(), 1);
  EXPECT_EQ(pixel(*placeholder, 20, 5).at(3), 255);
}

TEST(GraphicsContext, DashesClipsAndTransformsOnPixels) {
  auto context = pf::GraphicsContext::imageContext(40, 20);
  context->setStrokeColor(0, 0, 0, 1);
  context->setLineWidth(2);
  context->setLineDash(0, {4, 4});
  context->strokeLineSegments({{0, 3}, {40, 3}});
  EXPECT_TRUE(near(pixel(*context, 2, 3), {0, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(*context, 6, 3), {0, 0, 0, 0}));
  EXPECT_TRUE(near(pixel(*context, 10, 3), {0, 0, 0, 255}));

  // A clip lasts until its level is restored.
  context->saveGState();
  context->clipToRect(pf::Rect(0, 10, 10, 10));
  context->setFillColor(1, 0, 0, 1);
  context->fillRect(pf::Rect(0, 10, 40, 10));
  context->restoreGState();
  EXPECT_TRUE(near(pixel(*context, 5, 15), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(*context, 15, 15), {0, 0, 0, 0}));
  context->setFillColor(0, 0, 1, 1);
  // Rotated a quarter turn about (30, 15): a rectangle right of the centre lands below it.
  context->translate(30, 15);
  context->rotate(static_cast<float>(M_PI / 2));
  context->fillRect(pf::Rect(1, -1, 3, 2));
  EXPECT_TRUE(near(pixel(*context, 30, 17), {0, 0, 255, 255}));
  EXPECT_TRUE(near(pixel(*context, 32, 15), {0, 0, 0, 0}));
  // Code drawing through the Cairo context directly sees the same transform.
  double x = 1, y = 0;
  cairo_user_to_device(context->cairo(), &x, &y);
  EXPECT_NEAR(x, 30, 1e-5);
  EXPECT_NEAR(y, 16, 1e-5);
}

TEST(GraphicsContext, LayersGradientsAndPatternsOnPixels) {
  // Two overlapping rectangles at half alpha: inside a layer the overlap is no darker than the rest.
  auto context = pf::GraphicsContext::imageContext(30, 10);
  context->setFillColor(1, 0, 0, 1);
  context->setAlpha(0.5f);
  context->beginTransparencyLayer();
  context->fillRect(pf::Rect(0, 0, 20, 10));
  context->fillRect(pf::Rect(10, 0, 20, 10));
  context->endTransparencyLayer();
  EXPECT_TRUE(near(pixel(*context, 5, 5), {255, 0, 0, 128}));
  EXPECT_TRUE(near(pixel(*context, 15, 5), {255, 0, 0, 128}));
  auto without = pf::GraphicsContext::imageContext(30, 10);
  without->setFillColor(1, 0, 0, 1);
  without->setAlpha(0.5f);
  without->fillRect(pf::Rect(0, 0, 20, 10));
  without->fillRect(pf::Rect(10, 0, 20, 10));
  EXPECT_TRUE(near(pixel(*without, 15, 5), {255, 0, 0, 191}));

  // A gradient fills the clip from red at the top to blue at the bottom; past its end it is extended only where
  // asked.
  auto gradient = pf::GraphicsContext::imageContext(20, 40);
  gradient->clipToRect(pf::Rect(0, 0, 10, 40));
  auto axial = pf::LinearGradient::between({0, 0}, {0, 20}, {1, 0, 0, 1}, {0, 0, 1, 1});
  axial.extendEnd = true;
  gradient->drawLinearGradient(axial);
  EXPECT_TRUE(near(pixel(*gradient, 5, 0), {250, 0, 5, 255}, 8));
  EXPECT_TRUE(near(pixel(*gradient, 5, 10), {128, 0, 128, 255}, 8));
  EXPECT_TRUE(near(pixel(*gradient, 5, 30), {0, 0, 255, 255}, 3));  // extended past the end
  EXPECT_TRUE(near(pixel(*gradient, 15, 10), {0, 0, 0, 0}));           // outside the clip
  auto bare = pf::GraphicsContext::imageContext(10, 40);
  axial.extendEnd = false;
  bare->drawLinearGradient(axial);
  EXPECT_TRUE(near(pixel(*bare, 5, 30), {0, 0, 0, 0}));

  // Hatching: a diagonal every three points in the given colour.
  auto hatch = pf::GraphicsContext::imageContext(9, 9);
  hatch->setFillPattern(pf::Pattern::withTiles(pf::TilePattern::hatch()), {0, 0.5f, 0, 1});
  hatch->fillRect(pf::Rect(0, 0, 9, 9));
  EXPECT_TRUE(near(pixel(*hatch, 4, 4), {0, 128, 0, 255}));
  EXPECT_TRUE(near(pixel(*hatch, 7, 4), {0, 128, 0, 255}));
  EXPECT_TRUE(near(pixel(*hatch, 5, 4), {0, 0, 0, 0}));

  // An image pattern repeats the image at its own size from the phase.
  auto quadImage = pf::Image::withData(toData(makePNG(quad(false))));
  auto tiles = pf::GraphicsContext::imageContext(6, 6);
  tiles->setFillPattern(pf::Pattern::withImage(quadImage, {1, 0}));
  tiles->fillRect(pf::Rect(0, 0, 6, 6));
  EXPECT_EQ(pixel(*tiles, 1, 0), pixel(*tiles, 3, 2));
  EXPECT_EQ(pixel(*tiles, 2, 0), pixel(*tiles, 4, 4));
  EXPECT_TRUE(near(pixel(*tiles, 1, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(*tiles, 2, 0), {0, 255, 0, 255}));
}
