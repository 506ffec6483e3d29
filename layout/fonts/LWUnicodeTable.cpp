#include "layout/fonts/LWUnicodeTable.h"

#include <algorithm>

#include "layout/fonts/LWFontTableSource.h"
#include "foundation/encoding/LWCodePageTables.h"
#include "foundation/encoding/LWTextEncodingConverters.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// The private code points old Hebrew fonts use for ligatures.
constexpr uint16_t kBlocked[34] = {0xE802, 0xE803, 0xE804, 0xE805, 0xE810, 0xE811, 0xE812, 0xE814, 0xE815,
                                   0xE816, 0xE817, 0xE818, 0xE819, 0xE81B, 0xE820, 0xE821, 0xE822, 0xE824,
                                   0xE825, 0xE826, 0xE827, 0xE828, 0xE829, 0xE82B, 0xE830, 0xE831, 0xE832,
                                   0xE834, 0xE835, 0xE836, 0xE837, 0xE838, 0xE839, 0xE83B};

// One byte of the Mac Hebrew encoding and the code point under which a repair files its glyph.
// Each byte has at most one row.
struct MacHebrewRow {
  uint8_t mac;
  uint16_t unicode;
};

// The Mac Hebrew mappings the repairs use, in code order.
const std::vector<MacHebrewRow>& macHebrewRows() {
  // Built once, on first use. The rows run in order of the Mac byte, not of the code point, so
  // whoever adds them to a flat table has to sort it afterwards.
  static const std::vector<MacHebrewRow> rows = [] {
    std::vector<MacHebrewRow> r;
    const uint16_t ligatures[33] = {0xE818, 0xE817, 0xE815, 0xE816, 0xE814, 0xE810, 0xE812, 0xE811, 0xE81B,
                                    0xE819, 0xE828, 0xE827, 0xE825, 0xE826, 0xE824, 0xE820, 0xE822, 0xE821,
                                    0xE82B, 0xE829, 0xE838, 0xE837, 0xE835, 0xE836, 0xE834, 0xE830, 0xE832,
                                    0xE831, 0xE83B, 0xE839, 0xE803, 0xE802, 0xE805};
    // Bytes 0x40 to 0x60 stand for the private ligatures: 0x40 gives 0xE818 and 0x60 gives 0xE805.
    for (int i = 0; i < 33; ++i) r.push_back({uint8_t(0x40 + i), ligatures[i]});
    const MacHebrewRow presentation[] = {{0x61, 0xFB31}, {0x62, 0xFB32}, {0x63, 0xFB33}, {0x64, 0xFB34},
                                         {0x65, 0xFB35}, {0x66, 0xFB36}, {0x67, 0xFB2C}, {0x68, 0xFB38},
                                         {0x69, 0xFB39}, {0x6A, 0xFB3A}, {0x6B, 0xFB3B}, {0x6C, 0xFB3C},
                                         {0x6E, 0xFB3E}, {0x70, 0xFB40}, {0x71, 0xFB41}, {0x72, 0xFB2D},
                                         {0x74, 0xFB44}, {0x76, 0xFB46}, {0x77, 0xFB47}, {0x79, 0xFB49},
                                         {0x7A, 0xFB4A}};
    for (const auto& row : presentation) r.push_back(row);
    // Bytes 0xA0 to 0xBF repeat ASCII 0x20 to 0x3F, so 0xB1 is the digit 1 (0x31). The exception
    // is 0xA6, the new sheqel sign, where ASCII has an ampersand.
    for (int i = 0; i < 32; ++i) r.push_back({uint8_t(0xA0 + i), uint16_t(i == 6 ? 0x20AA : 0x20 + i)});
    const MacHebrewRow points[] = {{0xC0, 0xE804}, {0xC1, 0x201E}, {0xC2, 0xF89B}, {0xC3, 0xF89C}, {0xC4, 0xF89D},
                                   {0xC5, 0xF89E}, {0xC6, 0x05BC}, {0xC7, 0xFB4B}, {0xC9, 0x2026}, {0xCA, 0x00A0},
                                   {0xCB, 0x05B8}, {0xCC, 0x05B7}, {0xCD, 0x05B5}, {0xCE, 0x05B6}, {0xCF, 0x05B4},
                                   {0xD0, 0x05BE}, {0xD1, 0x2014}, {0xD2, 0x201C}, {0xD3, 0x201D}, {0xD4, 0x2018},
                                   {0xD5, 0x2019}, {0xD6, 0xFB2A}, {0xD7, 0xFB2B}, {0xD8, 0x05BF}, {0xD9, 0x05B0},
                                   {0xDA, 0x05B2}, {0xDB, 0x05B1}, {0xDC, 0x05BB}, {0xDD, 0x05B9}, {0xDF, 0x05B3}};
    for (const auto& row : points) r.push_back(row);
    // The 27 letters, final forms included, run in Unicode order from alef (0xE0, U+05D0) to tav
    // (0xFA, U+05EA).
    for (int i = 0; i < 27; ++i) r.push_back({uint8_t(0xE0 + i), uint16_t(0x05D0 + i)});
    const MacHebrewRow brackets[] = {{0xFB, 0x007D}, {0xFC, 0x005D}, {0xFD, 0x007B}, {0xFE, 0x005B}, {0xFF, 0x007C}};
    for (const auto& row : brackets) r.push_back(row);
    return r;
  }();
  return rows;
}

