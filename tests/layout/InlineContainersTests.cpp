// Inline segments of a line collapsed into one container glyph each.
#include <gtest/gtest.h>

#include "layout/glyphs/GGInlineContainers.h"
#include "GlyphTestSupport.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

using namespace glyph_test;

namespace {

// Serves as both the retained object and the glypher of the collapsed glyph. It owns the glyph
// buffer in its request and disposes of it on destruction, so the request must not be used after
// its container is gone.
class Container final : public pf::Object, public LWGlypher {
 public:
  explicit Container(const LWInlineContainerRequest& r) : request(r) {}
  ~Container() override { GG_Dispose(request.glyphs); }
  uint16_t getGlyphID(uint32_t) override { return 0; }
  // Ten units per collapsed glyph make the advance show how many glyphs went in: three give 30.
  float getGlyphWidth(uint16_t) override { return 10.0f * static_cast<float>(request.glyphs->count); }
  LWInlineContainerRequest request;
};

class Factory final : public LWInlineContainerFactory {
 public:
  pf::Ref<pf::Object> makeInlineContainer(const LWInlineContainerRequest& r, LWGlypher** glypher) override {
    auto c = pf::make<Container>(r);
    made.push_back(c);
    *glypher = c.get();
    return c;
  }
  // Holds a reference to each container so the test can inspect it after the build. This is one of
  // the two references counted at the end; the line holds the other.
  std::vector<pf::Ref<Container>> made;
};

}  // namespace

TEST(InlineContainers, EachPieceOfASegmentBecomesOneContainerGlyph) {
  FakeGlypher font;
  // "ab" plain, "cde" a citation that starts at 2, "f" plain, "gh" the end of a hyperlink that began at 4 (on the
  // line before), "i" inside a segment of no known kind.
  BufferHolder b(bufferFor(U"abcdefghi", &font));
  auto citation = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {pf::String("citation"), pf::box(1)}, {pf::String("insertion-deletion-type"), pf::box(2)}});
  auto link = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{pf::String("hyperlink"), pf::box(1)}});
  auto other = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{pf::String("colour"), pf::box(1)}});
  GRARunAttributes run = b->runTable->records[0];
  run.inlineDictionary = citation.get();
  run.inlineStartOffset = 2;
  uint32_t citationRun = GRA_Append(b->runTable, run);
  run.inlineDictionary = link.get();
  run.inlineStartOffset = 4;
  uint32_t linkRun = GRA_Append(b->runTable, run);
  run.inlineDictionary = other.get();
  uint32_t otherRun = GRA_Append(b->runTable, run);
  // Glyphs 2 to 4 are c, d and e; f at 5 stays in record 0 and so separates the two segments.
  for (uint32_t i : {2u, 3u, 4u}) b->glyphs[i].fGlyphRunIndex = citationRun;
  for (uint32_t i : {6u, 7u}) b->glyphs[i].fGlyphRunIndex = linkRun;
  b->glyphs[8].fGlyphRunIndex = otherRun;

  Factory factory;
  // The 1 is the paragraph level, which comes back in the request.
  GG_BuildInlineContainers(b, 1, &factory);
  EXPECT_EQ(unicodes(b), (std::u32string{U'a', U'b', kLWCitationObjectCharacter, U'f', kLWHyperlinkObjectCharacter,
                                         U'i'}));
  ASSERT_EQ(factory.made.size(), 2u);
  const auto& c = factory.made[0]->request;
  EXPECT_EQ(c.kind, LWInlineContainerKind::kCitation);
  // The piece begins at glyph offset 2, equal to its inlineStartOffset, so it is the first chunk.
  // The link piece begins at 6 with a start of 4, giving an offset of 6 - 4 = 2 and no first
  // chunk.
  EXPECT_TRUE(c.isFirstChunk);
  EXPECT_EQ(c.offsetInModel, 0u);
  ASSERT_EQ(c.glyphs->count, 3u);
  // Offsets inside the container count from its own start: 2 to 4 on the line become 0 to 2.
  EXPECT_EQ(c.glyphs->glyphs[0].fGlyphOffset, 0u);
  EXPECT_EQ(c.glyphs->glyphs[2].fGlyphOffset, 2u);
  EXPECT_EQ(c.glyphs->runTable->records[0].inlineDictionary, nullptr);
  const auto& l = factory.made[1]->request;
  EXPECT_EQ(l.kind, LWInlineContainerKind::kHyperlink);
  EXPECT_FALSE(l.isFirstChunk);
  EXPECT_EQ(l.offsetInModel, 2u);
  EXPECT_EQ(l.paragraphLevel, 1);

  const GGGlyph& g = b->glyphs[2];
  EXPECT_EQ(g.fGlyphGID, GGGIDInlineContainer);
  EXPECT_EQ(g.fGlyphGlypher, static_cast<LWGlypher*>(factory.made[0].get()));
  EXPECT_EQ(g.fGlyphCharacterCount, 3u);
  // The single glyph keeps the place and character count of what it replaced, 2 + 3 = 5, which is
  // where f follows.
  EXPECT_EQ(g.fGlyphOffset, 2u);
  EXPECT_EQ(g.fGlyphX.fFloat, 30.0f);
  EXPECT_TRUE(g.fGlyphCanBreakLineBefore);
  // The type comes from the segment's dictionary, while the dictionary itself is dropped from the
  // new run.
  EXPECT_EQ(b->runTable->records[g.fGlyphRunIndex].characterInsertionDeletionType, 2);
  EXPECT_EQ(b->runTable->records[g.fGlyphRunIndex].inlineDictionary, nullptr);
  // The line keeps its containers alive.
  EXPECT_EQ(factory.made[0]->retainCount(), 2u);
}
