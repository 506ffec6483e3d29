#include "model/values/LWLineNumberingRestartMode.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWLineNumberingRestartMode::makeRows() {
  return {
      LWEnumInstancesMake(0, "restart-with-page"),
      LWEnumInstancesMake(1, "restart-with-section"),
      LWEnumInstancesMake(2, "continuous"),
  };
}

pf::String LWLineNumberingRestartMode::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Restart with page", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Restart with section", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Continuous", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
