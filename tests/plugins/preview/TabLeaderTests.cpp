// Tab leaders and the stops that move a paragraph's following lines, read from a laid-out document: the leader
// glyphs each line draws (where they stand in the tab's room) and the PDF's text, and where the following lines
// of a paragraph start after a combo or indent stop, left to right and right to left.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWPlannedColumn.h"
#include "layout/layout/LWPlannedFlachta.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/linesetting/LWLineStrike.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

struct Stop {
  LWTabType* type;
  float position;
  int32_t leader = 0;
};

void setStops(preview_test::Document& document, const std::vector<Stop>& stops) {
  auto tabs = pf::make<pf::MutableArray>();
  for (const Stop& s : stops)
    tabs->addObject(LWTab::tabWithType(s.type, s.position, u'.', LWTabLeaderType::tabLeaderTypeWithValue(s.leader), 1));
  document.normal->setTabs(LWTabGroup::groupWithTabs(tabs.get()).get());
}

std::vector<LWLineStrike*> firstPageLines(LWTextModelLayout& layout) {
  std::vector<LWLineStrike*> lines;
  for (const auto& line : layout.pages[0]->flachtas().front()->columns().front()->mainFrameLines())
    if (auto* strike = dynamic_cast<LWLineStrike*>(line.get())) lines.push_back(strike);
  return lines;
}

// A drawn glyph of a line: its character (the word's text is one character per glyph) and its line x.
struct Drawn {
  char32_t character;
  float x;
};

// The glyphs of a line from left to right, with the characters they show.
std::vector<Drawn> drawnGlyphs(const LWLineStrike& line) {
  std::vector<Drawn> drawn;
  for (const LWLineWord& w : line.words()) {
    if (w.glyphs.empty()) continue;
    std::u32string text;
    if (w.text.length()) {
      const std::string utf8 = w.text.utf8();
      for (size_t k = 0; k < utf8.size();) {
        const unsigned char b = utf8[k];
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
        for (int j = 1; j < n; j++) c = (c << 6) | (utf8[k + j] & 0x3F);
        text.push_back(c);
        k += n;
      }
    }
    EXPECT_EQ(text.size(), w.glyphs.size()) << "a glyph for every character shown";
    float x = w.x + w.glyphStart;
    for (size_t i = 0; i < w.glyphs.size(); i++) {
      const size_t logical = w.rtl() ? w.glyphs.size() - 1 - i : i;
      drawn.push_back({logical < text.size() ? text[logical] : 0, x});
      x += w.glyphAdvances[i];
    }
  }
  std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.x < b.x; });
  return drawn;
}

// The line x range of a tab's room.
std::pair<float, float> tabRoom(const LWLineStrike& line) {
  for (const LWLineWord& w : line.words())
    for (uint32_t i = 0; i < w.length(); i++)
      if (w.location + i == 1) {
        const float a = w.x + w.edgeOf(i), b = w.x + w.edgeOf(i + 1);
        return {std::min(a, b), std::max(a, b)};
      }
  ADD_FAILURE() << "no tab at offset 1";
  return {0, 0};
}

}  // namespace

TEST(TabLeaders, LeaderGlyphsFillTheTabsRoomAndAreTheTextOfThePDF) {
  struct Row {
    int32_t leader;
    char32_t character;
    const char* pdfText;  // three leaders as pdftotext gives them
  };
  const Row rows[] = {
      {1, U'.', "..."}, {2, U'-', "---"}, {3, U'*', "***"}, {4, U'\u00B7', "\u00B7\u00B7\u00B7"},
      {5, U'_', "___"}, {6, U'\u2026', "\u2026\u2026\u2026"},
  };
  for (const Row& row : rows) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(std::string("leader ") + std::to_string(row.leader) + (rtl ? " right to left" : " left to right"));
      preview_test::Document document;
      setStops(document, {{LWTabType::regularTab(), 200, row.leader}});
      document.addParagraph(rtl ? u"\u05D0\t\u05D1" : u"A\tB", rtl);
      pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{595, 842});
      ASSERT_FALSE(layout->pages.empty());
      std::vector<LWLineStrike*> lines = firstPageLines(*layout);
      ASSERT_FALSE(lines.empty());
      const LWLineStrike& line = *lines.front();
      ASSERT_EQ(line.tabLeaders().size(), 1u);
      const auto [from, to] = tabRoom(line);
      // The stop is 200 points from the start edge, the left one or the right one.
      EXPECT_NEAR(rtl ? line.width() - from : to, 200, 0.5);

      std::vector<float> leaders;
      std::vector<Drawn> drawn = drawnGlyphs(line);
      for (const Drawn& d : drawn)
        if (d.character == row.character) leaders.push_back(d.x);
      ASSERT_GE(leaders.size(), 3u);
      const float step = leaders[1] - leaders[0];
      ASSERT_GT(step, 0);
      for (size_t k = 1; k < leaders.size(); k++) EXPECT_NEAR(leaders[k] - leaders[k - 1], step, 0.01);
      // Whole glyphs only, as many as the room holds: flush with the tab's end left to right, from its left edge
      // right to left.
      EXPECT_LE(float(leaders.size()) * step, to - from + 0.01);
      EXPECT_GT(float(leaders.size() + 1) * step, to - from - 0.01);
      EXPECT_GE(leaders.front(), from - 0.01);
      EXPECT_LE(leaders.back() + step, to + 0.01);
      if (rtl)
        EXPECT_NEAR(leaders.front(), from, 0.01);
      else
        EXPECT_NEAR(leaders.back() + step, to, 0.01);
      // The text after the tab starts at the tab's end (left to right) or ends at its start (right to left).
      const char32_t after = rtl ? U'\u05D1' : U'B';
      auto next = std::find_if(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.character == after; });
      ASSERT_NE(next, drawn.end());
      if (!rtl) EXPECT_NEAR(next->x, to, 0.01);
      else EXPECT_LT(next->x, from);

      TempDir dir;
      const std::filesystem::path pdf = dir.path() / "leaders.pdf";
      ASSERT_TRUE(LWWriteTextModelPDF(*layout, pdf, 0));
      const std::string text = tavren_test::commandOutput("pdftotext '" + pdf.string() + "' -");
      EXPECT_NE(text.find(row.pdfText), std::string::npos) << text;
    }
  }
}

