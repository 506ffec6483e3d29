/*
 * Checks an inline image with its frame, border, fill, scaling and wrap settings, from insertion
 * defaults to the archive and back. The helpers supply a small PNG, a bordered image and a basic
 * set of XML children, and the tests change single fields through setters. Two notions of sameness
 * are kept apart: the identification, which copies retain, and deep equality, which compares
 * content. The last test feeds incomplete XML and expects every field it checks to be filled with
 * a usable value.
 */
#include <gtest/gtest.h>

#include "model/objects/LWInlineImage.h"
#include "model/objects/LWMissingImage.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageFixtures.h"

using namespace imagefixtures;

namespace {

pf::Ref<LWImageData> pngData(uint32_t width = 40, uint32_t height = 20) {
  return LWImageData::imageDataWithData(toData(makePNG(solid(width, height, {5, 6, 7, 255}))), "png", "Photo");
}

// Both settings are needed for a border. A new image already has line width 1, but with frame type
// 0 its bleed is 0.
pf::Ref<LWInlineImage> framedImage(pf::Size frame, float lineWidth) {
  auto image = LWInlineImage::initScalingInlineImageWithImageData(pngData(), frame, 0);
  image->setFrameType(LWFrameType::frameTypeWithValue(1));
  image->setFrameLineWidth(lineWidth);
  return image;
}

pf::Ref<LWInlineImage> readImageXML(const std::string& children) {
  return pf::cast<LWInlineImage>(values_test::readValueXML(children, LWInlineImage::xmlBuilder()));
}

// Has no image data, fill, wrap type or opacity, so a test can append just the elements it is
// about.
const char* const kBasicChildren =
    "<fitting-type value='crop'/><frame-width value='30'/><frame-height value='40'/><scale-x value='1'/>"
    "<scale-y value='1'/><offset-x value='0'/><offset-y value='0'/><frame-type value='none'/>"
    "<frame-line-width value='1'/>";

}  // namespace

TEST(LWInlineImage, InsertedImagesTakeTheDefaultsAndTheFileName) {
  auto image = LWInlineImage::initScalingInlineImageWithImageData(pngData(), pf::Size{80, 40}, -3);
  EXPECT_EQ(image->fittingType()->value(), 0);
  EXPECT_EQ(image->frameSize(), (pf::Size{80, 40}));
  EXPECT_EQ(image->scaling(), (pf::Size{1, 1}));
  EXPECT_EQ(image->frameType()->value(), 0);
  EXPECT_EQ(image->frameLineWidth(), 1);
  EXPECT_TRUE(pf::objectsEqual(image->frameLineColor(), LWXMLColor::colorWithCalibratedWhite(1, 1).get()));
  EXPECT_EQ(image->fillType()->value(), 0);
  EXPECT_TRUE(image->constrainProportions());
  EXPECT_TRUE(image->adjustLineToFit());
  EXPECT_EQ(image->verticalPosition(), -3);
  EXPECT_TRUE(image->xRefTargetID().isNull());
  EXPECT_EQ(image->imageTitle(), pf::String("Photo"));
  EXPECT_EQ(image->wrapAroundType()->value(), 0);
  EXPECT_EQ(image->wrapAroundExtraSpace(), 1);
  EXPECT_EQ(image->alpha(), 1);
  EXPECT_EQ(image->imageSize(), (pf::Size{40, 20}));
  image->setFrameSize(pf::Size{5, 5});
  image->setScaling(pf::Size{2, 2});
  // The frame returns to the image's own 40 x 20, not to the 80 x 40 it was inserted with.
  image->resetPositioning();
  EXPECT_EQ(image->frameSize(), (pf::Size{40, 20}));
  EXPECT_EQ(image->scaling(), (pf::Size{1, 1}));
}

TEST(LWInlineImage, BleedBoundsAndFittingIntoAContainer) {
  auto framed = framedImage(pf::Size{100, 50}, 2);
  EXPECT_EQ(framed->bleed(), 2);
  EXPECT_EQ(framed->boundsWithBleed(), (pf::Size{102, 52}));
  // The limit applies to the size with the border: 51 / 102 = 0.5 turns 102 x 52 into 51 x 26, and
  // taking off the bleed of 2 leaves a frame of 49 x 24. Halving the frame itself would give 50 x
  // 25, which is too wide once the border is added.
  framed->limitSizeToContainerSize(pf::Size{51, 1000});
  EXPECT_EQ(framed->boundsWithBleed(), (pf::Size{51, 26}));
  EXPECT_EQ(framed->frameSize(), (pf::Size{49, 24}));

  struct Case {
    const char* name;
    pf::Size container;
    pf::Size frame;
  } cases[] = {
      {"fits", {200, 200}, {100, 50}},
      {"exactly fits", {100, 50}, {100, 50}},
      {"too high", {1000, 25}, {50, 25}},
      {"too wide, then still too high", {50, 10}, {20, 10}},
  };
  // Width and height are limited one after the other with the proportions kept. For 50 x 10 the
  // width gives 50 x 25, which is still too high, so the factor 10 / 25 = 0.4 leads to 20 x 10. A
  // frame that fits is not enlarged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto plain = LWInlineImage::initScalingInlineImageWithImageData(pngData(), pf::Size{100, 50}, 0);
    EXPECT_EQ(plain->bleed(), 0);
    plain->limitSizeToContainerSize(c.container);
    EXPECT_EQ(plain->frameSize(), c.frame);
  }
}

