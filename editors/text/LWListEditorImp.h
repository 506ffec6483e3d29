#pragma once
// The list attribute editor: it stands between the list palette, the list buttons and list-level commands, and the
// list style manager on one side and the selection of one editor (its owner) on the other. Level changes go to the
// selection's whole paragraphs; overrides, start numbers and list styles to whole lists. It never changes the typing
// attributes. Overrides and start numbers sent between startContinuesChanges and finishContinuesChanges are one
// undo step.
//
// A blocker has no owner: it answers nothing and changes nothing, and registers nothing with the palettes, which
// then show themselves disabled.

#include <cstdint>

#include "editors/text/LWListAttributesUI.h"
#include "editors/text/LWOwnedAttributesEditor.h"

class LWListEditorImp final : public LWOwnedAttributesEditor, public LWListEditor {
 public:
  explicit LWListEditorImp(LWAttributesEditorOwner* owner);
  static pf::Ref<LWListEditorImp> editorWithOwner(LWAttributesEditorOwner* owner);
  static pf::Ref<LWListEditorImp> blockerEditor();
  // A non-blocker resigns from the palettes it registered with.
  ~LWListEditorImp() override;

  bool isInContinuesSequance() const { return inContinuesSequance_; }

  // ---- LWAttributesEditor ----
  void statusAdjust(const pf::String& key) override;
  void registerWithManagers(const pf::String& key) override;
  void resignWithManagers(const pf::String& key) override;
  bool canCopyRelevantAttributes(const pf::String& key) override;
  void copyRelevantAttributesToPasteboard(pf::Pasteboard& pasteboard, const pf::String& key) override;
  bool tryToPasteRelevantAttributesFromPasteboard(pf::Pasteboard& pasteboard, const pf::String& key) override;

  // ---- LWListAttributesUIClient ----
  void startContinuesChanges() override;
  void finishContinuesChanges() override;
  void incrementListLevel() override { changeCurrentListLevel(+1); }
  void decrementListLevel() override { changeCurrentListLevel(-1); }
  void resetListLevelToLevelZero() override { changeCurrentListLevel(0); }
  pf::Ref<LWListLevelAttributes> getCurrentListLevelAttributesAndStartAtIndex(int32_t* startAt, bool* isRTL) override;
  void setCurrentListLevelOverride(LWListLevelAttributesOverride* override) override;
  void setCurrentListStartAtIndex(int32_t startAt) override;
  bool isStyleEditorWindow() override { return false; }
  LWStyleSet* styleSet() override { return isBlocker_ ? nullptr : ownerStyleSet(); }

  // ---- LWListStyleUIClient ----
  pf::Ref<pf::Array> getSelectedListStyles(pf::Ref<pf::Array>* overridden) override;
  pf::String getSaveListStyleChangesStyleName() override;
  pf::Ref<pf::Array> getPrivateListStyles() override;
  void saveListStyleChanges() override;
  pf::Ref<LWListStyle> createNewListStyle(LWListStyle* startStyle) override;
  void setCurrentListStyle(LWListStyle* style) override;
  bool editingEnabled() override { return owner_ && owner_->editingEnabledForAttributesEditor(this); }

  // ---- The editor's own operations ----
  // The direction of the selection's paragraph (no for a blocker).
  bool getIsRTL() override;
  // The start number of the list at the selection (1 when none is set); -1 outside a list.
  int32_t getStartAtIndex() override;
  // step +1, -1 or 0 (out of the list) over the selection's whole paragraphs.
  void changeCurrentListLevel(int32_t step);

 private:
  // The selection's whole paragraphs (the caret's paragraph at a caret).
  pf::Range paragraphRange(const LWStringModel& model) const;
  // The attributes at the selection when they override their list style, else null.
  pf::Ref<pf::Dictionary> getListStyleAndOverridesToSave();
  // A value under the key of the selection's level over the whole list(s) the selection touches.
  void setCurrentListLevelValue(bool isOverride, const pf::Ref<pf::Object>& value);
  void afterChange();

  bool inContinuesSequance_ = false;
  LWListAttributesUI* registeredAttributesUI_ = nullptr;
  LWListStyleUI* registeredStyleUI_ = nullptr;
};
