#include "model/values/LWBackgroundImagePositioning.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWBackgroundImagePositioning::makeRows() {
  return {
      LWEnumInstancesMake(0, "top-left"),
      LWEnumInstancesMake(1, "top-centre"),
      LWEnumInstancesMake(2, "top-right"),
      LWEnumInstancesMake(3, "middle-left"),
      LWEnumInstancesMake(4, "centre"),
      LWEnumInstancesMake(5, "middle-right"),
      LWEnumInstancesMake(6, "bottom-left"),
      LWEnumInstancesMake(7, "bottom-centre"),
      LWEnumInstancesMake(8, "bottom-right"),
      LWEnumInstancesMake(9, "tile"),
      LWEnumInstancesMake(10, "fit-to-page"),
  };
}

pf::String LWBackgroundImagePositioning::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Top left", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Top centre", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("Top right", pf::String(), pf::String(u""));
    case 3: return pf::localizedString("Middle left", pf::String(), pf::String(u""));
    case 4: return pf::localizedString("Centre", pf::String(), pf::String(u""));
    case 5: return pf::localizedString("Middle right", pf::String(), pf::String(u""));
    case 6: return pf::localizedString("Bottom left", pf::String(), pf::String(u""));
    case 7: return pf::localizedString("Bottom centre", pf::String(), pf::String(u""));
    case 8: return pf::localizedString("Bottom right", pf::String(), pf::String(u""));
    case 9: return pf::localizedString("Tile", pf::String(), pf::String(u""));
    case 10: return pf::localizedString("Fit to page", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}

pf::String LWBackgroundImagePositioning::imageDescription() const {
  static const char* const names[11] = {"pbip_top_left",      "pbip_top_center",    "pbip_top_right",
                                        "pbip_center_left",   "pbip_center_center", "pbip_center_right",
                                        "pbip_bottom_left",   "pbip_bottom_center", "pbip_bottom_right",
                                        "pbip_tile",          "pbip_fit"};
  return value() >= 0 && value() < 11 ? pf::String(names[value()]) : pf::String();
}
