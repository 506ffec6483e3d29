#pragma once
// Reading a document text through text locations, and walking it as segments.
//
// A segment is a stretch of one string (the root text, a cell's contents, an autotitle's title, a citation's or a
// hyperlink's rendered string) that holds no character at which the walk digs in. The walk answers one segment at a
// time, forwards or backwards, stepping into tables and (when asked) inline texts and out again by itself.
//
// Conventions of the walk:
// - Backwards, an offset o stands for the position after character o - 1, and a cell index c for cell c - 1; a table
//   location's root offset is then one past the table character (LWTextLocationAdaptToBackwards gives this form).
// - A cell index, an offset in a cell or an offset in an inline text equal to kLWSegmentEndMarker stands for the end
//   (the number of cells, the text's length); it is resolved and written back into the location when first used.
//
// The strings answered belong to the root text (they are its cells' contents and its objects' texts): they stay
// valid as long as the root text is not edited.

#include <cstdint>

#include "foundation/text/LWTextLocation.h"
#include "model/text/LWTextLocationQueries.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWAutotitle;
class LWAutotitleSetup;
class LWExternalCitation;
class LWHyperlink;
class LWNoteStream;
class LWTable;
class LWTableCell;

inline constexpr uint32_t kLWSegmentEndMarker = 0xFFFFFFFFu;

// Forwards, the index of the first character of the mask's digging places in [offset, length); backwards, the last
// such character in [0, offset), answered as its index + 1. pf::NotFound when there is none.
uint32_t searchForNextDigginingPlace(const pf::AttributedString& text, uint32_t mask, uint32_t offset, bool backwards);

// The string that holds the next segment, with the segment's range in it; null at the end (or start) of the text.
// On return the location is at the segment's first position (forwards) or just after its last character
// (backwards); the caller steps it over the segment (LWTextLocationStepCharacters by the length, negated backwards)
// before asking again. Autotitles are dug into only with a setup that says their format shows the title.
// maxSegmentLength bounds a segment of plain text (a walk that stops at the first match reads no further than it).
const pf::AttributedString* nextSegmentWithTextLocation(const pf::AttributedString& root, LWTextLocation* location,
                                                        pf::Range* segmentRange, bool backwards, bool digInCitations,
                                                        bool digInHyperlinks, bool digInAutotitles,
                                                        const LWAutotitleSetup* autotitleSetup,
                                                        uint32_t maxSegmentLength = UINT32_MAX);

// Searches over segments, tables included, inline texts not. Each answers the found location (in the backward form
// when searching backwards) or LWTextLocationMakePlain(0x7fffffff).
LWTextLocation searchForNextNoteStartingAt(const pf::AttributedString& root, LWTextLocation start,
                                           const LWNoteStream* stream, bool backwards);
LWTextLocation searchForNextCharacterFromSet(const pf::AttributedString& root, const pf::CharacterSet& set,
                                             LWTextLocation start, bool backwards);
LWTextLocation searchForNextCitationStartingAt(const pf::AttributedString& root, LWTextLocation start, bool backwards);

// Reading at a location of the root text (tables, cells, inline elements, characters, attributes, enclosing and
// innermost texts) is model/text/LWTextLocationQueries.h.
