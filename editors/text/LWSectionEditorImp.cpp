/*
 * Lets the section palettes read and change the sections at one editor's selection. Attributes,
 * tags and styles are all set through setCurrentSectionAttribute, which widens the selection to
 * whole sections, writes to the model and then refreshes the status. The readers look up the
 * attributes at the selection, and a selected range has its styles collected by the model. Saving
 * and creating styles is left to helpers of the base class, which are given functions for the
 * section-specific steps. Registration remembers the palettes, so that resigning, at the latest in
 * the destructor, reaches the ones that hold this editor.
 */
#include "editors/text/LWSectionEditorImp.h"

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "foundation/runtime/LWBracket.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "editing/model/LWStringModel.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWParagraphDirection.h"

LWSectionAttributesUI* LWCurrentSectionAttributesUI() {
  return LWCurrentAttributesUI<LWSectionAttributesUI>(LWEditGlobalDelegate::UI::sectionAttributes);
}

LWSectionStyleUI* LWCurrentSectionStyleUI() {
  return LWCurrentAttributesUI<LWSectionStyleUI>(LWEditGlobalDelegate::UI::sectionStyles);
}

LWSectionEditorImp::LWSectionEditorImp(LWAttributesEditorOwner* owner) : LWOwnedAttributesEditor(owner) {}

pf::Ref<LWSectionEditorImp> LWSectionEditorImp::editorWithOwner(LWAttributesEditorOwner* owner) {
  return pf::make<LWSectionEditorImp>(owner);
}

pf::Ref<LWSectionEditorImp> LWSectionEditorImp::blockerEditor() { return pf::make<LWSectionEditorImp>(nullptr); }

// Palettes keep their clients without counting them, so the editor must be gone from them before
// its memory is. Repeating an earlier resign does no harm.
LWSectionEditorImp::~LWSectionEditorImp() { resignWithManagers(pf::String(LWSectionAttributesEditorKey)); }

// ---- Changing sections ----------------------------------------------------------------------------------------------

void LWSectionEditorImp::setCurrentSectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  // A null value ends here, so neither an attribute nor a tag can be removed by passing null.
  if (isBlocker_ || !value || !mayChange()) return;
  LWStringModel* model = stringModel(true);
  const pf::Range selection = selectionRange();
  // The empty string has to be ruled out before the next step, which subtracts one from the
  // length.
  if (!model || model->length() == 0 || selection.location == pf::NotFound) return;
  // A caret at the end stands in the last section (the end-of-text character's).
  const pf::Range at{std::min(selection.location, model->length() - 1), selection.length};
  // In a string of 50, a caret at 50 has become {49, 0} and is widened to the last section; a
  // selection {10, 5} keeps its values and is widened to the sections it touches.
  const pf::Range sections = model->extendRangeToSectionBounderies(at);
  if (sections.location == pf::NotFound) return;
  model->applySectionAttribute(key, value, sections, changeAuthor());
  // Follows the change, so that the palettes read the new values when they are refreshed.
  adjustStatus();
  clearTypingSequance();
}

void LWSectionEditorImp::setSectionTag(const pf::Ref<pf::Object>& tag) {
  if (!isBlocker_) setCurrentSectionAttribute(kSectionTagKey, tag);
}

void LWSectionEditorImp::setCurrentSectionStyle(LWSectionStyle* style) {
  // Without a style there is nothing to apply; sections have no counterpart to the paragraph
  // editor's ignored style.
  if (style) setCurrentSectionAttribute(kSectionStyleKey, pf::Ref<pf::Object>(style));
}

// ---- Reading the selection ------------------------------------------------------------------------------------------

