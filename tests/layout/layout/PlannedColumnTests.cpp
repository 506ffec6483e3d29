// Planned columns, note frames, bands and the endnote array on their own.
#include <gtest/gtest.h>

#include "layout/layout/LWEndnoteArray.h"
#include "tests/layout/layout/SyntheticLines.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

using namespace syn;

namespace {

pf::Ref<LWPlannedColumn> column(float height = 300, bool mayPullAll = false) {
  return pf::make<LWPlannedColumn>(pf::Size{200, height}, 50.0f, 5.0f, 0.0f, 0.0f, true, mayPullAll);
}

pf::Ref<Line> line(uint32_t index, uint32_t flags = 0, float height = 10, LWLineNotes notes = {},
                   uint32_t keep = 0) {
  if (index == 0 && !(flags & kLWLineTable)) flags |= kLWLineFirstOfParagraph;
  if (!notes.empty()) flags |= kLWLineHasNotes;
  return pf::make<Line>(flags, keep, index, height, std::move(notes));
}

void add(LWPlannedColumn* c, LWLayoutLine* l) {
  c->addLine(l, c->logicalOffset() + c->logicalLength(), l->layoutLineFlags());
}

}  // namespace

TEST(PlannedColumn, HeightsStayRightAfterASnapshotRestoreAndLinesTakenBack) {
  auto foot = pf::make<Stream>(kLWNotePositionFootnote, 1);
  auto noteA = pf::make<Note>(foot.get(), 3, 10);
  auto noteB = pf::make<Note>(foot.get(), 4, 10);
  auto c = column();
  add(c.get(), line(0).get());
  add(c.get(), line(1, 0, 10, {{noteA, 1}}).get());
  LWChunkList a = noteA->generateChunks(1, 200, nullptr, nullptr, nullptr);
  for (size_t i = 0; i < a.size(); ++i)
    ASSERT_TRUE(c->pushNoteChunk(a[i].get(), noteA.get(), i == 0, kLWNotePositionFootnote, false, 0));
  // Two more chunks of the same note pushed tentatively and taken out again.
  c->snapshotColumnState();
  LWChunkList more = pf::make<Note>(foot.get(), 2, 10)->generateChunks(1, 200, nullptr, nullptr, nullptr);
  for (const auto& ch : more) ASSERT_TRUE(c->pushNoteChunk(ch.get(), noteA.get(), false, 0, false, 30));
  c->restoreStateToSnapshot();
  EXPECT_EQ(c->columnStatus().fAdvance, 55);
  EXPECT_EQ(c->plannedNoteFrames()[0]->totalHeight(), 35);

  // A recomputation measures what is there: the restored frame, not what it once held.
  c->recalcColumnStatusAndMore();
  EXPECT_EQ(c->columnStatus().fAdvance, 55);
  EXPECT_EQ(c->columnStatus().fNoteAdvance, 35);

  // A second note, then its line taken back: its frame goes and the heights drop by exactly its height.
  add(c.get(), line(2, kLWLineLastOfParagraph, 10, {{noteB, 2}}).get());
  LWChunkList b = noteB->generateChunks(2, 200, nullptr, nullptr, nullptr);
  for (size_t i = 0; i < b.size(); ++i)
    ASSERT_TRUE(c->pushNoteChunk(b[i].get(), noteB.get(), i == 0, kLWNotePositionFootnote, false, 0));
  EXPECT_EQ(c->columnStatus().fAdvance, 105);
  LWLineNotes notes;
  uint32_t length = 0;
  bool extra = false, emptied = false;
  LWLineList pulled = c->pullLastLines(1, &length, notes, &extra, &emptied);
  ASSERT_EQ(pulled.size(), 1u);
  EXPECT_EQ(length, kLineLength);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(c->plannedNoteFrames().size(), 1u);
  EXPECT_EQ(c->columnStatus().fAdvance, 55);
  EXPECT_EQ(c->columnStatus().fNoteAdvance, 35);
  EXPECT_FALSE(emptied);
}

TEST(PlannedColumn, PullingTheLastTable) {
  // A column ending with a three-line table after two text lines gives up just the table.
  auto c = column();
  add(c.get(), line(0).get());
  add(c.get(), line(1, kLWLineLastOfParagraph).get());
  add(c.get(), line(0, kLWLineTable | kLWLineFirstOfTable).get());
  add(c.get(), line(1, kLWLineTable).get());
  add(c.get(), line(2, kLWLineTable | kLWLineLastOfTable).get());
  EXPECT_EQ(c->pullLastTable(nullptr), 30u);
  EXPECT_EQ(c->mainFrameLines().size(), 2u);
  EXPECT_EQ(c->columnStatus().fAdvance, 20);

  // A table that began in an earlier column: pulling stops at the column's first line.
  auto d = column();
  add(d.get(), line(3, kLWLineTable).get());
  add(d.get(), line(4, kLWLineTable).get());
  LWLineNotes notes;
  EXPECT_EQ(d->pullLastTable(&notes), 20u);
  EXPECT_TRUE(d->mainFrameLines().empty());
  EXPECT_EQ(d->columnStatus().fAdvance, 0);
  EXPECT_EQ(column()->pullLastTable(nullptr), 0u);
}

