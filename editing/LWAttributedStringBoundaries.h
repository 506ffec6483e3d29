#pragma once
// Boundaries that need the attributes of a document text, not only its characters: table runs, citation and
// hyperlink runs as text-location ranges, the indivisible units a caret or selection never splits (tables,
// variable-length inline runs, surrogate pairs), runs of one attribute key or of one change author, words that
// take inline runs whole, and sections by their tag.

#include <cstdint>

#include "foundation/geometry/LWCharacterEdge.h"
#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace LWAttributedStringBoundaries {

// The run of table characters of the table at offset (pieces of one identification); the character at offset
// always belongs to it.
pf::Range getTableRangeAtOffset(const pf::AttributedString& text, uint32_t offset);

// The whole citation or hyperlink run at a location, as a range of the text that encloses the location.
LWTextLocationRange getCitationTextLocationRangeForTextLocation(const pf::AttributedString& root,
                                                                LWTextLocation location);
LWTextLocationRange getHyperlinkTextLocationRangeForTextLocation(const pf::AttributedString& root,
                                                                 LWTextLocation location);

// The indivisible unit that starts at offset (forward) or ends at it (backward).
pf::Range getQuantizedRangeForOffset(const pf::AttributedString& text, uint32_t offset, bool forward);
// The range widened to whole units (an empty range strictly inside a unit grows to the unit).
pf::Range quantizeRange(const pf::AttributedString& text, pf::Range range);
// The unit at a location of the innermost text, as a location range.
LWTextLocationRange getQuantizedLocationRangeForTextLocation(const pf::AttributedString& root, LWTextLocation location,
                                                             bool backwards);
// The unit that offset splits, or the empty range at offset.
pf::Range quantizeCharacterOffsetToRange(const pf::AttributedString& text, uint32_t offset);
// A caret edge moved off the inside of a unit (to the nearer end of a table or inline run, past or before a
// surrogate pair); with dontTrailParagraphEnd the caret stays before a paragraph end.
LWCharacterEdge quantizeCharacterEdge(const pf::AttributedString& text, LWCharacterEdge edge,
                                      bool dontTrailParagraphEnd);

// The range widened over the neighbouring characters that have a value for the key.
pf::Range quantizeRangeToBounderiesOfKey(const pf::AttributedString& text, pf::Range range, const pf::String& key);
// The range widened over neighbouring tracked-change runs under key by the same author as the run at its start.
pf::Range externCharacterInsertionDeletion(const pf::AttributedString& text, pf::Range range, const pf::String& key,
                                           bool extendBack, bool extendForward);

// The word at offset, an inline run taken whole.
pf::Range getWordRangeAtOffset(const pf::AttributedString& text, uint32_t offset, bool excludeEOT);

// The first section that carries the tag, or {0x7fffffff, 0}.
pf::Range rangeOfSectionWithTag(const pf::AttributedString& text, const pf::Object* tag);
// The same, and every later section with the tag loses it.
pf::Range verifySectionTagUniqueness(pf::MutableAttributedString& text, const pf::Object* tag);

}  // namespace LWAttributedStringBoundaries
