#include "editors/text/LWSectionEditorImp.h"

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/model/LWStringModel.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWParagraphDirection.h"

LWSectionAttributesUI* LWCurrentSectionAttributesUI() {
  return LWCurrentAttributesUI<LWSectionAttributesUI>(LWEditGlobalDelegate::UI::sectionAttributes);
}

LWSectionEditorImp::LWSectionEditorImp(LWAttributesEditorOwner* owner) : LWOwnedAttributesEditor(owner) {}

pf::Ref<LWSectionEditorImp> LWSectionEditorImp::editorWithOwner(LWAttributesEditorOwner* owner) {
  return pf::make<LWSectionEditorImp>(owner);
}

pf::Ref<LWSectionEditorImp> LWSectionEditorImp::blockerEditor() { return pf::make<LWSectionEditorImp>(nullptr); }

LWSectionEditorImp::~LWSectionEditorImp() { resignWithManagers(pf::String(LWSectionAttributesEditorKey)); }

// ---- Changing sections ----------------------------------------------------------------------------------------------

void LWSectionEditorImp::setCurrentSectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (isBlocker_ || !value || !mayChange()) return;
  LWStringModel* model = stringModel(true);
  const pf::Range selection = selectionRange();
  if (!model || model->length() == 0 || selection.location == pf::NotFound) return;
  // A caret at the end stands in the last section (the end-of-text character's).
  const pf::Range at{std::min(selection.location, model->length() - 1), selection.length};
  const pf::Range sections = model->extendRangeToSectionBounderies(at);
  if (sections.location == pf::NotFound) return;
  model->applySectionAttribute(key, value, sections, changeAuthor());
  adjustStatus();
  clearTypingSequance();
}

void LWSectionEditorImp::setSectionTag(const pf::Ref<pf::Object>& tag) {
  if (!isBlocker_) setCurrentSectionAttribute(kSectionTagKey, tag);
}

void LWSectionEditorImp::setCurrentSectionStyle(LWSectionStyle* style) {
  if (style) setCurrentSectionAttribute(kSectionStyleKey, pf::Ref<pf::Object>(style));
}

// ---- Reading the selection ------------------------------------------------------------------------------------------

pf::Ref<LWEffectiveSectionAttributes> LWSectionEditorImp::getCurrentSectionAttributes() {
  if (isBlocker_) return nullptr;
  const uint32_t at = selectionLocation();
  LWStringModel* model = stringModel(false);
  if (at == pf::NotFound || !model) return nullptr;
  return pf::Ref<LWEffectiveSectionAttributes>(
      dynamic_cast<LWEffectiveSectionAttributes*>(model->effectiveSectionAttributesAt(at).get()));
}

pf::Object* LWSectionEditorImp::getSectionTag() {
  if (isBlocker_) return nullptr;
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  // The dictionary comes from the string, which keeps the value alive.
  return attributes ? attributes->objectForKey(kSectionTagKey) : nullptr;
}

LWColumnOrder* LWSectionEditorImp::defaultColumnOrder() {
  pf::Ref<pf::Dictionary> attributes = isBlocker_ ? nullptr : attributesAtSelectionLocation();
  auto* direction = attributes ? attributes->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey) : nullptr;
  return direction && direction->isRTL() ? LWColumnOrder::rightToLeft() : LWColumnOrder::leftToRight();
}

pf::Ref<pf::Array> LWSectionEditorImp::getSelectedSectionStyles(pf::Ref<pf::Array>* overridden) {
  if (isBlocker_) return nullptr;
  const pf::Range range = selectionRange();
  LWStringModel* model = stringModel(false);
  if (range.location == pf::NotFound || !model) return nullptr;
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
  if (overridden) *overridden = isOverridden ? pf::Ref<pf::Array>(styles) : pf::make<pf::Array>();
  return styles;
}

// ---- Palette traffic ------------------------------------------------------------------------------------------------

void LWSectionEditorImp::registerWithManagers(const pf::String& key) {
  LWSectionAttributesUI* attributes = LWCurrentSectionAttributesUI();
  if (attributes != registeredAttributesUI_) resignWithManagers(key);
  // A blocker leaves the palette without a target (it shows itself disabled).
  if (attributes) attributes->registerFrontClient(isBlocker_ ? nullptr : this);
  if (!isBlocker_) registeredAttributesUI_ = attributes;
}

void LWSectionEditorImp::resignWithManagers(const pf::String&) {
  if (registeredAttributesUI_) registeredAttributesUI_->resignFrontClient(this);
  registeredAttributesUI_ = nullptr;
}

void LWSectionEditorImp::statusAdjust(const pf::String&) {
  if (isBlocker_) return;
  if (LWSectionAttributesUI* ui = LWCurrentSectionAttributesUI()) ui->adjustForClient(this);
}
