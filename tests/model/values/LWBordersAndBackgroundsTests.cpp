/*
 * Fixes how background colours, cell borders and page background images copy, compare and turn
 * into XML. Asking a colour or border for a copy with an unchanged setting gives back the same
 * object, while a real change gives a new one and leaves the source alone. Equality differs by
 * type: colours and borders compare by content with isEqual, but images compare by identity and
 * need isDeeplyEqual to look inside. The XML tests compare the literal text first and then read
 * incomplete elements to pin down the defaults. For images the name decides: without it nothing is
 * written and the null image is read.
 */
#include <gtest/gtest.h>

#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWPageBackgroundImage.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageFixtures.h"

using namespace imagefixtures;

namespace {

// Alpha is fixed at 1, so borders and backgrounds made with this differ in their red, green and
// blue parts alone.
pf::Ref<LWXMLColor> rgb(float r, float g, float b) { return LWXMLColor::colorWithCalibratedRed(r, g, b, 1); }

// Encodes the same 4 by 4 picture on each call, so two calls agree in content and can be used to
// tell deep equality from identity. Positioning 9 is the one written as "tile" in the XML test.
pf::Ref<LWPageBackgroundImage> paperImage(float alpha = 0.5f) {
  auto data = LWImageData::imageDataWithData(toData(makePNG(solid(4, 4, {200, 190, 180, 255}))), "png");
  return pf::make<LWPageBackgroundImage>("Paper", data, LWBackgroundImagePositioning::backgroundImagePositioningWithValue(9),
                                         alpha);
}

}  // namespace

TEST(LWBackgroundColor, ClearColorAndTheDrawnSwitch) {
  auto clear = LWBackgroundColor::clearColor();
  EXPECT_FALSE(clear->isDrawn());
  // The clear background is opaque white with the drawn flag off: being clear lies in the flag,
  // not in the alpha of the colour.
  EXPECT_TRUE(pf::objectsEqual(clear->color(), LWXMLColor::colorWithCalibratedWhite(1, 1).get()));
  EXPECT_EQ(clear->backgroundColorWithIsDrawn(false).get(), clear.get());
  auto on = clear->backgroundColorWithIsDrawn(true);
  EXPECT_TRUE(on->isDrawn());
  EXPECT_TRUE(pf::objectsEqual(on->color(), clear->color()));
  EXPECT_FALSE(on->isEqual(clear.get()));
  // Switching off and on again need not give the same object, but it must give an equal one, so
  // the colour has to survive the undrawn state.
  EXPECT_TRUE(on->isEqual(on->backgroundColorWithIsDrawn(false)->backgroundColorWithIsDrawn(true).get()));

  auto red = LWBackgroundColor::backgroundColorWithColor(rgb(1, 0, 0));
  const LWRGBColor c = red->lwRGBColor();
  EXPECT_EQ(c.Red, 1);
  EXPECT_EQ(c.Green, 0);
  EXPECT_EQ(red->stringDescription(), LWRGBColorStringDescription(c));
  // A white-only colour is spread over the components: 0.5 becomes red 0.5 and blue 0.5.
  const LWRGBColor grey = LWBackgroundColor::backgroundColorWithColor(LWXMLColor::colorWithCalibratedWhite(0.5f, 1))
                              ->lwRGBColor();
  EXPECT_EQ(grey.Red, 0.5f);
  EXPECT_EQ(grey.Blue, 0.5f);
  // A null colour is allowed here; the conversion must cope with it and give components that add
  // up to 0.
  const LWRGBColor none = pf::make<LWBackgroundColor>(nullptr, true)->lwRGBColor();
  EXPECT_EQ(none.Red + none.Green + none.Blue, 0);

  // Only a drawn value sets the fill, always opaque.
  auto context = pf::GraphicsContext::imageContext(2, 2);
  // Starting from half-transparent blue makes both outcomes visible: the clear value must leave it
  // untouched, and red must replace the alpha as well, turning 0.5 into 1.
  context->setFillColor(0, 0, 1, 0.5f);
  EXPECT_FALSE(clear->setInContext(context.get()));
  EXPECT_EQ(context->fillColor(), (pf::RGBAComponents{0, 0, 1, 0.5f}));
  EXPECT_TRUE(red->setInContext(context.get()));
  EXPECT_EQ(context->fillColor(), (pf::RGBAComponents{1, 0, 0, 1}));
}