TEST(LWInlineImage, IdentificationsAreKeptByCopiesAndRenewedByNewImages) {
  auto a = LWInlineImage::initScalingInlineImageWithImageData(pngData(), pf::Size{10, 10}, 0);
  auto b = LWInlineImage::initScalingInlineImageWithImageData(pngData(), pf::Size{10, 10}, 0);
  EXPECT_NE(a->iiIdentification(), 0u);
  EXPECT_NE(a->iiIdentification(), b->iiIdentification());
  // copy() returns a general object, hence the cast. The copy is a separate object with the same
  // identification, as is the retargeted image below.
  auto copy = pf::cast<LWInlineImage>(a->copy());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), a.get());
  EXPECT_EQ(copy->iiIdentification(), a->iiIdentification());
  EXPECT_TRUE(copy->isDeeplyEqual(a.get(), false));
  auto retargeted = a->inlineImageWithNewXRefTargetID("fig-1");
  EXPECT_EQ(retargeted->iiIdentification(), a->iiIdentification());
  EXPECT_EQ(retargeted->xRefTargetID(), pf::String("fig-1"));
  // New image data makes it a new image with its own identification, but the 10 x 10 frame stays
  // although the new picture measures 8 x 8.
  auto replaced = a->inlineImageByReplacingImageDataAndAdjusting(pngData(8, 8));
  EXPECT_NE(replaced->iiIdentification(), a->iiIdentification());
  EXPECT_NE(replaced->iiIdentification(), 0u);
  EXPECT_EQ(replaced->frameSize(), a->frameSize());
}

TEST(LWInlineImage, DeepEqualityIgnoresFlagsAndVerticalPosition) {
  auto base = framedImage(pf::Size{60, 30}, 1.5f);
  // This image has its own data object with equal bytes and a new identification, so the equality
  // below rests on content and not on shared objects.
  auto same = base->inlineImageByReplacingImageDataAndAdjusting(pngData());
  same->setVerticalPosition(9);
  same->setConstrainProportions(false);
  same->setAdjustLineToFit(false);
  EXPECT_TRUE(base->isDeeplyEqual(same.get(), false));

  using Change = void (*)(LWInlineImage&);
  const Change changes[] = {
      [](LWInlineImage& i) { i.setAlpha(0.5f); },
      [](LWInlineImage& i) { i.setFrameLineWidth(2); },
      [](LWInlineImage& i) { i.setFillType(LWFillType::fillTypeWithValue(1)); },
      [](LWInlineImage& i) { i.setFillColor(LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1)); },
      [](LWInlineImage& i) { i.setImageTitle("other"); },
      [](LWInlineImage& i) { i.setXRefTargetID("x"); },
      [](LWInlineImage& i) { i.setOffsetFromOrigin(pf::Point{1, 0}); },
      [](LWInlineImage& i) { i.setWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(1)); },
  };
  // Each change is made to a fresh copy, so a difference stems from that one field. The lambdas
  // capture nothing, which lets them convert to plain function pointers.
  for (Change change : changes) {
    auto changed = base->inlineImageCopy();
    change(*changed);
    EXPECT_FALSE(base->isDeeplyEqual(changed.get(), false));
  }
  // Other bytes with an image of the same size still differ.
  EXPECT_FALSE(base->isDeeplyEqual(base->inlineImageByReplacingImageDataAndAdjusting(
                                           LWImageData::imageDataWithData(toData(makeGIF(solid(40, 20, {1, 1, 1, 255}))),
                                                                          "gif"))
                                       .get(),
                                   false));
}

