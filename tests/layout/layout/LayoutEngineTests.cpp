// The layout engine over a synthetic line provider: pages 300 x 400 with 50-point margins leave columns of
// 200 x 300, thirty 10-point lines each.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include "tests/layout/layout/SyntheticLines.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using namespace syn;

namespace {

std::vector<Para> paras(std::initializer_list<uint32_t> lines) {
  std::vector<Para> v;
  for (uint32_t n : lines) v.push_back(Para{n});
  return v;
}

// Lines of the main flow on each page (blank pages count 0).
std::vector<size_t> linesPerPage(const Result& r) {
  std::vector<size_t> v;
  for (const auto& p : r.pages) {
    size_t n = 0;
    for (const auto& b : p->flachtas())
      for (const auto& c : b->columns()) n += c->mainFrameLines().size();
    v.push_back(n);
  }
  return v;
}

// Every offset of the text lies in exactly one column, in order.
void expectContiguous(const Result& r, uint32_t textLength) {
  uint32_t next = 0;
  for (const auto& p : r.pages)
    for (const auto& b : p->flachtas())
      for (const auto& c : b->columns()) {
        if (c->mainFrameLines().empty()) continue;
        EXPECT_EQ(c->logicalOffset(), next);
        next += c->logicalLength();
      }
  EXPECT_EQ(next, textLength);
}

}  // namespace

TEST(LayoutEngine, FillsColumnsAndPagesAndDumpsThePlan) {
  auto settings = pf::make<Settings>();
  Result r = run(paras({10, 10, 10, 10, 5}), settings.get());
  EXPECT_EQ(linesPerPage(r), (std::vector<size_t>{30, 15}));
  expectContiguous(r, 450);
  EXPECT_EQ(r.dump,
            "page 0 number 1 next 300\n"
            "  band h 300 columns 1 first\n"
            "    column 0+300 lines 30 advance 300 notes 0 height 300\n"
            "page 1 number 2 next 450\n"
            "  band h 300 columns 1\n"
            "    column 300+150 lines 15 advance 150 notes 0 height 300\n");
}

TEST(LayoutEngine, EmptyTextMakesOnePage) {
  auto settings = pf::make<Settings>();
  Result r = run({}, settings.get());
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0]->logicalLength(), 0u);
}

TEST(LayoutEngine, Keeps) {
  struct Case {
    const char* name;
    std::vector<Para> text;
    std::vector<size_t> pages;
  };
  const Case cases[] = {
      // The third line of a keep-first-3 paragraph does not fit: the two above it go along.
      {"keep first", {Para{28}, Para{5, 10, keepOptions(3, 0, 0)}}, {28, 5}},
      {"no keep", {Para{28}, Para{5}}, {30, 3}},
      {"keep all lines", {Para{20}, Para{15, 10, keepOptions(255, 0, 0)}}, {20, 15}},
      // The last line alone on the new page: one line is brought over.
      {"keep last", {Para{27}, Para{4, 10, keepOptions(0, 2, 0)}}, {29, 2}},
      // Bringing one line over would leave fewer than the keep-first count behind: the whole paragraph moves.
      {"keep last and first", {Para{27}, Para{4, 10, keepOptions(3, 2, 0)}}, {27, 4}},
      // A heading kept with the next paragraph's first two lines moves with them.
      {"keep with next", {Para{26}, Para{3, 10, keepOptions(0, 0, 2)}, Para{5}}, {26, 8}},
      // A keep that cannot be honoured (the paragraph fills the column from its top) is dropped.
      {"keep too long", {Para{40, 10, keepOptions(255, 0, 0)}}, {30, 10}},
  };
  for (const Case& c : cases) {
    auto settings = pf::make<Settings>();
    Result r = run(c.text, settings.get());
    EXPECT_EQ(linesPerPage(r), c.pages) << c.name;
    uint32_t length = 0;
    for (const auto& p : c.text) length += p.lines * kLineLength;
    expectContiguous(r, length);
  }
}

