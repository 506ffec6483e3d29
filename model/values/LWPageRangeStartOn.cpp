#include "model/values/LWPageRangeStartOn.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWPageRangeStartOn::makeRows() {
  return {
      LWEnumInstancesMake(0, "any-page"),
      LWEnumInstancesMake(1, "odd-page"),
      LWEnumInstancesMake(2, "even-page"),
  };
}

pf::String LWPageRangeStartOn::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Any Page", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Odd Page", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Even Page", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
