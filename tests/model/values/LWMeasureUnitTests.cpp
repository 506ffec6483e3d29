/*
 * Checks how lengths held in points are shown, read and stepped in the user's unit, where 0 is
 * points, 1 centimetres and 2 inches. The formatter converts from points when it writes text and
 * back to points when it parses. The default unit is kept in the user defaults and remembered by
 * LWMeasureUnit, so the fixture resets both after each of its tests. Unless a test is about the
 * environment, it sets the decimal separator itself.
 */
#include <gtest/gtest.h>

#include "model/values/LWFloat.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace {

pf::String localized(const char* key) { return pf::localizedString(key, pf::String(), pf::String(u"")); }

// The number is passed as text, so its separator reaches the expected string unchanged, as in
// "2,54" with a comma.
pf::String withUnit(const char* number, const char* unitKey) {
  return pf::String::format(localized("%@ %@"), pf::String(number), localized(unitKey));
}

// Sets the user's unit for one test and puts points back afterwards.
class MeasureUnitTest : public ::testing::Test {
 protected:
  void useUnit(int32_t unit) { LWMeasureUnit::measureUnitWithValue(unit)->makeDefault(); }
  // Runs after a failed assertion too. Removing the key without forgetting the unit would leave
  // the remembered one in force for the next test.
  void TearDown() override {
    pf::UserDefaults::standardUserDefaults()->removeObjectForKey("lwdefaultUnits");
    LWMeasureUnit::forgetDefaultMeasureUnit();
  }
};

// The written text in every unit, with the separator set so that it does not depend on the environment's locale.
TEST_F(MeasureUnitTest, FormatTable) {
  struct Case {
    int32_t unit;
    float points;
    int32_t precision;
    bool trim;
    bool showUnit;
    const char* separator;
    const char* number;
  };
  // An inch is 72 points and a centimetre 72 / 2.54 = 28.346457. So 100 points are 100 / 72 =
  // 1.3889 inches, written "1.389" with three decimals. 12.0004 rounds to "12.000" before the
  // zeros are trimmed. 0.25 lies exactly halfway and goes to the even digit, giving "0,2".
  const Case cases[] = {
      {0, 12.0f, 3, true, true, ".", "12"},          {0, 12.5f, 3, true, true, ".", "12.5"},
      {0, 12.0004f, 3, true, true, ".", "12"},       {0, 12.0f, 3, false, true, ".", "12.000"},
      {0, 12.5f, 1, true, false, ",", "12,5"},        {0, 0.25f, 1, false, false, ",", "0,2"},
      {1, 28.346457f, 3, true, true, ".", "1"},      {1, 72.0f, 3, true, true, ",", "2,54"},
      {1, 100.0f, 1, true, false, ".", "3.5"},       {2, 72.0f, 3, true, true, ".", "1"},
      {2, 36.0f, 3, true, true, ",", "0,5"},          {2, 100.0f, 3, false, false, ".", "1.389"},
      {2, -9.0f, 3, true, false, ".", "-0.125"},
  };
  // Indexed by the unit value, so the order has to follow 0, 1, 2.
  const char* unitKeys[] = {"pt", "cm", "in"};
  for (const Case& c : cases) {
    pf::Ref<LWMeasureUnitFormatter> f = pf::make<LWMeasureUnitFormatter>(c.unit, true, c.showUnit, c.precision, true);
    // The setter has the opposite sense of the table's trim column.
    f->setDontTrimZeros(!c.trim);
    // Replaces the separator that the constructor took from the environment.
    f->setDecimalSeparator(c.separator);
    const pf::String expected = c.showUnit ? withUnit(c.number, unitKeys[c.unit]) : pf::String(c.number);
    EXPECT_EQ(f->stringForObjectValue(pf::Number::withFloat(c.points).get()), expected) << c.points << " " << c.unit;
    // A plain number and an LWFloat must give the same text.
    EXPECT_EQ(f->stringForObjectValue(LWFloat::floatWithNumber(c.points).get()), expected);
  }
  pf::Ref<LWMeasureUnitFormatter> f = pf::make<LWMeasureUnitFormatter>();
  // The answer is a null string, not an empty one, for a boxed string that merely looks like a
  // number, for null, and for unit 7, which does not exist.
  EXPECT_TRUE(f->stringForObjectValue(pf::box("12").get()).isNull());
  EXPECT_TRUE(f->stringForObjectValue(nullptr).isNull());
  EXPECT_TRUE(pf::make<LWMeasureUnitFormatter>(7, true, true, 3, false)->stringForObjectValue(pf::box(1.0f).get()).isNull());
}

