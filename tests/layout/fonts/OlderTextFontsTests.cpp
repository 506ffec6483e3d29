/*
 * Builds a one-run string with old-style font and size attributes, converts it in place, and
 * checks that a character style has taken their place.
 */
#include <gtest/gtest.h>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/fonts/LWPlatformFont.h"
#include "model/storage/LWTavrenXMLTextCompatibility.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

namespace {

// Runs of texts of the 1.1 format carry this library's platform fonts; after start-up their conversion reads the
// fonts' names and finds their families and faces.
TEST(OlderTextFonts, TheStartupLetsTheConversionReadPlatformFonts) {
  LWTavrenLayoutStartup();
  pf::Ref<LWPlatformFont> font = LWPlatformFont::initWithPostscriptName("LiberationSerif-Italic");
  // Stops here if the lookup by PostScript name gives nothing, so a machine without this font
  // fails at this line and not in the conversion.
  ASSERT_TRUE(font);
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(font, "Font");
  attributes->setObject(pf::box(13.5f), "Size");
  // The conversion rewrites the attributes of the string it is given, hence the mutable copy.
  auto text = pf::make<pf::AttributedString>(pf::String("Old"), pf::cast<pf::Dictionary>(attributes->copy()))->mutableCopy();
  LWTavrenXMLTextCompatibility::convertFromTavren11Format(*text);
  // The cast gives null both for a missing attribute and for one of another class, so the
  // assertion must precede the dereferences.
  auto* style = dynamic_cast<LWCharacterStyle*>(text->borrowedAttributeAtIndex(kCharacterStyleKey, 0));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->mainFontInVariation(0)->family(), pf::String("Liberation Serif"));
  EXPECT_EQ(style->mainFontInVariation(0)->face(), pf::String("Italic"));
  // 13.5 is exact in binary floating point, so plain equality holds.
  EXPECT_EQ(style->mainFontSizeInVariation(0)->floatValue(), 13.5f);
  // The old key must be gone, not merely joined by the style.
  EXPECT_EQ(text->borrowedAttributeAtIndex("Font", 0), nullptr);
}

}  // namespace