pf::Ref<LWEffectiveSectionAttributes> LWSectionEditorImp::getCurrentSectionAttributes() {
  if (isBlocker_) return nullptr;
  const uint32_t at = selectionLocation();
  LWStringModel* model = stringModel(false);
  if (at == pf::NotFound || !model) return nullptr;
  // The cast gives null for attributes of another class, which clients already have to expect as
  // "nothing to show".
  return pf::Ref<LWEffectiveSectionAttributes>(
      dynamic_cast<LWEffectiveSectionAttributes*>(model->effectiveSectionAttributesAt(at).get()));
}

pf::Object* LWSectionEditorImp::getSectionTag() {
  if (isBlocker_) return nullptr;
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  // The dictionary comes from the string, which keeps the value alive.
  return attributes ? attributes->objectForKey(kSectionTagKey) : nullptr;
}

// Always returns an order: without a selection, without a direction attribute or in a blocker, it
// is left to right.
LWColumnOrder* LWSectionEditorImp::defaultColumnOrder() {
  pf::Ref<pf::Dictionary> attributes = isBlocker_ ? nullptr : attributesAtSelectionLocation();
  auto* direction = attributes ? attributes->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey) : nullptr;
  return direction && direction->isRTL() ? LWColumnOrder::rightToLeft() : LWColumnOrder::leftToRight();
}

// ---- Section styles -------------------------------------------------------------------------------------------------

pf::Ref<pf::Array> LWSectionEditorImp::getSelectedSectionStyles(pf::Ref<pf::Array>* overridden) {
  // Emptied first, so the early returns below leave null and not whatever the caller's variable
  // held.
  if (overridden) *overridden = nullptr;
  if (isBlocker_) return nullptr;
  const pf::Range range = selectionRange();
  LWStringModel* model = stringModel(false);
  if (range.location == pf::NotFound || !model) return nullptr;
  // Only a range needs collecting. A caret is answered below from the attributes at its location,
  // with at most one style.
  if (range.length > 0) {
    pf::Ref<pf::MutableArray> o;
    pf::Ref<pf::Array> styles = model->collectSectionStylesInRange(range, &o);
    if (overridden) *overridden = o;
    return styles;
  }
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  bool isOverridden = false;
  LWSectionStyle* style = attributes ? getSectionStyle(*attributes, &isOverridden) : nullptr;
  auto styles = pf::make<pf::MutableArray>();
  if (style) styles->addObject(pf::Ref<pf::Object>(style));
  // When the style is overridden, the result and *overridden are one and the same array, so a
  // caller should not alter either. Otherwise *overridden is an empty array, not null.
  if (overridden) *overridden = isOverridden ? pf::Ref<pf::Array>(styles) : pf::make<pf::Array>();
  return styles;
}

// Null unless the section has overrides; for a blocker too, which is why the method giving the
// style name needs no check of its own.
pf::Ref<pf::Dictionary> LWSectionEditorImp::getSectionStyleAndOverridesToSave() {
  if (isBlocker_) return nullptr;
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  return attributes && hasSectionStyleOverrides(*attributes) ? attributes : nullptr;
}

pf::String LWSectionEditorImp::getSaveSectionStyleChangesStyleName() {
  pf::Ref<pf::Dictionary> attributes = getSectionStyleAndOverridesToSave();
  LWSectionStyle* style = attributes ? getSectionStyle(*attributes) : nullptr;
  return style ? style->styleName() : pf::String();
}

pf::Ref<pf::Array> LWSectionEditorImp::getPrivateSectionStyles() {
  LWStringModel* model = isBlocker_ ? nullptr : stringModel(false);
  LWStyleSet* set = styleSet();
  // Which styles are private can only be told against a style set, so without one the answer is
  // null and not an empty array.
  return model && set ? pf::Ref<pf::Array>(model->privateSectionStyles(*set)) : nullptr;
}

