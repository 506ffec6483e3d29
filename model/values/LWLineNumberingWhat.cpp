/*
 * Tabulates what can be counted: value 0 for lines, 1 for paragraphs.
 */
#include "model/values/LWLineNumberingWhat.h"

std::vector<LWEnumInstances> LWLineNumberingWhat::makeRows() {
  return {
      LWEnumInstancesMake(0, "lines", "Lines"),
      LWEnumInstancesMake(1, "paragraphs", "Paragraphs"),
  };
}
