/*
 * Checks locations that address a character in the root text, in a table cell, or in the text of
 * an inline element such as an autotitle or citation, which may itself sit in a cell. Small
 * builders make the locations, and tables of cases run them through making, comparing, stepping,
 * containment and the adjustment of ranges after an edit. A location reads from the outside in:
 * root offset, then cell and offset inside the cell, then offset inside the inline. A range pairs
 * a location with a length counted in the innermost text, and its end is exclusive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

LWTextLocation plain(uint32_t o) { return LWTextLocationMakePlain(o); }
// The arguments run from the outside in: offset of the table character in the root text, cell
// index, offset inside the cell.
LWTextLocation cell(uint32_t t, uint32_t c, uint32_t o) { return LWTextLocationMakeTable(t, c, o); }
LWTextLocation autotitle(uint32_t o, uint32_t in) { return LWTextLocationMakeAutotitle(o, in); }
// Built from a plain location: o is where the citation stands in the root text and in is the
// offset inside the citation's own text.
LWTextLocation citation(uint32_t o, uint32_t in) {
  return LWTextLocationMakeByMakingInline(plain(o), kLWInlineLocationCitation, in);
}
// The cell comes first and is then made inline, because packing a location that already has a
// table raises, and so does making an inline from an inline.
LWTextLocation cellAutotitle(uint32_t t, uint32_t c, uint32_t o, uint32_t in) {
  return LWTextLocationMakeByMakingInline(cell(t, c, o), kLWInlineLocationAutotitle, in);
}
LWTextLocationRange range(LWTextLocation l, uint32_t len) { return LWTextLocationRangeMake(l, len); }

// Gives failure messages a readable form of a range. Two different ranges can read alike, since a
// wrappable inline is described just like a plain location.
std::string describe(const LWTextLocationRange& r) {
  return LWTextLocationDescription(r.location).utf8() + " length " + std::to_string(r.length);
}

// The message of the inconsistency raised by f, or "" when nothing was raised.
template <class F>
std::string raisedReason(F f) {
  // Only pf::Exception is caught here; anything else escapes to the test framework. A call that
  // raises nothing returns the empty text, which then differs from the message a misuse case
  // expects.
  try {
    f();
  } catch (const pf::Exception& e) {
    // The exception's name is checked here, so callers compare only the reason.
    EXPECT_EQ(e.name(), pf::String(pf::InternalInconsistencyException));
    return e.reason().utf8();
  }
  return "";
}

}  // namespace

TEST(LWTextLocation, MakingAndReadingFineOffsets) {
  EXPECT_EQ(LWTextLocationGetFineOffset(plain(7)), 7u);
  EXPECT_EQ(LWTextLocationGetFineOffset(cell(7, 2, 3)), 3u);
  EXPECT_EQ(LWTextLocationGetFineOffset(autotitle(7, 4)), 4u);
  EXPECT_EQ(LWTextLocationGetFineOffset(LWTextLocationMakeInlineElement(7)), 7u);
  // The fine offset is not simply the innermost number. With inline kind 4 in a cell the answer is
  // the cell offset 3 and not the 9 passed for the inline, and with kind 6 on a plain location it
  // is pf::NotFound.
  EXPECT_EQ(LWTextLocationGetFineOffset(LWTextLocationMakeByMakingInline(cell(7, 2, 3), 4, 9)), 3u);
  EXPECT_EQ(LWTextLocationGetFineOffset(LWTextLocationMakeByMakingInline(plain(7), 6, 9)), pf::NotFound);

  LWTextLocationRange empty = LWTextLocationRangeMakeEmpty();
  EXPECT_TRUE(LWTextLocationNotFound(empty.location));
  EXPECT_EQ(empty.length, 0u);

  // Packing a cell's own location into its table and unpacking it again keeps the inline part.
  LWTextLocation inCell = autotitle(5, 2);
  // Packing puts the table around the location: root offset 5 becomes the offset inside cell 3 of
  // the table at 40, and the inline offset 2 stays. Unpacking drops the table and returns offset 5
  // to the root level.
  LWTextLocation packed = LWTextLocationMakeByPackingInTable(inCell, LWTableCellLocationMake(40, 3));
  EXPECT_TRUE(LWTextLocationsEqual(packed, cellAutotitle(40, 3, 5, 2)));
  EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationMakeByUnpackingTable(packed), inCell));
  EXPECT_TRUE(LWTableCellLocationsEqual(LWTextLocationGetTableCellLocation(packed), LWTableCellLocationMake(40, 3)));
  EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationTableLocation(packed), plain(40)));
  // Stepping out to the inline's own place drops the offset 2 inside it and keeps the cell. The
  // inline offset read below is therefore 5, where the run stands in its cell, and not 2.
  EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationInlineLoation(packed), cell(40, 3, 5)));
  EXPECT_EQ(LWTextLocationInlineOffset(packed), 5u);
  EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationMakeByChangingInlineOffset(packed, 6), cellAutotitle(40, 3, 6, 2)));

  // A cell location is judged by the offset of its table character, so 10 lies in the range. The
  // end is exclusive, so 11 does not.
  EXPECT_TRUE(LWTextLocationInRootRange(cell(10, 0, 0), pf::Range{10, 1}));
  EXPECT_FALSE(LWTextLocationInRootRange(plain(11), pf::Range{10, 1}));
}

TEST(LWTextLocation, MisuseRaisesWithItsMessage) {
  struct Case {
    // The call is wrapped in a function so that it runs inside raisedReason, under its catch, and
    // not while the table is being built.
    std::function<void()> call;
    const char* reason;
  } cases[] = {
      {[] { LWTextLocationMakeByChangingInlineOffset(plain(1), 2); },
       "LWTextLocationMakeByChangingInlineOffset: location is not an inline"},
      {[] { LWTextLocationMakeByChangingTableOffset(plain(1), 2); },
       "LWTextLocationMakeByChangingTableOffset: not a table location"},
      {[] { LWTextLocationMakeByMakingInline(autotitle(1, 0), 2, 0); },
       "LWTextLocationMakeByMakingInline: tried to make inline from inline"},
      {[] { LWTextLocationMakeByPackingInTable(cell(1, 0, 0), {2, 0}); },
       "LWTextLocationMakeByPackingInTable: tried to make table from table"},
      {[] { LWTextLocationGetTableCellLocation(plain(1)); },
       "LWTextLocationGetTableCellLocation: not a table location"},
      {[] { LWTextLocationInlineOffset(cell(1, 0, 0)); }, "LWTextLocationInlineOffset: not an inline location"},
      {[] { LWTextLocationGetLocationInTable(plain(1)); }, "LWTextLocationGetLocationInsideCell: not a table location"},
      {[] { LWTextLocationInlineLoation(plain(1)); }, "LWTextLocationInlineLoation: not inline location"},
      {[] { LWTextLocationStepOutOfInline(cell(1, 0, 0)); }, "LWTextLocationInlineLoation: not inline location"},
      {[] { LWTextLocationTableLocation(plain(1)); }, "LWTextLocationTableLocation: not a table location"},
      {[] { LWTextLocationGetAutotitleOffset(citation(1, 0)); }, "LWTextLocationGetAutotitleOffset: bad location type"},
      {[] { LWTextLocationGetTableOffset(autotitle(1, 0)); }, "LWTextLocationGetTableOffset: not a table location"},
  };
  // Messages are compared in full, so rewording one means changing its case here.
  // LWTextLocationStepOutOfInline raises the same text as LWTextLocationInlineLoation, so the
  // message alone does not tell which of the two was called.
  for (const Case& c : cases) EXPECT_EQ(raisedReason(c.call), c.reason);
}

TEST(LWTextLocation, Description) {
  struct {
    LWTextLocation location;
    const char* text;
  } cases[] = {
      {plain(12), "Offset: 12"},
      {LWTextLocationMakeWrappableInline(12), "Offset: 12"},
      {autotitle(12, 3), "Offset: 12, offset inside autotitle: 3"},
      {citation(12, 3), "Offset: 12, offset inside citation: 3"},
      {LWTextLocationMakeByMakingInline(plain(12), kLWInlineLocationHyperlink, 3),
       "Offset: 12, offset inside hyperlink: 3"},
      {cell(12, 1, 4), "Table offset: 12, cell: 1, offset inside cell: 4"},
      {cellAutotitle(12, 1, 4, 2), "Table offset: 12, cell: 1, offset inside cell: 4, offset inside autotitle: 2"},
      {LWTextLocationMakeByMakingInline(plain(12), 9, 0), "bad location"},
  };
  // An unknown inline kind, 9 in the last case, yields a fixed text and raises nothing, so a
  // description can be asked for any of these locations while a failure is being reported.
  for (const auto& c : cases) EXPECT_EQ(LWTextLocationDescription(c.location).utf8(), c.text);
}

TEST(LWTextLocation, EqualityIgnoresFieldsThatMeanNothing) {
  LWTextLocation a = plain(5), b = plain(5);
  b.locationInTable = {7, 9};  // junk outside tables
  EXPECT_TRUE(LWTextLocationsEqual(a, b));
  LWTextLocation c = LWTextLocationMakeInlineElement(5), d = LWTextLocationMakeInlineElement(5);
  d.offsetInsideInline = 3;  // no text of its own
  EXPECT_TRUE(LWTextLocationsEqual(c, d));
  // Here the inline offset does count, because an autotitle has text of its own.
  EXPECT_FALSE(LWTextLocationsEqual(autotitle(5, 1), autotitle(5, 2)));
  EXPECT_FALSE(LWTextLocationsEqual(cell(5, 0, 1), cell(5, 1, 1)));
  // The locations are equal in spite of the junk fields, so it is the lengths 1 and 2 that make
  // the ranges differ.
  EXPECT_FALSE(LWTextLocationRangesEqual(range(a, 1), range(b, 2)));

  // Two locations fit when they address the same stretch of text, whatever their innermost
  // offsets: the same root text, the same cell, or the same inline run. In the last case the cell
  // is the same, but runs at cell offsets 0 and 1 are two different texts.
  EXPECT_TRUE(LWTextLocationsFit(plain(1), plain(99)));
  EXPECT_TRUE(LWTextLocationsFit(cell(4, 1, 0), cell(4, 1, 8)));
  EXPECT_FALSE(LWTextLocationsFit(cell(4, 1, 0), cell(4, 2, 0)));
  EXPECT_TRUE(LWTextLocationsFit(autotitle(3, 0), autotitle(3, 5)));
  EXPECT_FALSE(LWTextLocationsFit(autotitle(3, 0), autotitle(4, 0)));
  EXPECT_FALSE(LWTextLocationsFit(cellAutotitle(4, 1, 0, 0), cellAutotitle(4, 1, 1, 0)));
}

TEST(LWTextLocation, CompareTable) {
  struct {
    LWTextLocation a, b;
    int ab, ba;
  } cases[] = {
      {plain(3), plain(4), -1, 1},
      {plain(4), plain(4), 0, 0},
      {plain(10), cell(10, 0, 0), -1, 1},        // the table character precedes its contents
      {cell(10, 0, 50), cell(10, 1, 0), -1, 1},  // cell index before offset
      {cell(10, 1, 2), cell(10, 1, 3), -1, 1},
      {cell(10, 5, 5), plain(11), -1, 1},
      {plain(8), autotitle(8, 0), -1, 1},  // plain before inline at the same place
      {autotitle(8, 1), autotitle(8, 2), -1, 1},
      {autotitle(8, 9), plain(9), -1, 1},
      {cellAutotitle(10, 1, 4, 0), cell(10, 1, 4), 1, -1},
      {autotitle(8, 0), citation(8, 0), 1, 1},  // not an ordering: both ways 1
  };
  // Both directions are checked with separate expected values, since the last case gives 1 each
  // way and a value derived by negation would miss that. Such a comparison must not be handed to a
  // sort; the strict one below is for that.
  for (const auto& c : cases) {
    SCOPED_TRACE(LWTextLocationDescription(c.a).utf8() + " vs " + LWTextLocationDescription(c.b).utf8());
    EXPECT_EQ(LWTextLocationsCompare(c.a, c.b), c.ab);
    EXPECT_EQ(LWTextLocationsCompare(c.b, c.a), c.ba);
  }
}

TEST(LWTextLocation, StrictCompareIsATotalOrderForSorting) {
  // Most entries share offset 8, so that kind, cell and inner offset have to decide the order. The
  // citation appears twice to exercise equal elements.
  std::vector<LWTextLocation> locations = {
      citation(8, 0), autotitle(8, 0), plain(8), LWTextLocationMakeWrappableInline(8), cell(8, 0, 1), autotitle(8, 3),
      LWTextLocationMakeInlineElement(8), plain(2), cell(8, 0, 0), cellAutotitle(8, 0, 0, 1), citation(8, 0)};
  // Antisymmetry and agreement with equality over every pair.
  for (const auto& a : locations)
    for (const auto& b : locations) {
      // Pairs of an element with itself are included; there the result must be 0, which equals its
      // own negation.
      EXPECT_EQ(LWTextLocationsCompareStrict(a, b), -LWTextLocationsCompareStrict(b, a));
      EXPECT_EQ(LWTextLocationsCompareStrict(a, b) == 0, LWTextLocationsEqual(a, b));
    }
  // Any starting order sorts to the same sequence, with the two equal citations side by side.
  std::vector<LWTextLocation> reversed(locations.rbegin(), locations.rend());
  std::sort(locations.begin(), locations.end(), LWTextLocationLess());
  std::sort(reversed.begin(), reversed.end(), LWTextLocationLess());
  // The loop below indexes both vectors by the size of the first, so a difference in size has to
  // stop the test here.
  ASSERT_EQ(locations.size(), reversed.size());
  for (size_t i = 0; i < locations.size(); ++i) EXPECT_TRUE(LWTextLocationsEqual(locations[i], reversed[i]));
  // The order is plain, then inlines by kind and inner offset, then the table's contents. Places 6
  // and 7 are left to the inline element and the wrappable inline, and their order between
  // themselves is not fixed here.
  EXPECT_EQ(LWTextLocationDescription(locations[0]).utf8(), "Offset: 2");
  EXPECT_TRUE(LWTextLocationsEqual(locations[1], plain(8)));
  EXPECT_TRUE(LWTextLocationsEqual(locations[2], autotitle(8, 0)));
  EXPECT_TRUE(LWTextLocationsEqual(locations[3], autotitle(8, 3)));
  EXPECT_TRUE(LWTextLocationsEqual(locations[4], citation(8, 0)));
  EXPECT_TRUE(LWTextLocationsEqual(locations[5], citation(8, 0)));
  EXPECT_TRUE(LWTextLocationsEqual(locations[8], cell(8, 0, 0)));
  // The autotitle at cell offset 0 follows the plain location at that offset and precedes cell
  // offset 1, so runs in a cell sort by their place in the cell, as they do in the root text.
  EXPECT_TRUE(LWTextLocationsEqual(locations[9], cellAutotitle(8, 0, 0, 1)));
  EXPECT_TRUE(LWTextLocationsEqual(locations.back(), cell(8, 0, 1)));
  std::set<LWTextLocation, LWTextLocationLess> unique(locations.begin(), locations.end());
  // The set drops just the second citation: eleven locations leave ten. A comparison that called
  // two different locations equal would lose more.
  EXPECT_EQ(unique.size(), locations.size() - 1);
}

TEST(LWTextLocation, StepAndEdges) {
  struct {
    LWTextLocation from;
    int32_t count;
    LWTextLocation to;
  } cases[] = {
      {plain(5), 3, plain(8)},
      {plain(5), -9, plain(0)},  // clamped at 0
      {cell(20, 1, 4), -2, cell(20, 1, 2)},
      {autotitle(20, 1), 2, autotitle(20, 3)},  // only the inline offset moves
      {cellAutotitle(20, 1, 4, 1), -5, cellAutotitle(20, 1, 4, 0)},
  };
  // The step applies to the innermost offset and stops at 0: from 5 by -9 would be -4 and becomes
  // 0. In the last case the inline offset stops at 0 and the cell offset 4 is not touched.
  for (const auto& c : cases)
    EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationStepCharacters(c.from, c.count), c.to))
        << LWTextLocationDescription(c.from).utf8() << " by " << c.count;
  // The location after a range is its start moved by its length, 4 + 3 = 7, in the same cell.
  EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationRangeGetLocationAfter(range(cell(20, 1, 4), 3)), cell(20, 1, 7)));

  // A trailing edge at offset 3 belongs to the character before it, at 2, while a leading edge
  // belongs to the character at 3. A trailing edge at 0 has no character before it and stays at 0.
  EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationEdgeGetRealLocation(LWTextLocationEdgeMake(cell(9, 0, 3), false)),
                                   cell(9, 0, 2)));
  EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationEdgeGetRealLocation(LWTextLocationEdgeMake(cell(9, 0, 3), true)),
                                   cell(9, 0, 3)));
  EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationEdgeGetRealLocation(LWTextLocationEdgeMake(plain(0), false)),
                                   plain(0)));

  // A character edge carries an offset and a side but no table or inline, so the result is a plain
  // location.
  LWTextLocationEdge fromCharacter = LWTextLocationEdgeMakeFromCharacterEdge(LWCharacterEdgeMake(6, true));
  EXPECT_TRUE(LWTextLocationsEqual(fromCharacter.location, plain(6)));
  EXPECT_TRUE(fromCharacter.leadingEdge);
  // The way back keeps only the innermost offset, here 4. Table, cell and run are dropped, so a
  // caller that needs them must keep the location itself.
  LWCharacterEdge inner = LWTextLocationEdgeGetCharacterEdge(LWTextLocationEdgeMake(cellAutotitle(9, 1, 2, 4), false));
  EXPECT_EQ(inner.fOffset, 4u);
  EXPECT_FALSE(inner.fLeadingEdge);
}

TEST(LWTextLocation, AdaptingForBackwardScansRoundTrips) {
  struct {
    LWTextLocation location, backwards;
  } cases[] = {
      {plain(5), plain(5)},
      {autotitle(5, 2), autotitle(6, 2)},
      {cell(5, 1, 2), cell(6, 2, 2)},
      {cellAutotitle(5, 1, 2, 0), cellAutotitle(6, 2, 3, 0)},
  };
  // Every level outside the innermost moves up by one and the innermost offset stays. For the
  // autotitle in a cell, table 5, cell 1 and offset 2 become 6, 2 and 3, while the inline offset
  // remains 0. A plain location has no outer level and does not change.
  for (const auto& c : cases) {
    LWTextLocation to = LWTextLocationAdaptToBackwards(c.location);
    EXPECT_TRUE(LWTextLocationsEqual(to, c.backwards)) << LWTextLocationDescription(to).utf8();
    EXPECT_TRUE(LWTextLocationsEqual(LWTextLocationAdaptFromBackwards(to), c.location));
  }
  // Only the range's location is adapted; the length 4 counts innermost characters and is kept.
  LWTextLocationRange r = LWTextLocationRangeAdaptFromBackwards(range(cell(6, 2, 2), 4));
  EXPECT_TRUE(LWTextLocationRangesEqual(r, range(cell(5, 1, 2), 4)));
}

TEST(LWTextLocation, WithinRange) {
  struct {
    LWTextLocation location;
    LWTextLocationRange range;
    bool within;
  } cases[] = {
      {plain(10), range(plain(10), 5), true},
      {plain(15), range(plain(10), 5), false},
      {cell(12, 3, 99), range(plain(10), 5), true},  // counted at its root offset
      {autotitle(14, 0), range(plain(10), 5), true},
      {plain(10), range(LWTextLocationMakeInlineElement(10), 5), false},  // inline-object ranges hold nothing
      {autotitle(10, 2), range(autotitle(10, 1), 2), true},
      {autotitle(10, 3), range(autotitle(10, 1), 2), false},
      {citation(10, 1), range(autotitle(10, 1), 2), false},
      {cell(10, 1, 4), range(cell(10, 1, 3), 2), true},
      {cell(10, 2, 4), range(cell(10, 1, 3), 2), false},
      {plain(10), range(cell(10, 1, 0), 20), false},
      {cellAutotitle(10, 1, 3, 1), range(cellAutotitle(10, 1, 3, 0), 2), true},
      {cellAutotitle(10, 1, 4, 1), range(cellAutotitle(10, 1, 3, 0), 2), false},
  };
  // A location deeper than the range is counted at the offset of its table or run in the range's
  // text. The reverse does not hold: root offset 10 is not inside a range in a cell of the table
  // at 10. For ranges in an inline, kind and place must match as well as the offset.
  for (const auto& c : cases)
    EXPECT_EQ(LWTextLocationWithinRange(c.location, c.range), c.within)
        << LWTextLocationDescription(c.location).utf8() << " in " << describe(c.range);
}

// Ends are exclusive, so 10 to 15 and 15 to 17 do not meet, while 12 to 16 overlaps 10 to 15
// without being contained in it. A nested range counts as the one character of its table or run:
// an autotitle range of length 9 at cell offset 4 still lies inside the cell range 0 to 5.
TEST(LWTextLocation, ContainmentAndIntersection) {
  struct {
    LWTextLocationRange a, b;
    bool aContainsB, intersect;
  } cases[] = {
      {range(plain(10), 5), range(plain(12), 3), true, true},
      {range(plain(10), 5), range(plain(12), 4), false, true},
      {range(plain(10), 5), range(plain(15), 2), false, false},
      {range(plain(10), 5), range(plain(14), 0), true, true},   // empty range inside the span
      {range(plain(10), 5), range(plain(15), 0), true, false},  // at the end: contained, but not intersecting
      {range(plain(10), 0), range(plain(10), 0), true, true},
      // A root range over the table character holds everything in the table.
      {range(plain(9), 2), range(cell(10, 4, 7), 3), true, true},
      {range(plain(9), 2), range(cellAutotitle(10, 4, 7, 1), 3), true, true},
      {range(plain(11), 2), range(cell(10, 4, 7), 3), false, false},
      // Two cells never meet.
      {range(cell(10, 0, 0), 50), range(cell(10, 1, 0), 1), false, false},
      {range(autotitle(5, 0), 3), range(citation(5, 0), 3), false, false},
      {range(plain(5), 1), range(autotitle(5, 2), 1), true, true},
      {range(autotitle(5, 0), 3), range(autotitle(5, 1), 1), true, true},
      {range(cell(10, 1, 0), 5), range(cellAutotitle(10, 1, 4, 0), 9), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.a) + " / " + describe(c.b));
    // Containment is tested one way, as it depends on which range is the outer one. Intersection
    // has to give the same answer with the arguments swapped.
    EXPECT_EQ(LWTextLocationRangeContainsRange(c.a, c.b), c.aContainsB);
    EXPECT_EQ(LWTextLocationRangesIntersect(c.a, c.b), c.intersect);
    EXPECT_EQ(LWTextLocationRangesIntersect(c.b, c.a), c.intersect);
  }
  // Ranges in different cells: the inner cell range is not inside a range of another cell either way.
  EXPECT_FALSE(LWTextLocationRangeContainsRange(range(cell(10, 1, 0), 5), range(cell(10, 0, 0), 1)));
}

TEST(LWTextLocation, AdjustForChanges) {
  // A table at root offset 20 and an autotitle run at root offset 40 (its own text is the autotitle's title).
  struct Case {
    const char* what;
    LWTextLocationRange r, q;
    int32_t delta;
    LWTextLocationRange expected;
  } cases[] = {
      {"insert at start moves", range(plain(10), 5), range(plain(10), 0), 3, range(plain(13), 5)},
      {"insert inside grows", range(plain(10), 5), range(plain(12), 0), 3, range(plain(10), 8)},
      {"insert at end leaves", range(plain(10), 5), range(plain(15), 0), 3, range(plain(10), 5)},
      {"delete swallows empty", range(plain(10), 0), range(plain(5), 10), -10, range(plain(5), 0)},
      {"delete over start", range(plain(10), 5), range(plain(8), 4), -4, range(plain(8), 3)},
      {"delete over end", range(plain(10), 5), range(plain(12), 5), -5, range(plain(10), 2)},
      {"delete swallows range", range(plain(10), 5), range(plain(5), 20), -20, range(plain(5), 0)},
      {"replace shrinks by its tail", range(plain(10), 5), range(plain(9), 4), -2, range(plain(10), 3)},
      {"no delta", range(plain(10), 5), range(plain(0), 3), 0, range(plain(10), 5)},
      // Root edits around a table move only the table offset of a cell range.
      {"root edit before table", range(cell(20, 1, 3), 2), range(plain(5), 0), 4, range(cell(24, 1, 3), 2)},
      {"root edit after table", range(cell(20, 1, 3), 2), range(plain(30), 2), -2, range(cell(20, 1, 3), 2)},
      {"root deletion before table", range(cell(20, 1, 3), 2), range(plain(0), 5), -5, range(cell(15, 1, 3), 2)},
      // Edits inside a cell.
      {"cell edit before", range(cell(20, 1, 3), 2), range(cell(20, 1, 0), 0), 2, range(cell(20, 1, 5), 2)},
      {"other cell edit", range(cell(20, 1, 3), 2), range(cell(20, 0, 0), 0), 2, range(cell(20, 1, 3), 2)},
      {"cell deletion swallows", range(cell(20, 1, 3), 2), range(cell(20, 1, 1), 6), -6, range(cell(20, 1, 1), 0)},
      {"cell edit before inline", range(cellAutotitle(20, 1, 6, 0), 2), range(cell(20, 1, 2), 1), 3,
       range(cellAutotitle(20, 1, 9, 0), 2)},
      {"cell edit after inline", range(cellAutotitle(20, 1, 6, 0), 2), range(cell(20, 1, 8), 1), 3,
       range(cellAutotitle(20, 1, 6, 0), 2)},
      {"root edit leaves cell inline", range(cellAutotitle(20, 1, 6, 0), 2), range(plain(30), 0), 3,
       range(cellAutotitle(20, 1, 6, 0), 2)},
      // Edits around and inside an autotitle run.
      {"root edit before inline", range(autotitle(40, 1), 2), range(plain(30), 0), 3, range(autotitle(43, 1), 2)},
      {"root edit after inline", range(autotitle(40, 1), 2), range(plain(50), 0), 3, range(autotitle(40, 1), 2)},
      {"inline text edit", range(autotitle(40, 1), 2), range(autotitle(40, 2), 0), 1, range(autotitle(40, 1), 3)},
      {"inline deletion swallows", range(autotitle(40, 1), 2), range(autotitle(40, 0), 4), -4,
       range(autotitle(40, 0), 0)},
      {"other inline edit", range(autotitle(40, 1), 2), range(autotitle(45, 0), 0), 2, range(autotitle(40, 1), 2)},
      // A change of an inline element's own text alters its run in the enclosing text.
      {"inline growth grows root range", range(plain(35), 10), range(autotitle(40, 0), 0), 2, range(plain(35), 12)},
      {"inline growth moves root range", range(plain(45), 3), range(autotitle(40, 0), 0), 2, range(plain(47), 3)},
      {"cell inline growth", range(cell(20, 1, 0), 9), range(cellAutotitle(20, 1, 4, 0), 1), 2,
       range(cell(20, 1, 0), 11)},
  };
  // Two cases show how the start is placed. Deleting 8 to 12 leaves nothing before the surviving
  // characters, so 10 to 15 becomes 8 to 11. Replacing 9 to 13 by two characters ends the new text
  // at 11, past the start at 10, which therefore stays, and the end moves from 15 to 13.
  for (const Case& c : cases) {
    LWTextLocationRange got = LWTextLocationRangeAdjustForChangeInRange(c.r, c.q, c.delta);
    EXPECT_TRUE(LWTextLocationRangesEqual(got, c.expected))
        << c.what << ": got " << describe(got) << ", expected " << describe(c.expected);
  }
}

TEST(LWTextLocation, AdjustingARootRangeForAnInlineObjectChangeDoesNotRaise) {
  // Replacing an inline object (a one-character object with no text of its own) is an ordinary edit; the root range
  // around it follows it like any change of the root text.
  struct Case {
    // In the first case one character goes from inside 10 to 15, leaving length 4. The second adds
    // two characters before the range, so it moves to 12 with its length kept. In the cell case a
    // deletion at cell offset 1 moves the start from 2 to 1.
    LWTextLocationRange r, q;
    int32_t delta;
    LWTextLocationRange expected;
  } cases[] = {
      {range(plain(10), 5), range(LWTextLocationMakeInlineElement(12), 1), -1, range(plain(10), 4)},
      {range(plain(10), 5), range(LWTextLocationMakeWrappableInline(4), 1), 2, range(plain(12), 5)},
      {range(plain(10), 5), range(LWTextLocationMakeInlineElement(20), 1), -1, range(plain(10), 5)},
      {range(cell(30, 0, 2), 4), range(LWTextLocationMakeByMakingInline(cell(30, 0, 1), 3, 0), 1), -1,
       range(cell(30, 0, 1), 4)},
  };
  for (const Case& c : cases) {
    // Given a defined value at once, because EXPECT_NO_THROW lets the test go on after an
    // exception and the comparison below still reads it.
    LWTextLocationRange got{};
    EXPECT_NO_THROW(got = LWTextLocationRangeAdjustForChangeInRange(c.r, c.q, c.delta));
    EXPECT_TRUE(LWTextLocationRangesEqual(got, c.expected)) << describe(got);
  }
}
