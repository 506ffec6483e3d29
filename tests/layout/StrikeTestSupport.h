#pragma once
// Comparing and printing character edges in tests.

#include <ostream>

#include "foundation/geometry/LWCharacterEdge.h"

inline bool operator==(LWCharacterEdge a, LWCharacterEdge b) { return LWCharacterEdgesEqual(a, b); }
inline void PrintTo(LWCharacterEdge e, std::ostream* os) {
  *os << "{" << e.fOffset << (e.fLeadingEdge ? ", leading}" : ", trailing}");
}
