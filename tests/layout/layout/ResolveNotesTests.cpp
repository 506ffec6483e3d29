// Note references of a paragraph numbered through the note numbering of their streams.
#include <gtest/gtest.h>

#include "tests/layout/GlyphTestSupport.h"
#include "layout/layout/LWResolveNotes.h"
#include "tests/layout/layout/SyntheticLines.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

using namespace glyph_test;

namespace {

// The number is readable in two ways, through index and through the width of 6 points per unit, so
// number 2 shows up as a glyph 12 wide.
class Symbol final : public pf::Object, public LWGlypher {
 public:
  explicit Symbol(uint32_t index) : index(index) {}
  uint16_t getGlyphID(uint32_t) override { return GGGIDSingleGlyph; }
  float getGlyphWidth(uint16_t) override { return 6.0f * static_cast<float>(index); }
  uint32_t index;
};

// Stands in for the document's notes: it hands out one stream, makes a Symbol per numbered
// reference and counts the references it had to mark as missing.
class Maker final : public LWNoteSymbolMaker {
 public:
  explicit Maker(syn::Stream* s) : stream(s) {}
  LWLayoutNoteStream* streamForNote(pf::Object* note) override {
    // A null note, or one that is not a string object, has no stream here.
    return dynamic_cast<pf::StringObject*>(note) ? stream : nullptr;
  }
  pf::Ref<pf::Object> makeNoteSymbolGlypher(pf::Object*, uint32_t index, const pf::Dictionary*, int32_t direction,
                                            bool, bool, LWGlypher** glypher) override {
    auto s = pf::make<Symbol>(index);
    directions.push_back(direction);
    *glypher = s.get();
    return s;
  }
  GGGlyph missingNoteGlyph(GGGlyphBuffer*, const GGGlyph& g) override {
    // Works on a copy and changes just the character, so the other glyph fields carry over. Since
    // 0xF600 is gone afterwards, a second pass no longer sees a reference.
    GGGlyph m = g;
    m.fGlyphUnicode = 0xF700;
    ++missing;
    return m;
  }
  syn::Stream* stream;
  std::vector<int32_t> directions;
  int missing = 0;
};

}  // namespace

TEST(ResolveNotes, ReferencesGetNumberedSymbolsOrShowMissingNote) {
  FakeGlypher font;
  // Three references: two with a note, one whose note is gone.
  BufferHolder b(bufferFor(U"a\uF600b\uF600c\uF600", &font));
  // Raises the second reference to level 1, which is why the recorded directions below differ: 0
  // for the first, 3 for this one.
  b->glyphs[3].fGlyphDirLevel = 1;
  auto text = pf::make<pf::MutableAttributedString>();
  text->appendAttributedString(pf::AttributedString(pf::String(u"a\uF600b\uF600c\uF600")));
  // The attribute ranges cover the references at 1 and 3. The one at 5 gets no attribute and so
  // takes the missing note path.
  text->addAttribute(pf::String("inlineNotekey"), pf::box(pf::String("note one")), pf::Range{1, 1});
  text->addAttribute(pf::String("inlineNotekey"), pf::box(pf::String("note two")), pf::Range{3, 1});
  auto stream = pf::make<syn::Stream>(kLWNotePositionFootnote);
  Maker maker(stream.get());
  auto numbering = pf::make<LWNoteState>();
  numbering->stepNote(stream.get());  // one note earlier in the document
  std::vector<pf::Ref<pf::Object>> symbols;
  GG_ResolveAllNotes(b, true, text.get(), &symbols, numbering.get(), &maker, false, false);
  ASSERT_EQ(symbols.size(), 2u);
  // One step was taken before the call, so these two references continue with 2 and 3.
  EXPECT_EQ(static_cast<Symbol*>(symbols[0].get())->index, 2u);
  EXPECT_EQ(static_cast<Symbol*>(symbols[1].get())->index, 3u);
  EXPECT_EQ(b->glyphs[1].fGlyphGID, GGGIDSingleGlyph);
  EXPECT_EQ(b->glyphs[1].fGlyphX.fFloat, 12.0f);
  // Symbol has two bases, so the Object pointer has to go through Symbol to reach the LWGlypher
  // part that the glyph stores.
  EXPECT_EQ(b->glyphs[3].fGlyphGlypher, static_cast<LWGlypher*>(static_cast<Symbol*>(symbols[1].get())));
  EXPECT_EQ(maker.directions, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(maker.missing, 1);
  EXPECT_EQ(b->glyphs[5].fGlyphUnicode, 0xF700u);
  // Without note streams every reference shows the missing note; without text, an empty record.
  BufferHolder c(bufferFor(U"\uF600", &font));
  GG_ResolveAllNotes(c, false, text.get(), nullptr, nullptr, &maker, false, false);
  EXPECT_EQ(maker.missing, 2);
  GG_ResolveAllNotes(c, true, nullptr, nullptr, nullptr, &maker, false, false);
  EXPECT_EQ(c->glyphs[0].fGlyphUnicode, 0xF700u);  // already replaced: no reference left
  BufferHolder d(bufferFor(U"\uF600", &font));
  GG_ResolveAllNotes(d, true, nullptr, nullptr, nullptr, &maker, false, false);
  EXPECT_EQ(d->glyphs[0].fGlyphUnicode, 0u);
  EXPECT_EQ(d->glyphs[0].fGlyphGlypher, nullptr);
}
