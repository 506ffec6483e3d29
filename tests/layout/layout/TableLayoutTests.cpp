// Table layout: cells set through the single-frame engine, the grid fitted to the column and grown to the cells,
// and the layouts that pieces and cells keep.
#include <gtest/gtest.h>

#include "layout/layout/LWTableLayout.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/Object.h"

namespace {

// Every character of a cell's text is a line one point high; a "*" in the text stands for a note reference.
class CellLine final : public LWLayoutLine {
 public:
  explicit CellLine(uint32_t f) : f_(f) {}
  uint32_t logicalLength() const override { return 1; }
  uint32_t layoutLineFlags() const override { return f_; }
  uint32_t layoutLineKeepOptions() const override { return 0; }
  uint32_t layoutLineIndexInParagraph() const override { return 0; }
  void setIndexInParagraph(uint32_t) override {}
  float calcLineHeight(bool, float, bool) const override { return 1; }
  float calcAndSetLineHeight(bool, float, bool) override { return 1; }
  float lineHeight() const override { return 1; }
  float spaceAfter() const override { return 0; }
  const LWLineNotes& getLineNotes() const override { return notes_; }

 private:
  uint32_t f_;
  LWLineNotes notes_;
};

class CellProvider final : public LWLineProvider {
 public:
  explicit CellProvider(pf::String text) : text_(std::move(text)) {}
  uint32_t textLength() override { return text_.length(); }
  void lineProviderStart() override {}
  void lineProviderEnd() override {}
  void setColumnWidth(float w) override { width = w; }
  void resetSequanceCaches() override {}
  pf::Ref<LWLayoutLine> lineForOffset(uint32_t o, LWNoteState*, LWLayoutLine*, LWPageInfoProvider*, bool,
                                       uint32_t* f) override {
    if (text_[o] == u'*') notes = true;
    *f = kLWLineFirstOfParagraph | kLWLineLastOfParagraph;
    return pf::make<CellLine>(*f);
  }
  bool notes = false;
  float width = 0;

 private:
  pf::String text_;
};

struct Fixture {
  uint32_t made = 0;
  std::vector<float> widths;
  LWTableLayoutContext context;
  Fixture() {
    context.makeLineProvider = [this](const pf::AttributedString& contents, uint32_t) {
      ++made;
      return pf::Ref<LWLineProvider>(pf::make<CellProvider>(contents.string()));
    };
    context.providerDependsOnPlace = [this](LWLineProvider* p) {
      widths.push_back(static_cast<CellProvider*>(p)->width);
      return static_cast<CellProvider*>(p)->notes;
    };
  }
};

pf::Ref<LWCellBorder> border(float width) { return LWCellBorder::cellBorderWithBorderType(1, width, nullptr); }

pf::Ref<LWTableCell> cell(LWGridRect rect, const char* text, float padding = 0, pf::Ref<LWCellBorder> leading = nullptr,
                          pf::Ref<LWCellBorder> ascending = nullptr) {
  return pf::make<LWTableCell>(rect, pf::AttributedString(pf::String(text)),
                               LWCellVerticalAlignment::tableCellVerticalAlignmentWithValue(0), padding, nullptr,
                               nullptr, nullptr, leading, nullptr, ascending, nullptr);
}

LWGridRect at(int32_t x, int32_t y, int32_t w = 1, int32_t h = 1) { return LWGridRect{{x, y}, {w, h}}; }

}  // namespace

TEST(TableLayout, RowsGrowToTheCellsAndLayoutsAreKept) {
  Fixture fx;
  // Rows of 10; cells needing 20 and 25, and one spanning both rows needing 50: the rows become 20 and 30.
  auto table = pf::make<LWTable>(
      std::vector<pf::Ref<LWTableCell>>{cell(at(0, 0), "aaaaaaaaaaaaaaaaaaaa"), cell(at(0, 1), "bbbbbbbbbbbbbbbbbbbbbbbbb"),
                                        cell(at(1, 0, 1, 2), std::string(50, 'c').c_str())},
      LWTableGrid(std::vector<float>{100, 100}, std::vector<float>{10, 10}, 0, false), 0.0f, 0.0f, 7u);
  pf::Ref<LWPlannedTable> t = LWTableGenerateRendering(table.get(), 300, nullptr, fx.context, false, false);
  EXPECT_EQ(t->grid->rows(), (std::vector<float>{20, 30}));
  EXPECT_EQ(table->grid()->rows(), (std::vector<float>{10, 10}));  // the table's own grid is never changed
  EXPECT_EQ(t->cells[0]->frame.size, (pf::Size{100, 20}));
  EXPECT_EQ(t->cells[1]->frame.size, (pf::Size{100, 30}));
  EXPECT_EQ(t->cells[2]->frame.size, (pf::Size{100, 50}));
  EXPECT_EQ(t->cells[2]->frame.origin.x, 100);
  EXPECT_EQ(t->size, (pf::Size{300, 50}));
  EXPECT_EQ(fx.made, 3u);
  // The same width again: the very same layout, nothing set again. Another width: a new one; cells at the same
  // width keep theirs.
  EXPECT_EQ(LWTableGenerateRendering(table.get(), 300, nullptr, fx.context, false, false).get(), t.get());
  EXPECT_EQ(fx.made, 3u);
  auto other = LWTableGenerateRendering(table.get(), 250, nullptr, fx.context, false, false);
  EXPECT_NE(other.get(), t.get());
  EXPECT_EQ(fx.made, 3u);
  // A cell's text changed: only that cell is set again.
  LWTableFlushCacheForCellAtIndex(table.get(), 1);
  LWTableGenerateRendering(table.get(), 250, nullptr, fx.context, false, false);
  EXPECT_EQ(fx.made, 4u);
  LWTableClearCache(table.get(), true);
  LWTableGenerateRendering(table.get(), 250, nullptr, fx.context, false, false);
  EXPECT_EQ(fx.made, 7u);

  // A cell holding a note is set anew on every request, and so is its piece.
  auto noted = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(at(0, 0), "a*b"), cell(at(1, 0), "c")},
                                 LWTableGrid(std::vector<float>{100, 100}, std::vector<float>{10}, 0, false), 0.0f,
                                 0.0f, 8u);
  fx.made = 0;
  auto n1 = LWTableGenerateRendering(noted.get(), 300, nullptr, fx.context, true, true);
  auto n2 = LWTableGenerateRendering(noted.get(), 300, nullptr, fx.context, true, true);
  EXPECT_NE(n1.get(), n2.get());
  EXPECT_EQ(fx.made, 3u);
  EXPECT_TRUE(n1->cells[0]->hasNotes);
}

