/*
 * Walks a pattern tree depth first and appends to one shared output string, so nested elements
 * land between the glyphs of their parent. A single counter of capturing groups is passed by
 * pointer through the whole walk, which makes the numbering depend on visiting children in order.
 * Every glyph is built as an LWRegexInlineGlyph stored as an attribute on a placeholder character,
 * and the picture lookup later works from that object alone. Glyphs compare and hash by value, so
 * two built from the same settings are equal.
 */
#include "find/regex/LWRegexRepresentation.h"

#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Values.h"

const pf::String kLWRegexCustomInlineKey = "custom-inline";
const pf::String kLWRegexBackgroundDrawingKey = "LWBackgroundDrawingKey";

// Returns string literals, so the caller must not free them. The result depends on the type and,
// for a special character, on indexExtra; repeats, negation and the capturing index do not affect
// it.
const char* LWRegexGlyphPictureName(const LWRegexInlineGlyph& glyph, bool rightToLeft) {
  using G = LWRegexInlineGlyph;
  // Swaps the picture by line direction: kGroupStart gives the left delimiter in a left-to-right
  // line and the right one in a right-to-left line, and kGroupEnd does the opposite. A start and
  // its end therefore still face each other after mirroring.
  auto pick = [rightToLeft](const char* ltr, const char* rtl) { return rightToLeft ? rtl : ltr; };
  switch (glyph.type()) {
    case G::kOr: return "regex_or";
    case G::kGroupStart: return pick("regex_dark_group_delimiter_left", "regex_dark_group_delimiter_right");
    case G::kGroupEnd: return pick("regex_dark_group_delimiter_right", "regex_dark_group_delimiter_left");
    case G::kNamedGroupStart:
    case G::kRangeStart:
    case G::kSetStart: return pick("regex_group_delimiter_left", "regex_group_delimiter_right");
    case G::kNamedGroupEnd:
    case G::kRangeEnd:
    case G::kSetEnd: return pick("regex_group_delimiter_right", "regex_group_delimiter_left");
    case G::kAnyCharacter: return "regex_any_character";
    case G::kDigit: return "regex_digit";
    case G::kWhitespace: return "regex_whitespace";
    case G::kLetter: return "regex_letter";
    case G::kAlphanumeric: return "regex_alphanumeric";
    // The negated boundary shares the picture of the plain one; the two are told apart by the
    // glyph's type.
    case G::kWordBoundary:
    case G::kNegatedWordBoundary: return "regex_word_boundary";
    case G::kParagraphBoundary:
    case G::kNegatedParagraphBoundary: return "regex_paragraph_boundery";
    case G::kTextStart: return pick("regex_start_end_left", "regex_start_end_right");
    case G::kTextEnd: return pick("regex_start_end_right", "regex_start_end_left");
    case G::kBackreference: return "regex_backreference";
    case G::kFoundExpression: return "regex_found";
    case G::kRangeSeparator: return pick("regex_range_arrow_ltr", "regex_range_arrow_rtl");
    case G::kAnything: return "regex_anything";
    case G::kCitation: return "regex_citation";
    case G::kHyperlink: return "regex_hyperlink";
    case G::kAutotitle: return "regex_autotitle";
    case G::kBookmark: return "regex_bookmark";
    case G::kReference: return "regex_reference";
    case G::kSpecialCharacter: {
      // For this type indexExtra is the character code that represent() passes in; for a
      // backreference the same field holds the index instead.
      const uint32_t code = glyph.indexExtra();
      // Both ends belong to the range, so 0xF7EC and 0xF7FF are variables too. The test runs
      // before the switch, which therefore sees no code from this range.
      if (code >= 0xF7EC && code <= 0xF7FF) return "regex_variable";
      switch (code) {
        case 0x0009: return pick("regex_tab_ltr", "regex_tab_rtl");
        case 0x000C: return "regex_page_break";
        case 0x000D: return "regex_paragraph_break";
        case 0x2028: return "regex_line_break";
        case kLWDirectionBreakSpaceCharacter: return "regex_direction_breaking_space";
        case kLWPageStyleBreakCharacter: return "regex_page_style_break";
        case kLWSectionBreakCharacter: return "regex_section_break";
        case kLWColumnBreakCharacter: return "regex_column_break";
        case kLWTotalPageCountCharacter: return "regex_page_total";
        case kLWPageNumberCharacter: return "regex_page_number";
        default: return "regex_set_separator";
      }
    }
    // kSetSeparator has no case of its own and gets its picture here, together with any type the
    // switch does not list.
    default: return "regex_set_separator";
  }
}

