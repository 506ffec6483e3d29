#pragma once
// Turning a match into the text that takes its place: literals and special characters take the formatting found at
// the place of insertion (never an inline object), backreferences and the found expression copy the matched text
// with its own formatting.

#include <vector>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Range.h"

class LWAutotitleSetup;
class LWChangeAuthor;
class LWRegex;
class LWRegexGroup;

// The replacement of the match `backreferences` (the 10 ranges of a search) in `original` by `replaceExpression`,
// with the replace formatting (when given) applied over all of it; the autotitle setup, author and time stamp go to
// that formatting.
pf::Ref<pf::MutableAttributedString> LWRegexCompileReplacement(const LWRegexGroup* replaceExpression,
                                                               const pf::AttributedString& original,
                                                               const std::vector<pf::Range>& backreferences,
                                                               const pf::Dictionary* replaceAttributes = nullptr,
                                                               LWAutotitleSetup* autotitleFlow = nullptr,
                                                               LWChangeAuthor* author = nullptr,
                                                               double timeStamp = 0);
// Whether the replacement is just the found text again (a formatting change).
bool LWRegexIsReplaceFoundAlone(const LWRegexGroup* replaceExpression);
bool LWRegexCanDisturbRangingAttributes(const LWRegexGroup* replaceExpression);
