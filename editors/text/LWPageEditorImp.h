#pragma once
// The page attribute editor: it stands between the page palette and the selection of one editor (its owner). Every
// change goes to the whole page-style range the selection touches; a header or footer height changed while that
// header or footer is edited goes to the header/footer editing instead. There is no drag sequence and no copying.
//
// A blocker has no owner: it answers the default page style's attributes, changes nothing and registers nothing with
// the palette, which then shows itself disabled (texts without pages install one).

#include <cstdint>

#include "editors/text/LWOwnedAttributesEditor.h"
#include "editors/text/LWPageAttributesUI.h"

class LWPageStyle;

class LWPageEditorImp final : public LWOwnedAttributesEditor,
                              public LWPageAttributesUIClient,
                              public LWPageStyleUIClient {
 public:
  explicit LWPageEditorImp(LWAttributesEditorOwner* owner);
  static pf::Ref<LWPageEditorImp> editorWithOwner(LWAttributesEditorOwner* owner);
  static pf::Ref<LWPageEditorImp> blockerEditor();
  // A non-blocker resigns from the palette it registered with.
  ~LWPageEditorImp() override;

  // ---- LWAttributesEditor ----
  void statusAdjust(const pf::String& key) override;
  void registerWithManagers(const pf::String& key) override;
  void resignWithManagers(const pf::String& key) override;
  // A new selection may stand on a page range whose pages differ otherwise: the page type is asked again.
  void selectionChanged(const pf::String&) override { selectedPageTypeValid_ = false; }
  bool canCopyRelevantAttributes(const pf::String&) override { return false; }

  // ---- LWPageAttributesUIClient ----
  pf::Ref<LWEffectivePageAttributes> getCurrentPageAttributes() override;
  void setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  int32_t selectedPageType() override;
  void setSelectedPageType(int32_t pageType) override;

  // ---- LWPageStyleUIClient ----
  pf::Ref<pf::Array> getSelectedPageStyles(pf::Ref<pf::Array>* overridden) override;
  pf::String getSavePageStyleChangesStyleName() override;
  pf::Ref<pf::Array> getPrivatePageStyles() override;
  void savePageStyleChanges() override;
  pf::Ref<LWPageStyle> createNewPageStyle() override;
  void setCurrentPageStyle(LWPageStyle* style) override;
  LWStyleSet* styleSet() override { return isBlocker_ ? nullptr : ownerStyleSet(); }
  bool editingEnabled() override { return owner_ && owner_->editingEnabledForAttributesEditor(this); }

 private:
  // The attributes at the selection when they override their page style, else null.
  pf::Ref<pf::Dictionary> getPageStyleAndOverridesToSave();

  LWPageAttributesUI* registeredAttributesUI_ = nullptr;
  LWPageStyleUI* registeredStyleUI_ = nullptr;
  int32_t selectedPageType_ = 1;
  bool selectedPageTypeValid_ = false;
};
