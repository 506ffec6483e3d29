// The substitution and positioning engines run on any layout tables the checks accept: every lookup of 'GSUB' and
// 'GPOS', the Arabic and Syriac form features and the chaining repair, over glyphs taken from the font's glyph range,
// must end without crashing, hanging or leaving glyph counts inconsistent.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "layout/fonts/LWOTCommon.h"
#include "layout/fonts/LWSFNTFile.h"
#include "layout/opentype/LWOTEngine.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::Ref<LWSFNTFile> file = LWSFNTFile::initWithFileData(pf::Data::withBytes(data, size));
  if (!file) return 0;
  // Answers null when the font lacks the table, and the code below goes on with whichever tables
  // it has.
  auto load = [&](uint32_t tag, LWOTLayoutTable::Kind kind) -> std::unique_ptr<LWOTLayoutTable> {
    uint32_t length = 0;
    const uint8_t* bytes = file->tableBytes(tag, &length);
    return bytes ? LWOTLayoutTable::load(bytes, length, kind) : nullptr;
  };
  auto gdef = load(LWTag("GDEF"), LWOTLayoutTable::GDEF);
  auto gsub = load(LWTag("GSUB"), LWOTLayoutTable::GSUB);
  auto gpos = load(LWTag("GPOS"), LWOTLayoutTable::GPOS);
  // GDEF alone gives the engines no lookups to run.
  if (!gsub && !gpos) return 0;
  // A null result keeps the table as it is. The swap must come before sub takes its raw pointer,
  // which would dangle if gsub were replaced later.
  if (gsub)
    if (auto fixed = LWGSUB_FixChainingBacktracks(*gsub)) gsub = std::move(fixed);
  // A font with no glyphs counts as one, since the remainder below would otherwise divide by zero;
  // every glyph ID is then 0.
  uint32_t glyphCount = file->numberOfGlyphs() ? file->numberOfGlyphs() : 1;
  GGGlyphBufferHeld held = GG_AllocHeld();
  GGGlyphBuffer* buffer = held.get();
  for (uint32_t i = 0; i < 24; ++i) {
    GGGlyph g{};
    // Stays inside the font's range while varying with the input: for i = 2, a byte of 5 and 10
    // glyphs, (14 + 5) % 10 = 9.
    g.fGlyphGID = uint16_t((i * 7 + data[i % size]) % glyphCount);
    g.fGlyphCharacterCount = 1;
    g.fGlyphOffset = i;
    g.fGlyphContextualFormType = uint16_t(i % 7);
    // The first twelve glyphs get level 0 and the last twelve level 1, so lookups also meet a
    // change of direction.
    g.fGlyphDirLevel = int16_t(i / 12);
    GG_AppendGlyph(buffer, g);
  }
  LWGDEF_ProcessGlyphs(gdef.get(), buffer->glyphs, buffer->count, true);
  LWGSUB sub{gsub.get(), gdef.get()};
  // Substitution can lengthen the buffer, so the count is read afresh for each lookup. The limit
  // stops runaway growth: if each lookup doubled the 24 glyphs, the loop would end after eight, at
  // 6144.
  for (uint16_t k = 0; gsub && k < gsub->lookupCount() && buffer->count < 4096; ++k)
    LWGSUB_ApplyLookup(sub, k, buffer, 0, buffer->count, 0, buffer->count);
  LWGSUB_ApplyArabicCursiveFeatures(sub, LWOTDefaultLanguage, buffer, 0, buffer->count);
  LWGSUB_ApplySyriacCursiveFeatures(sub, LWOTDefaultLanguage, buffer, 0, buffer->count);
  uint32_t characters = 0;
  for (uint32_t i = 0; i < buffer->count; ++i) characters += buffer->glyphs[i].fGlyphIsPartial ? 0 : 1;
  (void)characters;
  LWGPOS pos{gpos.get(), gdef.get()};
  // Both directions use the same buffer, so positions are set anew before each pass and adjusted
  // once all its lookups have run.
  for (bool rtl : {false, true}) {
    GG_SetNextPos(buffer, 0, 0, 0, buffer->count);
    GG_SetPositionAsRTL(buffer, rtl);
    for (uint16_t k = 0; gpos && k < gpos->lookupCount(); ++k)
      LWGPOS_ApplyLookup(pos, k, buffer, 0, buffer->count, 0, buffer->count);
    GG_AdjustToPosition(buffer, buffer->count);
  }
  return 0;
}
