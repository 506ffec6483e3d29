/*
 * Finds matches throughout a document string and replaces them where they lie, whether in plain
 * text, table cells or the text of inline elements. A search first gathers locations and ranges on
 * the unedited string; the replacing pass then walks them from last to first, which keeps the
 * remaining locations valid. Each match is compiled against its innermost text, put in place
 * tracked or untracked, and written back through whatever holds it: the root, a copied table's
 * cell, or a rebuilt inline element. LWReplaceState carries the table copy from one match to the
 * next, so it belongs to one root string and one pass. Changes in length are handed back so that
 * the reported ranges can be adjusted.
 */
#include "find/replace/LWReplaceInAttributedString.h"

#include <algorithm>

#include "editing/LWBoundaries.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "editing/attributes/LWSADeepAttributeApplication.h"
#include "find/replace/LWRegexReplacement.h"
#include "find/search/LWSearchAttributedString.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/objects/LWHyperlink.h"
#include "model/tables/LWTable.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWMarkerType.h"
#include "platform/foundation/Values.h"

namespace {

// A missing value and the shared Null object are treated alike: the replace formatting then has
// nothing to apply for that key.
bool isNull(const pf::Object* value) { return !value || value == pf::Null::shared(); }

// Track mode of one replacement: 0 untracked, 1 a formatting change by an author, 2 a tracked text change.
int trackMode(const LWRegexGroup* replaceExpression, LWChangeAuthor* author) {
  // This is only the starting mode: LWReplaceCharactersInLocation lowers it to 0 for inline
  // elements that the same author inserted.
  if (!author) return 0;
  return LWRegexIsReplaceFoundAlone(replaceExpression) ? 1 : 2;
}

// Puts a replacement over a range of a string, tracked or not; answers the change in length.
int32_t put(pf::MutableAttributedString& text, pf::Range range, const pf::AttributedString& replacement, int mode,
            LWChangeAuthor* author, double timeStamp, bool hideDeletions, bool insideTable,
            LWAutotitleSetup* autotitleFlow) {
  // Mode 1 takes the plain path below like mode 0, because its author was already passed on when
  // the replacement was compiled and formatted.
  if (mode == 2)
    return LWTrackChangesReplaceCharactersInRange(text, range, replacement, author, timeStamp, hideDeletions,
                                                  insideTable, autotitleFlow);
  text.replaceCharacters(range, replacement);
  // Both lengths are made signed before subtracting, so a shorter replacement gives a negative
  // change: 3 characters over 5 answer -2.
  return static_cast<int32_t>(replacement.length()) - static_cast<int32_t>(range.length);
}

// The author of the insertion record at a location of the root text, when text there was inserted tracked.
LWChangeAuthor* insertionAuthorAt(const pf::AttributedString& root, LWTextLocation location) {
  // The location points into the inline element's own text, while the insertion record is an
  // attribute of the characters that carry the element. Stepping out of the inline part reaches
  // those characters.
  pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(root, LWTextLocationStepOutOfInline(location));
  auto* record = attributes ? attributes->objectForKeyOfClass<LWCharacterInsertionDeletion>(kCharacterInsertionKey)
                            : nullptr;
  return record ? record->author() : nullptr;
}

// Compiles and puts the replacement inside an inline element's own text (a mutable copy); answers the change.
int32_t replaceInInlineText(pf::MutableAttributedString& source, const std::vector<pf::Range>& match,
                            const LWRegexGroup* replaceExpression, const pf::Dictionary* replaceAttributes,
                            int mode, LWAutotitleSetup* autotitleFlow, LWChangeAuthor* author, double timeStamp,
                            bool hideDeletions, bool insideTable) {
  // The author goes into the formatting only in mode 1. In mode 2 the tracked edit in put records
  // the author, and in mode 0 nothing is recorded.
  pf::Ref<pf::MutableAttributedString> replacement = LWRegexCompileReplacement(
      replaceExpression, source, match, replaceAttributes, autotitleFlow, mode == 1 ? author : nullptr, timeStamp);
  // The ranges of the match refer to `source` before this edit, so the replacement has to be
  // compiled first.
  return put(source, match[0], *replacement, mode, author, timeStamp, hideDeletions, insideTable, autotitleFlow);
}

}  // namespace

