#include "editors/text/LWPageEditorImp.h"

#include "editing/LWEditGlobalDelegate.h"
#include "editing/model/LWStringModel.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "model/styles/LWPageStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Values.h"

LWPageAttributesUI* LWCurrentPageAttributesUI() {
  return LWCurrentAttributesUI<LWPageAttributesUI>(LWEditGlobalDelegate::UI::pageAttributes);
}

LWPageEditorImp::LWPageEditorImp(LWAttributesEditorOwner* owner) : LWOwnedAttributesEditor(owner) {}

pf::Ref<LWPageEditorImp> LWPageEditorImp::editorWithOwner(LWAttributesEditorOwner* owner) {
  return pf::make<LWPageEditorImp>(owner);
}

pf::Ref<LWPageEditorImp> LWPageEditorImp::blockerEditor() { return pf::make<LWPageEditorImp>(nullptr); }

LWPageEditorImp::~LWPageEditorImp() { resignWithManagers(pf::String(LWPageAttributesEditorKey)); }

namespace {

// The page attributes of the default page style alone: what a palette without a page range shows.
pf::Ref<LWEffectivePageAttributes> defaultPageAttributes() {
  auto a = pf::make<pf::MutableDictionary>();
  a->setObject(pf::Ref<pf::Object>(LWPageStyle::defaultPageStyle()), kPageStyleKey);
  return LWEffectivePageAttributes::effectivePageAttributesWithDictionary(a.get());
}

bool namesKey(const pf::Object* keyObject, const pf::String& key) {
  const auto* name = dynamic_cast<const pf::StringObject*>(keyObject);
  return name && name->value() == key;
}

}  // namespace

// ---- Changing pages -------------------------------------------------------------------------------------------------

void LWPageEditorImp::setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (isBlocker_ || !value || !mayChange()) return;
  // The height of the header or footer being edited belongs to that editing until it is written back.
  if (namesKey(owner_->hooterHeightKeyForEditor(this), key)) {
    if (auto* height = dynamic_cast<pf::Number*>(value.get()))
      owner_->setHooterHeightOverrideValue(height->floatValue(), false, this);
    else if (auto* lwHeight = dynamic_cast<LWFloat*>(value.get()))
      owner_->setHooterHeightOverrideValue(lwHeight->floatValue(), false, this);
    return;
  }
  if (key == kDifferentFirstPageOverride || key == kDifferentOddAndEvenPagesOverride) selectedPageTypeValid_ = false;
  LWStringModel* model = stringModel(true);
  const pf::Range selection = selectionRange();
  if (!model || model->length() == 0 || selection.location == pf::NotFound) return;
  // A caret at the end stands in the last page range (the end-of-text character's).
  const pf::Range at{std::min(selection.location, model->length() - 1), selection.length};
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
  if (!selectedPageTypeValid_ && owner_) {
    selectedPageType_ = owner_->selectedPageTypeForAttributesEditor(this);
    selectedPageTypeValid_ = true;
  }
  return selectedPageType_;
}

void LWPageEditorImp::setSelectedPageType(int32_t pageType) {
  if (isBlocker_) return;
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
      pf::Ref<pf::MutableDictionary> attributes = stored->mutableCopy();
      attributes->setObject(LWFloat::floatWithNumber(owner_->hooterHeightOverrideValueForEditor(this)), name->value());
      return pf::make<LWEffectivePageAttributes>(attributes.get());
    }
  }
  pf::Ref<pf::Object> effective = model->effectivePageAttributesAt(at);
  auto* page = dynamic_cast<LWEffectivePageAttributes*>(effective.get());
  return page ? pf::Ref<LWEffectivePageAttributes>(page) : defaultPageAttributes();
}

// ---- Palette traffic ------------------------------------------------------------------------------------------------

void LWPageEditorImp::registerWithManagers(const pf::String& key) {
  LWPageAttributesUI* attributes = LWCurrentPageAttributesUI();
  if (attributes != registeredAttributesUI_) resignWithManagers(key);
  // A blocker leaves the palette without a target (it shows itself disabled).
  if (attributes) attributes->registerFrontClient(isBlocker_ ? nullptr : this);
  if (!isBlocker_) registeredAttributesUI_ = attributes;
}

void LWPageEditorImp::resignWithManagers(const pf::String&) {
  if (registeredAttributesUI_) registeredAttributesUI_->resignFrontClient(this);
  registeredAttributesUI_ = nullptr;
}

void LWPageEditorImp::statusAdjust(const pf::String&) {
  if (isBlocker_) return;
  if (LWPageAttributesUI* ui = LWCurrentPageAttributesUI()) ui->adjustForClient(this);
}
