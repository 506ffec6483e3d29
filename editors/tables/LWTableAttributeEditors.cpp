/*
 * Puts a table editor behind the character and paragraph palettes as two adapters of the same
 * shape. Registering stores the palettes in use at that moment, and resigning goes through those
 * stored pointers, so a palette replaced in the meantime is still told. Reads pass straight to the
 * table editor, even when the document takes no edit. Changes pass through mayChange() first,
 * which can drop them. statusAdjust() runs the other way, telling the current palettes to ask this
 * client for its state again.
 */
#include "editors/tables/LWTableAttributeEditors.h"

#include "editing/LWEditGlobalDelegate.h"
#include "editors/tables/LWTableEditorImp.h"
#include "editors/text/LWOwnedAttributesEditor.h"
#include "layout/render/LWRenderedTableCell.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "platform/foundation/Beep.h"

// ---- Character side -----------------------------------------------------------------------------------------------

LWTableCharacterEditor::~LWTableCharacterEditor() { resignWithManagers(pf::String(LWCharacterAttributesEditorKey)); }

// Two refusals that differ for the user: with no range of cells the change is dropped silently,
// while a range in a document that takes no edit also beeps. The range is tested first, so a
// palette without a target never beeps.
bool LWTableCharacterEditor::mayChange() {
  if (!table_->hasRange()) return false;
  if (table_->editingEnabled()) return true;
  pf::beep();
  return false;
}

// Can be called again at any time. If either palette differs from the stored one, both old
// registrations are given up before the new pointers overwrite them, since afterwards the old
// palette could no longer be reached. Example: attributes go from A to B while styles stay S; the
// editor resigns from A and S, then registers with B and S.
void LWTableCharacterEditor::registerWithManagers(const pf::String& key) {
  LWCharacterAttributesUI* attributes = LWCurrentCharacterAttributesUI();
  LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI();
  if (attributes != registeredAttributesUI_ || styles != registeredStyleUI_) resignWithManagers(key);
  registeredAttributesUI_ = attributes;
  registeredStyleUI_ = styles;
  // Either palette may be null, and registration is repeated even when neither has changed.
  if (attributes) attributes->registerFrontClient(this);
  if (styles) styles->registerFrontClient(this);
}

// The key plays no part. Clearing both pointers makes a second call harmless, which matters
// because the destructor resigns again after an earlier resignation. Before the first registration
// both are null and nothing happens.
void LWTableCharacterEditor::resignWithManagers(const pf::String&) {
  if (registeredAttributesUI_) registeredAttributesUI_->resignFrontClient(this);
  if (registeredStyleUI_) registeredStyleUI_->resignFrontClient(this);
  registeredAttributesUI_ = nullptr;
  registeredStyleUI_ = nullptr;
}

// Speaks to the palettes current now, not to the stored ones, and passes over those that do not
// exist. The style palette hears of the private styles before the selected ones.
void LWTableCharacterEditor::statusAdjust(const pf::String&) {
  if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) {
    styles->privateStylesChanged(this);
    styles->selectedStylesChanged(this);
  }
  if (LWCharacterAttributesUI* ui = LWCurrentCharacterAttributesUI()) ui->adjustForClient(this);
  if (LWTextLanguageUI* languages = LWCurrentTextLanguageUI()) languages->setCurrentInputLanguage(currentTextLanugage());
}

pf::Ref<LWAppliedCharacterAttributes> LWTableCharacterEditor::getCurrentCharacterAttributes() {
  return table_->getCurrentCharacterAttributes();
}

// Key and value go on unchecked; the only test made here is whether a change is allowed.
void LWTableCharacterEditor::setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (mayChange()) table_->setCurrentCharacterAttribute(key, value);
}

void LWTableCharacterEditor::setMainFontFamily(const pf::String& family) {
  if (mayChange()) table_->setMainFontFamily(family);
}

void LWTableCharacterEditor::setSecondaryFontFamily(const pf::String& family) {
  if (mayChange()) table_->setSecondaryFontFamily(family);
}

