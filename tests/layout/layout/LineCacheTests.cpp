// The line cache over a previous plan: which old line it answers for a new offset pair after an edit, and a
// whole relayout after one typed character that takes almost every line from the cache.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include "layout/layout/LWLineCache.h"
#include "layout/layout/LWPlannedPage.h"
#include "tests/layout/layout/SyntheticLines.h"
#include "foundation/containers/LWRefreshRangeArray.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

using namespace syn;

namespace {

// The old line at each old offset of a plan.
std::map<uint32_t, LWLayoutLine*> linesByOffset(const Result& r) {
  std::map<uint32_t, LWLayoutLine*> m;
  for (const auto& p : r.pages)
    for (const auto& b : p->flachtas())
      for (const auto& c : b->columns()) {
        uint32_t o = c->logicalOffset();
        for (const auto& l : c->mainFrameLines()) {
          m[o] = l.get();
          o += l->logicalLength();
        }
      }
  return m;
}

std::string pageMapDump(const LWPageMap* map) {
  std::ostringstream s;
  for (uint32_t i = 0; i < map->rangeCount(); ++i) {
    s << "range " << map->rangeStartAtIndex(i) << ":";
    for (const auto& m : map->pageRangeForOffset(map->rangeStartAtIndex(i))->pageModels())
      s << " [" << m->pageIndex() << " #" << m->pageNumber() << " next " << m->nextPageLogicalOffset() << "]";
    s << "\n";
  }
  return s.str();
}

// A line of any length and secondary offset, for plans made by hand.
class PairLine final : public LWLayoutLine {
 public:
  PairLine(uint32_t length, uint32_t secondary) : length_(length), secondary_(secondary) {}
  uint32_t logicalLength() const override { return length_; }
  uint32_t secondaryOffset() const override { return secondary_; }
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
  uint32_t length_, secondary_;
  LWLineNotes notes_;
};

}  // namespace

// A plan of 100 lines of 10 (offsets 0 … 990) on four pages, asked after different edits.
TEST(LineCache, AnswersOldLinesOutsideTheDemageAtShiftedOffsets) {
  auto settings = pf::make<Settings>();
  Result old = run({Para{100}}, settings.get());
  auto at = linesByOffset(old);
  ASSERT_EQ(at.size(), 100u);

  struct Row {
    const char* what;
    LWTextModelDemage demage;
    std::vector<std::pair<uint32_t, int64_t>> asks;  // new offset, old offset answered (-1: none)
  };
  const std::vector<Row> rows = {
      // One character typed into [80, 199): the lines from 80 up to the new end 200 are built.
      {"insert", {80, 199, 1, 0}, {{0, 0}, {70, 70}, {80, -1}, {190, -1}, {199, -1}, {201, 200}, {251, 250}}},
      // Twenty characters deleted at 40: new 40 is old 60; nothing of [40, 60) is answered.
      {"delete", {40, 60, -20, 0}, {{30, 30}, {40, 60}, {50, 70}, {970, 990}}},
      // A deletion inside lines: the old lines holding deleted text are never answered.
      {"delete inside lines", {45, 55, -10, 0}, {{30, 30}, {40, -1}, {50, 60}, {60, 70}}},
      // Typing inside a line: that line is built, the one ending at the insertion stays.
      {"insert inside a line", {45, 45, 1, 0}, {{30, 30}, {40, -1}, {51, 50}}},
      // A repaint-only change damages nothing.
      {"repaint only", {80, 199, 1, 1}, {{80, 80}, {190, 190}, {250, 250}}},
      // Requests out of order find their lines too.
      {"random order", {0, 0, 0, 0}, {{500, 500}, {20, 20}, {990, 990}, {310, 310}, {300, 300}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto cache = pf::make<LWLineCacheImp>(row.demage, nullptr, old.pages);
    for (auto [o, expected] : row.asks) {
      LWLayoutLine* got = cache->getLineAtOffset(LWLineOffset{o, 0});
      if (expected < 0) EXPECT_EQ(got, nullptr) << "new offset " << o;
      else EXPECT_EQ(got, at[static_cast<uint32_t>(expected)]) << "new offset " << o;
    }
  }

  // With refresh ranges only the marked lines are built and no offset moves.
  auto refresh = pf::make<LWRefreshRangeArray>(1000);
  refresh->addRefreshRange(pf::Range{300, 20});
  auto cache = pf::make<LWLineCacheImp>(LWTextModelDemage{0, 0, 5, 0}, refresh.get(), old.pages);
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{290, 0}), at[290]);
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{300, 0}), nullptr);
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{310, 0}), nullptr);
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{320, 0}), at[320]);
  // A line that starts outside the ranges but reaches into one is built too; the one ending where a range starts
  // is not.
  refresh->addRefreshRange(pf::Range{335, 2});
  refresh->addRefreshRange(pf::Range{350, 10});
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{330, 0}), nullptr);
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{340, 0}), at[340]);
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{360, 0}), at[360]);

  // Beyond the old layout: logged, nothing answered.
  pf::LogCapture log;
  auto plain = pf::make<LWLineCacheImp>(LWTextModelDemage{0, 0, 0, 0}, nullptr, old.pages);
  EXPECT_EQ(plain->getLineAtOffset(LWLineOffset{5000, 0}), nullptr);
  EXPECT_TRUE(log.contains(pf::String("LWLineCacheImp: getLineAtOffset - couln't load right column for offset 5000,0 "
                                      "in page 0")));
  // The first pages of a layout that goes on: what follows them is new, answered as such without a word; inside
  // them the old lines are answered as ever.
  log.clear();
  const std::vector<pf::Ref<LWPlannedPage>> firstPages(old.pages.begin(), old.pages.begin() + 2);
  auto unfinished = pf::make<LWLineCacheImp>(LWTextModelDemage{0, 0, 0, 0}, nullptr, &firstPages, true);
  const uint32_t end = firstPages.back()->logicalEnd();
  EXPECT_EQ(unfinished->getLineAtOffset(LWLineOffset{end - 10, 0}), at[end - 10]);
  EXPECT_EQ(unfinished->getLineAtOffset(LWLineOffset{end, 0}), nullptr);
  EXPECT_EQ(unfinished->getLineAtOffset(LWLineOffset{5000, 0}), nullptr);
  EXPECT_EQ(unfinished->getLineAtOffset(LWLineOffset{10, 0}), at[10]);
  EXPECT_TRUE(log.lines().empty());
  // An empty plan answers nothing.
  auto empty = pf::make<LWLineCacheImp>(LWTextModelDemage{0, 0, 0, 0}, nullptr, std::vector<pf::Ref<LWPlannedPage>>{});
  EXPECT_EQ(empty->getLineAtOffset(LWLineOffset{0, 0}), nullptr);
}

