#include "model/values/LWCaseType.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWCaseType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "all-caps"),
      LWEnumInstancesMake(2, "small-caps"),
  };
}

pf::String LWCaseType::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("None", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("All Caps", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Small Caps", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