void LWTableCharacterEditor::convertCurrentFontFaceToBold(bool bold) {
  if (mayChange()) table_->convertCurrentFontFaceToBold(bold);
}

void LWTableCharacterEditor::convertCurrentFontFaceToItalic(bool italic) {
  if (mayChange()) table_->convertCurrentFontFaceToItalic(italic);
}

void LWTableCharacterEditor::setOpentypeFeatureBits(uint32_t bits, uint32_t mask) {
  if (mayChange()) table_->setOpentypeFeatureBits(bits, mask);
}

pf::Ref<pf::Array> LWTableCharacterEditor::getCurrentMarkerTypes() { return table_->getCurrentMarkerTypes(); }

void LWTableCharacterEditor::setCurrentMarkerType(const pf::Ref<pf::Object>& type) {
  if (mayChange()) table_->setCurrentMarkerType(type);
}

pf::Ref<pf::Array> LWTableCharacterEditor::getPrivateCharacterStyles() { return table_->getPrivateCharacterStyles(); }

// Both out parameters go to the table editor untouched, so what they hold afterwards is decided
// there.
pf::Ref<pf::Array> LWTableCharacterEditor::getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden,
                                                                      pf::Ref<pf::Array>* variations) {
  return table_->getSelectedCharacterStyles(overridden, variations);
}

pf::String LWTableCharacterEditor::getSaveCharacterStyleChangesStyleName() {
  return table_->getSaveCharacterStyleChangesStyleName();
}

void LWTableCharacterEditor::saveCharacterStyleChanges() {
  if (mayChange()) table_->saveCharacterStyleChanges();
}

// Returns null when the change is refused, so a caller must be ready to get no style.
pf::Ref<LWCharacterStyle> LWTableCharacterEditor::createNewCharacterStyle() {
  return mayChange() ? table_->createNewCharacterStyle() : nullptr;
}

LWStyleSet* LWTableCharacterEditor::styleSet() { return table_->styleSet(); }
bool LWTableCharacterEditor::canEditCharacterStyles() { return table_->canEditCharacterStyles(); }
bool LWTableCharacterEditor::editingEnabled() { return table_->editingEnabled(); }

void LWTableCharacterEditor::setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool smart) {
  // The popups' null entry stands for no style, which a cell's text cannot have.
  auto* characterStyle = dynamic_cast<LWCharacterStyle*>(style.get());
  // The cast comes before mayChange(), so picking the null entry, or an object of another type,
  // does nothing and does not beep either.
  if (characterStyle && mayChange()) table_->setCurrentCharacterStyle(characterStyle, smart);
}

// Unlike the style above, a variation is not checked for its type, and null is handed on as well.
void LWTableCharacterEditor::setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>& variation) {
  if (mayChange()) table_->setCurrentCharacterStyleVariation(variation);
}

void LWTableCharacterEditor::setCurrentTextLanguage(LWTextLanguage* language) {
  if (mayChange()) table_->setCurrentTextLanguage(language);
}

LWTextLanguage* LWTableCharacterEditor::currentTextLanugage() { return table_->currentTextLanugage(); }

// ---- Paragraph side -----------------------------------------------------------------------------------------------

LWTableParagraphEditor::~LWTableParagraphEditor() { resignWithManagers(pf::String(LWParagraphAttributesEditorKey)); }

// Same rule as on the character side: silent without a range, a beep when there is a range but
// editing is off.
bool LWTableParagraphEditor::mayChange() {
  if (!table_->hasRange()) return false;
  if (table_->editingEnabled()) return true;
  pf::beep();
  return false;
}