void LWSectionEditorImp::saveSectionStyleChanges() {
  if (isBlocker_ || !mayChange()) return;
  pf::Ref<pf::Dictionary> attributes = getSectionStyleAndOverridesToSave();
  // Nothing to save is answered with a beep, while overrides without a section style are only
  // logged.
  if (!attributes) return pf::beep();
  // Holds the style by a reference of its own, because getSectionStyle returns a bare pointer and
  // the text may change during the save.
  pf::Ref<LWSectionStyle> style(getSectionStyle(*attributes));
  if (!style) return pf::log("saveSectionStyleChanges: no section style in text!");
  // The function captures style and attributes by reference, so it has to run before this method
  // returns and must not be stored.
  saveStyleChanges(style.get(), styleSet(), [&] { style->applyOverridesFromDictionary(attributes.get(), true); });
}

pf::Ref<LWSectionStyle> LWSectionEditorImp::createNewSectionStyle() {
  // The first function builds the copy from the attributes it is given, the second applies the
  // finished style to the selection. The message is for a text in which no section style is found.
  const pf::Ref<LWStyle> made = createNewStyle(
      styleSet(), "createNewSectionStyle: no section style in text!",
      [this](const pf::Dictionary& attributes) -> pf::Ref<LWStyle> {
        LWSectionStyle* base = getSectionStyle(attributes);
        // Null reports that there is no style to copy.
        if (!base) return nullptr;
        pf::Ref<LWSectionStyle> style = LWSectionStyle::styleWithSectionStyle(base, true);
        style->setName(LWStyleCopyName(base->styleName()));
        // The copy starts with the base style's values; the overrides are laid over them, so the
        // new style matches how the section looks now.
        if (hasSectionStyleOverrides(attributes)) style->applyOverridesFromDictionary(&attributes, true);
        return style;
      },
      [this](LWStyle* style) { setCurrentSectionStyle(static_cast<LWSectionStyle*>(style)); });
  // Both casts rely on createNewStyle handing on the object that the first function made, which is
  // an LWSectionStyle. Null stays null.
  return pf::Ref<LWSectionStyle>(static_cast<LWSectionStyle*>(made.get()));
}

// ---- Palette traffic ------------------------------------------------------------------------------------------------

void LWSectionEditorImp::registerWithManagers(const pf::String& key) {
  LWSectionAttributesUI* attributes = LWCurrentSectionAttributesUI();
  LWSectionStyleUI* styles = LWCurrentSectionStyleUI();
  // A change of either palette means leaving both remembered ones first, since the fields that
  // lead to them are overwritten below.
  if (attributes != registeredAttributesUI_ || styles != registeredStyleUI_) resignWithManagers(key);
  // A blocker leaves the palettes without a target (they show themselves disabled).
  if (attributes) attributes->registerFrontClient(isBlocker_ ? nullptr : this);
  if (styles) styles->registerFrontClient(isBlocker_ ? nullptr : this);
  // A blocker is never a client, so it has no palettes to remember.
  if (isBlocker_) return;
  registeredAttributesUI_ = attributes;
  registeredStyleUI_ = styles;
}

// Uses the remembered palettes, because the current ones may never have known this editor.
void LWSectionEditorImp::resignWithManagers(const pf::String&) {
  if (registeredAttributesUI_) registeredAttributesUI_->resignFrontClient(this);
  if (registeredStyleUI_) registeredStyleUI_->resignFrontClient(this);
  registeredAttributesUI_ = nullptr;
  registeredStyleUI_ = nullptr;
}

void LWSectionEditorImp::statusAdjust(const pf::String&) {
  if (isBlocker_) return;
  if (LWSectionStyleUI* styles = LWCurrentSectionStyleUI()) {
    LWStringModel* model = stringModel(false);
    // The list of private styles is renewed only when the model reports a change, and before the
    // selected styles are announced, which may include a new one.
    if (model && model->privateSectionStylesChanged()) styles->privateStylesChanged(this);
    styles->selectedStylesChanged(this);
  }
  if (LWSectionAttributesUI* ui = LWCurrentSectionAttributesUI()) ui->adjustForClient(this);
}
