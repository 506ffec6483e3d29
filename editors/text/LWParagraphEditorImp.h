#pragma once
// The paragraph attribute editor: it stands between the paragraph palette, the margin ruler, the paragraph toolbar
// and the paragraph style manager on one side and the selection of one editor (its owner) on the other. Every
// change goes to whole paragraphs of the string: the selection's, or the caret's paragraph. A drag on the ruler
// sends many values between startContinuesChanges and finishContinuesChanges: they are one undo step.
//
// A blocker has no owner: it answers nothing and changes nothing, and registers nothing with the palettes, which
// then show themselves disabled (element editors install one).

#include <cstdint>

#include "editors/text/LWOwnedAttributesEditor.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWParagraphEditorImp final : public LWOwnedAttributesEditor, public LWParagraphEditor {
 public:
  explicit LWParagraphEditorImp(LWAttributesEditorOwner* owner);
  static pf::Ref<LWParagraphEditorImp> editorWithOwner(LWAttributesEditorOwner* owner);
  static pf::Ref<LWParagraphEditorImp> blockerEditor();
  // A non-blocker resigns from the palettes it registered with.
  ~LWParagraphEditorImp() override;

  // A paragraph style the palettes show as no values (only the direction of its paragraphs may change).
  void setIgnoredStyle(LWParagraphStyle* style, const pf::String& name);
  void setCanEditParagraphStyles(bool can) { canEditParagraphStyles_ = can; }
  bool isInContinuesSequance() const { return inContinuesSequance_; }

  // ---- LWAttributesEditor ----
  void statusAdjust(const pf::String& key) override;
  void registerWithManagers(const pf::String& key) override;
  void resignWithManagers(const pf::String& key) override;
  void stringModelChanged(const pf::String& key) override;
  void selectionChanged(const pf::String& key) override;
  bool canCopyRelevantAttributes(const pf::String& /*key*/) override { return !isBlocker_; }
  void copyRelevantAttributesToPasteboard(pf::Pasteboard& pasteboard, const pf::String& key) override;
  bool tryToPasteRelevantAttributesFromPasteboard(pf::Pasteboard& pasteboard, const pf::String& key) override;
  bool currentParagraphIsRightToLeft() const override;

  // ---- LWParagraphAttributesUIClient ----
  void startContinuesChanges() override;
  void finishContinuesChanges() override;
  const LWStrikeBox* getParagraphContainer() override;
  float getViewZoomPercent() override;
  pf::Ref<LWEffectiveParagraphAttributes> getCurrentParagraphAttributes() override;
  void setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  float getAverageTextHeight() override;
  uint32_t getSelectedTab() override { return isBlocker_ ? 0 : selectedTab_; }
  void setSelectedTab(uint32_t identification) override;

  // ---- LWParagraphStyleUIClient ----
  bool canHaveNullParagraphStyle() override { return !isBlocker_ && ignoredStyle_; }
  pf::String nullParagraphStyleName() override;
  pf::Ref<pf::Array> getSelectedParagraphStyles(pf::Ref<pf::Array>* overridden) override;
  pf::String getSaveParagraphStyleChangesStyleName() override;
  pf::Ref<pf::Array> getPrivateParagraphStyles() override;
  void saveParagraphStyleChanges() override;
  pf::Ref<LWParagraphStyle> createNewParagraphStyle() override;
  LWStyleSet* styleSet() override { return isBlocker_ ? nullptr : ownerStyleSet(); }
  bool canEditParagraphStyles() override { return !isBlocker_ && canEditParagraphStyles_; }
  void setCurrentParagraphStyle(const pf::Ref<pf::Object>& style, bool smartCharacterStyleApplication) override;
  bool editingEnabled() override { return owner_ && owner_->editingEnabledForAttributesEditor(this); }
  bool isUsingIgnoredStyle() override;

  // ---- The editor's own operations ----
  // One key and value over the selection's paragraphs (callers check isBlocker).
  void applyParagraphAttributeAtSelection(const pf::String& key, const pf::Ref<pf::Object>& value, bool smart);
  // The attributes at the selection when they carry paragraph overrides, else null.
  pf::Ref<pf::Dictionary> getParagraphStyleAndOverridesToSave();
  // The array itself when there is nothing to filter; else a copy without the ignored style (remove) or with the
  // null object in its places.
  pf::Ref<pf::Array> filterParagraphStyleArrayForIgnored(const pf::Ref<pf::Array>& styles, bool remove);

 private:
  // The selection's paragraphs, or the caret's paragraph.
  pf::Range targetRange(const LWStringModel& model) const;

  uint32_t selectedTab_ = 0;
  bool inContinuesSequance_ = false;
  pf::Ref<LWParagraphStyle> ignoredStyle_;
  pf::String ignoredStyleName_;
  bool canEditParagraphStyles_ = true;
  LWParagraphAttributesUI* registeredAttributesUI_ = nullptr;
  LWParagraphStyleUI* registeredStyleUI_ = nullptr;
};
