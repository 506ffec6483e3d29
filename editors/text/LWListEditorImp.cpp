/*
 * Carries the commands of the list palettes to the text model at the owner's selection and answers
 * their questions from it. An edit of the text asks mayChange first, takes the model with
 * stringModel(true), widens the selection to whole paragraphs or whole lists and hands the change
 * over with changeAuthor; questions use stringModel(false). Registration remembers the palettes it
 * reached, and resignation goes to those same objects. A blocker passes through the same entry
 * points but leaves early with null, an empty string, -1 or no effect.
 */
#include "editors/text/LWListEditorImp.h"

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/model/LWStringModel.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "foundation/runtime/LWBracket.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWListLevel.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Values.h"

// ---- The palettes of the application ------------------------------------------------------------------------------

LWListAttributesUI* LWCurrentListAttributesUI() {
  return LWCurrentAttributesUI<LWListAttributesUI>(LWEditGlobalDelegate::UI::listAttributes);
}
LWListStyleUI* LWCurrentListStyleUI() { return LWCurrentAttributesUI<LWListStyleUI>(LWEditGlobalDelegate::UI::listStyles); }

// A cast across to an unrelated base, so it depends on the object's runtime type: an editor that
// is no list client gives null, and so does a null editor.
LWListAttributesUIClient* LWListAttributesClientOf(LWAttributesEditor* editor) {
  return dynamic_cast<LWListAttributesUIClient*>(editor);
}

// ---- Construction ---------------------------------------------------------------------------------------------------

LWListEditorImp::LWListEditorImp(LWAttributesEditorOwner* owner) : LWOwnedAttributesEditor(owner) {}

pf::Ref<LWListEditorImp> LWListEditorImp::editorWithOwner(LWAttributesEditorOwner* owner) {
  return pf::make<LWListEditorImp>(owner);
}

pf::Ref<LWListEditorImp> LWListEditorImp::blockerEditor() { return pf::make<LWListEditorImp>(nullptr); }

// The palettes hold this client uncounted, so they have to let go of it before its memory goes.
// After an explicit resignation the stored pointers are null and this call does nothing.
LWListEditorImp::~LWListEditorImp() { resignWithManagers(pf::String(LWListAttributesEditorKey)); }

// ---- Levels ---------------------------------------------------------------------------------------------------------

pf::Range LWListEditorImp::paragraphRange(const LWStringModel& model) const {
  const pf::Range range = selectionRange();
  // With an empty text there is no paragraph, and model.length() - 1 below would be no valid
  // offset.
  if (range.location == pf::NotFound || model.length() == 0) return pf::NotFoundRange;
  if (range.length > 0) return model.extendRangeToParagraphBounderies(range);
  // A caret may stand behind the last character: in a text of length 10 a caret at 10 looks up
  // offset 9, in the last paragraph.
  return model.getParagraphRangeAtOffset(std::min(range.location, model.length() - 1));
}

void LWListEditorImp::afterChange() {
  synchNullStyle();
  adjustStatus();
  scrollToSelection();
  clearTypingSequance();
}

void LWListEditorImp::changeCurrentListLevel(int32_t step) {
  if (!mayChange()) return;
  LWStringModel* model = stringModel(true);
  if (!model) return;
  const pf::Range range = paragraphRange(*model);
  if (range.location == pf::NotFound) return;
  LWStyleSet* set = ownerStyleSet();
  // Paragraphs that become items need a list style: a style set without one gains a numbered list (a locked set
  // leaves it to the text alone).
  pf::Ref<LWListStyle> madeStyle;
  if (step > 0 && set && !set->defaultStyle(LWStyleKind::list, true)) {
    madeStyle = LWListStyle::styleWithListStyleName(pf::localizedString("Numbered List"),
                                                    set->getDefaultCharacterStyle(true));
    if (!set->isLocked()) {
      LWStyleSet::Modification modification(*set);
      set->addStyle(madeStyle.get());
    }
  }
  model->changeListLevelInRange(range, step, set, changeAuthor());
  // A locked set was not given the new style, so the paragraphs get it directly, after the level
  // change has made them items. A non-null madeStyle implies a non-null set, which is why set goes
  // unchecked here.
  if (madeStyle && set->isLocked()) model->setListStyle(madeStyle.get(), range, changeAuthor());
  afterChange();
}

pf::Ref<LWListLevelAttributes> LWListEditorImp::getCurrentListLevelAttributesAndStartAtIndex(int32_t* startAt,
                                                                                             bool* isRTL) {
  if (isBlocker_) return nullptr;
  const uint32_t at = selectionLocation();
  if (at == pf::NotFound) return nullptr;
  int32_t start = 1;
  bool rtl = false;
  pf::Ref<LWListLevelAttributes> attributes = stringModel(false)->listLevelAttributesAt(at, &rtl, &start);
  if (startAt) *startAt = start;
  if (isRTL) *isRTL = rtl;
  return attributes;
}

