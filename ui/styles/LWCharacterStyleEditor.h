#pragma once
// The character style editor: a modal window over a working copy of one character style, its base variation and
// the variations b to h. The character attribute controls (and the shared character palette, which targets the
// editor during the session) edit the variation chosen in the table; a variation value equal to the base is not
// kept. The table shows the base and every variation that holds attributes in bold; the reset buttons clear one
// variation or all of them. A warning shows while the variation uses a font that is not installed.

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "editors/text/LWCharacterAttributesUI.h"
#include "model/styles/LWCharacterStyle.h"
#include "ui/styles/LWStyleEditorWindow.h"

class LWCharacterAttributesUIController;
class LWTavrenDocument;
class LWTavrenPreviewView;
class LWTextLanuagePopup;

class LWCharacterStyleEditor final : public LWStyleEditorWindow, public LWCharacterAttributesUIClient {
  Q_OBJECT
 public:
  LWCharacterStyleEditor(LWCharacterStyle* style, LWStyleSet* styleSet, QWidget* parent = nullptr);
  ~LWCharacterStyleEditor() override;

  LWCharacterStyle* editedCharacterStyle() const { return static_cast<LWCharacterStyle*>(editedStyle()); }
  int32_t currentVariation() const { return currentVariation_; }

  // ---- Controls ----
  QPointer<QListWidget> variationTable;
  QPointer<QPushButton> resetVariations, resetOneVariation;
  QPointer<LWTextLanuagePopup> textLanguagePopup;
  QPointer<QLabel> missingFontWarning;
  // The sample text in the current variation; the paragraph palette changes only its alignment and direction.
  QPointer<LWTavrenPreviewView> preview;
  LWCharacterAttributesUIController& attributeWidgets() { return *attributeWidgets_; }

  // ---- Actions ----
  // The table's row chosen: redundant variation values dropped, the row's variation shown. With no row selected
  // the variation stays as it was.
  void variationTableAction();
  void resetVariationsAction();
  void resetOneVariationAction();
  // Whether a row is drawn bold (the base, and variations that hold attributes).
  bool rowIsBold(int row) const;

  // ---- LWCharacterAttributesUIClient ----
  bool supportsNilCharacterAttributes() override { return false; }
  pf::Ref<LWAppliedCharacterAttributes> getCurrentCharacterAttributes() override;
  void setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  void setMainFontFamily(const pf::String& family) override;
  void setSecondaryFontFamily(const pf::String& family) override;
  void convertCurrentFontFaceToBold(bool) override {}
  void convertCurrentFontFaceToItalic(bool) override {}
  void setOpentypeFeatureBits(uint32_t bits, uint32_t mask) override;

  void adjustToCurrentStyle() override;

 protected:
  QString titleFormat() const override;
  void renameWorkingCopy(const pf::String& name) override { editedCharacterStyle()->setName(name); }
  void registerWithPalettes() override;
  void resignFromPalettes() override;
  void storeDefaults() override;

 private:
  void buildWindow();
  void selectVariation(int32_t variation);

  pf::Ref<LWCharacterAttributesUIController> attributeWidgets_;
  int32_t currentVariation_ = 0;
  bool registered_ = false;
};

// Edits a character style of the document; on Save the document takes the result (one undo step) and the answer
// is true. style null: the character style at the selection.
bool LWEditCharacterStyle(LWTavrenDocument& document, LWCharacterStyle* style, QWidget* parent);