// The stored pointers must be replaced only after resigning, as resignWithManagers() reads them to
// find the palettes that still hold this client.
void LWTableParagraphEditor::registerWithManagers(const pf::String& key) {
  LWParagraphAttributesUI* attributes = LWCurrentParagraphAttributesUI();
  LWParagraphStyleUI* styles = LWCurrentParagraphStyleUI();
  if (attributes != registeredAttributesUI_ || styles != registeredStyleUI_) resignWithManagers(key);
  registeredAttributesUI_ = attributes;
  registeredStyleUI_ = styles;
  if (attributes) attributes->registerFrontClient(this);
  if (styles) styles->registerFrontClient(this);
}

// Works from the stored pointers alone and clears them, so it can run more than once, the last
// time from the destructor.
void LWTableParagraphEditor::resignWithManagers(const pf::String&) {
  if (registeredAttributesUI_) registeredAttributesUI_->resignFrontClient(this);
  if (registeredStyleUI_) registeredStyleUI_->resignFrontClient(this);
  registeredAttributesUI_ = nullptr;
  registeredStyleUI_ = nullptr;
}

// Style palette first, then attributes, each only if it exists. There is no language step here,
// unlike on the character side.
void LWTableParagraphEditor::statusAdjust(const pf::String&) {
  if (LWParagraphStyleUI* styles = LWCurrentParagraphStyleUI()) {
    styles->privateStylesChanged(this);
    styles->selectedStylesChanged(this);
  }
  if (LWParagraphAttributesUI* ui = LWCurrentParagraphAttributesUI()) ui->adjustForClient(this);
}

bool LWTableParagraphEditor::currentParagraphIsRightToLeft() const { return table_->readPositionIsRightToLeft(); }

const LWStrikeBox* LWTableParagraphEditor::getParagraphContainer() { return table_->getParagraphContainer(); }

// The table editor hands back a plain object, narrowed here to the type the palette expects. The
// result is null when there are no attributes or they are of another type. The local reference
// keeps the object alive until the returned one is built.
pf::Ref<LWEffectiveParagraphAttributes> LWTableParagraphEditor::getCurrentParagraphAttributes() {
  pf::Ref<pf::Object> attributes = table_->getCurrentParagraphAttributes();
  return pf::Ref<LWEffectiveParagraphAttributes>(dynamic_cast<LWEffectiveParagraphAttributes*>(attributes.get()));
}

void LWTableParagraphEditor::setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (mayChange()) table_->setCurrentParagraphAttribute(key, value);
}

float LWTableParagraphEditor::getAverageTextHeight() { return table_->getAverageTextHeight(); }

pf::Ref<pf::Array> LWTableParagraphEditor::getSelectedParagraphStyles(pf::Ref<pf::Array>* overridden) {
  return table_->getSelectedParagraphStyles(overridden);
}

pf::String LWTableParagraphEditor::getSaveParagraphStyleChangesStyleName() {
  return table_->getSaveParagraphStyleChangesStyleName();
}

pf::Ref<pf::Array> LWTableParagraphEditor::getPrivateParagraphStyles() { return table_->getPrivateParagraphStyles(); }

void LWTableParagraphEditor::saveParagraphStyleChanges() {
  if (mayChange()) table_->saveParagraphStyleChanges();
}

// Null when the change is refused, as for a new character style.
pf::Ref<LWParagraphStyle> LWTableParagraphEditor::createNewParagraphStyle() {
  return mayChange() ? table_->createNewParagraphStyle() : nullptr;
}

LWStyleSet* LWTableParagraphEditor::styleSet() { return table_->styleSet(); }
bool LWTableParagraphEditor::canEditParagraphStyles() { return table_->canEditParagraphStyles(); }
bool LWTableParagraphEditor::editingEnabled() { return table_->editingEnabled(); }

void LWTableParagraphEditor::setCurrentParagraphStyle(const pf::Ref<pf::Object>& style, bool smart) {
  auto* paragraphStyle = dynamic_cast<LWParagraphStyle*>(style.get());
  // A null or foreign object fails the cast and is ignored without a beep; only a real paragraph
  // style gets as far as the editing check.
  if (paragraphStyle && mayChange()) table_->setCurrentParagraphStyle(paragraphStyle, smart);
}
