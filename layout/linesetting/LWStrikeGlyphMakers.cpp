/*
 * Builds the glyphers that glyph generation asks for: containers for pieces of inline segments,
 * note symbols and a replacement string for a missing note. Two of the makers return an owning
 * reference and, where asked, the same object as a plain LWGlypher pointer through an out
 * parameter; that pointer is good only while a reference is held.
 */
#include "layout/linesetting/LWStrikeGlyphMakers.h"

#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/String.h"

LWInlineContainerGlypher::LWInlineContainerGlypher(const LWInlineContainerRequest& request, bool renderSpellingMarks)
    : LWInlineTextSegmentGlypher(request.glyphs, request.paragraphLevel, renderSpellingMarks),
      kind_(request.kind),
      dictionary_(request.inlineDictionary),
      offsetInModel_(request.offsetInModel),
      isFirstChunk_(request.isFirstChunk) {}

LWInlineContainerGlypher::~LWInlineContainerGlypher() = default;

pf::Ref<pf::Object> LWSegmentContainerFactory::makeInlineContainer(const LWInlineContainerRequest& request,
                                                                   LWGlypher** glypher) {
  // Without glyphs there is nothing to contain: the result is null and *glypher is left as it was.
  if (!request.glyphs) return nullptr;
  auto container = pf::make<LWInlineContainerGlypher>(request, renderSpellingMarks_);
  if (glypher) *glypher = container.get();
  return container;
}

LWLayoutNoteStream* LWTextNoteSymbolMaker::streamForNote(pf::Object* note) {
  auto* model = dynamic_cast<LWNote*>(note);
  // Null both for an object that isn't an LWNote and when no function was given, since calling an
  // empty std::function throws.
  return model && streamOf_ ? streamOf_(model) : nullptr;
}

pf::Ref<pf::Object> LWTextNoteSymbolMaker::makeNoteSymbolGlypher(pf::Object* note, uint32_t index,
                                                                 const pf::Dictionary* attributes, int32_t direction,
                                                                 bool markOnScreen, bool markOnPrint,
                                                                 LWGlypher** glypher) {
  auto* model = dynamic_cast<LWNote*>(note);
  if (!model) return nullptr;
  pf::Ref<LWNoteSymbolGlypher> symbol =
      LWNoteSymbolGlypher::make(model, index, attributes, direction, markOnScreen, markOnPrint);
  if (glypher) *glypher = symbol.get();
  return symbol;
}

GGGlyph LWTextNoteSymbolMaker::missingNoteGlyph(GGGlyphBuffer* buffer, const GGGlyph& reference) {
  GGGlyph g = reference;
  // The reference's glyph offset is taken as an offset into the story; past its end, or without a
  // text, the answer is a default glyph.
  if (!text_ || reference.fGlyphOffset >= text_->length()) return GGGlyph{};
  pf::Ref<pf::Dictionary> attributes = text_->attributesAtIndex(reference.fGlyphOffset);
  LWEffectiveCharacterAttributes* effective =
      LWEffectiveCharacterAttributesCache::shared().attributesFor(attributes.get());
  if (!effective) return GGGlyph{};
  auto glypher = pf::make<LWStringGlyphGlypher>(*effective, pf::String(u"<missing note>"),
                                                (reference.fGlyphDirLevel & 1) ? 3 : 0, false, false);
  // The glyph holds a bare pointer and the local reference ends with this function, so the buffer
  // has to retain the glypher.
  GG_RetainGlypher(buffer, glypher.get());
  g.fGlyphGlypher = glypher.get();
  g.fGlyphGID = GGGIDSingleGlyph;
  g.fGlyphScale = 1.0f;
  g.fGlyphX.fFloat = glypher->getGlyphWidth(GGGIDSingleGlyph);
  g.fGlyphY.fFloat = 0;
  return g;
}
