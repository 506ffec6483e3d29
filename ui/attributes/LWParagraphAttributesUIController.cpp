/*
 * Moves paragraph attributes between a set of Qt controls and one target editor. To show them,
 * adjust() fetches the target's attributes and passes them to the narrower adjust methods, which
 * fill and enable the controls. To edit them, a control's signal runs its action, which builds a
 * value object and hands it to send(). The direction and alignment actions redraw their own
 * buttons, while accepted spacing, margin and tab edits rely on a later adjust() to show what was
 * stored. A new target also needs an adjust() call, because setting it changes nothing on screen.
 */
#include "ui/attributes/LWParagraphAttributesUIController.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/render/LWStrikeBox.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWMutableTabGroup.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWValuePopup.h"

namespace {

// Outlets may be unset, so a null widget is skipped. The template cannot deduce W from a QPointer,
// which is why callers pass data().
template <class W>
void enable(W* widget, bool enabled) {
  if (widget) widget->setEnabled(enabled);
}

template <class W>
void show(W* field, float value) {
  if (field) field->setFloatValue(value);
}

// Sets a stepper without it sending its action.
void setStepper(QDoubleSpinBox* stepper, double value) {
  if (!stepper) return;
  // QDoubleSpinBox emits valueChanged for changes made by code too. Unblocked, merely showing a
  // paragraph would run the stepper's action and write the value back to the target, rounded to
  // the box's one decimal.
  const QSignalBlocker blocker(stepper);
  stepper->setValue(value);
}

void setOn(QToolButton* button, bool on) {
  if (button) button->setChecked(on);
}

// The images a button shows, as properties (the drawing reads them; tests see them).
void setImages(QToolButton* button, const char* image, const char* alternate) {
  if (!button) return;
  button->setProperty("image", QString::fromLatin1(image));
  // A null alternate overwrites the property with an empty string, so the name from an earlier
  // call does not linger.
  button->setProperty("alternateImage", alternate ? QString::fromLatin1(alternate) : QString());
}

// Method 1 measures line spacing in points and uses the second pair; other methods count lines and
// use the first.
constexpr float kLinesMinimum = 0.5f, kLinesMaximum = 7, kPointsMinimum = 1, kPointsMaximum = 255;

// For example, 300 with method 1 becomes 255, while 12 with another method becomes 7. The limits
// equal the stepper ranges set in adjustLineSpacing, so the field and the stepper accept the same
// numbers.
float clampSpacing(int32_t method, float number) {
  return method == 1 ? std::clamp(number, kPointsMinimum, kPointsMaximum)
                     : std::clamp(number, kLinesMinimum, kLinesMaximum);
}

}  // namespace

LWParagraphAttributesUIController::LWParagraphAttributesUIController() {
  // The callback captures this, so the destructor has to remove the observer; otherwise a later
  // unit change would call into a destroyed controller.
  measureObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("lwmeasureUnitsChanged"), nullptr, [this](const pf::Notification&) { measureUnitsChanged(); });
}

LWParagraphAttributesUIController::~LWParagraphAttributesUIController() {
  pf::NotificationCenter::defaultCenter().removeObserverToken(measureObserver_);
}

// Needs the outlets to be set already, since unset ones are skipped and not revisited. The line
// spacing stepper gets no range here because its range depends on the method and is set by
// adjustLineSpacing.
void LWParagraphAttributesUIController::awakeFromNib() {
  auto lengths = pf::make<LWMeasureUnitFormatter>();
  for (LWNumberField* field : {margin_start.data(), margin_end.data(), margin_indent.data(), space_aboveNumber.data(),
                               space_belowNumber.data(), margin_tabPosition.data()})
    if (field) {
      // The six length fields share one formatter object, so a change made to it would affect them
      // all.
      field->setFormatter(lengths);
      field->setAllowsNegative(false);
    }
  for (QDoubleSpinBox* stepper : {space_aboveStepper.data(), space_belowStepper.data()})
    if (stepper) {
      // A QDoubleSpinBox stops at 99.99 by default, so without this range a space of 120 would be
      // cut when shown. The field actions clamp to the same 0 to 500.
      stepper->setRange(0, 500);
      stepper->setSingleStep(1);
    }
  if (space_lineNumber) {
    space_lineNumber->setFormatter(pf::make<LWMeasureUnitFormatter>(0, true, false, 3, false));
    space_lineNumber->setAllowsNegative(false);
  }
}

