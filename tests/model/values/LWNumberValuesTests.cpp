/*
 * Checks the two float value classes by building values through their factories and comparing
 * them, their description text and their XML archive form. The archive tests write a value, look
 * for its element in the text, swap in an incomplete or malformed one and read the result back,
 * which pins down the defaults a reader must supply.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/values/EnumsTestSupport.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

using enumstest::archiveXML;
using enumstest::roundTrip;
using enumstest::unarchiveXML;

TEST(LWFloat, EqualityAndSharedZero) {
  EXPECT_EQ(LWFloat::zero(), LWFloat::zero());
  EXPECT_TRUE(LWFloat::zero()->isEqual(LWFloat::floatWithNumber(0.0f).get()));
  EXPECT_TRUE(LWFloat::zero()->isEqual(LWFloat::floatWithNumber(-0.0f).get()));
  // 0.0f and -0.0f compare equal but differ in their sign bit, so a hash taken from the raw bits
  // would give equal objects different hashes.
  EXPECT_EQ(LWFloat::zero()->hash(), LWFloat::floatWithNumber(-0.0f)->hash());
  pf::Ref<LWFloat> two = LWFloat::floatWithNumber(2.0f);
  EXPECT_TRUE(two->isDeeplyEqual(LWFloat::floatWithNumber(2.0f).get(), true));
  EXPECT_FALSE(two->isEqual(LWAbsorelativeFloat::absorelativeFloatWithValue(2.0f, true).get()));
  EXPECT_FALSE(two->isEqual(pf::Number::withFloat(2.0f).get()));
  pf::Ref<LWFloat> nan = LWFloat::floatWithNumber(std::nanf(""));
  // NaN is unequal to itself, so two objects holding it differ; the next check therefore passes
  // only if identity is tested before the numbers.
  EXPECT_FALSE(nan->isEqual(LWFloat::floatWithNumber(std::nanf("")).get()));
  EXPECT_TRUE(nan->isEqual(nan.get()));  // the same object
  EXPECT_TRUE(two->description().hasSuffix(", value: 2.000")) << two->description().utf8();
}

TEST(LWFloat, ArchiveRoundTripAndMissingValue) {
  // The written text needs enough digits to give back the same float: 123456.789f cut to six
  // digits would return as 123457.
  for (float f : {0.0f, -3.5f, 0.1f, 1e-7f, 123456.789f}) {
    pf::Ref<LWFloat> value = LWFloat::floatWithNumber(f);
    pf::Ref<pf::Object> read = roundTrip(value.get(), LWFloat::xmlBuilder());
    ASSERT_TRUE(read);
    EXPECT_TRUE(value->isDeeplyEqual(read.get(), false)) << f;
  }
  std::string xml = archiveXML(LWFloat::floatWithNumber(1.5f).get());
  const std::string element = "<value value='1.5'/>";
  // Must stop here when the element is absent, because replace below would throw on the position
  // npos.
  ASSERT_NE(xml.find(element), std::string::npos) << xml;
  for (const char* replacement : {"<value/>", "<value value='abc'/>"}) {
    std::string changed = xml;
    changed.replace(changed.find(element), element.size(), replacement);
    pf::Ref<pf::Object> read = unarchiveXML(changed, LWFloat::xmlBuilder());
    ASSERT_TRUE(read) << replacement;
    EXPECT_TRUE(read->isEqual(LWFloat::zero())) << replacement;
  }
}

TEST(LWAbsorelativeFloat, KindsEqualityAndEncodedValue) {
  pf::Ref<LWAbsorelativeFloat> relative = LWAbsorelativeFloat::absorelativeFloatWithValue(50.0f, false);
  // The sign carries the kind: relative 50 is encoded as -50, absolute 0.5 stays 0.5.
  EXPECT_EQ(relative->encodedFloatValue(), -50.0f);
  EXPECT_EQ(LWAbsorelativeFloat::absorelativeFloatWithValue(0.5f, true)->encodedFloatValue(), 0.5f);
  EXPECT_FALSE(LWAbsorelativeFloat::absorelativeFloatWithValue(2.0f, true)
                   ->isEqual(LWAbsorelativeFloat::absorelativeFloatWithValue(2.0f, false).get()));
  EXPECT_TRUE(relative->isDeeplyEqual(LWAbsorelativeFloat::absorelativeFloatWithValue(50.0f, false).get(), false));
  EXPECT_FALSE(relative->isEqual(LWFloat::floatWithNumber(50.0f).get()));
  EXPECT_TRUE(relative->description().hasSuffix(", value: 50.000 - Relative")) << relative->description().utf8();
}

TEST(LWAbsorelativeFloat, ArchiveForms) {
  pf::Ref<LWAbsorelativeFloat> relative = LWAbsorelativeFloat::absorelativeFloatWithValue(50.0f, false);
  const std::string xml = archiveXML(relative.get(), "stroke-weight");
  const std::string element = "<stroke-weight type='relative' value='50'/>";
  ASSERT_NE(xml.find(element), std::string::npos) << xml;
  for (bool absolute : {true, false}) {
    pf::Ref<LWAbsorelativeFloat> value = LWAbsorelativeFloat::absorelativeFloatWithValue(0.3f, absolute);
    EXPECT_TRUE(value->isDeeplyEqual(roundTrip(value.get(), LWAbsorelativeFloat::xmlBuilder()).get(), false));
  }
  struct Case {
    const char* element;
    float value;
    bool absolute;
  };
  // The type is matched by exact case, so 'Relative' reads as absolute, as does a missing type; a
  // missing value reads as 0.
  for (Case c : {Case{"<stroke-weight value='1.5'/>", 1.5f, true},
                 {"<stroke-weight type='Relative' value='2'/>", 2, true},
                 {"<stroke-weight type='relative'/>", 0, false},
                 {"<stroke-weight/>", 0, true}}) {
    std::string changed = xml;
    changed.replace(changed.find(element), element.size(), c.element);
    pf::Ref<pf::Object> read = unarchiveXML(changed, LWAbsorelativeFloat::xmlBuilder(), nullptr, "stroke-weight");
    // Testing read first turns a failed read into a failed expectation instead of a null
    // dereference, and the remaining cases still run.
    EXPECT_TRUE(read && read->isEqual(LWAbsorelativeFloat::absorelativeFloatWithValue(c.value, c.absolute).get()))
        << c.element;
  }
}

}  // namespace
