#pragma once
// Text locations: a position anywhere in a document's text as a plain value. The root text holds tables (whose
// cells have texts of their own) and inline elements (autotitles, citations, hyperlinks: runs of characters with a
// text of their own; inline and wrappable inline objects: one character without one). A location says at which
// level and where a position lies; ranges and edges build on it. All values here are plain records passed by value.
//
// Misuse (asking for the table part of a location outside tables and the like) raises
// "NSInternalInconsistencyException" with a fixed message naming the function.

#include <cstdint>

#include "foundation/geometry/LWCharacterEdge.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// What inline element a location lies in.
enum : int32_t {
  kLWInlineLocationNone = 0,              // plain: no inline part
  kLWInlineLocationAutotitle = 1,         // inside an autotitle's title
  kLWInlineLocationCitation = 2,          // inside a citation's rendered string
  kLWInlineLocationInlineElement = 3,     // at an inline object of one character (no text of its own)
  kLWInlineLocationWrappableInline = 4,   // at an inline object that text wraps around (no text of its own)
  kLWInlineLocationHyperlink = 5,         // inside a hyperlink's rendered string
};

// Bit masks over the inline type: the types without a text of their own {0, 3, 4} and those with one {1, 2, 5}.
inline constexpr uint32_t kLWInlineTypesWithoutOwnTextMask = 25;
inline constexpr uint32_t kLWInlineTypesWithOwnTextMask = 38;

struct LWTableTextLocation {
  uint32_t cellIndex = 0;
  uint32_t offsetInsideCell = 0;
};

struct LWTextLocation {
  // Offset of the position in the root text; of the table character when in a table; of the inline element's
  // character when inline at root level.
  uint32_t rootOffset = 0;
  bool inTable = false;
  // Meaningful only when inTable; offsetInsideCell is the inline element's character when also inline.
  LWTableTextLocation locationInTable;
  int32_t inlineLocationType = kLWInlineLocationNone;
  // Offset inside the inline element's own text (types 1, 2 and 5).
  uint32_t offsetInsideInline = 0;
};

// A span of `length` characters of the location's innermost text starting at its fine offset.
struct LWTextLocationRange {
  LWTextLocation location;
  uint32_t length = 0;
};

// A caret at the leading edge of the character at the location, or at the trailing edge of the one before it.
struct LWTextLocationEdge {
  LWTextLocation location;
  bool leadingEdge = false;
};

// One cell of one table: the table character's root offset and the cell index.
struct LWTableCellLocation {
  uint32_t tableOffset = 0;
  uint32_t cellIndex = 0;
};

// Making.
LWTextLocation LWTextLocationMakePlain(uint32_t rootOffset);
LWTextLocation LWTextLocationMakeTable(uint32_t tableOffset, uint32_t cellIndex, uint32_t offsetInsideCell);
LWTextLocation LWTextLocationMakeAutotitle(uint32_t rootOffset, uint32_t offsetInsideAutotitle);
LWTextLocation LWTextLocationMakeInlineElement(uint32_t rootOffset);
LWTextLocation LWTextLocationMakeWrappableInline(uint32_t rootOffset);
// The not-found location: root offset 0x7FFFFFFF, every other field 0.
LWTextLocation LWTextLocationMakeNotFound();
LWTableCellLocation LWTableCellLocationMake(uint32_t tableOffset, uint32_t cellIndex);
LWTextLocationRange LWTextLocationRangeMake(LWTextLocation location, uint32_t length);
LWTextLocationRange LWTextLocationRangeMakeFromNSRange(pf::Range range);
LWTextLocationRange LWTextLocationRangeMakeEmpty();
LWTextLocationEdge LWTextLocationEdgeMake(LWTextLocation location, bool leadingEdge);
// An edge at the plain root location of the character edge's offset, on the same side.
LWTextLocationEdge LWTextLocationEdgeMakeFromCharacterEdge(LWCharacterEdge edge);

// Deriving a location from another.
LWTextLocation LWTextLocationMakeByChangingFineOffset(LWTextLocation location, uint32_t offset);
LWTextLocation LWTextLocationMakeByOffsettingEnclosingOffset(LWTextLocation location, int32_t delta);
LWTextLocation LWTextLocationMakeByChangingInlineOffset(LWTextLocation location, uint32_t offset);
LWTextLocation LWTextLocationMakeByChangingTableOffset(LWTextLocation location, uint32_t offset);
LWTextLocation LWTextLocationMakeByMakingInline(LWTextLocation location, int32_t type, uint32_t offsetInsideInline);
LWTextLocation LWTextLocationMakeByPackingInTable(LWTextLocation location, LWTableCellLocation cell);
LWTextLocation LWTextLocationMakeByUnpackingTable(LWTextLocation location);
// The location lifted out of its inline element.
LWTextLocation LWTextLocationInlineLoation(LWTextLocation location);
LWTextLocation LWTextLocationStepOutOfInline(LWTextLocation location);
// The plain root location of the table character.
LWTextLocation LWTextLocationTableLocation(LWTextLocation location);