void LWParagraphAttributesUIController::measureUnitsChanged() {
  // A field whose value did not change is redrawn in the new unit too.
  for (LWNumberField* field : {margin_start.data(), margin_end.data(), margin_indent.data(), space_aboveNumber.data(),
                               space_belowNumber.data(), margin_tabPosition.data()})
    show(field, 55555);
  // Replaces the 55555 put in above with the real values, so it has to come last. Without a target
  // the fields end at 0.
  adjust();
}

void LWParagraphAttributesUIController::setEnabled(bool enabled) {
  // An unchanged state costs no redraw. Otherwise the whole surface is adjusted, because what is
  // enabled depends on the target and the selected tab as well as on this flag.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  adjust();
}

// Null means there is nothing to edit, and callers test for it. A non-null result also proves that
// targetEditor_ is set, which several callers rely on when they use the pointer afterwards without
// a check.
pf::Ref<LWEffectiveParagraphAttributes> LWParagraphAttributesUIController::currentAttributes() const {
  return targetEditor_ ? targetEditor_->getCurrentParagraphAttributes() : nullptr;
}

// ---- Showing --------------------------------------------------------------------------------------------------------

const char* LWParagraphAttributesUIController::directionImage(bool smallButtons, bool rtl, bool alternate) {
  // The names are string literals, so the returned pointers stay valid for good. Large buttons,
  // right to left and not alternate give "AQ_ParatoolDirectionRTL_N".
  if (smallButtons)
    return rtl ? (alternate ? "Para_dir_RTL_H" : "Para_dir_RTL_N") : (alternate ? "Para_dir_LTR_H" : "Para_dir_LTR_N");
  return rtl ? (alternate ? "AQ_ParatoolDirectionRTL_H" : "AQ_ParatoolDirectionRTL_N")
             : (alternate ? "AQ_ParatoolDirectionLTR_H" : "AQ_ParatoolDirectionLTR_N");
}

const char* LWParagraphAttributesUIController::justifyImage(bool smallButtons, bool rtl, bool alternate) {
  if (smallButtons)
    return rtl ? (alternate ? "Para_align_block_rtl_H" : "Para_align_block_rtl_N")
               : (alternate ? "Para_align_block_ltr_H" : "Para_align_block_ltr_N");
  return rtl ? (alternate ? "AQ_Paratool_Align_BlockRTL_H" : "AQ_Paratool_Align_BlockRTL_N")
             : (alternate ? "AQ_Paratool_Align_BlockLTR_H" : "AQ_Paratool_Align_BlockLTR_N");
}

// Covers the margin and spacing controls only. The alignment buttons and the tab fields are left
// to adjust() and its helpers, since they depend on further conditions. The list type is spelled
// out because the outlets have different widget types.
void LWParagraphAttributesUIController::enableControls(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           margin_start, margin_end, margin_indent, space_lineMethod, space_lineNumber, space_lineNumberStepper,
           space_aboveNumber, space_aboveStepper, space_aboveAtColumnTop, space_belowNumber, space_belowStepper})
    enable(w, enabled);
}

// Safe to repeat: steppers are set with their signals blocked, and the buttons and the check box
// are connected through clicked, which setChecked does not emit.
void LWParagraphAttributesUIController::adjust() {
  pf::Ref<LWEffectiveParagraphAttributes> a = currentAttributes();
  // Without attributes the controls are disabled even if the controller is enabled. The length
  // fields and space steppers go to 0 so that they do not keep numbers from the previous target.
  if (!a) {
    enableControls(false);
    adjustDirectionButton(nullptr);
    adjustAlignmentButtons(nullptr);
    for (LWNumberField* field : {margin_start.data(), margin_end.data(), margin_indent.data(), space_aboveNumber.data(),
                                 space_belowNumber.data(), margin_tabPosition.data()})
      show(field, 0);
    setStepper(space_aboveStepper, 0);
    setStepper(space_belowStepper, 0);
    enable(margin_tabPosition.data(), false);
    if (margin_tabAlignmentCharacter) {
      margin_tabAlignmentCharacter->setText(QString());
      margin_tabAlignmentCharacter->setEnabled(false);
    }
    return;
  }
  enableControls(enabled_);
  adjustDirectionButton(a.get());
  adjustAlignmentButtons(a.get());
  adjustLineSpacing(a.get());
  adjustMargins(a.get());
  adjustSpaceBefore(a.get());
  adjustSpaceAfter(a.get());
  // An identifier of 0 means no tab is selected. An identifier that the paragraph's tab group does
  // not know leads to the same cleared and disabled tab fields.
  const uint32_t selected = targetEditor_->getSelectedTab();
  LWTab* tab = selected && a->tabs() ? a->tabs()->tabWithIdentification(selected) : nullptr;
  if (!tab) {
    show(margin_tabPosition.data(), 0);
    enable(margin_tabPosition.data(), false);
    if (margin_tabAlignmentCharacter) {
      margin_tabAlignmentCharacter->setText(QString());
      margin_tabAlignmentCharacter->setEnabled(false);
    }
    return;
  }
  enable(margin_tabPosition.data(), enabled_);
  show(margin_tabPosition.data(), tab->position());
  if (margin_tabAlignmentCharacter) {
    // The alignment character has a meaning only for a decimal tab. For other tabs the field is
    // emptied and disabled even when the position field beside it can be edited.
    const bool decimal = tab->isDecimal();
    margin_tabAlignmentCharacter->setText(decimal ? QString(QChar(tab->alignmentCharacter())) : QString());
    margin_tabAlignmentCharacter->setEnabled(decimal && enabled_);
  }
}

