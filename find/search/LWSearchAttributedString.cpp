/*
 * Searches one attributed string together with the strings nested in it, such as citations,
 * hyperlinks and autotitles. LWSearchForRegex() and LWSearchAllForRegex() let
 * nextSegmentWithTextLocation() cut the text into segments, search those the match location allows
 * and turn an offset in a segment back into a text location. Inside a segment, SegmentSearch
 * either runs the regex and checks the formatting of its matches, or looks for formatting alone.
 * LWFindNextMarkedText() builds on this to visit marked runs in the main text and in notes in
 * reading order, or in reverse.
 */
#include "find/search/LWSearchAttributedString.h"

#include <algorithm>
#include <memory>

#include "editing/LWEditAttributedStringAdditions.h"
#include "find/actions/LWFindAction.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWMarkerType.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWTextLocationQueries.h"
#include "find/regex/LWRegexElements.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Values.h"

namespace {

// Formatting matches leave this character out when it is the last one of the text.
constexpr char16_t kEndOfText = 0x0003;

// Whether a searched value allows anything.
bool allowsAnyValue(const pf::Object* wanted) {
  // Such a key puts no condition on a run, so both attribute checks skip it before looking at the
  // run.
  if (!wanted || wanted == pf::Null::shared()) return true;
  auto* font = dynamic_cast<const LWCharacterFont*>(wanted);
  return font && font->isNullFont();
}

bool valueMatches(const pf::Object* actual, const pf::Object* wanted) {
  // The marker and font tests have to come before the comparison for equality, because a wanted
  // marker or font can be a pattern that is not equal to what it matches.
  if (actual == wanted) return true;
  // "Any marker" matches every marker but none.
  if (auto* marker = dynamic_cast<const LWMarkerType*>(wanted)) {
    auto* other = dynamic_cast<const LWMarkerType*>(actual);
    return other && marker->matchesMarker(other);
  }
  if (auto* pattern = dynamic_cast<const LWCharacterFont*>(wanted)) {
    auto* font = dynamic_cast<const LWCharacterFont*>(actual);
    return font && font->isEqualToGenericFont(pattern);
  }
  // A run that has no value, not even a default one, fails here.
  return actual && LWIsDeeplyEqual(actual, wanted, false);
}

// The value a run without one of its own has for a key: the value-0 variation and marker, else what the run's
// character style gives under its variation.
const pf::Object* defaultValue(const pf::String& key, const pf::Object* style, const pf::Object* variation) {
  // These two keys are answered before the style is looked at, so they have a default even for a
  // run without a character style.
  if (key == kCharacterStyleVariationKey) return LWCharacterStyleVariation::characterStyleVariationWithValue(0);
  if (key == kMarkerKey) return LWMarkerType::markerTypeWithValue(0);
  auto* characterStyle = dynamic_cast<const LWCharacterStyle*>(style);
  if (!characterStyle) return nullptr;
  // A missing variation, or one that is not an enumeration value, counts as variation 0.
  auto* v = dynamic_cast<const LWEnumerationValue*>(variation);
  return characterStyle->attributeForKey(key, v ? v->value() : 0);
}

}  // namespace

// The keys are joined by "and": one that fails rejects the run. An empty search accepts whatever
// it is given.
bool LWMatchSearchedAttributes(const pf::Dictionary* runAttributes, const pf::Dictionary* searched) {
  if (!searched || searched->isEmpty()) return true;
  for (const auto& [key, wanted] : *searched) {
    if (allowsAnyValue(wanted.get())) continue;
    const pf::Object* actual = runAttributes ? runAttributes->objectForKey(key) : nullptr;
    // A run with no dictionary is treated like one without a character style, which leaves
    // defaults for the variation and marker keys alone.
    if (!actual && runAttributes)
      actual = defaultValue(key, runAttributes->objectForKey(kCharacterStyleKey),
                            runAttributes->objectForKey(kCharacterStyleVariationKey));
    else if (!actual)
      actual = defaultValue(key, nullptr, nullptr);
    if (!valueMatches(actual, wanted.get())) return false;
  }
  return true;
}

