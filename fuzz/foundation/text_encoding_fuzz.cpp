// Feeds arbitrary bytes to every text-encoding conversion and repair. The first bytes choose the encoding, the
// no-mapping behaviour and a capacity; every output buffer is allocated at exactly its capacity, so any write past
// it is caught.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/encoding/LWTextEncodingConverters.h"

namespace {

template <typename T>
std::unique_ptr<T[]> exactBuffer(uint32_t capacity) {
  return std::unique_ptr<T[]>(new T[capacity ? capacity : 1]);
}

template <typename T, typename Convert>
void atCapacities(uint32_t limit, Convert convert) {
  uint32_t needed = convert(static_cast<T*>(nullptr), 0);
  for (uint32_t capacity : {needed, limit < needed ? limit : needed / 2, 0u}) {
    auto buffer = exactBuffer<T>(capacity);
    convert(buffer.get(), capacity);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int32_t encoding = static_cast<int32_t>(data[0] % 48) - 1;
  const int32_t behaviour = data[1] % 5;
  const uint32_t limit = data[2];
  const uint8_t* bytes = data + 3;
  const uint32_t count = static_cast<uint32_t>(size - 3);

  atCapacities<char16_t>(limit, [&](char16_t* d, uint32_t c) {
    return LWConvertFrom8BitToUnicode(encoding, bytes, count, d, c);
  });

  // Decoding UTF-8 with replacements never gives fewer units than stopping at the first bad sequence does, and
  // never more than one unit a byte.
  const uint32_t replaced = LWConvertFromUTF8ToUnicodeReplacing(bytes, count, nullptr, 0);
  if (replaced < LWConvertFromUTF8ToUnicode(bytes, count, nullptr, 0) || replaced > count) __builtin_trap();
  atCapacities<char16_t>(limit, [&](char16_t* d, uint32_t c) {
    return LWConvertFromUTF8ToUnicodeReplacing(bytes, count, d, c);
  });

  std::vector<char16_t> units(count / 2);
  if (!units.empty()) std::memcpy(units.data(), bytes, units.size() * 2);
  const uint32_t unitCount = static_cast<uint32_t>(units.size());
  atCapacities<uint8_t>(limit, [&](uint8_t* d, uint32_t c) {
    return LWConvertFromUnicodeTo8Bit(encoding, behaviour, units.data(), unitCount, d, c);
  });
  // The right-to-left writers take one level per unit; the input bytes serve as levels.
  atCapacities<uint8_t>(limit, [&](uint8_t* d, uint32_t c) {
    return LWConvertFromUnicodeToMacHebrew(behaviour, units.data(), bytes, unitCount, d, c);
  });
  atCapacities<uint8_t>(limit, [&](uint8_t* d, uint32_t c) {
    return LWConvertFromUnicodeToMacArabic(behaviour, units.data(), nullptr, unitCount, d, c);
  });

  std::vector<uint8_t> copy(bytes, bytes + count);
  LWFixMacHebrewForTavren(copy.data(), count);
  LWFixMacArabicForTavren(copy.data(), count);
  uint32_t length = LWFix8BitLineEndsForTavren(copy.data(), count);
  if (length > count) __builtin_trap();
  return 0;
}