TEST(LWBackgroundColor, XMLFormAndDefaults) {
  // 0.25, 0.5 and 1 are exact in binary, so the expected text holds no rounding digits. The
  // colour's attributes sit on the value element itself, and the drawn flag goes into its sibling
  // "opaque".
  auto value = pf::make<LWBackgroundColor>(rgb(0.25f, 0.5f, 1), true);
  EXPECT_EQ(values_test::valueXML(value.get()),
            "<value type='calibrated-rgb' red='0.25' green='0.5' blue='1' alpha='1'/><opaque value='yes'/>");
  auto back = values_test::roundTrip(value.get(), LWBackgroundColor::xmlBuilder());
  ASSERT_TRUE(back);
  EXPECT_TRUE(value->isDeeplyEqual(back.get(), false));
  auto clearBack = values_test::roundTrip(LWBackgroundColor::clearColor().get(), LWBackgroundColor::xmlBuilder());
  EXPECT_TRUE(LWBackgroundColor::clearColor()->isEqual(clearBack.get()));

  // Without "opaque" the background is not drawn; without "value" it is white.
  auto read = pf::cast<LWBackgroundColor>(values_test::readValueXML("", LWBackgroundColor::xmlBuilder()));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->isDrawn());
  // The white default is a real colour object supplied on reading, so a read background does not
  // hand out null here.
  ASSERT_NE(read->color(), nullptr);
  EXPECT_TRUE(read->isEqual(LWBackgroundColor::clearColor().get()));
}

TEST(LWCellBorder, CopiesBleedAndEquality) {
  auto border = LWCellBorder::cellBorderWithBorderType(1, 2, rgb(0, 0, 1));
  EXPECT_EQ(border->borderWithNewWidth(2).get(), border.get());
  EXPECT_EQ(border->borderWithNewType(1).get(), border.get());
  EXPECT_EQ(border->borderWithNewColor(rgb(0, 0, 1)).get(), border.get()) << "colours compare by value";
  // A changed copy replaces one setting and keeps the others: the width goes from 2 to 3 while the
  // type stays 1.
  auto wider = border->borderWithNewWidth(3);
  EXPECT_NE(wider.get(), border.get());
  EXPECT_EQ(wider->width(), 3);
  EXPECT_EQ(wider->type(), 1);
  EXPECT_FALSE(wider->isEqual(border.get()));
  EXPECT_TRUE(border->isEqual(LWCellBorder::cellBorderWithBorderType(1, 2, rgb(0, 0, 1)).get()));
  EXPECT_FALSE(border->isEqual(border->borderWithNewColor(rgb(1, 0, 0)).get()));
  EXPECT_FALSE(border->isEqual(border->borderWithNewType(2).get()));

  // For type 1 the bleed is half the width, so 2 gives 1. For type 0 the width plays no part: 2
  // and 12 both give 0.5.
  EXPECT_EQ(border->calculateBleed(), 1.0f);
  EXPECT_EQ(border->borderWithNewType(0)->calculateBleed(), 0.5f);
  EXPECT_EQ(LWCellBorder::cellBorderWithBorderType(0, 12, rgb(0, 0, 0))->calculateBleed(), 0.5f);
  EXPECT_EQ(border->cacheColor().Blue, 1);
}

TEST(LWCellBorder, XMLFormAndDefaults) {
  auto border = LWCellBorder::cellBorderWithBorderType(1, 1.5f, rgb(1, 0, 0));
  EXPECT_EQ(values_test::valueXML(border.get()),
            "<type value='solid'/><line-width value='1.5'/>"
            "<line-color type='calibrated-rgb' red='1' green='0' blue='0' alpha='1'/>");
  // The copies differ in type alone, and the type is printed on failure to show which one was
  // lost.
  for (int32_t type : {0, 1, 3}) {
    auto value = border->borderWithNewType(type);
    auto back = values_test::roundTrip(value.get(), LWCellBorder::xmlBuilder());
    ASSERT_TRUE(back);
    EXPECT_TRUE(value->isEqual(back.get())) << type;
  }
  auto read = pf::cast<LWCellBorder>(values_test::readValueXML("<type value='solid'/>", LWCellBorder::xmlBuilder()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type(), 1);
  // Missing parts get their own defaults: no line-width reads as 0 and no line-color as black,
  // while the type that is present is kept. With no content at all the type is 0.
  EXPECT_EQ(read->width(), 0);
  ASSERT_NE(read->color(), nullptr);
  EXPECT_TRUE(pf::objectsEqual(read->color(), LWXMLColor::blackColor().get()));
  auto empty = pf::cast<LWCellBorder>(values_test::readValueXML("", LWCellBorder::xmlBuilder()));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->type(), 0);
}

