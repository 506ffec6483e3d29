// Inline images: metrics from the vertical position, drawing order, fitting and opacity through the recording
// context, the missing-picture placeholder, and nothing drawn (no division) for a zero width or height.

#include <gtest/gtest.h>

#include "layout/inlines/LWInlineImageRendering.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "tests/platform/graphics/ImageFixtures.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// A solid red PNG is encoded and read back, so the tests use an image that went through the real
// decoder.
pf::Ref<pf::Image> picture(uint32_t width, uint32_t height) {
  return pf::Image::withData(imagefixtures::toData(
      imagefixtures::makePNG(imagefixtures::solid(width, height, {255, 0, 0, 255}))));
}

// The bounds exceed the frame by one line width in each direction, 40 + 2 and 30 + 2, because half
// of the stroke lies outside the frame on every side.
LWInlineImageSettings framedSettings() {
  LWInlineImageSettings s;
  s.boundsWithBleed = {42, 32};
  s.frameSize = {40, 30};
  s.frameType = 1;
  s.frameLineWidth = 2;
  s.frameLineColor = {0, 0, 1, 1};
  s.fillType = 1;
  s.fillColor = {0, 1, 0, 1};
  s.alpha = 0.5f;
  return s;
}

TEST(InlineImageRendering, MetricsFollowTheVerticalPosition) {
  LWInlineImageSettings s;
  s.boundsWithBleed = {20, 30};
  s.verticalPosition = -4;
  auto below = pf::make<LWInlineImageRendering>(picture(2, 2), s);
  // Ascent is height plus position, 30 - 4 = 26, and the part below the baseline becomes the
  // descent, 4. Raised by 5, the ascent is 35 and the descent stops at 0 instead of going
  // negative.
  EXPECT_EQ(below->metrics().ascent, 26);
  EXPECT_EQ(below->metrics().descent, 4);
  EXPECT_EQ(below->getGlyphWidth(), 20);
  s.verticalPosition = 5;
  auto above = pf::make<LWInlineImageRendering>(picture(2, 2), s);
  EXPECT_EQ(above->metrics().ascent, 35);
  EXPECT_EQ(above->metrics().descent, 0);
  EXPECT_EQ(above->getGlyphID('x'), LWInlineImageGlyph);
}

TEST(InlineImageRenderingDrawing, FillPictureAndFrameInOneLayer) {
  auto image = pf::make<LWInlineImageRendering>(picture(4, 3), framedSettings());
  auto context = pf::GraphicsContext::recordingContext();
  image->drawGlyphAt(*context, {100, 200}, true);
  std::vector<pf::DrawingKind> kinds;
  // Clip records are skipped so that the comparison covers just the layer and the painting order:
  // fill below picture, picture below frame.
  for (const pf::DrawingRecord& r : context->recorder()->records())
    if (r.kind != pf::DrawingKind::Clip) kinds.push_back(r.kind);
  EXPECT_EQ(kinds, (std::vector<pf::DrawingKind>{pf::DrawingKind::BeginLayer, pf::DrawingKind::Fill,
                                                 pf::DrawingKind::Image, pf::DrawingKind::Stroke,
                                                 pf::DrawingKind::EndLayer}));
  const auto& r = context->recorder()->records();
  // Opacity belongs to the layer, so the three parts fade as one group. The fill and stroke
  // colours checked below therefore keep their own alpha of 1.
  EXPECT_FLOAT_EQ(r.front().alpha, 0.5f);
  for (const pf::DrawingRecord& d : r) {
    if (d.kind == pf::DrawingKind::Fill) {
      EXPECT_EQ(d.color, (pf::RGBAComponents{0, 1, 0, 1}));
    }
    if (d.kind == pf::DrawingKind::Stroke) {
      EXPECT_EQ(d.color, (pf::RGBAComponents{0, 0, 1, 1}));
    }
    if (d.kind == pf::DrawingKind::Image) {
      // The whole picture scaled into the frame's inside, one line half-width in from the corner.
      EXPECT_FLOAT_EQ(d.rect.origin.x, 101);
      EXPECT_FLOAT_EQ(d.rect.origin.y, 201);
      // The 4 by 3 picture fits the 40 by 30 frame with the same factor of 10 on both axes, so
      // nothing is distorted or cut.
      EXPECT_FLOAT_EQ(d.rect.size.width, 40);
      EXPECT_FLOAT_EQ(d.rect.size.height, 30);
    }
  }
  EXPECT_EQ(context->alpha(), 1);  // restored
}

