#pragma once
// Whole days between two dates in the user's calendar and time zone.

#include "platform/foundation/Values.h"

// The number of whole days from since to date; negative when since is later.
int32_t countDaysSinceDate(const pf::Date& date, const pf::Date& since);
