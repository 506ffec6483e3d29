// A note's laid-out chunks kept in two records, and the note line cache that reuses a damaged note's lines.
#include <gtest/gtest.h>

#include <set>
#include "layout/layout/LWNoteLayoutCache.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

namespace {

class NLine final : public LWLayoutLine {
 public:
  explicit NLine(uint32_t length) : length_(length) {}
  uint32_t logicalLength() const override { return length_; }
  uint32_t layoutLineFlags() const override { return 0; }
  uint32_t layoutLineKeepOptions() const override { return 0; }
  uint32_t layoutLineIndexInParagraph() const override { return 0; }
  void setIndexInParagraph(uint32_t) override {}
  float calcLineHeight(bool, float, bool) const override { return 10; }
  float calcAndSetLineHeight(bool, float, bool) override { return 10; }
  float lineHeight() const override { return 10; }
  float spaceAfter() const override { return 0; }
  const LWLineNotes& getLineNotes() const override { return notes_; }

 private:
  uint32_t length_;
  LWLineNotes notes_;
};

// One line per chunk.
class NChunk final : public LWLineChunk {
 public:
  NChunk(uint32_t offset, pf::Ref<NLine> line) : offset_(offset), line_(std::move(line)) {}
  float calcChunkHeight(bool, float) override { return 10; }
  float calcAndSetChunkHeight(bool, float) override { return 10; }
  uint32_t logicalLength() const override { return line_->logicalLength(); }
  uint32_t lineChunkFlags() const override { return 0; }
  bool lastChunkOfParagraph() const override { return true; }
  float spaceAfter() const override { return 0; }
  float lastLineHeight() const override { return 10; }
  LWLineOffset startLineOffset() const override { return LWLineOffset{offset_, 0}; }
  LWLayoutLine* lineForLineOffset(LWLineOffset o) const override {
    return o == startLineOffset() ? line_.get() : nullptr;
  }
  uint32_t setLogicalOffset(uint32_t o) override {
    offset_ = o;
    return logicalLength();
  }
  NLine* line() const { return line_.get(); }

 private:
  uint32_t offset_;
  pf::Ref<NLine> line_;
};

// A note text of `length` characters (after the one-character prefix) in lines of `width / 10` characters; lines
// of the cache are taken where one starts at the same place.
struct Layouter {
  uint32_t length;
  uint32_t reused = 0;
  LWNoteChunkLayout operator()(uint32_t, float width, LWLineCache* cache) {
    LWNoteChunkLayout out;
    uint32_t perLine = static_cast<uint32_t>(width / 10), total = length + 1;
    for (uint32_t o = 0; o < total;) {
      uint32_t n = std::min(perLine, total - o);
      pf::Ref<NLine> line;
      if (LWLayoutLine* old = cache ? cache->getLineAtOffset(LWLineOffset{o, 0}) : nullptr)
        if (old->logicalLength() == n) {
          line = pf::Ref<NLine>(static_cast<NLine*>(old));
          ++reused;
        }
      if (!line) line = pf::make<NLine>(n);
      out.chunks.push_back(pf::make<NChunk>(o, line));
      o += n;
    }
    out.totalHeight = 10.0f * static_cast<float>(out.chunks.size());
    out.firstChunkHeight = out.firstParagraphHeight = 10;
    return out;
  }
};

}  // namespace

// Two widths in turn are laid out once each and then served from the two records, the same chunk objects every
// time; a new stream change count lays the note out again.
TEST(NoteLayoutCache, KeepsTwoRecordsByNumberWidthAndStreamChange) {
  auto cache = pf::make<LWNoteLayoutCache>();
  Layouter layouter{99};
  auto call = [&](float w, int32_t change = 0) {
    float total = 0;
    auto chunks = cache->generateChunks(3, w, change, std::ref(layouter), &total, nullptr, nullptr);
    EXPECT_EQ(total, 10.0f * static_cast<float>(chunks.size()));
    return chunks;
  };
  auto a = call(200), b = call(300);
  std::set<const LWLineChunk*> distinct;
  for (int i = 0; i < 3; ++i) {
    auto a2 = call(200), b2 = call(300);
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);
    for (auto& c : a2) distinct.insert(c.get());
    for (auto& c : b2) distinct.insert(c.get());
  }
  EXPECT_EQ(cache->layouts, 2u);
  EXPECT_EQ(a.size(), 5u);
  EXPECT_EQ(b.size(), 4u);
  EXPECT_EQ(distinct.size(), 9u);
  // A third key takes the older record's place.
  call(200, 1);
  EXPECT_EQ(cache->layouts, 3u);
  call(200, 1);
  call(200, 0);
  EXPECT_EQ(cache->layouts, 4u);
}

