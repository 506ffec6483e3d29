/*
 * Strips or picks out the attributes of one level of a text's attribute dictionary, with the key
 * lists of LWModelAttributeKeys.h deciding what belongs to a level. The removals edit the caller's
 * dictionary in place, and the broader ones are built from the narrower ones. The extractions go
 * through extract(), which fills a new dictionary and leaves the source as it was. Change records
 * are named separately from the level lists, so each function decides for itself whether they go
 * along.
 */
#include "model/text/LWAttributesAdditions.h"

#include <initializer_list>
#include <vector>

#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

using Keys = std::vector<pf::String>;

void removeKeys(pf::MutableDictionary& d, const Keys& keys) {
  for (const pf::String& key : keys) d.removeObjectForKey(key);
}

// The lists are passed by address, so they must be lvalues that outlive the call, as the
// references returned by the key functions are. extra takes single keys, such as change records,
// that need no list of their own.
pf::Ref<pf::Dictionary> extract(const pf::Dictionary& source, std::initializer_list<const Keys*> lists,
                                std::initializer_list<const pf::String*> extra = {}) {
  auto result = pf::make<pf::MutableDictionary>();
  auto take = [&](const pf::String& key) {
    // A missing key is skipped rather than stored as null: from a source with keys A and X, a list
    // of A and C yields just A. A key named twice is simply set again to the same value.
    if (pf::Object* value = source.objectForKey(key)) result->setObject(pf::Ref<pf::Object>(value), key);
  };
  for (const Keys* keys : lists)
    for (const pf::String& key : *keys) take(key);
  for (const pf::String* key : extra) take(*key);
  return result;
}

}  // namespace

void removeInlineAttributes(pf::MutableDictionary& attributes) {
  removeKeys(attributes, allInlineAttributes());
  // Tracked insertions and deletions are named here in addition to the inline list, so text
  // stripped of its inlines loses these marks too.
  attributes.removeObjectForKey(kCharacterInsertionKey);
  attributes.removeObjectForKey(kCharacterDeletionKey);
}

// Character attributes are the level left out. Each step also drops its own level's change record,
// so the result depends on those functions staying complete.
void removeNonCharacterAttributes(pf::MutableDictionary& attributes) {
  removePageAttributes(attributes);
  removeSectionAttributes(attributes);
  removeParagraphAttributes(attributes);
  removeListAttributes(attributes);
  removeInlineAttributes(attributes);
}

void removeTrackChangesAttributes(pf::MutableDictionary& attributes) {
  removeKeys(attributes, allTrackChangesAttributes());
}

void removeCharacterAttributes(pf::MutableDictionary& attributes) {
  removeKeys(attributes, allCharacterAttributeKeys());
  // The record goes with the values; left behind, it would describe a change to attributes the
  // dictionary no longer holds. The paragraph, list, section and page removals do the same.
  attributes.removeObjectForKey(kCharacterAttributesChangeKey);
}

// Takes out the override keys alone and, unlike removeCharacterAttributes, does not name the
// change record.
void removeCharacterOverrides(pf::MutableDictionary& attributes) { removeKeys(attributes, allCharacterOverrideKeys()); }

void removeParagraphAttributes(pf::MutableDictionary& attributes) {
  removeKeys(attributes, allParagraphAttributeKeys());
  attributes.removeObjectForKey(kParagraphAttributesChangeKey);
}

void removeParagraphOverrides(pf::MutableDictionary& attributes) { removeKeys(attributes, allParagraphOverrideKeys()); }

void removeListAttributes(pf::MutableDictionary& attributes) {
  attributes.removeObjectForKey(kListLevelKey);
  removeAllListAttributesExceptLevel(attributes);
}

// Kept apart from removeListAttributes so that a paragraph can lose its list formatting and keep
// its level. It names the style and the level overrides instead of using allListAttributeKeys, so
// a key found only in that wider list survives.
void removeAllListAttributesExceptLevel(pf::MutableDictionary& attributes) {
  attributes.removeObjectForKey(kListStyleKey);
  removeKeys(attributes, allListLevelOverrideKeys());
  attributes.removeObjectForKey(kListAttributesChangeKey);
}

