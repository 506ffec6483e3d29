#pragma once
// Carets and flat selections in one text, as the text editors and text locations keep them.

#include <algorithm>
#include <cstdint>

#include "platform/foundation/Range.h"

// A caret: an offset and the side it stands at (the leading edge of the character at the offset, or the trailing
// edge of the character before it).
struct LWCharacterEdge {
  uint32_t fOffset;
  bool fLeadingEdge;
};

// A selection that remembers which end is fixed and on which side the caret stands.
struct LWAnchoredSelectionSpec {
  uint32_t fAnchor;
  uint32_t fEnd;
  bool fLeadingEdge;
};

inline LWCharacterEdge LWCharacterEdgeMake(uint32_t offset, bool leadingEdge) {
  return LWCharacterEdge{offset, leadingEdge};
}
inline bool LWCharacterEdgesEqual(LWCharacterEdge a, LWCharacterEdge b) {
  return a.fOffset == b.fOffset && a.fLeadingEdge == b.fLeadingEdge;
}
// Whether the edge's offset lies in the range, both ends included.
inline bool LWCharacterEdgeInRange(LWCharacterEdge e, pf::Range r) {
  return e.fOffset >= r.location && uint64_t(e.fOffset) <= uint64_t(r.location) + r.length;
}
inline pf::Range LWCharacterEdgesMakeRange(LWCharacterEdge a, LWCharacterEdge b) {
  uint32_t lo = std::min(a.fOffset, b.fOffset), hi = std::max(a.fOffset, b.fOffset);
  return pf::Range{lo, hi - lo};
}
// The offset of the character the edge belongs to.
inline uint32_t LWCharacterEdgeGetRealOffset(LWCharacterEdge e) {
  return e.fLeadingEdge || e.fOffset == 0 ? e.fOffset : e.fOffset - 1;
}
// The same caret seen from the other side of the character, in a text of the given length.
inline LWCharacterEdge LWCharacterEdgeGoToOtherEdge(LWCharacterEdge e, uint32_t length) {
  if (e.fLeadingEdge) return e.fOffset < length ? LWCharacterEdge{e.fOffset + 1, false} : LWCharacterEdge{length, true};
  return e.fOffset > 0 ? LWCharacterEdge{e.fOffset - 1, true} : LWCharacterEdge{0, true};
}

inline LWAnchoredSelectionSpec LWAnchoredSelectionSpecMake(uint32_t anchor, uint32_t end, bool leadingEdge) {
  return LWAnchoredSelectionSpec{anchor, end, leadingEdge};
}
inline pf::Range LWAnchoredSelectionSpecGetRange(LWAnchoredSelectionSpec s) {
  uint32_t lo = std::min(s.fAnchor, s.fEnd), hi = std::max(s.fAnchor, s.fEnd);
  return pf::Range{lo, hi - lo};
}
inline bool LWAnchoredSelectionSpecIsRange(LWAnchoredSelectionSpec s) { return s.fAnchor != s.fEnd; }
