#pragma once
// One replacement of one match inside a document string (the main text, a note's text, a header or footer text),
// wherever the match lies: in plain text, in a table cell, or in the visible text of an autotitle, citation or
// hyperlink (objects attached to a run of the string's characters, rebuilt with the changed text). Also the replace
// formatting applied over a replacement and the tracked replacement used when changes are recorded.

#include <cstdint>
#include <functional>
#include <vector>

#include "find/regex/LWRegex.h"
#include "foundation/text/LWTextLocation.h"
#include "model/tables/LWTable.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Range.h"

class LWAutotitle;
class LWAutotitleSetup;
class LWChangeAuthor;
class LWRegexGroup;
class LWTableCell;

// What one scan of one string keeps between replacements: the private copy of the table being edited, so all
// replacements inside one table go into one copy, set on the table's character at the first one.
struct LWReplaceState {
  pf::Ref<LWTable> table;
  uint32_t tableOffset = 0x7FFFFFFFu;
};

// Replaces the match (the 10 ranges of a search, relative to the innermost text at `location`) by the compiled
// replace expression, with the replace formatting applied over it. With an author the change is tracked (text
// inserted by that same author inside an autotitle, citation or hyperlink is replaced untracked; a replace
// expression that is the found text alone only changes formatting). `onXRefTarget` hears of an autotitle that is a
// cross-reference target and got a new title. Answers the change in length of the innermost text.
int32_t LWReplaceCharactersInLocation(pf::MutableAttributedString& root, LWTextLocation location,
                                      const std::vector<pf::Range>& match, const LWRegexGroup* replaceExpression,
                                      const pf::Dictionary* replaceAttributes, LWReplaceState& state,
                                      bool patchPagesAndSections, LWAutotitleSetup* autotitleFlow,
                                      const std::function<void(const LWAutotitle&)>& onXRefTarget,
                                      LWChangeAuthor* author, double timeStamp, bool hideDeletions);

// The cell of the state's private table copy that holds a table location; the first call for a table copies it
// and sets the copy on its character.
LWTableCell* LWEditableTableCellForTextLocation(pf::MutableAttributedString& root, LWTextLocation location,
                                                LWReplaceState& state);

// A tracked replacement of a range: the range is removed as a tracked replace (its text stays, marked, unless
// deletions are hidden) and the replacement inserted right after what is left. Answers the change in length.
int32_t LWTrackChangesReplaceCharactersInRange(pf::MutableAttributedString& text, pf::Range range,
                                               const pf::AttributedString& replacement, LWChangeAuthor* author,
                                               double timeStamp, bool hideDeletions, bool insideTable,
                                               LWAutotitleSetup* autotitleFlow);

// The replace formatting over the whole text: a character style or variation first clears the local formatting,
// then every value that is not NSNull is applied; a marker of value 0 removes highlighting; fonts that are not the
// null font are applied as fonts.
void LWApplyReplaceAttributes(pf::MutableAttributedString& text, const pf::Dictionary* replaceAttributes,
                              LWAutotitleSetup* autotitleFlow, LWChangeAuthor* author, double timeStamp);

// One match to replace: where it starts and its 10 ranges, relative to the innermost text at that place.
struct LWFoundMatch {
  LWTextLocation location;
  std::vector<pf::Range> match;
};

// Every non-empty match of `findExpression` in the parts of the string `matchLocation` asks for, in order. When
// the budget runs out the matches are only those found before (the budget says so; `stoppedAt`, when given, is
// where the search stopped): a caller replaces none of them.
std::vector<LWFoundMatch> LWFindAllToReplace(const pf::AttributedString& root, const LWRegexGroup* findExpression,
                                            const pf::Dictionary* findAttributes, uint16_t options,
                                            uint16_t matchLocation, const LWAutotitleSetup* autotitleFlow,
                                            LWRegexWorkBudget* budget = nullptr, LWTextLocation* stoppedAt = nullptr);

// Replaces matches found by LWFindAllToReplace in a string with the same text as the one searched (the string
// itself or a copy of it), from the last back, so each replacement costs what it changes. Answers how many were
// replaced. The replacements of the first and the last match, where they stand after every edit, go to
// firstReplaced and lastReplaced when something was replaced.
uint32_t LWReplaceFoundInAttributedString(pf::MutableAttributedString& root, const std::vector<LWFoundMatch>& found,
                                          const LWRegexGroup* replaceExpression,
                                          const pf::Dictionary* replaceAttributes, bool patchPagesAndSections,
                                          LWAutotitleSetup* autotitleFlow,
                                          const std::function<void(const LWAutotitle&)>& onXRefTarget,
                                          LWChangeAuthor* author, double timeStamp, bool hideDeletions,
                                          LWTextLocationRange* firstReplaced = nullptr,
                                          LWTextLocationRange* lastReplaced = nullptr);

// Both in one: every match is found on the unedited text first, then replaced from the last back. A scan that runs
// out of work (the budget says so) replaces nothing and answers 0.
uint32_t LWReplaceAllInAttributedString(pf::MutableAttributedString& root, const LWRegexGroup* findExpression,
                                        const pf::Dictionary* findAttributes, uint16_t options, uint16_t matchLocation,
                                        const LWRegexGroup* replaceExpression, const pf::Dictionary* replaceAttributes,
                                        bool patchPagesAndSections, LWAutotitleSetup* autotitleFlow,
                                        const std::function<void(const LWAutotitle&)>& onXRefTarget,
                                        LWChangeAuthor* author, double timeStamp, bool hideDeletions,
                                        LWRegexWorkBudget* budget = nullptr,
                                        LWTextLocationRange* firstReplaced = nullptr,
                                        LWTextLocationRange* lastReplaced = nullptr);
