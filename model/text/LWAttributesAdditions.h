#pragma once
// Picking and stripping attributes by level: removals on a mutable attribute dictionary, and new dictionaries that
// hold only one level's keys (only the keys present in the source are copied).

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Collections.h"

// Removals.
void removeInlineAttributes(pf::MutableDictionary& attributes);  // the twelve inline keys and the hidden changes
// Page, section, paragraph, list and inline attributes, in that order.
void removeNonCharacterAttributes(pf::MutableDictionary& attributes);
void removeTrackChangesAttributes(pf::MutableDictionary& attributes);
void removeCharacterAttributes(pf::MutableDictionary& attributes);  // with "characterAttributesChange"
void removeCharacterOverrides(pf::MutableDictionary& attributes);
void removeParagraphAttributes(pf::MutableDictionary& attributes);  // with "paragraphAttributesChange"
void removeParagraphOverrides(pf::MutableDictionary& attributes);
// The list style, level, overrides and "listAttributesChange"; the start values stay.
void removeListAttributes(pf::MutableDictionary& attributes);
void removeAllListAttributesExceptLevel(pf::MutableDictionary& attributes);
void removeSectionAttributes(pf::MutableDictionary& attributes);  // with "sectionAttributesChange"
void removePageAttributes(pf::MutableDictionary& attributes);     // with "pageAttributesChange"
void removeNoteOverrides(pf::MutableDictionary& attributes);

// Extractions.
pf::Ref<pf::Dictionary> dictionaryByExtractingCharacterAttributes(const pf::Dictionary& attributes);
pf::Ref<pf::Dictionary> dictionaryByExtractingParagraphAttributes(const pf::Dictionary& attributes);
pf::Ref<pf::Dictionary> dictionaryByExtractingListAttributes(const pf::Dictionary& attributes, bool includeLevel);
// With the change record too when withChangeRecord is set.
pf::Ref<pf::Dictionary> dictionaryByExtractingSectionAttributes(const pf::Dictionary& attributes,
                                                                bool withChangeRecord = false);
pf::Ref<pf::Dictionary> dictionaryByExtractingPageAttributes(const pf::Dictionary& attributes,
                                                             bool withChangeRecord = false);
// The attributes that must be equal over a whole paragraph, section or page range.
pf::Ref<pf::Dictionary> dictionaryByExtractingParagraphRangingAttributes(const pf::Dictionary& attributes);
pf::Ref<pf::Dictionary> dictionaryByExtractingSectionRangingAttributes(const pf::Dictionary& attributes);
pf::Ref<pf::Dictionary> dictionaryByExtractingPageRangingAttributes(const pf::Dictionary& attributes);
// A copy without the inline attributes, and without "marker" too when removeMarker is set.
pf::Ref<pf::Dictionary> dictionaryByRemovingInlineAttributes(const pf::Dictionary& attributes, bool removeMarker);
pf::Ref<pf::Dictionary> dictionaryByRemovingCharacterAttributes(const pf::Dictionary& attributes);
