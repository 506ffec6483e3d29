#pragma once
// The section attributes controller shows and edits the section attributes at the selection of one target: where
// the section starts, the number of columns, their order and balancing, the gutter between them and the line drawn
// in it (kind, width, colour, distances from the columns' top and bottom), the columns' background colour, the space
// above the columns, and line numbering (switched on with a restart mode here; the line-numbering panel, which this
// controller owns, edits the rest). It stores no values: every adjust reads the target's effective
// section attributes, every action sends one key with one new immutable value.
//
// LWSectionPalette is its one shared instance whose target is the front client (the section editor of the current
// text editor; texts without sections register no client, which leaves the controls disabled). The surface is a
// plain widget; the palette system shows it in a heap of a floating palette group.

#include <QCheckBox>
#include <QPointer>
#include <QSpinBox>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "editing/LWFrontClientSlot.h"
#include "editors/text/LWSectionAttributesUI.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWLineNumberingAttributesPanelOwner.h"
#include "ui/attributes/LWValuePopup.h"

class LWColorWell;
class LWEnumPopup;
class LWLineNumberingAttributesPanel;
class LWLineThicknessPopup;
class LWNumberField;
class LWSectionStartOnPopup;
class LWStrokeTypePopup;
class QComboBox;

// The two column orders.
class LWColumnOrderPopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWColumnOrderPopup(QWidget* parent = nullptr);
  pf::Object* columnOrder() const { return selectedObject(); }
  void setColumnOrder(const pf::Object* order) { selectObject(order); }
};

class LWSectionAttributesUIController : public pf::Object, public LWLineNumberingAttributesPanelOwner {
 public:
  LWSectionAttributesUIController();
  ~LWSectionAttributesUIController() override;

  // ---- Outlets (set by the surface) ----
  QPointer<LWSectionStartOnPopup> sectionStartOnPopup;
  QPointer<LWNumberField> columnCountField;
  QPointer<QSpinBox> columnCountStepper;
  QPointer<QCheckBox> balanceColumnsCheckbox;
  QPointer<LWNumberField> gutterWidthField;
  QPointer<LWStrokeTypePopup> gutterLineTypePopup;
  QPointer<LWLineThicknessPopup> gutterLineWidthPopup;
  QPointer<LWColorWell> gutterLineColor;
  QPointer<LWNumberField> gutterLineTopDistance;
  QPointer<LWNumberField> gutterLineBottomDistance;
  // Item 0: no background; item 1: a background.
  QPointer<QComboBox> backgroundColorPopup;
  QPointer<LWColorWell> backgroundColor;
  QPointer<LWColumnOrderPopup> columnOrder;
  QPointer<LWNumberField> spaceAboveColumn;
  // "None", the restart modes, and the edit item that opens the line-numbering panel.
  QPointer<LWEnumPopup> lineNumberingPopup;

  // Formatters and the stepper's range, once the outlets are set.
  virtual void awakeFromNib();
  // Held without counting; does not adjust.
  void setTargetEditor(LWSectionAttributesUIClient* target) { targetEditor_ = target; }
  LWSectionAttributesUIClient* targetEditor() const { return targetEditor_; }
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void adjust();
  // The line-numbering popup (always enabled) and the panel when it exists; null attributes: no target.
  void adjustLineNumbering(const LWEffectiveSectionAttributes* attributes);

  // n columns: outside 1 to 1023, or the current count, beeps and shows the current value again; from one column the
  // target's default column order goes with it.
  void setCurrentColumnCount(int32_t n);
  // Made on first use with this controller as its owner.
  void showEditLineNumberingAttributesWindow();
  LWLineNumberingAttributesPanel* lineNumberingAttributesPanel() const { return lineNumberingPanel_.get(); }

  // ---- LWLineNumberingAttributesPanelOwner ----
  void setCurrentLineNumbering(pf::Ref<LWLineNumbering> numbering) override;
  pf::Ref<LWLineNumbering> getCurrentLineNumbering() override;
  void setCurrentLineNumberingStartAt(int32_t startAt) override;
  bool canModifyStartAt() override;
  int32_t lineNumberingStartAt() override;

  // ---- Actions ----
  void columnCountFieldAction();
  void columnCountStepperAction();
  void balanceColumnsCheckboxAction();
  void gutterWidthFieldAction();
  void gutterLineTypePopupAction();
  void gutterLineWidthPopupAction();
  void gutterLineColorAction();
  void gutterLineTopDistanceAction();
  void gutterLineBottomDistanceAction();
  void backgroundColorAction();
  void backgroundColorPopupAction();
  void columnOrderAction();
  void sectionStartOnPopupAction();
  void spaceAboveColumnAction();
  void lineNumberingPopupAction();

 private:
  void send(const pf::String& key, pf::Ref<pf::Object> value);
  void measureUnitsChanged();

  pf::Ref<LWEffectiveSectionAttributes> currentAttributes() const;

  LWSectionAttributesUIClient* targetEditor_ = nullptr;
  bool enabled_ = true;
  std::unique_ptr<LWLineNumberingAttributesPanel> lineNumberingPanel_;
  pf::NotificationCenter::Token measureObserver_{};
};

// Builds the controls of a section attributes surface ("Pal_Section"), connects them to the controller and runs its
// set-up; the surface is owned by its parent (or the caller).
QWidget* LWBuildSectionAttributesSurface(LWSectionAttributesUIController& controller, QWidget* parent = nullptr);

class LWSectionPalette final : public LWSectionAttributesUIController, public LWSectionAttributesUI {
 public:
  // Made on first use, kept for the run.
  static LWSectionPalette& sharedPalette();
  LWSectionPalette();
  ~LWSectionPalette() override;

  // ---- LWSectionAttributesUI ----
  void registerFrontClient(LWSectionAttributesUIClient* client) override;
  void resignFrontClient(LWSectionAttributesUIClient* client) override;
  void adjustForClient(LWSectionAttributesUIClient* client) override;

  LWSectionAttributesUIClient* frontClient() const override { return clients_.front(); }
  // The client that was in front before the front one registered (null once it resigned).
  LWSectionAttributesUIClient* displacedClient() const override { return clients_.displaced(); }
  // While style editing sessions run: no client but the session\'s editor.
  void blockFrontClient();
  void unblockFrontClient();
  QWidget* palette_surface();
  void loadNib();
  void awakeFromNib() override;
  // Disabled while a modal panel runs.
  void setPaletteEnabled(bool enabled) { setEnabled(enabled); }

 private:
  void frontClientChanged();
  LWFrontClientSlot<LWSectionAttributesUIClient> clients_;
  QPointer<QWidget> surface_;
  int paletteSwitch_ = 0;
};

