// Wrapping zones: free segments of a line beside an object of every wrap kind, skip zones, mirrored segments in
// right-to-left lines, terminating zones, auxiliary zones and the zones a page gives a column.

#include <gtest/gtest.h>

#include <vector>

#include "layout/linesetting/LWWrappingZones.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace {

using Segments = std::vector<LWFloatRange>;

Segments segmentsOf(const LWLineWrappingZones& z, bool rtl = false) {
  Segments out;
  for (uint32_t i = 0; i < z.segmentCount(); i++) out.push_back(z.segmentAtIndex(i, rtl, 300));
  return out;
}

LWWrapZone object(int32_t kind, pf::Rect rect = pf::Rect(100, 50, 80, 40), float extra = 5) {
  return LWWrapZone{rect, extra, kind};
}

TEST(WrappingZones, FreeSegmentsByWrapKind) {
  // The object with its extra space: x 95...185, y 45...95, in a column 300 wide.
  struct Row {
    const char* name;
    int32_t kind;
    Segments free;
  } rows[] = {
      {"text on the left", LWWrapLeft, {{0, 95}}},
      {"text on the right", LWWrapRight, {{185, 115}}},
      {"both sides", LWWrapBoth, {{0, 95}, {185, 115}}},
      {"bigger side (right)", LWWrapBiggerSide, {{185, 115}}},
  };
  for (const Row& row : rows) {
    auto column = pf::make<LWColumnWrappingZones>(std::vector<LWWrapZone>{object(row.kind)}, 300);
    pf::Ref<LWLineWrappingZones> line = column->lineWrappingZonesAt(40, 12);
    ASSERT_TRUE(line) << row.name;
    EXPECT_FALSE(line->isSkipZone()) << row.name;
    EXPECT_EQ(segmentsOf(*line), row.free) << row.name;
    EXPECT_FALSE(column->lineWrappingZonesAt(0, 20)) << row.name;  // above the object: the whole width
    EXPECT_FALSE(column->lineWrappingZonesAt(95, 20)) << row.name;  // just below it
  }
  // An object of no kind wraps nothing.
  auto none = pf::make<LWColumnWrappingZones>(std::vector<LWWrapZone>{object(LWWrapNone)}, 300);
  EXPECT_FALSE(none->lineWrappingZonesAt(40, 12));
}

TEST(WrappingZones, SkipZones) {
  for (int32_t kind : {LWWrapSkip, LWWrapSkipAlignLeft, LWWrapSkipAlignRight}) {
    auto column = pf::make<LWColumnWrappingZones>(std::vector<LWWrapZone>{object(kind)}, 300);
    pf::Ref<LWLineWrappingZones> line = column->lineWrappingZonesAt(40, 12);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isSkipZone());
    EXPECT_EQ(line->skipZoneHeight(), 55);  // down to the object's bottom with its extra space
  }
  // Objects that leave no gap wider than a point: skip to the nearest bottom beside the line.
  auto full = pf::make<LWColumnWrappingZones>(
      std::vector<LWWrapZone>{object(LWWrapBoth, pf::Rect(0, 50, 150, 40), 0),
                              object(LWWrapBoth, pf::Rect(150.5f, 40, 149.5f, 20), 0)},
      300);
  pf::Ref<LWLineWrappingZones> line = full->lineWrappingZonesAt(50, 5);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->isSkipZone());
  EXPECT_EQ(line->skipZoneHeight(), 10);
  // Below stacked objects: the band grows until no object reaches past it.
  auto stacked = pf::make<LWColumnWrappingZones>(
      std::vector<LWWrapZone>{object(LWWrapLeft), object(LWWrapRight, pf::Rect(0, 90, 50, 60), 0)}, 300);
  pf::Ref<LWLineWrappingZones> skip = stacked->skipZoneAt(50, 10, true);
  EXPECT_EQ(skip->skipZoneHeight(), 100);
  EXPECT_TRUE(skip->blockWouldHaveBeenTable());
  // A tiny skip still moves the line.
  EXPECT_FLOAT_EQ(pf::make<LWLineWrappingZones>(Segments{}, 0.01f, false)->skipZoneHeight(), 0.1f);
}

TEST(WrappingZones, SegmentsInTheLinesDirection) {
  auto zones = pf::make<LWLineWrappingZones>(Segments{{0, 95}, {185, 115}}, 0, false);
  EXPECT_EQ(segmentsOf(*zones, true), (Segments{{0, 115}, {205, 95}}));  // from the right edge
  EXPECT_EQ(zones->segmentAtIndex(2, false, 300), (LWFloatRange{}));     // past the count: nothing
  EXPECT_EQ(zones->terminatingZone(300, false), (LWFloatRange{}));
  auto left = pf::make<LWLineWrappingZones>(Segments{{0, 95}}, 0, false);
  EXPECT_EQ(left->terminatingZone(300, false), (LWFloatRange{95, 205}));
  auto right = pf::make<LWLineWrappingZones>(Segments{{185, 115}}, 0, false);
  EXPECT_EQ(right->terminatingZone(300, true), (LWFloatRange{115, 185}));
  EXPECT_TRUE(zones->isEqualToWrappingZones(*pf::make<LWLineWrappingZones>(Segments{{0, 95}, {185, 115}}, 0, true)));
  EXPECT_FALSE(zones->isEqualToWrappingZones(*left));
}

TEST(WrappingZones, AuxiliaryZonesAndPageToColumn) {
  auto column = pf::make<LWColumnWrappingZones>(std::vector<LWWrapZone>{}, 300);
  EXPECT_TRUE(column->isEmpty());
  EXPECT_FALSE(column->replaceAuxZones(1, 0, {}));  // past the end: refused
  EXPECT_TRUE(column->replaceAuxZones(0, 0, {object(LWWrapLeft)}));
  EXPECT_FALSE(column->isEmpty());
  EXPECT_EQ(segmentsOf(*column->lineWrappingZonesAt(40, 12)), (Segments{{0, 95}}));
  EXPECT_TRUE(column->replaceAuxZones(0, 1, {object(LWWrapRight)}));
  EXPECT_EQ(segmentsOf(*column->lineWrappingZonesAt(40, 12)), (Segments{{185, 115}}));
  EXPECT_FALSE(column->replaceAuxZones(0, 2, {}));

  // Page coordinates: the column at (50, 100); one object inside it, one far away, one of no kind.
  std::vector<LWWrapZone> page = {object(LWWrapLeft, pf::Rect(150, 150, 80, 40), 5),
                                  object(LWWrapLeft, pf::Rect(1000, 1000, 10, 10), 0),
                                  object(LWWrapNone, pf::Rect(150, 150, 80, 40), 0)};
  pf::Ref<LWColumnWrappingZones> inColumn = LWColumnZonesForRect(page, pf::Rect(50, 100, 300, 500));
  ASSERT_TRUE(inColumn);
  EXPECT_EQ(inColumn->frameWidth(), 300);
  EXPECT_EQ(segmentsOf(*inColumn->lineWrappingZonesAt(40, 12)), (Segments{{0, 95}}));
  EXPECT_FALSE(LWColumnZonesForRect(page, pf::Rect(2000, 0, 100, 100)));
}

}  // namespace