TEST_F(MeasureUnitTest, ParseTable) {
  struct Case {
    int32_t defaultUnit;
    bool showsUnit;
    const char* separator;
    pf::String text;
    float points;
  };
  // A unit named in the text wins over the default: 2.54 cm gives 72 points though points are in
  // force. Without a name the default applies, so "1" in inches is also 72. Unknown words after
  // the number are ignored.
  const Case cases[] = {
      {0, true, ".", withUnit("2.54", "cm"), 72.0f},
      {0, true, ".", withUnit("1", "in"), 72.0f},
      {2, true, ".", pf::String("1"), 72.0f},
      {2, true, ".", withUnit("1", "pt"), 1.0f},
      {1, true, ",", pf::String("  2,5 ") + localized("cm"), 2.5f * 28.346457f},
      {1, false, ".", withUnit("1", "in"), 28.346457f},  // no unit names looked for: the formatter's unit
      {0, true, ".", pf::String("12.5 apples"), 12.5f},
      {0, true, ".", pf::String(".5"), 0.5f},
      {0, true, ".", pf::String("1e2"), 100.0f},
      {0, true, ",", pf::String("3.75"), 3.0f},  // the separator decides where the number ends
  };
  for (const Case& c : cases) {
    // A formatter made without arguments works in the default unit, so the unit is chosen before
    // it is made.
    useUnit(c.defaultUnit);
    pf::Ref<LWMeasureUnitFormatter> f = pf::make<LWMeasureUnitFormatter>();
    f->setShowsUnit(c.showsUnit);
    f->setDecimalSeparator(c.separator);
    pf::Ref<pf::Object> value;
    // Starts out non-null, so the check below proves that a successful parse clears the error.
    pf::String error("unset");
    ASSERT_TRUE(f->getObjectValue(&value, c.text, &error)) << c.text.utf8();
    EXPECT_TRUE(error.isNull());
    pf::Number* number = dynamic_cast<pf::Number*>(value.get());
    ASSERT_NE(number, nullptr);
    EXPECT_FLOAT_EQ(number->floatValue(), c.points) << c.text.utf8();
  }
}