// These 34 bytes are the ones whose rows lead to the code points in kBlocked: the 33 ligatures,
// and 0xC0 for 0xE804.
bool isPrivateLigatureRow(uint8_t mac) { return (mac >= 0x40 && mac <= 0x60) || mac == 0xC0; }

// ---- The big-endian 'cmap' and its encoding records, read with checks.
struct CmapRecord {
  // The format is read from the subtable itself, not from the encoding record; the offset counts
  // from the start of the 'cmap'.
  uint16_t platform, encoding, format;
  uint32_t offset;
};

std::vector<CmapRecord> cmapRecords(const uint8_t* cmap, uint32_t size) {
  std::vector<CmapRecord> records;
  if (!cmap || size < 4) return records;
  uint32_t count = LWReadU16BE(cmap + 2);
  // The loop ends at the last record that fits, so a count larger than the table still yields the
  // records that are there.
  for (uint32_t i = 0; i < count && 4 + 8 * uint64_t(i) + 8 <= size; ++i) {
    const uint8_t* r = cmap + 4 + 8 * i;
    uint32_t offset = LWReadU32BE(r + 4);
    // Two bytes must fit at the offset because the format is read there. Later code reads the
    // format of a listed subtable without testing again.
    if (uint64_t(offset) + 2 > size) continue;
    records.push_back({LWReadU16BE(r), LWReadU16BE(r + 2), LWReadU16BE(cmap + offset), offset});
  }
  return records;
}

// The glyph of a byte in a Mac subtable of format 0 (or 6 when allowed); 0xFFFF when the subtable does not hold it.
uint16_t macSubtableGlyph(const uint8_t* cmap, uint32_t size, uint32_t offset, uint8_t byte, bool allowFormat6) {
  uint16_t format = LWReadU16BE(cmap + offset);
  if (format == 0) {
    // Format 0 is a six-byte header and 256 one-byte glyphs, 262 bytes in all.
    if (uint64_t(offset) + 6 + 256 > size) return 0xFFFF;
    return cmap[offset + 6 + byte];
  }
  if (format == 6 && allowFormat6) {
    if (uint64_t(offset) + 10 > size) return 0xFFFF;
    uint16_t first = LWReadU16BE(cmap + offset + 6), count = LWReadU16BE(cmap + offset + 8);
    // Format 6 holds count glyphs of two bytes from byte 10, the first for code first. With first
    // 32 and count 96, byte 65 is entry 33, read at offset 76. The test that byte is not below
    // first comes before the subtraction.
    if (byte < first || byte - first >= count || uint64_t(offset) + 10 + 2 * count > size) return 0xFFFF;
    return LWReadU16BE(cmap + offset + 10 + 2 * (byte - first));
  }
  return 0xFFFF;
}

void addFlat(LWUnicodeTable* t, uint32_t code, uint32_t glyph, uint16_t numGlyphs) {
  // Appends without sorting. Codes beyond 16 bits and glyphs the font does not have are dropped;
  // glyph 0 is kept, so callers that want it left out must test for it.
  if (code <= 0xFFFF && glyph < numGlyphs) t->flat.push_back({uint16_t(code), uint16_t(glyph)});
}

// ---- Format 4.
void storeSegmentCache(LWUnicodeTable* t, uint16_t first, uint16_t last, uint16_t segment) {
  // Range and segment go into one 64-bit word so that a thread reading while another writes sees
  // three values that belong together. Segment 3 covering 0x41 to 0x5A is stored as
  // 0x00000003005A0041.
  __atomic_store_n(&t->lookupCache, uint64_t(first) | uint64_t(last) << 16 | uint64_t(segment) << 32, __ATOMIC_RELAXED);
}

// The index into rangeWords is not checked here; copyFormat4 has to test a segment's reach before
// calling, and lookups use this on tables that passed.
uint16_t format4Glyph(const LWUnicodeTable* t, uint16_t segment, uint32_t code) {
  uint16_t rangeOffset = t->rangeWords[segment];
  // The delta is added modulo 65536: code 0x41 with delta 0xFFC3 gives glyph 4.
  if (rangeOffset == 0) return static_cast<uint16_t>(code + t->idDelta[segment]);
  // A range offset counts bytes from its own word, and the glyph array follows the range offsets
  // in rangeWords, so the segment number is part of the index. Segment 2 with offset 8 and the
  // fourth code of the segment reads word 2 + 4 + 3 = 9. A 0 found there means no glyph, and the
  // delta is not added to it.
  uint16_t g = t->rangeWords[segment + rangeOffset / 2 + (code - t->startCode[segment])];
  return g == 0 ? 0 : static_cast<uint16_t>(g + t->idDelta[segment]);
}

