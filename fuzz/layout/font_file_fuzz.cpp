// Font files are outside input (installed fonts, fonts that come with documents): the table directory, the
// character map with its repairs, the OpenType layout tables, widths, names and glyph names must fail cleanly on any
// bytes, and every glyph a character map answers must be a glyph of the font or a special glyph ID.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "layout/fonts/LWFontTables.h"
#include "layout/fonts/LWOTCommon.h"
#include "layout/fonts/LWSFNTFile.h"
#include "layout/fonts/LWUnicodeTable.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::Ref<LWSFNTFile> file = LWSFNTFile::initWithFileData(pf::Data::withBytes(data, size));
  if (!file) return 0;
  uint16_t glyphs = file->numberOfGlyphs();
  uint32_t length = 0;
  if (const uint8_t* cmap = file->tableBytes(LWTag("cmap"), &length)) {
    // The family resource that marks an old Hebrew Type 1 font, to reach that repair too.
    for (uint16_t resource : {uint16_t(0xFFFF), uint16_t(0x4000 + 4 * 512)}) {
      LWUnicodeTableHeld held(UnicodeTableCreateFromCmap(cmap, length, glyphs, resource));
      LWUnicodeTable* table = held.get();
      if (!table) continue;
      for (uint32_t c : {0x20u, 0x41u, 0xE9u, 0x5D0u, 0x5EAu, 0x627u, 0xE802u, 0xF041u, 0xFFFFu, 0x1F600u}) {
        uint16_t g = UnicodeTableLookupGlyphID(table, c);
        if (g >= glyphs && g < 0xFFE3 && g != 1 && !(g == 0 && glyphs == 0)) abort();
      }
    }
  }
  const uint32_t tags[3] = {LWTag("GSUB"), LWTag("GPOS"), LWTag("GDEF")};
  const LWOTLayoutTable::Kind kinds[3] = {LWOTLayoutTable::GSUB, LWOTLayoutTable::GPOS, LWOTLayoutTable::GDEF};
  for (int i = 0; i < 3; ++i) {
    const uint8_t* bytes = file->tableBytes(tags[i], &length);
    if (!bytes) continue;
    auto table = LWOTLayoutTable::load(bytes, length, kinds[i]);
    if (!table || kinds[i] == LWOTLayoutTable::GDEF) continue;
    // Walk everything the checks vouched for.
    LWOTHeld<LWTA> scripts = LWOTHold(LWOT_GetScriptArray(table.get()));
    for (uint32_t s : scripts->tags) {
      LWOTHeld<LWTA> languages = LWOTHold(LWOT_GetLanguageArray(table.get(), s));
      for (uint32_t l : languages->tags) {
        LWOTHeld<LWTA> features = LWOTHold(LWOT_GetFeatureArray(table.get(), s, l));
        for (uint32_t f : features->tags) LWOTHold(LWOT_GetLookupArray(table.get(), s, l, f));
      }
    }
    for (uint16_t k = 0; k < table->lookupCount(); ++k) {
      LWOTHold(LWOT_GetLookupAndSubtableTypes(table.get(), k));
      for (uint16_t j = 0; j < table->subtableCount(k); ++j) {
        const uint16_t* sub = table->subtable(k, j);
        if (sub[0] != 3) GetCoverageIndex(table->at(table->subtableOffset(k, j) + sub[1]), 5);
      }
    }
  }
  GetWidthsTable(file.get());
  GetDesignUnitsWidthTable(file.get());
  GetNameTableString(file.get(), 1, 0, 0, 4);
  GetNameTableString(file.get(), 3, 1, 0x409, 4);
  LookupGlyphName(file.get(), "kashidaautoarabic");
  return 0;
}
