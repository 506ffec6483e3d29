#pragma once
// The page attributes controller shows and edits the page attributes at the selection of one target: whether the
// first page and the even pages have their own headers, footers and backgrounds, the page number notation, where
// page numbering restarts, on which page a page range starts, and (through the margins and orientation panel) the
// page margins and orientation. Three page-type forms (first, odd or all, even pages) edit each kind's header,
// footer, background image (file, positioning, opacity) and background colour; they speak in the odd-page keys, which the controller turns into the keys of their
// page type. It stores no values: every adjust reads the target's effective page attributes anew.
//
// LWPagePalette is its one shared instance whose target is the front client (the page editor of the current text
// editor; texts without pages register no client, which leaves the controls disabled and showing the default page
// style). The surface is a plain widget; the palette system shows it in a heap of a floating palette group.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "editing/LWFrontClientSlot.h"
#include "editors/text/LWPageAttributesUI.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWPageStylePopup.h"
#include "ui/attributes/LWTabView.h"
#include "ui/attributes/LWValuePopup.h"

class LWBackgroundImagePositioning;
class LWColorWell;
class LWNumberField;
class LWPageBackgroundImage;
class LWPageMarginsAndOrientation;
class LWPageNumberType;
class LWSpreadPartAttributes;
class LWEffectivePageAttributes;

// The ten page number notations, Roman and Latin small before their capitals.
class LWPageNumberTypePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWPageNumberTypePopup(QWidget* parent = nullptr);
  LWPageNumberType* pageNumberType() const;
  void setPageNumberType(const LWPageNumberType* type);
};

// ---- Background images ----------------------------------------------------------------------------------------------

// The placements of a page background image, each with its picture.
class LWBackgroundImagePositioningPopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWBackgroundImagePositioningPopup(QWidget* parent = nullptr);
  LWBackgroundImagePositioning* backgroundImagePositioning() const;
  void setBackgroundImagePositioning(const LWBackgroundImagePositioning* positioning);
};

// Asks for one image file the application reads (null string when cancelled).
QString LWChooseBackgroundImageFile(QWidget* parent);
// The background image of a file: named after the file without folder and extension; null when it is no image.
pf::Ref<LWPageBackgroundImage> LWBackgroundImageFromFile(const QString& path, LWBackgroundImagePositioning* positioning,
                                                        float alpha);

// ---- The form of one page type --------------------------------------------------------------------------------------

class LWSpreadPartAttributesUIController;

class LWSpreadPartAttributesUIControllerOwner {
 public:
  virtual ~LWSpreadPartAttributesUIControllerOwner() = default;
  // key is always the odd-page variant of a spread-part key.
  virtual void setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                                       LWSpreadPartAttributesUIController* form) = 0;
};

class LWSpreadPartAttributesUIController final : public pf::Object {
 public:
  explicit LWSpreadPartAttributesUIController(LWSpreadPartAttributesUIControllerOwner* owner);
  ~LWSpreadPartAttributesUIController() override;

  // The form's view (made on first use, owned by the form until a tab view takes it as its child).
  QWidget* view();
  void setPageType(int32_t pageType) { pageType_ = pageType; reAdjust(); }
  int32_t pageType() const { return pageType_; }
  void setSpreadPartAttributes(LWSpreadPartAttributes* attributes, bool seperateOddEven, bool enable);
  void reAdjust();

  // ---- Outlets ----
  QPointer<QLabel> editingCaption;
  QPointer<QCheckBox> headerCheckbox;
  QPointer<LWNumberField> headerHeight;
  QPointer<QSpinBox> headerHeightStepper;
  QPointer<QCheckBox> footerCheckbox;
  QPointer<LWNumberField> footerHeight;
  QPointer<QSpinBox> footerHeightStepper;
  QPointer<QCheckBox> imageCheckbox;
  QPointer<QPushButton> imageSelectButton;
  QPointer<QLabel> imageNameCaption;
  QPointer<LWBackgroundImagePositioningPopup> imagePositioningPopup;
  QPointer<QSpinBox> imageAlphaField;
  QPointer<QSlider> imageAlphaSlider;
  QPointer<LWColorWell> backgroundColor;