// Copies a format-4 subtable. Answers false when its arrays do not fit, its segments do not ascend, or a mapping
// reaches outside the glyph array or the font's glyphs; the caller then copies it entry by entry.
bool copyFormat4(LWUnicodeTable* t, const uint8_t* sub, uint32_t available, uint16_t numGlyphs, bool* clean) {
  *clean = false;
  if (available < 14) return false;
  // The field holds twice the number of segments.
  uint32_t segCount = LWReadU16BE(sub + 6) / 2;
  // The fixed part is a 14-byte header, a two-byte pad after the end codes, and four arrays of two
  // bytes per segment.
  if (segCount == 0 || 16 + 8 * uint64_t(segCount) > available) return false;
  const uint8_t* ends = sub + 14;
  const uint8_t* starts = ends + 2 * segCount + 2;
  const uint8_t* deltas = starts + 2 * segCount;
  const uint8_t* ranges = deltas + 2 * segCount;
  // Everything from the range offsets to the end of the available bytes is kept, as the glyph
  // array has no count of its own. Three segments in 60 bytes leave (60 - 34) / 2 = 13 words: 3
  // range offsets and 10 glyphs.
  uint32_t rangeWordCount = (available - (16 + 6 * segCount)) / 2;
  t->segCount = static_cast<uint16_t>(segCount);
  t->endCode.resize(segCount);
  t->startCode.resize(segCount);
  t->idDelta.resize(segCount);
  t->rangeWords.resize(rangeWordCount);
  for (uint32_t i = 0; i < segCount; ++i) {
    t->endCode[i] = LWReadU16BE(ends + 2 * i);
    t->startCode[i] = LWReadU16BE(starts + 2 * i);
    t->idDelta[i] = LWReadU16BE(deltas + 2 * i);
  }
  for (uint32_t i = 0; i < rangeWordCount; ++i) t->rangeWords[i] = LWReadU16BE(ranges + 2 * i);
  bool ok = true;
  for (uint32_t i = 0; i < segCount && ok; ++i) {
    // Segments must ascend without overlapping, so that a search by end code finds the one segment of a code.
    if (i > 0 && t->startCode[i] <= t->endCode[i - 1]) ok = false;
    if (i > 0 && t->endCode[i] <= t->endCode[i - 1]) ok = false;
    uint32_t start = t->startCode[i], end = t->endCode[i];
    // A reversed segment maps nothing, and one that starts at 0xFFFF is the closing marker, so
    // their range offsets are not held against the table.
    if (start > end || start == 0xFFFF) continue;
    // The last code of a segment reaches furthest into the array, so testing it covers the whole
    // segment and the loop below can read freely.
    if (t->rangeWords[i] != 0 && uint64_t(i) + t->rangeWords[i] / 2 + (end - start) >= rangeWordCount) {
      ok = false;
      break;
    }
    for (uint32_t c = start; c <= end && c < 0xFFFF; ++c) {
      uint16_t g = format4Glyph(t, static_cast<uint16_t>(i), c);
      if (g != 0 && g >= numGlyphs) {
        ok = false;
        break;
      }
    }
  }
  *clean = ok;
  storeSegmentCache(t, t->startCode[0], t->endCode[0], 0);
  // A range from 1 to 0 matches no code, which forces the first lookup to search.
  if (t->startCode[0] > t->endCode[0] || t->rangeWords.empty()) storeSegmentCache(t, 1, 0, 0);  // an empty cache
  // The result says that the arrays were copied; clean says whether they can be searched as they
  // are. With overlapping segments the answer is true with clean false, and the arrays stay for
  // flattenFormat4 to read.
  return true;
}

// The mappings of a copied format-4 table; with checked set, entries outside the glyph array or the glyphs are
// left out.
void flattenFormat4(const LWUnicodeTable* t, std::vector<LWFlatCmapEntry>* out, bool block, uint16_t numGlyphs) {
  uint32_t next = 0;  // codes below it belong to earlier segments: each code is visited once
  for (uint32_t i = 0; i < t->segCount; ++i) {
    // Where segments overlap, the earlier one keeps its codes: after 0x20 to 0x40, a segment 0x30
    // to 0x50 adds only 0x41 to 0x50. This also makes the output ascend by code and bounds the
    // work to one pass over the 16-bit codes.
    uint32_t start = std::max<uint32_t>(t->startCode[i], next), end = t->endCode[i];
    if (start == 0xFFFF || start > end) continue;
    next = end + 1;
    for (uint32_t c = start; c <= end && c < 0xFFFF; ++c) {
      if (block && isBlockedPrivateRange(c)) continue;
      uint16_t g;
      uint16_t rangeOffset = t->rangeWords[i];
      if (rangeOffset == 0) {
        g = static_cast<uint16_t>(c + t->idDelta[i]);
      } else {
        // The distance is measured from the segment's own start, not the clipped one, since the
        // glyph array is laid out from there.
        uint64_t at = uint64_t(i) + rangeOffset / 2 + (c - t->startCode[i]);
        if (at >= t->rangeWords.size()) continue;
        uint16_t v = t->rangeWords[at];
        // Left out, so that the flat list answers 0xFFFF for this code just as lookupFont does for
        // the segments.
        if (v == 0) continue;
        g = static_cast<uint16_t>(v + t->idDelta[i]);
      }
      if (g >= numGlyphs) continue;
      out->push_back({uint16_t(c), g});
    }
  }
}

