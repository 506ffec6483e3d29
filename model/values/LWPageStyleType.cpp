#include "model/values/LWPageStyleType.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWPageStyleType::makeRows() {
  return {
      LWEnumInstancesMake(0, "any-page"),
      LWEnumInstancesMake(1, "even-odd"),
  };
}

pf::String LWPageStyleType::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("All pages", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Even/Odd", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