// Two lines at one text offset (an empty skip line and the table band after it) are told apart by the secondary
// offset.
TEST(LineCache, SecondaryOffsetsTellLinesAtOneOffsetApart) {
  LWPageSettings ps;
  ps.pageSize = {300, 400};
  auto model = pf::make<LWNewPageModel>(pf::Rect(0, 0, 300, 400), LWPageMargins{false, 50, 50, 50, 50}, false, ps, 0,
                                        true);
  auto page = pf::make<LWPlannedPage>(model.get());
  auto band = pf::make<LWPlannedFlachta>(LWSectionSettings{}, pf::Rect(50, 50, 200, 300), 0.0f, 50.0f, 0.0f, 0.0f,
                                         0.0f, true, true);
  page->addFlachta(band.get());
  auto a = pf::make<PairLine>(20, 0), skip = pf::make<PairLine>(0, 0), table = pf::make<PairLine>(1, 1),
       after = pf::make<PairLine>(9, 0);
  LWPlannedColumn* c = band->columns()[0].get();
  c->addLine(a.get(), 0, 0);
  c->addLine(skip.get(), 20, 0);
  c->addLine(table.get(), 20, 0);
  c->addLine(after.get(), 21, 0);
  auto cache = pf::make<LWLineCacheImp>(LWTextModelDemage{0, 0, 0, 0}, nullptr,
                                        std::vector<pf::Ref<LWPlannedPage>>{page});
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{0, 0}), a.get());
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{20, 0}), skip.get());
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{20, 1}), table.get());
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{21, 0}), after.get());
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{20, 1}), table.get());
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{20, 2}), nullptr);
  EXPECT_EQ(cache->getLineAtOffset(LWLineOffset{0, 0}), a.get());
}

