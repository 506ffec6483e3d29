/*
 * Offsets, ranges and character edges in attributed text are widened or moved here so that they
 * don't split a unit, such as a surrogate pair, a run of table characters or a variable-length
 * inline. Small helpers detect a unit at one offset; the quantizing functions build on them and
 * differ in how they treat a position inside a unit. Other functions grow a range along an
 * attribute, a change author, a word or a tagged section. No state is kept between calls, and only
 * the section tag check modifies the text it is given.
 */
#include "editing/LWAttributedStringBoundaries.h"

#include <type_traits>

#include "editing/LWBoundaries.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"

namespace LWAttributedStringBoundaries {

namespace {

// Location reported, with length 0, when no section carries the tag. Callers must test for it
// before using the range as an offset.
constexpr uint32_t kNotFound = 0x7fffffff;

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Needs both the table character and a table attribute, so a bare table character counts as
// ordinary text. The bounds test lets callers probe one past the end.
LWTable* tableAt(const pf::AttributedString& text, uint32_t offset) {
  if (offset >= text.length() || text.characterAtIndex(offset) != kLWTableCharacter) return nullptr;
  return pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, offset));
}

// The run of a variable-length inline at offset, or an empty range.
pf::Range inlineRunAt(const pf::AttributedString& text, uint32_t offset) {
  return offset < text.length() ? rangeOfVariableLengthInlineAtOffset(text, offset) : pf::Range{offset, 0};
}

// The author of a tracked change record of either kind.
LWChangeAuthor* authorOf(pf::Object* value) {
  // An attribute value of any other type yields null, which callers treat as having no author.
  if (auto* change = pf::cast<LWCharacterInsertionDeletion>(value)) return change->author();
  if (auto* change = dynamic_cast<LWAttributesChange*>(value)) return change->author().get();
  return nullptr;
}

// Walks the text section by section, comparing the tag at each section's first character. Text may
// be const or mutable; the removal branch is compiled out for const text, so one body serves both
// searching and cleaning.
template <class Text>
pf::Range sectionWithTag(Text& text, const pf::Object* tag, bool clearLater) {
  pf::Range first{kNotFound, 0};
  const uint32_t n = text.length();
  uint32_t start = 0;
  while (start < n) {
    uint32_t end = findSectionEnd(text, start);
    // Guarantees progress, since a section end at or before start would otherwise loop forever.
    if (end <= start) end = start + 1;
    pf::Object* value = text.borrowedAttributeAtIndex(kSectionTagKey, start);
    // A null tag matches nothing, so the result is then the not-found range.
    if (value && tag && value->isEqual(tag)) {
      if (first.location == kNotFound) {
        first = pf::Range{start, end - start};
        if (!clearLater) return first;
      } else if constexpr (!std::is_const_v<Text>) {
        text.removeAttribute(kSectionTagKey, pf::Range{start, end - start});
      }
    }
    start = end;
  }
  return first;
}

}  // namespace

// Adjacent table characters belong together only if their tables share an identification, so two
// tables side by side stay separate. With one table at offsets 4 to 6, offset 5 gives {4, 3}.
// Without a table the result is the single character, or an empty range at the end of the text.
pf::Range getTableRangeAtOffset(const pf::AttributedString& text, uint32_t offset) {
  LWTable* table = tableAt(text, offset);
  if (!table) return pf::Range{offset, offset < text.length() ? 1u : 0u};
  const uint32_t identification = table->identification();
  uint32_t start = offset, end = offset + 1;
  while (start > 0) {
    LWTable* before = tableAt(text, start - 1);
    if (!before || before->identification() != identification) break;
    --start;
  }
  while (end < text.length()) {
    LWTable* after = tableAt(text, end);
    if (!after || after->identification() != identification) break;
    ++end;
  }
  return pf::Range{start, end - start};
}

namespace {
// The run function works in offsets of the enclosing string, so its result is put back into the
// original location by replacing the fine offset alone. Invalid locations give the empty range.
LWTextLocationRange runAsLocationRange(const pf::AttributedString& root, LWTextLocation location,
                                       pf::Range (*run)(const pf::AttributedString&, uint32_t)) {
  if (!validTextLocation(root, location)) return LWTextLocationRangeMakeEmpty();
  pf::Ref<pf::AttributedString> enclosing = attributedStringEnclosingTextLocation(root, location);
  if (!enclosing) return LWTextLocationRangeMakeEmpty();
  pf::Range r = run(*enclosing, LWTextLocationGetFineOffset(location));
  return LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(location, r.location), r.length);
}
}  // namespace

