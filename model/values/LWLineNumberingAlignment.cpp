#include "model/values/LWLineNumberingAlignment.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWLineNumberingAlignment::makeRows() {
  return {
      LWEnumInstancesMake(0, "natural"),
      LWEnumInstancesMake(1, "center"),
      LWEnumInstancesMake(2, "next-to-text"),
  };
}

pf::String LWLineNumberingAlignment::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Natural", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Centre", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Next to text", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
