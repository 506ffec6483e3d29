/*
 * Converts lengths in points to text in points, centimetres or inches, and typed text back to
 * points. Formatting divides by the unit's factor, prints with a plain '.', trims zeros, then
 * swaps in the decimal separator and adds the unit name. Parsing has scanFloat deliver the number
 * and the index where it ended, checks the sign, then multiplies by the factor of a unit named
 * after the number or else of effectiveUnit(). Both directions go through decimalSeparator() and
 * effectiveUnit(), so they agree as long as the settings stay the same.
 */
#include "model/values/LWMeasureUnitFormatter.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <string>

#include "foundation/strings/LWBaseStringAdditions.h"
#include "model/values/LWFloat.h"
#include "model/values/LWMeasureUnit.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// 72 / 2.54, so it matches the 72 points per inch used for inches below.
constexpr float kPointsPerCentimeter = 28.346457f;
// The same factor widened to double, by which shown centimetres are divided.
constexpr double kPointsPerCentimeterShown = static_cast<double>(kPointsPerCentimeter);

pf::String localized(const char* key, const char* defaultText = "") {
  return pf::localizedString(key, pf::String(), pf::String(defaultText));
}

// Accepts ASCII digits alone, which lets scanFloat narrow them to char without loss.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A fixed set that does not depend on the locale: ASCII white space plus the no-break space and
// the Unicode line and paragraph separators.
bool isSkippedSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x00A0 ||
         c == 0x2028 || c == 0x2029;
}

// Scans a float at the start of text (after white space): sign, digits, separator and digits, exponent. Answers
// whether a number was read, the number, and where the scan stopped.
bool scanFloat(const pf::String& text, const pf::String& separator, float* result, uint32_t* end) {
  const std::u16string_view s = text.view();
  const std::u16string_view sep = separator.view();
  size_t i = 0;
  while (i < s.size() && isSkippedSpace(s[i])) ++i;
  // Collects the number in the form from_chars reads, with '.' whatever the separator is. With the
  // separator ",", the text "12,5 cm" gives "12.5" and an end index of 4.
  std::string ascii;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii.push_back(s[i++] == u'-' ? '-' : '+');
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ascii.push_back(static_cast<char>(s[i++])), ++digits;
  if (!sep.empty() && s.substr(i, sep.size()) == sep) {
    size_t j = i + sep.size();
    size_t fraction = 0;
    std::string part;
    while (j < s.size() && isDigit(s[j])) part.push_back(static_cast<char>(s[j++])), ++fraction;
    // The separator counts if a digit stands on at least one side of it: "5," and ",5" are
    // numbers, a lone "," is not.
    if (digits + fraction > 0) {
      ascii += '.';
      ascii += part;
      digits += fraction;
      i = j;
    }
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exponent.push_back(s[j++] == u'-' ? '-' : '+');
    size_t expDigits = 0;
    while (j < s.size() && isDigit(s[j])) exponent.push_back(static_cast<char>(s[j++])), ++expDigits;
    // An 'e' without digits after it stays unread: "3em" scans as 3 and stops at index 1, leaving
    // "em" to the caller.
    if (expDigits > 0) {
      ascii += exponent;
      i = j;
    }
  }
  const char* first = ascii.data();
  // from_chars accepts a leading '-' but not a '+'.
  if (*first == '+') ++first;
  double value = 0;
  const std::from_chars_result r = std::from_chars(first, ascii.data() + ascii.size(), value);
  // Also rejects a number that fits a double but not a float, such as 1e39.
  if (r.ec != std::errc() || !std::isfinite(static_cast<float>(value))) return false;
  *result = static_cast<float>(value);
  *end = static_cast<uint32_t>(i);
  return true;
}

}  // namespace

LWMeasureUnitFormatter::LWMeasureUnitFormatter(int32_t measureUnit, bool usesSingleUnit, bool showsUnit,
                                               int32_t precision, bool canBeNegative)
    : usesSingleUnit_(usesSingleUnit),
      showsUnit_(showsUnit),
      precision_(precision),
      canBeNegative_(canBeNegative),
      measureUnit_(measureUnit) {}

