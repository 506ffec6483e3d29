/*
 * Carries values between the palettes and whole paragraphs of one editor's string. Single-key
 * changes, styles included, pass through applyParagraphAttributeAtSelection, which finds the
 * target paragraphs, writes to the model and then refreshes the status; a paste uses the same
 * target but replaces the paragraph attributes in one call. Readers answer from the attributes at
 * the selection. The ignored style reaches the palettes as the null object, and
 * setCurrentParagraphStyle turns null back into it. Palette pointers are remembered at
 * registration so that resigning reaches the same palettes, which must happen before the editor is
 * destroyed.
 */
#include "editors/text/LWParagraphEditorImp.h"

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/model/LWStringModel.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "foundation/runtime/LWBracket.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/values/LWParagraphDirection.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Pasteboard.h"

// ---- The palettes of the application ------------------------------------------------------------------------------

LWParagraphAttributesUI* LWCurrentParagraphAttributesUI() {
  // Looked up on each call, so a caller may get another palette than last time;
  // registerWithManagers compares for exactly that.
  return LWCurrentAttributesUI<LWParagraphAttributesUI>(LWEditGlobalDelegate::UI::paragraphAttributes);
}
LWParagraphStyleUI* LWCurrentParagraphStyleUI() {
  return LWCurrentAttributesUI<LWParagraphStyleUI>(LWEditGlobalDelegate::UI::paragraphStyles);
}

// ---- Construction ---------------------------------------------------------------------------------------------------

LWParagraphEditorImp::LWParagraphEditorImp(LWAttributesEditorOwner* owner) : LWOwnedAttributesEditor(owner) {}

pf::Ref<LWParagraphEditorImp> LWParagraphEditorImp::editorWithOwner(LWAttributesEditorOwner* owner) {
  return pf::make<LWParagraphEditorImp>(owner);
}

pf::Ref<LWParagraphEditorImp> LWParagraphEditorImp::blockerEditor() { return pf::make<LWParagraphEditorImp>(nullptr); }

// The palettes hold a bare pointer to this editor, so it has to leave them here. After an earlier
// resign the remembered pointers are null and the call does nothing.
LWParagraphEditorImp::~LWParagraphEditorImp() { resignWithManagers(pf::String(LWParagraphAttributesEditorKey)); }

// A null style switches the feature off: isUsingIgnoredStyle answers false, the filter returns its
// input, and the name is no longer given out.
void LWParagraphEditorImp::setIgnoredStyle(LWParagraphStyle* style, const pf::String& name) {
  ignoredStyle_ = pf::Ref<LWParagraphStyle>(style);
  ignoredStyleName_ = name;
}

// ---- Changing paragraphs ------------------------------------------------------------------------------------------

pf::Range LWParagraphEditorImp::targetRange(const LWStringModel& model) const {
  // NotFound as a location means there is no selection; it is passed on as NotFoundRange, and
  // callers have to test for it before using the range.
  const pf::Range range = selectionRange();
  if (range.location == pf::NotFound) return pf::NotFoundRange;
  if (range.length > 0) return model.extendRangeToParagraphBounderies(range);
  // A caret may stand behind the last character, where no paragraph can be looked up, so it is
  // moved back by one: in a string of 10 a caret at 10 asks for offset 9, the last paragraph. An
  // empty string gives offset 0 instead of subtracting from zero.
  return model.getParagraphRangeAtOffset(std::min(range.location, model.length() > 0 ? model.length() - 1 : 0));
}

void LWParagraphEditorImp::applyParagraphAttributeAtSelection(const pf::String& key, const pf::Ref<pf::Object>& value,
                                                              bool smart) {
  // A null value is dropped, so this path can set an attribute but not remove one.
  if (!mayChange() || !value) return;
  // The changing paths ask for the model with true, the reading ones with false; keep to this when
  // adding a method.
  LWStringModel* model = stringModel(true);
  if (!model || model->length() == 0) return;
  const pf::Range range = targetRange(*model);
  if (range.location == pf::NotFound) return;
  // Within a drag every change joins the step the first one opened; asked before the first change too, so that a
  // request to start afresh (made by a save) is spent on the step the drag opens, not on the moves after it.
  if (inContinuesSequance_) owner_->leaveUndoManagerOpenForAttributesEditor(this);
  // The range covers whole paragraphs here, so a selection of a few characters changes all of the
  // paragraph around them.
  model->applyParagraphAttribute(key, value, range, true, smart, changeAuthor());
  // The idle beats between a drag's moves keep the step open for the next change.
  if (inContinuesSequance_) owner_->leaveUndoManagerOpenForAttributesEditor(this);
  // The selection is read again after the change. Only a caret that was given a paragraph style
  // needs the null style brought into step; a selected range, or another key such as the
  // direction, leaves it alone.
  const pf::Range after = selectionRange();
  if (after.location != pf::NotFound && after.length == 0 && key == kParagraphStyleKey) synchNullStyle();
  // Runs after the model has changed, so that whoever reads the attributes in response gets the
  // new values.
  adjustStatus();
  scrollToSelection();
  clearTypingSequance();
}

