#pragma once
// The character and paragraph palettes' clients while a range of cells is selected. Each is installed in the table
// editor under its family's key, registers with its palettes and style managers when the table editor takes the
// focus (and resigns when it stops), and hands every question and change to the table editor's calls across the
// selected cells: what the palettes show is read at the start of the anchor cell, a change goes to the whole text of
// every selected cell in one write-back, one undo step.
//
// The table editor owns them and outlives them; the palettes hold them without counting, so each resigns before it
// goes.

#include "editors/text/LWAttributesEditor.h"
#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"

class LWTableEditorImp;

class LWTableCharacterEditor final : public LWAttributesEditor, public LWCharacterEditor {
 public:
  explicit LWTableCharacterEditor(LWTableEditorImp* borrowedTable) : table_(borrowedTable) {}
  ~LWTableCharacterEditor() override;

  // ---- LWAttributesEditor ----
  void statusAdjust(const pf::String& key) override;
  void registerWithManagers(const pf::String& key) override;
  void resignWithManagers(const pf::String& key) override;

  // ---- LWCharacterAttributesUIClient ----
  bool supportsNilCharacterAttributes() override { return false; }
  pf::Ref<LWAppliedCharacterAttributes> getCurrentCharacterAttributes() override;
  void setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  void setMainFontFamily(const pf::String& family) override;
  void setSecondaryFontFamily(const pf::String& family) override;
  void convertCurrentFontFaceToBold(bool bold) override;
  void convertCurrentFontFaceToItalic(bool italic) override;
  void setOpentypeFeatureBits(uint32_t bits, uint32_t mask) override;

  // ---- LWMarkersEditor ----
  pf::Ref<pf::Array> getCurrentMarkerTypes() override;
  void setCurrentMarkerType(const pf::Ref<pf::Object>& type) override;

  // ---- LWCharacterStyleUIClient ----
  pf::Ref<pf::Array> getPrivateCharacterStyles() override;
  pf::Ref<pf::Array> getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) override;
  pf::String getSaveCharacterStyleChangesStyleName() override;
  void saveCharacterStyleChanges() override;
  pf::Ref<LWCharacterStyle> createNewCharacterStyle() override;
  LWStyleSet* styleSet() override;
  bool canEditCharacterStyles() override;
  bool canHaveNullCharacterStyle() override { return false; }
  bool nullStyleMeansNoVariation() override { return false; }
  pf::String nullCharacterStyleName() override { return pf::String(); }
  void setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool smart) override;
  void setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>& variation) override;
  bool isBlocker() override { return false; }
  bool editingEnabled() override;
  bool canEditTextLanguage() override { return true; }
  void setCurrentTextLanguage(LWTextLanguage* language) override;
  LWTextLanguage* currentTextLanugage() override;

 private:
  // Whether a change may be made now (with a beep when the document takes no edit).
  bool mayChange();

  LWTableEditorImp* table_;
  // The palettes it registered with: it resigns from those, whatever the application hands out later.
  LWCharacterAttributesUI* registeredAttributesUI_ = nullptr;
  LWCharacterStyleUI* registeredStyleUI_ = nullptr;
};

class LWTableParagraphEditor final : public LWAttributesEditor, public LWParagraphEditor {
 public:
  explicit LWTableParagraphEditor(LWTableEditorImp* borrowedTable) : table_(borrowedTable) {}
  ~LWTableParagraphEditor() override;

  // ---- LWAttributesEditor ----
  void statusAdjust(const pf::String& key) override;
  void registerWithManagers(const pf::String& key) override;
  void resignWithManagers(const pf::String& key) override;
  bool currentParagraphIsRightToLeft() const override;

  // ---- LWParagraphAttributesUIClient ----
  void startContinuesChanges() override {}
  void finishContinuesChanges() override {}
  const LWStrikeBox* getParagraphContainer() override;
  float getViewZoomPercent() override { return 100.0f; }
  pf::Ref<LWEffectiveParagraphAttributes> getCurrentParagraphAttributes() override;
  void setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  float getAverageTextHeight() override;
  uint32_t getSelectedTab() override { return 0; }
  void setSelectedTab(uint32_t) override {}

  // ---- LWParagraphStyleUIClient ----
  bool canHaveNullParagraphStyle() override { return false; }
  pf::String nullParagraphStyleName() override { return pf::String(); }
  pf::Ref<pf::Array> getSelectedParagraphStyles(pf::Ref<pf::Array>* overridden) override;
  pf::String getSaveParagraphStyleChangesStyleName() override;
  pf::Ref<pf::Array> getPrivateParagraphStyles() override;
  void saveParagraphStyleChanges() override;
  pf::Ref<LWParagraphStyle> createNewParagraphStyle() override;
  LWStyleSet* styleSet() override;
  bool canEditParagraphStyles() override;
  void setCurrentParagraphStyle(const pf::Ref<pf::Object>& style, bool smartCharacterStyleApplication) override;
  bool editingEnabled() override;
  bool isUsingIgnoredStyle() override { return false; }

 private:
  bool mayChange();

  LWTableEditorImp* table_;
  LWParagraphAttributesUI* registeredAttributesUI_ = nullptr;
  LWParagraphStyleUI* registeredStyleUI_ = nullptr;
};
