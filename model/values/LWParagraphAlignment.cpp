#include "model/values/LWParagraphAlignment.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWParagraphAlignment::makeRows() {
  return {
      LWEnumInstancesMake(0, "start"),
      LWEnumInstancesMake(1, "center"),
      LWEnumInstancesMake(2, "end"),
      LWEnumInstancesMake(3, "justify"),
  };
}

pf::String LWParagraphAlignment::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Start", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Centre", pf::String(), pf::String(u""));
    case 2: return pf::localizedString("End", pf::String(), pf::String(u""));
    case 3: return pf::localizedString("Justify", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}