void removeSectionAttributes(pf::MutableDictionary& attributes) {
  removeKeys(attributes, allSectionAttributeKeys());
  attributes.removeObjectForKey(kSectionAttributesChangeKey);
}

void removePageAttributes(pf::MutableDictionary& attributes) {
  removeKeys(attributes, allPageAttributeKeys());
  attributes.removeObjectForKey(kPageAttributesChangeKey);
}

void removeNoteOverrides(pf::MutableDictionary& attributes) { removeKeys(attributes, allNoteOverrideKeys()); }

// Not the exact counterpart of removeCharacterAttributes: that one also names the change record,
// while this one asks for the listed keys only.
pf::Ref<pf::Dictionary> dictionaryByExtractingCharacterAttributes(const pf::Dictionary& attributes) {
  return extract(attributes, {&allCharacterAttributeKeys()});
}

pf::Ref<pf::Dictionary> dictionaryByExtractingParagraphAttributes(const pf::Dictionary& attributes) {
  return extract(attributes, {&allParagraphAttributeKeys()});
}

// The flag is handed on to the key list, which decides whether the level is among the keys; no
// change record is requested.
pf::Ref<pf::Dictionary> dictionaryByExtractingListAttributes(const pf::Dictionary& attributes, bool includeLevel) {
  return extract(attributes, {&allListAttributeKeys(includeLevel)});
}

pf::Ref<pf::Dictionary> dictionaryByExtractingSectionAttributes(const pf::Dictionary& attributes,
                                                                bool withChangeRecord) {
  if (!withChangeRecord) return extract(attributes, {&allSectionAttributeKeys()});
  return extract(attributes, {&allSectionAttributeKeys()}, {&kSectionAttributesChangeKey});
}

pf::Ref<pf::Dictionary> dictionaryByExtractingPageAttributes(const pf::Dictionary& attributes, bool withChangeRecord) {
  if (!withChangeRecord) return extract(attributes, {&allPageAttributeKeys()});
  return extract(attributes, {&allPageAttributeKeys()}, {&kPageAttributesChangeKey});
}

// Paragraph and list attributes are taken together, level included, along with both change
// records, so two results differ as well when only a recorded change differs.
pf::Ref<pf::Dictionary> dictionaryByExtractingParagraphRangingAttributes(const pf::Dictionary& attributes) {
  return extract(attributes, {&allParagraphAttributeKeys(), &allListAttributeKeys(true)},
                 {&kParagraphAttributesChangeKey, &kListAttributesChangeKey});
}

// Asks for the change record explicitly, since the extraction leaves it out by default; the page
// version below does likewise.
pf::Ref<pf::Dictionary> dictionaryByExtractingSectionRangingAttributes(const pf::Dictionary& attributes) {
  return dictionaryByExtractingSectionAttributes(attributes, true);
}

pf::Ref<pf::Dictionary> dictionaryByExtractingPageRangingAttributes(const pf::Dictionary& attributes) {
  return dictionaryByExtractingPageAttributes(attributes, true);
}

// The removal runs on a mutable copy, so the caller's dictionary keeps its inline attributes. The
// marker has its own flag because removeInlineAttributes does not name it.
pf::Ref<pf::Dictionary> dictionaryByRemovingInlineAttributes(const pf::Dictionary& attributes, bool removeMarker) {
  pf::Ref<pf::MutableDictionary> copy = attributes.mutableCopy();
  removeInlineAttributes(*copy);
  if (removeMarker) copy->removeObjectForKey(kMarkerKey);
  return copy;
}

// Also drops the character change record, through removeCharacterAttributes; the source stays as
// it was.
pf::Ref<pf::Dictionary> dictionaryByRemovingCharacterAttributes(const pf::Dictionary& attributes) {
  pf::Ref<pf::MutableDictionary> copy = attributes.mutableCopy();
  removeCharacterAttributes(*copy);
  return copy;
}
