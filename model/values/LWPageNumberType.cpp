#include "model/values/LWPageNumberType.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWPageNumberType::makeRows() {
  return {
      LWEnumInstancesMake(0, "arabic"),
      LWEnumInstancesMake(1, "roman-caps"),
      LWEnumInstancesMake(2, "roman-small"),
      LWEnumInstancesMake(4, "latin-caps"),
      LWEnumInstancesMake(5, "latin-small"),
      LWEnumInstancesMake(3, "hebrew"),
      LWEnumInstancesMake(6, "arabic-indic"),
      LWEnumInstancesMake(7, "persian"),
      LWEnumInstancesMake(8, "greek"),
      LWEnumInstancesMake(9, "greek-academy"),
  };
}

pf::String LWPageNumberType::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Arabic", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Uppercase Roman", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Lowercase Roman", pf::String(), pf::String(u""));
    case 4: return pf::localizedString("Uppercase Latin", pf::String(), pf::String(u""));
    case 5: return pf::localizedString("Lowercase Latin", pf::String(), pf::String(u""));
    case 3: return pf::localizedString("Hebrew", pf::String(), pf::String(u""));
    case 6: return pf::localizedString("Arabic Indic", pf::String(), pf::String(u""));
    case 7: return pf::localizedString("Persian", pf::String(), pf::String(u""));
    case 8: return pf::localizedString("Greek", pf::String(), pf::String(u""));
    case 9: return pf::localizedString("Greek (academy)", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
