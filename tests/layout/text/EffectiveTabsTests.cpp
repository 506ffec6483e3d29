#include <gtest/gtest.h>

#include <vector>

#include "layout/text/LWEffectiveTabs.h"
#include "model/values/LWTabGroup.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

namespace {

struct Stop {
  int32_t kind;
  float position;
  int32_t leader = 0;
  char16_t alignment = u'.';
};

pf::Ref<LWTabGroup> group(std::initializer_list<Stop> stops) {
  auto array = pf::make<pf::MutableArray>();
  uint32_t identification = 1;
  for (const Stop& s : stops)
    array->addObject(LWTab::tabWithType(LWTabType::tabTypeWithValue(s.kind), s.position, s.alignment,
                                        LWTabLeaderType::tabLeaderTypeWithValue(s.leader), identification++));
  return LWTabGroup::groupWithTabs(array.get());
}

// position, next-line start, kind
using Row = std::tuple<float, float, int32_t>;

std::vector<Row> rows(const LWEffectiveTabs& tabs) {
  std::vector<Row> out;
  for (const auto& r : tabs.records()) out.emplace_back(r.position, r.nextLineStart, r.kind);
  return out;
}

TEST(LWEffectiveTabs, RecordsFromStopsIncludingComboPairsAndBrokenPairings) {
  struct Case {
    const char* name;
    float margin, indent;
    pf::Ref<LWTabGroup> tabs;
    std::vector<Row> expected;
  } cases[] = {
      {"hanging indent adds a stop at the margin", 36, 0, group({{2, 72}}), {{36, 36, 0}, {72, 72, 2}}},
      {"first-line indent beyond the margin adds none", 0, 36, group({{2, 72}}), {{72, 72, 2}}},
      {"margin then indent makes one record", 0, 0, group({{0, 36}, {1, 72}}), {{72, 36, 1}}},
      {"indent then margin: the margin sets the indent's next line", 0, 0, group({{1, 36}, {0, 72}}),
       {{36, 72, 1}, {72, 72, 0}}},
      {"a regular stop between leaves the pending indent to the margin", 0, 0, group({{1, 36}, {2, 50}, {0, 72}}),
       {{36, 72, 1}, {50, 50, 2}, {72, 72, 0}}},
      // Two margins with no record written before: nothing to set, the second margin is still recorded.
      {"two margins and no record", 0, 0, group({{0, 36}, {0, 72}}), {{72, 72, 0}}},
      {"two margins after a regular stop set its next line", 0, 0, group({{2, 10}, {0, 36}, {0, 72}}),
       {{10, 72, 2}, {72, 72, 0}}},
      // An indent after an indent has no remembered margin: it starts its own lines and waits for a margin.
      {"indent after an indent", 0, 0, group({{1, 36}, {1, 72}, {0, 100}}), {{36, 36, 1}, {72, 100, 1}, {100, 100, 0}}},
      {"indent after an indent, nothing following", 0, 0, group({{1, 36}, {1, 72}}), {{36, 36, 1}, {72, 72, 1}}},
      {"no tabs", 0, 0, nullptr, {}},
  };
  for (const Case& c : cases) {
    LWEffectiveTabs tabs(c.margin, c.indent, c.tabs.get());
    EXPECT_EQ(rows(tabs), c.expected) << c.name;
    EXPECT_LE(tabs.size(), (c.tabs ? c.tabs->count() : 0) + 1) << c.name;
  }
}

TEST(LWEffectiveTabs, WidthToTheNextStop) {
  auto stops = group({{2, 36, 1}, {3, 72}, {6, 108, 6, u','}, {2, 400}});
  LWEffectiveTabs tabs(0, 0, stops.get());
  struct Case {
    float pen, frame;
    float width, nextLine;
    uint16_t glyph;
    int32_t kind;
    char16_t alignment;
  } cases[] = {
      {0, 300, 36, -1, 0xFFF3, 2, 0},      // dot leader, regular stop
      {36.0005f, 300, 36, 72, 0xFFF4, 3, 0},  // a pen at a stop skips to the next; indent stops give the next line
      {80, 300, 28, -1, 0xFFEE, 6, u','},  // decimal stop answers its character
      {120, 300, -1, -1, 0xFFF4, 2, 0},    // the next stop lies beyond the frame
      {120, 400, -1, -1, 0xFFF4, 2, 0},    // ... or at its end
      {500, 900, -1, -1, 0xFFF4, 2, 0},    // no stop after the pen
  };
  for (const Case& c : cases) {
    float nextLine = 99;
    uint16_t glyph = 0;
    int32_t kind = 99;
    char16_t alignment = 99;
    EXPECT_NEAR(tabs.getTabWidth(c.pen, &nextLine, &glyph, c.frame, &kind, &alignment), c.width, 1e-3) << c.pen;
    EXPECT_EQ(nextLine, c.nextLine) << c.pen;
    EXPECT_EQ(glyph, c.glyph) << c.pen;
    EXPECT_EQ(kind, c.kind) << c.pen;
    EXPECT_EQ(alignment, c.alignment) << c.pen;
  }
}

}  // namespace