// Sets nothing but the flag. The owner is first asked to keep the undo step open when a change
// arrives, so a drag that changes nothing leaves the undo manager untouched.
void LWParagraphEditorImp::startContinuesChanges() {
  if (isBlocker_) return;
  inContinuesSequance_ = true;
}

// No undo step is closed here; clearing the flag means that the next change no longer asks the
// owner to keep one open.
void LWParagraphEditorImp::finishContinuesChanges() {
  if (!isBlocker_) inContinuesSequance_ = false;
}

void LWParagraphEditorImp::setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (isBlocker_) return;
  // A paragraph in the ignored style may only change its direction.
  if (key == kParagraphDirectionKey || !isUsingIgnoredStyle()) applyParagraphAttributeAtSelection(key, value, false);
}

// Null and the null object both stand for the "no style" entry and select the ignored style;
// without an ignored style nothing is applied. The call bypasses the check in
// setCurrentParagraphAttribute on purpose: with it, a paragraph in the ignored style could not be
// given another style.
void LWParagraphEditorImp::setCurrentParagraphStyle(const pf::Ref<pf::Object>& style, bool smart) {
  if (isBlocker_) return;
  pf::Ref<pf::Object> applied = style;
  if (!style || style.get() == pf::Null::shared()) applied = ignoredStyle_;
  if (applied) applyParagraphAttributeAtSelection(kParagraphStyleKey, applied, smart);
}

void LWParagraphEditorImp::setSelectedTab(uint32_t identification) {
  // Choosing the tab that is already selected returns before adjustStatus, so a repeated call
  // starts no new round of status updates.
  if (isBlocker_ || identification == selectedTab_) return;
  selectedTab_ = identification;
  adjustStatus();
}

// ---- Reading the selection ------------------------------------------------------------------------------------------

const LWStrikeBox* LWParagraphEditorImp::getParagraphContainer() {
  if (isBlocker_ || !owner_) return nullptr;
  // The location is NotFound without a selection, and the provider may be null; either case gives
  // no container.
  const uint32_t at = selectionLocation();
  LWStrikeContainerProvider* provider = owner_->containerProviderForAttributesEditor(this);
  return provider && at != pf::NotFound ? provider->strikeContainerProviderGetContainerForOffset(at) : nullptr;
}

float LWParagraphEditorImp::getViewZoomPercent() {
  // Without an owner there is no view to ask, so the scale is the neutral 100 percent.
  if (isBlocker_ || !owner_) return 100;
  return owner_->zoomPercentForAttributesEditor(this);
}

pf::Ref<LWEffectiveParagraphAttributes> LWParagraphEditorImp::getCurrentParagraphAttributes() {
  // Null for the ignored style is what makes the palette show no values for such a paragraph.
  if (isBlocker_ || isUsingIgnoredStyle()) return nullptr;
  const uint32_t at = selectionLocation();
  if (at == pf::NotFound) return nullptr;
  // The temporary reference lives until the end of this expression, long enough for the new
  // reference to take hold of the object. An object of another class gives null through the cast.
  return pf::Ref<LWEffectiveParagraphAttributes>(
      dynamic_cast<LWEffectiveParagraphAttributes*>(stringModel(false)->effectiveParagraphAttributesAt(at).get()));
}