  // Where the form asks for an image file: the open panel unless replaced (a test answers without a panel).
  std::function<QString()> chooseImageFile;
  // Asks for a file and reads it; null when cancelled or unreadable.
  pf::Ref<LWPageBackgroundImage> selectBackgroundImage(LWBackgroundImagePositioning* positioning, float alpha);

  // ---- Actions ----
  void headerCheckboxAction();
  void headerHeightAction(float points);
  void footerCheckboxAction();
  void footerHeightAction(float points);
  void imageCheckboxAction();
  void imageSelectButtonAction();
  void imagePositioningPopupAction();
  void imageAlphaAction(int percent);
  void backgroundColorAction();

 private:
  void send(const pf::String& key, pf::Ref<pf::Object> value);
  void measureUnitsChanged();
  // The spread part's image; null when it has none (the null image is none).
  LWPageBackgroundImage* currentImage() const;

  LWSpreadPartAttributesUIControllerOwner* owner_;
  int32_t pageType_ = 1;
  pf::Ref<LWSpreadPartAttributes> attributes_;
  bool enabled_ = false;
  bool seperateOddEven_ = false;
  QPointer<QWidget> view_;
  pf::NotificationCenter::Token measureObserver_{};
};

// ---- The margins and orientation panel ------------------------------------------------------------------------------

class LWMarginsAndOrientationPanelOwner {
 public:
  virtual ~LWMarginsAndOrientationPanelOwner() = default;
  virtual pf::Ref<LWPageMarginsAndOrientation> getCurrentMarginsAndOrientation() = 0;
  virtual void setCurrentMarginsAndOrientation(const pf::Ref<LWPageMarginsAndOrientation>& value) = 0;
  virtual bool marginsAndOrientationsPanelEnabled() = 0;
};

class LWMarginsAndOrientationPanel final : public pf::Object {
 public:
  explicit LWMarginsAndOrientationPanel(LWMarginsAndOrientationPanelOwner* owner) : owner_(owner) {}
  ~LWMarginsAndOrientationPanel() override;
  // Makes the panel on first use, adjusts and brings it to the front.
  void showPanel();
  void adjust();
  QDialog* panel() const { return panel_; }

  // ---- Outlets ----
  QPointer<QCheckBox> facingPagesCheckbox;
  QPointer<QPushButton> portraitOrientationButton;
  QPointer<QPushButton> landscapeOrientationButton;
  QPointer<LWNumberField> topMarginField;
  QPointer<LWNumberField> bottomMarginField;
  QPointer<QLabel> outerMarginCaption;
  QPointer<LWNumberField> outerMarginField;
  QPointer<QLabel> innerMarginCaption;
  QPointer<LWNumberField> innerMarginField;

  // ---- Actions ----
  void facingPagesCheckboxAction();
  void portraitOrientationButtonAction();
  void landscapeOrientationButtonAction();
  void topMarginFieldAction();
  void bottomMarginFieldAction();
  void outerMarginFieldAction();
  void innerMarginFieldAction();

 private:
  void loadPanel();
  // A margin typed below 0 (or not a number) is refused: a beep, and the stored value shown again.
  bool acceptable(LWNumberField* field);

  LWMarginsAndOrientationPanelOwner* owner_;
  QPointer<QDialog> panel_;
};

// ---- The controller -------------------------------------------------------------------------------------------------

