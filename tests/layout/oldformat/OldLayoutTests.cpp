// The frame provider of the old-format conversion and the old frame setter, with lines and notes of fixed heights.

#include <gtest/gtest.h>

#include "layout/layout/SyntheticLines.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/oldformat/LWPageModelConversionBoxProvider.h"
#include "layout/oldformat/LW_Old_FrameSetter.h"
#include "layout/strikes/LWVerticalStrikeCluster.h"
#include "model/oldformat/LWPageModel.h"
#include "model/storage/RichTextTestSupport.h"

namespace {

pf::Ref<LWPageModel> pageModel(int32_t index, float columnHeight, bool restart = false, int32_t origin = 0) {
  auto columns = pf::make<pf::MutableArray>();
  columns->addObject(pf::make<LWColumnModel>(pf::Rect(10, 20, 300, columnHeight)));
  return pf::make<LWPageModel>(pf::Rect(0, 0, 612, 792), pf::Rect(), index, false, columns.get(), nullptr, restart,
                               origin);
}

// A frame strike of the given place in the text.
pf::Ref<LWStrike> strikeAt(uint32_t offset, uint32_t length) {
  return pf::make<LWVerticalStrikeCluster>(std::vector<pf::Ref<LWStrike>>{}, pf::Range{offset, length});
}

pf::Ref<syn::Line> line(float height, LWLineNotes notes = {}) {
  return pf::make<syn::Line>(0, 0, 0, height, std::move(notes));
}

// Dividers of fixed heights by note position.
LW_Old_FrameSetter::DividerMaker dividers(float footnote, float bottom, float endnote, int* made = nullptr) {
  return [=](LWLayoutNoteStream& stream, float) -> pf::Ref<LWDivider> {
    if (made) ++*made;
    const float h[] = {footnote, bottom, endnote};
    return pf::make<LWDivider>(h[stream.notePosition()], false, 0.0f, 0, 0.0f, std::nullopt, 0.0f, 0.0f);
  };
}

}  // namespace

TEST(ConversionBoxProvider, NumbersPagesRecordsStartsAndRepeatsTheLastPage) {
  richtext_test::RichTextSetup setup;
  auto pages = pf::make<pf::MutableArray>();
  pages->addObject(pageModel(0, 600));
  pages->addObject(pageModel(1, 500, true, 10));
  pages->addObject(pageModel(2, 400));
  auto provider = pf::make<LWPageModelConversionBoxProvider>(pages);
  provider->frameProviderStart();
  const float heights[] = {600, 500, 400, 400};
  const int32_t numbers[] = {1, 10, 11, 12};
  for (int i = 0; i < 4; i++) {
    const pf::Rect frame = provider->getNextFrame();
    EXPECT_FLOAT_EQ(frame.size.height, heights[i]) << i;
    EXPECT_FLOAT_EQ(frame.origin.y, 20) << i;
    EXPECT_EQ(pf::cast<LWPageModel>(pages->objectAtIndex(std::min(i, 2)))->effectivePageNumber(), numbers[i]) << i;
  }
  EXPECT_EQ(provider->getPageNumberString(), pf::String("##"));
  EXPECT_TRUE(provider->canBreakOverPages());
  // A frame without main lines starts where the last one ended.
  provider->setFrameStrike(strikeAt(0, 1200).get(), {}, {}, {}, 1200);
  provider->setFrameStrike(nullptr, {}, {}, {}, 1200);
  provider->setFrameStrike(strikeAt(1200, 30).get(), {}, {}, {}, 1230);
  EXPECT_EQ(provider->offsets(), (std::vector<uint32_t>{0, 1200, 1200}));
  provider->frameProviderStart();
  EXPECT_TRUE(provider->offsets().empty());
}

