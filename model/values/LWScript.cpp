/*
 * Lists the scripts with their numbers and names. The number is what LWSequentialValueClasses
 * writes to an archive, so renumbering a row would change what older archives mean.
 */
#include "model/values/LWScript.h"

std::vector<LWEnumInstances> LWScript::makeRows() {
  return {
      LWEnumInstancesMake(0, "none", "None"),
      LWEnumInstancesMake(1, "hebrew", "Hebrew"),
      LWEnumInstancesMake(2, "roman", "Roman"),
      LWEnumInstancesMake(3, "greek", "Greek"),
      LWEnumInstancesMake(4, "cyrillic", "Cyrillic"),
      LWEnumInstancesMake(5, "arabic", "Arabic"),
      LWEnumInstancesMake(6, "cjk", "CJK"),
      LWEnumInstancesMake(7, "syriac", "Syriac"),
      LWEnumInstancesMake(8, "thaana", "Thaana"),
      LWEnumInstancesMake(9, "ethiopic", "Ethiopic"),
      LWEnumInstancesMake(10, "georgian", "Georgian"),
  };
}
