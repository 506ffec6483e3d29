#pragma once
// The floating panel that edits every setting of a section's line numbering: restart, start value, increment,
// notation, channel, what is counted, which numbers show, their place, distance and alignment, the separator line,
// and the numbers' character attributes. It belongs to one owner (a section attributes controller) and reads and
// writes only through it; every change goes out at once (no OK or Cancel). Each control sends a copy of the
// current attributes with its one setting replaced.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>

#include <cstdint>

#include "ui/attributes/LWLineNumberingAttributesPanelOwner.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWCharacterAttributesWell.h"

class LWColorWell;
class LWEnumPopup;
class LWLineThicknessPopup;
class LWNumberField;
class LWNumericNotationTypePopup;
class LWStrokeTypePopup;
class QLineEdit;

class LWLineNumberingAttributesPanel final : public LWCharacterAttributesWellOwner {
 public:
  // The owner is borrowed and outlives the panel; the window is made on the first showPanel().
  explicit LWLineNumberingAttributesPanel(LWLineNumberingAttributesPanelOwner* borrowedOwner);
  ~LWLineNumberingAttributesPanel() override;

  // Makes the window on first use (at its saved place), adjusts with the controls enabled and brings it to front.
  void showPanel();
  // Shows the owner's current line numbering while the panel shows; without one only the restart popup can act.
  void adjust(bool enable);
  QDialog* panel() const { return panel_; }

  // ---- Outlets ----
  QPointer<LWEnumPopup> restartModePopup;
  QPointer<QSpinBox> startAtStepper;
  QPointer<QLabel> startAtCaption;
  QPointer<QSpinBox> incrementStepper;
  QPointer<LWNumericNotationTypePopup> numberingTypePopup;
  QPointer<LWEnumPopup> numberingChannelPopup;
  QPointer<LWEnumPopup> numberWhatPopup;
  QPointer<QSpinBox> displayEveryStepper;
  QPointer<QLabel> displayEveryCaption;
  QPointer<QCheckBox> alwaysDisplayFirstCheckbox, alwaysDisplayLastCheckbox, onlyCountNumberedCheckbox,
      ignoreEmptyLinesCheckbox;
  QPointer<LWEnumPopup> numberingPositionPopup;
  QPointer<LWNumberField> numberingDistanceFromLineField;
  QPointer<LWEnumPopup> numberingAlignmentPopup;
  QPointer<LWStrokeTypePopup> seperatorLineTypePopup;
  QPointer<LWLineThicknessPopup> seperatorWeightPopup;
  QPointer<LWColorWell> seperatorColorWell;
  QPointer<LWNumberField> seperatorDistanceFromLineField;
  QPointer<LWCharacterAttributesWell> characterAttributesWell;
  QPointer<QLineEdit> characterAtttibutesField;

  // ---- Actions ----
  void restartModePopupAction();
  void startAtAction(int32_t value);
  void incrementAction(int32_t value);
  void numberingTypePopupAction();
  void numberingChannelPopupAction();
  void numberWhatPopupAction();
  void displayEveryAction(int32_t value);
  void checkboxAction(QCheckBox* box);
  void numberingPositionPopupAction();
  void numberingDistanceFromLineAction();
  void numberingAlignmentPopupAction();
  void seperatorLineTypePopupAction();
  void seperatorWeightPopupAction();
  void seperatorColorWellAction();
  void seperatorDistanceFromLineAction();

  // ---- LWCharacterAttributesWellOwner: the numbers' own attributes, without what their style already gives ----
  void characterWellDidChangeAttributes(LWCharacterAttributesWell* well, const pf::Dictionary& attributes) override;

 private:
  void loadWindow();
  // Reads the owner's numbering into the controls.
  void fill(bool enable);
  void adjustToAttributes(const LWLineNumberingAttributes& attributes, bool enable);
  void adjustCharacterAttributesWidgets(const LWLineNumberingAttributes& attributes, bool enable);
  // Sends the current numbering (or the default attributes when there is none) with one setting replaced.
  template <class Change>
  void sendChanged(Change change);
  void saveFrame();

  LWLineNumberingAttributesPanelOwner* borrowedOwner_;
  QPointer<QDialog> panel_;
};
