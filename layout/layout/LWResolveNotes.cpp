/*
 * Walks the glyph buffer once and rewrites note reference glyphs in place, with a maker supplying
 * the stream, the symbol and the fallback glyph. The numbering steps in buffer order, so the order
 * of the glyphs decides the numbers.
 */
#include "layout/layout/LWResolveNotes.h"

#include "platform/foundation/String.h"

void GG_ResolveAllNotes(GGGlyphBuffer* b, bool hasNoteStreams, const pf::AttributedString* text,
                        std::vector<pf::Ref<pf::Object>>* noteSymbols, LWNoteState* numbering,
                        LWNoteSymbolMaker* maker, bool markOnScreen, bool markOnPrint) {
  if (!b || !maker) return;
  static const pf::String kNoteKey("inlineNotekey");
  for (uint32_t i = 0; i < b->count; ++i) {
    GGGlyph& g = b->glyphs[i];
    if (g.fGlyphUnicode != kLWNoteReferenceCharacter) continue;
    bool inText = text && g.fGlyphOffset < text->length();
    pf::Ref<pf::Object> note = hasNoteStreams && inText ? text->attributeAtIndex(kNoteKey, g.fGlyphOffset) : nullptr;
    LWLayoutNoteStream* stream = note ? maker->streamForNote(note.get()) : nullptr;
    if (stream) {
      // The number is taken before the symbol is made, so a reference whose symbol fails still
      // uses one up.
      uint32_t index = numbering ? numbering->stepNote(stream) : 0;
      LWGlypher* glypher = nullptr;
      pf::Ref<pf::Object> symbol =
          maker->makeNoteSymbolGlypher(note.get(), index, text->attributesAtIndex(g.fGlyphOffset).get(),
                                       (g.fGlyphDirLevel & 1) ? 3 : 0, markOnScreen, markOnPrint, &glypher);
      if (symbol && glypher) {
        // The buffer holds on to the symbol because the glyph goes on using its glypher.
        GG_RetainGlypher(b, symbol.get());
        g.fGlyphGlypher = glypher;
        g.fGlyphGID = GGGIDSingleGlyph;
        g.fGlyphX.fFloat = glypher->getGlyphWidth(GGGIDSingleGlyph);
        if (noteSymbols) noteSymbols->push_back(symbol);
        continue;
      }
    }
    // Reached without a note, a stream or a symbol; with no text at all the glyph is blanked
    // instead.
    b->glyphs[i] = text ? maker->missingNoteGlyph(b, b->glyphs[i]) : GGGlyph{};
  }
}
