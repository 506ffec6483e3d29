#include "model/values/LWLineNumberingPosition.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWLineNumberingPosition::makeRows() {
  return {
      LWEnumInstancesMake(0, "before"),
      LWEnumInstancesMake(1, "after"),
      LWEnumInstancesMake(2, "before-and-after"),
      LWEnumInstancesMake(3, "alternate-before-and-after"),
      LWEnumInstancesMake(4, "before-after-last-column"),
  };
}

pf::String LWLineNumberingPosition::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Before", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("After", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Before & After", pf::String(), pf::String(u""));
    case 3: return pf::localizedString("Alternate before & after", pf::String(), pf::String(u""));
    case 4: return pf::localizedString("Before, after with last column", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