bool LWListEditorImp::getIsRTL() {
  bool rtl = false;
  getCurrentListLevelAttributesAndStartAtIndex(nullptr, &rtl);
  return rtl;
}

int32_t LWListEditorImp::getStartAtIndex() {
  int32_t start = 1;
  // The returned attributes decide, not the number: a list that starts at 3 gives 3, while null
  // attributes give -1 whatever start holds.
  return getCurrentListLevelAttributesAndStartAtIndex(&start, nullptr) ? start : -1;
}

// ---- Overrides and start numbers ------------------------------------------------------------------------------------

void LWListEditorImp::setCurrentListLevelValue(bool isOverride, const pf::Ref<pf::Object>& value) {
  if (!mayChange() || !value) return;
  LWStringModel* model = stringModel(true);
  const uint32_t at = selectionLocation();
  if (!model || at == pf::NotFound) return;
  // The level at the selection's start names the slot: its value() goes into the override or
  // start-number key below. Without a level there, nothing changes.
  LWListLevel* level = model->listLevelAt(at);
  if (!level) return;
  // Every paragraph of the list keeps the value for the level of the selection's start, whatever its own level.
  const pf::Range list = model->extendRangeToListBounds(selectionRange());
  if (list.location == pf::NotFound) return;
  // Within a drag every change joins the step the first one opened; asked before the first change too, so that a
  // request to start afresh (made by a save) is spent on the step the drag opens, not on the moves after it.
  if (inContinuesSequance_) owner_->leaveUndoManagerOpenForAttributesEditor(this);
  if (isOverride)
    model->setListOverride(static_cast<LWListLevelAttributesOverride*>(value.get()),
                           LWListLevelOverrideKey(level->value()), list, changeAuthor());
  else
    model->setListAttribute(value, LWListStartAtKey(level->value()), list, changeAuthor());
  if (inContinuesSequance_) owner_->leaveUndoManagerOpenForAttributesEditor(this);
  afterChange();
}

void LWListEditorImp::setCurrentListLevelOverride(LWListLevelAttributesOverride* override) {
  if (!isBlocker_ && override) setCurrentListLevelValue(true, pf::Ref<pf::Object>(override));
}

void LWListEditorImp::setCurrentListStartAtIndex(int32_t startAt) {
  if (!isBlocker_) setCurrentListLevelValue(false, pf::box(startAt));
}

void LWListEditorImp::startContinuesChanges() {
  if (isBlocker_) return;
  // A flag, not a counter: a second start adds nothing, and one finish ends the run.
  // setCurrentListLevelValue reads it around each change.
  inContinuesSequance_ = true;
}

void LWListEditorImp::finishContinuesChanges() {
  if (!isBlocker_) inContinuesSequance_ = false;
}

// ---- List styles ----------------------------------------------------------------------------------------------------

pf::Ref<pf::Array> LWListEditorImp::getSelectedListStyles(pf::Ref<pf::Array>* overridden) {
  // Cleared first, so that the early returns below don't leave the caller with an array from
  // before.
  if (overridden) *overridden = nullptr;
  if (isBlocker_) return nullptr;
  const pf::Range range = selectionRange();
  LWStringModel* model = stringModel(false);
  if (range.location == pf::NotFound || !model) return nullptr;
  if (range.length > 0) {
    pf::Ref<pf::MutableArray> o;
    pf::Ref<pf::Array> styles = model->collectListStylesInRange(range, &o);
    if (overridden) *overridden = o;
    return styles;
  }
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  bool isOverridden = false;
  LWListStyle* style = attributes ? getListStyle(*attributes, &isOverridden) : nullptr;
  if (!style) return nullptr;
  auto styles = pf::make<pf::MutableArray>();
  styles->addObject(pf::Ref<pf::Object>(style));
  // An overridden style is listed through the same array as styles; one without overrides gives an
  // empty array. At a caret, null remains the sign that no style was found.
  if (overridden) *overridden = isOverridden ? pf::Ref<pf::Array>(styles) : pf::make<pf::Array>();
  return styles;
}

// Hands back the full attributes, since callers read the style from them. The offered style name
// and the saving itself share this test.
pf::Ref<pf::Dictionary> LWListEditorImp::getListStyleAndOverridesToSave() {
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  return attributes && hasListStyleOverrides(*attributes) ? attributes : nullptr;
}

pf::String LWListEditorImp::getSaveListStyleChangesStyleName() {
  if (isBlocker_) return pf::String();
  pf::Ref<pf::Dictionary> attributes = getListStyleAndOverridesToSave();
  auto* style = attributes ? attributes->objectForKeyOfClass<LWListStyle>(kListStyleKey) : nullptr;
  return style ? style->styleName() : pf::String();
}