TEST_F(MeasureUnitTest, ParseErrors) {
  pf::Ref<LWMeasureUnitFormatter> f = pf::make<LWMeasureUnitFormatter>();
  f->setDecimalSeparator(".");
  struct Case {
    const char* text;
    const char* error;
  };
  // "-3" is a readable number and is refused for its sign, hence its own message. "-" has no
  // digits, and 1e999 is beyond the range of a float, so both count as failed conversions.
  for (Case c : {Case{"-3", "Negative Values are not allowed"}, {"abc", "Couldn't convert to float"},
                 {"", "Couldn't convert to float"}, {"-", "Couldn't convert to float"},
                 {"1e999", "Couldn't convert to float"}}) {
    // Preset to 99 to show that a failed parse leaves the caller's value as it was.
    pf::Ref<pf::Object> value = pf::box(99);
    pf::String error;
    EXPECT_FALSE(f->getObjectValue(&value, c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(value->isEqual(pf::box(99).get()));
  }
  pf::Ref<pf::Object> value;
  // With true as its last argument the formatter accepts a negative number, and a null error
  // pointer is allowed.
  EXPECT_TRUE(pf::make<LWMeasureUnitFormatter>(0, true, true, 3, true)->getObjectValue(&value, "-3", nullptr));
}

TEST_F(MeasureUnitTest, DefaultUnitChangesAreStoredAndAnnounced) {
  // With no unit stored, the default is points.
  EXPECT_EQ(LWMeasureUnit::defaultMeasureUnit()->value(), 0);
  int posts = 0;
  pf::NotificationCenter& center = pf::NotificationCenter::defaultCenter();
  pf::NotificationCenter::Token token = center.addObserver(
      nullptr, "lwmeasureUnitsChanged", nullptr, [&](const pf::Notification& n) {
        ++posts;
        EXPECT_EQ(n.object(), LWMeasureUnit::measureUnitWithValue(2));
      });
  // One call stores the value 2, changes the remembered unit and posts once, with the new unit as
  // the object.
  LWMeasureUnit::measureUnitWithValue(2)->makeDefault();
  center.removeObserverToken(token);
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(LWMeasureUnit::defaultMeasureUnit()->lwxmlValue(), "inches");
  EXPECT_EQ(pf::UserDefaults::standardUserDefaults()->integerForKey("lwdefaultUnits"), 2);
  // LWFloat follows the default unit when it makes text, so 72 points now read as one inch.
  EXPECT_EQ(LWFloat::floatWithNumber(72.0f)->stringValueWithMesureUnits(), withUnit("1", "in"));
}

// A stored unit that is no unit: no default unit, formatting answers nothing, parsing keeps points.
TEST_F(MeasureUnitTest, UnreadableStoredUnit) {
  // Writing the key directly bypasses makeDefault(), so the remembered unit must be forgotten
  // before the 5 is looked at.
  pf::UserDefaults::standardUserDefaults()->setInteger(5, "lwdefaultUnits");
  LWMeasureUnit::forgetDefaultMeasureUnit();
  pf::LogCapture log;
  EXPECT_EQ(LWMeasureUnit::defaultMeasureUnit(), nullptr);
  EXPECT_TRUE(log.contains("LWEnum:lookupInstance:Can't find instance"));
  pf::Ref<LWMeasureUnitFormatter> f = pf::make<LWMeasureUnitFormatter>();
  EXPECT_TRUE(f->stringForObjectValue(pf::box(3.0f).get()).isNull());
  // With unit names switched off the number is not searched for a unit, and with no default unit
  // there is no conversion: "3" stays 3 points.
  f->setShowsUnit(false);
  pf::Ref<pf::Object> value;
  ASSERT_TRUE(f->getObjectValue(&value, "3", nullptr));
  EXPECT_TRUE(value->isEqual(pf::box(3.0f).get()));
  // Stepping without a unit falls back to steps of one point: 3 + 1 = 4.
  EXPECT_EQ(LWMeasureUnit::incrementPointValue(3.0f, 1, false), 4.0f);
}

TEST_F(MeasureUnitTest, SteppingTable) {
  struct Case {
    int32_t unit;
    float x;
    int32_t count;
    bool snap;
    float result;
  };
  // With snapping, a value between grid lines goes to the next line in the step's direction, so
  // 10.4 up is 11, not 11.4. Centimetres step by 0.1 cm, or 2.8346 points: 10 points are 0.353 cm,
  // so up is 0.4 cm = 11.3386 and down 0.3 cm = 8.5039. Without snapping two steps are simply
  // added, 10 + 5.6693. Inches step by one point.
  const Case cases[] = {
      {0, 10.4f, 1, true, 11.0f},  {0, 10.4f, -1, true, 10.0f}, {0, 10.6f, 1, true, 11.0f},
      {0, 10.6f, -1, true, 10.0f}, {0, 10.0f, 1, true, 11.0f},  {0, 10.4f, 0, true, 10.0f},
      {0, 10.4f, 3, false, 13.4f}, {0, 10.004f, 1, true, 11.004f},  // within a hundredth of the grid: on it
      {1, 10.0f, 1, true, 11.338583f}, {1, 10.0f, -1, true, 8.503937f}, {1, 10.0f, 2, false, 15.669291f},
      {2, 10.4f, 1, true, 11.0f},
  };
  for (const Case& c : cases) {
    useUnit(c.unit);
    // The tolerance allows for float rounding, since the centimetre steps have no exact float
    // value.
    EXPECT_NEAR(LWMeasureUnit::incrementPointValue(c.x, c.count, c.snap), c.result, 1e-4)
        << c.unit << " " << c.x << " " << c.count;
  }
}

// Needs no fixture, because the unit is given to the constructor and the default unit is left
// alone.
TEST(LWMeasureUnitFormatter, UserSeparatorComesFromTheEnvironment) {
  const pf::String separator = LWMeasureUnitFormatter::userDecimalSeparator();
  // An empty separator would turn 1.5 into "15", so there must always be one.
  EXPECT_FALSE(separator.isEmpty());
  pf::Ref<LWMeasureUnitFormatter> f = pf::make<LWMeasureUnitFormatter>(0, true, false, 1, false);
  EXPECT_EQ(f->decimalSeparator(), separator);
  // The expected text is put together from the separator found, so the test passes under locales
  // with a point and with a comma.
  EXPECT_EQ(f->stringForObjectValue(pf::box(1.5f).get()), pf::String("1") + separator + pf::String("5"));
}

}  // namespace
