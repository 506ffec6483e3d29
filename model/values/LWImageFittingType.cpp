/*
 * Supplies the fitting rows: 0 is scale, 1 is crop.
 */
#include "model/values/LWImageFittingType.h"

std::vector<LWEnumInstances> LWImageFittingType::makeRows() {
  return {
      LWEnumInstancesMake(0, "scale"),
      LWEnumInstancesMake(1, "crop"),
  };
}
