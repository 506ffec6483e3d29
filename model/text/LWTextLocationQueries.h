#pragma once
// Resolving text locations against the root text that holds them: the table, cell, note, autotitle, citation or
// hyperlink a location lies in, the character and attributes at it, and the text it lies in (the root text, a
// cell's contents, or an inline element's own text). The first argument is always the root text.
//
// validTextLocation never raises and is the check to make before resolving a location that may be stale. The
// lookups that answer null log a line when the location is of the wrong kind. A table location whose root offset
// holds no table makes characterAtTextLocation, attributesAtTextLocation (not deep) and
// attributedStringEnclosingTextLocation raise "NSInternalInconsistencyException"; so does a cell index past the
// table's cells once the location was not checked.

#include <cstdint>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWAutotitle;
class LWExternalCitation;
class LWHyperlink;
class LWNote;
class LWTable;
class LWTableCell;

// False for the not-found location, a root offset at or past the end, a table location without a table or with a
// cell index past its cells, and a fine offset at or past the end of the innermost text (so always for the inline
// types 3 and 4, which have no text of their own).
bool validTextLocation(const pf::AttributedString& root, LWTextLocation location);

pf::Ref<LWTable> tableAtTextLocation(const pf::AttributedString& root, LWTextLocation location);
pf::Ref<LWTableCell> tableCellAtTextLocation(const pf::AttributedString& root, LWTextLocation location);
pf::Ref<LWNote> noteAtTextLocation(const pf::AttributedString& root, LWTextLocation location);
// Type 1 only; the autotitle at the enclosing offset of the enclosing text (a cell's contents in a table).
pf::Ref<LWAutotitle> autotitleAtTextLocation(const pf::AttributedString& root, LWTextLocation location);
// Type 2 only.
pf::Ref<LWExternalCitation> citationAtTextLocation(const pf::AttributedString& root, LWTextLocation location);
// Type 5 only.
pf::Ref<LWHyperlink> hyperlinkAtTextLocation(const pf::AttributedString& root, LWTextLocation location);

// The unit of the enclosing text at the enclosing offset (an inline location gives its element's character).
char16_t characterAtTextLocation(const pf::AttributedString& root, LWTextLocation location);
// Deep: the attributes of the innermost text at the fine offset (null when there is no innermost text); not deep:
// those of the enclosing text at the enclosing offset.
pf::Ref<pf::Dictionary> attributesAtTextLocation(const pf::AttributedString& root, LWTextLocation location,
                                                 bool deep = false);
// The root text outside tables; a cell's contents inside.
pf::Ref<pf::AttributedString> attributedStringEnclosingTextLocation(const pf::AttributedString& root,
                                                                    LWTextLocation location);
// The innermost text: the enclosing text (type 0), the autotitle's title (1), the citation's or hyperlink's
// rendered string (2, 5); null for other types (logged) and when the element is missing.
pf::Ref<pf::AttributedString> attributedStringAtTextLocation(const pf::AttributedString& root, LWTextLocation location);
pf::Ref<pf::AttributedString> attributedSubstringFromTextLocationRange(const pf::AttributedString& root,
                                                                       LWTextLocationRange range);
// The plain string of the innermost text; the null string for other types (logged).
pf::String stringAtTextLocation(const pf::AttributedString& root, LWTextLocation location);

// The table's cell at the location's cell index; raises "NSInternalInconsistencyException" outside tables and past
// the table's cells.
pf::Ref<LWTableCell> cellAtTextLocation(const LWTable& table, LWTextLocation location);
