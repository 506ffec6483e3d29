// The inline text segment glypher: measures, the segment's own line of glyph runs (ligatures and partial groups
// counted as characters), spelling marks to the segment's end, and drawing inside the glyph of the line that holds
// it.

#include <gtest/gtest.h>

#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/linesetting/LWInlineTextSegmentGlypher.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"

namespace {

GGGlyph glyphOf(uint32_t run, float advance, uint32_t count, float scale, bool partial = false, bool mark = false) {
  GGGlyph g{};
  g.fGlyphGID = 5;
  g.fGlyphRunIndex = run;
  g.fGlyphX.fFloat = advance;
  g.fGlyphCharacterCount = count;
  g.fGlyphIsPartial = partial;
  g.fOffsetInsideCluster = mark ? 1 : 0;
  g.fGlyphScale = scale;
  return g;
}

// A 12-point run: a two-character ligature and a plain glyph with a mark; a 24-point run marked misspelled: three
// partial glyphs showing one character, then a plain glyph.
GGGlyphBuffer* segment() {
  GGGlyphBuffer* b = GG_Alloc();
  GRARunAttributes small{}, large{};
  GRA_FillDefaultAttributes(&small, LWFontMetrics{9, 3, 1, 1, 0.5f, 5});
  GRA_FillDefaultAttributes(&large, LWFontMetrics{18, 6, 2, 2, 1, 10});
  large.spellingMark = 1;
  large.backgroundType = 1;
  large.backgroundColor = {0, 0, 1};
  uint32_t s = GRA_Append(b->runTable, small), l = GRA_Append(b->runTable, large);
  GG_AppendGlyph(b, glyphOf(s, 10, 2, 12));
  GG_AppendGlyph(b, glyphOf(s, 6, 1, 12));
  GG_AppendGlyph(b, glyphOf(s, 2, 1, 12, false, true));
  for (int i = 0; i < 3; i++) GG_AppendGlyph(b, glyphOf(l, 4, 3, 24, true));
  GG_AppendGlyph(b, glyphOf(l, 8, 1, 24));
  b->glyphs[0].fGlyphOffset = 40;
  return b;
}

TEST(InlineTextSegment, MeasuresAndMakesItsLine) {
  auto glypher = pf::make<LWInlineTextSegmentGlypher>(segment(), 0, true);
  EXPECT_EQ(glypher->lineStartOffset(), 40u);
  // The natural width leaves out the mark; the metrics are the tallest run's, the underline fixed.
  EXPECT_EQ(glypher->glyphAdvance(), 10 + 6 + 12 + 8);
  LWFontMetrics m = glypher->metrics();
  EXPECT_EQ(m.ascent, 18);
  EXPECT_EQ(m.descent, 6);
  EXPECT_EQ(m.xHeight, 10);
  EXPECT_EQ(m.underlinePosition, -0.1f);
  EXPECT_EQ(m.underlineThickness, 1.0f);
  uint32_t flags = 7;
  EXPECT_EQ(glypher->glypherFlags(&flags), LWGlypherFlagInlineSegment);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(glypher->getGlyphID('A'), LWInlineTextSegmentGlyphID);
  GGGlyph placeholder{};
  placeholder.fGlyphScale = 1;
  glypher->positionGlyphs(&placeholder, 1);
  EXPECT_EQ(placeholder.fGlyphX.fFloat, 36);

  LWGlyphRunLine* line = glypher->strike();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(glypher->strike(), line);  // made once
  ASSERT_EQ(line->strikes().size(), 2u);
  // Ligature 2 + glyph and mark 2; the partial group 1 + the last glyph 1.
  EXPECT_EQ(line->strikes()[0]->logicalRange(), (pf::Range{0, 4}));
  EXPECT_EQ(line->strikes()[1]->logicalRange(), (pf::Range{4, 2}));
  EXPECT_EQ(line->logicalRange(), (pf::Range{0, 6}));
  EXPECT_EQ(line->advance().width, 36);
  // The misspelled run is marked to the segment's end.
  ASSERT_NE(line->spellingMarks(), nullptr);
  ASSERT_EQ(line->spellingMarks()->marks().size(), 1u);
  EXPECT_EQ(line->spellingMarks()->marks()[0].start, 4u);
  EXPECT_EQ(line->spellingMarks()->marks()[0].end, 6u);
  EXPECT_EQ(line->spellingMarks()->marks()[0].left, 16);
  EXPECT_EQ(line->spellingMarks()->marks()[0].right, 36);
  // Hits inside the segment answer its own offsets.
  EXPECT_EQ(line->hitTestStrike({1, 0}, true).fOffset, 0u);
  EXPECT_EQ(line->hitTestStrike({35, 0}, true).fOffset, 6u);
  glypher->clearSpellingMarksRendering();
  EXPECT_EQ(line->spellingMarks(), nullptr);
}

TEST(InlineTextSegment, DrawsItsLineInsideTheGlyphOfItsHost) {
  GGGlyphBuffer* glyphs = segment();
  for (uint32_t i = 0; i < glyphs->count; i++) glyphs->glyphs[i].fGlyphDirLevel = 1;
  auto glypher = pf::make<LWInlineTextSegmentGlypher>(glyphs, 1, false);
  // The host line's run: one 0xFFE5 glyph of the segment's width, drawn in black.
  LWGlyphStrike host;
  host.glyph = LWInlineTextSegmentGlyphID;
  host.advance = glypher->glyphAdvance();
  LWCGStrikeSetup setup;
  setup.glypher = glypher.get();
  setup.fontMetrics = glypher->metrics();
  setup.fontSize = 1;
  GRARunAttributes black{};
  GRA_FillDefaultAttributes(&black, glypher->metrics());
  LWCGStrikeParameters* parameters = LWCGSP_AllocWithGlyphRunAttributes(black);
  auto strike = pf::make<LWCGStrike>(std::vector<LWGlyphStrike>{host}, setup, pf::Range{0, 1}, parameters);
  LWCGSP_Release(parameters);
  EXPECT_EQ(strike->glypherFlags(), LWGlypherFlagInlineSegment);
  strike->translateTo(100, 50);
  auto context = pf::GraphicsContext::recordingContext();
  strike->drawStrike(*context, {}, LWDrawingOptions{});
  // The segment's second run has a blue background: drawn with the segment's baseline on the host's.
  const auto& r = context->recorder()->records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].color, (pf::RGBAComponents{0, 0, 1, 1}));
  // Right to left: the second run stands left of the first.
  EXPECT_EQ(r[0].bounds(), pf::Rect(100 - 0.5f, 50 - 6, 20 + 1, 24));
}

}  // namespace
