/*
 * Ties values 0 to 2 to their strings; bottomOfPage() stands for "bottom-of-column".
 */
#include "model/values/LWNotePosition.h"

std::vector<LWEnumInstances> LWNotePosition::makeRows() {
  return {
      LWEnumInstancesMake(0, "bottom-of-column"),
      LWEnumInstancesMake(1, "below-text"),
      LWEnumInstancesMake(2, "end-of-document"),
  };
}
