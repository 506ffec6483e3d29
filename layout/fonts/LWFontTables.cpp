/*
 * Decodes advance widths, name strings and glyph names from a font's big-endian tables. Both width
 * functions share one reader of 'hhea' and 'hmtx'; the em version also takes the units per em from
 * 'head'. The glyph-name functions each parse the 'post' bytes afresh into a list of string
 * offsets, and finding a glyph by name takes two steps: name to index in that list, then index to
 * glyph. Nothing is kept between calls.
 */
#include "layout/fonts/LWFontTables.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "layout/fonts/LWFontTableSource.h"
#include "layout/fonts/LWUnicodeTable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// The advances of the glyphs in design units; empty when the tables do not hold.
std::vector<uint16_t> designWidths(LWFontTableSource* font) {
  pf::Ref<pf::Data> hhea = font->getTableWithTag(LWTag("hhea"));
  pf::Ref<pf::Data> hmtx = font->getTableWithTag(LWTag("hmtx"));
  if (!hhea || !hmtx || hhea->length() < 36) return {};
  // Bytes 34 and 35 hold the number of 4-byte advance records, hence the minimum length of 36.
  uint32_t metrics = LWReadU16BE(hhea->bytes() + 34);
  // A short 'hmtx' gives only the records it holds.
  metrics = std::min<uint32_t>(metrics, static_cast<uint32_t>(hmtx->length() / 4));
  uint32_t glyphs = font->numberOfGlyphs();
  if (metrics == 0 || glyphs == 0) return {};
  std::vector<uint16_t> widths(glyphs);
  // Glyphs past the last record share its advance: with 3 records, glyph 10 reads record 2 at byte
  // 8. The return above keeps metrics - 1 from wrapping.
  for (uint32_t g = 0; g < glyphs; ++g) widths[g] = LWReadU16BE(hmtx->bytes() + 4 * std::min(g, metrics - 1));
  return widths;
}

// The version-2.0 'post' names: the offset of each name string (a length byte, then the bytes), and the glyph name
// indices.
struct PostNames {
  uint32_t glyphCount = 0;
  std::vector<uint32_t> names;
  bool ok = false;
};

PostNames readPost(const uint8_t* post, uint32_t size) {
  PostNames p;
  // Only version 2.0 has its own strings; ok stays false for the others. The glyph count ends at
  // byte 34.
  if (!post || size < 34 || LWReadU32BE(post) != 0x00020000) return p;
  p.glyphCount = LWReadU16BE(post + 32);
  uint64_t at = 34 + 2 * uint64_t(p.glyphCount);
  if (at > size) return p;
  uint32_t highest = 0;
  for (uint32_t g = 0; g < p.glyphCount; ++g) highest = std::max<uint32_t>(highest, LWReadU16BE(post + 34 + 2 * g));
  // Indices below 258 mean standard names and need no string. A highest index of 260 needs 3
  // strings (258, 259, 260), and reading stops there.
  uint32_t wanted = highest >= 258 ? highest - 257 : 0;
  while (p.names.size() < wanted && at < size) {
    // A string that would run past the end closes the list; the names before it stay usable.
    if (at + 1 + post[at] > size) break;
    p.names.push_back(static_cast<uint32_t>(at));
    at += 1 + post[at];
  }
  p.ok = true;
  return p;
}

}  // namespace

std::vector<uint16_t> GetDesignUnitsWidthTable(LWFontTableSource* font) { return font ? designWidths(font) : std::vector<uint16_t>(); }

std::vector<float> GetWidthsTable(LWFontTableSource* font) {
  if (!font) return {};
  pf::Ref<pf::Data> head = font->getTableWithTag(LWTag("head"));
  if (!head || head->length() < 54) return {};
  uint16_t unitsPerEm = LWReadU16BE(head->bytes() + 18);
  if (unitsPerEm == 0) return {};
  std::vector<uint16_t> design = designWidths(font);
  std::vector<float> widths(design.size());
  for (size_t g = 0; g < design.size(); ++g) widths[g] = static_cast<float>(design[g]) / unitsPerEm;
  return widths;
}

