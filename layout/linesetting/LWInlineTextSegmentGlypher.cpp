/*
 * Draws a whole piece of styled text as if it were one glyph. The constructor takes the piece's
 * shaped glyphs and measures them at once: the largest metrics of their runs and the sum of their
 * advances. The first call of strike() or drawGlyphs() turns the glyphs into a line of strikes,
 * one per style run, and then frees the buffer; later calls use the line already built. Measuring
 * must therefore come before building, and nothing after the build may read the buffer.
 */
#include "layout/linesetting/LWInlineTextSegmentGlypher.h"

#include <algorithm>
#include <string>
#include <vector>

#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/strikes/LWDrawingUtilities.h"

namespace {

const GRARunAttributes* runOf(const GGGlyphBuffer* buffer, const GGGlyph& g) {
  if (!buffer->runTable || g.fGlyphRunIndex >= buffer->runTable->count) return nullptr;
  return &buffer->runTable->records[g.fGlyphRunIndex];
}

}  // namespace

LWInlineTextSegmentGlypher::LWInlineTextSegmentGlypher(GGGlyphBuffer* glyphs, int16_t paragraphLevel,
                                                       bool renderSpellingMarks)
    : originalGlyphs_(glyphs), paragraphLevel_(paragraphLevel), renderSpellingMarks_(renderSpellingMarks) {
  if (originalGlyphs_ && originalGlyphs_->count > 0) lineStartOffset_ = originalGlyphs_->glyphs[0].fGlyphOffset;
  calculateMeasures();
}

LWInlineTextSegmentGlypher::~LWInlineTextSegmentGlypher() = default;

void LWInlineTextSegmentGlypher::calculateMeasures() {
  // Ascent, descent and leading start at 0 because the loop can only raise them; a piece whose
  // glyphs have no run attributes keeps these starting values.
  metrics_ = LWFontMetrics{0, 0, 0, -0.1f, 1.0f, 0};
  glyphAdvance_ = 0;
  if (!originalGlyphs_) return;
  uint32_t lastRun = UINT32_MAX;
  for (uint32_t i = 0; i < originalGlyphs_->count; i++) {
    const GGGlyph& g = originalGlyphs_->glyphs[i];
    if (g.fGlyphRunIndex != lastRun) {
      lastRun = g.fGlyphRunIndex;
      if (const GRARunAttributes* run = runOf(originalGlyphs_.get(), g)) {
        const LWFontMetrics& m = run->fontMetrics;
        metrics_.ascent = std::max(metrics_.ascent, m.ascent);
        metrics_.descent = std::max(metrics_.descent, m.descent);
        metrics_.leading = std::max(metrics_.leading, m.leading);
        metrics_.xHeight = std::max(metrics_.xHeight, m.xHeight);
      }
    }
    // Only the glyph that opens a cluster adds its advance; the glyphs inside one add no width.
    if (g.fOffsetInsideCluster == 0) glyphAdvance_ += g.fGlyphX.fFloat;
  }
}

void LWInlineTextSegmentGlypher::positionGlyphs(GGGlyph* glyphs, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) glyphs[i].fGlyphX.fFloat = glyphAdvance_ * glyphs[i].fGlyphScale;
}

LWGlyphRunLine* LWInlineTextSegmentGlypher::strike() {
  makeStrike();
  return strike_.get();
}

