/*
 * Supplies the frame rows: 0 is none, 1 is solid.
 */
#include "model/values/LWFrameType.h"

std::vector<LWEnumInstances> LWFrameType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "solid"),
  };
}