bool LWMatchSearchedAttributesAtRange(const pf::AttributedString& text, const pf::Dictionary* searched,
                                      pf::Range range) {
  if (!searched || searched->isEmpty()) return true;
  // A range that is empty or starts past the end never enters the loop below and so counts as
  // matching.
  const uint32_t end = std::min(range.location + range.length, text.length());
  for (const auto& [key, wanted] : *searched) {
    if (allowsAnyValue(wanted.get())) continue;
    for (uint32_t at = range.location; at < end;) {
      pf::Range run;
      // Runs are taken for this one key, so a change in some other attribute does not split the
      // work.
      pf::Ref<pf::Object> own = text.attributeAtIndexLongestEffectiveRange(key, at, &run, pf::Range{at, end - at});
      const pf::Object* actual = own.get();
      if (!actual)
        actual = defaultValue(key, text.borrowedAttributeAtIndex(kCharacterStyleKey, run.location),
                              text.borrowedAttributeAtIndex(kCharacterStyleVariationKey, run.location));
      if (!valueMatches(actual, wanted.get())) return false;
      // Goes to the end of the run, but by at least one character, so the loop ends even on an
      // empty run.
      at = std::max(run.location + run.length, at + 1);
    }
  }
  return true;
}

namespace {

// Gives a formatting match the shape of a regex match: range 0 is the whole, the other nine are
// not found.
std::vector<pf::Range> wholeRunMatch(uint32_t start, uint32_t end) {
  std::vector<pf::Range> result(10, pf::Range{pf::NotFound, 0});
  result[0] = pf::Range{start, end - start};
  return result;
}

// A pattern that asks for formatting alone: the next stretch of whole runs with the searched formatting.
std::vector<pf::Range> findFormatting(const pf::AttributedString& text, const pf::Dictionary* searched,
                                      pf::Range range, bool backwards) {
  const uint32_t length = text.length();
  const uint32_t end = std::min(range.location + range.length, length);
  uint32_t foundStart = pf::NotFound, foundEnd = 0;
  if (!backwards) {
    for (uint32_t at = range.location; at < end;) {
      pf::Range run;
      pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(at, &run);
      if (LWMatchSearchedAttributes(attributes.get(), searched)) {
        // The first matching run sets the start and those after it push the end, until a run
        // fails. Searching bold over 0-5 bold, 5-9 bold italic and 9-20 plain gives 0-9.
        if (foundStart == pf::NotFound) foundStart = run.location;
        foundEnd = run.location + run.length;
      } else if (foundStart != pf::NotFound) {
        break;
      }
      at = run.location + run.length;
    }
    // Drops the closing character from the match. If it was the whole stretch, start and end are
    // now equal and the result is empty.
    if (foundEnd == length && length > 1 && text.characterAtIndex(length - 1) == kEndOfText) --foundEnd;
  } else {
    uint32_t at = end;
    // Backwards the closing character is stepped over at the start instead.
    if (at == length && length >= 2 && text.characterAtIndex(length - 1) == kEndOfText) --at;
    while (at > range.location) {
      pf::Range run;
      // `at` is an exclusive end, so the run is looked up by the character before it.
      pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(at - 1, &run);
      if (LWMatchSearchedAttributes(attributes.get(), searched)) {
        // The nearest matching run sets the end, cut at `at`, and farther ones move the start
        // down. With bold over 0-5 and 5-9, a search back from 7 gives 0-7.
        if (foundStart == pf::NotFound) foundEnd = std::min(run.location + run.length, at);
        foundStart = run.location;
      } else if (foundStart != pf::NotFound) {
        break;
      }
      at = run.location;
    }
  }
  if (foundStart == pf::NotFound || foundStart >= foundEnd) return {};
  return wholeRunMatch(foundStart, foundEnd);
}

}  // namespace

