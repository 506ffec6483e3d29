#include "model/values/LWLineNumberingWhat.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWLineNumberingWhat::makeRows() {
  return {
      LWEnumInstancesMake(0, "lines"),
      LWEnumInstancesMake(1, "paragraphs"),
  };
}

pf::String LWLineNumberingWhat::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Lines", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Paragraphs", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