// One character typed in the middle of a long document with footnotes and keeps: the relayout takes at least 95 %
// of its lines from the cache (the same objects, each once), and the plan and the page map are exactly those of a
// fresh layout of the new text.
TEST(LineCache, OneTypedCharacterReusesTheLinesAndGivesTheFreshPlan) {
  auto settings = pf::make<Settings>();
  auto footnotes = pf::make<Stream>(kLWNotePositionFootnote, 2, false, 4.0f);
  settings->streams = {footnotes};
  LWPageSettings restart = settings->pages[0].second;
  restart.restartNumbering = true;
  restart.firstPageNumber = 1;
  std::vector<Para> text;
  for (uint32_t i = 0; i < 120; ++i) {
    Para p{3 + i % 7, 10, keepOptions(2, 2, i % 11 == 0 ? 1 : 0)};
    p.lineLength = 40;
    p.lastLineLength = 13 + i % 20;
    if (i % 3 == 0) p.notes.push_back({p.lines / 2, pf::make<Note>(footnotes.get(), 1 + i % 2, 10)});
    if (i == 90) p.breakFlags = kLWLinePageStyleBreak | kLWLineSectionBreak;
    text.push_back(std::move(p));
  }
  uint32_t breakOffset = 0;
  for (uint32_t i = 0; i <= 90; ++i) breakOffset += text[i].length();
  settings->pages.push_back({breakOffset, restart});

  auto map = pf::make<LWPageMap>();
  Result old = run(text, settings.get(), map.get());

  // Type into the last line of paragraph 50: the document damages the paragraph.
  uint32_t start = 0;
  for (uint32_t i = 0; i < 50; ++i) start += text[i].length();
  uint32_t end = start + text[50].length();
  text[50].lastLineLength += 1;
  settings->pages[1].first += 1;
  LWTextModelDemage demage{static_cast<int32_t>(start), static_cast<int32_t>(end), 1, 0};
  map->applyDemage(demage);
  auto cache = pf::make<LWLineCacheImp>(demage, nullptr, old.pages);
  Result edited = run(text, settings.get(), map.get(), cache.get());

  auto freshMap = pf::make<LWPageMap>();
  Result fresh = run(text, settings.get(), freshMap.get());
  EXPECT_EQ(edited.dump, fresh.dump);
  EXPECT_EQ(pageMapDump(map.get()), pageMapDump(freshMap.get()));
  EXPECT_GE(edited.reused * 100, edited.requests * 95) << edited.reused << " of " << edited.requests;

  // Every placed line is a distinct object; the reused ones are the old objects, the rest new.
  std::set<const LWLayoutLine*> oldSet, newSet;
  for (auto& [o, l] : linesByOffset(old)) oldSet.insert(l);
  size_t placed = 0, fromOld = 0;
  for (auto& [o, l] : linesByOffset(edited)) {
    ++placed;
    newSet.insert(l);
    fromOld += oldSet.count(l);
  }
  EXPECT_EQ(newSet.size(), placed);
  EXPECT_GE(fromOld * 100, placed * 95);
  // The cache keeps the old pages and nothing else.
  EXPECT_EQ(cache->numberOfPlannedPages(), old.pages.size());
}