namespace {

// The searches inside one segment: the text's characters and the pattern set up once, then every match asked for in
// turn.
class SegmentSearch {
 public:
  SegmentSearch(const pf::AttributedString& text, const LWRegexGroup* regex, uint16_t options,
                const pf::Dictionary* searched, pf::Range limits, LWRegexWorkBudget* budget)
      : text_(text), regex_(regex), options_(options), searched_(searched), budget_(budget),
        formattingAlone_(regex->isAnything()) {
    // Forces the limits into the text, which find() relies on when it clamps. For a text of length
    // 10, limits 8 + 5 become 8 + 2, and 12 + 5 become the empty range at 10.
    const uint32_t end = std::min(limits.location + limits.length, text.length());
    limits_ = pf::Range{std::min(limits.location, end), end - std::min(limits.location, end)};
  }

  // The next match inside the limits from `offset` (forwards) or before it (backwards) with the searched
  // formatting.
  std::vector<pf::Range> find(uint32_t offset, bool backwards) {
    const uint32_t end = limits_.location + limits_.length;
    offset = std::clamp(offset, limits_.location, end);
    // No regex runs in this case, so neither the plain string nor the searcher is built, and the
    // budget is not drawn on.
    if (formattingAlone_)
      return findFormatting(text_, searched_,
                            backwards ? pf::Range{limits_.location, offset - limits_.location}
                                      : pf::Range{offset, end - offset},
                            backwards);
    // Made on the first call and kept, so later calls on the same segment do not set it up again.
    if (!searcher_) {
      plain_ = text_.string();
      searcher_ = std::make_unique<LWRegexSearcher>(*regex_, plain_, &text_, limits_, options_, budget_);
    }
    while (true) {
      std::vector<pf::Range> match = searcher_->find(offset, backwards);
      // An empty result can also mean that the budget ran out; the callers look at the budget to
      // tell the two apart.
      if (match.empty() || LWMatchSearchedAttributesAtRange(text_, searched_, match[0])) return match;
      // A match without the searched formatting is passed over.
      if (backwards) {
        // Backwards the next try has to end before this match starts. If the start is not below
        // the offset, the search would not move, so it gives up.
        if (match[0].location >= offset) return {};
        offset = match[0].location;
        if (offset <= limits_.location) return {};
      } else {
        // Goes on one character after the start rather than after the end, so overlapping matches
        // get their turn. For "aa" in "aaa" with the last two characters bold, the match at 0
        // fails and the one at 1 is found.
        offset = match[0].location + 1;
        if (offset >= end) return {};
      }
    }
  }

 private:
  // Text, regex and searched attributes are borrowed and have to outlive this object.
  const pf::AttributedString& text_;
  const LWRegexGroup* regex_;
  uint16_t options_;
  const pf::Dictionary* searched_;
  // May be null, which means that no work is counted by the caller.
  LWRegexWorkBudget* budget_;
  bool formattingAlone_;
  pf::Range limits_;
  pf::String plain_;
  std::unique_ptr<LWRegexSearcher> searcher_;
};

}  // namespace

std::vector<pf::Range> LWSearchForRegexInRange(const pf::AttributedString& text, const LWRegexGroup* regex,
                                               uint16_t options, const pf::Dictionary* searched, pf::Range range,
                                               bool backwards, LWRegexWorkBudget* budget) {
  // A single search from the edge of the range that the direction starts at. The regex must not be
  // null, since the constructor asks it whether it is formatting alone.
  return SegmentSearch(text, regex, options, searched, range, budget)
      .find(backwards ? range.location + range.length : range.location, backwards);
}

namespace {

// Whether a segment at this location is searched under the match location.
bool segmentSearched(LWTextLocation at, uint16_t matchLocation) {
  // The segment walk can return text that was not asked for, such as plain text when just
  // hyperlinks are wanted, so the type is tested again here.
  switch (LWTextLocationInlineType(at)) {
    case kLWInlineLocationNone: return matchLocation & LWMatchLocationDocumentText;
    // Autotitles inside table cells are never searched.
    case kLWInlineLocationAutotitle: return (matchLocation & LWMatchLocationAutotitles) && !LWTextLocationInTable(at);
    case kLWInlineLocationCitation: return matchLocation & LWMatchLocationCitations;
    case kLWInlineLocationHyperlink: return matchLocation & LWMatchLocationHyperlinks;
    // Other inline types are walked over but not searched.
    default: return false;
  }
}

}  // namespace

