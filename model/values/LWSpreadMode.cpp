#include "model/values/LWSpreadMode.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWSpreadMode::makeRows() {
  return {
      LWEnumInstancesMake(0, "one-up"),
      LWEnumInstancesMake(1, "two-up"),
      LWEnumInstancesMake(2, "four-up"),
      LWEnumInstancesMake(3, "spread"),
  };
}

pf::String LWSpreadMode::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("One up", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Two up", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Four up", pf::String(), pf::String(u""));
    case 3: return pf::localizedString("Spread", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
