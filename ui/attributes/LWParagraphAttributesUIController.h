#pragma once
// The paragraph attributes controller shows and edits the paragraph attributes of one target: writing direction,
// alignment (shown as physical sides, stored as start, center, end or justify), start and end margins, first-line
// indent, line spacing, space before and after, whether the space before stays at the top of a column, and the
// position and alignment character of the tab stop selected on the ruler.
//
// It stores no attribute values: every adjust reads the target's effective paragraph attributes anew, and every
// action builds one new immutable value and hands it to the target under one key.
//
// The controls are made by LWBuildParagraphAttributesSurface, which connects them to the outlets and actions (the
// paragraph palette's surface and the paragraph style editor's use the same builder).

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <cstdint>

#include "editors/text/LWParagraphAttributesUI.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWValuePopup.h"

class LWEffectiveParagraphAttributes;
class LWLineSpacing;

// Alignment is stored logically (0 start, 1 center, 2 end, 3 justify) and shown as physical sides (0 left, 1 center,
// 2 right, 3 justify): start and end swap sides in a right-to-left paragraph. The mapping is its own inverse.
inline int32_t LWPhysicalAlignment(int32_t alignment, bool rtl) {
  return rtl && (alignment == 0 || alignment == 2) ? 2 - alignment : alignment;
}

class LWParagraphAttributesUIController : public pf::Object {
 public:
  LWParagraphAttributesUIController();
  ~LWParagraphAttributesUIController() override;

  // ---- Outlets (set by the surface builder; the line-spacing three may stay unset) ----
  QPointer<QToolButton> align_direction;
  QPointer<QToolButton> align_right, align_center, align_left, align_justify;
  QPointer<LWNumberField> margin_start, margin_end, margin_indent;
  QPointer<LWNumberField> margin_tabPosition;
  QPointer<QLineEdit> margin_tabAlignmentCharacter;
  QPointer<LWLineSpacingMethodPopup> space_lineMethod;
  QPointer<LWNumberField> space_lineNumber;
  QPointer<QDoubleSpinBox> space_lineNumberStepper;
  QPointer<LWNumberField> space_aboveNumber;
  QPointer<QDoubleSpinBox> space_aboveStepper;
  QPointer<QCheckBox> space_aboveAtColumnTop;
  QPointer<LWNumberField> space_belowNumber;
  QPointer<QDoubleSpinBox> space_belowStepper;

  // Formatters and stepper ranges, once the outlets are connected.
  virtual void awakeFromNib();

  // ---- Target ----
  // Held without counting; does not adjust.
  void setTargetEditor(LWParagraphAttributesUIClient* target) { targetEditor_ = target; }
  LWParagraphAttributesUIClient* targetEditor() const { return targetEditor_; }
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setSmallButtons(bool small) { smallButtons_ = small; }

  // ---- Showing ----
  void adjust();
  void adjustDirectionButton(const LWEffectiveParagraphAttributes* attributes);
  void adjustAlignmentButtons(const LWEffectiveParagraphAttributes* attributes);
  void adjustMargins(const LWEffectiveParagraphAttributes* attributes);
  void adjustLineSpacing(const LWEffectiveParagraphAttributes* attributes);
  void adjustSpaceBefore(const LWEffectiveParagraphAttributes* attributes);
  void adjustSpaceAfter(const LWEffectiveParagraphAttributes* attributes);

  // ---- Actions (each reads its own control) ----
  void align_directionAction();
  void align_rightAction();
  void align_centerAction();
  void align_leftAction();
  void align_justifyAction();
  void margin_startAction() { sendMarginsToEditor(margin_start); }
  void margin_indentAction() { sendMarginsToEditor(margin_indent); }
  void margin_endAction() { sendMarginsToEditor(margin_end); }
  void space_lineMethodAction();
  void space_lineNumberAction();
  void space_lineNumberStepperAction();
  void space_aboveNumberAction();
  void space_aboveStepperAction();
  void space_aboveAtColumnTopAction();
  void space_belowNumberAction();
  void space_belowStepperAction();
  void margin_tabPositionAction();
  void margin_tabAlignmentCharacterAction();

  // The image names the direction and justify buttons show now (their image, then the alternate).
  static const char* directionImage(bool smallButtons, bool rtl, bool alternate);
  static const char* justifyImage(bool smallButtons, bool rtl, bool alternate);

 protected:
  void measureUnitsChanged();

 private:
  pf::Ref<LWEffectiveParagraphAttributes> currentAttributes() const;
  void sendAlignmentToEditor(int32_t alignment);
  void sendLineSpacingToEditor(const pf::Ref<LWLineSpacing>& spacing);
  void sendMarginsToEditor(LWNumberField* field);
  void send(const pf::String& key, pf::Ref<pf::Object> value);
  // A physical side pressed: the logical alignment it stands for in the paragraph's direction.
  void sendPhysicalAlignment(int32_t leftToRightValue, bool needsDirection);
  void enableControls(bool enabled);

  LWParagraphAttributesUIClient* targetEditor_ = nullptr;
  bool enabled_ = true;
  bool smallButtons_ = false;
  pf::NotificationCenter::Token measureObserver_{};
};

// Builds the controls of a paragraph attributes surface, connects them to the controller and runs its set-up; the
// surface is owned by its parent (or the caller).
QWidget* LWBuildParagraphAttributesSurface(LWParagraphAttributesUIController& controller, QWidget* parent = nullptr);

// A popup of the two paragraph directions.
class LWParagraphDirectionPopup final : public QComboBox {
  Q_OBJECT
 public:
  explicit LWParagraphDirectionPopup(QWidget* parent = nullptr);
  // The selected direction (left to right when none is).
  pf::Object* direction() const;
  void setDirection(const pf::Object* direction);
};