// Answers null when the offset is past the text, when no table is attached there, or when the cell
// index is out of range. The cell pointer stays usable only while `state` keeps the same table; a
// call for another table replaces it.
LWTableCell* LWEditableTableCellForTextLocation(pf::MutableAttributedString& root, LWTextLocation location,
                                                LWReplaceState& state) {
  const uint32_t tableOffset = LWTextLocationGetTableOffset(location);
  // Matches in the same table find the copy already in place and skip this block. The offset can
  // serve as the table's identity because edits run from the back: later text has been dealt with,
  // and edits inside cells leave the table on its one character.
  if (!state.table || state.tableOffset != tableOffset) {
    if (tableOffset >= root.length()) return nullptr;
    auto* table = pf::cast<LWTable>(root.borrowedAttributeAtIndex(kInlineTableKey, tableOffset));
    if (!table) return nullptr;
    // Copied before the attribute is set, because `table` is only borrowed from the root and may
    // not outlive its replacement there. It is not used after that.
    pf::Ref<LWTable> copy = table->tableCopy();
    root.addAttribute(kInlineTableKey, copy, pf::Range{tableOffset, 1});
    // The state changes only once the copy is set, so the early returns above leave the previous
    // table in it.
    state.table = copy;
    state.tableOffset = tableOffset;
  }
  // The copy owns its cells for as long as the state holds it.
  const uint32_t cellIndex = LWTextLocationGetLocationInTable(location).cellIndex;
  if (cellIndex >= state.table->cells().size()) return nullptr;
  return state.table->cells()[cellIndex].get();
}

int32_t LWTrackChangesReplaceCharactersInRange(pf::MutableAttributedString& text, pf::Range range,
                                               const pf::AttributedString& replacement, LWChangeAuthor* author,
                                               double /*timeStamp*/, bool hideDeletions, bool insideTable,
                                               LWAutotitleSetup* autotitleFlow) {
  // The string itself is wrapped as an editable string for the two tracked edits and handed back after.
  const uint32_t before = text.length();
  pf::Ref<LWString> string = LWString::wrapping(pf::Ref<pf::MutableAttributedString>(&text), insideTable);
  {
    // The inner block closes the modification before the string is detached below.
    const LWString::Modification modification(*string);
    // `left` is what remains of the removed range, and the insertion goes at its end. For {4, 3},
    // text that stays marked gives {4, 3} and an insertion at 7; text really taken out gives {4,
    // 0} and an insertion at 4.
    pf::Range left = LWStringRemoveCharactersInRange(*string, range, author, hideDeletions, true);
    LWStringInsertAttributedCharacters(*string, replacement, left.location + left.length, true, author, true,
                                       autotitleFlow);
  }
  string->detachMutableAttributedString();
  // Measured on the text itself, since the deletion may leave its characters in place: 5 new
  // characters for 3 old ones change the length by 5 if the old ones stay and by 2 if they go.
  return static_cast<int32_t>(text.length()) - static_cast<int32_t>(before);
}

void LWApplyReplaceAttributes(pf::MutableAttributedString& text, const pf::Dictionary* replaceAttributes,
                              LWAutotitleSetup* autotitleFlow, LWChangeAuthor* author, double timeStamp) {
  if (!replaceAttributes) return;
  // This range is used by all steps below, so none of them may change the length of the text.
  const pf::Range all{0, text.length()};
  const pf::Object* style = replaceAttributes->objectForKey(kCharacterStyleKey);
  const pf::Object* variation = replaceAttributes->objectForKey(kCharacterStyleVariationKey);
  // Clearing has to come before anything is applied, or it would take the new values away again. A
  // style or variation that is Null does not trigger it, and the local formatting then stays.
  if ((style && !isNull(style)) || (variation && !isNull(variation))) {
    deepRemoveCharacterOverrides(text, false, author, timeStamp, autotitleFlow);
    if (!isNull(style))
      deepApplyAttribute(text, kCharacterStyleKey, pf::Ref<pf::Object>(const_cast<pf::Object*>(style)), all, false,
                         false, author, timeStamp, autotitleFlow);
    if (!isNull(variation))
      deepApplyAttribute(text, kCharacterStyleVariationKey, pf::Ref<pf::Object>(const_cast<pf::Object*>(variation)),
                         all, false, false, author, timeStamp, autotitleFlow);
  }
  // Markers and fonts are held back for the steps below: a marker may mean removal, and a font
  // needs its own apply call. Null values are skipped, leaving the text's present value alone.
  for (const auto& [key, value] : *replaceAttributes) {
    if (key == kMarkerKey || isNull(value.get()) || dynamic_cast<const LWCharacterFont*>(value.get())) continue;
    deepApplyAttribute(text, key, value, all, false, false, author, timeStamp, autotitleFlow);
  }
  if (auto* marker = replaceAttributes->objectForKeyOfClass<LWMarkerType>(kMarkerKey)) {
    if (marker->value() != 0)
      deepApplyAttribute(text, kMarkerKey, pf::Ref<pf::Object>(marker), all, false, false, author, timeStamp,
                         autotitleFlow);
    else
      deepRemoveAttributes(text, {kMarkerKey}, all, false, false, author, timeStamp, autotitleFlow);
  }
  // The two font keys are looked up by name, so a font value stored under a different key is not
  // applied. A null font leaves the present font as it is.
  for (const pf::String& key : {kCharacterMainFontKey, kCharacterSecondaryFontKey}) {
    auto* font = replaceAttributes->objectForKeyOfClass<LWCharacterFont>(key);
    if (font && !font->isNullFont()) deepApplyCharacterFont(text, font, key, all, false, author, timeStamp, autotitleFlow);
  }
}

