#include "model/values/LWKeepLinesType.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWKeepLinesType::makeRows() {
  return {
      LWEnumInstancesMake(0, "all"),
      LWEnumInstancesMake(1, "separate-first-last"),
  };
}

pf::String LWKeepLinesType::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Keep entire paragraph together", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Separate Start and End", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
