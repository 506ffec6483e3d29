#pragma once
// The short texts that tell the user what a tracked change did: a one-line rendering of inserted or deleted text
// (objects as placeholders, breaks by name or as a pilcrow, blanks as "<hidden characters>"), and the attributes an
// attribute change altered.

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAttributesChange;

pf::String substringOfChangeDescriptionWithRange(const pf::AttributedString& text, pf::Range range);

// The attributes of the record's level at offset that differ from the record's original attributes, described;
// the empty text when none differ. The level is the record's class (character, paragraph, list, section, page).
pf::String descriptionForAttributesChange(const pf::AttributedString& text, const LWAttributesChange& record,
                                          uint32_t offset);
