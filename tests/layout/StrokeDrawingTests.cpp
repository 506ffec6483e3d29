// Stroke types turned into context settings and drawn segments, checked through the recording context.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "layout/strikes/LWStrokeDrawing.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"

namespace {

using Dash = std::vector<float>;

// Prefills the buffer with -1 and copies just the n entries the call reports, so an entry that is
// counted but never written shows up as -1 in the comparison. Six floats are enough for the
// longest pattern expected below, that of type 8.
Dash pattern(int32_t type, float width) {
  float out[6] = {-1, -1, -1, -1, -1, -1};
  uint32_t n = LWDashPatternForType(type, width, out);
  return Dash(out, out + n);
}

TEST(StrokeDrawing, DashPatternsScaleByWidth) {
  struct Row {
    int32_t type;
    Dash expected;
  } rows[] = {
      {2, {1, 1}},       {3, {2, 2}},       {4, {4, 2}},          {5, {2, 4}},
      {6, {8, 2}},       {7, {8, 2, 2, 2}}, {8, {8, 2, 2, 2, 2, 2}}, {9, {16, 2}},
      {10, {}},          {-3, {}},
  };
  // The expected values are for width 2, so type 4 as {4, 2} means a dash of two widths and a gap
  // of one; at width 3 the same type gives {6, 3}.
  for (const Row& row : rows) EXPECT_EQ(pattern(row.type, 2), row.expected) << row.type;
  // Declared after the loop, so the message looked for belongs to the type 1 call and not to the
  // rows 10 and -3, which return no entries.
  pf::LogCapture log;
  EXPECT_EQ(pattern(1, 4), (Dash{2, 2}));  // no pattern of its own: dash-1
  EXPECT_TRUE(log.contains("DashBufferForType: bad type"));
}

// The reference points into the context's recorder, so the context must outlive it. A wrong count
// does not stop the test here, but at(0) throws on an empty list instead of reading past it.
const pf::DrawingRecord& onlyStroke(pf::GraphicsContext& context) {
  const auto& records = context.recorder()->records();
  EXPECT_EQ(records.size(), 1u);
  EXPECT_EQ(records.at(0).kind, pf::DrawingKind::Stroke);
  return records.at(0);
}

// The round cap is expected just for solid strokes of cell borders: type 7 with cellBorder set
// stays butt, while 42 falls back to solid and turns round.
TEST(StrokeDrawing, EveryTypeDrawsItsSegment) {
  // A type read from a document outside 0...9 draws as the solid stroke.
  struct Row {
    int32_t type;
    bool cellBorder;
    pf::LineCap cap;
    Dash dash;
  } rows[] = {
      {1, false, pf::LineCap::Butt, {}},   {1, true, pf::LineCap::Round, {}},  {4, false, pf::LineCap::Butt, {6, 3}},
      {7, true, pf::LineCap::Butt, {12, 3, 3, 3}}, {-1, false, pf::LineCap::Butt, {}}, {42, true, pf::LineCap::Round, {}},
      {INT32_MIN, false, pf::LineCap::Butt, {}},
  };
  for (const Row& row : rows) {
    auto context = pf::GraphicsContext::recordingContext();
    // Leaves a dash behind on purpose: the rows that expect an empty one pass only if drawing a
    // solid stroke clears it.
    context->setLineDash(0, {9, 9});
    LWDrawStroke(*context, row.type, 3, 1, 0.5f, 0, 10, 20, 110, 20, false, 0, row.cellBorder);
    const pf::DrawingRecord& r = onlyStroke(*context);
    EXPECT_EQ(r.color, (pf::RGBAComponents{1, 0.5f, 0, 1})) << row.type;
    EXPECT_EQ(r.lineWidth, 3) << row.type;
    EXPECT_EQ(r.lineCap, row.cap) << row.type;
    EXPECT_EQ(r.dash, row.dash) << row.type;
    EXPECT_EQ(r.bounds().origin.x, 10) << row.type;
    EXPECT_EQ(r.bounds().size.width, 100) << row.type;
  }
}

TEST(StrokeDrawing, NoneDrawsOnlyTheGuideOfAnInvisibleCellBorderOnScreen) {
  struct Row {
    bool onScreen;
    uint32_t options;
    bool cellBorder;
    bool drawn;
  } rows[] = {
      {true, LWViewOptionShowInvisibleTableLines, true, true},
      {false, LWViewOptionShowInvisibleTableLines, true, false},  // printing
      {true, 0, true, false},
      {true, LWViewOptionShowInvisibleTableLines, false, false},  // an underline of type none
  };
  for (const Row& row : rows) {
    auto context = pf::GraphicsContext::recordingContext();
    // Asks for a black line of width 3, yet the guide is expected in blue at 0.2, so neither the
    // caller's colour nor its width may reach it.
    LWDrawStroke(*context, LWStrokeTypeNone, 3, 1, 0, 0, 0, 0, 50, 0, row.onScreen, row.options, row.cellBorder);
    const auto& records = context->recorder()->records();
    // Has to be an ASSERT, since records[0] is read next.
    ASSERT_EQ(records.size(), row.drawn ? 1u : 0u);
    if (row.drawn) {
      EXPECT_EQ(records[0].color, (pf::RGBAComponents{0, 0, 1, 1}));
      EXPECT_FLOAT_EQ(records[0].lineWidth, 0.2f);
    }
  }
}

TEST(StrokeDrawing, SetStrokeTypeOnTheContext) {
  auto context = pf::GraphicsContext::recordingContext();
  // Round and 7 differ from what type 4 at width 2 sets later, so both the untouched state and the
  // change can be seen.
  context->setLineCap(pf::LineCap::Round);
  context->setLineWidth(7);
  LWSetStrokeType(*context, LWStrokeTypeNone, 2);  // unchanged
  EXPECT_EQ(context->state().lineCap, pf::LineCap::Round);
  EXPECT_EQ(context->lineWidth(), 7);
  LWSetStrokeType(*context, 4, 2);
  EXPECT_EQ(context->state().lineCap, pf::LineCap::Butt);
  EXPECT_EQ(context->lineWidth(), 2);
  EXPECT_EQ(context->state().dash, (Dash{4, 2}));
  // The context still holds {4, 2} from the call before, so the empty dash shows that it was
  // reset.
  LWSetStrokeType(*context, 99, 1);  // out of range: solid
  EXPECT_TRUE(context->state().dash.empty());
  EXPECT_EQ(context->lineWidth(), 1);
}

}  // namespace

