#include "layout/glyphs/LWStringGlyphGlypher.h"

#include <algorithm>

#include "layout/fonts/LWFont.h"
#include "layout/linesetting/GGSingleLineStrike.h"
#include "layout/opentype/GGShapeGlyphs.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/AttributedString.h"

LWStringGlyphGlypher::LWStringGlyphGlypher(const LWEffectiveCharacterAttributes& attributes, const pf::String& string,
                                           int32_t direction, bool drawFrameOnScreen, bool drawFrameOnPrint)
    : string_(string), drawFrameOnScreen_(drawFrameOnScreen), drawFrameOnPrint_(drawFrameOnPrint) {
  calculateGlyphs(attributes, direction);
}

LWStringGlyphGlypher::~LWStringGlyphGlypher() = default;

void LWStringGlyphGlypher::calculateGlyphs(const LWEffectiveCharacterAttributes& attributes, int32_t direction) {
  glyphs_ = GG_AllocHeld();
  GG_ResetForCharacterPushing(glyphs_.get(), direction);
  GRARunAttributes run;
  attributes.fillGlyphRunAttributes(&run);
  uint32_t runIndex = GG_StartNewRun(glyphs_.get(), run);
  GG_PushCharacters(glyphs_.get(), &attributes, runIndex, string_.data(), string_.length(), 0, false);
  // The records point at the fonts; the attributes may go before the glypher.
  GG_RetainGlypher(glyphs_.get(), attributes.mainFont.get());
  if (attributes.secondaryFont) GG_RetainGlypher(glyphs_.get(), attributes.secondaryFont.get());
  for (const pf::Ref<LWFont>& font : attributes.substituteFonts()) GG_RetainGlypher(glyphs_.get(), font.get());
  GG_ShapeGlyphs(glyphs_.get());
  advance_ = GG_CalcAdvance(glyphs_.get());
  float ascent = 0, descent = 0;
  for (uint32_t r = 0; r < glyphs_->runTable->count; ++r) {
    const LWFontMetrics& m = glyphs_->runTable->records[r].fontMetrics;
    ascent = std::max(ascent, m.ascent + m.leading);
    descent = std::max(descent, m.descent);
  }
  metrics_ = LWFontMetrics{ascent, descent, 0, -0.1f, 0.05f, ascent};
  // The glypher lives as long as its line: it keeps its records in an array of their own size, and the working
  // array goes back to the pool (a paragraph of many references or notes would otherwise hold a full working
  // array per reference).
  GGGlyphBufferHeld packed(GG_PackWithAttributes(glyphs_.get()));
  if (glyphs_->retainedObjects)
    for (const pf::Ref<pf::Object>& object : *glyphs_->retainedObjects) GG_RetainGlypher(packed.get(), object.get());
  glyphs_ = std::move(packed);
}

void LWStringGlyphGlypher::positionGlyphs(GGGlyph* glyphs, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) glyphs[i].fGlyphX.fFloat = advance_;
}

LWLineStrike* LWStringGlyphGlypher::strike() {
  if (!strike_) strike_ = GG_BuildSingleLineStrike(glyphs_.get(), string_);
  return strike_.get();
}

void LWStringGlyphGlypher::drawGlyphs(const LWGlyphStrike*, uint32_t, pf::Point at, pf::GraphicsContext& context, bool,
                                      float, const LWDrawingOptions& options) {
  LWLineStrike* line = strike();
  if (!line) return;
  const float b = line->baseline();
  line->translateTo(at.x, at.y - b);
  context.saveGState();
  if (options.onScreen ? drawFrameOnScreen_ : drawFrameOnPrint_) {
    context.setFillColor(0, 0, 1, 0.2f);
    context.fillRect(pf::Rect(at.x, at.y - b, line->bounds().size.width, line->bounds().size.height));
  }
  LWDrawingOptions inner = options;
  inner.printOptions = 0;
  line->drawStrike(context, line->bounds(), inner);
  context.restoreGState();
}

pf::Ref<LWNoteSymbolGlypher> LWNoteSymbolGlypher::make(LWNote* note, uint32_t noteIndex,
                                                       const pf::Dictionary* characterAttributes, int32_t direction,
                                                       bool drawFrameOnScreen, bool drawFrameOnPrint) {
  pf::Ref<pf::AttributedString> symbol;
  if (note && note->stream())
    symbol = note->stream()->generateReferenceSymbolString(static_cast<int32_t>(noteIndex), characterAttributes);
  pf::String string = symbol ? symbol->string() : pf::String(u"");
  pf::Ref<pf::Dictionary> attributes =
      symbol && symbol->length() ? symbol->attributesAtIndex(0) : pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(characterAttributes));
  auto effective = pf::make<LWEffectiveCharacterAttributes>(attributes.get(), 1.0f);
  return pf::make<LWNoteSymbolGlypher>(*effective, string, direction, drawFrameOnScreen, drawFrameOnPrint, note,
                                       noteIndex);
}

LWNoteSymbolGlypher::LWNoteSymbolGlypher(const LWEffectiveCharacterAttributes& attributes, const pf::String& string,
                                         int32_t direction, bool drawFrameOnScreen, bool drawFrameOnPrint,
                                         LWNote* note, uint32_t noteIndex)
    : LWStringGlyphGlypher(attributes, string, direction, drawFrameOnScreen, drawFrameOnPrint),
      note_(note), noteIndex_(noteIndex) {}

pf::String LWNoteSymbolGlypher::description() const {
  return LWStringGlyphGlypher::description() + pf::String::format(" Note Index: %u", noteIndex_);
}
