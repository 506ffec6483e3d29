/*
 * Checks a value object that holds a set of feature bits: replacing some of the bits, the XML form
 * with one empty element per feature, the widening of sequential values and the readable
 * description. Bits go out through the archive helpers and come back through readFeatures or a
 * full round trip.
 */
#include <gtest/gtest.h>

#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using namespace values_test;

namespace {

// Gives 0xDEAD when nothing of the right class was read; no expectation here uses that number, so
// a failed read can't pass as a result.
uint32_t readFeatures(const std::string& inner) {
  auto features = pf::cast<LWOpenTypeFeatures>(readValueXML(inner, LWOpenTypeFeatures::xmlBuilder()));
  return features ? features->value() : 0xDEADu;
}

TEST(LWOpenTypeFeatures, FeaturesWithBitsKeepsOrSharesValues) {
  auto features = LWOpenTypeFeatures::featuresWithValue(0x1041);
  // The second argument masks the bits to replace. 0x1041 already has 0x1000 under 0xF000, so the
  // same object returns; with 0x2000 the result is 0x0041 | 0x2000 = 0x2041.
  EXPECT_EQ(features->featuresWithBits(0x1000, 0xF000).get(), features.get());
  EXPECT_EQ(features->featuresWithBits(0x2000, 0xF000)->value(), 0x2041u);
  EXPECT_EQ(features->featuresWithBits(0, 0xFFFFFFFF).get(), LWOpenTypeFeatures::noFeatures());
  EXPECT_TRUE(features->isEqual(LWOpenTypeFeatures::featuresWithValue(0x1041).get()));
  EXPECT_FALSE(features->isEqual(LWOpenTypeFeatures::noFeatures()));
  EXPECT_EQ(LWOpenTypeFeatures::valueAndTagMapping().size(), 22u);
}

TEST(LWOpenTypeFeatures, XMLForm) {
  EXPECT_EQ(valueXML(LWOpenTypeFeatures::featuresWithValue(0x1041).get()),
            "<ligatures/><contextual-alternates/><tabular-lining/>");
  // The combined small-capitals row is only read.
  EXPECT_EQ(valueXML(LWOpenTypeFeatures::featuresWithValue(0x100080).get()), "<small-caps/><small-caps-from-caps/>");
  EXPECT_EQ(readFeatures("<small-caps/><small-caps-from-caps/>"), 0x100080u);
  // One element sets both 0x80 and 0x100000. A further small-caps element sets a bit that is
  // already on, so the result stays the same.
  EXPECT_EQ(readFeatures("<all-small-saps/>"), 0x100080u);
  EXPECT_EQ(readFeatures("<all-small-saps/><small-caps/>"), 0x100080u);
  EXPECT_EQ(readFeatures(""), 0u);
  EXPECT_EQ(readFeatures("<unknown-feature/><swash/>"), 0x10u);

  // Every bit of the table survives a round trip; bits outside it do not.
  auto all = LWOpenTypeFeatures::featuresWithValue(0x1FFFFF | 0x800000);
  auto back = pf::cast<LWOpenTypeFeatures>(roundTrip(all.get(), LWOpenTypeFeatures::xmlBuilder()));
  ASSERT_TRUE(back);
  // The 21 low bits return; 0x800000 has no element and is lost in writing.
  EXPECT_EQ(back->value(), 0x1FFFFFu);
  auto some = LWOpenTypeFeatures::featuresWithValue(0x8204);
  EXPECT_TRUE(some->isDeeplyEqual(roundTrip(some.get(), LWOpenTypeFeatures::xmlBuilder()).get(), false));
}

TEST(LWOpenTypeFeatures, SequentialSmallCapitals) {
  // A sequential 0x80 is widened to 0x100080, while 0x100000 alone is left as it is.
  EXPECT_EQ(LWOpenTypeFeatures::featuresWithSequentialValue(0x80)->value(), 0x100080u);
  EXPECT_EQ(LWOpenTypeFeatures::featuresWithSequentialValue(0x100000)->value(), 0x100000u);
}

TEST(LWOpenTypeFeatures, Description) {
  EXPECT_EQ(LWOpenTypeFeatures::noFeatures()->stringDescription(), pf::String("All features off"));
  // Bit 0x1 has no text of its own, so the result is empty and not the text for no features.
  EXPECT_EQ(LWOpenTypeFeatures::featuresWithValue(0x1)->stringDescription(), pf::String(u""));
  EXPECT_EQ(LWOpenTypeFeatures::featuresWithValue(0x1002)->stringDescription(),
            pf::String("Discretionary ligatures, Tabular Lining"));
  EXPECT_EQ(LWOpenTypeFeatures::featuresWithValue(0x1001)->stringDescription(), pf::String("Tabular Lining"));
  // Small capitals come before the alternates, the figure styles last.
  EXPECT_EQ(LWOpenTypeFeatures::featuresWithValue(0x110080 | 0x8000)->stringDescription(),
            pf::String("Small Capitals, Small Capitals From Capitals , Stylistic alternates, Tabular Old Style"));
}

}  // namespace
