/*
 * Keeps a date type and an ICU pattern, formats dates with such patterns, and stores both as
 * attributes. Percent-style formats are replaced in the constructor, which decoding also goes
 * through, so comparison and encoding see the converted pattern. The long, short and time patterns
 * come from ICU's own styles for a locale, with a null locale meaning ICU's default.
 */
#include "model/objects/LWInlineDate.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

icu::Locale localeFor(const char* locale) { return locale ? icu::Locale(locale) : icu::Locale::getDefault(); }

pf::String fromICU(const icu::UnicodeString& s) {
  // The length is passed because an ICU buffer need not end in a zero.
  return pf::String::fromUTF16(reinterpret_cast<const char16_t*>(s.getBuffer()), size_t(s.length()));
}

pf::String patternFor(icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle, const char* locale) {
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, localeFor(locale)));
  // The pattern can be read only from a SimpleDateFormat. The cast also gives null when ICU
  // returned no format, so both cases end in the empty result.
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return "";
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return fromICU(pattern);
}

// Indexed by date type, and also the stored form of the type, so changing a name would make
// existing archives read as type 0.
const char* const kDateTypeNames[3] = {"none", "document-creation-date", "document-opening-date"};

}  // namespace

LWInlineDate::LWInlineDate(int32_t dateType, const pf::String& formatString)
    : dateType_(dateType), formatString_(convertOldDateFormatStringIfNeeded(formatString.isNull() ? pf::String("") : formatString)) {}

pf::String LWInlineDate::stringForDate(const pf::Date& date, const pf::String& format, const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString pattern(reinterpret_cast<const UChar*>(format.data()), int32_t(format.length()));
  icu::SimpleDateFormat formatter(pattern, localeFor(locale), status);
  if (U_FAILURE(status)) return "";
  icu::UnicodeString result;
  // ICU counts in milliseconds since 1970, so 1.5 seconds is passed as 1500. No time zone is set,
  // so ICU's default one applies.
  formatter.format(date.timeIntervalSince1970() * 1000.0, result);
  return fromICU(result);
}

pf::String LWInlineDate::formatStringForLongDate(const char* locale) {
  return patternFor(icu::DateFormat::kFull, icu::DateFormat::kNone, locale);
}
pf::String LWInlineDate::formatStringForShortDate(const char* locale) {
  return patternFor(icu::DateFormat::kShort, icu::DateFormat::kNone, locale);
}
pf::String LWInlineDate::formatStringForTime(const char* locale) {
  return patternFor(icu::DateFormat::kNone, icu::DateFormat::kMedium, locale);
}

pf::String LWInlineDate::convertOldDateFormatStringIfNeeded(const pf::String& format, const char* locale) {
  if (!format.contains("%")) return format;
  // The order decides: "%A, %B %e" holds both %A and %e and must become the long date, so %A is
  // tested first. "%m/%e/%y" gives the short date and "%1I:%M" the time. A format with a percent
  // sign but none of the three marks stays as it is.
  if (format.contains("%A")) return formatStringForLongDate(locale);
  if (format.contains("%e")) return formatStringForShortDate(locale);
  if (format.contains("%1I")) return formatStringForTime(locale);
  return format;
}

pf::String LWInlineDate::dateTypeToString(int32_t dateType) {
  // Any number other than 1 or 2 maps to index 0, which keeps the lookup inside the table. A type
  // of 7 is thus written as "none" and read back as 0.
  return kDateTypeNames[dateType == 1 || dateType == 2 ? dateType : 0];
}

int32_t LWInlineDate::stringToDateType(const pf::String& string) {
  if (string == kDateTypeNames[1]) return 1;
  if (string == kDateTypeNames[2]) return 2;
  // "none", an unknown name and a missing attribute all end here.
  return 0;
}

bool LWInlineDate::isDeeplyEqual(const pf::Object* other, bool) const {
  if (other == this) return true;
  auto* date = dynamic_cast<const LWInlineDate*>(other);
  // Formats are compared as text, so two patterns that print the same date alike can still differ.
  return date && date->dateType_ == dateType_ && date->formatString_ == formatString_;
}

pf::String LWInlineDate::description() const {
  return pf::String::format("<LWInlineDate %@ \"%@\">", dateTypeToString(dateType_), formatString_);
}

void LWInlineDate::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("type", dateTypeToString(dateType_));
  coder.addAttributeStringValue("format-string", formatString_);
}

pf::Ref<LWXMLObjectBuilding> LWInlineDate::xmlBuilder() { return LWXMLObjectBuilder::forClass<LWInlineDate>(); }

pf::Ref<pf::Object> LWInlineDate::initWithLWXMLCoder(LWXMLDecoder&, const pf::Dictionary* attributes) {
  pf::String type = attributes ? attributes->stringForKey("type") : pf::String();
  pf::String format = attributes ? attributes->stringForKey("format-string") : pf::String();
  // Either string may be null here: a null type becomes 0, and the constructor replaces a null
  // format.
  return pf::make<LWInlineDate>(stringToDateType(type), format);
}
