#include "model/values/LWSupersubType.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWSupersubType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "superscript"),
      LWEnumInstancesMake(2, "subscript"),
  };
}

pf::String LWSupersubType::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Normal", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Superscript", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Subscript", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
