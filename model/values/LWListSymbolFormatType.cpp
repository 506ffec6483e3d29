/*
 * Tabulates eight ways to dress a list number and turns each value into a sample in which # stands
 * for the number. Table and switch are tied by value alone: a row added without a case of its own
 * gets the text of the default branch.
 */
#include "model/values/LWListSymbolFormatType.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/String.h"

std::vector<LWEnumInstances> LWListSymbolFormatType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "add-dot"),
      LWEnumInstancesMake(2, "add-round-brace"),
      LWEnumInstancesMake(3, "add-angle-brace"),
      LWEnumInstancesMake(4, "wrap-round-braces"),
      LWEnumInstancesMake(5, "wrap-square-braces"),
      LWEnumInstancesMake(6, "add-dash"),
      LWEnumInstancesMake(7, "add-space-and-dash"),
  };
}

pf::String LWListSymbolFormatType::stringDescription() const {
  // The two dash patterns use the en dash, not the ASCII hyphen.
  const pf::String dash = pf::String::withCharacter(u'\u2013');
  switch (value()) {
    case 0: return pf::localizedString("None", pf::String(), pf::String(u""));
    case 1: return "#.";
    case 2: return "#)";
    case 3: return "#>";
    case 4: return "(#)";
    case 5: return "[#]";
    case 6: return pf::String::format("#%@", dash);
    case 7: return pf::String::format("# %@", dash);
    default: return pf::String(u"");
  }
}
