/*
 * Lists ten channels whose stored values start at 0 while their names start at 1, and builds the
 * label shown for a channel from its value.
 */
#include "model/values/LWLineNumberingChannel.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/String.h"

std::vector<LWEnumInstances> LWLineNumberingChannel::makeRows() {
  return {
      LWEnumInstancesMake(0, "1"),
      LWEnumInstancesMake(1, "2"),
      LWEnumInstancesMake(2, "3"),
      LWEnumInstancesMake(3, "4"),
      LWEnumInstancesMake(4, "5"),
      LWEnumInstancesMake(5, "6"),
      LWEnumInstancesMake(6, "7"),
      LWEnumInstancesMake(7, "8"),
      LWEnumInstancesMake(8, "9"),
      LWEnumInstancesMake(9, "10"),
  };
}

pf::String LWLineNumberingChannel::stringDescription() const {
  pf::String text = pf::String::format(pf::localizedString("Channel %d", pf::String(), pf::String(u"")), value() + 1);
  // A null result from the localized format falls back to the English one, where value 9 gives
  // "Channel 10".
  return text.isNull() ? pf::String::format("Channel %d", value() + 1) : text;
}