LWTextLocationRange getCitationTextLocationRangeForTextLocation(const pf::AttributedString& root,
                                                                LWTextLocation location) {
  return runAsLocationRange(root, location, &getCitationRangeAtOffset);
}

LWTextLocationRange getHyperlinkTextLocationRangeForTextLocation(const pf::AttributedString& root,
                                                                 LWTextLocation location) {
  return runAsLocationRange(root, location, &getHyperlinkRangeAtOffset);
}

// Forward returns the unit at offset, backward the unit that ends at or spans the character before
// it.
pf::Range getQuantizedRangeForOffset(const pf::AttributedString& text, uint32_t offset, bool forward) {
  const uint32_t L = text.length();
  if (forward) {
    // A closing end-of-text character is kept out of forward units. With length 5 and that
    // character at 4, offset 3 gives {3, 1} and offset 4 gives {4, 0}.
    const uint32_t x = L && text.characterAtIndex(L - 1) == kLWEndOfTextCharacter ? 1 : 0;
    // Also ensures that offset + 1 is readable for the surrogate test below.
    if (offset + 1 + x < L) {
      const char16_t c = text.characterAtIndex(offset);
      if (c == kLWTableCharacter && tableAt(text, offset)) return getTableRangeAtOffset(text, offset);
      pf::Range run = inlineRunAt(text, offset);
      if (run.length) return run;
      if (isHigh(c) && isLow(text.characterAtIndex(offset + 1))) return pf::Range{offset, 2};
      return pf::Range{offset, 1};
    }
    return pf::Range{offset, offset + x < L ? 1u : 0u};
  }
  // Handling 0 and 1 here keeps the later read at offset - 2 in bounds. An offset past the end
  // gives {0, 0}.
  if (offset <= 1 || offset > L) return pf::Range{0, offset <= 1 ? offset : 0};
  const char16_t c = text.characterAtIndex(offset - 1);
  if (c == kLWTableCharacter && tableAt(text, offset - 1)) return getTableRangeAtOffset(text, offset - 1);
  pf::Range run = inlineRunAt(text, offset - 1);
  if (run.length) return run;
  if (isLow(c) && isHigh(text.characterAtIndex(offset - 2))) return pf::Range{offset - 2, 2};
  return pf::Range{offset - 1, 1};
}

// The start comes from a forward lookup and the end from a backward one. For a table at 4 to 6
// inside longer text, {5, 1} becomes {4, 3}.
pf::Range quantizeRange(const pf::AttributedString& text, pf::Range range) {
  const uint32_t start = getQuantizedRangeForOffset(text, range.location, true).location;
  const pf::Range back = getQuantizedRangeForOffset(text, range.location + range.length, false);
  uint32_t end = back.location + back.length;
  // A range end past the text makes the backward lookup return {0, 0}; this collapses the result
  // to an empty range at start instead of underflowing.
  if (end < start) end = start;
  return pf::Range{start, end - start};
}

LWTextLocationRange getQuantizedLocationRangeForTextLocation(const pf::AttributedString& root, LWTextLocation location,
                                                             bool backwards) {
  pf::Ref<pf::AttributedString> text = attributedStringAtTextLocation(root, location);
  if (!text) return LWTextLocationRangeMakeEmpty();
  pf::Range unit = getQuantizedRangeForOffset(*text, LWTextLocationGetFineOffset(location), !backwards);
  return LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(location, unit.location), unit.length);
}

// An empty result means the offset is already a valid boundary; a non-empty one is the unit it
// would split. For a table at 4 to 6, offset 4 gives {4, 0} and offset 5 gives {4, 3}.
pf::Range quantizeCharacterOffsetToRange(const pf::AttributedString& text, uint32_t o) {
  const uint32_t L = text.length();
  if (o == 0) return pf::Range{0, 0};
  if (o >= L) return pf::Range{o, 0};
  const char16_t c = text.characterAtIndex(o);
  pf::Range unit{o, 0};
  if (c == kLWTableCharacter && tableAt(text, o))
    unit = getTableRangeAtOffset(text, o);
  else
    unit = inlineRunAt(text, o);
  if (unit.length) return (o > unit.location && o < unit.location + unit.length) ? unit : pf::Range{o, 0};
  if (isHigh(text.characterAtIndex(o - 1)) && isLow(c)) return pf::Range{o - 1, 2};
  return pf::Range{o, 0};
}