// A relayout that starts at a page of the previous plan before the change and takes the rest of the plan over
// where it meets it again after the change gives exactly the plan and the page map of a fresh layout, for changes
// that move page breaks, delete text (a footnote, a page-style break), split a paragraph, and change the text near
// its start and its end.
TEST(LineCache, RelayoutResumedAndRejoinedGivesTheFreshPlan) {
  struct Edit {
    const char* name;
    uint32_t paragraph;
    // Changes the paragraphs from `paragraph` on (the damage covers the paragraphs it names, old and new).
    std::function<void(std::vector<Para>&)> change;
    uint32_t oldCount, newCount;  // paragraphs the change replaced and that replaced them
    bool keepsPagesBefore, keepsPagesAfter;
  };
  auto footnotes = pf::make<Stream>(kLWNotePositionFootnote, 2, false, 4.0f);
  auto makeText = [&] {
    std::vector<Para> text;
    for (uint32_t i = 0; i < 160; ++i) {
      Para p{3 + i % 7, 10, keepOptions(2, 2, i % 11 == 0 ? 1 : 0)};
      p.lineLength = 40;
      p.lastLineLength = 13 + i % 20;
      if (i % 3 == 0) p.notes.push_back({p.lines / 2, pf::make<Note>(footnotes.get(), 1 + i % 2, 10)});
      if (i == 120) p.breakFlags = kLWLinePageStyleBreak | kLWLineSectionBreak;
      text.push_back(std::move(p));
    }
    return text;
  };
  const std::vector<Edit> edits = {
      {"one typed character", 60, [](std::vector<Para>& t) { t[60].lastLineLength += 1; }, 1, 1, true, true},
      {"two lines more", 60, [](std::vector<Para>& t) { t[60].lines += 2; }, 1, 1, true, true},
      // Notes are numbered through the document: every later note number changes, and no later page is kept.
      {"a paragraph with its footnote deleted", 60, [](std::vector<Para>& t) { t.erase(t.begin() + 60); }, 1, 0,
       true, false},
      {"a footnote deleted", 66, [](std::vector<Para>& t) { t[66].notes.clear(); }, 1, 1, true, false},
      {"a paragraph without a footnote deleted", 61, [](std::vector<Para>& t) { t.erase(t.begin() + 61); }, 1, 0,
       true, true},
      {"a paragraph split", 61,
       [](std::vector<Para>& t) {
         Para second = t[61];
         t[61].lines = 2;
         second.lines = 3;
         t.insert(t.begin() + 62, second);
       },
       1, 2, true, true},
      {"a kept-with-next paragraph grown", 66, [](std::vector<Para>& t) { t[66].lines += 1; }, 1, 1, true, true},
      {"the page-style break deleted", 120, [](std::vector<Para>& t) { t.erase(t.begin() + 120); }, 1, 0, true,
       false},
      {"near the start", 1, [](std::vector<Para>& t) { t[1].lastLineLength -= 1; }, 1, 1, false, true},
      {"near the end", 158, [](std::vector<Para>& t) { t[158].lines += 1; }, 1, 1, true, false},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    auto settings = pf::make<Settings>();
    settings->streams = {footnotes};
    LWPageSettings restart = settings->pages[0].second;
    restart.restartNumbering = true;
    restart.firstPageNumber = 1;
    std::vector<Para> text = makeText();
    auto offsetOf = [](const std::vector<Para>& t, uint32_t n) {
      uint32_t o = 0;
      for (uint32_t i = 0; i < n && i < t.size(); ++i) o += t[i].length();
      return o;
    };
    // The page range that starts after paragraph 120.
    const auto rangeStart = [&](const std::vector<Para>& t) -> std::optional<uint32_t> {
      for (uint32_t i = 0; i < t.size(); ++i)
        if (t[i].breakFlags & kLWLinePageStyleBreak) return offsetOf(t, i + 1);
      return std::nullopt;
    };
    settings->pages.push_back({*rangeStart(text), restart});
    auto map = pf::make<LWPageMap>();
    Result old = run(text, settings.get(), map.get());

    const uint32_t start = offsetOf(text, e.paragraph);
    const uint32_t end = offsetOf(text, e.paragraph + e.oldCount);
    e.change(text);
    const uint32_t newEnd = offsetOf(text, e.paragraph + e.newCount);
    settings->pages.resize(1);
    if (auto r = rangeStart(text)) settings->pages.push_back({*r, restart});
    LWTextModelDemage demage{int32_t(start), int32_t(end), int32_t(newEnd) - int32_t(end), 0};
    map->applyDemage(demage);
    auto cache = pf::make<LWLineCacheImp>(demage, nullptr, old.pages);
    Result edited = run(text, settings.get(), map.get(), cache.get(), &old.pages, &demage);

    auto freshMap = pf::make<LWPageMap>();
    Result fresh = run(text, settings.get(), freshMap.get());
    EXPECT_EQ(edited.dump, fresh.dump);
    EXPECT_EQ(pageMapDump(map.get()), pageMapDump(freshMap.get()));
    EXPECT_EQ(edited.keptBefore > 0, e.keepsPagesBefore) << edited.keptBefore;
    EXPECT_EQ(edited.keptAfter > 0, e.keepsPagesAfter) << edited.keptAfter;
    EXPECT_LT(edited.keptBefore + edited.keptAfter, fresh.pages.size());
  }
}