TEST(TableLayout, FitsTheGridAndPlacesPaddingsBleedsAndSides) {
  Fixture fx;
  // 40 points too wide with a leading space of 30: the space goes, then the columns shrink in proportion.
  for (auto [leading, expectedLeading, scaled] : std::vector<std::tuple<float, float, bool>>{{30, 0, true},
                                                                                            {50, 10, false}}) {
    auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(at(0, 0), "x"), cell(at(1, 0), "y")},
                                   LWTableGrid(std::vector<float>{(340 - leading) / 2, (340 - leading) / 2}, std::vector<float>{10},
                                               leading, false),
                                   0.0f, 0.0f, 9u);
    float A = 300;
    float width = table->grid()->pixelSize().width;
    ASSERT_EQ(width, A + 40);
    auto t = LWTableGenerateRendering(table.get(), A, nullptr, fx.context, false, false);
    EXPECT_EQ(t->grid->leadingSpace(), expectedLeading);
    EXPECT_NEAR(t->grid->pixelSize().width, A, 0.01) << leading;
    float column = (340 - leading) / 2;
    if (scaled) EXPECT_NEAR(t->grid->columns()[0], column * A / (width - 30), 0.01);
    else EXPECT_EQ(t->grid->columns()[0], column);
  }

  // A cell narrower than its paddings gets none on either side; its text is set at the full width.
  {
    auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(at(0, 0), "x", 6)},
                                   LWTableGrid(std::vector<float>{10}, std::vector<float>{10}, 0, false), 0.0f, 0.0f,
                                   10u);
    fx.widths.clear();
    auto t = LWTableGenerateRendering(table.get(), 300, nullptr, fx.context, false, false);
    EXPECT_EQ(t->cells[0]->leftPadding, 0);
    EXPECT_EQ(t->cells[0]->rightPadding, 0);
    EXPECT_EQ(t->cells[0]->topPadding, 6);
    ASSERT_EQ(fx.widths.size(), 1u);
    EXPECT_EQ(fx.widths[0], 10);
  }

  // Right to left: the leading border and padding on the right, the diagonals traded, the grid at the right end.
  for (bool rtl : {false, true}) {
    auto diagonal = border(1);
    auto table = pf::make<LWTable>(
        std::vector<pf::Ref<LWTableCell>>{cell(at(0, 0), "x", 2, border(4), diagonal)},
        LWTableGrid(std::vector<float>{100}, std::vector<float>{10}, 0, rtl), 5.0f, 7.0f, 11u);
    auto t = LWTableGenerateRendering(table.get(), 300, nullptr, fx.context, true, false);
    const auto& c = *t->cells[0];
    EXPECT_EQ(rtl ? c.rightPadding : c.leftPadding, 4);
    EXPECT_EQ(rtl ? c.leftPadding : c.rightPadding, 2);
    EXPECT_EQ((rtl ? c.rtlDiagonal : c.ltrDiagonal).get(), diagonal.get());
    EXPECT_EQ(t->gridOrigin.x, rtl ? 300 - 12 - 100 + 7 : 5);
  }

  // Only the first piece adds its top bleed and only the last its bottom bleed.
  auto bordered = [&] {
    return pf::make<LWTableCell>(at(0, 0), pf::AttributedString(pf::String("x")),
                                 LWCellVerticalAlignment::tableCellVerticalAlignmentWithValue(0), 0.0f, nullptr,
                                 border(4), border(6), nullptr, nullptr, nullptr, nullptr);
  };
  for (auto [first, last, height, y] : std::vector<std::tuple<bool, bool, float, float>>{
           {false, false, 10, 0}, {true, false, 10 + bordered()->calculateTopBleed(), 0},
           {false, true, 10 + bordered()->calculateBottomBleed(), bordered()->calculateBottomBleed()}}) {
    auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{bordered()},
                                   LWTableGrid(std::vector<float>{100}, std::vector<float>{10}, 0, false), 0.0f, 0.0f,
                                   12u);
    auto t = LWTableGenerateRendering(table.get(), 300, nullptr, fx.context, first, last);
    EXPECT_EQ(t->size.height, height);
    EXPECT_EQ(t->gridOrigin.y, y);
  }
}
