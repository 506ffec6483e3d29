#pragma once
// Turns a length in points into text in a measure unit, and typed text back into points.
//
// Formatting writes the length in the unit with `precision` decimals, removes trailing zeros and then a trailing
// decimal separator (unless dontTrimZeros), and appends the unit's localized short name ("pt", "cm", "in") through
// the localized format "%@ %@" when showsUnit. Parsing reads a number from the start of the text (leading white
// space skipped); with showsUnit it then looks in the rest of the text for the localized names of "cm", "in" and
// "pt", in that order, and the first one found decides the unit; otherwise (or when none is found) the
// formatter's unit applies. Text after the number that names no unit is ignored.
//
// The unit is `measureUnit` when usesSingleUnit, else the user's unit (LWMeasureUnit::defaultMeasureUnit) at each
// call. The decimal separator is the user's (from the numeric locale of the environment) unless set; numbers are
// written and read without the C library's global locale, so the result depends on the separator alone.
//
// Main thread only.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWMeasureUnitFormatter final : public pf::Object {
 public:
  // Unit 0 (points, unused while usesSingleUnit is NO), the user's unit, unit name shown, 3 decimals, no negatives.
  LWMeasureUnitFormatter() : LWMeasureUnitFormatter(0, false, true, 3, false) {}
  LWMeasureUnitFormatter(int32_t measureUnit, bool usesSingleUnit, bool showsUnit, int32_t precision,
                         bool canBeNegative);

  void setDontTrimZeros(bool dontTrimZeros) { dontTrimZeros_ = dontTrimZeros; }
  void setShowsUnit(bool showsUnit) { showsUnit_ = showsUnit; }
  // The decimal separator written and read; the null string goes back to the user's.
  void setDecimalSeparator(const pf::String& separator) { decimalSeparator_ = separator; }
  pf::String decimalSeparator() const;
  // The separator of the environment's numeric locale (LC_ALL, LC_NUMERIC, LANG); "." when it names no locale.
  static pf::String userDecimalSeparator();

  // The text of a length held by a platform number or an LWFloat; null for any other object, and when the unit is
  // not a measure unit.
  pf::String stringForObjectValue(const pf::Object* object) const;
  // Reads a length in points into *object (a float number). On failure answers false with the error text
  // "Couldn't convert to float" or "Negative Values are not allowed" and leaves *object alone.
  bool getObjectValue(pf::Ref<pf::Object>* object, const pf::String& string, pf::String* errorDescription) const;

 private:
  // The unit value in effect, or -1 when the user's unit is unreadable.
  int32_t effectiveUnit() const;

  bool usesSingleUnit_;
  bool showsUnit_;
  int32_t precision_;
  bool canBeNegative_;
  int32_t measureUnit_;
  bool dontTrimZeros_ = false;
  pf::String decimalSeparator_;
};
