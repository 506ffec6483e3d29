#pragma once
// The list style editor: a modal window over one list style of nine levels. The nine levels show as samples; the
// person picks one and sets its margin, indent and symbol positions, numbering type, symbol format and the
// symbol's character style and variation, copies the selected level's layout to all others, and flips the samples
// between left to right and right to left (remembered in "LWListStylePreviewDirection" on Save). Every change goes
// to a private working copy; Save hands it back, Cancel drops it. A style of a locked set shows the locked-set alert
// at every change and is not changed.
//
// A document opens it through LWEditDocumentStyle (LWEditListStyle is its list form), which gives the document the
// result as one undo step.

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/text/LWListAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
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
                                public LWParagraphStyleUIClient {
  Q_OBJECT
 public:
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

 protected:
  QString titleFormat() const override;
  void renameWorkingCopy(const pf::String& name) override { editedListStyle()->setName(name); }
  void storeDefaults() override;
  void registerWithPalettes() override;
  void resignFromPalettes() override;

 private:
  bool isRTL_ = false;
  bool registered_ = false;
};

// Edits a list style of the document; on Save the document takes the result (one undo step) and the answer is
// true. style null: the list style of the paragraph at the selection, else the set's first list style.
bool LWEditListStyle(LWTavrenDocument& document, LWListStyle* style, QWidget* parent);
// The list style LWEditListStyle edits when given none; null when the set has no list style.
LWListStyle* LWListStyleToEdit(LWTavrenDocument& document);
