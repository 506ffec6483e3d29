#include "model/values/LWCharacterDirection.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWCharacterDirection::makeRows() {
  return {
      LWEnumInstancesMake(0, "default"),
      LWEnumInstancesMake(1, "ltr"),
      LWEnumInstancesMake(2, "rtl"),
  };
}

pf::String LWCharacterDirection::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Default", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Left to Right", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Right to Left", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
