#include "model/values/LWScript.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWScript::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "hebrew"),
      LWEnumInstancesMake(2, "roman"),
      LWEnumInstancesMake(3, "greek"),
      LWEnumInstancesMake(4, "cyrillic"),
      LWEnumInstancesMake(5, "arabic"),
      LWEnumInstancesMake(6, "cjk"),
      LWEnumInstancesMake(7, "syriac"),
      LWEnumInstancesMake(8, "thaana"),
      LWEnumInstancesMake(9, "ethiopic"),
      LWEnumInstancesMake(10, "georgian"),
  };
}

pf::String LWScript::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("None", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Hebrew", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Roman", pf::String(), pf::String(u""));
    case 3: return pf::localizedString("Greek", pf::String(), pf::String(u""));
    case 4: return pf::localizedString("Cyrillic", pf::String(), pf::String(u""));
    case 5: return pf::localizedString("Arabic", pf::String(), pf::String(u""));
    case 6: return pf::localizedString("CJK", pf::String(), pf::String(u""));
    case 7: return pf::localizedString("Syriac", pf::String(), pf::String(u""));
    case 8: return pf::localizedString("Thaana", pf::String(), pf::String(u""));
    case 9: return pf::localizedString("Ethiopic", pf::String(), pf::String(u""));
    case 10: return pf::localizedString("Georgian", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