void LWParagraphAttributesUIController::adjustDirectionButton(const LWEffectiveParagraphAttributes* a) {
  if (!align_direction) return;
  const bool rtl = a && a->direction != 0;
  // Both images are set on each call, since each depends on the direction as well as on the button
  // size.
  setImages(align_direction, directionImage(smallButtons_, rtl, false), directionImage(smallButtons_, rtl, true));
  align_direction->setText(rtl ? localized("Right to Left") : localized("Left to Right"));
  align_direction->setEnabled(a && enabled_);
}

void LWParagraphAttributesUIController::adjustAlignmentButtons(const LWEffectiveParagraphAttributes* a) {
  if (!a) {
    // Without a paragraph the justify button falls back to its left-to-right image with no
    // alternate, and all four buttons are unchecked and disabled.
    setImages(align_justify, justifyImage(smallButtons_, false, false), nullptr);
    for (QToolButton* b : {align_left.data(), align_center.data(), align_right.data(), align_justify.data()}) {
      setOn(b, false);
      enable(b, false);
    }
    return;
  }
  const bool rtl = a->direction == 1;
  // The stored value names start or end, but the buttons name sides. In a right-to-left paragraph
  // a stored 0 becomes 2 - 0 = 2, so the right button is the one checked; 1 and 3 stay as they
  // are.
  const int32_t shown = LWPhysicalAlignment(a->alignment, rtl);
  setImages(align_justify, justifyImage(smallButtons_, rtl, false), justifyImage(smallButtons_, rtl, true));
  // A value outside 0 to 3 has no button, so the checked states are left as they were.
  if (shown >= 0 && shown <= 3) {
    setOn(align_left, shown == 0);
    setOn(align_center, shown == 1);
    setOn(align_right, shown == 2);
    setOn(align_justify, shown == 3);
  }
  for (QToolButton* b : {align_left.data(), align_center.data(), align_right.data(), align_justify.data()})
    enable(b, enabled_);
}

// Stored values are shown without any limit applied; sendMarginsToEditor applies its limits only
// when a field is committed.
void LWParagraphAttributesUIController::adjustMargins(const LWEffectiveParagraphAttributes* a) {
  show(margin_start.data(), a ? a->sstartMargin : 0);
  show(margin_end.data(), a ? a->eendMargin : 0);
  show(margin_indent.data(), a ? a->iindent : 0);
}

void LWParagraphAttributesUIController::adjustLineSpacing(const LWEffectiveParagraphAttributes* a) {
  // The three line spacing controls work as a group: the method decides the meaning and the range
  // of the number, so nothing is shown if one of them is missing.
  if (!a || !space_lineMethod || !space_lineNumber || !space_lineNumberStepper) return;
  const int32_t method = a->lineSpacingMethod;
  space_lineMethod->setLineSpacingMethod(method);
  {
    // Narrowing the range can change the current value and emit valueChanged. Going from 24 points
    // to lines, for example, would cut the value to 7 and send it to the target.
    const QSignalBlocker blocker(space_lineNumberStepper);
    if (method == 1) {
      space_lineNumberStepper->setRange(kPointsMinimum, kPointsMaximum);
      space_lineNumberStepper->setSingleStep(1);
    } else {
      space_lineNumberStepper->setRange(kLinesMinimum, kLinesMaximum);
      space_lineNumberStepper->setSingleStep(0.5);
    }
  }
  space_lineNumber->setFloatValue(a->lineSpacingNumber);
  // Has to follow the range change: 12 points set while the range was still 0.5 to 7 would end as
  // 7.
  setStepper(space_lineNumberStepper, a->lineSpacingNumber);
}

