#pragma once
// Repairs that keep a document text sound after edits: ranging attributes made uniform over their units, the
// end-of-text character following the last paragraph, and one author's adjacent tracked runs sharing one record.
// The string forms work through an LWString's primitives, so they are undoable and damaged.

#include <cstdint>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWString;

// Each paragraph (and, with doPagesAndSections, each section and page range) that starts inside range takes the
// ranging attributes of its first character over the part of it inside range.
void fixRangingAttributesInRange(pf::MutableAttributedString& text, pf::Range range, bool doPagesAndSections);
// Every character of the text takes the paragraph-, section- and page-ranging attributes of attributes.
void matchRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Dictionary& attributes);

// After an edit joined text at offset: the text after the join takes the ranging attributes of the text before it,
// unless a break stands between them; a new section does not repeat the previous section's tag, a new page range
// does not inherit its floating elements.
void LWStringPatchRangingAttributesStartingFrom(LWString& string, uint32_t offset);
// Merges the tracked run of key over range with same-author neighbours (hidden ones into one packed character);
// answers the range that now holds the changed text.
pf::Range LWStringPatchCharacterInsertionDeletionAroundRange(LWString& string, pf::Range range, const pf::String& key);
// Sets (or, with a null value, removes) key over range of the top-level text, undoably and damaged.
void LWStringApplyAttributeShallow(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                   pf::Range range);
// Makes the end-of-text character's attributes follow the text before it. sectionTag: a removal emptied the last
// section, whose tag must not survive on the end-of-text character. forceDemage damages it even when unchanged.
void LWStringSynchronizeEOT(LWString& string, bool sectionTag, bool forceDemage);
