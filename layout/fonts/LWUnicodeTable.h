#pragma once
// A font's character-to-glyph map, built once from its 'cmap' table: the best subtable is chosen, checked and copied
// into a compact host-order form, and the maps of a family of old Hebrew fonts are repaired from the Mac Hebrew
// mappings. A lookup first answers the word processor's control and object characters with their special glyph
// IDs, then the font, then a few stand-ins for characters the font lacks.
//
// Every glyph a table answers lies below the font's glyph count (or is a special glyph ID); a subtable whose offsets,
// counts or glyph IDs do not hold is copied entry by entry with the bad entries left out, so the lookups read
// without checks.

#include <cstdint>
#include <memory>
#include <vector>


class LWFontTableSource;

enum : uint32_t {
  LWUnicodeTableFlat = 0,
  LWUnicodeTableFlatSorted = 1,
  LWUnicodeTableFormat12 = 2,
  LWUnicodeTableFormat4 = 3,
  LWUnicodeTableFormat4Blocked = 4,
  LWUnicodeTableFormat4Symbol = 5,
  LWUnicodeTableSingleGlyph = 6,
  LWUnicodeTableFormat10 = 7,
};

struct LWFlatCmapEntry {
  uint16_t code;
  uint16_t glyph;
};

struct LWCmapGroup {
  uint32_t start, end, glyph;
};

struct LWUnicodeTable {
  uint32_t type = LWUnicodeTableFlat;
  std::vector<LWFlatCmapEntry> flat;      // types 0, 1
  // Types 3, 4, 5: the format-4 arrays in host order.
  uint16_t segCount = 0;
  std::vector<uint16_t> endCode, startCode, idDelta;
  std::vector<uint16_t> rangeWords;       // idRangeOffset array followed by the glyph array, as in the subtable
  std::vector<LWCmapGroup> groups;        // type 2, sorted, not overlapping
  // The last hit, one word read and written whole (lookups may run on several threads at once): the segment's
  // first and last code and its index (16 bits each, an empty range when first > last) for types 3, 4 and 5, the
  // group's index for type 2.
  uint64_t lookupCache = 1;
  uint32_t startCode10 = 0;               // type 7
  std::vector<uint16_t> glyphs10;
  uint16_t singleGlyph = 0xFFFF;          // type 6
};

// Building and freeing.
LWUnicodeTable* UnicodeTableCreate(LWFontTableSource* font);
// The same from the 'cmap' bytes and the glyph count, with the family resource for the repairs.
LWUnicodeTable* UnicodeTableCreateFromCmap(const uint8_t* cmap, uint32_t size, uint16_t numGlyphs,
                                           uint16_t familyResourceID = 0xFFFF);
LWUnicodeTable* UTAllocateSingleGIDTable(uint16_t glyph);
void UnicodeTableDispose(LWUnicodeTable* table);
// Holds a table from the building functions and disposes of it.
struct LWUnicodeTableDisposer {
  void operator()(LWUnicodeTable* table) const { UnicodeTableDispose(table); }
};
using LWUnicodeTableHeld = std::unique_ptr<LWUnicodeTable, LWUnicodeTableDisposer>;
void UnicodeTableSort(LWUnicodeTable* table);
bool UnicodeTableCheckSorted(const LWUnicodeTable* table);
// A format-4 table (types 3, 4) becomes a sorted flat table; block leaves out the blocked private code points.
void UnicodeTableConvertToFlatSortedFormat(LWUnicodeTable* table, bool block);
void UnicodeTableDump(const LWUnicodeTable* table);

// The glyph of a code point, a special glyph ID, or 0xFFFF when the font has none.
uint16_t UnicodeTableLookupGlyphID(LWUnicodeTable* table, uint32_t codePoint);
bool isBlockedPrivateRange(uint32_t codePoint);
bool UTContainsBlockedPrivateRangeCharacters(LWUnicodeTable* table);

// Subtables of the big-endian 'cmap' (checked: records outside the table are passed over).
bool ChooseBestTable(const uint8_t* cmap, uint32_t size, uint16_t* platform, uint16_t* encoding, uint16_t* format);
// The subtable's offset in the table, 0 when there is none.
uint32_t GetCmapSubtable(const uint8_t* cmap, uint32_t size, uint16_t platform, uint16_t encoding);
bool hasMacScriptTable(const uint8_t* cmap, uint32_t size, uint16_t script);
// 256 UTF-16 units of the bytes of a Mac script, or null when the script has no single-byte table.
const uint16_t* GetMacScriptToUnicodeTable(uint16_t script);
const char* cmapPlatformType(uint16_t platform);
void LogAvailableCmaps(LWFontTableSource* font);

// The Hebrew repairs, run by UnicodeTableCreate after sorting.
void HackUnicodeTableIfNeeded(LWUnicodeTable* table, const uint8_t* cmap, uint32_t size, uint16_t numGlyphs,
                              uint16_t familyResourceID);
bool CheckForRegularTruTypeUnicode(LWUnicodeTable* table, const uint8_t* cmap, uint32_t size);