// The field and the stepper show the same stored number. Neither updates the other directly; an
// edit in one reaches the other through the target and the next adjust().
void LWParagraphAttributesUIController::adjustSpaceBefore(const LWEffectiveParagraphAttributes* a) {
  show(space_aboveNumber.data(), a ? a->spaceBefore : 0);
  setStepper(space_aboveStepper, a ? a->spaceBefore : 0);
  if (space_aboveAtColumnTop) space_aboveAtColumnTop->setChecked(a && a->spaceBeforeAtTop);
}

void LWParagraphAttributesUIController::adjustSpaceAfter(const LWEffectiveParagraphAttributes* a) {
  show(space_belowNumber.data(), a ? a->spaceAfter : 0);
  setStepper(space_belowStepper, a ? a->spaceAfter : 0);
}

// ---- Sending --------------------------------------------------------------------------------------------------------

void LWParagraphAttributesUIController::send(const pf::String& key, pf::Ref<pf::Object> value) {
  // The single way out to the target. A missing target or a null value makes the call do nothing,
  // so actions need no target check of their own just to send.
  if (targetEditor_ && value) targetEditor_->setCurrentParagraphAttribute(key, value);
}

// Toggles: direction 1 becomes left to right and any other becomes right to left. The attributes
// are fetched again after sending, because the ones read first describe the old direction.
void LWParagraphAttributesUIController::align_directionAction() {
  pf::Ref<LWEffectiveParagraphAttributes> a = currentAttributes();
  if (!a) return;
  send(kParagraphDirectionKey, pf::Ref<pf::Object>(a->direction == 1 ? LWParagraphDirection::leftToRight()
                                                                      : LWParagraphDirection::rightToLeft()));
  // The physical alignment shown flips with the direction.
  pf::Ref<LWEffectiveParagraphAttributes> now = currentAttributes();
  adjustDirectionButton(now.get());
  adjustAlignmentButtons(now.get());
}

// Takes the logical value, not the side. Qt has already toggled the pressed button by now, so
// pressing the active one unchecks it; adjusting from the target's fresh attributes checks it
// again.
void LWParagraphAttributesUIController::sendAlignmentToEditor(int32_t alignment) {
  send(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(alignment)));
  pf::Ref<LWEffectiveParagraphAttributes> now = currentAttributes();
  adjustAlignmentButtons(now.get());
}

// The mapping that turns stored values into sides also turns sides into stored values. Left (0)
// pressed in a right-to-left paragraph sends 2 - 0 = 2, the end alignment.
void LWParagraphAttributesUIController::sendPhysicalAlignment(int32_t leftToRightValue, bool needsDirection) {
  if (!targetEditor_) return;
  pf::Ref<LWEffectiveParagraphAttributes> a = currentAttributes();
  // Left and right cannot be translated without knowing the direction, so they are dropped. Center
  // and justify mean the same in both directions and are sent even without attributes.
  if (needsDirection && !a) return;
  sendAlignmentToEditor(LWPhysicalAlignment(leftToRightValue, a && a->direction == 1));
}

void LWParagraphAttributesUIController::align_leftAction() { sendPhysicalAlignment(0, true); }
void LWParagraphAttributesUIController::align_centerAction() { sendPhysicalAlignment(1, false); }
void LWParagraphAttributesUIController::align_rightAction() { sendPhysicalAlignment(2, true); }
void LWParagraphAttributesUIController::align_justifyAction() { sendPhysicalAlignment(3, false); }

// The three margins travel as one value, so the two that were not edited are sent along as read.
// Only the field passed in is limited; a field that is not one of the three sends nothing.
void LWParagraphAttributesUIController::sendMarginsToEditor(LWNumberField* field) {
  if (!field || !targetEditor_) return;
  const LWStrikeBox* container = targetEditor_->getParagraphContainer();
  pf::Ref<LWEffectiveParagraphAttributes> a = currentAttributes();
  if (!container || !a) return;
  const float W = container->getBounds().width;
  float S = a->sstartMargin, E = a->eendMargin, I = a->iindent;
  LWTabGroup* tabs = a->tabs();
  const bool hasTab = tabs && tabs->count() > 0;
  // Index 0 is taken as the first stop on the line, so this relies on the group keeping its tabs
  // in order of position.
  const float T = hasTab ? tabs->tabAtIndex(0)->position() : 0;
  // A start or indent stays before the first tab stop, or before the end margin's edge without tabs.
  auto limitStart = [&](float value) {
    // Keeps a gap of 0.01 before the stop. With the first tab at 72, an entry of 80 becomes 71.99,
    // while 60 is kept.
    if (hasTab) return value + 0.01f > T ? T - 0.01f : value;
    // With a width of 400 and an end margin of 50 the edge is at 350, so an entry of 360 becomes
    // 349.99.
    return value + 0.01f > W - E ? W - E - 0.01f : value;
  };
  if (field == margin_start) {
    S = limitStart(field->floatValue());
  } else if (field == margin_indent) {
    I = limitStart(field->floatValue());
  } else if (field == margin_end) {
    E = field->floatValue();
    // The end margin may use what the larger of start and indent leaves free. With a width of 400,
    // a start of 36 and an indent of 54 that is 346, so an entry of 380 becomes 345.99.
    const float L = W - std::max(S, I);
    if (E + 0.01f > L) E = L - 0.01f;
  } else {
    return;
  }
  // The limits can fall below zero: a first tab at 0 turns any start of 0 or more into -0.01,
  // which is sent as 0.
  send(kPOK_Margins,
       LWParagraphMargins::marginsWithStart(std::max(S, 0.0f), std::max(E, 0.0f), std::max(I, 0.0f)));
}

