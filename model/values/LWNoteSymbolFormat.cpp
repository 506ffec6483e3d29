/*
 * Ties values 0 to 4 to their strings; roundBrackets() stands for "wrap-round-braces", dashAfter()
 * for "add-dash".
 */
#include "model/values/LWNoteSymbolFormat.h"

std::vector<LWEnumInstances> LWNoteSymbolFormat::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "wrap-round-braces"),
      LWEnumInstancesMake(2, "wrap-square-braces"),
      LWEnumInstancesMake(3, "add-dot"),
      LWEnumInstancesMake(4, "add-dash"),
  };
}
