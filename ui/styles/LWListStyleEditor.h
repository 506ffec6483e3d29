#pragma once
// The list style editor: a modal window over one list style of nine levels. The nine levels show as samples; the
// person picks one and sets its margin, indent and symbol positions, numbering type, symbol format and the
// symbol's character style and variation, copies the selected level's layout to all others, and flips the samples
// between left to right and right to left (remembered in "LWListStylePreviewDirection" on Save). Every change goes
// to a private working copy; Save hands it back, Cancel drops it. A style of a locked set shows the locked-set alert
// at every change and is not changed.
//
// Given a ruler factory, a margin ruler over the samples shows the selected level's margin, indent and symbol
// positions, lined up with the samples' box; dragging them changes that level as the list palette does (for a style
// of a locked set the ruler only shows them).
//
// A document opens it through LWEditDocumentStyle, which gives the document the result as one undo step.

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/text/LWListAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
#include "ui/attributes/LWParagraphRuler.h"
#include "ui/styles/LWListAttributesEditorView.h"
#include "ui/styles/LWStyleEditorWindow.h"

class LWCharacterStylePopup;
class LWCharacterStyleVariationPopup;
class LWListSymbolFormatTypePopup;
class LWNumberField;
class LWNumericNotationTypePopup;
class LWTavrenDocument;