void LWParagraphAttributesUIController::sendLineSpacingToEditor(const pf::Ref<LWLineSpacing>& spacing) {
  send(kPOK_LineSpacing, spacing);
}

void LWParagraphAttributesUIController::space_lineMethodAction() {
  pf::Ref<LWEffectiveParagraphAttributes> a = currentAttributes();
  if (!a || !space_lineMethod) return;
  const int32_t method = space_lineMethod->lineSpacingMethod();
  // Choosing the current method again must not send, or the number would be converted a second
  // time.
  if (method == a->lineSpacingMethod) return;
  // The average text height converts between lines and points so that the spacing looks about the
  // same after the switch. With a height of 14, 1.5 lines become 21 points, and 21 points become
  // 1.5 lines.
  const float H = targetEditor_->getAverageTextHeight();
  float N = a->lineSpacingNumber;
  if (method == 1)
    N = N * H;
  else if (H > 0)
    N = N / H;
  // The converted number can leave the new method's range: 140 points at a height of 14 give 10
  // lines, which is sent as 7. With a height of 0 or less, points are not divided, only clamped.
  sendLineSpacingToEditor(pf::make<LWLineSpacing>(method, clampSpacing(method, N)));
}

void LWParagraphAttributesUIController::space_lineNumberAction() {
  if (!space_lineNumber || !space_lineMethod) return;
  // The method comes from the popup rather than from the paragraph, so the number is read in the
  // unit that the user sees beside it.
  const int32_t method = space_lineMethod->lineSpacingMethod();
  sendLineSpacingToEditor(pf::make<LWLineSpacing>(method, clampSpacing(method, space_lineNumber->floatValue())));
}

void LWParagraphAttributesUIController::space_lineNumberStepperAction() {
  if (!space_lineNumberStepper || !space_lineMethod) return;
  // No clamp is needed as long as adjustLineSpacing has set the stepper's range for the method
  // shown.
  sendLineSpacingToEditor(
      pf::make<LWLineSpacing>(space_lineMethod->lineSpacingMethod(), float(space_lineNumberStepper->value())));
}

// Typed numbers have no range of their own, so they are clamped here to the stepper's 0 to 500; an
// entry of 600 is sent as 500.
void LWParagraphAttributesUIController::space_aboveNumberAction() {
  if (space_aboveNumber)
    send(kPOK_SpaceBefore, LWFloat::floatWithNumber(std::clamp(space_aboveNumber->floatValue(), 0.0f, 500.0f)));
}

void LWParagraphAttributesUIController::space_aboveStepperAction() {
  if (space_aboveStepper) send(kPOK_SpaceBefore, LWFloat::floatWithNumber(float(space_aboveStepper->value())));
}

void LWParagraphAttributesUIController::space_aboveAtColumnTopAction() {
  // The click has already toggled the box, so isChecked() is the new state.
  if (space_aboveAtColumnTop)
    send(kPOK_SpaceBeforeAtTop, pf::Ref<pf::Object>(LWBool::boolWithValue(space_aboveAtColumnTop->isChecked())));
}

void LWParagraphAttributesUIController::space_belowNumberAction() {
  if (space_belowNumber)
    send(kPOK_SpaceAfter, LWFloat::floatWithNumber(std::clamp(space_belowNumber->floatValue(), 0.0f, 500.0f)));
}

void LWParagraphAttributesUIController::space_belowStepperAction() {
  if (space_belowStepper) send(kPOK_SpaceAfter, LWFloat::floatWithNumber(float(space_belowStepper->value())));
}