TEST(LayoutEngine, PageSectionAndColumnBreaks) {
  auto settings = pf::make<Settings>();
  LWSectionSettings two;
  two.columnCount = 2;
  two.balanceColumns = false;
  two.gutterWidth = 10;
  std::vector<Para> text = {Para{5, 10, 0, kLWLinePageBreak}, Para{5, 10, 0, kLWLineSectionBreak},
                            Para{5, 10, 0, kLWLineColumnBreak}, Para{5}};
  settings->sections.push_back({100, two});
  Result r = run(text, settings.get());
  // Page break: page 2 starts at 50; the section break starts a two-column band on the same page below the
  // compacted first band; the column break moves the last paragraph into the second column.
  ASSERT_EQ(r.pages.size(), 2u);
  const auto& bands = r.pages[1]->flachtas();
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0]->boundingSize().height, 50);
  ASSERT_EQ(bands[1]->columns().size(), 2u);
  EXPECT_EQ(bands[1]->columns()[0]->columnWidth(), 95);
  EXPECT_EQ(bands[1]->columns()[0]->logicalOffset(), 100u);
  EXPECT_EQ(bands[1]->columns()[0]->mainFrameLines().size(), 5u);
  EXPECT_EQ(bands[1]->columns()[1]->logicalOffset(), 150u);
  EXPECT_EQ(bands[1]->columns()[1]->mainFrameLines().size(), 5u);
  expectContiguous(r, 200);
}

TEST(LayoutEngine, BalancesTheLastBandOfASection) {
  auto settings = pf::make<Settings>();
  LWSectionSettings two;
  two.columnCount = 2;
  two.gutterWidth = 10;
  settings->sections[0].second = two;
  // 41 lines end a two-column section: 21 and 20; the band is then compacted and the next section follows
  // below it on the same page.
  std::vector<Para> text = {Para{41, 10, 0, kLWLineSectionBreak}, Para{3}};
  settings->sections.push_back({410, LWSectionSettings{}});
  Result r = run(text, settings.get());
  ASSERT_EQ(r.pages.size(), 1u);
  const auto& bands = r.pages[0]->flachtas();
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0]->columns()[0]->mainFrameLines().size(), 21u);
  EXPECT_EQ(bands[0]->columns()[1]->mainFrameLines().size(), 20u);
  EXPECT_EQ(bands[0]->boundingSize().height, 210);
  EXPECT_EQ(bands[1]->columns()[0]->mainFrameLines().size(), 3u);
  expectContiguous(r, 440);

  // A band ended by the text is balanced too, and a column ended by a column break keeps its content.
  settings->sections.resize(1);
  r = run({Para{4, 10, 0, kLWLineColumnBreak}, Para{10}}, settings.get());
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0]->flachtas()[0]->columns()[0]->mainFrameLines().size(), 4u);
  EXPECT_EQ(r.pages[0]->flachtas()[0]->columns()[1]->mainFrameLines().size(), 10u);
  r = run({Para{10}}, settings.get());
  EXPECT_EQ(r.pages[0]->flachtas()[0]->columns()[0]->mainFrameLines().size(), 5u);
  EXPECT_EQ(r.pages[0]->flachtas()[0]->columns()[1]->mainFrameLines().size(), 5u);
}

TEST(LayoutEngine, BlankPagesForOddAndEvenStarts) {
  struct Case {
    const char* name;
    int32_t rangeStart, sectionStart;
    uint32_t breakFlag;
    std::vector<const char*> numbers;
    std::vector<bool> blank;
  };
  const Case cases[] = {
      {"range on odd page", kLWPageRangeStartOdd, 0, kLWLinePageStyleBreak | kLWLineSectionBreak,
       {"1", "2", "3"}, {false, true, false}},
      {"range on even page", kLWPageRangeStartEven, 0, kLWLinePageStyleBreak | kLWLineSectionBreak,
       {"1", "2"}, {false, false}},
      {"section on odd page", 0, kLWSectionStartOddPage, kLWLineSectionBreak, {"1", "2", "3"},
       {false, true, false}},
      {"section on next page", 0, kLWSectionStartNextPage, kLWLineSectionBreak, {"1", "2"}, {false, false}},
  };
  for (const Case& c : cases) {
    auto settings = pf::make<Settings>();
    LWPageSettings page = settings->pages[0].second;
    page.pageRangeStartOn = c.rangeStart;
    settings->pages.push_back({50, page});
    LWSectionSettings section;
    section.sectionStartOn = c.sectionStart;
    settings->sections.push_back({50, section});
    Result r = run({Para{5, 10, 0, c.breakFlag}, Para{5}}, settings.get());
    ASSERT_EQ(r.pages.size(), c.numbers.size()) << c.name << "\n" << r.dump;
    for (size_t i = 0; i < r.pages.size(); ++i) {
      EXPECT_EQ(r.pages[i]->pageModel()->getPageNumberString().utf8(), c.numbers[i]) << c.name;
      EXPECT_EQ(r.pages[i]->isBlank(), c.blank[i]) << c.name;
    }
    expectContiguous(r, 100);
  }
}