pf::String GetNameTableString(LWFontTableSource* font, uint16_t platformID, uint16_t encodingID, uint16_t languageID,
                              uint16_t nameID) {
  pf::Ref<pf::Data> name = font ? font->getTableWithTag(LWTag("name")) : nullptr;
  if (!name || name->length() < 6) return pf::String();
  const uint8_t* t = name->bytes();
  const uint32_t size = static_cast<uint32_t>(name->length());
  if (LWReadU16BE(t) != 0) return pf::String();
  uint32_t count = LWReadU16BE(t + 2), storage = LWReadU16BE(t + 4);
  // A count larger than the table can hold stops at the last whole record.
  for (uint32_t i = 0; i < count && 6 + 12 * uint64_t(i) + 12 <= size; ++i) {
    const uint8_t* r = t + 6 + 12 * i;
    if (LWReadU16BE(r) != platformID || LWReadU16BE(r + 2) != encodingID || LWReadU16BE(r + 4) != languageID ||
        LWReadU16BE(r + 6) != nameID)
      continue;
    uint32_t length = LWReadU16BE(r + 8);
    uint64_t at = uint64_t(storage) + LWReadU16BE(r + 10);
    // The first matching record decides: when its string lies outside the table, no later record
    // is tried.
    if (at + length > size) return pf::String();
    const uint8_t* bytes = t + at;
    std::u16string text;
    if (platformID == 0 || platformID == 3) {
      // An odd last byte is dropped.
      for (uint32_t k = 0; k + 1 < length; k += 2) text.push_back(static_cast<char16_t>(LWReadU16BE(bytes + k)));
    } else {
      const uint16_t* script = platformID == 1 ? GetMacScriptToUnicodeTable(encodingID) : nullptr;
      for (uint32_t k = 0; k < length; ++k) {
        // Without a code page, bytes from 0x80 up become the replacement character U+FFFD.
        char16_t unit = script ? script[bytes[k]] : (bytes[k] < 0x80 ? bytes[k] : 0xFFFD);
        text.push_back(unit);
      }
    }
    return pf::String(std::move(text));
  }
  return pf::String();
}

int32_t POST_CountNames(const uint8_t* post, uint32_t size) {
  PostNames p = readPost(post, size);
  return p.ok ? static_cast<int32_t>(p.names.size()) : 0;
}

uint16_t POST_LookupGlyphIndex(const uint8_t* post, uint32_t size, int32_t nameIndex) {
  PostNames p = readPost(post, size);
  if (!p.ok || nameIndex < 0) return 0xFFFF;
  for (uint32_t g = 0; g < p.glyphCount; ++g) {
    if (LWReadU16BE(post + 34 + 2 * g) == uint32_t(nameIndex) + 258) return static_cast<uint16_t>(g);
  }
  return 0xFFFF;
}

int32_t POST_LookupGlyphName(const uint8_t* post, uint32_t size, const char* name) {
  PostNames p = readPost(post, size);
  size_t length = std::strlen(name);
  for (size_t i = 0; i < p.names.size(); ++i) {
    const uint8_t* s = post + p.names[i];
    // The length byte is compared first, so memcmp stays inside the string that readPost checked.
    if (s[0] == length && std::memcmp(s + 1, name, length) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

void POST_DumpNames(const uint8_t* post, uint32_t size) {
  PostNames p = readPost(post, size);
  for (size_t i = 0; i < p.names.size(); ++i) {
    const uint8_t* s = post + p.names[i];
    pf::log("%d: %@", int(i), pf::String::fromUTF8(std::string(reinterpret_cast<const char*>(s + 1), s[0])));
  }
}

uint16_t LookupGlyphName(LWFontTableSource* font, const char* name) {
  pf::Ref<pf::Data> post = font ? font->getTableWithTag(LWTag("post")) : nullptr;
  if (!post) return 0xFFFF;
  uint32_t size = static_cast<uint32_t>(post->length());
  int32_t index = POST_LookupGlyphName(post->bytes(), size, name);
  // A name that is in the list but that no glyph uses also gives 0xFFFF.
  return index < 0 ? 0xFFFF : POST_LookupGlyphIndex(post->bytes(), size, index);
}
