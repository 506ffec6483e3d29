/*
 * Builds, reads, compares and shifts text positions that can sit at up to three levels: the root
 * text, a table cell, and an inline element in either. Values are passed and returned as copies
 * with no shared state, so results depend on the arguments alone. The inline type decides first
 * which offset counts as innermost, then the table flag, and the reading, fitting and adjusting
 * functions build on that choice. Range functions bring two positions to a common text by lifting
 * the deeper one outwards, and then do plain interval arithmetic in 64 bits.
 */
#include "foundation/text/LWTextLocation.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// Does not return, so the code after a check in the callers can rely on the condition it tested.
[[noreturn]] void raiseInconsistency(const char* message) {
  pf::Exception::raise(pf::InternalInconsistencyException, message);
}

// The bounds test comes first because shifting by a negative or too large count is undefined. Mask
// 38 is binary 100110, which selects types 1, 2 and 5; mask 25 is 011001, which selects 0, 3 and
// 4. A type outside 0 to 5 is in neither group, so hasOwnText and hasNoOwnText can both be false
// and callers need a third outcome.
bool typeIn(int32_t type, uint32_t mask) {
  return type >= 0 && type <= 5 && ((mask >> type) & 1u) != 0;
}

bool hasOwnText(int32_t type) { return typeIn(type, kLWInlineTypesWithOwnTextMask); }
bool hasNoOwnText(int32_t type) { return typeIn(type, kLWInlineTypesWithoutOwnTextMask); }

// Lifting one level: out of the inline element, or out of the table cell to the table character.
LWTextLocation liftOneLevel(LWTextLocation l) {
  // The inline part goes first because it is the inner one. An inline location in a cell therefore
  // needs two calls to reach the root: the first leaves it in the cell, the second gives the table
  // character.
  if (l.inlineLocationType != kLWInlineLocationNone) {
    l.inlineLocationType = kLWInlineLocationNone;
    l.offsetInsideInline = 0;
    return l;
  }
  return LWTextLocationMakePlain(l.rootOffset);
}

// The old length counted characters of the inner text and means nothing one level up, so the
// lifted range covers one character at the enclosing position, even if the original range was
// empty.
LWTextLocationRange liftRange(LWTextLocationRange r) { return {liftOneLevel(r.location), 1}; }

// Writes a new fine offset at the location's innermost level.
void setInnermostOffset(LWTextLocation& l, uint32_t offset) {
  // The inline test must precede the table test, because an inline location inside a cell has both
  // parts set and its cell offset says where the element stands.
  if (l.inlineLocationType != kLWInlineLocationNone) {
    l.offsetInsideInline = offset;
  } else if (l.inTable) {
    l.locationInTable.offsetInsideCell = offset;
  } else {
    l.rootOffset = offset;
  }
}

// Takes a signed 64-bit value so that callers can add negative deltas first and have the result
// pinned to the unsigned range instead of wrapping.
uint32_t clampOffset(int64_t v) {
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX));
}

// The span is half open: start 5 with length 3 holds 5, 6 and 7 but not 8, and a length of 0 holds
// nothing. The sum is widened so that a span near the top of the 32-bit range does not wrap to a
// small end.
bool spanHolds(uint32_t start, uint32_t length, uint32_t offset) {
  return start <= offset && uint64_t(offset) < uint64_t(start) + length;
}

}  // namespace

// ---- Making ----

LWTextLocation LWTextLocationMakePlain(uint32_t rootOffset) {
  LWTextLocation l;
  l.rootOffset = rootOffset;
  return l;
}

LWTextLocation LWTextLocationMakeTable(uint32_t tableOffset, uint32_t cellIndex, uint32_t offsetInsideCell) {
  LWTextLocation l;
  l.rootOffset = tableOffset;
  l.inTable = true;
  l.locationInTable = {cellIndex, offsetInsideCell};
  return l;
}

LWTextLocation LWTextLocationMakeAutotitle(uint32_t rootOffset, uint32_t offsetInsideAutotitle) {
  LWTextLocation l;
  l.rootOffset = rootOffset;
  l.inlineLocationType = kLWInlineLocationAutotitle;
  l.offsetInsideInline = offsetInsideAutotitle;
  return l;
}

LWTextLocation LWTextLocationMakeInlineElement(uint32_t rootOffset) {
  LWTextLocation l;
  l.rootOffset = rootOffset;
  l.inlineLocationType = kLWInlineLocationInlineElement;
  return l;
}