// Editing the note: the chunks the edit touched go, later ones move; the next layout takes the untouched lines
// from the old chunks. Typing at the note's first character drops the chunk holding the symbol prefix.
TEST(NoteLayoutCache, DemageDropsTouchedChunksAndTheRestIsReused) {
  auto cache = pf::make<LWNoteLayoutCache>();
  Layouter layouter{99};  // 100 characters with the prefix: five lines of 20
  auto old = cache->generateChunks(1, 200, 0, std::ref(layouter), nullptr, nullptr, nullptr);
  ASSERT_EQ(old.size(), 5u);

  // Nothing changed: nothing happens.
  cache->demageRendering(LWTextModelDemage{0, 0, 0, 0});
  EXPECT_FALSE(cache->record(0).renderingDamaged);

  // Replacing note text [45, 50) by nothing: text offsets 46..50 with the prefix, in the chunk at 40.
  cache->demageRendering(LWTextModelDemage{45, 50, -5, 0});
  EXPECT_TRUE(cache->record(0).renderingDamaged);
  ASSERT_EQ(cache->chunksOfRecord(0).size(), 4u);
  EXPECT_EQ(cache->chunksOfRecord(0)[2]->startLineOffset().logical, 55u);
  pf::LogCapture log;
  EXPECT_TRUE(cache->grabLastNoteChunkCache().empty());
  EXPECT_TRUE(log.contains(pf::String("grabLastNoteCache: invalid or nil cache")));

  layouter.length = 94;
  auto now = cache->generateChunks(1, 200, 0, std::ref(layouter), nullptr, nullptr, nullptr);
  ASSERT_EQ(now.size(), 5u);
  // The lines at 0 and 20 come back; the line starting at 40 was dropped and those after it start elsewhere now.
  EXPECT_EQ(static_cast<NChunk*>(now[0].get())->line(), static_cast<NChunk*>(old[0].get())->line());
  EXPECT_EQ(static_cast<NChunk*>(now[1].get())->line(), static_cast<NChunk*>(old[1].get())->line());
  EXPECT_EQ(layouter.reused, 2u);
  EXPECT_EQ(cache->grabLastNoteChunkCache().size(), 5u);

  // Typing at 0 takes the first chunk along with the symbol.
  cache->demageRendering(LWTextModelDemage{0, 0, 1, 0});
  ASSERT_EQ(cache->chunksOfRecord(0).size(), 4u);
  EXPECT_EQ(cache->chunksOfRecord(0)[0]->startLineOffset().logical, 21u);
  cache->clearLineCache();
  EXPECT_EQ(cache->record(0).noteIndex, 0xFFFFFFFFu);
  EXPECT_TRUE(cache->chunksOfRecord(1).empty());
}

TEST(NoteLayoutCache, NoteLineCacheFindsLinesByOffsetInEitherDirection) {
  Layouter layouter{99};
  auto laid = layouter(1, 200, nullptr);
  auto lines = pf::make<LWNoteChunksLineCache>(laid.chunks);
  for (uint32_t o : {60u, 20u, 80u, 0u, 40u})
    EXPECT_EQ(lines->getLineAtOffset(LWLineOffset{o, 0}), laid.chunks[o / 20]->lineForLineOffset(LWLineOffset{o, 0}));
  EXPECT_EQ(lines->getLineAtOffset(LWLineOffset{30, 0}), nullptr);
  EXPECT_EQ(lines->getLineAtOffset(LWLineOffset{100, 0}), nullptr);
  EXPECT_EQ(pf::make<LWNoteChunksLineCache>(LWChunkList{})->getLineAtOffset(LWLineOffset{0, 0}), nullptr);
}