void clearFormat4(LWUnicodeTable* t) {
  t->segCount = 0;
  t->endCode.clear();
  t->startCode.clear();
  t->idDelta.clear();
  t->rangeWords.clear();
}

uint16_t lookupFont(LWUnicodeTable* t, uint32_t code) {
  switch (t->type) {
    case LWUnicodeTableFormat4Symbol:
      // A symbol table differs only in this conversion of the code and then shares the format-4
      // search.
      code = LWConvertToSymbolEncoding(code);
      [[fallthrough]];
    case LWUnicodeTableFormat4Blocked:
      // The type is tested again because symbol tables fall through this label too, and the block
      // does not apply to them.
      if (t->type == LWUnicodeTableFormat4Blocked && isBlockedPrivateRange(code)) return 0xFFFF;
      [[fallthrough]];
    case LWUnicodeTableFormat4: {
      if (code > 0xFFFF || t->segCount == 0) return 0xFFFF;
      const uint64_t cache = __atomic_load_n(&t->lookupCache, __ATOMIC_RELAXED);
      uint16_t segment = uint16_t(cache >> 32);
      if (code < (cache & 0xFFFF) || code > ((cache >> 16) & 0xFFFF) || segment >= t->segCount) {
        // Finds the first segment that ends at or after the code, which needs ascending end codes.
        // With segments 0x41 to 0x5A and 0x61 to 0x7A, code 0x5C lands on the second, whose start
        // is larger, so there is no glyph.
        auto it = std::lower_bound(t->endCode.begin(), t->endCode.end(), static_cast<uint16_t>(code));
        if (it == t->endCode.end()) return 0xFFFF;
        segment = static_cast<uint16_t>(it - t->endCode.begin());
        if (t->startCode[segment] > code) return 0xFFFF;
        storeSegmentCache(t, t->startCode[segment], t->endCode[segment], segment);
      }
      // 0xFFFF belongs to the closing segment and is no character, even if a segment covers it.
      if (code == 0xFFFF) return 0xFFFF;
      uint16_t g = format4Glyph(t, segment, code);
      return g == 0 && t->rangeWords[segment] != 0 ? 0xFFFF : g;
    }
    case LWUnicodeTableFormat12: {
      if (t->groups.empty()) return 0xFFFF;
      const uint64_t cachedGroup = __atomic_load_n(&t->lookupCache, __ATOMIC_RELAXED);
      // For this format the cached word is a group index. One beyond the groups falls back to
      // group 0, which exists because the empty case has already returned.
      const LWCmapGroup* cached = &t->groups[cachedGroup < t->groups.size() ? cachedGroup : 0];
      // Glyphs run in step with codes: a group from 0x1F600 with glyph 500 gives 503 for 0x1F603.
      if (code >= cached->start && code <= cached->end) return static_cast<uint16_t>(cached->glyph + (code - cached->start));
      auto it = std::lower_bound(t->groups.begin(), t->groups.end(), code,
                                 [](const LWCmapGroup& g, uint32_t c) { return g.end < c; });
      if (it == t->groups.end() || it->start > code) return 0xFFFF;
      __atomic_store_n(&t->lookupCache, uint64_t(it - t->groups.begin()), __ATOMIC_RELAXED);
      return static_cast<uint16_t>(it->glyph + (code - it->start));
    }
    case LWUnicodeTableSingleGlyph:
      return t->singleGlyph;
    case LWUnicodeTableFormat10:
      if (code >= t->startCode10 && code - t->startCode10 < t->glyphs10.size()) return t->glyphs10[code - t->startCode10];
      return 0xFFFF;
    default: {
      if (code > 0xFFFF) return 0xFFFF;
      // The list must be sorted by code. Of several entries for one code the first is found, which
      // after the stable sort is the one added first.
      auto it = std::lower_bound(t->flat.begin(), t->flat.end(), static_cast<uint16_t>(code),
                                 [](const LWFlatCmapEntry& e, uint16_t c) { return e.code < c; });
      return it != t->flat.end() && it->code == code ? it->glyph : 0xFFFF;
    }
  }
}

// The forms the Hebrew repairs work on. Symbol, format 10, format 12 and single-glyph tables are
// left as they were built.
bool eligible(const LWUnicodeTable* t) {
  return t->type == LWUnicodeTableFlat || t->type == LWUnicodeTableFlatSorted || t->type == LWUnicodeTableFormat4 ||
         t->type == LWUnicodeTableFormat4Blocked;
}
bool has(LWUnicodeTable* t, uint32_t c) { return UnicodeTableLookupGlyphID(t, c) != 0xFFFF; }
bool hasHebrewLetters(LWUnicodeTable* t) { return has(t, 0x05D0) && has(t, 0x05E9) && has(t, 0x05EA); }