// Tries the inline kinds first and falls through to plain text. Inline text is never edited in
// place: a copy is changed, a new element is built from it, and the run carrying the old element
// is replaced. The answer is the change in the innermost text, which can differ from the change in
// the root. It is 0 both when the lengths are equal and when the place could not be resolved.
int32_t LWReplaceCharactersInLocation(pf::MutableAttributedString& root, LWTextLocation location,
                                      const std::vector<pf::Range>& match, const LWRegexGroup* replaceExpression,
                                      const pf::Dictionary* replaceAttributes, LWReplaceState& state,
                                      bool patchPagesAndSections, LWAutotitleSetup* autotitleFlow,
                                      const std::function<void(const LWAutotitle&)>& onXRefTarget,
                                      LWChangeAuthor* author, double timeStamp, bool hideDeletions) {
  if (match.empty()) return 0;
  int mode = trackMode(replaceExpression, author);
  const int32_t type = LWTextLocationInlineType(location);

  if (type == kLWInlineLocationAutotitle) {
    const uint32_t offset = LWTextLocationGetAutotitleOffset(location);
    pf::Ref<LWAutotitle> autotitle = autotitleAtTextLocation(root, location);
    // `run` is the stretch of root characters that carries the autotitle, while the ranges of the
    // match count inside its title. The two must not be mixed.
    const pf::Range run = getAutotitleRangeAtOffset(root, offset);
    if (!autotitle || !autotitle->attributedTitle() || run.length == 0) return 0;
    // Text that this author inserted is already recorded as a whole, so a change within it gets no
    // record of its own. This turns off formatting records too.
    if (author && insertionAuthorAt(root, location) == author) mode = 0;
    auto title = pf::make<pf::MutableAttributedString>(*autotitle->attributedTitle());
    const int32_t change = replaceInInlineText(*title, match, replaceExpression, replaceAttributes, mode,
                                               autotitleFlow, author, timeStamp, hideDeletions, false);
    LWAutotitleFlow* flow = autotitleFlow ? autotitleFlow->autotitleFlowForSpec(autotitle->streamSpec()) : nullptr;
    // The model length is worked out again from the edited title, and from the flow's regular
    // format when a setup was given.
    const uint32_t length = LWCalculateAutotitleModelLength(title.get(), flow ? flow->regularFormat() : nullptr);
    pf::Ref<LWAutotitle> changed = autotitle->autotitleByReplacingAttributedTitle(*title, length);
    // The listener is called before the root is updated, so it has to use the autotitle it is
    // handed; the root still holds the old one.
    if (!changed->xRefTargetID().isEmpty() && onXRefTarget) onXRefTarget(*changed);
    // The attributes of the old run are read while it still exists and passed to the new model
    // string.
    root.replaceCharacters(run, *changed->modelString(root.attributesAtIndex(run.location).get()));
    return change;
  }

  if (type == kLWInlineLocationCitation || type == kLWInlineLocationHyperlink) {
    const bool inTable = LWTextLocationInTable(location);
    pf::Ref<LWExternalCitation> citation;
    pf::Ref<LWHyperlink> link;
    // Points into the citation or link, so the references above are declared out here to keep the
    // owner alive until the text is copied.
    const pf::AttributedString* rendered = nullptr;
    if (type == kLWInlineLocationCitation) {
      citation = citationAtTextLocation(root, location);
      if (citation) rendered = citation->renderedString();
    } else {
      link = hyperlinkAtTextLocation(root, location);
      if (link) rendered = link->renderedString();
    }
    // Covers both an element that was not found and one without rendered text.
    if (!rendered) return 0;
    // The string that holds the element's run: the root text, or the editable cell of the table copy.
    pf::MutableAttributedString* holder = &root;
    if (inTable) {
      LWTableCell* cell = LWEditableTableCellForTextLocation(root, location, state);
      if (!cell) return 0;
      holder = cell->willChangeContents();
    }
    // Counted in `holder`: inside a table it is an offset in the cell's text, otherwise one in the
    // root.
    const uint32_t at = LWTextLocationGetFineOffset(LWTextLocationStepOutOfInline(location));
    const pf::Range run = type == kLWInlineLocationCitation ? getCitationRangeAtOffset(*holder, at)
                                                            : getHyperlinkRangeAtOffset(*holder, at);
    if (run.length == 0) return 0;
    if (author && insertionAuthorAt(root, location) == author) mode = 0;
    // The match was made on the rendered text, so its ranges fit this copy and not the characters
    // in `holder`.
    auto text = pf::make<pf::MutableAttributedString>(*rendered);
    const int32_t change = replaceInInlineText(*text, match, replaceExpression, replaceAttributes, mode,
                                               autotitleFlow, author, timeStamp, hideDeletions, inTable);
    pf::Ref<pf::AttributedString> model;
    // Taken before the run is replaced, so that the rebuilt element gets the formatting of its
    // surroundings.
    pf::Ref<pf::Dictionary> surrounding = holder->attributesAtIndex(run.location);
    if (citation) {
      model = citation->citationBySettingNewRenderedString(*text)->modelString(surrounding.get());
    } else {
      // The rendered text ends with the inline terminator, which is not part of the display text.
      auto display = text->attributedSubstring(pf::Range{0, text->length() ? text->length() - 1 : 0});
      model = link->hyperlinkBySettingDisplayText(display.get())->modelString(surrounding.get());
    }
    holder->replaceCharacters(run, *model);
    return change;
  }

  // Plain text, of a cell or of the string itself.
  const bool inTable = LWTextLocationInTable(location);
  pf::MutableAttributedString* text = &root;
  bool doPagesAndSections = patchPagesAndSections;
  if (inTable) {
    LWTableCell* cell = LWEditableTableCellForTextLocation(root, location, state);
    if (!cell) return 0;
    text = cell->willChangeContents();
    // Page and section attributes are patched only in the root text, whatever the caller asked
    // for.
    doPagesAndSections = false;
  }
  const pf::Range range = match[0];
  // A range outside the text changes nothing: in a text of 10, {8, 4} is refused because 4 > 2.
  // Testing the location first keeps the subtraction from wrapping.
  if (range.location > text->length() || range.length > text->length() - range.location) return 0;
  // The matched characters are read now because the edit may remove them, and whether they held a
  // break decides on the repair further down.
  std::u16string units(range.length, u'\0');
  text->getCharacters(units.data(), range);
  const bool breaks = LWBoundaries::scanForBreaksInRange(units, pf::Range{0, range.length}) != 0;
  // Compiled from the cell or root text before it is edited, as backreferences copy from it.
  pf::Ref<pf::MutableAttributedString> replacement = LWRegexCompileReplacement(
      replaceExpression, *text, match, replaceAttributes, autotitleFlow, mode == 1 ? author : nullptr, timeStamp);
  const int32_t change =
      put(*text, range, *replacement, mode, author, timeStamp, hideDeletions, inTable, autotitleFlow);
  // Attributes that span ranges need repair only if a break was matched and the replacement is
  // more than the found text put back.
  if (breaks && LWRegexCanDisturbRangingAttributes(replaceExpression))
    fixRangingAttributesInRange(*text, pf::Range{range.location, replacement->length()}, doPagesAndSections);
  return change;
}

