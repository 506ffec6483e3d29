/*
 * Puts three glyphers through the same LWGlypher calls and compares their answers with a table,
 * then checks a value particular to two of them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "layout/glyphs/GGGlyph.h"
#include "layout/glyphs/LWBlankGlypher.h"
#include "layout/glyphs/LWSimpleGlyphers.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

namespace {

TEST(LWSimpleGlyphers, AnswerTheProtocol) {
  LWFontMetrics metrics{0.8f, 0.2f, 0, 0.1f, 0.05f, 0.45f};
  auto hidden = pf::make<LWHiddenTextGlypher>(metrics, 7u);
  auto image = pf::make<LWWrapableInlineImageGlypher>(pf::make<pf::MutableArray>().get(), metrics);
  LWBlankGlypher* blank = LWBlankGlypher::sharedBlankGlypher();
  EXPECT_EQ(blank, LWBlankGlypher::sharedBlankGlypher());

  // Holds plain pointers, so the references above must outlive the loop.
  struct Case {
    LWGlypher* glypher;
    uint16_t glyph;
    float width;
    uint32_t flags;
    bool scaleable;
    float ascent;
    float advanceAtSize3;
  } cases[] = {
      {hidden.get(), 0xFFFE, 0, 0, true, 0.8f, 0},
      {image.get(), 0xFFFE, 0, 0, true, 0.8f, 0},
      {blank, 0, 1, 0x20, false, 0.7f, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.glypher->getGlyphID(u'a'), c.glyph);
    EXPECT_EQ(c.glypher->getGlyphWidth(c.glyph), c.width);
    // Starts at a value no case expects, so the zero below proves that the call wrote it.
    uint32_t out = 99;
    EXPECT_EQ(c.glypher->glypherFlags(&out), c.flags);
    EXPECT_EQ(out, 0u);
    // The output pointer is optional.
    EXPECT_EQ(c.glypher->glypherFlags(nullptr), c.flags);
    EXPECT_EQ(c.glypher->isScaleable(), c.scaleable);
    EXPECT_EQ(c.glypher->metrics().ascent, c.ascent);
    GGGlyph glyphs[2];
    std::memset(glyphs, 0, sizeof glyphs);
    glyphs[0].fGlyphScale = glyphs[1].fGlyphScale = 3;
    // 42 likewise shows up a position left unwritten.
    glyphs[0].fGlyphX.fFloat = glyphs[1].fGlyphX.fFloat = 42;
    c.glypher->positionGlyphs(glyphs, 2);
    EXPECT_EQ(glyphs[0].fGlyphX.fFloat, c.advanceAtSize3);
    // Both glyphs get the same value, so it is an advance per glyph and not a running position:
    // width 1 at scale 3 gives 3 twice, not 3 and 6.
    EXPECT_EQ(glyphs[1].fGlyphX.fFloat, c.advanceAtSize3);
  }
  EXPECT_EQ(hidden->authorID(), 7u);
  EXPECT_TRUE(image->inlineImage());
}

}  // namespace