TEST(TabLeaders, TheTextAfterATabWithoutALeaderIsDrawnAtTheStop) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    preview_test::Document document;
    setStops(document, {{LWTabType::regularTab(), 200, 0}});
    document.addParagraph(rtl ? u"\u05D0\t\u05D1" : u"A\tB", rtl);
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{595, 842});
    std::vector<LWLineStrike*> lines = firstPageLines(*layout);
    ASSERT_FALSE(lines.empty());
    const LWLineStrike& line = *lines.front();
    EXPECT_TRUE(line.tabLeaders().empty());
    std::vector<Drawn> drawn = drawnGlyphs(line);
    ASSERT_EQ(drawn.size(), 2u);  // nothing in the tab's room
    const auto [from, to] = tabRoom(line);
    if (!rtl) {
      EXPECT_EQ(drawn[1].character, U'B');
      EXPECT_NEAR(drawn[1].x, 200, 0.5);
      EXPECT_NEAR(drawn[1].x, to, 0.01);
    } else {
      // The letter after the tab ends where the tab's room begins, 200 points from the right edge.
      float advance = 0;
      for (const LWLineWord& w : line.words())
        for (uint32_t i = 0; i < w.length(); i++)
          if (w.location + i == 2) advance = w.advances[i];
      EXPECT_EQ(drawn[0].character, U'\u05D1');
      EXPECT_NEAR(drawn[0].x + advance, from, 0.01);
      EXPECT_NEAR(line.width() - from, 200, 0.5);
    }
  }
}

TEST(TabLeaders, ComboAndIndentStopsSetWhereTheFollowingLinesStart) {
  struct Row {
    const char* name;
    std::vector<Stop> stops;
    float firstText;  // where the text after the tab starts on the first line
    float following;  // where the paragraph's following lines start
  };
  const Row rows[] = {
      {"regular stop", {{LWTabType::regularTab(), 100}}, 100, 0},
      {"indent stop", {{LWTabType::strongTab(), 100}}, 100, 100},
      {"combo margin before its indent", {{LWTabType::marginTab(), 50}, {LWTabType::indentTab(), 100}}, 100, 50},
      {"combo indent before its margin", {{LWTabType::indentTab(), 50}, {LWTabType::marginTab(), 100}}, 50, 100},
  };
  std::u16string words;
  for (int i = 0; i < 40; i++) words += u"word ";
  for (const Row& row : rows) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (rtl ? " right to left" : " left to right"));
      preview_test::Document document;
      setStops(document, row.stops);
      document.addParagraph(u"1\t" + words, rtl);
      document.addParagraph(u"Next paragraph", rtl);
      pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{595, 842});
      std::vector<LWLineStrike*> lines = firstPageLines(*layout);
      ASSERT_GE(lines.size(), 4u);
      // The start edge's distance of a line's text (or of the text after the tab on the first line).
      auto startOf = [&](const LWLineStrike& line, bool afterTab) {
        float edge = rtl ? 0 : line.width();
        for (const LWLineWord& w : line.words())
          for (uint32_t k = 0; k < w.length(); k++) {
            if (afterTab && w.location + k < 2) continue;
            for (const float a : {w.x + w.edgeOf(k), w.x + w.edgeOf(k + 1)}) edge = rtl ? std::max(edge, a) : std::min(edge, a);
          }
        return rtl ? line.width() - edge : edge;
      };
      EXPECT_NEAR(startOf(*lines[0], true), row.firstText, 0.5);
      EXPECT_NEAR(startOf(*lines[1], false), row.following, 0.5);
      EXPECT_NEAR(startOf(*lines[2], false), row.following, 0.5);
      // The next paragraph starts at its own margin again.
      const LWLineStrike& next = *lines.back();
      ASSERT_TRUE(next.layoutLineFlags() & kLWLineFirstOfParagraph);
      EXPECT_NEAR(startOf(next, false), 0, 0.5);
    }
  }
}