using Glyph = LWRegexInlineGlyph;

pf::Ref<pf::AttributedString> LWRegexInlineGlyph::attributedStringWithRegInlineOfType(
    int32_t type, uint32_t minRepeats, uint32_t maxRepeats, bool greedy, bool negated, int32_t capturingIndex,
    uint32_t indexExtra) {
  // Takes the settings as they are, without checking that minRepeats is at most maxRepeats or that
  // the type is one of the enum.
  auto glyph = pf::make<LWRegexInlineGlyph>(type, minRepeats, maxRepeats, greedy, negated, capturingIndex, indexExtra);
  auto attributes = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kLWRegexCustomInlineKey, glyph}});
  // One character per glyph means each glyph counts as one position in the string, whatever the
  // width of its picture.
  return pf::make<pf::AttributedString>(pf::String::withCharacter(kLWRegexGlyphCharacter), attributes);
}

// A null or an object of another class fails the cast and compares unequal. A new field must be
// added here and to hash() together.
bool LWRegexInlineGlyph::isEqual(const pf::Object* other) const {
  auto* g = dynamic_cast<const LWRegexInlineGlyph*>(other);
  return g && g->type_ == type_ && g->minRepeats_ == minRepeats_ && g->maxRepeats_ == maxRepeats_ &&
         g->greedy_ == greedy_ && g->negated_ == negated_ && g->capturingIndex_ == capturingIndex_ &&
         g->indexExtra_ == indexExtra_;
}

// Mixes the same seven fields that isEqual() compares, so equal glyphs have equal hashes. The
// order of the fields matters: a glyph with repeats 1 and 2 goes through other steps than one with
// 2 and 1.
size_t LWRegexInlineGlyph::hash() const {
  size_t h = size_t(type_) * 0x9E3779B97F4A7C15ull;
  for (uint64_t v : {uint64_t(minRepeats_), uint64_t(maxRepeats_), uint64_t(greedy_), uint64_t(negated_),
                     uint64_t(uint32_t(capturingIndex_)), uint64_t(indexExtra_)})
    h = (h ^ v) * 0x100000001b3ull;
  return h;
}

namespace {

// The defaults describe a plain glyph: once, not greedy, not negated, without a number. Opening
// delimiters and separators rely on them, because an element's own repeat settings go on its
// closing glyph.
void glyph(pf::MutableAttributedString& out, int32_t type, uint32_t min = 1, uint32_t max = 1, bool greedy = false,
           bool negated = false, int32_t capturing = 0, uint32_t extra = 0) {
  out.appendAttributedString(
      *Glyph::attributedStringWithRegInlineOfType(type, min, max, greedy, negated, capturing, extra));
}

// Background 0 means no mark: the attributes stay null and the text is appended without the
// background key.
void text(pf::MutableAttributedString& out, const pf::String& s, int32_t background = 0) {
  pf::Ref<pf::Dictionary> attributes;
  if (background)
    attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kLWRegexBackgroundDrawingKey, pf::Number::withInt(background)}});
  out.appendAttributedString(pf::AttributedString(s, attributes));
}