TEST(LayoutEngine, RestartedRangeOnTheWrongSideIsNumberedUpAndTheNextPagesFollow) {
  auto settings = pf::make<Settings>();
  LWPageSettings page = settings->pages[0].second;
  page.pageRangeStartOn = kLWPageRangeStartOdd;
  page.restartNumbering = true;
  page.firstPageNumber = 4;
  settings->pages.push_back({50, page});
  Result r = run({Para{5, 10, 0, kLWLinePageStyleBreak | kLWLineSectionBreak}, Para{40}}, settings.get());
  std::vector<std::string> numbers;
  for (const auto& p : r.pages) numbers.push_back(p->pageModel()->getPageNumberString().utf8());
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "5", "6"}));
}

TEST(LayoutEngine, FootnotesGoWithTheirLines) {
  auto settings = pf::make<Settings>();
  auto foot = pf::make<Stream>(kLWNotePositionFootnote, 2, false, 5);
  settings->streams = {foot};
  // A line at the foot of the column whose 3-line note does not fit there moves on with its note.
  Para p{30};
  p.notes.push_back({28, pf::make<Note>(foot.get(), 3, 10)});
  Result r = run({p}, settings.get());
  ASSERT_EQ(r.pages.size(), 2u) << r.dump;
  LWPlannedColumn* c1 = r.pages[1]->flachtas()[0]->columns()[0].get();
  EXPECT_EQ(r.pages[0]->flachtas()[0]->columns()[0]->mainFrameLines().size(), 28u);
  ASSERT_EQ(c1->plannedNoteFrames().size(), 1u);
  EXPECT_EQ(c1->columnStatus().fNoteAdvance, 35);  // three chunks and the divider
  EXPECT_TRUE(c1->columnStatus().fHasFootnotes);
  expectContiguous(r, 300);
}

TEST(LayoutEngine, NotesSplitOnlyWhereTheirStreamAllows) {
  auto settings = pf::make<Settings>();
  // Notes may take 50 points of a column. A note of two 3-chunk paragraphs split between paragraphs: one
  // paragraph stays with its reference and the other waits for the next column.
  auto foot = pf::make<Stream>(kLWNotePositionFootnote, 1, true);
  settings->streams = {foot};
  settings->notePercent = 15;  // 45 points
  Para p{10};
  p.notes.push_back({0, pf::make<Note>(foot.get(), 6, 10, 3)});
  p.notes.push_back({1, pf::make<Note>(foot.get(), 1, 10)});
  Result r = run({p, Para{30}}, settings.get());
  ASSERT_GE(r.pages.size(), 2u);
  LWPlannedColumn* c0 = r.pages[0]->flachtas()[0]->columns()[0].get();
  LWPlannedColumn* c1 = r.pages[1]->flachtas()[0]->columns()[0].get();
  ASSERT_EQ(c0->plannedNoteFrames().size(), 1u);
  EXPECT_EQ(c0->plannedNoteFrames()[0]->chunks().size(), 3u);
  // The rest of the first note, then the second note, which queued behind it.
  ASSERT_EQ(c1->plannedNoteFrames().size(), 2u);
  EXPECT_EQ(c1->plannedNoteFrames()[0]->chunks().size(), 3u);
  EXPECT_FALSE(c1->plannedNoteFrames()[0]->isFirstFrameInNote());
  EXPECT_EQ(c1->plannedNoteFrames()[1]->chunks().size(), 1u);
}

