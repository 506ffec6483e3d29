/*
 * Supplies the table that pairs each zoom mode's number with its name.
 */
#include "model/values/LWZoomMode.h"

std::vector<LWEnumInstances> LWZoomMode::makeRows() {
  return {
      LWEnumInstancesMake(0, "explicit"),
      LWEnumInstancesMake(1, "fit-width"),
      LWEnumInstancesMake(2, "fit-page"),
  };
}