TEST(PlannedColumn, PullingParagraphs) {
  // The only paragraph began in an earlier column: nothing unless the column may give all its lines up.
  for (bool mayPullAll : {false, true}) {
    auto c = column(300, mayPullAll);
    add(c.get(), line(5).get());
    add(c.get(), line(6, kLWLineLastOfParagraph).get());
    LWLineNotes notes;
    uint32_t length = 0;
    bool emptied = false;
    EXPECT_EQ(c->canPullLastParagraph(), mayPullAll);
    LWLineList p = c->pullLastParagraph(&length, notes, &emptied);
    EXPECT_EQ(p.size(), mayPullAll ? 2u : 0u);
    EXPECT_EQ(emptied, mayPullAll);
  }
  // One line asked for, but the paragraph before is kept with the next two lines: both paragraphs go.
  auto c = column();
  add(c.get(), line(0).get());
  add(c.get(), line(1, kLWLineLastOfParagraph).get());
  add(c.get(), line(0, kLWLineLastOfParagraph, 10, {}, keepOptions(0, 0, 2)).get());
  add(c.get(), line(0).get());
  add(c.get(), line(1, kLWLineLastOfParagraph).get());
  LWLineNotes notes;
  uint32_t length = 0;
  bool extra = false;
  LWLineList p = c->pullLastLines(1, &length, notes, &extra, nullptr);
  EXPECT_TRUE(extra);
  EXPECT_EQ(p.size(), 3u);
  EXPECT_EQ(c->mainFrameLines().size(), 2u);
}

TEST(PlannedColumn, NoteChunkFits) {
  auto foot = pf::make<Stream>(kLWNotePositionFootnote);
  auto end = pf::make<Stream>(kLWNotePositionEndnote);
  auto c = column(100);  // notes may take 50
  auto n = pf::make<Note>(foot.get(), 1, 10);
  auto e = pf::make<Note>(end.get(), 1, 10);
  auto tenRef = pf::make<Chunk>(10, true), fortyRef = pf::make<Chunk>(40, true), sixtyRef = pf::make<Chunk>(60, true);
  Chunk &ten = *tenRef, &forty = *fortyRef, &sixty = *sixtyRef;
  // The first footnote costs its height and the divider; the next only its height.
  ASSERT_TRUE(c->pushNoteChunk(&ten, n.get(), true, kLWNotePositionFootnote, false, 0));
  EXPECT_EQ(c->columnStatus().fNoteAdvance, 15);
  ASSERT_TRUE(c->pushNoteChunk(&ten, n.get(), false, kLWNotePositionFootnote, false, 10));
  EXPECT_EQ(c->columnStatus().fNoteAdvance, 25);
  // Past the note limit: refused; an endnote ignores the limit.
  EXPECT_FALSE(c->pushNoteChunk(&forty, n.get(), false, kLWNotePositionFootnote, false, 20));
  EXPECT_TRUE(c->pushNoteChunk(&forty, e.get(), true, kLWNotePositionEndnote, false, 0));
  EXPECT_FALSE(c->pushNoteChunk(&sixty, e.get(), false, kLWNotePositionEndnote, false, 10));
  c->setForceAcceptLines(true);
  EXPECT_TRUE(c->pushNoteChunk(&sixty, e.get(), false, kLWNotePositionEndnote, false, 10));
}

TEST(PlannedColumn, TryingLinesWhileBalancing) {
  auto c = column(100);
  // An empty column takes its first line whatever its height.
  EXPECT_TRUE(c->tryToPushLine(line(0, 0, 150).get(), 0, 1000, 0));
  // Rounding to the last line's height: a 20-point line overflowing by 11 is taken, by 12 refused.
  for (float used : {91.0f, 92.0f}) {
    auto d = column(100);
    ASSERT_TRUE(d->tryToPushLine(line(0, 0, used).get(), 0, 1000, 0));
    d->setRoundToLastLineHeight(true);
    EXPECT_EQ(d->tryToPushLine(line(1, 0, 20).get(), 10, 1000, 0), used == 91.0f) << used;
  }
}