// Once the buffer is gone this returns with strike_ untouched, which lets strike() and
// drawGlyphs() call it each time.
void LWInlineTextSegmentGlypher::makeStrike() {
  if (!originalGlyphs_) return;
  strike_ = nullptr;
  const GGGlyphBuffer* buffer = originalGlyphs_.get();
  std::vector<pf::Ref<LWCGStrike>> runs;
  runs.reserve(32);
  uint32_t position = 0;
  bool spelling = false;
  // Characters a glyph adds: its count, or 1 for a whole group of partial glyphs (whose count is the group's size).
  auto charactersAt = [buffer](uint32_t i, uint32_t end, uint32_t& next) {
    const GGGlyph& g = buffer->glyphs[i];
    if (g.fGlyphIsPartial) {
      next = std::min(end, i + std::max<uint32_t>(1, g.fGlyphCharacterCount));
      return 1u;
    }
    next = i + 1;
    return uint32_t(g.fGlyphCharacterCount);
  };
  for (uint32_t start = 0; start < buffer->count;) {
    uint32_t end = start + 1;
    while (end < buffer->count && !GG_ShouldBreakStyleBeforeGlyph(buffer, end)) end++;
    const GGGlyph& first = buffer->glyphs[start];
    const GRARunAttributes* run = runOf(buffer, first);
    std::vector<LWGlyphStrike> entries;
    entries.reserve(end - start);
    for (uint32_t i = start; i < end; i++) {
      const GGGlyph& g = buffer->glyphs[i];
      entries.push_back(LWGlyphStrikeOfGlyph(g));
      if (const GRARunAttributes* r = runOf(buffer, g)) spelling |= r->spellingMark != 0;
    }
    uint32_t length = 0;
    // Steps by next rather than by one, so a partial group counts once: a group of 3 glyphs
    // followed by a ligature of 2 characters gives 1 + 2 = 3.
    for (uint32_t i = start, next = 0; i < end; i = next) length += charactersAt(i, end, next);
    LWCGStrikeSetup setup;
    setup.glypher = first.fGlyphGlypher;
    if (run) {
      setup.fontMetrics = run->fontMetrics;
      setup.baselineShift = run->baselineShift;
    }
    setup.fontSize = first.fGlyphScale;
    setup.kashidaExtension = first.fGlyphKashidaExtension;
    setup.dirLevel = first.fGlyphDirLevel;
    setup.glyphEffect = uint8_t((first.fGlyphMarkedForKashida ? 2 : 0) | (first.fGlyphUsingSubstituteFont ? 4 : 0));
    auto parameters = LWCGStrikeParametersHeld::adopt(run ? LWCGSP_AllocWithGlyphRunAttributes(*run) : nullptr);
    auto strike = pf::make<LWCGStrike>(std::move(entries), setup, pf::Range{position, length}, parameters.get());
    // The characters the glyphs stand for, kept with them for text extraction.
    std::u16string text;
    for (uint32_t i = start; i < end; i++) {
      const GGGlyph& g = buffer->glyphs[i];
      // Markers, special glyph IDs, members of partial groups and values past the last code point,
      // U+10FFFF, add nothing to the text.
      if (g.fGlyphIsMarker || g.fGlyphGID >= GGGIDSlop || g.fGlyphIsPartial || g.fGlyphUnicode >= 0x110000) continue;
      uint32_t c = g.fGlyphUnicode;
      if (c < 0x20 || c == 0x2028 || c == 0x2029) c = U' ';
      if (c > 0xFFFF) {
        text.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        text.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        text.push_back(char16_t(c));
      }
    }
    if (!text.empty()) strike->setText(pf::String(std::move(text)), {});
    runs.push_back(std::move(strike));
    position += length;
    start = end;
  }
  // An odd bidi level is right-to-left, so the low bit alone gives the line's direction.
  strike_ = pf::make<LWGlyphRunLine>(std::move(runs), pf::Range{0, position}, paragraphLevel_ & 1);
  if (renderSpellingMarks_ && spelling) {
    auto marks = pf::make<LWSpellingMarkArray>();
    uint32_t at = 0, open = UINT32_MAX;
    for (uint32_t i = 0, next = 0; i < buffer->count; i = next) {
      const GRARunAttributes* r = runOf(buffer, buffer->glyphs[i]);
      const bool marked = r && r->spellingMark;
      // at counts in the same character units as the strikes' ranges. With characters 0 to 2
      // plain, 3 to 5 marked and 6 plain, open becomes 3 and the mark is added as 3 to 6, its end
      // exclusive; one still open after the last glyph is closed below the loop.
      if (marked && open == UINT32_MAX) open = at;
      if (!marked && open != UINT32_MAX) {
        marks->addMark(open, at);
        open = UINT32_MAX;
      }
      at += charactersAt(i, buffer->count, next);
    }
    if (open != UINT32_MAX) marks->addMark(open, position);
    strike_->setSpellingMarks(marks);
  }
  strike_->layout();
  // Freeing the glyphs is also what tells the next makeStrike() that the work is done; buffer must
  // not be used from here on.
  originalGlyphs_.reset();
  strike_->translateTo(0, 0);
}

void LWInlineTextSegmentGlypher::drawGlyphs(const LWGlyphStrike*, uint32_t, pf::Point at, pf::GraphicsContext& context,
                                            bool, float, const LWDrawingOptions& options) {
  makeStrike();
  if (!strike_) return;
  // The drawing point lies on the baseline, so the line's own baseline is taken off: with at.y 100
  // and a baseline of 12 the line goes to 88. The move comes before bounds() is read, because both
  // draw calls below pass the bounds.
  strike_->translateTo(at.x, at.y - strike_->baseline());
  context.saveGState();
  strike_->drawStrikeBackground(context, strike_->bounds(), options);
  strike_->drawStrike(context, strike_->bounds(), options);
  context.restoreGState();
}

void LWInlineTextSegmentGlypher::clearSpellingMarksRendering() {
  if (strike_) strike_->clearSpellingMarksRendering();
}