LWTextLocation LWTextLocationMakeWrappableInline(uint32_t rootOffset) {
  LWTextLocation l;
  l.rootOffset = rootOffset;
  l.inlineLocationType = kLWInlineLocationWrappableInline;
  return l;
}

// LWTextLocationNotFound recognises this value by its root offset alone, so the other fields play
// no part in that test.
LWTextLocation LWTextLocationMakeNotFound() { return LWTextLocationMakePlain(pf::NotFound); }

LWTableCellLocation LWTableCellLocationMake(uint32_t tableOffset, uint32_t cellIndex) {
  return {tableOffset, cellIndex};
}

LWTextLocationRange LWTextLocationRangeMake(LWTextLocation location, uint32_t length) { return {location, length}; }

LWTextLocationRange LWTextLocationRangeMakeFromNSRange(pf::Range range) {
  return {LWTextLocationMakePlain(range.location), range.length};
}

LWTextLocationRange LWTextLocationRangeMakeEmpty() { return {LWTextLocationMakeNotFound(), 0}; }

LWTextLocationEdge LWTextLocationEdgeMake(LWTextLocation location, bool leadingEdge) {
  return {location, leadingEdge};
}

LWTextLocationEdge LWTextLocationEdgeMakeFromCharacterEdge(LWCharacterEdge edge) {
  return {LWTextLocationMakePlain(edge.fOffset), edge.fLeadingEdge};
}

// ---- Deriving ----

LWTextLocation LWTextLocationMakeByChangingFineOffset(LWTextLocation location, uint32_t offset) {
  setInnermostOffset(location, offset);
  return location;
}

// Moves the outermost coordinate and keeps the cell and inline parts. A negative delta works
// through unsigned wraparound: 10 with -3 gives 7. Nothing is clamped here, unlike in
// LWTextLocationStepCharacters, so the caller must keep the sum at 0 or above.
LWTextLocation LWTextLocationMakeByOffsettingEnclosingOffset(LWTextLocation location, int32_t delta) {
  location.rootOffset += static_cast<uint32_t>(delta);
  return location;
}

// Moves the place where the inline element stands in its enclosing text; the offset inside the
// element is kept. To move inside the element's text instead, use
// LWTextLocationMakeByChangingFineOffset.
LWTextLocation LWTextLocationMakeByChangingInlineOffset(LWTextLocation location, uint32_t offset) {
  if (location.inlineLocationType == kLWInlineLocationNone)
    raiseInconsistency("LWTextLocationMakeByChangingInlineOffset: location is not an inline");
  if (location.inTable) {
    location.locationInTable.offsetInsideCell = offset;
  } else {
    location.rootOffset = offset;
  }
  return location;
}

LWTextLocation LWTextLocationMakeByChangingTableOffset(LWTextLocation location, uint32_t offset) {
  if (!location.inTable) raiseInconsistency("LWTextLocationMakeByChangingTableOffset: not a table location");
  location.rootOffset = offset;
  return location;
}

// The location's current position becomes the place of the inline element, and the new offset
// counts inside it. Inline elements do not nest in this model, hence the check.
LWTextLocation LWTextLocationMakeByMakingInline(LWTextLocation location, int32_t type, uint32_t offsetInsideInline) {
  if (location.inlineLocationType != kLWInlineLocationNone)
    raiseInconsistency("LWTextLocationMakeByMakingInline: tried to make inline from inline");
  location.inlineLocationType = type;
  location.offsetInsideInline = offsetInsideInline;
  return location;
}

LWTextLocation LWTextLocationMakeByPackingInTable(LWTextLocation location, LWTableCellLocation cell) {
  if (location.inTable) raiseInconsistency("LWTextLocationMakeByPackingInTable: tried to make table from table");
  // The root offset must be copied into the cell part before it is overwritten by the table's
  // offset. Root offset 7 packed into cell 3 of the table at 40 becomes root 40, cell 3, offset 7.
  // An inline part is carried along unchanged.
  location.locationInTable = {cell.cellIndex, location.rootOffset};
  location.rootOffset = cell.tableOffset;
  location.inTable = true;
  return location;
}

