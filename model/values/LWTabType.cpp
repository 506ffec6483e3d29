#include "model/values/LWTabType.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWTabType::makeRows() {
  return {
      LWEnumInstancesMake(0, "combo-margin"),
      LWEnumInstancesMake(1, "combo-indent"),
      LWEnumInstancesMake(2, "regular"),
      LWEnumInstancesMake(3, "indent"),
      LWEnumInstancesMake(4, "reverse"),
      LWEnumInstancesMake(5, "center"),
      LWEnumInstancesMake(6, "decimal"),
  };
}

pf::String LWTabType::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Combo Tab", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Combo Tab", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Regular Tab", pf::String(), pf::String(u""));
    case 3: return pf::localizedString("Indent Tab", pf::String(), pf::String(u""));
    case 4: return pf::localizedString("Reverse Tab", pf::String(), pf::String(u""));
    case 5: return pf::localizedString("Centre Tab", pf::String(), pf::String(u""));
    case 6: return pf::localizedString("Decimal Tab", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}

namespace {
const char* const kTabIcons[7] = {"tab_icon_combo", "tab_icon_combo", "tab_icon_regular", "tab_icon_strong",
                                  "tab_icon_opposite", "tab_icon_center", "tab_icon_decimal"};
const char* const kTabCursors[7] = {"tab_cursor_combo", "tab_cursor_combo", "tab_cursor_regular",
                                    "tab_cursor_strong", "tab_cursor_opposite", "tab_cursor_center",
                                    "tab_cursor_decimal"};
}  // namespace

pf::String LWTabType::imageDescription() const {
  return value() >= 0 && value() < 7 ? pf::String(kTabIcons[value()]) : pf::String();
}

pf::String LWTabType::cursorImage() const {
  return value() >= 0 && value() < 7 ? pf::String(kTabCursors[value()]) : pf::String();
}
