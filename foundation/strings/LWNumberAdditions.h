#pragma once
// An autotitle flow spec {level, index} and its boxing as one unsigned 64-bit number.

#include <cstdint>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

struct LWAutotitleFlowSpecs {
  int32_t level;
  int32_t index;
};

inline LWAutotitleFlowSpecs LWAutotitleFlowSpecsMake(int32_t level, int32_t index) {
  return LWAutotitleFlowSpecs{level, index};
}
inline bool LWAutotitleFlowSpecsEqual(LWAutotitleFlowSpecs a, LWAutotitleFlowSpecs b) {
  return a.level == b.level && a.index == b.index;
}

// level in the high word, index in the low word.
pf::Ref<pf::Number> numberWithAutotitleStreamSpec(LWAutotitleFlowSpecs spec);
LWAutotitleFlowSpecs autotitleFlowSpecValue(const pf::Number& number);