pf::Ref<pf::Array> LWListEditorImp::getPrivateListStyles() {
  LWStringModel* model = isBlocker_ ? nullptr : stringModel(false);
  LWStyleSet* set = styleSet();
  return model && set ? pf::Ref<pf::Array>(model->privateListStyles(*set)) : nullptr;
}

void LWListEditorImp::saveListStyleChanges() {
  if (isBlocker_) return;
  pf::Ref<pf::Dictionary> attributes = getListStyleAndOverridesToSave();
  if (!attributes) return;
  pf::Ref<LWListStyle> style(attributes->objectForKeyOfClass<LWListStyle>(kListStyleKey));
  if (!style) return;
  LWStyleSet* set = styleSet();
  // The lock counts only for a style that the set contains; a style private to the text can be
  // saved although the set is locked.
  if (set && set->isLocked() && set->containsStyle(style.get()))
    return owner_->showLockedStyleSetAlertForAttributesEditor(this);
  LWStringModel* model = stringModel(true);
  const uint32_t at = selectionLocation();
  if (!model || at == pf::NotFound) return;
  {
    // Lasts to the end of the block, so it spans the change of the style, the notification and the
    // scrolling, and is gone when the typing sequence is cleared.
    TriggersBlocked bracket(*this);
    style->setLevelAttributes(model->resolvedListAttributesAt(at).get());
    pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStylesHasBeenModifiedNotification), this);
    scrollToSelection();
  }
  clearTypingSequance();
}

pf::Ref<LWListStyle> LWListEditorImp::createNewListStyle(LWListStyle* startStyle) {
  if (isBlocker_) return nullptr;
  LWStyleSet* set = styleSet();
  if (!set) return nullptr;
  if (set->isLocked()) {
    owner_->showLockedStyleSetAlertForAttributesEditor(this);
    return nullptr;
  }
  LWStringModel* model = stringModel(true);
  const uint32_t at = selectionLocation();
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  LWListStyle* base = startStyle;
  pf::Ref<pf::Array> levels;
  // A level key means the selection is in a list. The text's own style then replaces startStyle as
  // the base, and the resolved levels carry the overrides at the selection into the copy.
  if (model && attributes && attributes->objectForKey(kListLevelKey)) {
    base = attributes->objectForKeyOfClass<LWListStyle>(kListStyleKey);
    levels = model->resolvedListAttributesAt(at);
  }
  if (!base) return nullptr;
  pf::Ref<LWListStyle> style = LWListStyle::styleWithListStyle(base, true);
  style->setName(LWStyleCopyName(base->styleName()));
  if (levels) style->setLevelAttributes(levels.get());
  // Up to here only the copy has been edited, so a false result leaves the set without the new
  // style and the text without a change.
  if (!owner_->editStyle(style.get(), set, this)) return nullptr;
  {
    LWBracket<LWStyleSet, &LWStyleSet::startModification, &LWStyleSet::endModification> modification(*set);
    set->addStyle(style.get());
  }
  // Applied after the set's modification has closed. setCurrentListStyle asks mayChange itself and
  // reports nothing, so the style is returned, and stays in the set, even when the text refuses
  // it.
  setCurrentListStyle(style.get());
  return style;
}

void LWListEditorImp::setCurrentListStyle(LWListStyle* style) {
  if (!style || !mayChange()) return;
  LWStringModel* model = stringModel(true);
  if (!model) return;
  pf::Range range = paragraphRange(*model);
  if (range.location == pf::NotFound) return;
  // A list that ends right before the selection, or starts right after it, joins it.
  if (range.location > 0) {
    // Probes the character before the paragraphs. With paragraphs {20, 10} and a list {5, 15}
    // before them, the range becomes {5, 25}: the start moves to 5, the end stays at 30.
    const pf::Range before = model->extendRangeToListBounds({range.location - 1, 0});
    if (before.location != pf::NotFound && before.length > 0) range = {before.location, range.max() - before.location};
  }
  if (range.max() + 1 < model->length()) {
    // Probes at the end of the range. With the range {5, 25} and a list {30, 8} behind it, the
    // length becomes 38 - 5 = 33; a list that ends no later than the range leaves it alone.
    const pf::Range after = model->extendRangeToListBounds({range.max(), 0});
    if (after.location != pf::NotFound && after.length > 0 && after.max() > range.max())
      range.length = after.max() - range.location;
  }
  model->setListStyle(style, range, changeAuthor());
  afterChange();
}

// ---- Palette traffic ------------------------------------------------------------------------------------------------

