#include <gtest/gtest.h>

#include "foundation/geometry/LWNSColorAdditions.h"
#include "platform/graphics/GraphicsContext.h"

TEST(ColorCache, KeepsTheFourLatestColoursByIdentity) {
  init_lwRGBColorCache();
  EXPECT_TRUE(LWGRBColorEqual(lwRGBColor(nullptr), LWRGBColorMake(0, 0, 0)));

  auto grey = LWXMLColor::colorWithCalibratedWhite(0.5f, 1);
  EXPECT_TRUE(LWGRBColorEqual(lwRGBColor(grey.get()), LWRGBColorMake(0.5f, 0.5f, 0.5f)));
  EXPECT_EQ(grey->retainCount(), 2u);  // held by the cache

  // Asked again in the device space while cached: the cached calibrated answer comes back.
  auto red = LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1);
  EXPECT_TRUE(LWGRBColorEqual(lwRGBColor(red.get()), LWRGBColorMake(1, 0, 0)));
  EXPECT_TRUE(LWGRBColorEqual(lwDeviceRGBColor(red.get()), LWRGBColorMake(1, 0, 0)));

  // Four newer colours push the grey out and release it.
  for (int i = 0; i < 4; ++i) {
    auto c = LWXMLColor::colorWithDeviceRed(0, 0, i / 4.0f, 1);
    lwRGBColor(c.get());
  }
  EXPECT_EQ(grey->retainCount(), 1u);
  EXPECT_EQ(red->retainCount(), 1u);

  // A colour with no RGB form gives black.
  auto pattern = LWXMLColor::patternColor();
  EXPECT_TRUE(LWGRBColorEqual(lwRGBColor(pattern.get()), LWRGBColorMake(0, 0, 0)));
  init_lwRGBColorCache();
  EXPECT_EQ(pattern->retainCount(), 1u);
}

TEST(ColorCache, RecordsSetContextColours) {
  auto context = pf::GraphicsContext::imageContext(1, 1);
  LWRGBColorSetFillColor(context.get(), LWRGBColorMake(0.25f, 0.5f, 0.75f), 0.5f);
  LWRGBColorSetStrokeColor(context.get(), LWRGBColorMake(1, 0, 0));
  EXPECT_EQ(context->fillColor(), (pf::RGBAComponents{0.25f, 0.5f, 0.75f, 0.5f}));
  EXPECT_EQ(context->strokeColor(), (pf::RGBAComponents{1, 0, 0, 1}));
  LWRGBColorSetFillColor(nullptr, LWRGBColorMake(0, 0, 0), 1);  // no context: nothing happens
}