// Reading.
uint32_t LWTextLocationRootOffset(LWTextLocation location);
bool LWTextLocationInTable(LWTextLocation location);
int32_t LWTextLocationInlineType(LWTextLocation location);
bool LWTextLocationIsInlineLocation(LWTextLocation location);
bool LWTextLocationIsPlainLocation(LWTextLocation location);
bool LWTextLocationNotFound(LWTextLocation location);
// The offset in the location's innermost text; 0x7FFFFFFF for an unknown inline type.
uint32_t LWTextLocationGetFineOffset(LWTextLocation location);
// Where the inline element stands: offsetInsideCell in a table, else rootOffset.
uint32_t LWTextLocationInlineOffset(LWTextLocation location);
uint32_t LWTextLocationGetTableOffset(LWTextLocation location);
uint32_t LWTextLocationGetAutotitleOffset(LWTextLocation location);
LWTableCellLocation LWTextLocationGetTableCellLocation(LWTextLocation location);
LWTableTextLocation LWTextLocationGetLocationInTable(LWTextLocation location);
pf::Range LWTextLocationRangeGetRange(LWTextLocationRange range);
bool LWTextLocationInRootRange(LWTextLocation location, pf::Range rootRange);
// The edge in the location's innermost text: {fine offset, leading edge}.
LWCharacterEdge LWTextLocationEdgeGetCharacterEdge(LWTextLocationEdge edge);
// The location of the character the edge belongs to.
LWTextLocation LWTextLocationEdgeGetRealLocation(LWTextLocationEdge edge);
pf::String LWTextLocationDescription(LWTextLocation location);

// Comparing.
bool LWTextLocationsEqual(LWTextLocation a, LWTextLocation b);
bool LWTextLocationRangesEqual(LWTextLocationRange a, LWTextLocationRange b);
bool LWTableCellLocationsEqual(LWTableCellLocation a, LWTableCellLocation b);
bool LWTableTextLocationsEqual(LWTableTextLocation a, LWTableTextLocation b);
// Whether two locations lie in the same innermost text.
bool LWTextLocationsFit(LWTextLocation a, LWTextLocation b);
bool LWTextLocationsInSameCell(LWTextLocation a, LWTextLocation b);
// -1, 0 or 1. Not an ordering: two different inline types at the same place answer 1 both ways, so this must never
// be handed to a sort; use LWTextLocationsCompareStrict (or LWTextLocationLess) there.
int LWTextLocationsCompare(LWTextLocation a, LWTextLocation b);
// The same order with the tie between different inline types at one place broken by the type value (plain first),
// so that it is a strict total order over locations, answering 0 exactly when LWTextLocationsEqual does.
int LWTextLocationsCompareStrict(LWTextLocation a, LWTextLocation b);
// A strict weak ordering for sorts and ordered containers.
struct LWTextLocationLess {
  bool operator()(const LWTextLocation& a, const LWTextLocation& b) const {
    return LWTextLocationsCompareStrict(a, b) < 0;
  }
};
bool LWTextLocationWithinRange(LWTextLocation location, LWTextLocationRange range);
bool LWTextLocationRangeContainsRange(LWTextLocationRange outer, LWTextLocationRange inner);
bool LWTextLocationRangesIntersect(LWTextLocationRange a, LWTextLocationRange b);

// Stepping and adjusting.
LWTextLocation LWTextLocationStepCharacters(LWTextLocation location, int32_t count);
LWTextLocation LWTextLocationStepOneCharacter(LWTextLocation location);
LWTextLocation LWTextLocationRangeGetLocationAfter(LWTextLocationRange range);
// The form used while scanning backwards: every coordinate above the innermost one is one higher.
LWTextLocation LWTextLocationAdaptToBackwards(LWTextLocation location);
LWTextLocation LWTextLocationAdaptFromBackwards(LWTextLocation location);
LWTextLocationRange LWTextLocationRangeAdaptFromBackwards(LWTextLocationRange range);
// The range moved, grown or shrunk for a replacement of `changedRange` (in the text as it was before the change) by
// text `delta` characters longer (negative: shorter).
LWTextLocationRange LWTextLocationRangeAdjustForChangeInRange(LWTextLocationRange range,
                                                              LWTextLocationRange changedRange, int32_t delta);
