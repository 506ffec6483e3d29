/*
 * Splits attributed text by finding the ranges of the pieces in its plain characters, then cutting
 * the attributed string at those ranges.
 */
#include "foundation/strings/LWBaseAttributedStringAdditions.h"

#include "foundation/strings/LWBaseStringAdditions.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

std::vector<pf::Range> rangesOfComponantsSeperatedByString(const pf::AttributedString& s, const pf::String& separator) {
  return rangesOfComponantsSeperatedByString(s.string(), separator);
}

std::vector<pf::Ref<pf::AttributedString>> componentsSeparatedByString(const pf::Ref<pf::AttributedString>& s,
                                                                        const pf::String& separator) {
  // A null string gives no pieces at all, while an empty one still gives one piece, itself.
  if (!s) return {};
  std::vector<pf::Range> ranges = rangesOfComponantsSeperatedByString(*s, separator);
  // A single range covers the whole text, so no substring is made.
  if (ranges.size() == 1) return {s};
  std::vector<pf::Ref<pf::AttributedString>> pieces;
  pieces.reserve(ranges.size());
  for (pf::Range r : ranges) pieces.push_back(s->attributedSubstring(r));
  return pieces;
}
