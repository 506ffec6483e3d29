/*
 * Checks the resize knobs at the four corners of a frame: their size, their rectangles, which one
 * a point hits, how they are drawn and their cursor areas. The y axis points up, so the top
 * corners lie at the frame's largest y. Two orders are in use and must not be mixed: corner
 * numbers run top-left, top-right, bottom-left, bottom-right, with 4 for no corner, while the
 * lists of rectangles run bottom-left, top-left, top-right, bottom-right.
 */
#include <gtest/gtest.h>

#include "editors/elements/LWKnobs.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"

namespace {

struct SizeCase {
  pf::Rect frame;
  float side;
};

// The side is half the shorter edge, rounded and kept between 1 and 6. An edge of 5 gives 2.5 and
// so 3, while 0.4 rounds to 0 and is raised to 1.
TEST(Knobs, DrawnSideFollowsSmallFrames) {
  const SizeCase cases[] = {
      {{0, 0, 100, 100}, 6}, {{0, 0, 8, 100}, 4}, {{0, 0, 100, 5}, 3}, {{0, 0, 1, 1}, 1},
      {{0, 0, 12, 12}, 6},   {{0, 0, 11, 100}, 6},  // 5.5 rounds away from zero
      {{0, 0, 100, 11}, 6},  {{0, 0, 100, 0.4f}, 1},
  };
  for (const SizeCase& c : cases)
    EXPECT_EQ(LWKnobSizeForFrameSize(c.frame), c.side) << c.frame.width() << "x" << c.frame.height();
}

TEST(Knobs, CornerRectsAndAnchors) {
  const pf::Rect frame(10, 20, 100, 50);
  struct Case {
    uint32_t corner;
    pf::Point anchor;
    pf::Rect knob;
  } cases[] = {
      {0, {10, 70}, {10, 64, 6, 6}},
      {1, {110, 70}, {104, 64, 6, 6}},
      {2, {10, 20}, {10, 20, 6, 6}},
      {3, {110, 20}, {104, 20, 6, 6}},
      {4, {0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The -1 values show whether the function wrote its results: corner 4 sets both to zero,
    // whereas 5, which is out of range, leaves them alone.
    pf::Rect knob(-1, -1, -1, -1);
    pf::Point anchor{-1, -1};
    LWKnobRectForCorner(c.corner, frame, 6, &knob, &anchor);
    EXPECT_EQ(knob, c.knob) << c.corner;
    EXPECT_EQ(anchor, c.anchor) << c.corner;
  }
  pf::Rect untouched(-1, -1, -1, -1);
  pf::Point unmoved{-1, -1};
  LWKnobRectForCorner(5, frame, 6, &untouched, &unmoved);
  EXPECT_EQ(untouched, pf::Rect(-1, -1, -1, -1));
  EXPECT_EQ(unmoved, (pf::Point{-1, -1}));

  pf::Rect rects[4];
  LWKnobRectsForFrame(frame, 6, rects);
  EXPECT_EQ(rects[0], pf::Rect(10, 20, 6, 6));
  EXPECT_EQ(rects[1], pf::Rect(10, 64, 6, 6));
  EXPECT_EQ(rects[2], pf::Rect(104, 64, 6, 6));
  EXPECT_EQ(rects[3], pf::Rect(104, 20, 6, 6));
}

// Where grown knobs overlap, the nearest anchor decides. For {5, 7} in the 12 x 12 frame, the
// squared distance is 50 to the top-left anchor at (0, 12) and 98 to the bottom-right one at (12,
// 0), so corner 0 wins.
TEST(Knobs, HitTest) {
  const pf::Rect big(0, 0, 100, 100), small(0, 0, 12, 12);
  struct Case {
    pf::Point point;
    pf::Rect frame;
    uint32_t corner;
  } cases[] = {
      {{1, 99}, big, 0},     // just inside the top-left corner
      {{-1, 101}, big, 4},   // inside the grown knob but outside the frame
      {{99, 99}, big, 1},    {{1, 1}, big, 2},    {{99, 1}, big, 3},
      {{7.5f, 92.5f}, big, 0},  // in the 2-point margin of the grown knob
      {{8.5f, 91}, big, 4},  // just past it
      {{50, 50}, big, 4},    // the middle of a large frame
      {{6, 6}, small, 0},    // all four grown knobs, equal distance: the first wins
      {{5, 7}, small, 0},    // nearer the top-left anchor
      {{7, 5}, small, 3},    // nearer the bottom-right anchor
  };
  for (const Case& c : cases)
    EXPECT_EQ(LWKnobHitTest(c.point, c.frame), c.corner) << c.point.x << "," << c.point.y;
}

TEST(Knobs, DrawingAndCursorRects) {
  pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::recordingContext();
  LWDrawKnobs(pf::Rect(0, 0, 8, 100), *context);
  const auto& records = context->recorder()->records();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].kind, pf::DrawingKind::Stroke);
  // The outline is inset by half a point on each side, which turns 8 x 100 into 7 x 99.
  EXPECT_EQ(records[0].bounds(), pf::Rect(0.5f, 0.5f, 7, 99));
  EXPECT_FLOAT_EQ(records[0].color.blue, 1);
  EXPECT_FLOAT_EQ(records[0].color.green, 0.4f);
  const pf::Rect drawn[] = {{0, 0, 4, 4}, {0, 96, 4, 4}, {4, 96, 4, 4}, {4, 0, 4, 4}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(records[i + 1].kind, pf::DrawingKind::Fill);
    EXPECT_EQ(records[i + 1].bounds(), drawn[i]);
  }

  // Cursor rectangles keep the side of 6 whatever the drawing size.
  std::vector<LWCursorRect> cursors{LWCursorRect{2, {}}};
  LWAddKnobCursorRects(cursors, pf::Rect(0, 0, 8, 100));
  ASSERT_EQ(cursors.size(), 5u);
  const int types[] = {8, 7, 8, 7};
  // In a frame 8 wide, the right-hand areas start at 8 - 6 = 2 and overlap the left-hand ones.
  // Diagonally opposite corners share a cursor type.
  const pf::Rect rects[] = {{0, 0, 6, 6}, {0, 94, 6, 6}, {2, 94, 6, 6}, {2, 0, 6, 6}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cursors[i + 1].type, types[i]);
    EXPECT_EQ(cursors[i + 1].rect, rects[i]);
  }
}

}  // namespace
