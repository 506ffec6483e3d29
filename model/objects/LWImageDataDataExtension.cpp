/*
 * Scans picture bytes for a fixed marker and turns the number behind it into a baseline shift.
 */
#include "model/objects/LWImageDataDataExtension.h"

#include <cstring>
#include "platform/foundation/Values.h"

float extractBaselineDataFromPICTData(const pf::Data* data) {
  // The length check also keeps the subtraction below from wrapping.
  if (!data || data->length() <= 14) return 0;
  static const uint8_t marker[] = {0xB7, 0x78, 0x70, 0x72, 0x00, 0x00};
  const uint8_t* bytes = data->bytes();
  const size_t last = data->length() - 9;  // start positions 0 to length - 9 leave the two value bytes in range
  for (size_t i = 0; i <= last; ++i) {
    if (bytes[i] == marker[0] && std::memcmp(bytes + i, marker, sizeof marker) == 0) {
      // Value bytes FF FD read as -3, so the result is 3.
      const auto value = static_cast<int16_t>(static_cast<uint16_t>((bytes[i + 6] << 8) | bytes[i + 7]));
      return -static_cast<float>(value);
    }
  }
  return 0;
}
