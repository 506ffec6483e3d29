/*
 * Packs the two signed fields into one 64-bit value and unpacks them bit for bit.
 */
#include "foundation/strings/LWNumberAdditions.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

pf::Ref<pf::Number> numberWithAutotitleStreamSpec(LWAutotitleFlowSpecs spec) {
  // Going through uint32_t stops a negative index from sign-extending over the level: {1, -1}
  // becomes 0x00000001FFFFFFFF.
  uint64_t bits = (uint64_t(uint32_t(spec.level)) << 32) | uint32_t(spec.index);
  return pf::Number::withUnsignedLongLong(bits);
}

LWAutotitleFlowSpecs autotitleFlowSpecValue(const pf::Number& number) {
  uint64_t bits = number.unsignedLongLongValue();
  return LWAutotitleFlowSpecs{int32_t(uint32_t(bits >> 32)), int32_t(uint32_t(bits))};
}
