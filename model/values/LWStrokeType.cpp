/*
 * Supplies the ten stroke rows that values are looked up in: 0 is no stroke, 1 is solid and 2 to 9
 * are the dash patterns. A dash's value is one above its number, so "dash-1" is 2.
 */
#include "model/values/LWStrokeType.h"

std::vector<LWEnumInstances> LWStrokeType::makeRows() {
  return {
      LWEnumInstancesMakeLiteral(0, "none", "None"),
      LWEnumInstancesMakeLiteral(1, "solid", "Solid"),
      LWEnumInstancesMakeLiteral(2, "dash-1", "Dash 1 (0.5, 0.5)"),
      LWEnumInstancesMakeLiteral(3, "dash-2", "Dash 2 (1, 1)"),
      LWEnumInstancesMakeLiteral(4, "dash-3", "Dash 3 (2, 1)"),
      LWEnumInstancesMakeLiteral(5, "dash-4", "Dash 4 (1, 2)"),
      LWEnumInstancesMakeLiteral(6, "dash-5", "Dash 5 (4, 1)"),
      LWEnumInstancesMakeLiteral(7, "dash-6", "Dash 6 (4, 1, 1, 1)"),
      LWEnumInstancesMakeLiteral(8, "dash-7", "Dash 7 (4, 1, 1, 1, 1, 1)"),
      LWEnumInstancesMakeLiteral(9, "dash-8", "Dash 8 (8, 1)"),
  };
}