// The inverse of packing: the cell's text is treated as a root text of its own. It expects a
// location in a table. The cell fields keep their old values, which does no harm because
// comparisons ignore them once inTable is false.
LWTextLocation LWTextLocationMakeByUnpackingTable(LWTextLocation location) {
  location.rootOffset = location.locationInTable.offsetInsideCell;
  location.inTable = false;
  return location;
}

LWTextLocation LWTextLocationInlineLoation(LWTextLocation location) {
  if (location.inlineLocationType == kLWInlineLocationNone)
    raiseInconsistency("LWTextLocationInlineLoation: not inline location");
  return liftOneLevel(location);
}

LWTextLocation LWTextLocationStepOutOfInline(LWTextLocation location) { return LWTextLocationInlineLoation(location); }

// Jumps straight to the root, dropping the cell and any inline part together, where
// LWTextLocationInlineLoation removes just one level.
LWTextLocation LWTextLocationTableLocation(LWTextLocation location) {
  if (!location.inTable) raiseInconsistency("LWTextLocationTableLocation: not a table location");
  return LWTextLocationMakePlain(location.rootOffset);
}

// ---- Reading ----

uint32_t LWTextLocationRootOffset(LWTextLocation location) { return location.rootOffset; }
bool LWTextLocationInTable(LWTextLocation location) { return location.inTable; }
int32_t LWTextLocationInlineType(LWTextLocation location) { return location.inlineLocationType; }
bool LWTextLocationIsInlineLocation(LWTextLocation location) {
  return location.inlineLocationType != kLWInlineLocationNone;
}
bool LWTextLocationIsPlainLocation(LWTextLocation location) {
  return !location.inTable && location.inlineLocationType == kLWInlineLocationNone;
}
bool LWTextLocationNotFound(LWTextLocation location) { return location.rootOffset == pf::NotFound; }

// Types without a text of their own are measured in the enclosing text, at the character that
// stands for them. An unknown type falls through both tests to the not-found value.
uint32_t LWTextLocationGetFineOffset(LWTextLocation location) {
  if (hasOwnText(location.inlineLocationType)) return location.offsetInsideInline;
  if (hasNoOwnText(location.inlineLocationType))
    return location.inTable ? location.locationInTable.offsetInsideCell : location.rootOffset;
  return pf::NotFound;
}

// Gives the element's place in its enclosing text for every inline type, so for an autotitle it
// differs from the fine offset, which counts inside the title.
uint32_t LWTextLocationInlineOffset(LWTextLocation location) {
  if (location.inlineLocationType == kLWInlineLocationNone)
    raiseInconsistency("LWTextLocationInlineOffset: not an inline location");
  return location.inTable ? location.locationInTable.offsetInsideCell : location.rootOffset;
}

uint32_t LWTextLocationGetTableOffset(LWTextLocation location) {
  if (!location.inTable) raiseInconsistency("LWTextLocationGetTableOffset: not a table location");
  return location.rootOffset;
}

uint32_t LWTextLocationGetAutotitleOffset(LWTextLocation location) {
  if (location.inlineLocationType != kLWInlineLocationAutotitle)
    raiseInconsistency("LWTextLocationGetAutotitleOffset: bad location type");
  return location.rootOffset;
}

LWTableCellLocation LWTextLocationGetTableCellLocation(LWTextLocation location) {
  if (!location.inTable) raiseInconsistency("LWTextLocationGetTableCellLocation: not a table location");
  return {location.rootOffset, location.locationInTable.cellIndex};
}

LWTableTextLocation LWTextLocationGetLocationInTable(LWTextLocation location) {
  if (!location.inTable) raiseInconsistency("LWTextLocationGetLocationInsideCell: not a table location");
  return location.locationInTable;
}

pf::Range LWTextLocationRangeGetRange(LWTextLocationRange range) {
  return {LWTextLocationGetFineOffset(range.location), range.length};
}

// Only the root offset is tested, so a position deep inside a table or inline element counts as in
// the range when its outermost character is.
bool LWTextLocationInRootRange(LWTextLocation location, pf::Range rootRange) {
  return spanHolds(rootRange.location, rootRange.length, location.rootOffset);
}

LWCharacterEdge LWTextLocationEdgeGetCharacterEdge(LWTextLocationEdge edge) {
  return LWCharacterEdgeMake(LWTextLocationGetFineOffset(edge.location), edge.leadingEdge);
}

