/*
 * Supplies the table of page numeral systems, each row joining a stored value, an archive tag and
 * a display name.
 */
#include "model/values/LWPageNumberType.h"

// Rows are not sorted by value: 3 follows 5, so a value is not a row index.
std::vector<LWEnumInstances> LWPageNumberType::makeRows() {
  return {
      LWEnumInstancesMake(0, "arabic", "Arabic"),
      LWEnumInstancesMake(1, "roman-caps", "Uppercase Roman"),
      LWEnumInstancesMake(2, "roman-small", "Lowercase Roman"),
      LWEnumInstancesMake(4, "latin-caps", "Uppercase Latin"),
      LWEnumInstancesMake(5, "latin-small", "Lowercase Latin"),
      LWEnumInstancesMake(3, "hebrew", "Hebrew"),
      LWEnumInstancesMake(6, "arabic-indic", "Arabic Indic"),
      LWEnumInstancesMake(7, "persian", "Persian"),
      LWEnumInstancesMake(8, "greek", "Greek"),
      LWEnumInstancesMake(9, "greek-academy", "Greek (academy)"),
  };
}
