#pragma once
// Character edges compared and printed in test expectations.

#include <ostream>

#include "foundation/geometry/LWCharacterEdge.h"

inline bool operator==(LWCharacterEdge a, LWCharacterEdge b) { return LWCharacterEdgesEqual(a, b); }
inline std::ostream& operator<<(std::ostream& out, LWCharacterEdge e) {
  return out << "{" << e.fOffset << (e.fLeadingEdge ? ", leading}" : ", trailing}");
}