TEST(InlineImageRenderingDrawing, ZeroSizesDrawNothing) {
  struct Row {
    const char* name;
    pf::Size bounds, frame;
    int32_t frameType;
  } rows[] = {
      {"zero width", {0, 30}, {0, 30}, 0},
      {"zero height", {30, 0}, {30, 0}, 0},
      {"framed, empty frame", {30, 30}, {0, 28}, 1},
      {"negative", {-5, 30}, {-5, 30}, 0},
  };
  // Bounds and frame vary separately: the third row has usable bounds but a frame of zero width.
  // The settings still ask for a fill and half opacity, so an empty record list also shows that no
  // layer was opened.
  for (const Row& row : rows) {
    LWInlineImageSettings s = framedSettings();
    s.boundsWithBleed = row.bounds;
    s.frameSize = row.frame;
    s.frameType = row.frameType;
    auto image = pf::make<LWInlineImageRendering>(picture(4, 3), s);
    auto context = pf::GraphicsContext::recordingContext();
    image->drawInContext(*context, {0, 0}, true);
    EXPECT_TRUE(context->recorder()->records().empty()) << row.name;
  }
  // A picture without pixels (a broken file) draws the placeholder box, never a scale by 0.
  LWInlineImageSettings s;
  s.boundsWithBleed = {30, 20};
  auto missing = pf::make<LWInlineImageRendering>(pf::Ref<pf::Image>(), s);
  auto context = pf::GraphicsContext::recordingContext();
  missing->drawInContext(*context, {0, 0}, true);
  // The flags gather over all records because the placeholder's drawing order is not fixed here,
  // only that a grey fill and an outline both occur.
  bool grey = false, outline = false;
  for (const pf::DrawingRecord& d : context->recorder()->records()) {
    grey |= d.kind == pf::DrawingKind::Fill && d.color == pf::RGBAComponents{0.933f, 0.933f, 0.933f, 1};
    outline |= d.kind == pf::DrawingKind::Stroke;
    EXPECT_NE(d.kind, pf::DrawingKind::Image);
  }
  EXPECT_TRUE(grey);
  EXPECT_TRUE(outline);
}

TEST(InlineImageRenderingDrawing, CroppedPictureAndDestination) {
  LWInlineImageSettings s;
  s.boundsWithBleed = {20, 10};
  s.frameSize = {20, 10};
  // With this fitting the picture is placed by scaling and offset, so just the part that falls
  // inside the bounds is drawn.
  s.fittingType = 1;
  s.scaling = {2, 2};
  s.offsetFromOrigin = {-4, -6};
  s.xRefTargetID = "fig1";
  auto image = pf::make<LWInlineImageRendering>(picture(40, 40), s);
  auto context = pf::GraphicsContext::recordingContext();
  image->drawInContext(*context, {0, 0}, true);
  // Destinations are recorded by this separate call, not by drawing, so both calls are made on the
  // same context before the records are searched.
  image->setupPDFAnchors(*context, {5, 7});
  bool sawImage = false, sawDestination = false;
  for (const pf::DrawingRecord& d : context->recorder()->records()) {
    if (d.kind == pf::DrawingKind::Image) {
      sawImage = true;
      // The source rectangle is in picture pixels: the negated offset over the scaling gives 4 / 2
      // = 2 and 6 / 2 = 3, and the 20 by 10 bounds give 10 by 5.
      EXPECT_EQ(d.source, pf::Rect(2, 3, 10, 5));
    }
    if (d.kind == pf::DrawingKind::Destination) {
      sawDestination = true;
      // The destination lies one image height from the given point: 7 + 10 = 17, with x unchanged.
      EXPECT_EQ(d.point, (pf::Point{5, 17}));
    }
  }
  EXPECT_TRUE(sawImage);
  EXPECT_TRUE(sawDestination);
  // No destination without a target identifier; a zero scaling draws no picture.
  s.xRefTargetID = pf::String();
  // One zero axis is enough to drop the picture, since mapping the bounds back to pixels would
  // divide 20 by 0.
  s.scaling = {0, 2};
  auto plain = pf::make<LWInlineImageRendering>(picture(40, 40), s);
  auto other = pf::GraphicsContext::recordingContext();
  plain->drawInContext(*other, {0, 0}, true);
  plain->setupPDFAnchors(*other, {5, 7});
  for (const pf::DrawingRecord& d : other->recorder()->records()) {
    EXPECT_NE(d.kind, pf::DrawingKind::Image);
    EXPECT_NE(d.kind, pf::DrawingKind::Destination);
  }
}

}  // namespace
