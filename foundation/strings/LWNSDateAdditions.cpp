/*
 * Counts days with an ICU calendar, so that a day of 23 or 25 hours at a clock change still counts
 * as one, and falls back to plain division when ICU reports an error.
 */
#include "foundation/strings/LWNSDateAdditions.h"

#include <unicode/calendar.h>

#include <cmath>
#include <memory>
#include "platform/foundation/Values.h"

int32_t countDaysSinceDate(const pf::Date& date, const pf::Date& since) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
  // ICU takes its times in milliseconds.
  const double to = date.timeIntervalSince1970() * 1000.0;
  const double from = since.timeIntervalSince1970() * 1000.0;
  if (U_SUCCESS(status)) {
    calendar->setTime(from, status);
    int32_t days = calendar->fieldDifference(to, UCAL_DATE, status);
    if (U_SUCCESS(status)) return days;
  }
  // Without a calendar: whole spans of 24 hours.
  return static_cast<int32_t>(std::trunc((to - from) / 86400000.0));
}