// While the session runs the editor is the front client of the list palette (which edits the selected level, with
// no start number) and of the character and paragraph style menus and palettes (which choose the samples' styles
// and offer nothing else); each goes back to the client it displaced afterwards.
class LWListStyleEditor final : public LWStyleEditorWindow,
                                public LWListAttributesEditorViewOwner,
                                public LWListAttributesUIClient,
                                public LWCharacterStyleUIClient,
                                public LWParagraphStyleUIClient,
                                public LWParagraphUIOwner,
                                public LWParagraphAttributesUIClient {
  Q_OBJECT
 public:
  // The ruler comes from the sheets of the window parent is or stands in; without them, none.
  LWListStyleEditor(LWListStyle* style, LWStyleSet* styleSet, QWidget* parent = nullptr);
  ~LWListStyleEditor() override;

  bool isRTL() const { return isRTL_; }
  LWListStyle* editedListStyle() const { return static_cast<LWListStyle*>(editedStyle()); }
  // The level being edited, 1 to 9.
  int32_t selectedListLevel() const;

  // ---- Controls ----
  QPointer<QPushButton> directionButton, replicateToAll;
  QPointer<LWListAttributesEditorView> attributesEditor;
  QPointer<QLabel> levelLabel;
  QPointer<LWNumberField> marginPosition, indentPosition, symbolPosition;
  QPointer<LWNumericNotationTypePopup> symbolType;
  QPointer<LWListSymbolFormatTypePopup> symbolFormat;
  QPointer<LWCharacterStylePopup> symbolCharacterStyle;
  QPointer<LWCharacterStyleVariationPopup> symbolCharacterVariation;
  // The ruler over the samples (null without a ruler factory).
  LWParagraphRuler* paragraphRuler() const { return rulerWidget_ ? ruler_ : nullptr; }

  // ---- Actions ----
  // One attribute of the selected level (an LWListLevelAttributes bit) from its control.
  void setLevelAttribute(uint32_t attribute);
  void replicateToAllAction();
  void directionAction();
  void adjustToCurrentStyle() override;
  void adjustToCurrentLevel();

  // ---- LWListAttributesEditorViewOwner ----
  LWListStyle* listStyle() override { return editedListStyle(); }
  LWParagraphDirection* paragraphDirection() override;
  void selectedLevelChanged() override { adjustToCurrentLevel(); }
  LWStyleSet* styleSet() override { return LWStyleEditorWindow::styleSet(); }

  // ---- LWListAttributesUIClient: the selected level ----
  void startContinuesChanges() override {}
  void finishContinuesChanges() override {}
  void incrementListLevel() override { attributesEditor->incrementListLevel(); }
  void decrementListLevel() override { attributesEditor->decrementListLevel(); }
  void resetListLevelToLevelZero() override {}
  pf::Ref<LWListLevelAttributes> getCurrentListLevelAttributesAndStartAtIndex(int32_t* startAt, bool* isRTL) override;
  // Each attribute the override carries replaces the selected level's; a locked set changes nothing.
  void setCurrentListLevelOverride(LWListLevelAttributesOverride* override) override;
  void setCurrentListStartAtIndex(int32_t) override {}
  bool isStyleEditorWindow() override { return true; }

  // ---- LWCharacterStyleUIClient, LWParagraphStyleUIClient: the samples' styles ----
  pf::Ref<pf::Array> getPrivateCharacterStyles() override;
  pf::Ref<pf::Array> getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) override;
  pf::String getSaveCharacterStyleChangesStyleName() override { return pf::String(); }
  void saveCharacterStyleChanges() override;
  pf::Ref<LWCharacterStyle> createNewCharacterStyle() override;
  bool canEditCharacterStyles() override { return false; }
  bool canHaveNullCharacterStyle() override { return false; }
  bool nullStyleMeansNoVariation() override { return false; }
  pf::String nullCharacterStyleName() override { return pf::String(); }
  void setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool smart) override;
  void setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>&) override {}
  bool isBlocker() override { return false; }
  bool editingEnabled() override { return true; }
  bool canEditTextLanguage() override { return false; }
  void setCurrentTextLanguage(LWTextLanguage*) override {}
  LWTextLanguage* currentTextLanugage() override { return nullptr; }
  bool canHaveNullParagraphStyle() override { return false; }
  pf::String nullParagraphStyleName() override { return pf::String(); }
  pf::Ref<pf::Array> getSelectedParagraphStyles(pf::Ref<pf::Array>* overridden) override;
  pf::String getSaveParagraphStyleChangesStyleName() override { return pf::String(); }
  pf::Ref<pf::Array> getPrivateParagraphStyles() override;
  void saveParagraphStyleChanges() override;
  pf::Ref<LWParagraphStyle> createNewParagraphStyle() override;
  bool canEditParagraphStyles() override { return false; }
  void setCurrentParagraphStyle(const pf::Ref<pf::Object>& style, bool smartCharacterStyleApplication) override;
  bool isUsingIgnoredStyle() override { return false; }

  // ---- LWParagraphUIOwner, LWParagraphAttributesUIClient: the ruler shows the selected level ----
  LWParagraphAttributesUIClient* getParagraphAttributesEditor() override { return this; }
  LWListAttributesUIClient* getListAttributesEditor() override { return this; }
  QWidget* getRulerOverlayTarget(QRect* rect) override;
  const LWStrikeBox* getParagraphContainer() override;
  float getViewZoomPercent() override { return 100; }
  // The level over the sample paragraph style "parpara" (the defaults), not the samples' chosen style.
  pf::Ref<LWEffectiveParagraphAttributes> getCurrentParagraphAttributes() override;
  // Paragraph attributes are no part of a list style: nothing changes.
  void setCurrentParagraphAttribute(const pf::String&, const pf::Ref<pf::Object>&) override {}
  float getAverageTextHeight() override { return 12; }
  uint32_t getSelectedTab() override { return 0; }
  void setSelectedTab(uint32_t) override {}

 protected:
  QString titleFormat() const override;
  void renameWorkingCopy(const pf::String& name) override { editedListStyle()->setName(name); }
  void storeDefaults() override;
  void registerWithPalettes() override;
  void resignFromPalettes() override;

 private:
  void adjustRuler();

  bool isRTL_ = false;
  bool registered_ = false;
  pf::Ref<LWParagraphStyle> rulerParagraphStyle_;
  LWParagraphRuler* ruler_ = nullptr;
  QPointer<QWidget> rulerWidget_;
};

// The list style LWEditDocumentStyle edits when given none; null when the set has no list style.
LWListStyle* LWListStyleToEdit(LWTavrenDocument& document);
