#pragma once
// What layout, rendering and the code that drives them ask of document texts: paragraph bounds, short texts
// flattened and restyled (titles, format previews), dropping the layout caches tables keep in a text, where a
// note's reference character stands, whether a text uses the total-page-count character, and bringing autotitle
// runs back to the lengths their titles need. A paragraph break is any character the character database marks as
// one.

#include <cstdint>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAutotitleFormat;
class LWAutotitleSetup;
class LWDocumentPart;
class LWNote;

// One past the nearest paragraph break before offset (the character at offset is not looked at); 0 without one.
uint32_t getParagraphStart(const pf::String& text, uint32_t offset);
// The paragraph holding offset, its break included. With includeEOT false the final character (U+0003) of a
// non-empty text is left out of the scan. A bad range logs and answers {offset, 0}.
pf::Range getParagraphRangeAtOffset(const pf::String& text, uint32_t offset, bool includeEOT);
// The range grown to whole paragraphs; the end stays when the range is not empty and ends with a break. A bad
// range logs and answers {range.location, 0}.
pf::Range extendRangeToParagraphBounderies(const pf::String& text, pf::Range range, bool includeEOT);

// The text without its line breaks (U+2028); the text itself when it has none.
pf::Ref<pf::AttributedString> attributedStringByStrippingLineBreaks(const pf::Ref<pf::AttributedString>& text);
// With overrideVariationsIfNotBase and a variation other than base in attributes: the characters carrying exactly
// attributes. Otherwise the text keeping only its variations, with every other entry of attributes added over it.
pf::Ref<pf::AttributedString> attributedStringByStrippingAllAttributesExceptVariationsAndMergingWithAttributes(
    const pf::AttributedString& text, const pf::Dictionary* attributes, bool overrideVariationsIfNotBase);

// Drops the layout caches of every table (and its cells) in the text.
void clearCachesInAttributes(const pf::AttributedString& text);

// Where the note's reference character stands in the root text: the hint when it still holds the note, else the
// first U+F600 carrying it, else the first in a table cell (a table location); else the not-found location
// (logged). Notes inside other inline elements are not looked for.
LWTextLocation findNoteTextLocation(const pf::AttributedString& root, const LWNote* note, LWTextLocation hint);
// The same for a note document part with its hint; the answer (found or not) becomes the part's new hint.
LWTextLocation findNoteTextLocationWithDocumentPart(const pf::AttributedString& root, LWDocumentPart& part);

// Whether the text, or any cell of a table in it, holds U+F6FF.
bool containesTotalNumberOfPagesCharacter(const pf::AttributedString& text);

// The number of characters an autotitle's run needs for a title rendered with a format. Layout installs its own
// computation; the built-in one predicts from the format's elements (free text and the title their lengths, every
// other known element one character), plus one, at least 4.
using LWAutotitleModelLengthCalculator = uint32_t (*)(const pf::AttributedString* title,
                                                      const LWAutotitleFormat* format);
void LWSetAutotitleModelLengthCalculator(LWAutotitleModelLengthCalculator calculator);  // null: the built-in one
uint32_t LWCalculateAutotitleModelLength(const pf::AttributedString* title, const LWAutotitleFormat* format);

// Makes every autotitle run as long as its title needs with the regular format of its flow in setup; answers
// whether any run changed.
bool adjustAutotitleModelLengths(pf::MutableAttributedString& text, const LWAutotitleSetup* setup);
