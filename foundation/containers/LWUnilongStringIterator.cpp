/*
 * Decodes UTF-16 into code points, one for each call of nextUnilong. Units are taken from a small
 * buffer that fill reloads when it runs out, so stringPosition marks the next chunk and not the
 * next character.
 */
#include "foundation/containers/LWUnilongStringIterator.h"

#include <algorithm>
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

LWUnilongStringIterator::LWUnilongStringIterator(const pf::String& string)
    : string(string), stringLength(string.length()) {}

pf::Ref<LWUnilongStringIterator> LWUnilongStringIterator::unilongIteratorWithString(const pf::String& string) {
  return pf::make<LWUnilongStringIterator>(string);
}

bool LWUnilongStringIterator::fill() {
  if (stringPosition >= stringLength) return false;
  bufferLength = std::min<uint32_t>(64, stringLength - stringPosition);
  std::copy_n(string.data() + stringPosition, bufferLength, buffer);
  stringPosition += bufferLength;
  bufferPosition = 0;
  return true;
}

uint32_t LWUnilongStringIterator::nextUnilong(uint32_t* unitCount) {
  if (bufferPosition >= bufferLength && !fill()) {
    if (unitCount) *unitCount = 0;
    return End;
  }
  char16_t high = buffer[bufferPosition++];
  if (high >= 0xD800 && high <= 0xDBFF) {
    // The low half may start the next chunk.
    if (bufferPosition < bufferLength || fill()) {
      // The unit is only looked at; unless it completes the pair it stays for the next call.
      char16_t low = buffer[bufferPosition];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ++bufferPosition;
        if (unitCount) *unitCount = 2;
        // For D83D DE00 this is 0xF400 + 0x200 + 0x10000 = 0x1F600.
        return (uint32_t(high - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
      }
    }
  }
  if (unitCount) *unitCount = 1;
  return high;
}