TEST(LayoutEngine, EndnotesComeAfterTheTextInStreamOrder) {
  auto settings = pf::make<Settings>();
  auto first = pf::make<Stream>(kLWNotePositionEndnote);
  auto second = pf::make<Stream>(kLWNotePositionEndnote);
  settings->streams = {first, second};
  auto a = pf::make<Note>(second.get(), 2, 10);
  auto b = pf::make<Note>(first.get(), 1, 10);
  auto c = pf::make<Note>(first.get(), 40, 10);
  Para p{20};
  p.notes = {{1, a}, {2, b}, {3, c}};
  Result r = run({p}, settings.get());
  std::vector<LWLayoutNote*> order;
  size_t chunks = 0;
  for (const auto& page : r.pages)
    for (const auto& col : page->flachtas()[0]->columns())
      for (const auto& f : col->plannedNoteFrames()) {
        EXPECT_EQ(f->notePosition(), kLWNotePositionEndnote);
        if (order.empty() || order.back() != f->note()) order.push_back(f->note());
        chunks += f->chunks().size();
      }
  EXPECT_EQ(order, (std::vector<LWLayoutNote*>{b.get(), c.get(), a.get()}));
  EXPECT_EQ(chunks, 43u);
  // 20 lines and 43 endnote lines: the endnotes run on to a third page.
  EXPECT_EQ(r.pages.size(), 3u) << r.dump;
}

TEST(LayoutEngine, OversizedLinesAndNotesEndUpAloneAndLayoutEnds) {
  auto settings = pf::make<Settings>();
  auto foot = pf::make<Stream>(kLWNotePositionFootnote, 2, true);
  auto end = pf::make<Stream>(kLWNotePositionEndnote);
  settings->streams = {foot, end};
  // A line taller than any column, a footnote chunk taller than any note area, an endnote chunk taller than
  // any column.
  Para tall{1, 1000};
  Para noted{3};
  noted.notes = {{0, pf::make<Note>(foot.get(), 1, 900)}, {1, pf::make<Note>(end.get(), 1, 700)}};
  Result r = run({Para{5}, tall, noted, Para{5}}, settings.get());
  expectContiguous(r, 140);
  // The tall line has a column of its own, so does the tall footnote chunk and the tall endnote chunk.
  bool tallAlone = false, noteAlone = false, endAlone = false;
  for (const auto& page : r.pages) {
    LWPlannedColumn* c = page->flachtas()[0]->columns()[0].get();
    if (c->mainFrameLines().size() == 1 && c->mainFrameLines()[0]->lineHeight() == 1000) tallAlone = true;
    if (c->mainFrameLines().empty() && c->plannedNoteFrames().size() == 1) {
      float h = c->plannedNoteFrames()[0]->totalHeight();
      if (h == 900) noteAlone = true;
      if (h == 700) endAlone = true;
    }
  }
  EXPECT_TRUE(tallAlone) << r.dump;
  EXPECT_TRUE(noteAlone) << r.dump;
  EXPECT_TRUE(endAlone) << r.dump;
  EXPECT_LT(r.pages.size(), 8u) << r.dump;
}

TEST(LayoutEngine, ExperimentalBandTooShortForItsFirstLineMovesToTheNextPage) {
  auto settings = pf::make<Settings>();
  LWSectionSettings two;
  two.columnCount = 2;
  two.balanceColumns = false;
  settings->sections.push_back({250, two});
  // The first band ends 250 points down; the new section's first line of 80 points does not fit below it.
  Result r = run({Para{25, 10, 0, kLWLineSectionBreak}, Para{1, 80}, Para{3}}, settings.get());
  ASSERT_EQ(r.pages.size(), 2u) << r.dump;
  EXPECT_EQ(r.pages[0]->flachtas().size(), 1u);
  EXPECT_EQ(r.pages[1]->flachtas()[0]->columns()[0]->logicalOffset(), 250u);
  EXPECT_TRUE(r.pages[1]->flachtas()[0]->isFirstOfSection());
  expectContiguous(r, 290);
}

