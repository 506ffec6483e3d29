#pragma once
// Where the character-map, width, name and glyph-name readers take a font's tables from: a platform font, or an
// sfnt file held in memory (tests, fuzzing, benchmarks).

#include <cstdint>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

class LWFontTableSource {
 public:
  virtual ~LWFontTableSource() = default;
  // The table as it stands in the font (big-endian), or null when absent.
  virtual pf::Ref<pf::Data> getTableWithTag(uint32_t tag) = 0;
  // The font's glyph count; glyph IDs at or above it are never answered for a character.
  virtual uint16_t numberOfGlyphs() = 0;
  // The ID of the font's family resource, 0xFFFF when the platform has none.
  virtual uint16_t getFontFamilyResourceID() { return 0xFFFF; }
};

// Big-endian reads of validated data.
inline uint16_t LWReadU16BE(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t LWReadU32BE(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

constexpr uint32_t LWTag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}
