#pragma once
// One line of text describing a dictionary of attributes of one kind (character, paragraph, list, section or page
// attributes): each described attribute as its label, a colon and its value, in the kind's key order. Labels and
// value formats go through the localisation table; a translated format that does not fit its value falls back to
// the built-in one.

#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// One attribute of a kind: its key, its label (null: the table has none, "Unknown" is shown; empty: never
// described) and its value format (null: the value's own text; empty: the label alone; else printf-style applied to
// the value's number, "%d" to its integer).
struct LWAttributeDescriptionRow {
  pf::String key;
  pf::String label;
  pf::String format;
};

// The general operation: rows in description order; separator and terminator may be null.
pf::String describeAttributesFromList(const pf::Dictionary& attributes, const std::vector<LWAttributeDescriptionRow>& rows,
                                      const pf::String& separator, const pf::String& terminator);

pf::String describeCharacterAttributes(const pf::Dictionary& attributes, const pf::String& separator,
                                       const pf::String& terminator);
pf::String describeParagraphAttributes(const pf::Dictionary& attributes, const pf::String& separator,
                                       const pf::String& terminator);
pf::String describeListAttributes(const pf::Dictionary& attributes, const pf::String& separator,
                                  const pf::String& terminator);
pf::String describeSectionAttributes(const pf::Dictionary& attributes, const pf::String& separator,
                                     const pf::String& terminator);
pf::String describePageAttributes(const pf::Dictionary& attributes, const pf::String& separator,
                                  const pf::String& terminator);

// The text form of an attribute value (a style's name, a font's family and face, an enumeration's name ...).
pf::String LWAttributeValueStringDescription(const pf::Object* value);
// Whether a printf-style format holds exactly one directive, of the integer kind or of the floating kind.
bool LWFormatFitsOneNumber(const pf::String& format, bool integer);