void LWListEditorImp::registerWithManagers(const pf::String& key) {
  LWListAttributesUI* attributes = LWCurrentListAttributesUI();
  LWListStyleUI* styles = LWCurrentListStyleUI();
  // The palettes may have been replaced since the last registration. The old ones hold an
  // uncounted pointer to this editor and have to be left before the new pointers overwrite the
  // record of them.
  if (attributes != registeredAttributesUI_ || styles != registeredStyleUI_) resignWithManagers(key);
  // A blocker leaves the palettes without a target (they show themselves disabled).
  if (attributes) attributes->registerFrontClient(isBlocker_ ? nullptr : this);
  if (styles) styles->registerFrontClient(isBlocker_ ? nullptr : this);
  if (isBlocker_) return;
  registeredAttributesUI_ = attributes;
  registeredStyleUI_ = styles;
}

void LWListEditorImp::resignWithManagers(const pf::String&) {
  // Goes by the stored pointers, not by the current palettes, which may be different ones by now
  // or none. Clearing them afterwards leaves a second call without effect.
  if (registeredAttributesUI_) registeredAttributesUI_->resignFrontClient(this);
  if (registeredStyleUI_) registeredStyleUI_->resignFrontClient(this);
  registeredAttributesUI_ = nullptr;
  registeredStyleUI_ = nullptr;
}

void LWListEditorImp::statusAdjust(const pf::String&) {
  if (isBlocker_) return;
  if (LWListStyleUI* styles = LWCurrentListStyleUI()) {
    LWStringModel* model = stringModel(false);
    // Private styles are announced only when the model reports a change of them, and before the
    // selected styles, which go out on every adjust.
    if (model && model->privateListStylesChanged()) styles->privateStylesChanged(this);
    styles->selectedStylesChanged(this);
  }
  if (LWListAttributesUI* ui = LWCurrentListAttributesUI()) ui->adjustForClient(this);
}

// ---- Copying and pasting list attributes ----------------------------------------------------------------------------

bool LWListEditorImp::canCopyRelevantAttributes(const pf::String&) {
  return !isBlocker_ && getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr);
}

void LWListEditorImp::copyRelevantAttributesToPasteboard(pf::Pasteboard& pasteboard, const pf::String&) {
  if (isBlocker_) return;
  if (!getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr)) return pf::beep();
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  if (!attributes) return;
  // The style and overrides travel; the level stays the pasted paragraphs' own, and the start numbers belong to the
  // list copied from.
  pf::Ref<pf::MutableDictionary> list = dictionaryByExtractingListAttributes(*attributes, false)->mutableCopy();
  for (const pf::String& startKey : allListStartAtKeys()) list->removeObjectForKey(startKey);
  // Internal keys become XML names here; pasting turns them back with list_xmlToInternalMapping.
  pf::Ref<pf::Dictionary> translated = translatedDictionaryWithMapping(*list, *list_internalToXMLMapping());
  const pf::String type(LWTavrenListAttributesPasteboardType);
  pasteboard.declareTypes({type});
  pasteboard.setData(*LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(translated.get()), type);
  clearTypingSequance();
}

bool LWListEditorImp::tryToPasteRelevantAttributesFromPasteboard(pf::Pasteboard& pasteboard, const pf::String&) {
  const pf::String type(LWTavrenListAttributesPasteboardType);
  // False tells the caller that nothing was handled: a blocker, no such data on the pasteboard or,
  // further down, no list at the selection. True means the paste is dealt with, even if a refused
  // change, unreadable data or a missing model left the text alone.
  if (isBlocker_ || !owner_ || pasteboard.availableTypeFromArray({type}).isEmpty()) return false;
  if (!mayChange()) return true;
  pf::Ref<pf::Data> data = pasteboard.dataForType(type);
  pf::Ref<pf::Object> root =
      data ? LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData<LWTavrenXMLUnarchiver>(
                 *data,
                 LWXMLDictionaryBuilder::builderWithElementBuilders(list_attributeXMLBuilders(),
                                                                    list_xmlToInternalMapping()),
                 owner_->styleEnvironmentForAttributesEditor(this))
           : nullptr;
  auto* pasted = dynamic_cast<pf::Dictionary*>(root.get());
  if (!pasted) {
    pf::log("tryToPasteRelevantAttributesFromPasteboard: unreadable list attributes");
    pf::beep();
    return true;
  }
  LWStringModel* model = stringModel(true);
  if (!model) return true;
  // Only lists the selection touches take the attributes; outside a list nothing changes.
  const pf::Range list = model->extendRangeToListBounds(selectionRange());
  if (list.location == pf::NotFound) return false;
  // The same extraction as in copying is applied to what was read, so the list level doesn't reach
  // the text and each paragraph keeps its own.
  model->replaceListAttributes(*dictionaryByExtractingListAttributes(*pasted, false), list, changeAuthor());
  scrollToSelection();
  clearTypingSequance();
  return true;
}
