#include "model/values/LWSectionStartOn.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWSectionStartOn::makeRows() {
  return {
      LWEnumInstancesMake(0, "same-page"),
      LWEnumInstancesMake(1, "next-page"),
      LWEnumInstancesMake(2, "next-even-page"),
      LWEnumInstancesMake(3, "next-odd-page"),
  };
}

pf::String LWSectionStartOn::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Same page", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Next page", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Next even page", pf::String(), pf::String(u""));
    case 3: return pf::localizedString("Next odd page", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