std::vector<pf::Range> LWSearchForRegex(const pf::AttributedString& root, const LWRegexGroup* regex,
                                        const pf::Dictionary* searched, uint16_t options, LWTextLocation* location,
                                        bool backwards, uint16_t matchLocation, const LWAutotitleSetup* autotitleSetup,
                                        LWRegexWorkBudget* budget) {
  // The caller's location is written on a match or a spent budget and otherwise keeps its old
  // value, so callers have to go by the returned ranges.
  LWTextLocation at = *location;
  pf::Range range;
  while (const pf::AttributedString* segment = nextSegmentWithTextLocation(
             root, &at, &range, backwards, matchLocation & LWMatchLocationCitations,
             matchLocation & LWMatchLocationHyperlinks, matchLocation & LWMatchLocationAutotitles, autotitleSetup)) {
    if (segmentSearched(at, matchLocation)) {
      std::vector<pf::Range> match =
          LWSearchForRegexInRange(*segment, regex, options, searched, range, backwards, budget);
      if (!match.empty()) {
        *location = LWTextLocationMakeByChangingFineOffset(at, match[0].location);
        // The ranges are relative to the segment, not to the root string; the location just
        // written names the segment.
        return match;
      }
      // Has to come before the step to the next segment, or the rest of this one would be lost to
      // the next slice.
      if (budget && budget->exhausted) {
        // The search goes on from the start it was trying, in the next slice of work.
        *location = LWTextLocationMakeByChangingFineOffset(at, budget->resumeOffset);
        return {};
      }
    }
    // `range` is the piece of the segment just dealt with, so stepping over its length, negative
    // backwards, brings the walk to the next one.
    at = LWTextLocationStepCharacters(at, backwards ? -int32_t(range.length) : int32_t(range.length));
  }
  return {};
}

void LWSearchAllForRegex(const pf::AttributedString& root, const LWRegexGroup* regex, const pf::Dictionary* searched,
                         uint16_t options, uint16_t matchLocation, const LWAutotitleSetup* autotitleSetup,
                         const std::function<void(LWTextLocation, std::vector<pf::Range>&&)>& found,
                         LWRegexWorkBudget* budget, LWTextLocation* stoppedAt) {
  // Listing starts at the top and runs forwards, whatever place an earlier search had reached.
  LWTextLocation at = LWTextLocationMakePlain(0);
  pf::Range range;
  while (const pf::AttributedString* segment = nextSegmentWithTextLocation(
             root, &at, &range, false, matchLocation & LWMatchLocationCitations,
             matchLocation & LWMatchLocationHyperlinks, matchLocation & LWMatchLocationAutotitles, autotitleSetup)) {
    if (segmentSearched(at, matchLocation)) {
      // Every match of this segment, each search going on after the last match.
      const uint32_t end = range.location + range.length;
      // One object for the whole segment, so that the regex searcher is set up once and not again
      // for each match.
      SegmentSearch search(*segment, regex, options, searched, range, budget);
      for (uint32_t offset = range.location; offset < end;) {
        std::vector<pf::Range> match = search.find(offset, false);
        if (match.empty()) break;
        // Worked out before the ranges are handed away. A match at 4 of length 3 continues at 7,
        // an empty one at 4 continues at 5. Empty matches are handed over too, so a receiver that
        // does not want them has to drop them.
        offset = std::max(match[0].location + match[0].length, match[0].location + 1);
        // The ranges go as an rvalue reference, so they are still in place when their first
        // location is read for the other argument.
        found(LWTextLocationMakeByChangingFineOffset(at, match[0].location), std::move(match));
      }
      // The loop above also stops on an empty result from a spent budget; this keeps that from
      // passing for the end of the segment.
      if (budget && budget->exhausted) {
        if (stoppedAt) *stoppedAt = LWTextLocationMakeByChangingFineOffset(at, budget->resumeOffset);
        return;
      }
    }
    at = LWTextLocationStepCharacters(at, int32_t(range.length));
  }
}