TEST(LWInlineImage, RoundTripsThroughTheDocumentArchive) {
  auto image = framedImage(pf::Size{70, 35}, 2);
  // The values differ from the insertion defaults, so a field lost on the way would show up.
  // Fractions such as 0.25 and 0.75 are exact in binary and can be compared without a tolerance.
  image->setFittingType(LWImageFittingType::imageFittingTypeWithValue(1));
  image->setScaling(pf::Size{1.5f, 0.75f});
  image->setOffsetFromOrigin(pf::Point{-4, 2.5f});
  image->setFrameLineColor(LWXMLColor::colorWithCalibratedRed(0.25f, 0.5f, 0.75f, 1));
  image->setFillType(LWFillType::fillTypeWithValue(1));
  image->setFillColor(LWXMLColor::colorWithCalibratedWhite(0.5f, 1));
  image->setVerticalPosition(-6);
  image->setXRefTargetID("xr-1234");
  image->setWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(1));
  image->setWrapAroundExtraSpace(4);
  image->setAlpha(0.25f);

  const std::string xml = values_test::mainXML(*values_test::archive(image.get()));
  EXPECT_NE(xml.find("<value target-id='xr-1234'><image-data><image-ref>IMG-"), std::string::npos) << xml;
  auto back = pf::cast<LWInlineImage>(values_test::roundTrip(image.get(), LWInlineImage::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(image.get(), false));
  // Needs its own check, because deep equality ignores the vertical position.
  EXPECT_EQ(back->verticalPosition(), -6);
  // The title comes from its own element in the image's XML; the file name inside the image data
  // is not archived.
  EXPECT_EQ(back->imageTitle(), pf::String("Photo"));
  EXPECT_NE(back->iiIdentification(), image->iiIdentification()) << "a read image gets a new identification";

  // An empty title and no target write nothing.
  image->setImageTitle(u"");
  image->setXRefTargetID(pf::String());
  // The title would be a child element and so appear in the value's content, while the target is
  // an attribute on the value element itself and has to be looked for in the main XML.
  const std::string plain = values_test::valueXML(image.get());
  EXPECT_EQ(plain.find("image-title"), std::string::npos);
  EXPECT_EQ(values_test::mainXML(*values_test::archive(image.get())).find("target-id"), std::string::npos);
}

TEST(LWInlineImage, ReadingFillsWhatTheElementLacks) {
  // Tiny frames, an older fill in "background-color", no wrap-around type, no opacity.
  auto old = readImageXML(
      "<fitting-type value='scale'/><frame-width value='0.5'/><frame-height value='-3'/>"
      "<background-color type='calibrated-rgb' red='1' green='0' blue='0' alpha='1'/>"
      "<char-color type='calibrated-white' white='0.5' alpha='1'/>");
  ASSERT_TRUE(old);
  // Both sides are raised to the minimum of 2, including the negative height; absent sizes end up
  // there as well, as the empty element below shows.
  EXPECT_EQ(old->frameSize(), (pf::Size{2, 2}));
  // Without a fill type, the background colour switches the fill on and supplies its colour, and
  // the grey "char-color" is passed over. In the second element "fill-type" is present, so the
  // fill stays off while "char-color" becomes the fill colour.
  EXPECT_EQ(old->fillType()->value(), 1);
  EXPECT_TRUE(pf::objectsEqual(old->fillColor(), LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1).get()));
  EXPECT_EQ(old->wrapAroundType()->value(), 0);
  EXPECT_EQ(old->alpha(), 1);
  EXPECT_EQ(old->scaling(), (pf::Size{1, 1}));
  // No image data, no enumerations, no colours: every field is still usable.
  ASSERT_NE(old->imageData(), nullptr);
  EXPECT_EQ(old->imageData()->fileExtension(), pf::String("missing"));
  EXPECT_EQ(old->imageData()->image(), LWMissingImage::missingImage());
  EXPECT_EQ(old->imageSize(), LWMissingImage::missingImage()->size());
  ASSERT_NE(old->frameType(), nullptr);
  ASSERT_NE(old->frameLineColor(), nullptr);

  auto current = readImageXML(std::string(kBasicChildren) +
                              "<fill-type value='none'/><char-color type='calibrated-white' white='0.5' alpha='1'/>"
                              "<image-title>Figure</image-title><alpha value='0.5'/>");
  ASSERT_TRUE(current);
  EXPECT_EQ(current->fittingType()->value(), 1);
  EXPECT_EQ(current->frameSize(), (pf::Size{30, 40}));
  EXPECT_EQ(current->fillType()->value(), 0);
  EXPECT_TRUE(pf::objectsEqual(current->fillColor(), LWXMLColor::colorWithCalibratedWhite(0.5f, 1).get()));
  EXPECT_EQ(current->imageTitle(), pf::String("Figure"));
  EXPECT_EQ(current->alpha(), 0.5f);

  auto empty = readImageXML("");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->frameSize(), (pf::Size{2, 2}));
  EXPECT_NE(empty->fittingType(), nullptr);
  EXPECT_NE(empty->wrapAroundType(), nullptr);
}
