/*
 * Finds regex matches in one string and swaps them for compiled replacements, over either an
 * editable string or a bare attributed one. For the editable string, a first pass repeats the
 * forward search and compiles each replacement, and a second pass writes them. The bare string
 * goes to LWReplaceAllInAttributedString instead, with no author and no replace formatting. One
 * work budget is shared by the searches of a scan, and its exhausted flag turns a partial scan
 * into no edit at all.
 */
#include "find/replace/LWRegexReplaceAll.h"

#include "editing/LWString.h"
#include "find/regex/LWRegexGroup.h"
#include "find/replace/LWRegexReplacement.h"
#include "find/replace/LWReplaceInAttributedString.h"
#include "find/search/LWSearchAttributedString.h"
#include "find/actions/LWFindAction.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Values.h"

std::vector<pf::Range> LWRegexFindNext(const pf::AttributedString& text, const LWRegexGroup* findExpression,
                                       const pf::Dictionary* attributes, uint16_t options, uint32_t offset,
                                       bool backwards, LWRegexWorkBudget* budget) {
  // The lengths are unsigned, so the offset is clamped before the subtraction below: in a text of
  // 10 an offset of 12 becomes 10 and the forward range is {10, 0}, not a wrapped length.
  offset = std::min(offset, text.length());
  pf::Range range = backwards ? pf::Range{0, offset} : pf::Range{offset, text.length() - offset};
  return LWSearchForRegexInRange(text, findExpression, options, attributes, range, backwards, budget);
}

namespace {

// Every match, in order, with its replacement compiled from the text before any edit.
struct Replacement {
  pf::Range range;
  pf::Ref<pf::MutableAttributedString> text;
};

// Every match, or none when the scan ran out of work before the end (the budget says so).
std::vector<Replacement> collect(const pf::AttributedString& text, const LWRegexGroup* findExpression,
                                 const LWRegexGroup* replaceExpression, const pf::Dictionary* attributes,
                                 uint16_t options, LWRegexWorkBudget* budget) {
  std::vector<Replacement> replacements;
  uint32_t offset = 0;
  uint32_t length = text.length();
  while (offset < length) {
    std::vector<pf::Range> match = LWRegexFindNext(text, findExpression, attributes, options, offset, false, budget);
    // Tested before the match is used, so even a match found as the work ran out is dropped, along
    // with the earlier ones.
    if (budget->exhausted) return {};
    if (match.empty()) break;
    replacements.push_back({match[0], LWRegexCompileReplacement(replaceExpression, text, match)});
    // An empty match still moves the scan on by one character, or the same place would be searched
    // again: length 0 at 5 continues at 6, length 3 at 5 continues at 8.
    offset = match[0].location + std::max<uint32_t>(match[0].length, 1);
  }
  return replacements;
}

}  // namespace

uint32_t LWRegexReplaceAll(LWString* string, const LWRegexGroup* findExpression,
                           const LWRegexGroup* replaceExpression, const pf::Dictionary* attributes, uint16_t options,
                           LWRegexWorkBudget* budget) {
  if (!string || !string->skankyGetMutableAttributedString()) return 0;
  LWRegexWorkBudget own;
  if (!budget) budget = &own;
  std::vector<Replacement> replacements = collect(*string->skankyGetMutableAttributedString(), findExpression,
                                                  replaceExpression, attributes, options, budget);
  // Leaving here means that no modification is opened on a string that stays as it is.
  if (replacements.empty()) return 0;
  {
    const LWString::Modification modification(*string);
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
      // An empty match only inserts, and an empty replacement only deletes.
      if (it->range.length) string->removeCharactersInRange(it->range, true, false);
      if (it->text->length()) string->insertAttributedCharacters(*it->text, it->range.location, true, false);
    }
  }
  return static_cast<uint32_t>(replacements.size());
}

uint32_t LWRegexReplaceAll(pf::MutableAttributedString* text, const LWRegexGroup* findExpression,
                           const LWRegexGroup* replaceExpression, const pf::Dictionary* attributes, uint16_t options,
                           LWRegexWorkBudget* budget) {
  if (!text) return 0;
  // A null budget can be passed on, since the callee puts its own in place. Empty matches are
  // passed over there, while the overload above inserts at them.
  return LWReplaceAllInAttributedString(*text, findExpression, attributes, options, LWMatchLocationDocumentText,
                                        replaceExpression, nullptr, false, nullptr, nullptr, nullptr, 0, false, budget);
}
