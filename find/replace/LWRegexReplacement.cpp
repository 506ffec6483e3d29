/*
 * Builds the formatted text that takes the place of a match by walking the tree of a replace
 * expression and appending each element's part to one result. Nested groups are walked in order,
 * copied pieces come from the searched text, and new characters borrow attributes from what
 * already stands in the result, so the order of appending also decides the formatting. Replace
 * formatting, when given, goes on last, over the finished text. Two small tests on the expression
 * tell callers whether a replacement merely puts the found text back.
 */
#include "find/replace/LWRegexReplacement.h"

#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/replace/LWReplaceInAttributedString.h"
#include "model/text/LWAttributesAdditions.h"

namespace {

// The matched text at a range, with its own formatting; nothing for an unset or out-of-text range.
void appendOriginal(pf::MutableAttributedString& result, const pf::AttributedString& original, pf::Range r) {
  // The location is checked before the subtraction, which would wrap for a location past the end.
  // In a text of 10, {8, 3} is left out whole because 3 > 2; it is not cut to {8, 2}.
  if (r.location == pf::NotFound || r.location > original.length() || r.length > original.length() - r.location ||
      r.length == 0)
    return;
  result.appendAttributedString(*original.attributedSubstring(r));
}

void appendPiece(pf::MutableAttributedString& result, const LWRegex* element, const pf::AttributedString& original,
                 const std::vector<pf::Range>& backreferences, const pf::Range& match) {
  if (auto group = dynamic_cast<const LWRegexGroup*>(element)) {
    for (const pf::Ref<LWRegex>& e : group->elements()) appendPiece(result, e.get(), original, backreferences, match);
    return;
  }
  if (dynamic_cast<const LWRegexFoundExpression*>(element)) {
    appendOriginal(result, original, match);
    return;
  }
  if (auto backreference = dynamic_cast<const LWRegexBackreference*>(element)) {
    int32_t index = backreference->backreferenceIndex();
    // Index 0 is the whole match, since `match` is the front of this same array. An index outside
    // the array adds nothing.
    if (index >= 0 && static_cast<size_t>(index) < backreferences.size())
      appendOriginal(result, original, backreferences[static_cast<size_t>(index)]);
    return;
  }
  // Only elements that make new characters get this far; copied pieces have returned above with
  // their own attributes.
  pf::String text;
  if (auto literal = dynamic_cast<const LWRegexLiteral*>(element)) {
    text = literal->string();
  } else if (auto special = dynamic_cast<const LWRegexSpecialCharacter*>(element)) {
    if (special->hasCharacter()) text = pf::String::withCodePoint(static_cast<char32_t>(special->character()));
  } else {
    LWRegexRaise("LWRegex compileReplacmentWithOriginalString:backreferences:externalGroup not implemented by subclass");
  }
  if (text.isEmpty()) return;
  // New text takes the formatting of what was built last, or of the match's first character, without inline objects.
  pf::Ref<pf::Dictionary> attributes;
  if (result.length() > 0) {
    attributes = result.attributesAtIndex(result.length() - 1);
  } else if (match.location < original.length()) {
    // An empty match at the very end has no character at its location, so the last character of
    // the text serves instead. For an empty original the attributes stay null.
    attributes = original.attributesAtIndex(match.location);
  } else if (original.length() > 0) {
    attributes = original.attributesAtIndex(original.length() - 1);
  }
  if (attributes) attributes = dictionaryByRemovingInlineAttributes(*attributes, false);
  result.appendAttributedString(pf::AttributedString(text, attributes));
}

}  // namespace

pf::Ref<pf::MutableAttributedString> LWRegexCompileReplacement(const LWRegexGroup* replaceExpression,
                                                               const pf::AttributedString& original,
                                                               const std::vector<pf::Range>& backreferences,
                                                               const pf::Dictionary* replaceAttributes,
                                                               LWAutotitleSetup* autotitleFlow,
                                                               LWChangeAuthor* author, double timeStamp) {
  auto result = pf::make<pf::MutableAttributedString>();
  // The result is an empty string here, not a null reference, so callers read its length without a
  // check.
  if (!replaceExpression || backreferences.empty()) return result;
  appendPiece(*result, replaceExpression, original, backreferences, backreferences.front());
  // Applied after all pieces are joined, so it covers copied text as well as new characters.
  if (replaceAttributes) LWApplyReplaceAttributes(*result, replaceAttributes, autotitleFlow, author, timeStamp);
  return result;
}

// Only a direct child counts: a found expression wrapped in an inner group answers false, and so
// does a null expression.
bool LWRegexIsReplaceFoundAlone(const LWRegexGroup* replaceExpression) {
  return replaceExpression && replaceExpression->elements().size() == 1 &&
         dynamic_cast<const LWRegexFoundExpression*>(replaceExpression->elements().front().get());
}

// A null expression counts as disturbing, as it compiles to an empty text.
bool LWRegexCanDisturbRangingAttributes(const LWRegexGroup* replaceExpression) {
  return !LWRegexIsReplaceFoundAlone(replaceExpression);
}
