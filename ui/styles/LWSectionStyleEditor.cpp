/*
 * Edits a copy of a section style through the attribute controls in the window and, during a
 * session, through the shared section palette. Both read the copy with getCurrentSectionAttributes
 * and write through setCurrentSectionAttribute, which ends by showing the copy again in the
 * controls and the palette. While that refresh runs, adjusting_ turns away the changes the
 * controls report back.
 */
#include "ui/styles/LWSectionStyleEditor.h"

#include <algorithm>

#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWColumnOrder.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/styles/LWStyleEditors.h"
#include "editing/LWFrontClientSlot.h"
#include "ui/attributes/LWSectionPalette.h"

LWSectionStyleEditor::LWSectionStyleEditor(LWSectionStyle* style, LWStyleSet* styleSet, QWidget* parent)
    : LWStyleEditorWindow(style, style->copyStyle(false), styleSet, parent),
      attributeWidgets_(pf::make<LWSectionAttributesUIController>()) {
  attributeWidgets_->setTargetEditor(this);
  body()->addWidget(LWBuildSectionAttributesSurface(*attributeWidgets_, this), 1);
  finishWindow();
  resize(520, 560);
}

// The window may be destroyed while a session runs, so it resigns here too; after a normal end
// registered_ is false and the call does nothing. The controls lose their target before the editor
// is gone.
LWSectionStyleEditor::~LWSectionStyleEditor() {
  resignFromPalettes();
  attributeWidgets_->setTargetEditor(nullptr);
}

QString LWSectionStyleEditor::titleFormat() const { return localized("Section style: %1"); }

void LWSectionStyleEditor::registerWithPalettes() {
  if (LWSectionAttributesUI* palette = LWCurrentSectionAttributesUI()) {
    // The window behind is modal-blocked for the session: its editor gets the palette back afterwards.
    palette->registerFrontClient(this);
    registered_ = true;
  }
}

// registered_ is true only if a palette was there to register with, and it is cleared first, so a
// second call hands nothing back.
void LWSectionStyleEditor::resignFromPalettes() {
  if (!registered_) return;
  registered_ = false;
  if (LWSectionAttributesUI* palette = LWCurrentSectionAttributesUI())
    LWResignAndHandBack(*palette, static_cast<LWSectionAttributesUIClient*>(this));
}

LWColumnOrder* LWSectionStyleEditor::defaultColumnOrder() { return LWColumnOrder::leftToRight(); }

pf::Ref<LWEffectiveSectionAttributes> LWSectionStyleEditor::getCurrentSectionAttributes() {
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(editedStyle()), kSectionStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWColumnOrder::leftToRight()), kColumnOrderKey);
  return pf::make<LWEffectiveSectionAttributes>(attributes.get());
}

void LWSectionStyleEditor::setCurrentSectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (adjusting_) return;
  // A locked set, a null value or an unknown key leaves the copy alone, but the refresh below
  // still runs and puts the control back to the copy's value.
  if (!refusedAsLocked() && value) {
    const std::vector<pf::String>& keys = allSectionOverrideKeys();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
      editedSectionStyle()->applyOverride(value.get(), key);
      noteChange();
    }
  }
  adjustToCurrentStyle();
}

void LWSectionStyleEditor::adjustToCurrentStyle() {
  if (adjusting_) return;
  adjusting_ = true;
  adjustNameAndSaveButton();
  attributeWidgets_->adjust();
  if (registered_)
    if (LWSectionAttributesUI* palette = LWCurrentSectionAttributesUI()) palette->adjustForClient(this);
  adjusting_ = false;
}

bool LWEditSectionStyle(LWTavrenDocument& document, LWSectionStyle* style, QWidget* parent) {
  return LWEditDocumentStyle(document, LWStyleKind::section, style, parent);
}