// Wraps the string in a group with one literal and searches plain text, without options or
// formatting. Backwards the answer stays in the backward form.
LWTextLocation LWSearchForString(const pf::AttributedString& root, const pf::String& string, LWTextLocation from,
                                 bool backwards) {
  std::vector<pf::Ref<LWRegex>> elements;
  elements.push_back(LWRegexLiteral::literalWithString(string));
  pf::Ref<LWRegexGroup> group = LWRegexGroup::groupWithElements(std::move(elements));
  LWTextLocation location = from;
  if (LWSearchForRegex(root, group.get(), nullptr, 0, &location, backwards, LWMatchLocationDocumentText, nullptr)
          .empty())
    return LWTextLocationMakeNotFound();
  return location;
}

LWTextLocation LWSearchForNextInlineImage(const pf::AttributedString& root, LWTextLocation from, bool backwards) {
  const pf::String image = pf::String::withCharacter(kLWInlineImageCharacter);
  LWTextLocation at = from;
  pf::Range range;
  while (const pf::AttributedString* segment =
             nextSegmentWithTextLocation(root, &at, &range, backwards, false, false, false, nullptr)) {
    // Images are looked for in the text itself; inline segments are stepped over like searched
    // ones.
    if (!LWTextLocationIsInlineLocation(at)) {
      pf::Range found = segment->string().rangeOfString(image, backwards ? unsigned(pf::BackwardsSearch) : 0u, range);
      if (!found.isNotFound()) return LWTextLocationMakeByChangingFineOffset(at, found.location);
    }
    at = LWTextLocationStepCharacters(at, backwards ? -int32_t(range.length) : int32_t(range.length));
  }
  return LWTextLocationMakeNotFound();
}

uint32_t LWSearchForTable(const pf::String& string, uint32_t offset, bool backwards) {
  static const pf::String table = pf::String::withCharacter(kLWTableCharacter);
  // An offset past the end is read as the end. Forwards a table character at the offset counts,
  // backwards it does not: with tables at 3 and 8, offset 8 gives 8 forwards and 3 backwards.
  offset = std::min(offset, string.length());
  pf::Range found = backwards ? string.rangeOfString(table, pf::BackwardsSearch, pf::Range{0, offset})
                              : string.rangeOfString(table, 0, pf::Range{offset, string.length() - offset});
  // Callers have to test for 0x7FFFFFFF as the answer for "no table".
  return found.isNotFound() ? 0x7FFFFFFFu : found.location;
}

// Cuts a range down to the part at its near edge that carries one marker value. With marker A on
// 10-14 and B on 14-20, the range 10-20 gives 10-14 forwards and 14-20 backwards. The range has to
// be in the forward form.
LWTextLocationRange LWExtractSingleMarkerLocationRange(const pf::AttributedString& root, LWTextLocationRange range,
                                                       bool backwards, pf::Ref<pf::Object>* markerType) {
  if (markerType) *markerType = nullptr;
  pf::Ref<pf::AttributedString> text = attributedStringAtTextLocation(root, range.location);
  const uint32_t start = LWTextLocationGetFineOffset(range.location);
  // An empty range, or one whose string is not found, gives an empty range at the same place and
  // leaves the marker type null.
  if (!text || range.length == 0 || start >= text->length()) return LWTextLocationRangeMake(range.location, 0);
  const uint32_t end = std::min(start + range.length, text->length());
  const uint32_t at = backwards ? end - 1 : start;
  pf::Range run;
  pf::Ref<pf::Object> marker =
      text->attributeAtIndexLongestEffectiveRange(kMarkerKey, at, &run, pf::Range{start, end - start});
  // Null when the characters have no marker. The returned range then covers the unmarked stretch
  // and is not empty, so the marker type has to be looked at as well.
  if (markerType) *markerType = marker;
  return LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(range.location, run.location), run.length);
}

