#include "model/values/LWLineType.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWLineType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "under"),
      LWEnumInstancesMake(2, "across"),
      LWEnumInstancesMake(4, "above"),
      LWEnumInstancesMake(17, "under double"),
      LWEnumInstancesMake(18, "across double"),
      LWEnumInstancesMake(5, "above below"),
  };
}

pf::String LWLineType::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("None", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Underline", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Strikethrough", pf::String(), pf::String(u""));
    case 4: return pf::localizedString("Above", pf::String(), pf::String(u""));
    case 17: return pf::localizedString("Double Underline", pf::String(), pf::String(u""));
    case 18: return pf::localizedString("Double Strikethrough", pf::String(), pf::String(u""));
    case 5: return pf::localizedString("Underline and Overline", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