// Cell borders added in order: each run of one look is one stroke, its solid segments along one line joined where
// they meet; dashed segments keep their own starts; a border that draws nothing leaves the run around it whole.
TEST(StrokeDrawing, CellBorderRunsOfOneLookAreOneStrokeEach) {
  struct Segment {
    int32_t type;
    float red;
    pf::Point from, to;
  };
  // In the first row the edges (0,0)-(10,0) and (10,0)-(20,0) become one subpath; the parallel
  // edge at y 5 and the vertical one add one each, which makes 3.
  struct Row {
    const char* name;
    std::vector<Segment> segments;
    // Per stroke drawn: its red and its subpaths.
    std::vector<std::pair<float, size_t>> strokes;
  } rows[] = {
      {"solid edges meeting on one line join",
       {{1, 0, {0, 0}, {10, 0}}, {1, 0, {10, 0}, {20, 0}}, {1, 0, {0, 5}, {20, 5}}, {1, 0, {0, 0}, {0, 5}}},
       {{0, 3}}},
      {"a duplicate edge is drawn once", {{1, 0, {0, 0}, {10, 0}}, {1, 0, {10, 0}, {0, 0}}}, {{0, 1}}},
      {"dashed edges keep their own pattern starts", {{4, 0, {0, 0}, {10, 0}}, {4, 0, {10, 0}, {20, 0}}}, {{0, 2}}},
      {"another look between two runs keeps the order", {{1, 0, {0, 0}, {10, 0}}, {1, 1, {10, 0}, {20, 0}},
                                                         {1, 0, {20, 0}, {30, 0}}},
       {{0, 1}, {1, 1}, {0, 1}}},
      {"an edge that draws nothing keeps the run whole", {{1, 0, {0, 0}, {10, 0}}, {0, 0, {0, 0}, {0, 5}},
                                                          {1, 0, {10, 0}, {20, 0}}},
       {{0, 1}}},
  };
  for (const Row& row : rows) {
    auto context = pf::GraphicsContext::recordingContext();
    {
      // The inner scope destroys strokes before the records are read. No call here closes the last
      // run, so the destructor is the latest point at which it can be drawn.
      LWCellBorderStrokes strokes(*context, 0);
      // Width, green and blue are the same for all segments, so two looks differ just by type or
      // red.
      for (const Segment& s : row.segments) strokes.add(s.type, 1, s.red, 0, 0, s.from, s.to, true);
    }
    std::vector<std::pair<float, size_t>> drawn;
    for (const auto& r : context->recorder()->records()) {
      if (r.kind != pf::DrawingKind::Stroke) continue;
      const auto& elements = r.path.elements();
      // Each subpath starts with a MoveTo, so joined segments count once and dashed ones, which
      // keep their own starts, count separately.
      drawn.push_back({r.color.red, size_t(std::count_if(elements.begin(), elements.end(), [](const pf::PathElement& e) {
                                      return e.kind == pf::PathElementKind::MoveTo;
                                    }))});
    }
    // Compares the strokes in drawing order, so merging the two black edges around the red one
    // would fail even though their look is the same.
    EXPECT_EQ(drawn, row.strokes) << row.name;
  }
}
