/*
 * Cuts a shaped glyph buffer into style runs, turns each run into one word holding a glyph-run
 * strike, and hands the words to a line strike that is laid out before it is returned. Each run's
 * glyph advances are first regrouped into one advance per character, since the word is measured by
 * characters while the strike draws glyphs. A running character position ties the strikes' ranges
 * together, and the source string, when given, is cut at the glyph offsets. A null or empty buffer
 * gives a line with no words.
 */
#include "layout/linesetting/GGSingleLineStrike.h"

#include <algorithm>
#include <vector>

#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/glyphs/LWGlypher.h"
#include "layout/strikes/LWCGStrike.h"

pf::Ref<LWLineStrike> GG_BuildSingleLineStrike(const GGGlyphBuffer* buffer, const pf::String& text) {
  std::vector<LWLineWord> words;
  uint32_t position = 0;
  const uint32_t count = buffer ? buffer->count : 0;
  uint32_t textBase = UINT32_MAX;
  for (uint32_t i = 0; i < count; i++)
    if (!buffer->glyphs[i].fGlyphIsMarker) {
      textBase = buffer->glyphs[i].fGlyphOffset;
      break;
    }
  // The first unit of the text a run starts at (UINT32_MAX: none known).
  auto unitOf = [&](uint32_t from, uint32_t to) {
    // Takes the lowest offset rather than the first glyph's, so a run whose glyphs are not in text
    // order still gets its start. When the buffer's first real glyph is at offset 40, a run with
    // offsets 45, 44, 43 answers 3.
    uint32_t unit = UINT32_MAX;
    for (uint32_t i = from; i < to; i++) {
      const GGGlyph& g = buffer->glyphs[i];
      if (!g.fGlyphIsMarker && g.fGlyphOffset >= textBase) unit = std::min(unit, g.fGlyphOffset - textBase);
    }
    return unit;
  };
  for (uint32_t start = 0; start < count;) {
    uint32_t end = start + 1;
    while (end < count && !GG_ShouldBreakStyleBeforeGlyph(buffer, end)) end++;
    const GGGlyph& first = buffer->glyphs[start];
    const GRARunAttributes* run = buffer->runTable && first.fGlyphRunIndex < buffer->runTable->count
                                      ? &buffer->runTable->records[first.fGlyphRunIndex]
                                      : nullptr;
    LWLineWord word;
    word.location = position;
    word.level = first.fGlyphDirLevel;
    std::vector<LWGlyphStrike> entries;
    entries.reserve(end - start);
    for (uint32_t i = start; i < end;) {
      const GGGlyph& g = buffer->glyphs[i];
      // A partial group counts one character; its glyphs and the marks after it share the character's advance.
      const uint32_t groupEnd = g.fGlyphIsPartial ? std::min(end, i + std::max<uint32_t>(1, g.fGlyphCharacterCount)) : i + 1;
      uint32_t characters = g.fGlyphIsPartial ? 1 : g.fGlyphCharacterCount;
      float advance = 0;
      for (uint32_t k = i; k < groupEnd; k++) {
        const GGGlyph& h = buffer->glyphs[k];
        const LWGlyphStrike e = LWGlyphStrikeOfGlyph(h);
        if (!e.attached) advance += e.advance;
        entries.push_back(e);
      }
      // The first character takes the whole advance and the others 0: a ligature of 3 characters
      // with advance 12 adds 12, 0, 0.
      for (uint32_t c = 0; c < characters; c++) word.advances.push_back(c == 0 ? advance : 0);
      i = groupEnd;
    }
    // A glyph for no character (a marker) with an advance still takes room: it goes to the word's last character.
    float total = 0, sum = 0;
    for (const LWGlyphStrike& e : entries)
      if (!e.attached) total += e.advance;
    for (float a : word.advances) sum += a;
    // A run made of such glyphs alone gets one slot, so its length becomes 1 and its room is not
    // lost.
    if (word.advances.empty() && total != 0) word.advances.push_back(0);
    if (!word.advances.empty()) word.advances.back() += total - sum;
    const uint32_t length = uint32_t(word.advances.size());
    LWCGStrikeSetup setup;
    setup.glypher = first.fGlyphGlypher;
    setup.fontSize = first.fGlyphScale;
    setup.kashidaExtension = first.fGlyphKashidaExtension;
    setup.dirLevel = first.fGlyphDirLevel;
    setup.glyphEffect = uint8_t((first.fGlyphMarkedForKashida ? 2 : 0) | (first.fGlyphUsingSubstituteFont ? 4 : 0));
    if (run) {
      setup.fontMetrics = run->fontMetrics;
      setup.baselineShift = run->baselineShift;
    }
    auto parameters = LWCGStrikeParametersHeld::adopt(run ? LWCGSP_AllocWithGlyphRunAttributes(*run) : nullptr);
    auto strike = pf::make<LWCGStrike>(std::move(entries), setup, pf::Range{position, length}, parameters.get());
    if (!text.isNull()) {
      const uint32_t from = unitOf(start, end);
      uint32_t to = end < count ? unitOf(end, count) : text.length();
      // The run ends where the text of the remaining glyphs begins; when those are all markers it
      // takes the rest of the string. A part that comes out empty or beyond the string is left
      // off.
      if (to == UINT32_MAX) to = text.length();
      if (from < to && to <= text.length()) strike->setText(text.substring(pf::Range{from, to - from}), {});
    }
    word.takeStrike(std::move(strike), setup);
    words.push_back(std::move(word));
    position += length;
    start = end;
  }
  LWLineParameters parameters;
  parameters.lineSpacingNumber = 1;
  auto line = pf::make<LWLineStrike>(std::move(words), parameters);
  line->layout();
  return line;
}