TEST(LayoutEngine, PageMapKeepsPageModelsAcrossRuns) {
  auto settings = pf::make<Settings>();
  LWPageSettings page = settings->pages[0].second;
  page.restartNumbering = true;
  page.firstPageNumber = 5;
  settings->pages.push_back({600, page});
  auto map = pf::make<LWPageMap>();
  std::vector<Para> text = {Para{60, 10, 0, kLWLinePageStyleBreak | kLWLineSectionBreak}, Para{40}};
  Result first = run(text, settings.get(), map.get());
  std::vector<int32_t> numbers;
  for (const auto& p : first.pages) numbers.push_back(p->pageModel()->pageNumber());
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 5, 6}));

  // The same text again: the very same page models, one per page.
  Result second = run(text, settings.get(), map.get());
  ASSERT_EQ(second.pages.size(), first.pages.size());
  std::set<LWNewPageModel*> models;
  for (size_t i = 0; i < first.pages.size(); ++i) {
    EXPECT_EQ(second.pages[i]->pageModel(), first.pages[i]->pageModel());
    models.insert(second.pages[i]->pageModel());
  }
  EXPECT_EQ(models.size(), 4u);
  EXPECT_EQ(map->pageModelForOffset(650), first.pages[2]->pageModel());
  EXPECT_EQ(map->pageModelForPageIndex(3), first.pages[3]->pageModel());
  EXPECT_EQ(map->pageRangeStartForPageIndex(3), 600u);
  EXPECT_EQ(map->pageModelForPageIndex(4), nullptr);
  EXPECT_EQ(map->pageModelForOffset(5000), nullptr);

  // Fewer pages: the range keeps only the models the run reached.
  Result shorter = run({Para{60, 10, 0, kLWLinePageStyleBreak | kLWLineSectionBreak}, Para{10}}, settings.get(),
                       map.get());
  EXPECT_EQ(shorter.pages.size(), 3u);
  EXPECT_EQ(map->pageRangeForOffset(600)->pageModels().size(), 1u);

  // Deleting the text around the page-style break drops its range; no entry is left for deleted text.
  map->applyDemage(LWTextModelDemage{590, 610, -20, 0});
  EXPECT_EQ(map->rangeCount(), 1u);
  EXPECT_EQ(map->pageRangeForOffset(600), nullptr);
}

// Random documents of every feature at once: layout ends, and every line of the text lands in exactly one column
// in order.
TEST(LayoutEngine, RandomDocumentsAlwaysEndAndPlaceEveryLine) {
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 300; ++round) {
    auto settings = pf::make<Settings>();
    auto foot = pf::make<Stream>(kLWNotePositionFootnote, static_cast<int32_t>(next(3)), next(2) == 0, 3);
    auto bottom = pf::make<Stream>(kLWNotePositionBottomNote, 1, false, 2);
    auto end = pf::make<Stream>(kLWNotePositionEndnote);
    settings->streams = {foot, bottom, end};
    settings->notePercent = static_cast<float>(20 + next(60));
    std::vector<Para> text;
    uint32_t offset = 0;
    uint32_t count = 1 + next(25);
    for (uint32_t i = 0; i < count; ++i) {
      Para p{1 + next(20), static_cast<float>(5 + next(30))};
      if (next(6) == 0) p.height = static_cast<float>(200 + next(400));
      p.keep = keepOptions(next(3) == 0 ? (next(4) == 0 ? 255 : next(5)) : 0, next(3) == 0 ? next(5) : 0,
                           next(4) == 0 ? next(3) : 0);
      for (uint32_t j = 0; j < p.lines; ++j)
        if (next(5) == 0) {
          Stream* s = next(3) == 0 ? end.get() : next(2) ? foot.get() : bottom.get();
          p.notes.push_back({j, pf::make<Note>(s, 1 + next(8), static_cast<float>(4 + next(60)), 1 + next(3))});
        }
      offset += p.lines * kLineLength;
      if (i + 1 < count) {
        const uint32_t breaks[] = {0, 0, 0, kLWLinePageBreak, kLWLineColumnBreak, kLWLineSectionBreak,
                                   kLWLinePageStyleBreak | kLWLineSectionBreak};
        p.breakFlags = breaks[next(7)];
        if (p.breakFlags & kLWLineSectionBreak) {
          LWSectionSettings s;
          s.columnCount = static_cast<int32_t>(1 + next(3));
          s.balanceColumns = next(2) == 0;
          s.spaceAboveColumn = static_cast<float>(next(20));
          s.sectionStartOn = static_cast<int32_t>(next(4));
          settings->sections.push_back({offset, s});
        }
        if (p.breakFlags & kLWLinePageStyleBreak) {
          LWPageSettings g = settings->pages[0].second;
          g.pageRangeStartOn = static_cast<int32_t>(next(3));
          g.restartNumbering = next(2) == 0;
          g.hasHeader = next(2) == 0;
          g.headerHeight = 40;
          settings->pages.push_back({offset, g});
        }
      }
      text.push_back(std::move(p));
    }
    Result r = run(text, settings.get());
    expectContiguous(r, offset);
    EXPECT_LT(r.requests, 40000u) << "round " << round;
    // Every chunk of every note is placed exactly once.
    std::map<LWLayoutNote*, size_t> placed;
    for (const auto& page : r.pages)
      for (const auto& band : page->flachtas())
        for (const auto& col : band->columns())
          for (const auto& f : col->plannedNoteFrames()) placed[f->note()] += f->chunks().size();
    for (const auto& p : text)
      for (const auto& [line, note] : p.notes)
        EXPECT_EQ(placed[note.get()], note->grabLastNoteChunkCache().size())
            << "round " << round << " position " << note->stream()->notePosition() << " permission "
            << note->stream()->noteSplittingPermission() << " separate " << note->stream()->maySeparate() << " para "
            << (&p - &text[0]) << " line " << line << "\n" << r.dump;
    if (HasFailure()) {
      ADD_FAILURE() << "round " << round << "\n" << r.dump;
      break;
    }
  }
}

