/*
 * Tabulates three length units, converts them to points and keeps the user's choice in the user
 * defaults. The chosen unit is cached at its first use; changing it clears the cache, so the next
 * reader looks the stored value up again. Stepping a length relies on that unit for its step size.
 */
#include "model/values/LWMeasureUnit.h"

#include <cmath>

#include "platform/foundation/Collections.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

std::vector<LWEnumInstances> LWMeasureUnit::makeRows() {
  return {
      LWEnumInstancesMake(0, "points"),
      LWEnumInstancesMake(1, "centimeters"),
      LWEnumInstancesMake(2, "inches"),
  };
}

namespace {

const char* const kDefaultUnitsKey = "lwdefaultUnits";
constexpr float kPointsPerCentimeter = 28.346457f;

// Returned by reference so that callers can fill or clear the one shared slot.
LWMeasureUnit*& cachedDefault() {
  static LWMeasureUnit* unit = nullptr;
  return unit;
}

}  // namespace

void LWMeasureUnit::classSetUp() {
  pf::UserDefaults::standardUserDefaults()->registerDefaults(pf::Dictionary{{kDefaultUnitsKey, pf::box(0)}});
}

float LWMeasureUnit::pointsPerUnit() const {
  switch (value()) {
    case 1: return kPointsPerCentimeter;
    case 2: return 72.0f;
    default: return 1.0f;
  }
}

// The centimetre step is a tenth of kPointsPerCentimeter; the other units step by one point.
float LWMeasureUnit::stepInPoints() const { return value() == 1 ? 2.8346457f : 1.0f; }

pf::String LWMeasureUnit::unitNameKey() const {
  switch (value()) {
    case 1: return "cm";
    case 2: return "in";
    default: return "pt";
  }
}

LWMeasureUnit* LWMeasureUnit::defaultMeasureUnit() {
  LWMeasureUnit*& cache = cachedDefault();
  if (!cache) {
    lookupInstance(0);  // the class registers its default when first used
    const int64_t stored = pf::UserDefaults::standardUserDefaults()->integerForKey(kDefaultUnitsKey);
    // A stored number outside 32 bits becomes -1, which has no row. A plain cast could turn it
    // into a valid unit: 4294967296 would become 0, points.
    const int32_t value = (stored >= INT32_MIN && stored <= INT32_MAX) ? static_cast<int32_t>(stored) : -1;
    cache = measureUnitWithValue(value);
  }
  return cache;
}

void LWMeasureUnit::makeDefault() const {
  pf::UserDefaults::standardUserDefaults()->setInteger(value(), kDefaultUnitsKey);
  // Cleared after storing and before posting, so an observer that asks for the default unit gets
  // the new one.
  cachedDefault() = nullptr;
  pf::NotificationCenter::defaultCenter().postNotification("lwmeasureUnitsChanged", const_cast<LWMeasureUnit*>(this));
}

void LWMeasureUnit::forgetDefaultMeasureUnit() { cachedDefault() = nullptr; }

float LWMeasureUnit::incrementPointValue(float x, int32_t count, bool snap) {
  LWMeasureUnit* unit = defaultMeasureUnit();
  const float step = unit ? unit->stepInPoints() : 1.0f;
  const float n = static_cast<float>(count);
  if (!snap) return x + n * step;
  const float grid = std::round(x / step) * step;
  // Compared in hundredths of a point, so that float rounding doesn't make a length on the grid
  // seem off it.
  if (std::lround(100.0 * x) == std::lround(100.0 * grid)) return x + n * step;
  // With a step of 1, 10.6 has its nearest line at 11: count 1 gives 11, count -1 gives 10. For
  // 10.4 that line is 10, and the same counts give 11 and 10.
  if (grid > x) return count > 0 ? grid : grid + n * step;
  return count < 0 ? grid : grid + n * step;
}
