/*
 * Defines the seven tab kinds and their menu and cursor images. The numbers matter beyond this
 * table: isSingularTab() treats values above 1 as singular, LWTab tests for 6 to detect decimal
 * tabs, and LWTabGroup subtracts 2 to choose a label.
 */
#include "model/values/LWTabType.h"
#include "platform/foundation/String.h"

std::vector<LWEnumInstances> LWTabType::makeRows() {
  return {
      LWEnumInstancesMake(0, "combo-margin", "Combo Tab"),
      LWEnumInstancesMake(1, "combo-indent", "Combo Tab"),
      LWEnumInstancesMake(2, "regular", "Regular Tab"),
      LWEnumInstancesMake(3, "indent", "Indent Tab"),
      LWEnumInstancesMake(4, "reverse", "Reverse Tab"),
      LWEnumInstancesMake(5, "center", "Centre Tab"),
      LWEnumInstancesMake(6, "decimal", "Decimal Tab"),
  };
}

namespace {
// Both image arrays are indexed by the kind's value, so their order must follow the rows above;
// the combo halves share one image.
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
