#pragma once
// The string side of every search: a pattern run over a document string as a sequence of segments (the plain text,
// the texts of table cells, and the visible texts of autotitles, citations and hyperlinks), the formatting the
// search asks for checked on every match. Nothing here copies the document string: the segments are addressed in
// place through text locations.

#include <functional>
#include <vector>

#include "find/regex/LWRegex.h"
#include "foundation/text/LWTextLocation.h"

class LWAutotitleSetup;
class LWRegexGroup;
namespace pf {
class AttributedString;
class Dictionary;
}  // namespace pf

// Whether one run's attributes have the searched values. A searched value of null (NSNull), or a character font
// that is the null font, allows any value. A run without a value of its own reads the value its character style
// gives under its variation (variation and marker read as the value-0 instances). Fonts compare as generic fonts (a
// searched font may leave its family or face open), other values deeply.
bool LWMatchSearchedAttributes(const pf::Dictionary* runAttributes, const pf::Dictionary* searched);
// The same for every character of a range of a text.
bool LWMatchSearchedAttributesAtRange(const pf::AttributedString& text, const pf::Dictionary* searched,
                                      pf::Range range);

// One segment: the next match inside `range` of `text` from its start (forwards) or its end (backwards) whose
// formatting has the searched values. A pattern that asks for formatting alone finds the next stretch of whole runs
// with that formatting. Answers the 10 ranges of the match (the whole match, then groups 1 to 9, unset ones at
// location 0x7FFFFFFF), or an empty array.
std::vector<pf::Range> LWSearchForRegexInRange(const pf::AttributedString& text, const LWRegexGroup* regex,
                                               uint16_t options, const pf::Dictionary* searched, pf::Range range,
                                               bool backwards, LWRegexWorkBudget* budget = nullptr);

// The whole string from `*location`: walks the segments and searches those the match location asks for (plain
// text for LWMatchLocationDocumentText, autotitle titles for LWMatchLocationAutotitles outside table cells, citation
// and hyperlink texts for their bits). On success `*location` is at the start of the match (in the segment's text)
// and the match's ranges are answered, relative to that segment's string; else an empty array and `*location` is
// left as it was, or, when the budget ran out, set where the search is to go on in a next slice.
std::vector<pf::Range> LWSearchForRegex(const pf::AttributedString& root, const LWRegexGroup* regex,
                                        const pf::Dictionary* searched, uint16_t options, LWTextLocation* location,
                                        bool backwards, uint16_t matchLocation, const LWAutotitleSetup* autotitleSetup,
                                        LWRegexWorkBudget* budget = nullptr);

// Every match from the start of the string to its end, in text order, handed to `found` with its location (at the
// start of the match) and ranges. Each segment is walked once, so finding every match costs one pass over the text.
// All the searches draw on the one budget; when it runs out the walk stops (the budget says so) and `stoppedAt`,
// when given, is where the search was when it stopped.
void LWSearchAllForRegex(const pf::AttributedString& root, const LWRegexGroup* regex, const pf::Dictionary* searched,
                         uint16_t options, uint16_t matchLocation, const LWAutotitleSetup* autotitleSetup,
                         const std::function<void(LWTextLocation, std::vector<pf::Range>&&)>& found,
                         LWRegexWorkBudget* budget = nullptr, LWTextLocation* stoppedAt = nullptr);

// The next plain occurrence of a string (in plain text and cells), or the not-found location.
LWTextLocation LWSearchForString(const pf::AttributedString& root, const pf::String& string, LWTextLocation from,
                                 bool backwards);
// The next inline image character (U+FFFC) outside inline texts, or the not-found location.
LWTextLocation LWSearchForNextInlineImage(const pf::AttributedString& root, LWTextLocation from, bool backwards);
// The offset of the next table character (U+F400) from offset (forwards) or before it (backwards), or 0x7FFFFFFF.
uint32_t LWSearchForTable(const pf::String& string, uint32_t offset, bool backwards);

class LWDocumentPart;

// The part of a range that carries one marker type: the longest run of equal "marker" values inside the range that
// holds its first character (forwards) or its last (backwards), in the innermost string that holds the range. The
// marker type of that run goes to `markerType` (null when unmarked).
LWTextLocationRange LWExtractSingleMarkerLocationRange(const pf::AttributedString& root, LWTextLocationRange range,
                                                       bool backwards, pf::Ref<pf::Object>* markerType = nullptr);
// The next (or previous) run of highlighted text from a range of the part it lies in, going through the main text
// and, in the order of their note characters, the notes; headers, footers and floating elements start at the top (or
// the end). A selection that is exactly one marked run holding a note character goes into that note first. Answers
// the run with its part in `foundPart`, or an empty range at the not-found location and a null part.
LWTextLocationRange LWFindNextMarkedText(const pf::AttributedString& root, LWTextLocationRange start,
                                         const LWDocumentPart* part, pf::Ref<LWDocumentPart>* foundPart,
                                         bool backwards, const LWAutotitleSetup* autotitleSetup);
