#pragma once
// A field in the text that shows one of the document's dates (the date it was created or opened) in a chosen
// format; the text it shows is worked out whenever the text is set or exported, never stored. In the text it is one
// U+F6FC carrying the date under "inlineDateKey". Formats use the Unicode date pattern language, formatted through
// ICU in the user's locale; formats of old documents written with "%" codes are converted when a date is made.

#include <cstdint>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

class LWXMLDecoder;

enum : int32_t { kLWDateTypeNone = 0, kLWDateTypeDocumentCreation = 1, kLWDateTypeDocumentOpening = 2 };

class LWInlineDate final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWInlineDate(int32_t dateType, const pf::String& formatString);

  int32_t dateType() const { return dateType_; }
  const pf::String& formatString() const { return formatString_; }
  pf::String getStringForDate(const pf::Date& date) const { return stringForDate(date, formatString_); }

  // The date formatted with a Unicode date pattern in the user's locale (and in locale, when given).
  static pf::String stringForDate(const pf::Date& date, const pf::String& format, const char* locale = nullptr);
  // The user's locale's patterns for: the full date, the short date, the medium time.
  static pf::String formatStringForLongDate(const char* locale = nullptr);
  static pf::String formatStringForShortDate(const char* locale = nullptr);
  static pf::String formatStringForTime(const char* locale = nullptr);
  // A format with "%" codes: "%A" becomes the long date, else "%e" the short date, else "%1I" the time; any other
  // format is kept.
  static pf::String convertOldDateFormatStringIfNeeded(const pf::String& format, const char* locale = nullptr);
  static pf::String dateTypeToString(int32_t dateType);
  static int32_t stringToDateType(const pf::String& string);

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // The attributes "type" and "format-string" of the element the caller opened ("date").
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // A missing "format-string" reads as the empty format.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  int32_t dateType_;
  pf::String formatString_;
};
