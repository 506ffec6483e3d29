/*
 * Supplies the four alignments; start and end name no fixed side, unlike left and right.
 */
#include "model/values/LWParagraphAlignment.h"

std::vector<LWEnumInstances> LWParagraphAlignment::makeRows() {
  return {
      LWEnumInstancesMake(0, "start", "Start"),
      LWEnumInstancesMake(1, "center", "Centre"),
      LWEnumInstancesMake(2, "end", "End"),
      LWEnumInstancesMake(3, "justify", "Justify"),
  };
}