std::vector<LWFoundMatch> LWFindAllToReplace(const pf::AttributedString& root, const LWRegexGroup* findExpression,
                                            const pf::Dictionary* findAttributes, uint16_t options,
                                            uint16_t matchLocation, const LWAutotitleSetup* autotitleFlow,
                                            LWRegexWorkBudget* budget, LWTextLocation* stoppedAt) {
  std::vector<LWFoundMatch> found;
  // The callback reads match[0], so each reported match must hold at least that range. The
  // locations describe the unedited string; editing from the front would make the later ones
  // stale.
  LWSearchAllForRegex(
      root, findExpression, findAttributes, options, matchLocation, autotitleFlow,
      [&](LWTextLocation location, std::vector<pf::Range>&& match) {
        // An empty match would replace nothing found: the scan passes over it.
        if (match[0].length) found.push_back({location, std::move(match)});
      },
      budget, stoppedAt);
  return found;
}

uint32_t LWReplaceFoundInAttributedString(pf::MutableAttributedString& root, const std::vector<LWFoundMatch>& found,
                                          const LWRegexGroup* replaceExpression,
                                          const pf::Dictionary* replaceAttributes, bool patchPagesAndSections,
                                          LWAutotitleSetup* autotitleFlow,
                                          const std::function<void(const LWAutotitle&)>& onXRefTarget,
                                          LWChangeAuthor* author, double timeStamp, bool hideDeletions,
                                          LWTextLocationRange* firstReplaced, LWTextLocationRange* lastReplaced) {
  // Edits after a place never move it: from the last match back, every location is still where it was found. The
  // last match's replacement is carried through the earlier edits to where it ends up.
  LWReplaceState state;
  LWTextLocationRange last{};
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    const int32_t delta =
        LWReplaceCharactersInLocation(root, it->location, it->match, replaceExpression, replaceAttributes, state,
                                      patchPagesAndSections, autotitleFlow, onXRefTarget, author, timeStamp,
                                      hideDeletions);
    // Old length plus change, added in 64 bits so that a negative change works: 5 with -2 covers 3
    // characters. When tracked deletions stay in the text, 3 with +5 covers 8, the marked text and
    // the new text together.
    const LWTextLocationRange replaced =
        LWTextLocationRangeMake(it->location, uint32_t(int64_t(it->match[0].length) + delta));
    // The first turn handles the last match. Each later turn edits nearer the front and shifts
    // that range: in plain text, if it stands at 20 and a match at 5 grows by 2, it ends up at 22.
    if (it == found.rbegin())
      last = replaced;
    else
      last = LWTextLocationRangeAdjustForChangeInRange(
          last, LWTextLocationRangeMake(it->location, it->match[0].length), delta);
    // The first match is edited last, so nothing moves its range afterwards. With a single match,
    // both this and the branch above apply.
    if (firstReplaced && it + 1 == found.rend()) *firstReplaced = replaced;
  }
  // With no matches, both output ranges keep whatever the caller had in them.
  if (lastReplaced && !found.empty()) *lastReplaced = last;
  return static_cast<uint32_t>(found.size());
}

