#include "model/values/LWParagraphDirection.h"

#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWParagraphDirection::makeRows() {
  return {
      LWEnumInstancesMake(0, "ltr"),
      LWEnumInstancesMake(1, "rtl"),
  };
}

pf::String LWParagraphDirection::stringDescription() const {
  switch (value()) {
    case 0: return pf::localizedString("Left to Right", pf::String(), pf::String(u""));
    case 1: return pf::localizedString("Right to Left", pf::String(), pf::String(u""));
    default: return pf::String(u"");
  }
}

LWParagraphDirection* LWParagraphDirection::paragraphDirectionWithEncodingValue(int32_t encoding) {
  const bool rtl = (encoding >= 4 && encoding <= 6) || (encoding >= 16 && encoding <= 19);
  return paragraphDirectionWithIsRTL(rtl);
}
