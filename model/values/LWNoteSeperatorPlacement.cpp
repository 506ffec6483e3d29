/*
 * Ties values 0 to 3 to the strings for the separator line's placement.
 */
#include "model/values/LWNoteSeperatorPlacement.h"

std::vector<LWEnumInstances> LWNoteSeperatorPlacement::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "left"),
      LWEnumInstancesMake(2, "right"),
      LWEnumInstancesMake(3, "center"),
  };
}
