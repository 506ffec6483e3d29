/*
 * Turns XML attribute texts into a flag or a packed code, with fixed answers for unfit text.
 */
#include "model/storage/LWXMLHelper.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"

bool lwxml_boolValue(const pf::String& s) { return !s.isNull() && s.lowercase() == pf::String("yes"); }

uint32_t lwxml_FourCharCodeValue(const pf::String& s) {
  if (s.length() != 4) {
    pf::log("illegal four char code: %@", s);
    return 0x3F3F3F3F;
  }
  // Widening before the shift avoids signed overflow; "abcd" gives 0x61626364.
  return (uint32_t(s[0]) << 24) + (uint32_t(s[1]) << 16) + (uint32_t(s[2]) << 8) + uint32_t(s[3]);
}