// A paragraph of a section started below another on the same page must move whole to the next page to keep its
// last lines together: the band it leaves is dropped, and the lines follow on the next page.
TEST(LayoutEngine, KeepLastMovesAParagraphOutOfABandBelowAnEarlierSection) {
  auto settings = pf::make<Settings>();
  settings->sections.push_back({250, LWSectionSettings{}});
  Result r = run({Para{25, 10, 0, kLWLineSectionBreak}, Para{6, 10, keepOptions(5, 2, 0)}}, settings.get());
  EXPECT_EQ(linesPerPage(r), (std::vector<size_t>{25, 6})) << r.dump;
  EXPECT_EQ(r.pages[0]->flachtas().size(), 1u);
  expectContiguous(r, 310);
}

TEST(LayoutEngine, ReportsProgressEvery513Passes) {
  struct Notifier : LWOperationProgressNotifier {
    std::vector<std::string> events;
    void phaseDidStart(const pf::String& title) override { events.push_back(title.utf8()); }
    void updatePhaseProgress(float percent) override { events.push_back(std::to_string(static_cast<int>(percent))); }
    void phaseDidFinish() override { events.push_back("end"); }
  };
  for (uint32_t lines : {100u, 1100u}) {
    auto settings = pf::make<Settings>();
    auto provider = pf::make<Provider>(std::vector<Para>{Para{lines}});
    auto columns = pf::make<LWColumnProviderImp>(settings.get(), pf::make<LWPageMap>().get());
    auto engine = pf::make<LWNewLayoutEngine>(provider.get(), columns.get(), settings->noteStreams());
    Notifier n;
    engine->runLayout(&n);
    if (lines == 100)
      EXPECT_EQ(n.events, (std::vector<std::string>{"Rendering document...", "end"}));
    else
      EXPECT_EQ(n.events, (std::vector<std::string>{"Rendering document...", "46", "93", "end"}));
  }
}