bool LWParagraphEditorImp::currentParagraphIsRightToLeft() const {
  const uint32_t at = selectionLocation();
  if (at == pf::NotFound) return false;
  pf::Ref<pf::Dictionary> attributes = stringModel(false)->attributesAtIndex(at);
  // A paragraph without a direction attribute counts as left to right, as does one whose value is
  // of another class.
  auto* direction = attributes ? dynamic_cast<LWParagraphDirection*>(attributes->objectForKey(kParagraphDirectionKey))
                               : nullptr;
  return direction && direction->isRTL();
}

float LWParagraphEditorImp::getAverageTextHeight() {
  // 12 is the answer when there is nothing to measure: a blocker, no selection or no model.
  if (isBlocker_ || !owner_) return 12;
  const uint32_t at = selectionLocation();
  LWStringModel* model = stringModel(false);
  if (at == pf::NotFound || !model) return 12;
  // The whole paragraph around the location is averaged, not just the selected characters.
  const pf::Range paragraph = model->getParagraphRangeAtOffset(at);
  if (paragraph.length > 0) return model->avarageTextHeightInRange(paragraph);
  // An empty paragraph is measured by the typing attributes.
  const pf::Dictionary* nullStyle = owner_->nullStyleDictionaryForAttributesEditor(this);
  auto* height = LWGetEffectiveAttributesHooks().textHeight;
  // With neither typing attributes nor a measuring hook there is no height to give, and the result
  // is 0, not the 12 used above.
  return nullStyle && height ? height(nullStyle) : 0;
}

// Looks at one location only, even when the selection spans several paragraphs, and compares by
// identity: an equal but separate style object does not count as the ignored one.
bool LWParagraphEditorImp::isUsingIgnoredStyle() {
  if (!ignoredStyle_) return false;
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  return attributes && attributes->objectForKey(kParagraphStyleKey) == ignoredStyle_.get();
}

// ---- Paragraph styles -----------------------------------------------------------------------------------------------

pf::String LWParagraphEditorImp::nullParagraphStyleName() {
  return isBlocker_ || !ignoredStyle_ ? pf::String() : ignoredStyleName_;
}

pf::Ref<pf::Array> LWParagraphEditorImp::filterParagraphStyleArrayForIgnored(const pf::Ref<pf::Array>& styles,
                                                                             bool remove) {
  if (!ignoredStyle_ || !styles || !styles->containsObject(ignoredStyle_.get())) return styles;
  pf::Ref<pf::MutableArray> filtered = styles->mutableCopy();
  if (remove) {
    filtered->removeObject(ignoredStyle_.get());
  } else {
    for (uint32_t i = 0; i < filtered->count(); ++i)
      if (pf::objectsEqual(filtered->objectAtIndex(i), ignoredStyle_.get()))
        filtered->replaceObjectAtIndex(i, pf::Ref<pf::Object>(pf::Null::shared()));
  }
  return filtered;
}

pf::Ref<pf::Array> LWParagraphEditorImp::getSelectedParagraphStyles(pf::Ref<pf::Array>* overridden) {
  // Cleared before any early return, so a caller never reads an old value. A null result means
  // there was no selection or model to ask; an empty overridden array means that nothing is
  // overridden.
  if (overridden) *overridden = nullptr;
  if (isBlocker_ || !owner_) return nullptr;
  const pf::Range range = selectionRange();
  LWStringModel* model = stringModel(false);
  if (range.location == pf::NotFound || !model) return nullptr;
  pf::Ref<pf::Array> styles, overriddenStyles;
  // A range can hold several styles and the model collects them; a caret has at most one, put into
  // an array below so that callers see the same shape.
  if (range.length > 0) {
    pf::Ref<pf::MutableArray> o;
    styles = model->collectParagraphStylesInRange(range, &o);
    overriddenStyles = o;
  } else {
    pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
    if (!attributes) return nullptr;
    bool isOverridden = false;
    LWParagraphStyle* style = getParagraphStyle(*attributes, &isOverridden);
    auto all = pf::make<pf::MutableArray>();
    if (style) all->addObject(pf::Ref<pf::Object>(style));
    styles = all;
    // For an overridden style both names refer to one array. The filtering below does not disturb
    // this, since it works on copies.
    overriddenStyles = isOverridden ? styles : pf::make<pf::Array>();
  }
  if (ignoredStyle_) {
    // The two lists are filtered differently: among the selected styles the ignored one stays
    // visible as null, while among the overridden ones it disappears, so it is not shown as having
    // overrides.
    styles = filterParagraphStyleArrayForIgnored(styles, false);
    overriddenStyles = filterParagraphStyleArrayForIgnored(overriddenStyles, true);
  }
  if (overridden) *overridden = overriddenStyles;
  return styles;
}

