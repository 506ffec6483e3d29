#pragma once
// The other tables a font object reads: advance widths ('hhea', 'hmtx', 'head'), strings of the 'name' table and
// glyph names of the 'post' table. Every read is checked against the table's length.

#include <cstdint>
#include <vector>

#include "platform/foundation/String.h"

class LWFontTableSource;

// One em width per glyph; empty when 'hhea', 'hmtx' or 'head' is missing or does not hold.
std::vector<float> GetWidthsTable(LWFontTableSource* font);
// One design-unit width per glyph; empty when 'hhea' or 'hmtx' is missing or does not hold.
std::vector<uint16_t> GetDesignUnitsWidthTable(LWFontTableSource* font);
// The string of the first record with all four IDs: Unicode and Windows records as UTF-16, Mac records through the
// code page of their script, others as ASCII. Null when there is none.
pf::String GetNameTableString(LWFontTableSource* font, uint16_t platformID, uint16_t encodingID, uint16_t languageID,
                              uint16_t nameID);

// Glyph names of a version-2.0 'post' table (big-endian bytes).
int32_t POST_CountNames(const uint8_t* post, uint32_t size);
// The first glyph whose name index is 258 + nameIndex, or 0xFFFF.
uint16_t POST_LookupGlyphIndex(const uint8_t* post, uint32_t size, int32_t nameIndex);
// The index among the font's own names of the name, or -1.
int32_t POST_LookupGlyphName(const uint8_t* post, uint32_t size, const char* name);
void POST_DumpNames(const uint8_t* post, uint32_t size);
// The glyph of a name in the font's own names (the 258 standard names are not searched), or 0xFFFF.
uint16_t LookupGlyphName(LWFontTableSource* font, const char* name);