// Note numbers start again on every page, section or page range as their stream says: each note shown on a page
// carries the number the rule gives, counted in the order of the plan.
TEST(LayoutEngine, NoteNumbersRestartByPageSectionAndPageRange) {
  for (int32_t type : {kLWNoteIndexingSerial, kLWNoteIndexingPerPage, kLWNoteIndexingPerSection,
                       kLWNoteIndexingPerPageRange}) {
    SCOPED_TRACE(type);
    auto settings = pf::make<Settings>();
    auto foot = pf::make<Stream>(kLWNotePositionFootnote, 2, false, 0);
    foot->indexing = type;
    settings->streams = {foot};
    std::vector<Para> text;
    for (uint32_t i = 0; i < 12; ++i) {
      Para p{10};
      p.notes.push_back({3, pf::make<Note>(foot.get(), 1, 10)});
      p.notes.push_back({6, pf::make<Note>(foot.get(), 1, 10)});
      text.push_back(std::move(p));
    }
    text[3].breakFlags = kLWLineSectionBreak;
    text[7].breakFlags = kLWLinePageStyleBreak | kLWLineSectionBreak;
    const uint32_t sectionStart = 400, rangeStart = 800;
    settings->sections.push_back({sectionStart, LWSectionSettings{}});
    settings->pages.push_back({rangeStart, settings->pages[0].second});
    Result r = run(text, settings.get());
    uint32_t expected = 0, notes = 0;
    bool inSection = false, inRange = false;
    std::set<size_t> pagesWithNotes;
    for (size_t pi = 0; pi < r.pages.size(); ++pi) {
      if (type == kLWNoteIndexingPerPage) expected = 0;
      for (const auto& b : r.pages[pi]->flachtas())
        for (const auto& c : b->columns()) {
          uint32_t o = c->logicalOffset();
          for (const auto& l : c->mainFrameLines()) {
            if (!inSection && o >= sectionStart) {
              inSection = true;
              // A section start restarts per-page numbering too, even on the same page.
              if (type == kLWNoteIndexingPerSection || type == kLWNoteIndexingPerPage) expected = 0;
            }
            if (!inRange && o >= rangeStart) {
              inRange = true;
              if (type != kLWNoteIndexingSerial) expected = 0;
            }
            for (const auto& e : l->getLineNotes()) {
              EXPECT_EQ(e.noteIndex, ++expected) << "page " << pi << " offset " << o;
              pagesWithNotes.insert(pi);
              ++notes;
            }
            o += l->logicalLength();
          }
        }
    }
    EXPECT_EQ(notes, 24u);
    EXPECT_GE(pagesWithNotes.size(), 4u) << r.dump;
  }
}

// Endnotes of a stream the engine was not given are left out (and logged); the others are placed, and layout ends.
TEST(LayoutEngine, EndnotesOfAMissingStreamAreLeftOut) {
  auto settings = pf::make<Settings>();
  auto listed = pf::make<Stream>(kLWNotePositionEndnote);
  auto missing = pf::make<Stream>(kLWNotePositionEndnote);
  settings->streams = {listed, listed};
  auto a = pf::make<Note>(missing.get(), 2, 10);
  auto b = pf::make<Note>(listed.get(), 3, 10);
  Para p{10};
  p.notes = {{1, a}, {2, b}};
  pf::LogCapture log;
  Result r = run({p}, settings.get());
  EXPECT_TRUE(log.contains(pf::String("sortNotesByStream: line count mismatch")));
  size_t chunks = 0;
  for (const auto& page : r.pages)
    for (const auto& col : page->flachtas()[0]->columns())
      for (const auto& f : col->plannedNoteFrames()) {
        EXPECT_EQ(f->note(), b.get());
        chunks += f->chunks().size();
      }
  EXPECT_EQ(chunks, 3u);
}

// List numbering follows the placed lines: items count per level, a deeper level restarts under a new item, a
// plain paragraph ends the list, and paragraphs moved on by their keeps are numbered once, in order.
TEST(LayoutEngine, ListNumbersFollowThePlacedParagraphs) {
  auto settings = pf::make<Settings>();
  std::vector<Para> text;
  std::vector<int32_t> expected;
  int32_t top = 0, deep = 0;
  for (uint32_t i = 0; i < 60; ++i) {
    Para p{3 + i % 4, 10, keepOptions(255, 2, i % 5 == 0 ? 1 : 0)};
    if (i % 13 == 12) {
      top = deep = 0;
      expected.push_back(-1);
    } else if (i % 3 == 2) {
      p.listLevel = 2;
      expected.push_back(deep++);
    } else {
      p.listLevel = 1;
      deep = 0;
      expected.push_back(top++);
    }
    text.push_back(std::move(p));
  }
  Result r = run(text, settings.get());
  std::vector<int32_t> got;
  for (const auto& page : r.pages)
    for (const auto& b : page->flachtas())
      for (const auto& c : b->columns())
        for (const auto& l : c->mainFrameLines()) {
          if (!(l->layoutLineFlags() & kLWLineFirstOfParagraph)) continue;
          got.push_back(l->listSymbol() ? l->listSymbol()->index() : -1);
        }
  EXPECT_EQ(got, expected);
  EXPECT_GE(r.pages.size(), 6u);
}
