/*
 * Tests fonts as a pair of family and face names, where a null half means that it is left open.
 * The factory makes objects of whichever concrete class is registered, so tests that use it hold a
 * TestFontRegistration from their first line to their last. Generic matching treats the receiver
 * as the actual font and the argument as a pattern whose null halves match anything. Reading from
 * XML goes through the registered class too, and additionally makes the font ask for a substitute.
 */
#include <gtest/gtest.h>

#include "model/values/LWCharacterFont.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using namespace values_test;

namespace {

// Answers null while no concrete class is registered, so callers need a live registration unless
// null is what they expect.
pf::Ref<LWCharacterFont> font(const pf::String& family, const pf::String& face) {
  return LWCharacterFont::characterFontWithFamily(family, face);
}

TEST(LWCharacterFont, NothingIsMadeBeforeAConcreteClassIsRegistered) {
  // The registered class is shared state; clearing it first makes the null result independent of
  // the tests that ran before.
  LWCharacterFont::clearConcreteSubclass();
  EXPECT_EQ(font("Times", "Bold"), nullptr);
  TestFontRegistration registration;
  pf::Ref<LWCharacterFont> made = font("Times", "Bold");
  ASSERT_TRUE(dynamic_cast<TestFont*>(made.get()));
  // A font made directly does not ask for a substitute; the XML test expects the opposite for one
  // that was read.
  EXPECT_FALSE(static_cast<TestFont*>(made.get())->askedForSubstitute);
  EXPECT_EQ(LWCharacterFont::characterFontWithDefaultFaceOfFamily("Times")->face(), pf::String("Regular"));
  EXPECT_EQ(LWCharacterFont::convertCharacterFontToFace(made.get(), "Italic")->face(), pf::String("Italic"));
}

TEST(LWCharacterFont, FaceNamesMapToGenericFacesIgnoringCase) {
  // Matching goes beyond the generic names: "demibold" counts as Bold and "OBLIQUE" as Italic,
  // while "Condensed" and the empty name end up as Regular. No font object is made, so no
  // registration is needed.
  const std::pair<const char*, const char*> cases[] = {
      {"BOLD ITALIC", "Bold Italic"}, {"bold italic", "Bold Italic"}, {"Bold Italic", "Bold Italic"},
      {"Condensed", "Regular"},       {"demibold", "Bold"},           {"OBLIQUE", "Italic"},
      {"R (With Kozuka)", "Regular"}, {"Wide (as with marker felt)", "Bold"}, {"", "Regular"},
  };
  for (const auto& [face, generic] : cases)
    EXPECT_EQ(LWCharacterFont::faceNameToGenericFaceName(face), pf::String(generic)) << face;
  EXPECT_EQ(LWCharacterFont::namesOfGenericFaces()->count(), 4u);
}

TEST(LWCharacterFont, EqualityAndGenericMatching) {
  TestFontRegistration registration;
  auto timesBold = font("Times", "Bold");
  EXPECT_TRUE(timesBold->isEqual(font("Times", "Bold").get()));
  // Equal fonts made by separate calls must share a hash, or they would fail as keys in hashed
  // collections.
  EXPECT_EQ(timesBold->hash(), font("Times", "Bold")->hash());
  EXPECT_FALSE(timesBold->isEqual(font("Times", "Italic").get()));
  // A null name and an empty one differ.
  EXPECT_FALSE(font("Times", pf::String())->isEqual(font("Times", pf::String(u"")).get()));

  // With a null face the pattern accepts any face, but the family still has to agree.
  auto anyTimes = font("Times", pf::String());
  EXPECT_TRUE(font("Times", "Italic")->isEqualToGenericFont(anyTimes));
  EXPECT_FALSE(font("Helvetica", "Italic")->isEqualToGenericFont(anyTimes));

  // With a null family the faces are compared as generic ones: "Oblique" and "Slanted" both count
  // as Italic, but "Bold Oblique" does not.
  auto anyItalic = font(pf::String(), "Italic");
  EXPECT_TRUE(font("Times", "Oblique")->isEqualToGenericFont(anyItalic));
  EXPECT_TRUE(font("Optima", "Slanted")->isEqualToGenericFont(anyItalic));
  EXPECT_FALSE(font("Times", "Bold Oblique")->isEqualToGenericFont(anyItalic));

  auto nullFont = font(pf::String(), pf::String());
  EXPECT_TRUE(nullFont->isNullFont());
  EXPECT_TRUE(timesBold->isEqualToGenericFont(nullFont));
  EXPECT_TRUE(timesBold->isEqualToGenericFont(font("Times", "Bold").get()));
  EXPECT_FALSE(timesBold->isEqualToGenericFont(font("Times", "Regular").get()));
}

TEST(LWCharacterFont, StringDescription) {
  TestFontRegistration registration;
  EXPECT_EQ(font("Times", "Bold")->stringDescription(), pf::String("Times Bold"));
  EXPECT_EQ(font(pf::String(), "Bold")->stringDescription(), pf::String("Bold"));
  // The space appears only between two present halves, so a single name has none at its end.
  EXPECT_EQ(font("Times", pf::String())->stringDescription(), pf::String("Times"));
  EXPECT_EQ(font(pf::String(), pf::String())->stringDescription(), pf::String(u""));
}

TEST(LWCharacterFont, AbstractOperationsRaiseInTheBase) {
  // A subclass that answers nothing itself.
  struct Bare : LWCharacterFont {
    // Goes straight to the base constructor and past the factory, so this test needs no
    // registration.
    Bare() : LWCharacterFont("A", "B") {}
  };
  auto bare = pf::make<Bare>();
  try {
    // Caught by hand because the name and reason are checked too; FAIL covers the case where
    // nothing is thrown.
    bare->fontTraits();
    FAIL();
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.name(), pf::String(pf::InternalInconsistencyException));
    // The text is compared letter by letter, so rewording the message in the class breaks this
    // line.
    EXPECT_EQ(e.reason(), pf::String("LWCharacterFont fontTraits not implamented "));
  }
  EXPECT_THROW(bare->effectiveFont(), pf::Exception);
  EXPECT_THROW(bare->convertByApplyingCharacterFont(bare.get()), pf::Exception);
}

TEST(LWCharacterFont, XMLRoundTrip) {
  TestFontRegistration registration;
  auto lucida = font("Lucida Grande", "Regular");
  EXPECT_EQ(valueXML(lucida.get()), "<font-family>Lucida Grande</font-family><font-face>Regular</font-face>");
  auto back = pf::cast<TestFont>(roundTrip(lucida.get(), LWCharacterFont::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(lucida.get(), false));
  EXPECT_TRUE(back->askedForSubstitute);

  // The null font is two empty elements and reads back as the null font.
  auto nullFont = font(pf::String(), pf::String());
  auto nullBack = pf::cast<LWCharacterFont>(roundTrip(nullFont.get(), LWCharacterFont::xmlBuilder()));
  ASSERT_TRUE(nullBack);
  EXPECT_TRUE(nullBack->isNullFont());

  // A missing element reads as a null half.
  auto faceOnly = pf::cast<LWCharacterFont>(readValueXML("<font-face>Bold</font-face>", LWCharacterFont::xmlBuilder()));
  ASSERT_TRUE(faceOnly);
  EXPECT_TRUE(faceOnly->family().isNull());
  EXPECT_EQ(faceOnly->face(), pf::String("Bold"));
}

}  // namespace