// Replaces the table by the rows whose Mac code has a non-zero glyph in the Mac subtable at offset.
void replaceFromMacRows(LWUnicodeTable* t, const uint8_t* cmap, uint32_t size, uint32_t offset, uint16_t numGlyphs,
                        uint8_t skipA, uint8_t skipB) {
  uint16_t format = LWReadU16BE(cmap + offset);
  // These tests come before the list is cleared, so an unsuitable subtable leaves the table as it
  // was. Format 6 has to start at 0 and cover all 256 bytes.
  if (format == 6) {
    if (uint64_t(offset) + 10 > size || LWReadU16BE(cmap + offset + 6) != 0 || LWReadU16BE(cmap + offset + 8) != 256)
      return;
  } else if (format != 0) {
    return;
  }
  t->flat.clear();
  for (const MacHebrewRow& row : macHebrewRows()) {
    // No row has byte 0, so passing 0 for a skip value skips nothing.
    if (row.mac == skipA || row.mac == skipB) continue;
    uint16_t g = macSubtableGlyph(cmap, size, offset, row.mac, true);
    if (g != 0 && g != 0xFFFF) addFlat(t, row.unicode, g, numGlyphs);
  }
  UnicodeTableSort(t);
}

}  // namespace

bool isBlockedPrivateRange(uint32_t codePoint) {
  // The range test also keeps the cast honest: 0x1E802 would be cut to 0xE802 and found.
  if (codePoint < 0xE802 || codePoint > 0xE83B) return false;
  return std::binary_search(std::begin(kBlocked), std::end(kBlocked), static_cast<uint16_t>(codePoint));
}

bool UTContainsBlockedPrivateRangeCharacters(LWUnicodeTable* table) {
  // Has to run before the table's type becomes LWUnicodeTableFormat4Blocked; from then on
  // lookupFont answers 0xFFFF for these codes and the result would be false.
  for (uint16_t c : kBlocked) {
    if (lookupFont(table, c) != 0xFFFF) return true;
  }
  return false;
}

LWUnicodeTable* UTAllocateSingleGIDTable(uint16_t glyph) {
  auto* t = new LWUnicodeTable;
  t->type = LWUnicodeTableSingleGlyph;
  t->singleGlyph = glyph;
  return t;
}

void UnicodeTableDispose(LWUnicodeTable* table) { delete table; }

void UnicodeTableSort(LWUnicodeTable* table) {
  if (table->type != LWUnicodeTableFlat && table->type != LWUnicodeTableFlatSorted) return;
  // The sort is stable so that, among entries with the same code, the one added first stays in
  // front and wins the search.
  std::stable_sort(table->flat.begin(), table->flat.end(),
                   [](const LWFlatCmapEntry& a, const LWFlatCmapEntry& b) { return a.code < b.code; });
}

bool UnicodeTableCheckSorted(const LWUnicodeTable* table) {
  if (table->type != LWUnicodeTableFlat && table->type != LWUnicodeTableFlatSorted) return true;
  for (size_t i = 1; i < table->flat.size(); ++i) {
    // Equal neighbours fail as well, so a true answer for a flat table also means no code occurs
    // twice.
    if (table->flat[i].code <= table->flat[i - 1].code) return false;
  }
  return true;
}

void UnicodeTableConvertToFlatSortedFormat(LWUnicodeTable* table, bool block) {
  // A table that is already flat is left alone, and block then removes nothing from it.
  if (table->type != LWUnicodeTableFormat4 && table->type != LWUnicodeTableFormat4Blocked) return;
  std::vector<LWFlatCmapEntry> entries;
  // The font's glyph count is not at hand here; the segments were checked against it before the
  // table got its format-4 type, so the limit of 0xFFFF serves in its place. The entries are taken
  // before the segments are cleared.
  flattenFormat4(table, &entries, block, 0xFFFF);
  clearFormat4(table);
  table->flat = std::move(entries);
  table->type = LWUnicodeTableFlatSorted;
  UnicodeTableSort(table);
}

void UnicodeTableDump(const LWUnicodeTable* table) {
  if (table->type >= LWUnicodeTableFormat4 && table->type <= LWUnicodeTableFormat4Symbol) {
    for (uint32_t i = 0; i < table->segCount; ++i) {
      pf::log("segment %d: %X, %X", int(i), unsigned(table->startCode[i]), unsigned(table->endCode[i]));
    }
  } else {
    pf::log("no dump available for format");
  }
}

namespace {
// Whether the code point is one the map answers before the font (most text never meets one).
inline bool answeredBeforeTheFont(uint32_t c) {
  // A coarse test that spares ordinary text the switch. It may let in too much, as with U+2014,
  // which matches no case and goes on to the font.
  if (c < 0x2002) return c <= 0x0D || c == 0xA0 || c == 0xAD;
  if (c <= 0x202F) return true;
  return c >= 0xF41A && (c <= 0xF500 || c >= 0xFEFF);
}
}  // namespace

