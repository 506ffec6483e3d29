#pragma once
// The section attribute editor: it stands between the section palette and the selection of one editor (its owner).
// Every change goes to the whole sections the selection touches; there is no drag sequence and no copying.
//
// A blocker has no owner: it answers nothing and changes nothing, and registers nothing with the palette, which then
// shows itself disabled (texts without sections install one).

#include "editors/text/LWOwnedAttributesEditor.h"
#include "editors/text/LWSectionAttributesUI.h"

class LWSectionStyle;

class LWSectionEditorImp final : public LWOwnedAttributesEditor,
                                 public LWSectionAttributesUIClient,
                                 public LWSectionStyleUIClient {
 public:
  explicit LWSectionEditorImp(LWAttributesEditorOwner* owner);
  static pf::Ref<LWSectionEditorImp> editorWithOwner(LWAttributesEditorOwner* owner);
  static pf::Ref<LWSectionEditorImp> blockerEditor();
  // A non-blocker resigns from the palette it registered with.
  ~LWSectionEditorImp() override;

  // ---- LWAttributesEditor ----
  void statusAdjust(const pf::String& key) override;
  void registerWithManagers(const pf::String& key) override;
  void resignWithManagers(const pf::String& key) override;
  bool canCopyRelevantAttributes(const pf::String&) override { return false; }

  // ---- LWSectionAttributesUIClient ----
  pf::Ref<LWEffectiveSectionAttributes> getCurrentSectionAttributes() override;
  void setCurrentSectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  void setSectionTag(const pf::Ref<pf::Object>& tag) override;
  pf::Object* getSectionTag() override;
  bool canModifyStartAt() override { return true; }
  LWColumnOrder* defaultColumnOrder() override;

  // ---- LWSectionStyleUIClient ----
  pf::Ref<pf::Array> getSelectedSectionStyles(pf::Ref<pf::Array>* overridden) override;
  pf::String getSaveSectionStyleChangesStyleName() override;
  pf::Ref<pf::Array> getPrivateSectionStyles() override;
  void saveSectionStyleChanges() override;
  pf::Ref<LWSectionStyle> createNewSectionStyle() override;
  void setCurrentSectionStyle(LWSectionStyle* style) override;
  LWStyleSet* styleSet() override { return isBlocker_ ? nullptr : ownerStyleSet(); }
  bool editingEnabled() override { return owner_ && owner_->editingEnabledForAttributesEditor(this); }

 private:
  // The attributes at the selection when they override their section style, else null.
  pf::Ref<pf::Dictionary> getSectionStyleAndOverridesToSave();

  LWSectionAttributesUI* registeredAttributesUI_ = nullptr;
  LWSectionStyleUI* registeredStyleUI_ = nullptr;
};
