#pragma once
// Find next and replace all inside one editable string. The search reads the string's text as it stands, without
// copying it; replace all finds every match first, then edits from the last match back, all in one modification,
// so the string is changed only where matches stand.

#include <vector>

#include "find/regex/LWRegex.h"

class LWRegexGroup;
class LWString;
namespace pf {
class MutableAttributedString;
}

// The next match from offset (forward) or before it (backward) in the text, whose formatting matches `attributes`
// (null: any). Answers the 10 ranges of the match, or an empty array.
std::vector<pf::Range> LWRegexFindNext(const pf::AttributedString& text, const LWRegexGroup* findExpression,
                                       const pf::Dictionary* attributes, uint16_t options, uint32_t offset,
                                       bool backwards, LWRegexWorkBudget* budget = nullptr);

// Replaces every match of findExpression in the string's text by the compiled replaceExpression; answers how many
// were replaced. The edits go through the string, with its undo and damage. A scan that runs out of work (the
// budget says so; without one a default budget bounds the whole scan) replaces nothing.
uint32_t LWRegexReplaceAll(LWString* string, const LWRegexGroup* findExpression, const LWRegexGroup* replaceExpression,
                           const pf::Dictionary* attributes, uint16_t options, LWRegexWorkBudget* budget = nullptr);
// The same over a bare attributed string (no undo): its plain text and the texts of its table cells.
uint32_t LWRegexReplaceAll(pf::MutableAttributedString* text, const LWRegexGroup* findExpression,
                           const LWRegexGroup* replaceExpression, const pf::Dictionary* attributes, uint16_t options,
                           LWRegexWorkBudget* budget = nullptr);
