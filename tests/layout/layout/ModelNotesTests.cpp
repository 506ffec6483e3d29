// The model's notes as layout sees them: streams answering from their style, and chunks kept in the note's own
// records, which the model's cache clears and text edits reach.
#include <gtest/gtest.h>

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWNoteLayoutCache.h"
#include "layout/layout/LWNoteStreamLayout.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWNoteSeperatorPlacement.h"
#include "model/values/LWStrokeType.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

using namespace styles_test;

namespace {

pf::Ref<LWNoteStream> stream(int32_t position, bool tab) {
  auto style = LWNoteStyle::styleWithNoteStyleName("Notes", LWCharacterStyle::styleWithCharacterStyleName("Note").get(),
                                                   LWParagraphStyle::styleWithParagraphStyleName("Note text").get());
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(style, kNoteStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWNotePosition::notePositionWithValue(position)), kNotePositionOverride);
  attributes->setObject(pf::Ref<pf::Object>(tab ? LWBool::yes() : LWBool::no()), kNoteSymbolTabOverride);
  return pf::make<LWNoteStream>("Notes", "NS-1", attributes.get(), "", 1);
}

class Chunk final : public LWLineChunk {
 public:
  explicit Chunk(uint32_t length) : length_(length) {}
  float calcChunkHeight(bool, float) override { return 10; }
  float calcAndSetChunkHeight(bool, float) override { return 10; }
  uint32_t logicalLength() const override { return length_; }
  uint32_t lineChunkFlags() const override { return 0; }
  bool lastChunkOfParagraph() const override { return true; }
  float spaceAfter() const override { return 0; }
  float lastLineHeight() const override { return 10; }
  LWLineOffset startLineOffset() const override { return LWLineOffset{offset_, 0}; }
  uint32_t setLogicalOffset(uint32_t o) override {
    offset_ = o;
    return length_;
  }

 private:
  uint32_t length_, offset_ = 0;
};

}  // namespace

TEST(ModelNotes, StreamsAnswerFromTheirStyleAndEditsReachTheNotesOwnRecords) {
  FontRegistration fonts;
  LWInstallTextModelNoteHooks();
  for (bool tab : {false, true}) {
    SCOPED_TRACE(tab);
    auto s = stream(2, tab);
    auto layoutStream = pf::make<LWTextModelNoteStream>(s);
    EXPECT_EQ(layoutStream->notePosition(), kLWNotePositionEndnote);
    EXPECT_EQ(layoutStream->noteIndexingType(), s->indexingType());
    auto note = pf::make<LWNote>(pf::AttributedString(pf::String("Twenty characters!!\u0003")), s);

    // Chunks of 10 characters of the note's text, made once and kept in the note's records.
    uint32_t layouts = 0;
    auto layouter = [&](uint32_t, float, LWLineCache*) {
      ++layouts;
      LWNoteChunkLayout out;
      const uint32_t n = note->text()->length() + 1;
      for (uint32_t o = 0; o < n; o += 10) out.chunks.push_back(pf::make<Chunk>(std::min(10u, n - o)));
      out.totalHeight = 10.0f * static_cast<float>(out.chunks.size());
      return out;
    };
    auto generate = [&] {
      return pf::make<LWNoteLayoutCache>(note.get(), 1)->generateChunks(4, 200, s->changeCount(), layouter, nullptr,
                                                                         nullptr, nullptr);
    };
    auto chunks = generate();
    EXPECT_EQ(chunks.size(), 3u);
    EXPECT_EQ(generate(), chunks);
    EXPECT_EQ(layouts, 1u);
    EXPECT_EQ(note->lineCache[0].noteIndex, 4u);
    ASSERT_TRUE(note->lineCache[0].chunks);
    EXPECT_EQ(note->lineCache[0].chunks->count(), 3u);
    // Typing in the note's text reaches the records through the model: the note is set again.
    note->damageRendering(LWNoteTextDamage{pf::Range{12, 1}, 1});
    EXPECT_TRUE(note->lineCache[0].renderingDamaged);
    generate();
    EXPECT_EQ(layouts, 2u);
    // A new stream change count lays it out again; clearing the caches empties both records.
    s->setStartingIndex(3);
    generate();
    EXPECT_EQ(layouts, 3u);
    note->clearLineCache();
    EXPECT_FALSE(note->lineCache[0].chunks);
    EXPECT_EQ(note->lineCache[1].noteIndex, 0xFFFFFFFFu);
  }
  LWNoteHooksInstalled() = LWNoteHooks{};
}

// The divider of a stream for a column width: 14 above and 10 below the rule, the rule over 40 % of a 300-point
// column at the start, the end or the middle, none without a placement. Kept for one width until the stream
// changes.
TEST(ModelNotes, StreamDividerByPlacementAndItsCache) {
  FontRegistration fonts;
  struct Row {
    int32_t placement;
    float start, end;  // the rule's ends; none when equal
  };
  for (const Row& row : {Row{1, 0, 120}, Row{2, 180, 300}, Row{3, 90, 210}, Row{0, 0, 0}}) {
    SCOPED_TRACE(row.placement);
    auto s = stream(0, false);
    s->setAttribute(LWFloat::floatWithNumber(14), kSpaceAboveSeperatorOverride);
    s->setAttribute(LWFloat::floatWithNumber(10), kSpaceBelowSeperatorOverride);
    s->setAttribute(LWFloat::floatWithNumber(40), kSeperatorCoverageOverride);
    s->setAttribute(LWFloat::floatWithNumber(2), kSeperatorLineWidthOverride);
    s->setAttribute(pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(1)), kSeperatorLineTypeOverride);
    s->setAttribute(pf::Ref<pf::Object>(LWNoteSeperatorPlacement::noteSeperatorPlacementWithValue(row.placement)),
                    kSeperatorPlacmentOverride);
    pf::Ref<LWDivider> divider = LWNoteStreamGenerateDividerForFrameWidth(*s, 300);
    EXPECT_EQ(divider->height(), 24);
    auto c = pf::GraphicsContext::recordingContext();
    divider->drawInContext(*c, {0, 0}, false, 0);
    if (row.start == row.end) {
      EXPECT_TRUE(c->recorder()->records().empty());
    } else {
      ASSERT_EQ(c->recorder()->records().size(), 1u);
      EXPECT_EQ(c->recorder()->records()[0].bounds(), pf::Rect(row.start, 10, row.end - row.start, 0));
    }
    // The same width answers the kept divider; another width or a change of the stream makes a new one.
    EXPECT_EQ(LWNoteStreamGenerateDividerForFrameWidth(*s, 300).get(), divider.get());
    pf::Ref<LWDivider> wider = LWNoteStreamGenerateDividerForFrameWidth(*s, 400);
    EXPECT_NE(wider.get(), divider.get());
    EXPECT_EQ(s->cacheDividerObject.get(), wider.get());
    s->setAttribute(LWFloat::floatWithNumber(20), kSpaceAboveSeperatorOverride);
    EXPECT_EQ(s->cacheDividerObject.get(), nullptr);
    EXPECT_EQ(LWNoteStreamGenerateDividerForFrameWidth(*s, 400)->height(), 30);
  }
}
