#pragma once
// The rest of an unfinished layout in steps that end when their time is up, for a window that lays the rest out
// between the person's keys.
#include <cstdint>
#include <functional>

#include "layout/document/LWTextModelLayout.h"

// As LWContinueTextModelLayout, and it also stops as at a page limit when timeUp (asked as each page opens) answers
// true, once at least one page past the previous layout's pages is final; an empty timeUp never stops it.
pf::Ref<LWTextModelLayout> LWContinueTextModelLayoutInTime(LWTextModelLayout& previous, uint32_t pageLimit,
                                                           const std::function<bool()>& timeUp);
