#pragma once
// A text dump of a layout plan, one line per page, band, column and note frame, for tests and debugging.
#include <string>
#include "layout/layout/LWPlannedPage.h"
#include "platform/foundation/Object.h"

std::string LWDumpPlan(const std::vector<pf::Ref<LWPlannedPage>>& pages);
