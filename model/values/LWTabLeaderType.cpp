/*
 * Lists the seven tab leaders by number and name; a tab's "leader" attribute is read back through
 * this table.
 */
#include "model/values/LWTabLeaderType.h"

std::vector<LWEnumInstances> LWTabLeaderType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "dot"),
      LWEnumInstancesMake(2, "dash"),
      LWEnumInstancesMake(3, "asterisk"),
      LWEnumInstancesMake(4, "bullet"),
      LWEnumInstancesMake(5, "underscore"),
      LWEnumInstancesMake(6, "ellipsis"),
  };
}
