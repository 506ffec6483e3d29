/*
 * Connects the page palettes with one text selection: it reads the page attributes and styles
 * there, and writes changes to the whole page-style range around it. Each change passes through
 * setCurrentPageAttribute, even the choice of a style, which is just another key. While a header
 * or footer is being edited, its height is read from and written to the owner instead of the
 * string. The palettes hold this object without counting it, so it records where it registered and
 * resigns there, at the latest on destruction.
 */
#include "editors/text/LWPageEditorImp.h"

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "foundation/runtime/LWBracket.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "editing/model/LWStringModel.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "model/styles/LWPageStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Values.h"

LWPageAttributesUI* LWCurrentPageAttributesUI() {
  // The result is also null when the delegate answers with an object of another type, so callers
  // test it on each use.
  return LWCurrentAttributesUI<LWPageAttributesUI>(LWEditGlobalDelegate::UI::pageAttributes);
}

LWPageStyleUI* LWCurrentPageStyleUI() {
  return LWCurrentAttributesUI<LWPageStyleUI>(LWEditGlobalDelegate::UI::pageStyles);
}

LWPageEditorImp::LWPageEditorImp(LWAttributesEditorOwner* owner) : LWOwnedAttributesEditor(owner) {}

pf::Ref<LWPageEditorImp> LWPageEditorImp::editorWithOwner(LWAttributesEditorOwner* owner) {
  return pf::make<LWPageEditorImp>(owner);
}

pf::Ref<LWPageEditorImp> LWPageEditorImp::blockerEditor() { return pf::make<LWPageEditorImp>(nullptr); }

// The key is ignored by resignWithManagers, so the one passed here has no effect. For a blocker
// this does nothing, as its recorded palettes stay null.
LWPageEditorImp::~LWPageEditorImp() { resignWithManagers(pf::String(LWPageAttributesEditorKey)); }

namespace {

// The page attributes of the default page style alone: what a palette without a page range shows.
pf::Ref<LWEffectivePageAttributes> defaultPageAttributes() {
  auto a = pf::make<pf::MutableDictionary>();
  a->setObject(pf::Ref<pf::Object>(LWPageStyle::defaultPageStyle()), kPageStyleKey);
  return LWEffectivePageAttributes::effectivePageAttributesWithDictionary(a.get());
}

// A null key object, as when no header or footer height is being edited, matches nothing, because
// the cast of null is null.
bool namesKey(const pf::Object* keyObject, const pf::String& key) {
  const auto* name = dynamic_cast<const pf::StringObject*>(keyObject);
  return name && name->value() == key;
}

}  // namespace

// ---- Changing pages -------------------------------------------------------------------------------------------------

void LWPageEditorImp::setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  // A null value is refused before mayChange, so it causes no beep; a change while the owner
  // forbids editing does beep.
  if (isBlocker_ || !value || !mayChange()) return;
  // The height of the header or footer being edited belongs to that editing until it is written back.
  if (namesKey(owner_->hooterHeightKeyForEditor(this), key)) {
    // The number may come as a plain Number or as an LWFloat. Either way the method returns
    // without touching the string, and a value of another type is dropped.
    if (auto* height = dynamic_cast<pf::Number*>(value.get()))
      owner_->setHooterHeightOverrideValue(height->floatValue(), false, this);
    else if (auto* lwHeight = dynamic_cast<LWFloat*>(value.get()))
      owner_->setHooterHeightOverrideValue(lwHeight->floatValue(), false, this);
    return;
  }
  // These two keys alter which page types a range has, so the remembered type is dropped and the
  // owner is asked again at the next selectedPageType call.
  if (key == kDifferentFirstPageOverride || key == kDifferentOddAndEvenPagesOverride) selectedPageTypeValid_ = false;
  LWStringModel* model = stringModel(true);
  const pf::Range selection = selectionRange();
  // The empty string must be ruled out first, since length() - 1 below would wrap around for an
  // unsigned zero. With length 10 and a caret at 10, the location becomes 9; a selection starting
  // at 3 stays at 3.
  if (!model || model->length() == 0 || selection.location == pf::NotFound) return;
  // A caret at the end stands in the last page range (the end-of-text character's).
  const pf::Range at{std::min(selection.location, model->length() - 1), selection.length};
  // Page attributes hold for a whole page-style range, so even a caret of length 0 is widened to
  // the full range before the change is applied.
  const pf::Range range = model->extendRangeToPageStyleRangeBounderies(at);
  if (range.location == pf::NotFound) return;
  model->applyPageAttribute(key, value, range, changeAuthor());
  adjustStatus();
  clearTypingSequance();
  // A change of the pages may take away the header or footer being edited.
  owner_->checkAndAbortDangelingHooterEditor(this);
}