// Moves the selected tab within the room its neighbors and the margins leave. The group is copied
// first, because the paragraph's own group must not change before the target receives the new one.
void LWParagraphAttributesUIController::margin_tabPositionAction() {
  pf::Ref<LWEffectiveParagraphAttributes> a = currentAttributes();
  const uint32_t selected = targetEditor_ ? targetEditor_->getSelectedTab() : 0;
  if (!a || !selected || !a->tabs() || !margin_tabPosition) return;
  auto group = pf::make<LWMutableTabGroup>(*a->tabs());
  float lo = 0, hi = -1;
  group->getTabMovementRange(selected, &lo, &hi);
  // A high bound still at -1 is read as no limit from the group, so the end margin's edge is used:
  // a width of 400 with an end margin of 50 gives 350.
  if (hi == -1) {
    const LWStrikeBox* container = targetEditor_->getParagraphContainer();
    hi = (container ? container->getBounds().width : 0) - a->eendMargin;
  }
  // Keeps the same 0.01 gap that sendMarginsToEditor keeps from the other side. With a start of 36
  // and an indent of 54 the tab cannot go below 54.01.
  lo = std::max({lo, a->sstartMargin + 0.01f, a->iindent + 0.01f});
  // std::clamp is undefined when the low bound exceeds the high one. If no room is left, or there
  // is no container to measure, the tab goes to the low bound.
  if (hi < lo) hi = lo;
  group->setTabPosition(selected, std::clamp(margin_tabPosition->floatValue(), lo, hi));
  send(kPOK_Tabs, group->immutableTabGroup());
}

void LWParagraphAttributesUIController::margin_tabAlignmentCharacterAction() {
  pf::Ref<LWEffectiveParagraphAttributes> a = currentAttributes();
  const uint32_t selected = targetEditor_ ? targetEditor_->getSelectedTab() : 0;
  const QString text = margin_tabAlignmentCharacter ? margin_tabAlignmentCharacter->text() : QString();
  // An empty text cannot be stored as a character, so it is refused in the same way as a missing
  // paragraph, tab or tab group.
  if (!a || !selected || !a->tabs() || text.isEmpty()) {
    // The field shows the stored character again.
    pf::beep();
    adjust();
    return;
  }
  auto group = pf::make<LWMutableTabGroup>(*a->tabs());
  // Stores one UTF-16 unit, the first of the text.
  group->setTabAlignmentCharacter(selected, char16_t(text.at(0).unicode()));
  send(kPOK_Tabs, group->immutableTabGroup());
}

// ---- The surface ----------------------------------------------------------------------------------------------------