pf::Ref<pf::Array> LWParagraphEditorImp::getPrivateParagraphStyles() {
  LWStringModel* model = isBlocker_ ? nullptr : stringModel(false);
  LWStyleSet* set = styleSet();
  if (!model || !set) return nullptr;
  // The ignored style may be missing from the style set and so be collected as private; it is
  // taken out so that it is not listed as an ordinary style.
  return filterParagraphStyleArrayForIgnored(model->privateParagraphStyles(*set), true);
}

// Both the name offered for saving and the save itself start from this result, so they agree on
// whether there is anything to save.
pf::Ref<pf::Dictionary> LWParagraphEditorImp::getParagraphStyleAndOverridesToSave() {
  if (isBlocker_) return nullptr;
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  return attributes && hasParagraphStyleOverrides(*attributes) ? attributes : nullptr;
}

pf::String LWParagraphEditorImp::getSaveParagraphStyleChangesStyleName() {
  if (!canEditParagraphStyles()) return pf::String();
  pf::Ref<pf::Dictionary> attributes = getParagraphStyleAndOverridesToSave();
  LWParagraphStyle* style = attributes ? getParagraphStyle(*attributes) : nullptr;
  return style ? style->styleName() : pf::String();
}

void LWParagraphEditorImp::saveParagraphStyleChanges() {
  if (!canEditParagraphStyles()) return;
  pf::Ref<pf::Dictionary> attributes = getParagraphStyleAndOverridesToSave();
  if (!attributes) return pf::beep();
  // getParagraphStyle returns a bare pointer; a reference of our own keeps the style alive while
  // it is changed and others are notified.
  pf::Ref<LWParagraphStyle> style(getParagraphStyle(*attributes));
  if (!style) return pf::log("saveParagraphStyleChanges: no paragraph style in text!");
  LWStyleSet* set = styleSet();
  // A locked set blocks only the styles it holds. A private style of the text can still take the
  // overrides.
  if (set && set->isLocked() && set->containsStyle(style.get()))
    return owner_->showLockedStyleSetAlertForAttributesEditor(this);
  {
    // The bracket covers the style change, the notification and the scrolling; its scope ends
    // before clearTypingSequance.
    TriggersBlocked bracket(*this);
    style->applyParagraphOverridesFromDictionary(attributes.get());
    pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStylesHasBeenModifiedNotification), this);
    scrollToSelection();
  }
  clearTypingSequance();
}

pf::Ref<LWParagraphStyle> LWParagraphEditorImp::createNewParagraphStyle() {
  if (!canEditParagraphStyles()) return nullptr;
  LWStyleSet* set = styleSet();
  // Checked before a copy is made or the person is asked for anything, because the new style would
  // have to be added to this set.
  if (set && set->isLocked()) {
    owner_->showLockedStyleSetAlertForAttributesEditor(this);
    return nullptr;
  }
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  LWParagraphStyle* base = attributes ? getParagraphStyle(*attributes) : nullptr;
  if (!base || !set) {
    pf::log("createNewParagraphStyle: no paragraph style in text!");
    pf::beep();
    return nullptr;
  }
  pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyle(base, true);
  // The name is derived from the base style's, and the shortcut is set anew so that the copy does
  // not share it.
  style->setName(LWStyleCopyName(base->styleName()));
  style->setShortcut(pf::String(""));
  style->applyParagraphOverridesFromDictionary(attributes.get());
  // The text's character style becomes the new style's only where the copied style associated one.
  if (style->characterStyle())
    if (auto* characterStyle = dynamic_cast<LWCharacterStyle*>(attributes->objectForKey(kCharacterStyleKey)))
      style->setCharacterStyle(characterStyle);
  // The person may decline here. Up to this point neither the set nor the text has been touched,
  // so returning simply drops the copy.
  if (!owner_->editStyle(style.get(), set, this)) return nullptr;
  {
    // The set's modification is closed before the text changes. With the style already in the set,
    // the text does not start using it as a private style.
    LWBracket<LWStyleSet, &LWStyleSet::startModification, &LWStyleSet::endModification> modification(*set);
    set->addStyle(style.get());
  }
  applyParagraphAttributeAtSelection(kParagraphStyleKey, style, true);
  return style;
}

