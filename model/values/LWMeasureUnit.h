#pragma once
// The unit in which lengths are shown and typed.
// Every length is stored in points (1/72 inch); the user's unit, kept in the user default "lwdefaultUnits" (an
// integer value, points by default), decides how lengths are shown and typed. Changing it posts
// "lwmeasureUnitsChanged". The formatter is LWMeasureUnitFormatter.

#include "model/values/LWEnum.h"
#include "platform/foundation/String.h"

class LWMeasureUnit final : public LWEnumClass<LWMeasureUnit> {
 public:
  static constexpr const char* kClassName = "LWMeasureUnit";
  static constexpr const char* kTag = "measure-unit";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWMeasureUnit* measureUnitWithValue(int32_t value) { return lookupInstance(value); }
  // Points in one unit: 1, 28.346457 (the float nearest 72/2.54) or 72.
  float pointsPerUnit() const;
  // The step of the arrow keys in points: one point, or one millimetre for centimetres.
  float stepInPoints() const;
  // The localization key of the unit's short name: "pt", "cm" or "in".
  pf::String unitNameKey() const;

  // The user's unit (cached); null, with the lookup's log line, when the stored value is not a unit.
  static LWMeasureUnit* defaultMeasureUnit();
  // Makes the receiver the user's unit and posts "lwmeasureUnitsChanged" with it.
  void makeDefault() const;
  // Drops the cached unit, so that the next defaultMeasureUnit() reads the user default again.
  static void forgetDefaultMeasureUnit();

  // Steps the length x by count steps of the user's unit. With snap, a length off the step grid first lands on the
  // grid line in the direction of the step, and a count of 0 snaps to the nearest line.
  static float incrementPointValue(float x, int32_t count, bool snap);

 private:
  friend class LWEnumClass<LWMeasureUnit>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
  static void classSetUp();
};
