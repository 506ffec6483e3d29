/*
 * Ties values 0 to 11 to their strings. The numbering differs from LWNumericNotationType, where 2
 * is "roman-small" too but 1 is "roman-caps", so values must not be passed between the two types.
 */
#include "model/values/LWNoteSymbolType.h"

std::vector<LWEnumInstances> LWNoteSymbolType::makeRows() {
  return {
      LWEnumInstancesMake(0, "arabic"),
      LWEnumInstancesMake(1, "asterisk"),
      LWEnumInstancesMake(2, "roman-small"),
      LWEnumInstancesMake(3, "roman-caps"),
      LWEnumInstancesMake(4, "latin-small"),
      LWEnumInstancesMake(5, "latin-caps"),
      LWEnumInstancesMake(6, "alternate"),
      LWEnumInstancesMake(7, "hebrew"),
      LWEnumInstancesMake(8, "arabic-indic"),
      LWEnumInstancesMake(9, "persian"),
      LWEnumInstancesMake(10, "greek"),
      LWEnumInstancesMake(11, "greek-academy"),
  };
}
