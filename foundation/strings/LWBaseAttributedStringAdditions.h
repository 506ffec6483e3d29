#pragma once
// Splitting an attributed string at literal occurrences of a separator.

#include <vector>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/AttributedString.h"

// The ranges of the pieces between the separators, the last running to the end; the whole range alone when the
// separator does not occur or the text is empty.
std::vector<pf::Range> rangesOfComponantsSeperatedByString(const pf::AttributedString& s, const pf::String& separator);
// The attributed pieces of those ranges; the receiver itself when there is one piece.
std::vector<pf::Ref<pf::AttributedString>> componentsSeparatedByString(const pf::Ref<pf::AttributedString>& s,
                                                                        const pf::String& separator);