uint16_t UnicodeTableLookupGlyphID(LWUnicodeTable* table, uint32_t c) {
  for (int again = 0; again < 2; ++again) {
    if (answeredBeforeTheFont(c)) {
      // These answers come without asking the font, so a glyph it has for U+2003, say, is not
      // used. The values from 0xFFE6 up are markers and must not be used to index glyph data.
      switch (c) {
        case 0x0003: case 0xF41B: return 0xFFFD;
        case 0x0009: case 0xFFFC: return 1;
        case 0x000C: return 0xFFEB;
        case 0x000D: return 0xFFEC;
        case 0x00AD: return 0xFFEA;
        case 0x2002: return 0xFFF9;
        case 0x2003: return 0xFFF8;
        case 0x2009: return 0xFFF7;
        case 0x200A: return 0xFFF6;
        case 0x200B: case 0xFEFF: return 0xFFFC;
        case 0x2028: return 0xFFED;
        case 0x202F: return 0xFFF5;
        case 0xF41A: return 0xFFE6;
        // Takes the font's space glyph: the break leaves the switch, not the loop, and the lookup
        // below runs with 0x20.
        case 0x00A0: case 0xF500: c = 0x20; break;
        default: break;
      }
    }
    uint16_t g = lookupFont(table, c);
    if (g != 0xFFFF) return g;
    // Stand-ins for characters the font lacks; a stand-in is looked up once more from the start.
    if (c == 0x05BE) { c = 0x2013; continue; }
    if (c >= 0x2010 && c <= 0x2012) { c = 0x2D; continue; }
    if (c == 0xFBE8) { c = 0xFEF3; continue; }
    if (c == 0xFBE9) { c = 0xFEF4; continue; }
    // The joiners get the same marker as U+200B, but only after the font was found to lack them.
    if (c == 0x200C || c == 0x200D) return 0xFFFC;
    if (c >= 0xF300 && c <= 0xF302) return 0xFFFD;
    if (c == 0xF400 || c == 0xF40E || c == 0xF600 || (c >= 0xF6FB && c <= 0xF702) || (c >= 0xF7EC && c <= 0xF800))
      return 1;
    if (c == 0xF40F) return 0xFFE3;
    if (c == 0xF410) return 0xFFE4;
    if (c == 0xF501) return 0xFFE9;
    if (c == 0xF502) return 0xFFE8;
    if (c == 0xF503) return 0xFFE7;
    return 0xFFFF;
  }
  return 0xFFFF;
}

// ---------------------------------------------------------------------------------------------------- subtables

bool ChooseBestTable(const uint8_t* cmap, uint32_t size, uint16_t* platform, uint16_t* encoding, uint16_t* format) {
  std::vector<CmapRecord> records = cmapRecords(cmap, size);
  if (records.empty()) return false;
  const CmapRecord *unicode4 = nullptr, *macRoman = nullptr, *macScript = nullptr, *any12 = nullptr,
                   *windows4 = nullptr, *unicode10 = nullptr, *symbol = nullptr;
  // A later record of a kind replaces an earlier one. The order of the tests matters: a Mac record
  // with format 12, for example, fails the Mac test and counts as any12.
  for (const CmapRecord& r : records) {
    if (r.platform == 0 && r.format == 4) {
      unicode4 = &r;
    } else if (r.platform == 1 && (r.format == 0 || r.format == 6)) {
      (r.encoding == 0 ? macRoman : macScript) = &r;
    } else if (r.format == 12) {
      any12 = &r;
    } else if (r.platform == 3 && r.encoding == 1 && r.format == 4) {
      windows4 = &r;
    } else if (r.platform == 0 && r.format == 10) {
      unicode10 = &r;
    } else if (r.platform == 3 && r.encoding == 0 && r.format == 4) {
      symbol = &r;
    }
  }
  const CmapRecord* chosen = nullptr;
  // A symbol subtable goes before all others unless the font also has a Mac subtable for a script
  // other than Roman; then the fixed order below decides and symbol is not in it.
  if (symbol && !macScript) {
    chosen = symbol;
  } else {
    for (const CmapRecord* r : {any12, unicode4, windows4, unicode10, macScript, macRoman}) {
      if (r) {
        chosen = r;
        break;
      }
    }
  }
  // No kind matched, so the first record is taken whatever its format; creation then may find
  // nothing to copy and returns an empty map.
  if (!chosen) chosen = &records.front();
  *platform = chosen->platform;
  *encoding = chosen->encoding;
  *format = chosen->format;
  return true;
}

uint32_t GetCmapSubtable(const uint8_t* cmap, uint32_t size, uint16_t platform, uint16_t encoding) {
  // The first record of the pair is returned, and 0 stands for none.
  for (const CmapRecord& r : cmapRecords(cmap, size)) {
    if (r.platform == platform && r.encoding == encoding) return r.offset;
  }
  return 0;
}

bool hasMacScriptTable(const uint8_t* cmap, uint32_t size, uint16_t script) {
  return GetCmapSubtable(cmap, size, 1, script) != 0;
}

const uint16_t* GetMacScriptToUnicodeTable(uint16_t script) {
  switch (script) {
    case 0: return LWCodePageMacRoman;
    case 4: return LWCodePageMacArabic;
    case 5: return LWCodePageMacHebrew;
    case 6: return LWCodePageMacGreek;
    case 7: return LWCodePageMacCyrillic;
    case 29: return LWCodePageMacCentralEuropean;
    case 32: return LWCodePageSymbol;
    // A script without a table gives null, and the Mac formats then add no entries.
    default: return nullptr;
  }
}

const char* cmapPlatformType(uint16_t platform) {
  static const char* names[] = {"kFontUnicodePlatform", "kFontMacintoshPlatform", "kFontReservedPlatform",
                                "kFontMicrosoftPlatform", "kFontCustomPlatform"};
  return platform < 5 ? names[platform] : "unknown";
}

