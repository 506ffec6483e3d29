#include "model/values/LWColumnOrder.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWColumnOrder::makeRows() {
  return {
      LWEnumInstancesMake(0, "ltr"),
      LWEnumInstancesMake(1, "rtl"),
  };
}

pf::String LWColumnOrder::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Left to right", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Right to left", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
