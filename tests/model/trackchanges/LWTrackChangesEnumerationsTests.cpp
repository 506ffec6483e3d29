/*
 * Checks two fixed families of shared instances, the display modes and the author colours, by
 * looking them up by number and by XML string and reading their properties. Both lookups must lead
 * to the same object, so results are compared by pointer. Colour values are scaled and compared
 * with a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/xml/LWXMLColor.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"

namespace {

TEST(LWTrackChangesEnumerations, DisplayModesSayWhatTheyHide) {
  // Mode 0 hides only insertions, 2 and 3 hide only deletions, and 1 hides neither.
  const struct {
    int32_t value;
    const char* xml;
    const char* name;
    bool hidesInsertions, hidesDeletions;
  } rows[] = {{0, "original", "Original", true, false},
              {1, "show-changes", "Show Changes", false, false},
              {2, "final", "Final", false, true},
              {3, "final-with-markup", "Final with Markup", false, true}};
  for (const auto& row : rows) {
    LWTrackChangesDisplayMode* mode = LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(row.value);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->lwxmlValue(), pf::String(row.xml));
    EXPECT_EQ(mode->stringDescription(), pf::String(row.name));
    EXPECT_EQ(mode->shouldHideInsertions(), row.hidesInsertions) << row.value;
    EXPECT_EQ(mode->shouldHideDeletions(), row.hidesDeletions) << row.value;
    EXPECT_EQ(LWTrackChangesDisplayMode::instanceWithXMLValue(row.xml), mode);
  }
  EXPECT_EQ(LWTrackChangesDisplayMode::lwxmlTag(), pf::String("track-changes-display-mode"));
  // The capture must exist before the failing lookup. The value 4 is one past the last row and
  // gives null, not the nearest mode.
  pf::LogCapture log;
  EXPECT_EQ(LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(4), nullptr);
}

TEST(LWTrackChangesEnumerations, AuthorColoursCarryTheirDrawingColoursAndNames) {
  // Components run from 0 to 1; scaling by 255 lets the expected values be written as ordinary RGB
  // numbers.
  auto rgb = [](LWXMLColor* c) {
    return std::vector<float>{c->component(0) * 255, c->component(1) * 255, c->component(2) * 255};
  };
  // Exact comparison would fail on float rounding from the scaling, so each channel may be off by
  // 0.01.
  auto near = [](const std::vector<float>& a, std::vector<float> b) {
    for (size_t i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > 0.01f) return false;
    return true;
  };
  LWAuthorColor* sky = LWAuthorColor::authorColorWithValue(0);
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->lwxmlValue(), pf::String("blue"));
  EXPECT_EQ(sky->colorName(), pf::String("Sky"));
  EXPECT_TRUE(sky->stringDescription().isEmpty());
  EXPECT_TRUE(near(rgb(sky->cannonicColor()), {72, 123, 225}));
  EXPECT_EQ(sky->lineColor(), sky->cannonicColor());
  EXPECT_EQ(sky->bubbleButtonColor(), sky->cannonicColor());
  // The highlight is the canonical colour at three quarters: 72, 123 and 225 become 54, 92.25 and
  // 168.75.
  EXPECT_TRUE(near(rgb(sky->bubbleButtonColorHilight()), {54, 92.25f, 168.75f}));
  EXPECT_TRUE(near(rgb(sky->bubbleGradientStart()), {193, 204, 226}));
  EXPECT_TRUE(near(rgb(sky->bubbleGradientEnd()), {173, 190, 225}));
  EXPECT_TRUE(near(rgb(sky->frameColor()), {126, 159, 226}));
  // Past the blue one, the frame is the canonical colour.
  LWAuthorColor* tangerine = LWAuthorColor::authorColorWithValue(5);
  EXPECT_EQ(tangerine->lwxmlValue(), pf::String("orange"));
  EXPECT_EQ(tangerine->colorName(), pf::String("Tangerine"));
  EXPECT_TRUE(near(rgb(tangerine->frameColor()), {214, 96, 45}));
  EXPECT_EQ(LWAuthorColor::allInstances()->count(), 6u);
  // An unknown colour name falls back to the instance for value 0 and not to null.
  EXPECT_EQ(LWAuthorColor::instanceWithXMLValue("mauve"), sky);
}

}  // namespace