// ---- Palette traffic ------------------------------------------------------------------------------------------------

void LWParagraphEditorImp::registerWithManagers(const pf::String& key) {
  LWParagraphAttributesUI* attributes = LWCurrentParagraphAttributesUI();
  LWParagraphStyleUI* styles = LWCurrentParagraphStyleUI();
  // If either palette has been exchanged, the old pair is left first; otherwise the old palettes
  // would keep this editor as a client after the fields below are overwritten.
  if (attributes != registeredAttributesUI_ || styles != registeredStyleUI_) resignWithManagers(key);
  // A blocker leaves the palettes without a target (they show themselves disabled).
  if (attributes) attributes->registerFrontClient(isBlocker_ ? nullptr : this);
  if (styles) styles->registerFrontClient(isBlocker_ ? nullptr : this);
  // A blocker records no palettes, so its later resign has nothing to do.
  if (isBlocker_) return;
  registeredAttributesUI_ = attributes;
  registeredStyleUI_ = styles;
}

// Goes to the remembered palettes, not the current ones, which may be different by now. Clearing
// the fields makes a second call harmless.
void LWParagraphEditorImp::resignWithManagers(const pf::String&) {
  if (registeredAttributesUI_) registeredAttributesUI_->resignFrontClient(this);
  if (registeredStyleUI_) registeredStyleUI_->resignFrontClient(this);
  registeredAttributesUI_ = nullptr;
  registeredStyleUI_ = nullptr;
}

void LWParagraphEditorImp::statusAdjust(const pf::String&) {
  if (isBlocker_) return;
  if (LWParagraphStyleUI* styles = LWCurrentParagraphStyleUI()) {
    LWStringModel* model = stringModel(false);
    // Private styles are announced before the selection, so that a style new to the list can be
    // there when the selected ones are shown.
    if (model && model->privateParagraphStylesChanged()) styles->privateStylesChanged(this);
    styles->selectedStylesChanged(this);
  }
  if (LWParagraphAttributesUI* ui = LWCurrentParagraphAttributesUI()) ui->adjustForClient(this);
}

void LWParagraphEditorImp::stringModelChanged(const pf::String&) {
  if (isBlocker_) return;
  // Another model can mean other private styles, so this is announced without asking for the
  // model's changed flag as statusAdjust does.
  if (LWParagraphStyleUI* styles = LWCurrentParagraphStyleUI()) styles->privateStylesChanged(this);
}

void LWParagraphEditorImp::selectionChanged(const pf::String&) {
  // A tab number has meaning only for the paragraph it was chosen in. The field is set directly,
  // without the status update of setSelectedTab.
  if (!isBlocker_) selectedTab_ = 0;
}

// ---- Copying and pasting paragraph attributes -----------------------------------------------------------------------

void LWParagraphEditorImp::copyRelevantAttributesToPasteboard(pf::Pasteboard& pasteboard, const pf::String&) {
  if (isBlocker_) return;
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  if (!attributes) return;
  writeAttributesToPasteboard(pasteboard, *attributes, Family::paragraph);
  clearTypingSequance();
}

// True means that paragraph attributes were found on the pasteboard, not that the text changed: a
// text that may not be changed or is empty still gives true. False is left for a pasteboard
// without them.
bool LWParagraphEditorImp::tryToPasteRelevantAttributesFromPasteboard(pf::Pasteboard& pasteboard, const pf::String&) {
  if (isBlocker_ || !owner_) return false;
  pf::Ref<pf::Dictionary> paragraphAttributes;
  // The style environment comes from the owner, since the attributes read have to fit the styles
  // of the receiving text.
  if (!readAttributesFromPasteboard(pasteboard, Family::paragraph, owner_->styleEnvironmentForAttributesEditor(this),
                                    &paragraphAttributes))
    return false;
  if (!mayChange() || !paragraphAttributes) return true;
  LWStringModel* model = stringModel(true);
  if (!model || model->length() == 0) return true;
  const pf::Range range = targetRange(*model);
  if (range.location == pf::NotFound) return true;
  model->replaceParagraphAttributes(*paragraphAttributes, range, false, true, changeAuthor());
  scrollToSelection();
  clearTypingSequance();
  return true;
}
