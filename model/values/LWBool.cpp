#include "model/values/LWBool.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWBool::makeRows() {
  return {
      LWEnumInstancesMake(0, "no"),
      LWEnumInstancesMake(1, "yes"),
  };
}

pf::String LWBool::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Off", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("On", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}

pf::String LWBool::description() const { return pf::String(boolValue() ? "yes" : "no"); }
