#include "model/values/LWStrokeType.h"

std::vector<LWEnumInstances> LWStrokeType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "solid"),
      LWEnumInstancesMake(2, "dash-1"),
      LWEnumInstancesMake(3, "dash-2"),
      LWEnumInstancesMake(4, "dash-3"),
      LWEnumInstancesMake(5, "dash-4"),
      LWEnumInstancesMake(6, "dash-5"),
      LWEnumInstancesMake(7, "dash-6"),
      LWEnumInstancesMake(8, "dash-7"),
      LWEnumInstancesMake(9, "dash-8"),
  };
}

pf::String LWStrokeType::stringDescription() const {
  switch (value()) {
    case 0: return "None";
    case 1: return "Solid";
    case 2: return "Dash 1 (0.5, 0.5)";
    case 3: return "Dash 2 (1, 1)";
    case 4: return "Dash 3 (2, 1)";
    case 5: return "Dash 4 (1, 2)";
    case 6: return "Dash 5 (4, 1)";
    case 7: return "Dash 6 (4, 1, 1, 1)";
    case 8: return "Dash 7 (4, 1, 1, 1, 1, 1)";
    case 9: return "Dash 8 (8, 1)";
    default: return pf::String(u"");
  }
}