void LogAvailableCmaps(LWFontTableSource* font) {
  pf::Ref<pf::Data> cmap = font ? font->getTableWithTag(LWTag("cmap")) : nullptr;
  if (!cmap) {
    pf::log("Can't get cmap");
    return;
  }
  int i = 0;
  for (const CmapRecord& r : cmapRecords(cmap->bytes(), static_cast<uint32_t>(cmap->length()))) {
    pf::log("%d: %@, script: %d, format: %d", i++, pf::String(cmapPlatformType(r.platform)), int(r.encoding),
            int(r.format));
  }
}

// ---------------------------------------------------------------------------------------------------- building

LWUnicodeTable* UnicodeTableCreate(LWFontTableSource* font) {
  if (!font) return nullptr;
  pf::Ref<pf::Data> cmap = font->getTableWithTag(LWTag("cmap"));
  if (!cmap) return nullptr;
  return UnicodeTableCreateFromCmap(cmap->bytes(), static_cast<uint32_t>(cmap->length()), font->numberOfGlyphs(),
                                    font->getFontFamilyResourceID());
}

LWUnicodeTable* UnicodeTableCreateFromCmap(const uint8_t* cmap, uint32_t size, uint16_t numGlyphs,
                                           uint16_t familyResourceID) {
  uint16_t platform = 0, encoding = 0, format = 0;
  if (!ChooseBestTable(cmap, size, &platform, &encoding, &format)) return nullptr;
  uint32_t offset = GetCmapSubtable(cmap, size, platform, encoding);
  auto* t = new LWUnicodeTable;
  // The record found by platform and encoding may be another of that pair; take the format it really has.
  format = LWReadU16BE(cmap + offset);
  const uint8_t* sub = cmap + offset;
  // Counts to the end of the whole 'cmap', so a subtable's own length field plays no part in the
  // limits below.
  uint32_t available = size - offset;
  if (format == 4) {
    bool clean = false;
    // Clean segments are searched in place. Otherwise they are flattened, which drops the bad
    // mappings one by one; when copyFormat4 refused the arrays, nothing was filled and the list
    // stays empty.
    if (copyFormat4(t, sub, available, numGlyphs, &clean) && clean) {
      t->type = (platform == 3 && encoding == 0) ? LWUnicodeTableFormat4Symbol : LWUnicodeTableFormat4;
    } else {
      std::vector<LWFlatCmapEntry> entries;
      if (!t->rangeWords.empty() || t->segCount) flattenFormat4(t, &entries, false, numGlyphs);
      clearFormat4(t);
      t->flat = std::move(entries);
      t->type = LWUnicodeTableFlat;
    }
  } else if (format == 0 && platform == 1) {
    const uint16_t* script = GetMacScriptToUnicodeTable(encoding);
    if (script && available >= 262) {
      for (int i = 0; i < 256; ++i) {
        // 0xFFFD in the script table marks a byte without a character.
        if (script[i] != 0xFFFD) addFlat(t, script[i], sub[6 + i], numGlyphs);
      }
    }
  } else if (format == 6 && platform == 1) {
    const uint16_t* script = GetMacScriptToUnicodeTable(encoding);
    if (script && available >= 10) {
      uint32_t first = LWReadU16BE(sub + 6), count = LWReadU16BE(sub + 8);
      // The script table has 256 entries, which bounds first + i, and a cut-off glyph array is
      // read as far as it goes.
      for (uint32_t i = 0; i < count && first + i <= 255 && 10 + 2 * uint64_t(i) + 2 <= available; ++i) {
        if (script[first + i] != 0xFFFD) addFlat(t, script[first + i], LWReadU16BE(sub + 10 + 2 * i), numGlyphs);
      }
    }
  } else if (format == 12 && available >= 16) {
    uint32_t count = LWReadU32BE(sub + 12);
    t->type = LWUnicodeTableFormat12;
    for (uint64_t i = 0; i < count && 16 + 12 * i + 12 <= available; ++i) {
      const uint8_t* g = sub + 16 + 12 * i;
      LWCmapGroup group{LWReadU32BE(g), LWReadU32BE(g + 4), LWReadU32BE(g + 8)};
      if (group.start > group.end || group.end > 0x10FFFF) continue;
      // A group is dropped whole when its last glyph is outside the font: glyph 900 with 256 codes
      // ends at 1155, too far for 1000 glyphs.
      if (uint64_t(group.glyph) + (group.end - group.start) >= numGlyphs) continue;
      t->groups.push_back(group);
    }
    // Sorting by start makes overlaps show up between neighbours; once these are removed the ends
    // ascend too, as the search in lookupFont requires.
    std::sort(t->groups.begin(), t->groups.end(),
              [](const LWCmapGroup& a, const LWCmapGroup& b) { return a.start < b.start; });
    // Overlapping groups: the earlier one keeps its code points.
    std::vector<LWCmapGroup> kept;
    for (const LWCmapGroup& g : t->groups) {
      // The overlapping group goes entirely: after 0x20 to 0x7E, a group 0x70 to 0x90 is dropped
      // and 0x7F to 0x90 have no glyph.
      if (!kept.empty() && g.start <= kept.back().end) continue;
      kept.push_back(g);
    }
    t->groups = std::move(kept);
  } else if (format == 10 && available >= 20) {
    t->type = LWUnicodeTableFormat10;
    t->startCode10 = LWReadU32BE(sub + 12);
    uint32_t count = LWReadU32BE(sub + 16);
    for (uint64_t i = 0; i < count && 20 + 2 * i + 2 <= available && t->startCode10 + i <= 0x10FFFF; ++i) {
      uint16_t g = LWReadU16BE(sub + 20 + 2 * i);
      // A glyph outside the font still takes its place as 0xFFFF, because the position in the
      // array is the code's distance from startCode10.
      t->glyphs10.push_back(g < numGlyphs ? g : 0xFFFF);
    }
  }
  // The repairs look characters up, so the flat list has to be sorted before them.
  UnicodeTableSort(t);
  HackUnicodeTableIfNeeded(t, cmap, size, numGlyphs, familyResourceID);
  return t;
}