namespace {

constexpr uint16_t kMarkedTextLocation = 0x35;

// Puts no condition on the characters, so the marker dictionary does the selecting.
pf::Ref<LWRegexGroup> anythingGroup() {
  return LWRegexGroup::groupWithElements({LWRegexAnything::anything()}, "", false, true, false, 1, 1, true);
}

// valueMatches() treats this value as a pattern. A run without a marker is compared by its
// default, the marker with value 0.
pf::Ref<pf::Dictionary> anyMarker() {
  return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::anyMarkerType())}});
}

// The next run of marked text (any marker type but none) from a location.
bool markedRunSearch(const pf::AttributedString& text, LWTextLocation* location, bool backwards,
                     const LWAutotitleSetup* setup, std::vector<pf::Range>* match) {
  static const pf::Ref<LWRegexGroup> anything = anythingGroup();
  static const pf::Ref<pf::Dictionary> marker = anyMarker();
  *match = LWSearchForRegex(text, anything.get(), marker.get(), 0, location, backwards, kMarkedTextLocation, setup);
  return !match->empty();
}

}  // namespace

// Keeps two places: `mainAt` in the main text and, while `note` is set, `inNote` in that note. The
// loop searches the current note if there is one, else compares the next note character with the
// next marked run in the main text and takes whichever comes first.
LWTextLocationRange LWFindNextMarkedText(const pf::AttributedString& root, LWTextLocationRange start,
                                         const LWDocumentPart* part, pf::Ref<LWDocumentPart>* foundPart,
                                         bool backwards, const LWAutotitleSetup* autotitleSetup) {
  const LWTextLocationRange notFound = LWTextLocationRangeMake(LWTextLocationMakeNotFound(), 0);
  if (foundPart) *foundPart = nullptr;
  const uint32_t length = root.length();
  const int32_t type = part ? part->type() : 0;
  // Only a start in a note or the main column is used; from another part the search begins at the
  // edge of the main text.
  if (type != LWDocumentPart::kDPNote && type != LWDocumentPart::kDPMainColumn)
    start = LWTextLocationRangeMake(LWTextLocationMakePlain(backwards ? length : 0), 0);

  pf::Ref<LWNote> note = type == LWDocumentPart::kDPNote && part ? pf::Ref<LWNote>(part->note()) : nullptr;
  LWTextLocation inNote{};
  LWTextLocation mainAt;
  // A selection that is exactly one marked run holding a note character goes into that note first.
  bool entered = false;
  // Needed because a run that starts before a note character inside it is returned first. The next
  // call then gets that run as its selection, and going on after it would miss the note.
  if (start.length > 0 && type != LWDocumentPart::kDPNote && !LWTextLocationIsInlineLocation(start.location)) {
    pf::Ref<pf::Object> markerType;
    LWTextLocationRange single = LWExtractSingleMarkerLocationRange(root, start, backwards, &markerType);
    // The selection has to be one whole marked run; a part of the range with a different marker
    // makes the two differ.
    if (markerType && LWTextLocationRangesEqual(single, start)) {
      LWTextLocation from = backwards ? LWTextLocationRangeGetLocationAfter(start) : start.location;
      LWTextLocation character = searchForNextNoteStartingAt(root, from, nullptr, backwards);
      // The comparison with the selection needs the forward form.
      if (backwards && !LWTextLocationNotFound(character)) character = LWTextLocationAdaptFromBackwards(character);
      if (!LWTextLocationNotFound(character) && LWTextLocationWithinRange(character, start)) {
        note = noteAtTextLocation(root, character);
        if (note) {
          mainAt = character;
          // A note is entered at the end the direction starts from.
          inNote = LWTextLocationMakePlain(backwards && note->text() ? note->text()->length() : 0);
          entered = true;
        }
      }
    }
  }
  if (!entered) {
    // Goes on beyond the selection on the side of the search, so that the selected run is not
    // found again.
    const LWTextLocation after = backwards ? start.location : LWTextLocationRangeGetLocationAfter(start);
    if (note) {
      pf::Ref<LWDocumentPart> copy = pf::cast<LWDocumentPart>(part->copy());
      // For a start inside a note, the place of its character is needed too, because the search
      // returns to the main text there once the note is done. The lookup gets a copy, so the
      // caller's part stays untouched.
      mainAt = findNoteTextLocationWithDocumentPart(root, *copy);
      inNote = after;
    } else {
      mainAt = after;
    }
  }

  std::vector<pf::Range> match;
  // Bounds the loop to 1,048,576 passes; after that the answer is "not found".
  for (int guard = 0; guard < 1 << 20; ++guard) {
    const uint32_t at = LWTextLocationRootOffset(mainAt);
    if (LWTextLocationNotFound(mainAt) || (backwards ? at == 0 : at >= length)) break;
    if (note) {
      LWTextLocation location = inNote;
      if (note->text() && markedRunSearch(*note->text(), &location, backwards, nullptr, &match)) {
        if (foundPart) *foundPart = LWDocumentPart::documentPartWithNote(note, mainAt);
        LWTextLocationRange run = LWTextLocationRangeMake(location, match[0].length);
        // Neighbouring runs with different markers all match "any marker" and come back as one
        // stretch, so it is cut down to a single marker.
        return LWExtractSingleMarkerLocationRange(*note->text(), run, backwards);
      }
      // Forwards the note's character has to be passed, or the same note would be entered again.
      if (!backwards) mainAt = LWTextLocationStepOneCharacter(mainAt);
      note = nullptr;
      continue;
    }
    // Both searches start from the same place, and the run search works on a copy so that `mainAt`
    // stays put until one of them is chosen.
    LWTextLocation noteCharacter = searchForNextNoteStartingAt(root, mainAt, nullptr, backwards);
    LWTextLocation location = mainAt;
    const bool matched = markedRunSearch(root, &location, backwards, autotitleSetup, &match);
    const bool hasNote = !LWTextLocationNotFound(noteCharacter);
    if (!matched && !hasNote) return notFound;
    bool enterNote = !matched;
    if (matched && hasNote) {
      if (!backwards) {
        // At equal places the note goes first. A note character at 12 comes before a run starting
        // at 12, but after a run starting at 5, even one that contains it.
        enterNote = LWTextLocationsCompare(noteCharacter, location) <= 0;
      } else {
        LWTextLocation noteEnd = LWTextLocationStepOneCharacter(LWTextLocationAdaptFromBackwards(noteCharacter));
        LWTextLocation matchEnd = LWTextLocationStepCharacters(LWTextLocationAdaptFromBackwards(location),
                                                               static_cast<int32_t>(match[0].length));
        // Backwards the ends decide. A note character at 12 ends at 13, so it goes before a run
        // over 5-13 but after one over 5-20.
        enterNote = LWTextLocationsCompare(noteEnd, matchEnd) >= 0;
      }
    }
    if (enterNote) {
      mainAt = noteCharacter;
      LWTextLocation forward = backwards ? LWTextLocationAdaptFromBackwards(noteCharacter) : noteCharacter;
      // The lookup needs the forward form, while `mainAt` keeps the form of the search direction.
      note = noteAtTextLocation(root, forward);
      inNote = LWTextLocationMakePlain(backwards && note && note->text() ? note->text()->length() : 0);
      if (!note) {
        // A note character without its note: step over it.
        mainAt = backwards ? noteCharacter : LWTextLocationStepOneCharacter(noteCharacter);
        if (backwards && LWTextLocationRootOffset(mainAt) == LWTextLocationRootOffset(noteCharacter)) break;
      }
      continue;
    }
    if (foundPart) *foundPart = LWDocumentPart::mainColumnPart();
    LWTextLocation forward = backwards ? LWTextLocationAdaptFromBackwards(location) : location;
    // The range is in the forward form by now; `backwards` just picks which end of the stretch the
    // single marker is taken from.
    return LWExtractSingleMarkerLocationRange(root, LWTextLocationRangeMake(forward, match[0].length), backwards);
  }
  return notFound;
}