pf::String LWMeasureUnitFormatter::userDecimalSeparator() {
  // Worked out once, on the first call, so later changes to the environment have no effect. The
  // temporary locale object leaves the process's global locale alone.
  static const pf::String separator = [] {
    pf::String found(".");
    if (locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
      // The text belongs to loc, so it must be read before freelocale.
      const char* radix = nl_langinfo_l(RADIXCHAR, loc);
      if (radix && *radix) {
        pf::String s(radix);
        if (!s.isEmpty()) found = s;
      }
      freelocale(loc);
    }
    return found;
  }();
  return separator;
}

pf::String LWMeasureUnitFormatter::decimalSeparator() const {
  return decimalSeparator_.isNull() ? userDecimalSeparator() : decimalSeparator_;
}

int32_t LWMeasureUnitFormatter::effectiveUnit() const {
  if (usesSingleUnit_) return measureUnit_;
  LWMeasureUnit* unit = LWMeasureUnit::defaultMeasureUnit();
  // On -1 formatting answers the null string, while parsing text that names no unit keeps the
  // number as points.
  return unit ? unit->value() : -1;
}

pf::String LWMeasureUnitFormatter::stringForObjectValue(const pf::Object* object) const {
  double points = 0;
  if (const pf::Number* number = dynamic_cast<const pf::Number*>(object)) {
    points = number->floatValue();
  } else if (const LWFloat* f = dynamic_cast<const LWFloat*>(object)) {
    points = f->floatValue();
  } else {
    return pf::String();
  }
  const int32_t unit = effectiveUnit();
  double shown = 0;
  switch (unit) {
    case 0: shown = points; break;
    // Parsing "1 cm" multiplies by the float factor; dividing by that same value widened gives
    // exactly 1 again.
    case 1: shown = points / kPointsPerCentimeterShown; break;
    case 2: shown = points / 72.0; break;
    default: return pf::String();
  }
  // The limit of 20 decimals keeps the text within the buffer: even the largest finite double
  // needs 309 digits, a sign, a point and 20 decimals, 331 characters in all.
  const int precision = precision_ < 0 ? 0 : (precision_ > 20 ? 20 : precision_);
  char buffer[400];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed, precision);
  if (r.ec != std::errc()) return pf::String();
  pf::String text = pf::String::fromUTF8(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)));
  // Trimming comes before the separator swap, while the text still has its '.': 12.5 with 3
  // decimals goes from "12.500" to "12.5" to "12,5".
  if (!dontTrimZeros_) text = substringByRemovingTrailingZerosAndDecimalPoint(text);
  const pf::String separator = decimalSeparator();
  if (separator != pf::String(".")) text = text.byReplacingOccurrences(".", separator);
  if (!showsUnit_) return text;
  const pf::String unitName = localized(unit == 1 ? "cm" : unit == 2 ? "in" : "pt");
  pf::String withUnit = pf::String::format(localized("%@ %@"), text, unitName);
  // A localized format that does not fit falls back to the built-in one.
  return withUnit.isNull() ? pf::String::format("%@ %@", text, unitName) : withUnit;
}

bool LWMeasureUnitFormatter::getObjectValue(pf::Ref<pf::Object>* object, const pf::String& string,
                                            pf::String* errorDescription) const {
  float number = 0;
  uint32_t end = 0;
  if (!scanFloat(string, decimalSeparator(), &number, &end)) {
    if (errorDescription) *errorDescription = "Couldn't convert to float";
    return false;
  }
  // The factors applied later are positive, so testing the sign here is enough. "-0" passes, as it
  // is not less than 0.
  if (number < 0 && !canBeNegative_) {
    if (errorDescription) *errorDescription = "Negative Values are not allowed";
    return false;
  }
  bool unitFound = false;
  if (showsUnit_) {
    const pf::String rest = string.substringFromIndex(end);
    // The name may stand anywhere in the rest. Where it is "cm", typing 2.5 cm gives 2.5 *
    // 28.346457, about 70.87 points.
    if (rest.contains(localized("cm", "cm"))) {
      number *= kPointsPerCentimeter;
      unitFound = true;
    } else if (rest.contains(localized("in"))) {
      number *= 72.0f;
      unitFound = true;
    } else if (rest.contains(localized("pt"))) {
      unitFound = true;
    }
  }
  if (!unitFound) {
    switch (effectiveUnit()) {
      case 1: number *= kPointsPerCentimeter; break;
      case 2: number *= 72.0f; break;
      default: break;
    }
  }
  // Both outputs are optional; with a null object the call just checks the text.
  if (object) *object = pf::Number::withFloat(number);
  if (errorDescription) *errorDescription = pf::String();
  return true;
}