// Capturing groups inside a group shown as its name still take their numbers.
void countCapturing(const LWRegexGroup& group, int32_t* counter) {
  for (const auto& e : group.elements())
    if (auto* nested = dynamic_cast<const LWRegexGroup*>(e.get())) {
      // Counts the nested group before its children, the same order represent() uses. The group
      // passed in is not counted, as represent() has already done that. With the counter at 1 and
      // two capturing groups inside the named one, it ends at 3 and the next group outside takes
      // 4.
      if (nested->capturing()) ++*counter;
      countCapturing(*nested, counter);
    }
}

// Appends one element and, for a group, everything below it. The casts are tried in order and each
// match returns, so an element that fits several classes is drawn by the first test that accepts
// it. The flag external applies to this element alone, since children are called with false.
void represent(pf::MutableAttributedString& out, const LWRegex& e, bool external, int32_t* counter) {
  if (auto* literal = dynamic_cast<const LWRegexLiteral*>(&e)) return text(out, literal->string());
  if (auto* group = dynamic_cast<const LWRegexGroup*>(&e)) {
    int32_t capturingIndex = 0;
    if (group->capturing() && !external) {
      ++*counter;
      // Numbers above 9 are not shown: the tenth capturing group gets 0, the same as a group that
      // does not capture. The counter itself goes on to 10, so later groups stay in step.
      capturingIndex = *counter <= 9 ? *counter : 0;
    }
    if (group->displayAsName()) {
      glyph(out, Glyph::kNamedGroupStart, 1, 1, false, false, capturingIndex);
      text(out, group->name(), 1);
      // The children are not drawn, but their numbers are used up here so that groups after this
      // one keep the right index.
      countCapturing(*group, counter);
      glyph(out, Glyph::kNamedGroupEnd, group->minRepeats(), group->maxRepeats(), group->greedy(), group->negated());
      return;
    }
    // The opening glyph carries the capturing number, the closing one the repeats, greediness and
    // negation.
    if (!external) glyph(out, Glyph::kGroupStart, 1, 1, false, false, capturingIndex);
    for (const auto& child : group->elements()) represent(out, *child, false, counter);
    if (!external)
      glyph(out, Glyph::kGroupEnd, group->minRepeats(), group->maxRepeats(), group->greedy(), group->negated());
    return;
  }
  if (auto* range = dynamic_cast<const LWRegexCharacterRange*>(&e)) {
    glyph(out, Glyph::kRangeStart);
    // Taken after the opening glyph, so the mark set below leaves out both delimiters.
    const uint32_t from = out.length();
    text(out, pf::String::withCodePoint(range->rangeStart()), 2);
    glyph(out, Glyph::kRangeSeparator);
    text(out, pf::String::withCodePoint(range->rangeEnd()), 2);
    // Extends the mark over the separator glyph, which was appended without it. For a to z in an
    // empty string, from is 1 and the length is now 4, so the range is 1 with length 3: the a, the
    // arrow and the z.
    out.addAttribute(kLWRegexBackgroundDrawingKey, pf::Number::withInt(2), pf::Range{from, out.length() - from});
    glyph(out, Glyph::kRangeEnd, range->minRepeats(), range->maxRepeats(), range->greedy(), range->negated());
    return;
  }
  if (auto* set = dynamic_cast<const LWRegexCharacterSet*>(&e)) {
    glyph(out, Glyph::kSetStart);
    const uint32_t from = out.length();
    bool first = true;
    for (uint32_t member : set->members()) {
      // Separators go before each member but the first, so three members give two separators and
      // an empty set gives none.
      if (!first) glyph(out, Glyph::kSetSeparator);
      text(out, pf::String::withCodePoint(member), 2);
      first = false;
    }
    // An empty set has added nothing since from, so there is no text to mark and its two
    // delimiters stand side by side.
    if (out.length() > from)
      out.addAttribute(kLWRegexBackgroundDrawingKey, pf::Number::withInt(2), pf::Range{from, out.length() - from});
    glyph(out, Glyph::kSetEnd, set->minRepeats(), set->maxRepeats(), set->greedy(), set->negated());
    return;
  }
  if (auto* special = dynamic_cast<const LWRegexSpecialCharacter*>(&e))
    return glyph(out, Glyph::kSpecialCharacter, special->minRepeats(), special->maxRepeats(), special->greedy(),
                 special->negated(), 0, special->character());
  // A backreference has no repeats of its own, so it is drawn as once; its index travels in
  // indexExtra, not in capturingIndex.
  if (auto* backreference = dynamic_cast<const LWRegexBackreference*>(&e))
    return glyph(out, Glyph::kBackreference, 1, 1, false, false, 0,
                 static_cast<uint32_t>(backreference->backreferenceIndex()));
  if (auto* any = dynamic_cast<const LWRegexAnyCharacter*>(&e))
    return glyph(out, Glyph::kAnyCharacter, any->minRepeats(), any->maxRepeats(), any->greedy(), false);
  // Tested before the general character class, so an element that is both keeps the glyph type it
  // names itself.
  if (auto* inlineClass = dynamic_cast<const LWRegexVariableLengthInlineClass*>(&e))
    return glyph(out, inlineClass->regexInlineType(), inlineClass->minRepeats(), inlineClass->maxRepeats(),
                 inlineClass->greedy(), inlineClass->negated());
  if (auto* cls = dynamic_cast<const LWRegexCharacterClass*>(&e)) {
    int32_t type = Glyph::kAnyCharacter;
    if (dynamic_cast<const LWRegexDigit*>(&e)) type = Glyph::kDigit;
    else if (dynamic_cast<const LWRegexWhitespace*>(&e)) type = Glyph::kWhitespace;
    else if (dynamic_cast<const LWRegexLetter*>(&e)) type = Glyph::kLetter;
    else if (dynamic_cast<const LWRegexAlphanumeric*>(&e)) type = Glyph::kAlphanumeric;
    else if (dynamic_cast<const LWRegexBookmark*>(&e)) type = Glyph::kBookmark;
    return glyph(out, type, cls->minRepeats(), cls->maxRepeats(), cls->greedy(), cls->negated());
  }
  // The elements that are not repeated: one glyph of their type.
  int32_t type = Glyph::kAnything;
  // LWRegexAnything has no test here: it is drawn through the starting value kAnything, as is any
  // class the chain does not name.
  if (dynamic_cast<const LWRegexOr*>(&e)) type = Glyph::kOr;
  else if (dynamic_cast<const LWRegexWordBoundary*>(&e)) type = Glyph::kWordBoundary;
  else if (dynamic_cast<const LWRegexNegatedWordBoundary*>(&e)) type = Glyph::kNegatedWordBoundary;
  else if (dynamic_cast<const LWRegexParagraphBoundary*>(&e)) type = Glyph::kParagraphBoundary;
  else if (dynamic_cast<const LWRegexNegatedParagraphBoundary*>(&e)) type = Glyph::kNegatedParagraphBoundary;
  else if (dynamic_cast<const LWRegexTextStart*>(&e)) type = Glyph::kTextStart;
  else if (dynamic_cast<const LWRegexTextEnd*>(&e)) type = Glyph::kTextEnd;
  else if (dynamic_cast<const LWRegexFoundExpression*>(&e)) type = Glyph::kFoundExpression;
  glyph(out, type);
}

}  // namespace

pf::Ref<pf::MutableAttributedString> LWRegexTavrenStringRepresentation(const LWRegex& element, bool externalGroup,
                                                                       int32_t* capturingGroupIndex) {
  auto out = pf::make<pf::MutableAttributedString>();
  int32_t counter = 0;
  // With a null pointer the numbering starts at 0 and is dropped afterwards. With a counter from
  // the caller it continues from that value and leaves the last number used in it.
  represent(*out, element, externalGroup, capturingGroupIndex ? capturingGroupIndex : &counter);
  return out;
}