// Random long documents of keeps, notes of every position (numbered through the document or per page), page and
// column breaks, sections of one to three columns (balanced or not) and page ranges, each edited once at random (a
// typed character, lines gained or lost, a paragraph deleted): the relayout over the previous plan gives the fresh
// layout's plan and page map.
TEST(LineCache, RandomEditsRelaidOutGiveTheFreshPlan) {
  uint32_t seed = 2024;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  size_t kept = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto foot = pf::make<Stream>(kLWNotePositionFootnote, static_cast<int32_t>(next(3)), next(2) == 0, 3);
    if (next(3) == 0) foot->indexing = kLWNoteIndexingPerPage;
    auto bottom = pf::make<Stream>(kLWNotePositionBottomNote, 1, false, 2);
    auto end = pf::make<Stream>(kLWNotePositionEndnote);
    const bool endnotes = next(4) == 0;
    // Sections and page ranges start after the paragraph of the index.
    std::vector<Para> text;
    std::vector<std::pair<uint32_t, LWSectionSettings>> sections;
    std::vector<std::pair<uint32_t, LWPageSettings>> ranges;
    const LWPageSettings plain = pf::make<Settings>()->pages[0].second;
    const uint32_t count = 60 + next(60);
    for (uint32_t i = 0; i < count; ++i) {
      Para p{1 + next(12), static_cast<float>(8 + next(12))};
      p.keep = keepOptions(next(3) == 0 ? next(4) : 0, next(3) == 0 ? next(4) : 0, next(6) == 0 ? next(3) : 0);
      if (next(4) == 0) {
        Stream* s = endnotes && next(4) == 0 ? end.get() : next(4) ? foot.get() : bottom.get();
        p.notes.push_back({next(p.lines), pf::make<Note>(s, 1 + next(4), static_cast<float>(4 + next(20)))});
      }
      if (i + 1 < count && next(12) == 0) {
        const uint32_t breaks[] = {kLWLinePageBreak, kLWLineColumnBreak, kLWLineSectionBreak,
                                   kLWLinePageStyleBreak | kLWLineSectionBreak};
        p.breakFlags = breaks[next(4)];
        if (p.breakFlags & kLWLineSectionBreak) {
          LWSectionSettings s;
          s.columnCount = static_cast<int32_t>(1 + next(3));
          s.balanceColumns = next(2) == 0;
          s.spaceAboveColumn = static_cast<float>(next(20));
          s.sectionStartOn = static_cast<int32_t>(next(4));
          sections.push_back({i, s});
        }
        if (p.breakFlags & kLWLinePageStyleBreak) {
          LWPageSettings g = plain;
          g.pageRangeStartOn = static_cast<int32_t>(next(3));
          g.restartNumbering = next(2) == 0;
          ranges.push_back({i, g});
        }
      }
      text.push_back(std::move(p));
    }
    auto settingsFor = [&](const std::vector<Para>& t, uint32_t deleted) {
      auto settings = pf::make<Settings>();
      settings->streams = {foot, bottom, end};
      auto after = [&](uint32_t index) {
        if (index >= deleted) index--;
        uint32_t o = 0;
        for (uint32_t i = 0; i <= index; ++i) o += t[i].length();
        return o;
      };
      for (const auto& [index, s] : sections) settings->sections.push_back({after(index), s});
      for (const auto& [index, g] : ranges) settings->pages.push_back({after(index), g});
      return settings;
    };
    auto settings = settingsFor(text, UINT32_MAX);
    auto map = pf::make<LWPageMap>();
    Result old = run(text, settings.get(), map.get());

    // The edit, in a paragraph without breaks.
    uint32_t at = next(count);
    while (text[at].breakFlags) at = (at + 1) % count;
    uint32_t start = 0;
    for (uint32_t i = 0; i < at; ++i) start += text[i].length();
    const uint32_t oldLength = text[at].length();
    uint32_t deleted = UINT32_MAX;
    switch (next(4)) {
      case 0: text[at].lastLineLength = text[at].lastLength() + 1; break;
      case 1: text[at].lines += 1 + next(3); break;
      case 2:
        if (text[at].lines > 1) text[at].lines -= 1;
        break;
      default:
        text.erase(text.begin() + at);
        deleted = at;
        break;
    }
    const uint32_t newLength = deleted == UINT32_MAX ? text[at].length() : 0;
    auto edited = settingsFor(text, deleted);
    LWTextModelDemage demage{int32_t(start), int32_t(start + oldLength), int32_t(newLength) - int32_t(oldLength), 0};
    map->applyDemage(demage);
    auto cache = pf::make<LWLineCacheImp>(demage, nullptr, old.pages);
    Result relaid = run(text, edited.get(), map.get(), cache.get(), &old.pages, &demage);
    auto freshMap = pf::make<LWPageMap>();
    Result fresh = run(text, edited.get(), freshMap.get());
    ASSERT_EQ(relaid.dump, fresh.dump);
    ASSERT_EQ(pageMapDump(map.get()), pageMapDump(freshMap.get()));
    kept += relaid.keptBefore + relaid.keptAfter;
  }
  // The rounds do keep pages.
  EXPECT_GT(kept, 100u);
}