TEST(OldFrameSetter, NoteLinesFitByFrameAndNoteLimits) {
  auto footnotes = pf::make<syn::Stream>(kLWNotePositionFootnote);
  auto bottom = pf::make<syn::Stream>(kLWNotePositionBottomNote);
  auto endnotes = pf::make<syn::Stream>(kLWNotePositionEndnote);
  std::vector<pf::Ref<LWLayoutNoteStream>> streams{footnotes, bottom, endnotes};
  auto noteA = pf::make<syn::Note>(footnotes.get(), 1, 10);
  auto noteB = pf::make<syn::Note>(footnotes.get(), 1, 10);
  auto bottomNote = pf::make<syn::Note>(bottom.get(), 1, 10);
  auto endnote = pf::make<syn::Note>(endnotes.get(), 1, 10);
  auto chunk = [](float h) { return pf::make<syn::Chunk>(h, true); };

  {  // A limit of 30% of 600 allows 180 points of note lines; 150% allows the whole frame.
    struct Row {
      float limit, expected;
    } rows[] = {{30, 180}, {150, 600}};
    for (const Row& row : rows) {
      auto setter = pf::make<LW_Old_FrameSetter>(streams, row.limit, dividers(0, 0, 0));
      setter->setFrameSize(300, 600);
      EXPECT_FLOAT_EQ(setter->frameStatus().fMaxTotalNoteHeight, row.expected);
      int placed = 0;
      while (setter->pushNoteLine(chunk(10), noteA.get(), placed == 0, kLWNotePositionFootnote, false)) placed++;
      EXPECT_EQ(placed, int(row.expected / 10)) << row.limit;
      // Endnote lines only need the frame's room.
      EXPECT_EQ(setter->pushNoteLine(chunk(10), endnote.get(), true, kLWNotePositionEndnote, false),
                row.expected < 600);
    }
  }
  {  // The first footnote line pays the divider; the next ones and the first bottom note after footnotes do not
     // share it (bottom notes have their own flag and divider).
    auto setter = pf::make<LW_Old_FrameSetter>(streams, 100, dividers(5, 7, 3));
    setter->setFrameSize(300, 600);
    ASSERT_TRUE(setter->pushNoteLine(chunk(10), noteA.get(), true, kLWNotePositionFootnote, false));
    EXPECT_FLOAT_EQ(setter->frameStatus().fAdvance, 15);
    ASSERT_TRUE(setter->pushNoteLine(chunk(10), noteA.get(), false, kLWNotePositionFootnote, false));
    EXPECT_FLOAT_EQ(setter->frameStatus().fAdvance, 25);
    ASSERT_TRUE(setter->pushNoteLine(chunk(10), bottomNote.get(), true, kLWNotePositionBottomNote, false));
    EXPECT_FLOAT_EQ(setter->frameStatus().fAdvance, 42);
    ASSERT_TRUE(setter->pushNoteLine(chunk(10), noteB.get(), true, kLWNotePositionFootnote, false));
    ASSERT_TRUE(setter->pushNoteLine(chunk(10), endnote.get(), true, kLWNotePositionEndnote, true));
    EXPECT_FLOAT_EQ(setter->frameStatus().fAdvance, 42 + 10 + 13);
    // Only note lines: no main strike, but pending lines. The two lines of note A make one frame, note B another;
    // the divider goes to the first frame of each kind only.
    EXPECT_TRUE(setter->hasPendingLines());
    EXPECT_EQ(setter->buildFrameStrike(), nullptr);
    LWOldNoteFrameList frames = setter->buildFootnoteFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->note(), noteA.get());
    EXPECT_NE(frames[0]->divider(), nullptr);
    EXPECT_EQ(frames[1]->divider(), nullptr);
    EXPECT_EQ(setter->buildBottomnoteFrames().size(), 1u);
    frames = setter->buildEndnoteFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(frames[0]->divider(), nullptr);
    EXPECT_FALSE(setter->hasPendingLines());
  }
}

TEST(OldFrameSetter, MainLinesMakeTheFrameStrikeAndDividersFollowTheWidth) {
  auto footnotes = pf::make<syn::Stream>(kLWNotePositionFootnote);
  int made = 0;
  auto setter = pf::make<LW_Old_FrameSetter>(std::vector<pf::Ref<LWLayoutNoteStream>>{footnotes}, 100,
                                             dividers(4, 0, 0, &made));
  setter->setFrameSize(300, 100);
  EXPECT_EQ(made, 1);
  setter->setFrameSize(300, 200);
  EXPECT_EQ(made, 1);
  setter->setFrameSize(250, 200);
  EXPECT_EQ(made, 2);
  EXPECT_FLOAT_EQ(setter->frameStatus().fFirstFootnoteHeightAddition, 4);
  setter->addLine(line(12), 40);
  setter->addLine(line(14), 50);
  EXPECT_FLOAT_EQ(setter->frameStatus().fAdvance, 26);
  pf::Ref<LWStrike> strike = setter->buildFrameStrike();
  ASSERT_NE(strike, nullptr);
  EXPECT_EQ(strike->logicalOffset(), 40u);
  EXPECT_EQ(strike->strikeLogicalLength(), 2 * syn::kLineLength);
  EXPECT_FALSE(setter->hasPendingLines());
}