TEST(LWPageBackgroundImage, NullImageCopiesAndDeepEquality) {
  LWPageBackgroundImage* null = LWPageBackgroundImage::nullImage();
  // Both calls answer the same pointer, so "no image" can be tested by identity, as the reading
  // test does.
  EXPECT_EQ(null, LWPageBackgroundImage::nullImage());
  EXPECT_TRUE(null->imageName().isNull());
  EXPECT_EQ(null->imageData(), nullptr);
  EXPECT_EQ(null->positioning(), nullptr);
  EXPECT_EQ(null->alpha(), 0);

  auto a = paperImage(), b = paperImage();
  EXPECT_TRUE(a->isDeeplyEqual(b.get(), false));
  EXPECT_FALSE(a->isEqual(b.get())) << "plain equality is identity";
  EXPECT_FALSE(a->isDeeplyEqual(a->imageBySettingAlpha(0.75f).get(), false));
  // The copy swaps the positioning and keeps the rest; the image data is the same pointer, so the
  // picture itself is not duplicated.
  auto centred = a->imageBySettingPositioning(LWBackgroundImagePositioning::backgroundImagePositioningWithValue(4));
  EXPECT_FALSE(a->isDeeplyEqual(centred.get(), false));
  EXPECT_EQ(centred->alpha(), a->alpha());
  EXPECT_EQ(centred->imageData(), a->imageData());
  // Data on one side alone makes the images differ, whereas data missing on both sides counts as
  // equal, so the comparison has to handle null on either side.
  auto withoutData = pf::make<LWPageBackgroundImage>("Paper", nullptr, a->positioning(), a->alpha());
  EXPECT_FALSE(a->isDeeplyEqual(withoutData.get(), false));
  EXPECT_TRUE(withoutData->isDeeplyEqual(
      pf::make<LWPageBackgroundImage>("Paper", nullptr, a->positioning(), a->alpha()).get(), false));
  EXPECT_FALSE(a->isDeeplyEqual(null, false));
}

TEST(LWPageBackgroundImage, XMLFormAndDefaults) {
  EXPECT_EQ(values_test::valueXML(LWPageBackgroundImage::nullImage()), "");
  // Data, positioning and alpha are all present here, yet nothing is written, because the name is
  // null.
  auto unnamed = pf::make<LWPageBackgroundImage>(pf::String(), pf::Ref<LWImageData>(paperImage()->imageData()),
                                                 paperImage()->positioning(), 1);
  EXPECT_EQ(values_test::valueXML(unnamed.get()), "");
  EXPECT_EQ(values_test::roundTrip(LWPageBackgroundImage::nullImage(), LWPageBackgroundImage::xmlBuilder()).get(),
            LWPageBackgroundImage::nullImage());

  auto image = paperImage(0.25f);
  const std::string xml = values_test::valueXML(image.get());
  // rfind with position 0 can match at the start and nowhere else, so this is a prefix test. What
  // follows "IMG-" is left open.
  EXPECT_EQ(xml.rfind("<image-name>Paper</image-name><image-data><image-ref>IMG-", 0), 0u) << xml;
  // Searching for both elements as one string also fixes their order, positioning directly before
  // alpha.
  EXPECT_NE(xml.find("<positioning value='tile'/><alpha value='0.25'/>"), std::string::npos) << xml;
  auto back = values_test::roundTrip(image.get(), LWPageBackgroundImage::xmlBuilder());
  ASSERT_TRUE(back);
  EXPECT_TRUE(image->isDeeplyEqual(back.get(), false));

  // A named image without opacity, positioning or data reads fully opaque, at the first position, missing.
  auto read = pf::cast<LWPageBackgroundImage>(
      values_test::readValueXML("<image-name>Paper</image-name>", LWPageBackgroundImage::xmlBuilder()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->alpha(), 1.0f);
  EXPECT_EQ(read->positioning(), LWBackgroundImagePositioning::backgroundImagePositioningWithValue(0));
  ASSERT_NE(read->imageData(), nullptr);
  // Absent data turns into an image data object with the extension "missing", not into null, so
  // the pointer can be used after reading.
  EXPECT_EQ(read->imageData()->fileExtension(), pf::String("missing"));
  // An alpha without a name is dropped, and the result is the shared null image itself.
  EXPECT_EQ(values_test::readValueXML("<alpha value='0.5'/>", LWPageBackgroundImage::xmlBuilder()).get(),
            LWPageBackgroundImage::nullImage());
}