void LWPageEditorImp::setCurrentPageStyle(LWPageStyle* style) {
  if (style) setCurrentPageAttribute(kPageStyleKey, pf::Ref<pf::Object>(style));
}

int32_t LWPageEditorImp::selectedPageType() {
  // The owner is asked once and the answer kept until the selection changes or a first-page or
  // odd/even option is set. A blocker has no owner and keeps answering the initial 1.
  if (!selectedPageTypeValid_ && owner_) {
    selectedPageType_ = owner_->selectedPageTypeForAttributesEditor(this);
    selectedPageTypeValid_ = true;
  }
  return selectedPageType_;
}

void LWPageEditorImp::setSelectedPageType(int32_t pageType) {
  if (isBlocker_) return;
  // The type is stored before the owner is called, so a selectedPageType call made during
  // showFirstPageOfType already gets the new one.
  selectedPageType_ = pageType;
  selectedPageTypeValid_ = true;
  owner_->showFirstPageOfType(pageType, this);
}

// ---- Reading the selection ------------------------------------------------------------------------------------------

pf::Ref<LWEffectivePageAttributes> LWPageEditorImp::getCurrentPageAttributes() {
  if (isBlocker_) return defaultPageAttributes();
  const uint32_t at = selectionLocation();
  LWStringModel* model = stringModel(false);
  if (at == pf::NotFound || !model) return defaultPageAttributes();
  if (pf::Object* heightKey = owner_->hooterHeightKeyForEditor(this)) {
    // The palette shows the height of the header or footer being edited, not the one stored in the text.
    const auto* name = dynamic_cast<const pf::StringObject*>(heightKey);
    pf::Ref<pf::Dictionary> stored = model->attributesAtIndex(at);
    if (name && stored) {
      // The override goes into a copy, so the string's own attributes stay as they are. With 36
      // stored and 50 being edited, the palette gets 50 while the text keeps 36.
      pf::Ref<pf::MutableDictionary> attributes = stored->mutableCopy();
      attributes->setObject(LWFloat::floatWithNumber(owner_->hooterHeightOverrideValueForEditor(this)), name->value());
      return pf::make<LWEffectivePageAttributes>(attributes.get());
    }
  }
  pf::Ref<pf::Object> effective = model->effectivePageAttributesAt(at);
  auto* page = dynamic_cast<LWEffectivePageAttributes*>(effective.get());
  // Falling back to the default attributes keeps the client contract that this result is never
  // null.
  return page ? pf::Ref<LWEffectivePageAttributes>(page) : defaultPageAttributes();
}

// ---- Page styles ----------------------------------------------------------------------------------------------------

pf::Ref<pf::Array> LWPageEditorImp::getSelectedPageStyles(pf::Ref<pf::Array>* overridden) {
  if (overridden) *overridden = nullptr;
  if (isBlocker_) return nullptr;
  const pf::Range range = selectionRange();
  LWStringModel* model = stringModel(false);
  if (range.location == pf::NotFound || !model) return nullptr;
  // A range can span several page styles, so the model collects them. A caret has at most one,
  // read from the attributes at its location.
  if (range.length > 0) {
    pf::Ref<pf::MutableArray> o;
    pf::Ref<pf::Array> styles = model->collectPageStylesInRange(range, &o);
    if (overridden) *overridden = o;
    return styles;
  }
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  bool isOverridden = false;
  LWPageStyle* style = attributes ? getPageStyle(*attributes, &isOverridden) : nullptr;
  auto styles = pf::make<pf::MutableArray>();
  if (style) styles->addObject(pf::Ref<pf::Object>(style));
  // At a caret, *overridden is the same array as the result when the style has overrides, and
  // otherwise an empty array rather than null. Null is left for a blocker or a missing selection
  // or string.
  if (overridden) *overridden = isOverridden ? pf::Ref<pf::Array>(styles) : pf::make<pf::Array>();
  return styles;
}

pf::Ref<pf::Dictionary> LWPageEditorImp::getPageStyleAndOverridesToSave() {
  if (isBlocker_) return nullptr;
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  // The full attributes are returned, not just the overrides, because callers also need the page
  // style stored among them.
  return attributes && hasPageStyleOverrides(*attributes) ? attributes : nullptr;
}