TEST(PlannedFlachta, RangeOfColumnsToBalance) {
  LWSectionSettings two;
  two.columnCount = 2;
  auto band = [&](int32_t columns, std::vector<std::vector<float>> lines) {
    LWSectionSettings s = two;
    s.columnCount = columns;
    auto f = pf::make<LWPlannedFlachta>(s, pf::Rect(0, 0, 400, 600), 0.0f, 50.0f, 0.0f, 0.0f, 0.0f, true, true);
    for (size_t i = 0; i < lines.size(); ++i)
      for (float h : lines[i]) add(f->columns()[i].get(), line(1, 0, h).get());
    return f;
  };
  float H = 0;
  // 580 and 100 in two columns of 600, engine in the second: 340.
  pf::Range r = band(2, {{290, 290}, {100}})->getRangeOfColumnsToBalanceAndCalculateHeight(&H, 1);
  EXPECT_EQ(r.location, 0u);
  EXPECT_EQ(r.length, 2u);
  EXPECT_EQ(H, 340);
  // Engine still in the first of three columns with 301: ceil(301 / 3).
  r = band(3, {{301}})->getRangeOfColumnsToBalanceAndCalculateHeight(&H, 0);
  EXPECT_EQ(r.length, 3u);
  EXPECT_EQ(H, 101);
  // Column 1 of three ends with a column break, engine in column 2: nothing.
  auto f = band(3, {{100}, {}, {50}});
  add(f->columns()[1].get(), line(0, kLWLineColumnBreak).get());
  EXPECT_EQ(f->getRangeOfColumnsToBalanceAndCalculateHeight(&H, 2).length, 0u);
  // Compacting: the tallest column of 120.2 makes all columns 121.
  auto g = band(2, {{120.2f}, {50}});
  EXPECT_TRUE(g->finalizeFlachta(true));
  EXPECT_EQ(g->columns()[1]->columnStatus().fHeight, 121);
  EXPECT_EQ(g->boundingSize().height, 121);
}

// A run resuming at a page starts with the endnotes met before it and shares them with the run it follows as long
// as it meets the same ones; another endnote gives it records of its own, the earlier run's staying as they were.
TEST(EndnoteArray, ARunResumingSharesTheRecordsUntilItMeetsAnotherEndnote) {
  auto s = pf::make<Stream>(kLWNotePositionEndnote);
  auto a = pf::make<Note>(s.get(), 1, 10), b = pf::make<Note>(s.get(), 1, 10), c = pf::make<Note>(s.get(), 1, 10),
       d = pf::make<Note>(s.get(), 1, 10);
  auto earlier = pf::make<LWEndnoteArray>();
  for (auto* note : {a.get(), b.get(), c.get()}) earlier->addEndnote(note, 1, s.get());
  pf::Ref<LWEndnoteArray> resumed = earlier->prefixCopy(1);
  EXPECT_EQ(resumed->logicalSize(), 1u);
  resumed->addEndnote(b.get(), 1, s.get());
  EXPECT_TRUE(resumed->samePrefix(2, *earlier, 2));
  // Another number is another record.
  pf::Ref<LWEndnoteArray> renumbered = resumed->prefixCopy(2);
  renumbered->addEndnote(c.get(), 2, s.get());
  EXPECT_FALSE(renumbered->samePrefix(3, *earlier, 3));
  resumed->addEndnote(d.get(), 1, s.get());
  resumed->addEndnote(a.get(), 1, s.get());  // met already
  EXPECT_EQ(resumed->logicalSize(), 3u);
  EXPECT_TRUE(resumed->samePrefix(2, *earlier, 2));
  EXPECT_FALSE(resumed->samePrefix(3, *earlier, 3));
  earlier->sortNotesByStream({s});
  resumed->sortNotesByStream({s});
  ASSERT_EQ(earlier->sortedArray().size(), 3u);
  EXPECT_EQ(earlier->sortedArray()[2].note, c.get());
  ASSERT_EQ(resumed->sortedArray().size(), 3u);
  EXPECT_EQ(resumed->sortedArray()[2].note, d.get());
  // A count beyond what an array met is no prefix of it.
  EXPECT_FALSE(resumed->samePrefix(4, *earlier, 4));
}

TEST(EndnoteArray, SortingByStreamLeavesNoUnfilledRecords) {
  auto s1 = pf::make<Stream>(kLWNotePositionEndnote);
  auto s2 = pf::make<Stream>(kLWNotePositionEndnote);
  auto gone = pf::make<Stream>(kLWNotePositionEndnote);
  auto a = pf::make<Note>(s2.get(), 1, 10), b = pf::make<Note>(gone.get(), 1, 10), c = pf::make<Note>(s1.get(), 1, 10);
  auto array = pf::make<LWEndnoteArray>();
  array->addEndnote(a.get(), 1, s2.get());
  array->addEndnote(b.get(), 1, gone.get());
  array->addEndnote(c.get(), 1, s1.get());
  array->addEndnote(a.get(), 7, s2.get());  // met again after a back-up: keeps its first place
  EXPECT_EQ(array->logicalSize(), 3u);
  array->sortNotesByStream({s1, s2});
  ASSERT_EQ(array->sortedArray().size(), 2u);
  EXPECT_EQ(array->sortedArray()[0].note, c.get());
  EXPECT_EQ(array->sortedArray()[1].note, a.get());
  EXPECT_EQ(array->sortedArray()[1].noteIndex, 1u);
}