namespace {

QLabel* label(const char* key, QWidget* parent) {
  auto* l = new QLabel(localized(key), parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Returns the widget it was given, so creating, naming and assigning to an outlet fit in one
// expression. The object name is a fixed identifier, while the accessible name is localized.
template <class W>
W* named(W* widget, const char* name, const char* accessibleKey) {
  widget->setObjectName(name);
  widget->setAccessibleName(localized(accessibleKey));
  return widget;
}

QToolButton* toggle(const char* name, const char* title, QWidget* parent) {
  auto* button = named(new QToolButton(parent), name, title);
  button->setText(localized(title));
  button->setCheckable(true);
  button->setAutoRaise(true);
  return button;
}

QDoubleSpinBox* stepper(const char* name, const char* accessibleKey, QWidget* parent) {
  auto* box = named(new QDoubleSpinBox(parent), name, accessibleKey);
  box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // With tracking off, valueChanged waits until typing is finished, so half-typed numbers are not
  // sent to the target.
  box->setKeyboardTracking(false);
  box->setDecimals(1);
  // So narrow a box leaves room for little more than the arrows; the number is read in the field
  // next to it.
  box->setFixedWidth(20);
  return box;
}

}  // namespace

// Fills the controller's outlets, so building a second surface for the same controller would point
// them all at the new controls. It does not call adjust(), so the caller does that to show a
// paragraph.
QWidget* LWBuildParagraphAttributesSurface(LWParagraphAttributesUIController& c, QWidget* parent) {
  auto* surface = new QWidget(parent);
  surface->setObjectName("Pal_Paragraph");
  surface->setAccessibleName(localized("Paragraph Attributes"));
  auto* layout = new QVBoxLayout(surface);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  // The handlers below keep this plain pointer. Each connection ends with its control, but not
  // with the controller, so the controller has to outlive the surface.
  LWParagraphAttributesUIController* controller = &c;

  // Direction and alignment.
  auto* alignBox = new QGroupBox(localized("Alignment"), surface);
  auto* alignRow = new QHBoxLayout(alignBox);
  c.align_direction = named(new QToolButton(alignBox), "align_direction", "Paragraph Direction");
  c.align_left = toggle("align_left", "Align Left", alignBox);
  c.align_center = toggle("align_center", "Center", alignBox);
  c.align_right = toggle("align_right", "Align Right", alignBox);
  c.align_justify = toggle("align_justify", "Justify", alignBox);
  alignRow->addWidget(c.align_direction);
  alignRow->addSpacing(8);
  for (QToolButton* b : {c.align_left.data(), c.align_center.data(), c.align_right.data(), c.align_justify.data()})
    alignRow->addWidget(b);
  alignRow->addStretch();
  layout->addWidget(alignBox);
  // The buttons use clicked rather than toggled, because toggled also fires when an adjust sets
  // the checked state and would send the alignment back.
  QObject::connect(c.align_direction, &QToolButton::clicked, c.align_direction,
                   [controller] { controller->align_directionAction(); });
  // The state shown is the paragraph's: a press sends, and the adjust that follows sets the states.
  QObject::connect(c.align_left, &QToolButton::clicked, c.align_left, [controller] { controller->align_leftAction(); });
  QObject::connect(c.align_center, &QToolButton::clicked, c.align_center, [controller] { controller->align_centerAction(); });
  QObject::connect(c.align_right, &QToolButton::clicked, c.align_right, [controller] { controller->align_rightAction(); });
  QObject::connect(c.align_justify, &QToolButton::clicked, c.align_justify, [controller] { controller->align_justifyAction(); });

  // Margins and the selected tab.
  auto* marginBox = new QGroupBox(localized("Margins"), surface);
  auto* marginGrid = new QGridLayout(marginBox);
  c.margin_start = named(new LWNumberField(marginBox), "margin_start", "Start Margin");
  c.margin_end = named(new LWNumberField(marginBox), "margin_end", "End Margin");
  c.margin_indent = named(new LWNumberField(marginBox), "margin_indent", "First Line Indent");
  c.margin_tabPosition = named(new LWNumberField(marginBox), "margin_tabPosition", "Tab Position");
  c.margin_tabAlignmentCharacter =
      named(new QLineEdit(marginBox), "margin_tabAlignmentCharacter", "Tab Alignment Character");
  c.margin_tabAlignmentCharacter->setMaxLength(1);
  c.margin_tabAlignmentCharacter->setMaximumWidth(32);
  marginGrid->addWidget(label("Start:", marginBox), 0, 0);
  marginGrid->addWidget(c.margin_start, 0, 1);
  marginGrid->addWidget(label("End:", marginBox), 0, 2);
  marginGrid->addWidget(c.margin_end, 0, 3);
  marginGrid->addWidget(label("First Line:", marginBox), 1, 0);
  marginGrid->addWidget(c.margin_indent, 1, 1);
  marginGrid->addWidget(label("Tab:", marginBox), 2, 0);
  marginGrid->addWidget(c.margin_tabPosition, 2, 1);
  marginGrid->addWidget(label("Align On:", marginBox), 2, 2);
  marginGrid->addWidget(c.margin_tabAlignmentCharacter, 2, 3);
  layout->addWidget(marginBox);
  QObject::connect(c.margin_start, &LWNumberField::committed, c.margin_start, [controller] { controller->margin_startAction(); });
  QObject::connect(c.margin_end, &LWNumberField::committed, c.margin_end, [controller] { controller->margin_endAction(); });
  QObject::connect(c.margin_indent, &LWNumberField::committed, c.margin_indent, [controller] { controller->margin_indentAction(); });
  QObject::connect(c.margin_tabPosition, &LWNumberField::committed, c.margin_tabPosition,
                   [controller] { controller->margin_tabPositionAction(); });
  // Emitted on Return or when the focus leaves the field, so clearing the field and moving on
  // reaches the action's refusal, which restores the stored character.
  QObject::connect(c.margin_tabAlignmentCharacter, &QLineEdit::editingFinished, c.margin_tabAlignmentCharacter,
                   [controller] { controller->margin_tabAlignmentCharacterAction(); });

  // Spacing.
  auto* spaceBox = new QGroupBox(localized("Spacing"), surface);
  auto* spaceGrid = new QGridLayout(spaceBox);
  c.space_lineMethod = new LWLineSpacingMethodPopup(spaceBox);
  c.space_lineMethod->setObjectName("space_lineMethod");
  c.space_lineNumber = named(new LWNumberField(spaceBox), "space_lineNumber", "Line Spacing Number");
  c.space_lineNumberStepper = stepper("space_lineNumberStepper", "Line Spacing Number", spaceBox);
  c.space_aboveNumber = named(new LWNumberField(spaceBox), "space_aboveNumber", "Space Before");
  c.space_aboveStepper = stepper("space_aboveStepper", "Space Before", spaceBox);
  c.space_aboveAtColumnTop =
      named(new QCheckBox(localized("At Column Top"), spaceBox), "space_aboveAtColumnTop", "At Column Top");
  c.space_belowNumber = named(new LWNumberField(spaceBox), "space_belowNumber", "Space After");
  c.space_belowStepper = stepper("space_belowStepper", "Space After", spaceBox);
  spaceGrid->addWidget(label("Line:", spaceBox), 0, 0);
  spaceGrid->addWidget(c.space_lineMethod, 0, 1);
  spaceGrid->addWidget(c.space_lineNumber, 0, 2);
  spaceGrid->addWidget(c.space_lineNumberStepper, 0, 3);
  spaceGrid->addWidget(label("Before:", spaceBox), 1, 0);
  // Column 1 stays empty in this row so that the number lines up under the line spacing number.
  spaceGrid->addWidget(c.space_aboveNumber, 1, 2);
  spaceGrid->addWidget(c.space_aboveStepper, 1, 3);
  spaceGrid->addWidget(c.space_aboveAtColumnTop, 2, 1, 1, 3);
  spaceGrid->addWidget(label("After:", spaceBox), 3, 0);
  spaceGrid->addWidget(c.space_belowNumber, 3, 2);
  spaceGrid->addWidget(c.space_belowStepper, 3, 3);
  layout->addWidget(spaceBox);
  QObject::connect(c.space_lineMethod, &LWValuePopup::chosen, c.space_lineMethod,
                   [controller] { controller->space_lineMethodAction(); });
  QObject::connect(c.space_lineNumber, &LWNumberField::committed, c.space_lineNumber,
                   [controller] { controller->space_lineNumberAction(); });
  // Fires for changes made by code as well as by the user, so code that shows values in a stepper
  // has to block its signals.
  QObject::connect(c.space_lineNumberStepper, &QDoubleSpinBox::valueChanged, c.space_lineNumberStepper,
                   [controller] { controller->space_lineNumberStepperAction(); });
  QObject::connect(c.space_aboveNumber, &LWNumberField::committed, c.space_aboveNumber,
                   [controller] { controller->space_aboveNumberAction(); });
  QObject::connect(c.space_aboveStepper, &QDoubleSpinBox::valueChanged, c.space_aboveStepper,
                   [controller] { controller->space_aboveStepperAction(); });
  QObject::connect(c.space_aboveAtColumnTop, &QCheckBox::clicked, c.space_aboveAtColumnTop,
                   [controller] { controller->space_aboveAtColumnTopAction(); });
  QObject::connect(c.space_belowNumber, &LWNumberField::committed, c.space_belowNumber,
                   [controller] { controller->space_belowNumberAction(); });
  QObject::connect(c.space_belowStepper, &QDoubleSpinBox::valueChanged, c.space_belowStepper,
                   [controller] { controller->space_belowStepperAction(); });
  layout->addStretch();

  // Runs last because it works on the outlets set above. The spin boxes still hold 0, which the
  // new range allows, so no stepper action fires although the signals are already connected.
  c.awakeFromNib();
  return surface;
}

// ---- The direction popup --------------------------------------------------------------------------------------------

LWParagraphDirectionPopup::LWParagraphDirectionPopup(QWidget* parent) : QComboBox(parent) {
  setObjectName("paragraphDirectionPopup");
  setAccessibleName(localized("Paragraph Direction"));
  // The order of the two items is fixed: direction() and setDirection() rely on index 0 for left
  // to right and 1 for right to left.
  addItem(localized("Left to Right"));
  addItem(localized("Right to Left"));
}

pf::Object* LWParagraphDirectionPopup::direction() const {
  return currentIndex() == 1 ? LWParagraphDirection::rightToLeft() : LWParagraphDirection::leftToRight();
}

// Compares addresses, so it recognizes only the shared direction objects. Null or any other object
// clears the selection, after which direction() still answers left to right.
void LWParagraphDirectionPopup::setDirection(const pf::Object* direction) {
  if (direction == LWParagraphDirection::leftToRight())
    setCurrentIndex(0);
  else if (direction == LWParagraphDirection::rightToLeft())
    setCurrentIndex(1);
  else
    setCurrentIndex(-1);
}
