#include "model/values/LWFillType.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWFillType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "solid"),
  };
}

pf::String LWFillType::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("None", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Solid", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