class LWPageAttributesUIController : public pf::Object,
                                     public LWSpreadPartAttributesUIControllerOwner,
                                     public LWMarginsAndOrientationPanelOwner,
                                     public LWTabViewDelegate {
 public:
  LWPageAttributesUIController();
  ~LWPageAttributesUIController() override;

  // ---- Outlets (set by the surface) ----
  pf::Ref<LWSpreadPartAttributesUIController> oddAttributesUIController;
  pf::Ref<LWSpreadPartAttributesUIController> evenAttributesUIController;
  pf::Ref<LWSpreadPartAttributesUIController> firstAttributesUIController;
  QPointer<QCheckBox> page_differentFirstPage;
  QPointer<QCheckBox> page_differentOddAndEven;
  QPointer<LWPageNumberTypePopup> page_numberType;
  QPointer<QCheckBox> page_restartCountingCheckbox;
  QPointer<LWNumberField> page_countingOriginField;
  QPointer<QPushButton> page_marginsAndOrientation;
  QPointer<LWPageStartOnPopup> page_pageRangeStartsPopup;
  QPointer<LWTabView> tabView;
  // The page style at the selection, on surfaces that choose one (the page palette, not a page style's own editor).
  QPointer<LWPageStylePopup> page_stylePopup;

  // Adds the three tabs and gives the forms their page types.
  virtual void awakeFromNib();
  // Whether the surface offers the page style of the selection.
  virtual bool choosesPageStyle() const { return false; }
  // Held without counting; does not adjust.
  void setTargetEditor(LWPageAttributesUIClient* target) { targetEditor_ = target; }
  LWPageAttributesUIClient* targetEditor() const { return targetEditor_; }
  void setEnabled(bool enabled);
  bool isEnabled() const { return targetEditor_ && enabled_; }
  void adjust();
  void adjustToAttributes(const LWEffectivePageAttributes& attributes, bool enable);
  void adjustToPageType(int32_t pageType);
  void adjustSpreadPartTabs(bool differentFirstPage, bool differentOddEven);
  pf::Ref<LWEffectivePageAttributes> currentPageAttributes();
  int32_t currentPageType();
  static int32_t pageTypeWithTabIdentification(const QString& identifier);
  void showMarginsAndOrientationPanel();
  LWMarginsAndOrientationPanel* marginsAndOrientationPanel() const { return marginsAndOrientationPanel_.get(); }

  // ---- Actions ----
  void page_differentFirstPageAction();
  void page_differentOddAndEvenAction();
  void page_numberTypeAction();
  void page_restartCountingCheckboxAction();
  void page_countingOriginFieldAction();
  void page_pageRangeStartsPopupAction();
  // Applies the chosen page style to the selection of the page style manager's front client.
  void page_stylePopupAction();

  // ---- LWSpreadPartAttributesUIControllerOwner ----
  void setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                               LWSpreadPartAttributesUIController* form) override;
  // ---- LWMarginsAndOrientationPanelOwner ----
  pf::Ref<LWPageMarginsAndOrientation> getCurrentMarginsAndOrientation() override;
  void setCurrentMarginsAndOrientation(const pf::Ref<LWPageMarginsAndOrientation>& value) override;
  bool marginsAndOrientationsPanelEnabled() override { return isEnabled(); }
  // ---- LWTabViewDelegate ----
  void tabViewDidSelectTabViewItem(LWTabView* tabView, LWTabViewItem* item) override;

 private:
  void send(const pf::String& key, pf::Ref<pf::Object> value);

  void adjustPageStylePopup();
  LWPageAttributesUIClient* targetEditor_ = nullptr;
  bool enabled_ = true;
  pf::Ref<LWMarginsAndOrientationPanel> marginsAndOrientationPanel_;
};

// Builds the controls of a page attributes surface ("Pal_Page"), connects them to the controller and runs its set-up;
// the surface is owned by its parent (or the caller).
QWidget* LWBuildPageAttributesSurface(LWPageAttributesUIController& controller, QWidget* parent = nullptr);

class LWPagePalette final : public LWPageAttributesUIController, public LWPageAttributesUI {
 public:
  // Made on first use, kept for the run.
  static LWPagePalette& sharedPalette();
  LWPagePalette();
  ~LWPagePalette() override;

  // ---- LWPageAttributesUI ----
  void registerFrontClient(LWPageAttributesUIClient* client) override;
  void resignFrontClient(LWPageAttributesUIClient* client) override;
  void adjustForClient(LWPageAttributesUIClient* client) override;

  LWPageAttributesUIClient* frontClient() const override { return clients_.front(); }
  // The client that was in front before the front one registered (null once it resigned).
  LWPageAttributesUIClient* displacedClient() const override { return clients_.displaced(); }
  // While style editing sessions run: no client but the session\'s editor.
  void blockFrontClient();
  void unblockFrontClient();
  QWidget* palette_surface();
  void loadNib();
  void awakeFromNib() override;
  bool choosesPageStyle() const override { return true; }
  // Disabled while a modal panel runs.
  void setPaletteEnabled(bool enabled) { setEnabled(enabled); }

 private:
  void frontClientChanged();
  LWFrontClientSlot<LWPageAttributesUIClient> clients_;
  QPointer<QWidget> surface_;
  int paletteSwitch_ = 0;
};