pf::String LWPageEditorImp::getSavePageStyleChangesStyleName() {
  pf::Ref<pf::Dictionary> attributes = getPageStyleAndOverridesToSave();
  LWPageStyle* style = attributes ? getPageStyle(*attributes) : nullptr;
  // The name is empty both without overrides and without a style, which is how a client learns
  // there is nothing to save.
  return style ? style->styleName() : pf::String();
}

pf::Ref<pf::Array> LWPageEditorImp::getPrivatePageStyles() {
  LWStringModel* model = isBlocker_ ? nullptr : stringModel(false);
  LWStyleSet* set = styleSet();
  return model && set ? pf::Ref<pf::Array>(model->privatePageStyles(*set)) : nullptr;
}

void LWPageEditorImp::savePageStyleChanges() {
  if (isBlocker_ || !mayChange()) return;
  pf::Ref<pf::Dictionary> attributes = getPageStyleAndOverridesToSave();
  if (!attributes) return pf::beep();
  // The reference keeps the style alive through the save, whose callback and notification may
  // change what the text refers to.
  pf::Ref<LWPageStyle> style(getPageStyle(*attributes));
  if (!style) return pf::log("savePageStyleChanges: no page style in text!");
  saveStyleChanges(style.get(), styleSet(), [&] { style->applyPageOverridesFromDictionary(attributes.get(), true); });
}

pf::Ref<LWPageStyle> LWPageEditorImp::createNewPageStyle() {
  // The callbacks may capture this because createNewStyle runs them before it returns and does not
  // keep them.
  const pf::Ref<LWStyle> made = createNewStyle(
      styleSet(), "createNewPageStyle: no page style in text!",
      [this](const pf::Dictionary& attributes) -> pf::Ref<LWStyle> {
        LWPageStyle* base = getPageStyle(attributes);
        if (!base) return nullptr;
        // The overrides go into a copy, so the base style and the other text that uses it do not
        // change.
        pf::Ref<LWPageStyle> style = LWPageStyle::styleWithPageStyle(base, true);
        style->setName(LWStyleCopyName(base->styleName()));
        if (hasPageStyleOverrides(attributes)) style->applyPageOverridesFromDictionary(&attributes, true);
        return style;
      },
      [this](LWStyle* style) { setCurrentPageStyle(static_cast<LWPageStyle*>(style)); });
  // The cast holds because the copy callback returns nothing but an LWPageStyle; a null result
  // passes through as null.
  return pf::Ref<LWPageStyle>(static_cast<LWPageStyle*>(made.get()));
}

// ---- Palette traffic ------------------------------------------------------------------------------------------------

void LWPageEditorImp::registerWithManagers(const pf::String& key) {
  LWPageAttributesUI* attributes = LWCurrentPageAttributesUI();
  LWPageStyleUI* styles = LWCurrentPageStyleUI();
  // The application may have replaced its palettes since the last registration. The recorded ones
  // are then resigned first, so that the old palette does not keep a pointer to this editor.
  if (attributes != registeredAttributesUI_ || styles != registeredStyleUI_) resignWithManagers(key);
  // A blocker leaves the palettes without a target (they show themselves disabled).
  if (attributes) attributes->registerFrontClient(isBlocker_ ? nullptr : this);
  if (styles) styles->registerFrontClient(isBlocker_ ? nullptr : this);
  if (isBlocker_) return;
  registeredAttributesUI_ = attributes;
  registeredStyleUI_ = styles;
}

void LWPageEditorImp::resignWithManagers(const pf::String&) {
  // Resigning uses the recorded pointers, not the current palettes, which may be different objects
  // by now. Clearing them makes a second call harmless.
  if (registeredAttributesUI_) registeredAttributesUI_->resignFrontClient(this);
  if (registeredStyleUI_) registeredStyleUI_->resignFrontClient(this);
  registeredAttributesUI_ = nullptr;
  registeredStyleUI_ = nullptr;
}

void LWPageEditorImp::statusAdjust(const pf::String&) {
  if (isBlocker_) return;
  if (LWPageStyleUI* styles = LWCurrentPageStyleUI()) {
    LWStringModel* model = stringModel(false);
    // The list of private styles is refreshed only when the model reports a change, while the
    // selected styles are announced on each call.
    if (model && model->privatePageStylesChanged()) styles->privateStylesChanged(this);
    styles->selectedStylesChanged(this);
  }
  if (LWPageAttributesUI* ui = LWCurrentPageAttributesUI()) ui->adjustForClient(this);
}
