#pragma once
// The paragraph style editor: a modal window over a working copy of one paragraph style. The paragraph attribute
// controls (and the shared paragraph palette, which targets the editor during the session) change its alignment,
// margins, line spacing and space before and after; the window's own controls its associated character style, the
// style that follows it after Return, the keep-lines options and the hyphenation options. Counts, minimums, the
// zone and the limit are held to their ranges: a value outside becomes the nearest bound with a beep, and text
// that is no number changes nothing and beeps.
//
// Given a ruler factory, the window shows a margin ruler over the sample, lined up with the sample's text area, and
// a tab well beside it: dragging the ruler's margins and indent or adding, moving and removing tab stops changes
// the working copy as the paragraph palette does, and the sample follows. For a style of a locked set the ruler
// only shows the style.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "editors/text/LWParagraphAttributesUI.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWParagraphRuler.h"
#include "ui/styles/LWStyleEditorWindow.h"

class LWCharacterStylePopup;
class LWNumberField;
class LWParagraphAttributesUIController;
class LWTabWell;
class LWTavrenPreviewView;

class LWParagraphStyleEditor final : public LWStyleEditorWindow,
                                     public LWParagraphAttributesUIClient,
                                     public LWParagraphUIOwner {
  Q_OBJECT
 public:
  // The ruler and its tab well come from the sheets of the window parent is or stands in; without them, or
  // when they make no ruler, neither shows.
  LWParagraphStyleEditor(LWParagraphStyle* style, LWStyleSet* styleSet, QWidget* parent = nullptr);
  ~LWParagraphStyleEditor() override;

  LWParagraphStyle* editedParagraphStyle() const { return static_cast<LWParagraphStyle*>(editedStyle()); }
  // The working copy's character style, or a default "Dummy" style when it has none.
  LWCharacterStyle* associatedCharacterStyle();

  // ---- Controls ----
  QPointer<LWCharacterStylePopup> associatedCharacterStylePopup;
  QPointer<QComboBox> nextParagraphStyle;
  QPointer<QCheckBox> keepLinesTogetherCheckbox;
  QPointer<QComboBox> keepLinesTogetherType;
  QPointer<QLineEdit> keepLinesAtStartField, keepLinesAtEndField, keepWithNumber;
  QPointer<QCheckBox> hyphenOn, hyphenCustomizeOn;
  QPointer<QComboBox> hyphenDictionary;
  QPointer<QLineEdit> hyphenMinWordLength, hyphenMinBeforeHyphen, hyphenMinAfterHyphen, hyphenLimit;
  QPointer<LWNumberField> hyphenZone;
  // The sample text, set in the working copy with its associated character style.
  QPointer<LWTavrenPreviewView> previewView;
  // The ruler over the sample and the tab kinds that can be dragged onto it (null without a ruler factory).
  LWParagraphRuler* marginRuler() const { return rulerWidget_ ? ruler_ : nullptr; }
  QPointer<LWTabWell> tabWell;
  LWParagraphAttributesUIController& attributeWidgets() { return *attributeWidgets_; }

  // The dictionaries the popup offers (from the start, those installed); the first is the one hyphenation takes when
  // none is chosen.
  void setHyphenationDictionaryNames(std::vector<pf::String> names);

  // ---- LWParagraphAttributesUIClient ----
  void startContinuesChanges() override {}
  void finishContinuesChanges() override {}
  const LWStrikeBox* getParagraphContainer() override;
  float getViewZoomPercent() override { return 100; }
  pf::Ref<LWEffectiveParagraphAttributes> getCurrentParagraphAttributes() override;
  void setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  float getAverageTextHeight() override;
  uint32_t getSelectedTab() override { return selectedTab_; }
  void setSelectedTab(uint32_t identification) override;

  // The direction the sample and the attributes are shown in (the palette's direction button changes it, not the
  // style).
  pf::Object* previewDirection() const;

  void adjustToCurrentStyle() override;

  // ---- LWParagraphUIOwner: the ruler edits the working copy; its guide runs over the sample ----
  LWParagraphAttributesUIClient* getParagraphAttributesEditor() override { return this; }
  LWListAttributesUIClient* getListAttributesEditor() override { return nullptr; }
  QWidget* getRulerOverlayTarget(QRect* rect) override;

 protected:
  QString titleFormat() const override;
  void renameWorkingCopy(const pf::String& name) override { editedParagraphStyle()->setName(name); }
  void registerWithPalettes() override;
  void resignFromPalettes() override;
  void storeDefaults() override;

 private:
  void buildWindow();
  void adjustRuler();
  void setupNextStyleMenu();
  // A change by one of the window's own controls: applied, noted and shown.
  void change(const std::function<void(LWParagraphStyle&)>& apply);
  // An integer field's action: the value held to [minimum, maximum], or nothing (with a beep) when unreadable.
  void integerFieldAction(QLineEdit* field, int32_t minimum, int32_t maximum,
                          void (LWParagraphStyle::*setter)(int32_t));
  void adjustToKeepOptions();
  void adjustToHyphenationOptions();

  pf::Ref<LWParagraphAttributesUIController> attributeWidgets_;
  pf::Ref<LWCharacterStyle> associatedCharacterStyleForNone_;
  std::vector<pf::String> dictionaryNames_;
  uint32_t selectedTab_ = 0;
  LWParagraphRuler* ruler_ = nullptr;
  QPointer<QWidget> rulerWidget_;
};