LWTextLocation LWTextLocationEdgeGetRealLocation(LWTextLocationEdge edge) {
  uint32_t fine = LWTextLocationGetFineOffset(edge.location);
  // A trailing edge belongs to the character before the offset: on a plain location at 5 it gives
  // the character at 4. At offset 0 there is no earlier character, so the location is returned as
  // it is instead of wrapping below zero.
  if (edge.leadingEdge || fine == 0) return edge.location;
  return LWTextLocationMakeByChangingFineOffset(edge.location, fine - 1);
}

pf::String LWTextLocationDescription(LWTextLocation l) {
  const char* inlineName = nullptr;
  // Names are set just for the types with a text of their own, since the inner offset means
  // nothing for the others. An unknown type returns before any offset is printed.
  switch (l.inlineLocationType) {
    case kLWInlineLocationNone:
    case kLWInlineLocationInlineElement:
    case kLWInlineLocationWrappableInline: break;
    case kLWInlineLocationAutotitle: inlineName = "autotitle"; break;
    case kLWInlineLocationCitation: inlineName = "citation"; break;
    case kLWInlineLocationHyperlink: inlineName = "hyperlink"; break;
    default: return "bad location";
  }
  // The format uses %d, so offsets are converted to signed and values above 0x7FFFFFFF print as
  // negative numbers.
  auto d = [](uint32_t v) { return static_cast<int32_t>(v); };
  pf::String text = l.inTable ? pf::String::format("Table offset: %d, cell: %d, offset inside cell: %d", d(l.rootOffset),
                                                   d(l.locationInTable.cellIndex),
                                                   d(l.locationInTable.offsetInsideCell))
                              : pf::String::format("Offset: %d", d(l.rootOffset));
  if (inlineName) text = text + pf::String::format(", offset inside %s: %d", inlineName, d(l.offsetInsideInline));
  return text;
}

// ---- Comparing ----

bool LWTextLocationsEqual(LWTextLocation a, LWTextLocation b) {
  if (a.rootOffset != b.rootOffset || a.inTable != b.inTable || a.inlineLocationType != b.inlineLocationType)
    return false;
  // Fields that the level does not use are skipped: the cell part outside tables, and the inline
  // offset for types without their own text. Leftover values there, as after
  // LWTextLocationMakeByUnpackingTable, must not make equal positions differ.
  if (a.inTable && !LWTableTextLocationsEqual(a.locationInTable, b.locationInTable)) return false;
  if (hasOwnText(a.inlineLocationType) && a.offsetInsideInline != b.offsetInsideInline) return false;
  return true;
}

bool LWTextLocationRangesEqual(LWTextLocationRange a, LWTextLocationRange b) {
  return a.length == b.length && LWTextLocationsEqual(a.location, b.location);
}

bool LWTableCellLocationsEqual(LWTableCellLocation a, LWTableCellLocation b) {
  return a.tableOffset == b.tableOffset && a.cellIndex == b.cellIndex;
}

bool LWTableTextLocationsEqual(LWTableTextLocation a, LWTableTextLocation b) {
  return a.cellIndex == b.cellIndex && a.offsetInsideCell == b.offsetInsideCell;
}

// Fine offsets of two locations can be compared only when this is true. Plain locations need the
// same root text or the same cell, and their own offsets may differ. Inline ones must also stand
// at the same place: autotitle positions 2 and 9 in the element at root 12 fit, but positions in
// the elements at 12 and 30 do not.
bool LWTextLocationsFit(LWTextLocation a, LWTextLocation b) {
  if (a.inTable != b.inTable || a.inlineLocationType != b.inlineLocationType) return false;
  bool plain = a.inlineLocationType == kLWInlineLocationNone;
  if (!a.inTable) return plain || a.rootOffset == b.rootOffset;
  return a.rootOffset == b.rootOffset && a.locationInTable.cellIndex == b.locationInTable.cellIndex &&
         (plain || a.locationInTable.offsetInsideCell == b.locationInTable.offsetInsideCell);
}

bool LWTextLocationsInSameCell(LWTextLocation a, LWTextLocation b) {
  return a.inTable && b.inTable && a.rootOffset == b.rootOffset &&
         a.locationInTable.cellIndex == b.locationInTable.cellIndex;
}

