/*
 * Lists the two directions and maps an encoding number to one of them: 5 gives right to left, 7
 * gives left to right.
 */
#include "model/values/LWParagraphDirection.h"

std::vector<LWEnumInstances> LWParagraphDirection::makeRows() {
  return {
      LWEnumInstancesMake(0, "ltr", "Left to Right"),
      LWEnumInstancesMake(1, "rtl", "Right to Left"),
  };
}

LWParagraphDirection* LWParagraphDirection::paragraphDirectionWithEncodingValue(int32_t encoding) {
  const bool rtl = (encoding >= 4 && encoding <= 6) || (encoding >= 16 && encoding <= 19);
  return paragraphDirectionWithIsRTL(rtl);
}
