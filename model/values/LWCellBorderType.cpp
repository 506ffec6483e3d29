/*
 * Gives the two values rows without names and turns a decoded integer into an LWStrokeType
 * instance, not one of this class.
 */
#include "model/values/LWCellBorderType.h"
#include "platform/foundation/String.h"

std::vector<LWEnumInstances> LWCellBorderType::makeRows() {
  return {
      LWEnumInstancesMake(0, pf::String()),
      LWEnumInstancesMake(1, pf::String()),
  };
}

LWStrokeType* LWCellBorderType::instanceWithSequentialValue(int32_t value) {
  return LWStrokeType::strokeTypeWithValue(value == 1 ? 1 : 0);
}
