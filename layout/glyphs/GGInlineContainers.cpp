/*
 * Replaces stretches of a line's glyphs that belong to one inline segment with a single container
 * glyph, editing the line buffer in place. The scan takes neighbouring glyphs with the same inline
 * dictionary as one piece, packs a copy of it for the factory and, if a container with a glypher
 * comes back, merges the originals and appends a run for the merged glyph. Pieces that have no
 * known kind, are too long or are refused by the factory stay in the line and are skipped.
 */
#include "layout/glyphs/GGInlineContainers.h"

#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

struct KindRow {
  const char* key;
  LWInlineContainerKind kind;
  uint32_t character;
};
// In this order: a segment that is both a citation and a hyperlink is a citation.
constexpr KindRow kKinds[] = {
    {"citation", LWInlineContainerKind::kCitation, kLWCitationObjectCharacter},
    {"hyperlink", LWInlineContainerKind::kHyperlink, kLWHyperlinkObjectCharacter},
    {"reference", LWInlineContainerKind::kReference, kLWReferenceObjectCharacter},
    {"autotitle", LWInlineContainerKind::kAutotitle, kLWAutotitleObjectCharacter},
};

// A run index outside the table counts as no segment, so the scan passes over such a glyph.
pf::Dictionary* inlineDictionaryOf(const GGGlyphBuffer* b, uint32_t i) {
  uint32_t run = b->glyphs[i].fGlyphRunIndex;
  return b->runTable && run < b->runTable->count ? b->runTable->records[run].inlineDictionary : nullptr;
}

int32_t intForKey(const pf::Dictionary* d, const char* key) {
  auto* n = dynamic_cast<const pf::Number*>(d->objectForKey(pf::String(key)));
  return n ? n->intValue() : 0;
}

}  // namespace

void GG_BuildInlineContainers(GGGlyphBuffer* line, int16_t level, LWInlineContainerFactory* factory) {
  if (!line || !factory || !line->runTable) return;
  uint32_t i = 0;
  while (i < line->count) {
    pf::Dictionary* d = inlineDictionaryOf(line, i);
    if (!d) {
      ++i;
      continue;
    }
    uint32_t j = i + 1;
    while (j < line->count && inlineDictionaryOf(line, j) == d) ++j;
    const KindRow* row = nullptr;
    for (const KindRow& k : kKinds)
      if (d->containsKey(pf::String(k.key))) {
        row = &k;
        break;
      }
    // A piece longer than one glyph record can merge stays as it is.
    if (!row || j - i > 0xFFFF) {
      i = j;
      continue;
    }
    uint32_t inlineStart = line->runTable->records[line->glyphs[i].fGlyphRunIndex].inlineStartOffset;
    // Offsets in the packed copy count from the segment's start: with inlineStart 100 and a first
    // offset of 105, the copy begins at 5, offsetInModel is 5 and isFirstChunk is false.
    uint32_t firstOffset = line->glyphs[i].fGlyphOffset;
    GGGlyphBufferHeld held(GG_PackRangeWithAttributes(line, i, j, true));
    GGGlyphBuffer* packed = held.get();
    for (uint32_t k = 0; k < packed->count; ++k)
      if (packed->glyphs[k].fGlyphOffset != 0xFFFFFFFF && packed->glyphs[k].fGlyphOffset >= inlineStart)
        packed->glyphs[k].fGlyphOffset -= inlineStart;
    LWInlineContainerRequest request{row->kind, d, packed, firstOffset - inlineStart, level, firstOffset == inlineStart};
    LWGlypher* glypher = nullptr;
    pf::Ref<pf::Object> container = factory->makeInlineContainer(request, &glypher);
    // A container made adopts the packed glyphs.
    if (container) held.release();
    if (!container || !glypher) {
      i = j;
      continue;
    }
    // The glyph record holds the glypher as a bare pointer, so the line has to keep its container
    // alive.
    GG_RetainGlypher(line, container.get());
    GRARunAttributes run;
    // The defaults leave inlineDictionary null, so the merged glyph belongs to no segment and a
    // second pass would not collapse it again; only the revision is carried over.
    GRA_FillDefaultAttributes(&run, glypher->metrics());
    run.characterInsertionDeletionType = intForKey(d, "insertion-deletion-type");
    run.characterInsertionDeletionAuthorID = static_cast<uint32_t>(intForKey(d, "author-id"));
    uint32_t runIndex = GRA_Append(line->runTable, run);
    GG_ManyToOne(line, i, static_cast<uint16_t>(j - i));
    GGGlyph& g = line->glyphs[i];
    g.fGlyphUnicode = row->character;
    g.fGlyphGlypher = glypher;
    g.fGlyphCanBreakLineBefore = 1;
    g.fGlyphGID = GGGIDInlineContainer;
    g.fGlyphRunIndex = runIndex;
    g.fGlyphScale = 1.0f;
    g.fGlyphX.fFloat = glypher->getGlyphWidth(0);
    g.fGlyphY.fFloat = 0;
    g.fGlyphYExtra = 0;
    ++i;
  }
}
