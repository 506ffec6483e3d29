#pragma once
// Walks the Unicode scalars of a string, reading it in chunks of 64 UTF-16 units.

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWUnilongStringIterator : public pf::Object {
 public:
  // The answer at the end of the string.
  static constexpr uint32_t End = 0xFFFFFFFF;

  explicit LWUnilongStringIterator(const pf::String& string);
  static pf::Ref<LWUnilongStringIterator> unilongIteratorWithString(const pf::String& string);

  // The next scalar, storing the number of units consumed (1 or 2) through unitCount; End and 0 at the end. A
  // surrogate that is not part of a pair is answered alone.
  uint32_t nextUnilong(uint32_t* unitCount);

 private:
  // Refills the buffer from the string; false at the end of the string.
  bool fill();

  pf::String string;
  char16_t buffer[64];
  uint32_t bufferPosition = 0;
  uint32_t bufferLength = 0;
  uint32_t stringPosition = 0;
  uint32_t stringLength;
};
