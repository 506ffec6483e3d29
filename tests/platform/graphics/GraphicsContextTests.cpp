#include <gtest/gtest.h>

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
