#include "find/replace/LWRegexReplaceAll.h"

#include "editing/LWString.h"
#include "find/regex/LWRegexGroup.h"
#include "find/replace/LWRegexReplacement.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Values.h"

bool LWRegexMatchSearchedAttributes(const pf::AttributedString& text, const pf::Dictionary* attributes,
                                    pf::Range range) {
  if (!attributes || attributes->isEmpty()) return true;
  for (const auto& [key, wanted] : *attributes) {
    if (!wanted || wanted.get() == pf::Null::shared()) continue;
    uint32_t at = range.location;
    uint32_t end = range.location + range.length;
    do {
      if (at >= text.length()) break;
      pf::Range run;
      pf::Ref<pf::Object> value = text.attributeAtIndexLongestEffectiveRange(key, at, &run, pf::Range{at, end - at});
      if (!pf::objectsEqual(value.get(), wanted.get())) return false;
      at = run.location + run.length;
    } while (at < end);
  }
  return true;
}

namespace {

bool runMatches(const pf::AttributedString& text, const pf::Dictionary* attributes, pf::Range run) {
  return LWRegexMatchSearchedAttributes(text, attributes, run);
}

// A pattern that asks for formatting alone finds the next stretch of whole runs with the searched formatting.
std::vector<pf::Range> findFormatting(const pf::AttributedString& text, const pf::Dictionary* attributes,
                                      uint32_t offset, bool backwards) {
  const uint32_t length = text.length();
  const bool endsWithEOT = length >= 2 && text.characterAtIndex(length - 1) == 0x0003;
  uint32_t foundStart = pf::NotFound, foundEnd = 0;
  if (!backwards) {
    for (uint32_t at = offset; at < length;) {
      pf::Range run;
      text.attributesAtIndex(at, &run);
      if (runMatches(text, attributes, run)) {
        if (foundStart == pf::NotFound) foundStart = run.location;
        foundEnd = run.location + run.length;
      } else if (foundStart != pf::NotFound) {
        break;
      }
      at = run.location + run.length;
    }
    if (foundEnd == length && endsWithEOT) --foundEnd;
  } else {
    uint32_t at = std::min(offset, length);
    if (at == length && endsWithEOT) --at;
    while (at > 0) {
      pf::Range run;
      text.attributesAtIndex(at - 1, &run);
      if (runMatches(text, attributes, run)) {
        if (foundStart == pf::NotFound) foundEnd = std::min(run.location + run.length, at);
        foundStart = run.location;
      } else if (foundStart != pf::NotFound) {
        break;
      }
      at = run.location;
    }
  }
  if (foundStart == pf::NotFound || foundStart >= foundEnd) return {};
  std::vector<pf::Range> result(10, pf::Range{pf::NotFound, 0});
  result[0] = pf::Range{foundStart, foundEnd - foundStart};
  return result;
}

}  // namespace

std::vector<pf::Range> LWRegexFindNext(const pf::AttributedString& text, const LWRegexGroup* findExpression,
                                       const pf::Dictionary* attributes, uint16_t options, uint32_t offset,
                                       bool backwards, LWRegexWorkBudget* budget) {
  if (findExpression->isAnything()) return findFormatting(text, attributes, offset, backwards);
  pf::String plain = text.string();
  pf::Range limits{0, plain.length()};
  while (true) {
    std::vector<pf::Range> match =
        findExpression->matchInString(plain, &text, offset, limits, options, backwards, budget);
    if (match.empty() || LWRegexMatchSearchedAttributes(text, attributes, match[0])) return match;
    // A match without the searched formatting is passed over.
    if (backwards) {
      offset = match[0].location;
      if (offset == 0) return {};
    } else {
      offset = match[0].location + 1;
      if (offset >= limits.length) return {};
    }
  }
}

namespace {

// Every match, in order, with its replacement compiled from the text before any edit.
struct Replacement {
  pf::Range range;
  pf::Ref<pf::MutableAttributedString> text;
};

std::vector<Replacement> collect(const pf::AttributedString& text, const LWRegexGroup* findExpression,
                                 const LWRegexGroup* replaceExpression, const pf::Dictionary* attributes,
                                 uint16_t options, LWRegexWorkBudget* budget) {
  std::vector<Replacement> replacements;
  uint32_t offset = 0;
  uint32_t length = text.length();
  while (offset < length) {
    std::vector<pf::Range> match = LWRegexFindNext(text, findExpression, attributes, options, offset, false, budget);
    if (match.empty() || (budget && budget->exhausted)) break;
    replacements.push_back({match[0], LWRegexCompileReplacement(replaceExpression, text, match)});
    offset = match[0].location + std::max<uint32_t>(match[0].length, 1);
  }
  return replacements;
}

}  // namespace

uint32_t LWRegexReplaceAll(LWString* string, const LWRegexGroup* findExpression,
                           const LWRegexGroup* replaceExpression, const pf::Dictionary* attributes, uint16_t options,
                           LWRegexWorkBudget* budget) {
  if (!string || !string->skankyGetMutableAttributedString()) return 0;
  std::vector<Replacement> replacements = collect(*string->skankyGetMutableAttributedString(), findExpression,
                                                  replaceExpression, attributes, options, budget);
  if (replacements.empty()) return 0;
  string->startModification();
  for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
    if (it->range.length) string->removeCharactersInRange(it->range, true, false);
    if (it->text->length()) string->insertAttributedCharacters(*it->text, it->range.location, true, false);
  }
  string->endModification();
  return static_cast<uint32_t>(replacements.size());
}

uint32_t LWRegexReplaceAll(pf::MutableAttributedString* text, const LWRegexGroup* findExpression,
                           const LWRegexGroup* replaceExpression, const pf::Dictionary* attributes, uint16_t options,
                           LWRegexWorkBudget* budget) {
  if (!text) return 0;
  std::vector<Replacement> replacements = collect(*text, findExpression, replaceExpression, attributes, options, budget);
  for (auto it = replacements.rbegin(); it != replacements.rend(); ++it)
    text->replaceCharacters(it->range, *it->text);
  return static_cast<uint32_t>(replacements.size());
}