namespace {

template <class T>
int order(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Steps 1 to 3 of the comparison: the position of the enclosing element. 0 when the two share it.
int compareEnclosing(const LWTextLocation& a, const LWTextLocation& b) {
  if (int c = order(a.rootOffset, b.rootOffset)) return c;
  // At the same root offset, the plain table character comes before the positions inside its
  // cells. Cells then go by index, and positions within a cell by offset.
  if (a.inTable != b.inTable) return a.inTable ? 1 : -1;
  if (a.inTable) {
    if (int c = order(a.locationInTable.cellIndex, b.locationInTable.cellIndex)) return c;
    if (int c = order(a.locationInTable.offsetInsideCell, b.locationInTable.offsetInsideCell)) return c;
  }
  return 0;
}

}  // namespace

int LWTextLocationsCompare(LWTextLocation a, LWTextLocation b) {
  if (int c = compareEnclosing(a, b)) return c;
  if (a.inlineLocationType != b.inlineLocationType) {
    // A plain location precedes an inline one at the same place; the answer looks at a's type only.
    static const int kTypeOrder[6] = {-1, 1, 1, 1, 1, 1};
    // Guards the array index below. An unknown type in a gives 0 here, whatever b's type is.
    if (a.inlineLocationType < 0 || a.inlineLocationType > 5) return 0;
    return kTypeOrder[a.inlineLocationType];
  }
  if (a.inlineLocationType == kLWInlineLocationNone) return 0;
  return order(a.offsetInsideInline, b.offsetInsideInline);
}

int LWTextLocationsCompareStrict(LWTextLocation a, LWTextLocation b) {
  if (int c = compareEnclosing(a, b)) return c;
  // Breaking the tie by type value makes the answer change sign when the arguments are swapped,
  // which a sort requires. Autotitle (1) against citation (2) at one place gives -1, and 1 the
  // other way round.
  if (int c = order(a.inlineLocationType, b.inlineLocationType)) return c;
  // The inline offset means something only for the types with a text of their own; the others ignore it, as
  // LWTextLocationsEqual does.
  if (!hasOwnText(a.inlineLocationType)) return 0;
  return order(a.offsetInsideInline, b.offsetInsideInline);
}

bool LWTextLocationWithinRange(LWTextLocation location, LWTextLocationRange range) {
  const LWTextLocation& r = range.location;
  // A plain root range holds positions at any depth, judged by their root offset: a range of 10
  // characters from 20 holds each position inside a table at 25. A range in an element's own text
  // accepts only positions in that same element and of the same type. A range located at an inline
  // object without its own text holds nothing.
  if (!r.inTable) {
    if (hasNoOwnText(r.inlineLocationType))
      return r.inlineLocationType == kLWInlineLocationNone && spanHolds(r.rootOffset, range.length, location.rootOffset);
    if (hasOwnText(r.inlineLocationType))
      return location.rootOffset == r.rootOffset && !location.inTable &&
             location.inlineLocationType == r.inlineLocationType &&
             spanHolds(r.offsetInsideInline, range.length, location.offsetInsideInline);
    return false;
  }
  // From here on the range lies in a cell, so another table or another cell rules the location out
  // before any offsets are compared.
  if (!location.inTable || location.rootOffset != r.rootOffset ||
      location.locationInTable.cellIndex != r.locationInTable.cellIndex)
    return false;
  if (hasNoOwnText(r.inlineLocationType))
    return r.inlineLocationType == kLWInlineLocationNone &&
           spanHolds(r.locationInTable.offsetInsideCell, range.length, location.locationInTable.offsetInsideCell);
  if (hasOwnText(r.inlineLocationType))
    return location.locationInTable.offsetInsideCell == r.locationInTable.offsetInsideCell &&
           location.inlineLocationType == r.inlineLocationType &&
           spanHolds(r.offsetInsideInline, range.length, location.offsetInsideInline);
  return false;
}

// Lifts the inner range one level per round until both lie in the same text. For a plain outer
// range of 20 from 10 and an inner range in an autotitle in a cell of the table at 15, two lifts
// give one character at 15, and 10 <= 15 with 16 <= 30 answers true. Each lift removes a level, so
// the loop ends.
bool LWTextLocationRangeContainsRange(LWTextLocationRange outer, LWTextLocationRange inner) {
  for (;;) {
    if (LWTextLocationsFit(outer.location, inner.location)) {
      uint64_t s = LWTextLocationGetFineOffset(outer.location);
      uint64_t i = LWTextLocationGetFineOffset(inner.location);
      // Both ends are inclusive as boundaries, so an empty inner range at the very end of the
      // outer one still counts as contained.
      return s <= i && i + inner.length <= s + outer.length;
    }
    // Lifting the inner range cannot bring it into an inline element that it is not already in, so
    // there is no point in going on.
    if (outer.location.inlineLocationType != kLWInlineLocationNone) return false;
    if (inner.location.inlineLocationType != kLWInlineLocationNone) {
      inner = liftRange(inner);
      continue;
    }
    // Neither range is inline any more and they do not fit, so the inner one is in another cell or
    // in the root text, outside this cell either way.
    if (outer.location.inTable) return false;
    if (!inner.location.inTable) {
      pf::log("LWTextLocationRangeContainsRange impossible!");
      return false;
    }
    inner = liftRange(inner);
  }
}

// Like containment, but either side may be the deeper one, so whichever lies further in is lifted.
// Two ranges in different inline elements, or in different cells once the inline parts are gone,
// have no characters in common.
bool LWTextLocationRangesIntersect(LWTextLocationRange a, LWTextLocationRange b) {
  for (;;) {
    if (LWTextLocationsFit(a.location, b.location)) {
      uint64_t sa = LWTextLocationGetFineOffset(a.location), la = a.length;
      uint64_t sb = LWTextLocationGetFineOffset(b.location), lb = b.length;
      // An empty range meets a non-empty one from its start up to, but not including, its end:
      // with characters 5 to 7, an empty range at 5 meets it and one at 8 does not. Two empty
      // ranges meet only at the same offset. Without these cases an empty range at the start of
      // the other would be missed.
      if (la && lb) return sa < sb + lb && sb < sa + la;
      if (la) return sa <= sb && sb < sa + la;
      if (lb) return sb <= sa && sa < sb + lb;
      return sa == sb;
    }
    bool aInline = a.location.inlineLocationType != kLWInlineLocationNone;
    bool bInline = b.location.inlineLocationType != kLWInlineLocationNone;
    if (aInline) {
      if (bInline) return false;
      a = liftRange(a);
      continue;
    }
    if (bInline) {
      b = liftRange(b);
      continue;
    }
    if (!a.location.inTable && !b.location.inTable) {
      pf::log("LWTextLocationRangesIntersect, no fit despite bothe locaiton being plain (or what?)");
      return false;
    }
    if (a.location.inTable && b.location.inTable) return false;
    if (a.location.inTable) {
      a = liftRange(a);
    } else {
      b = liftRange(b);
    }
  }
}

// ---- Stepping and adjusting ----

LWTextLocation LWTextLocationStepCharacters(LWTextLocation location, int32_t count) {
  uint32_t* field = location.inlineLocationType != kLWInlineLocationNone ? &location.offsetInsideInline
                    : location.inTable                                  ? &location.locationInTable.offsetInsideCell
                                                                        : &location.rootOffset;
  *field = clampOffset(int64_t(*field) + count);
  return location;
}

LWTextLocation LWTextLocationStepOneCharacter(LWTextLocation location) {
  return LWTextLocationStepCharacters(location, 1);
}

LWTextLocation LWTextLocationRangeGetLocationAfter(LWTextLocationRange range) {
  // The step count is signed, so a longer length is capped to keep the conversion from turning it
  // into a backward step.
  return LWTextLocationStepCharacters(range.location, static_cast<int32_t>(std::min<uint32_t>(range.length, INT32_MAX)));
}

namespace {

// The step is 1 or, as an unsigned value, -1; adding the latter wraps and so subtracts one, which
// makes the two directions exact inverses. Table 40, cell 3, offset 7 becomes 41, 4, 7. With an
// inline part the cell offset is no longer innermost and becomes 8, while the offset inside the
// element stays. A plain root location does not change.
LWTextLocation adaptBackwards(LWTextLocation l, uint32_t step) {
  bool isInline = l.inlineLocationType != kLWInlineLocationNone;
  if (l.inTable) {
    l.rootOffset += step;
    l.locationInTable.cellIndex += step;
    if (isInline) l.locationInTable.offsetInsideCell += step;
  } else if (isInline) {
    l.rootOffset += step;
  }
  return l;
}

}  // namespace

LWTextLocation LWTextLocationAdaptToBackwards(LWTextLocation location) { return adaptBackwards(location, 1); }

LWTextLocation LWTextLocationAdaptFromBackwards(LWTextLocation location) {
  return adaptBackwards(location, static_cast<uint32_t>(-1));
}

LWTextLocationRange LWTextLocationRangeAdaptFromBackwards(LWTextLocationRange range) {
  return {LWTextLocationAdaptFromBackwards(range.location), range.length};
}

namespace {

// The change and the range lie in one text: move, grow or shrink the range there.
LWTextLocationRange adjustInSameText(LWTextLocationRange r, LWTextLocationRange q, int32_t delta) {
  // The order of the tests matters: an insertion at the range's start is caught as lying before it
  // and moves it, while one at its end leaves it alone. Offsets are held in signed 64 bits so that
  // negative results survive until the final clamp.
  int64_t s = LWTextLocationGetFineOffset(r.location);
  int64_t e = s + r.length;
  int64_t qs = LWTextLocationGetFineOffset(q.location);
  int64_t qe = qs + q.length;
  int64_t start = s, length = r.length;
  if (qs >= e) return r;  // after the range; a change at its end does not grow it
  if (qe <= s) {
    start = s + delta;    // wholly before the range
  } else if (delta > 0) {
    // Growth is credited to the range only if the change ends inside it. Characters 10 to 19 with
    // a change of 12 to 14 and delta 4 become 10 to 23. An empty range inside the changed part, or
    // a change running past the range's end, leaves the range as it was.
    if (r.length == 0 || qe > e) return r;
    length += delta;
  } else {
    // The removed characters are the last -delta of the changed range.
    int64_t ds = std::max<int64_t>(0, qe + delta), de = qe;
    // Splits the removed characters into those before the range, which move its start, and those
    // inside it, which shorten it. For characters 10 to 19, a change of 8 to 13 and delta -5,
    // characters 9 to 13 go: one before and four inside, giving start 9 and length 6.
    int64_t before = std::max<int64_t>(0, std::min(de, s) - ds);
    int64_t inside = std::max<int64_t>(0, std::min(de, e) - std::max(ds, s));
    start = s - before;
    length -= inside;
  }
  setInnermostOffset(r.location, clampOffset(start));
  r.length = clampOffset(length);
  return r;
}

}  // namespace

LWTextLocationRange LWTextLocationRangeAdjustForChangeInRange(LWTextLocationRange range,
                                                              LWTextLocationRange changedRange, int32_t delta) {
  // A replacement of equal length shifts nothing, so the range stays even if its characters were
  // replaced.
  if (delta == 0) return range;
  LWTextLocationRange q = changedRange;
  const LWTextLocation& r = range.location;
  if (LWTextLocationsFit(q.location, r)) return adjustInSameText(range, q, delta);

  int32_t qType = q.location.inlineLocationType;
  if (hasOwnText(qType) || qType == kLWInlineLocationInlineElement || qType == kLWInlineLocationWrappableInline) {
    // A change inside an inline element's own text changes the length of its run in the enclosing text. An inline
    // object without a text of its own stands in the enclosing text already: its place is its fine offset there.
    q.location.inlineLocationType = kLWInlineLocationNone;
    q.location.offsetInsideInline = 0;
    // The lifted change can resize the range only if both now lie in one text. A range that is
    // itself inline goes on to the shifts below, where its element may move but its length does
    // not change.
    if (q.location.inTable == r.inTable && r.inlineLocationType == kLWInlineLocationNone &&
        (!r.inTable || LWTextLocationsInSameCell(q.location, r)))
      return adjustInSameText(range, q, delta);
  }

  // The change lies in a text that encloses the range, or elsewhere.
  uint32_t qFine = LWTextLocationGetFineOffset(q.location);
  // A change in a cell leaves the root text's length alone, since the table remains one character
  // there. It can therefore move only inline elements further on in the same cell.
  if (q.location.inTable) {
    if (LWTextLocationsInSameCell(q.location, r) && r.inlineLocationType != kLWInlineLocationNone &&
        qFine < r.locationInTable.offsetInsideCell)
      range.location.locationInTable.offsetInsideCell += static_cast<uint32_t>(delta);
    return range;
  }
  // What remains is a range in a table or an inline element, and a change in the root text before
  // it moves just the outermost offset. An insertion of 4 at 10 moves an autotitle range at root
  // 30 to 34 and keeps its inner offset and length. The comparison is strict, so a change starting
  // at the element's own character does not move it.
  if (qFine < r.rootOffset) range.location.rootOffset += static_cast<uint32_t>(delta);
  return range;
}