// ---------------------------------------------------------------------------------------------------- repairs

bool CheckForRegularTruTypeUnicode(LWUnicodeTable* table, const uint8_t* cmap, uint32_t size) {
  return eligible(table) && hasMacScriptTable(cmap, size, 5);
}

void HackUnicodeTableIfNeeded(LWUnicodeTable* t, const uint8_t* cmap, uint32_t size, uint16_t numGlyphs,
                              uint16_t familyResourceID) {
  if (!eligible(t)) return;
  // Fonts that put ligatures on the blocked private code points: those code points are never answered.
  if (hasHebrewLetters(t) && UTContainsBlockedPrivateRangeCharacters(t) && t->type == LWUnicodeTableFormat4) {
    t->type = LWUnicodeTableFormat4Blocked;
  }
  uint32_t macHebrew = GetCmapSubtable(cmap, size, 1, 5);
  uint32_t macRoman = GetCmapSubtable(cmap, size, 1, 0);
  bool hasAlef = has(t, 0x05D0);
  // All three letters must be missing. One that is present leads on to the later repairs instead.
  if (macHebrew && !hasAlef && !has(t, 0x05E9) && !has(t, 0x05EA)) {
    // Old Hebrew TrueType: the Unicode map lacks the letters; the Mac Hebrew subtable has them.
    UnicodeTableConvertToFlatSortedFormat(t, true);
    replaceFromMacRows(t, cmap, size, macHebrew, numGlyphs, 0, 0);
    return;
  }
  if (hasHebrewLetters(t) && lookupFont(t, 0x05DC) == lookupFont(t, 0x00CF) &&
      lookupFont(t, 0x05D7) == lookupFont(t, 0x00C1) && lookupFont(t, 0x05EA) == lookupFont(t, 0x02D9)) {
    // Hebrew fonts whose letters sit on Latin code points: rebuild from the Mac Roman subtable's bytes.
    UnicodeTableConvertToFlatSortedFormat(t, true);
    if (macRoman && LWReadU16BE(cmap + macRoman) == 0 && uint64_t(macRoman) + 262 <= size) {
      // Dalet and nun keep the glyphs of the old map, so they are read before it is cleared. A
      // missing one is 0xFFFF, which addFlat drops.
      uint16_t dalet = UnicodeTableLookupGlyphID(t, 0x05D3), nun = UnicodeTableLookupGlyphID(t, 0x05E0);
      t->flat.clear();
      for (const MacHebrewRow& row : macHebrewRows()) {
        // Leaves out the ligature rows for 0xE831 and 0xE83B.
        if (row.mac == 0x5B || row.mac == 0x5C) continue;
        uint16_t g = row.unicode == 0x05D3 ? dalet : row.unicode == 0x05E0 ? nun : cmap[macRoman + 6 + row.mac];
        addFlat(t, row.unicode, g, numGlyphs);
      }
      UnicodeTableSort(t);
    }
    return;
  }
  if (macHebrew) {
    // Hebrew fonts with private ligatures: add them from the Mac Hebrew subtable.
    UnicodeTableConvertToFlatSortedFormat(t, true);
    if (LWReadU16BE(cmap + macHebrew) == 0 && uint64_t(macHebrew) + 262 <= size) {
      for (const MacHebrewRow& row : macHebrewRows()) {
        if (isPrivateLigatureRow(row.mac)) addFlat(t, row.unicode, cmap[macHebrew + 6 + row.mac], numGlyphs);
      }
      UnicodeTableSort(t);
    }
    return;
  }
  // Family IDs above 0x4000 come in blocks of 512 per script. Block 4 is 18432 to 18943, the
  // Hebrew one; 0xFFFF means the family has no ID, as LWPlatformFont answers.
  if (!hasAlef && macRoman && familyResourceID != 0xFFFF && familyResourceID > 0x4000 &&
      (familyResourceID - 0x4000) / 512 == 4) {
    // Hebrew Type 1 fonts known only by their family resource: the Mac Roman subtable holds Hebrew.
    UnicodeTableConvertToFlatSortedFormat(t, true);
    // Bytes 0x46 and 0x47, the rows for 0xE812 and 0xE811, are left out here.
    replaceFromMacRows(t, cmap, size, macRoman, numGlyphs, 0x46, 0x47);
  }
}
