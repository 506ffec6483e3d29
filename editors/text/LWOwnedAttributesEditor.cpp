/*
 * Carries character and paragraph attributes through the pasteboard as XML archives, and runs the
 * shared steps for saving overrides into a style and for making a new one. Writing cuts a
 * dictionary down to one family, translates its keys and archives it; reading unarchives with the
 * opposite mapping and filters again. The two style routines hold the common checks, order and
 * notification, while callers pass callbacks for what differs between kinds of style; these run
 * before the routine returns.
 */
#include "editors/text/LWOwnedAttributesEditor.h"

#include "editors/text/LWCharacterEditorImp.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "foundation/runtime/LWBracket.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Pasteboard.h"

void LWOwnedAttributesEditor::writeAttributesToPasteboard(pf::Pasteboard& pasteboard, const pf::Dictionary& attributes,
                                                          Family family) {
  const bool character = family == Family::character;
  pf::Ref<pf::Dictionary> kept = character ? dictionaryByExtractingCharacterAttributes(attributes)
                                           : dictionaryByExtractingParagraphAttributes(attributes);
  // Filtering comes before translation because the extractors work on internal keys. The mapping
  // must belong to the same family as the pasteboard type below, since the reader picks its
  // builders and mapping by that type.
  pf::Ref<pf::Dictionary> translated = translatedDictionaryWithMapping(
      *kept, character ? *character_internalToXMLMapping() : *paragraph_internalToXMLMapping());
  const pf::String type(character ? LWTavrenCharacterAttributesPasteboardType : LWTavrenParagraphAttributesPasteboardType);
  pasteboard.declareTypes({type});
  pasteboard.setData(*LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(translated.get()), type);
}

bool LWOwnedAttributesEditor::readAttributesFromPasteboard(pf::Pasteboard& pasteboard, Family family,
                                                           LWStyleEnvironment* environment,
                                                           pf::Ref<pf::Dictionary>* attributes) {
  const bool character = family == Family::character;
  *attributes = nullptr;
  const pf::String type(character ? LWTavrenCharacterAttributesPasteboardType : LWTavrenParagraphAttributesPasteboardType);
  if (pasteboard.availableTypeFromArray({type}).isEmpty()) return false;
  pf::Ref<pf::Data> data = pasteboard.dataForType(type);
  pf::Ref<pf::Object> root =
      data ? LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData<LWTavrenXMLUnarchiver>(
                 *data,
                 character ? LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                                                character_xmlToInternalMapping())
                           : LWXMLDictionaryBuilder::builderWithElementBuilders(paragraph_attributeXMLBuilders(),
                                                                                paragraph_xmlToInternalMapping()),
                 environment)
           : nullptr;
  // Absent data, a failed unarchive and a root that is no dictionary all arrive here as null,
  // since casting a null pointer gives null; one branch answers them all.
  auto* pasted = dynamic_cast<pf::Dictionary*>(root.get());
  if (!pasted) {
    pf::log(character ? "tryToPasteRelevantAttributesFromPasteboard: unreadable character attributes"
                      : "tryToPasteRelevantAttributesFromPasteboard: unreadable paragraph attributes");
    pf::beep();
    return true;
  }
  // Only the family's attributes go in, whatever the archive held.
  if (character) {
    *attributes = LWCharacterStyle::checkedCharacterAttributes(dictionaryByExtractingCharacterAttributes(*pasted).get());
    return true;
  }
  // Paragraph attributes are taken whole or not at all: a payload with a style but no direction
  // leaves *attributes null and still returns true.
  pf::Ref<pf::Dictionary> paragraph = dictionaryByExtractingParagraphAttributes(*pasted);
  // A paragraph needs its style and direction: a payload without them changes nothing.
  if (!paragraph->objectForKey(kParagraphStyleKey) || !paragraph->objectForKey(kParagraphDirectionKey)) {
    pf::log("tryToPasteRelevantAttributesFromPasteboard: incomplete paragraph attributes");
    pf::beep();
    return true;
  }
  *attributes = paragraph;
  return true;
}

void LWOwnedAttributesEditor::saveStyleChanges(LWStyle* style, LWStyleSet* set,
                                               const std::function<void()>& saveOverrides) {
  // The lock matters only for styles the set contains. A style used in the text but absent from a
  // locked set can still be saved into.
  if (set && set->isLocked() && set->containsStyle(style)) return owner_->showLockedStyleSetAlertForAttributesEditor(this);
  saveOverrides();
  // Posted after the overrides are in the style, so observers that read it see the new values.
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStylesHasBeenModifiedNotification), this);
  adjustStatus();
  clearTypingSequance();
}

pf::Ref<LWStyle> LWOwnedAttributesEditor::createNewStyle(
    LWStyleSet* set, const char* missingMessage,
    const std::function<pf::Ref<LWStyle>(const pf::Dictionary&)>& copyAtSelection,
    const std::function<void(LWStyle*)>& applyToSelection) {
  if (isBlocker_ || !mayChange()) return nullptr;
  if (set && set->isLocked()) {
    owner_->showLockedStyleSetAlertForAttributesEditor(this);
    return nullptr;
  }
  const pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  // A null set skips the callback and ends in the same log and beep as a selection without a
  // style.
  const pf::Ref<LWStyle> style = attributes && set ? copyAtSelection(*attributes) : nullptr;
  if (!style) {
    pf::log(pf::String(missingMessage));
    pf::beep();
    return nullptr;
  }
  // The style is still outside the set while it is edited, so cancelling leaves both set and text
  // unchanged.
  if (!owner_->editStyle(style.get(), set, this)) return nullptr;
  {
    // The inner scope closes the modification before the style is applied, so the text receives a
    // style the set already holds.
    LWBracket<LWStyleSet, &LWStyleSet::startModification, &LWStyleSet::endModification> modification(*set);
    set->addStyle(style.get());
  }
  applyToSelection(style.get());
  return style;
}