uint32_t LWReplaceAllInAttributedString(pf::MutableAttributedString& root, const LWRegexGroup* findExpression,
                                        const pf::Dictionary* findAttributes, uint16_t options, uint16_t matchLocation,
                                        const LWRegexGroup* replaceExpression, const pf::Dictionary* replaceAttributes,
                                        bool patchPagesAndSections, LWAutotitleSetup* autotitleFlow,
                                        const std::function<void(const LWAutotitle&)>& onXRefTarget,
                                        LWChangeAuthor* author, double timeStamp, bool hideDeletions,
                                        LWRegexWorkBudget* budget, LWTextLocationRange* firstReplaced,
                                        LWTextLocationRange* lastReplaced) {
  // One budget for the whole scan; a scan cut short replaces nothing, so no part of the text is left half done.
  LWRegexWorkBudget own;
  // A budget is needed even when the caller gives none, because its flag is read after the search.
  if (!budget) budget = &own;
  const std::vector<LWFoundMatch> found =
      LWFindAllToReplace(root, findExpression, findAttributes, options, matchLocation, autotitleFlow, budget);
  // This has to stand between finding and replacing: `found` may hold matches from before the
  // stop, and the root has not been touched yet. The output ranges are not written in this case.
  if (budget->exhausted) return 0;
  return LWReplaceFoundInAttributedString(root, found, replaceExpression, replaceAttributes, patchPagesAndSections,
                                          autotitleFlow, onXRefTarget, author, timeStamp, hideDeletions,
                                          firstReplaced, lastReplaced);
}
