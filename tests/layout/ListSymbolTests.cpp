// List numbering: stepping symbols through the running status, deeper levels restarting, restoring from a symbol,
// the symbol's text, and where its strike goes in left-to-right and right-to-left lines.

#include <gtest/gtest.h>

#include <vector>

#include "layout/linesetting/LWListSymbol.h"
#include "model/styles/LWListLevelAttributes.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

pf::Ref<LWListLevelAttributes> numbers() {
  static pf::Ref<LWListLevelAttributes> attributes = pf::make<LWListLevelAttributes>(0, 0, 0, 0, 4, nullptr, 0);
  return attributes;
}

pf::Ref<LWListSymbol> symbolAt(int32_t level, bool rtl = false) {
  return pf::make<LWListSymbol>(5, rtl, numbers(), level, 1);
}

TEST(ListSymbol, StepsNumberPerLevelAndRestartsDeeperLevels) {
  auto status = pf::make<LWListStatus>();
  std::vector<pf::Ref<LWListSymbol>> symbols;
  // 1, 1.1, 1.2, 2, 2.1, 3
  for (int32_t level : {1, 2, 2, 1, 2, 1}) symbols.push_back(symbolAt(level));
  std::vector<int32_t> indexes;
  for (auto& s : symbols) {
    status->stepListSymbol(*s);
    indexes.push_back(s->index());
  }
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 0, 1, 1, 0, 2}));
  EXPECT_TRUE(status->isDirty());
  EXPECT_EQ(symbols[1]->resolvedString()->string(), pf::String(u"(1)\u0003"));  // index 0 + start 1
  EXPECT_EQ(symbols[5]->resolvedString()->string(), pf::String(u"(3)\u0003"));

  // Backing up to the fourth symbol and stepping again gives the same numbers, and says they were right.
  status->resetFromSymbol(*symbols[3]);
  for (size_t k = 3; k < symbols.size(); k++) EXPECT_TRUE(status->stepListSymbol(*symbols[k])) << k;

  // Out-of-range levels are clamped, never indexing past the counters.
  auto deep = symbolAt(42);
  auto shallow = symbolAt(-3);
  EXPECT_EQ(deep->level(), 9);
  EXPECT_EQ(shallow->level(), 1);
  status->stepListSymbol(*deep);
  status->stepListSymbol(*shallow);
  EXPECT_EQ(status->listStatus()[9], 0);  // restarted by the level-1 item

  auto copy = status->copyStatus();
  EXPECT_EQ(copy->listStatus(), status->listStatus());
  status->resetStatus();
  EXPECT_FALSE(status->isDirty());
  EXPECT_NE(copy->listStatus(), status->listStatus());
}

TEST(ListSymbol, ANewIndexDropsTheStrike) {
  auto s = symbolAt(1);
  EXPECT_TRUE(s->needsRefresh());
  LWLineWord w;
  w.advances = {6, 4};
  w.descent = 3;
  s->setStrike(pf::make<LWLineStrike>(std::vector<LWLineWord>{w}, LWLineParameters{}));
  s->strike()->calcAndSetLineHeight(false, 0, 0, false);
  EXPECT_FALSE(s->needsRefresh());
  s->setIndex(0);  // unchanged
  EXPECT_FALSE(s->needsRefresh());
  // Placed from the start edge: the left in left-to-right lines, the right in right-to-left ones; on the baseline.
  EXPECT_EQ(s->strikeOrigin({200, 20}, 8), (pf::Point{5, 5}));
  auto r = symbolAt(1, true);
  r->setStrike(pf::Ref<LWLineStrike>(s->strike()));
  EXPECT_EQ(r->strikeOrigin({200, 20}, 8), (pf::Point{200 - 10 - 5, 5}));
  s->setIndex(3);
  EXPECT_TRUE(s->needsRefresh());
  auto context = pf::GraphicsContext::recordingContext();
  s->drawInContext(*context, true, {200, 20}, 8);  // no strike: nothing
  EXPECT_TRUE(context->recorder()->records().empty());
}

}  // namespace
