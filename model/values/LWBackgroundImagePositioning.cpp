/*
 * Lists the placements and the menu image of each. Values 0 to 8 walk a three by three grid row by
 * row, so value = row * 3 + column: the centre is 1 * 3 + 1 = 4. Tile and fit follow as 9 and 10.
 */
#include "model/values/LWBackgroundImagePositioning.h"
#include "platform/foundation/String.h"

std::vector<LWEnumInstances> LWBackgroundImagePositioning::makeRows() {
  return {
      LWEnumInstancesMake(0, "top-left", "Top left"),
      LWEnumInstancesMake(1, "top-centre", "Top centre"),
      LWEnumInstancesMake(2, "top-right", "Top right"),
      LWEnumInstancesMake(3, "middle-left", "Middle left"),
      LWEnumInstancesMake(4, "centre", "Centre"),
      LWEnumInstancesMake(5, "middle-right", "Middle right"),
      LWEnumInstancesMake(6, "bottom-left", "Bottom left"),
      LWEnumInstancesMake(7, "bottom-centre", "Bottom centre"),
      LWEnumInstancesMake(8, "bottom-right", "Bottom right"),
      LWEnumInstancesMake(9, "tile", "Tile"),
      LWEnumInstancesMake(10, "fit-to-page", "Fit to page"),
  };
}

// The value is the index into names, so the array must keep the order of makeRows and grow with
// it. Value 5 gives "pbip_center_right"; a value outside 0 to 10 gives a default-constructed
// string.
pf::String LWBackgroundImagePositioning::imageDescription() const {
  static const char* const names[11] = {"pbip_top_left",      "pbip_top_center",    "pbip_top_right",
                                        "pbip_center_left",   "pbip_center_center", "pbip_center_right",
                                        "pbip_bottom_left",   "pbip_bottom_center", "pbip_bottom_right",
                                        "pbip_tile",          "pbip_fit"};
  return value() >= 0 && value() < 11 ? pf::String(names[value()]) : pf::String();
}