// An offset at or past the end is first clamped to the leading edge of the last character, so both
// neighbours can be read.
LWCharacterEdge quantizeCharacterEdge(const pf::AttributedString& text, LWCharacterEdge edge,
                                      bool dontTrailParagraphEnd) {
  const uint32_t L = text.length();
  if (L == 0) return LWCharacterEdge{0, true};
  if (edge.fOffset >= L) edge = LWCharacterEdge{L - 1, true};
  const uint32_t o = edge.fOffset;
  if (o == 0) return edge;
  const char16_t p = text.characterAtIndex(o - 1), c = text.characterAtIndex(o);
  if (isHigh(p) && isLow(c)) edge = edge.fLeadingEdge ? LWCharacterEdge{o + 1, false} : LWCharacterEdge{o - 1, true};
  if (dontTrailParagraphEnd && !edge.fLeadingEdge && LWUDBCharacterIsParagraphBreak(p))
    edge = LWCharacterEdge{edge.fOffset - 1, true};
  // Distances use the original offset, so a hit replaces any earlier adjustment. For a run {4, 4},
  // offset 5 goes to the leading edge at 4, while the tie at 6 goes to the trailing edge at 8.
  auto nearerEnd = [&](pf::Range run) {
    const uint32_t s = run.location, e = run.location + run.length;
    if (o > s && o < e) edge = (o - s < e - o) ? LWCharacterEdge{s, true} : LWCharacterEdge{e, false};
  };
  if (p == kLWTableCharacter && c == kLWTableCharacter && tableAt(text, o)) nearerEnd(getTableRangeAtOffset(text, o));
  if (p == c && p != kLWTableCharacter) {
    pf::Range run = inlineRunAt(text, o);
    if (run.length) nearerEnd(run);
  }
  return edge;
}

// Only the key's presence matters, so neighbouring stretches with different values merge. Each end
// grows only if the character there has the key: with the key on 3 to 8, {5, 1} becomes {3, 6}. An
// empty range grows only when the characters on both sides have it.
pf::Range quantizeRangeToBounderiesOfKey(const pf::AttributedString& text, pf::Range range, const pf::String& key) {
  const uint32_t L = text.length();
  auto has = [&](uint32_t i) { return i < L && text.borrowedAttributeAtIndex(key, i) != nullptr; };
  bool S = false, E = false;
  if (range.length > 0) {
    S = has(range.location);
    E = has(range.location + range.length - 1);
  } else if (range.location > 0 && range.location < L) {
    S = E = has(range.location - 1) && has(range.location);
  }
  uint32_t start = range.location, end = range.location + range.length;
  if (E)
    while (end < L && has(end)) ++end;
  if (S)
    while (start > 0 && has(start - 1)) --start;
  return pf::Range{start, end - start};
}

// The author is taken from the first character of the range alone. Extension then continues across
// records by an equal author, whatever their kind, and stops at the first character without one.
pf::Range externCharacterInsertionDeletion(const pf::AttributedString& text, pf::Range range, const pf::String& key,
                                           bool extendBack, bool extendForward) {
  const uint32_t L = text.length();
  LWChangeAuthor* author =
      range.location < L ? authorOf(text.borrowedAttributeAtIndex(key, range.location)) : nullptr;
  if (!author) {
    pf::log("extendChangeRange:key:extendBack:extendForward: no change found in original range");
    return range;
  }
  auto sameAuthor = [&](uint32_t i) {
    LWChangeAuthor* other = authorOf(text.borrowedAttributeAtIndex(key, i));
    return other && other->isEqual(author);
  };
  uint32_t start = range.location, end = range.location + range.length;
  if (extendForward)
    while (end < L && sameAuthor(end)) ++end;
  if (extendBack)
    while (start > 0 && sameAuthor(start - 1)) --start;
  return pf::Range{start, end - start};
}

pf::Range getWordRangeAtOffset(const pf::AttributedString& text, uint32_t offset, bool excludeEOT) {
  const pf::String s = text.string();
  // The last character is dropped by position, without checking what it is.
  const uint32_t n = s.length() - (excludeEOT && s.length() ? 1 : 0);
  if (n == 0 || offset >= n) return pf::Range{offset, 0};
  // An inline run is returned whole; if there is none, the ordinary word search decides.
  if (LWUDBGetCharacterWordRole(s[offset]) == 19) {
    pf::Range run = inlineRunAt(text, offset);
    if (run.length) return run;
  }
  return LWBoundaries::wordRangeAtOffset(s.view(), offset, excludeEOT);
}

pf::Range rangeOfSectionWithTag(const pf::AttributedString& text, const pf::Object* tag) {
  return sectionWithTag(text, tag, false);
}

// The first matching section keeps its tag and is returned; later matches lose theirs.
pf::Range verifySectionTagUniqueness(pf::MutableAttributedString& text, const pf::Object* tag) {
  return sectionWithTag(text, tag, true);
}

}  // namespace LWAttributedStringBoundaries
