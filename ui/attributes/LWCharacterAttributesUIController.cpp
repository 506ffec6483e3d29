/*
 * Joins a set of character attribute controls to a target editor in both directions. Attributes
 * coming in are kept in lastAttributes_ and spread over the controls by adjustToLastAttributes,
 * with signals blocked where setting a control could pass for a choice. A choice by the user runs
 * an action, which hands targetEditor_ a key with a value, a font family, or feature bits with a
 * mask. allowNilAttributes_ switches to a second mode in which the shared null object stands for
 * any value. The surface builder has to create the controls before it calls awakeFromNib, which
 * puts them in their first state.
 */
#include "ui/attributes/LWCharacterAttributesUIController.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWFloat.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWScript.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWFontPopups.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWStrokePopups.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWValuePopup.h"

// Each row holds an object name, a title, the feature's bit and the mask of bits that a choice
// replaces. Rows with the same mask exclude one another: 0xF00 for the four positions, 0xF000 for
// the four figure styles. Elsewhere the mask equals the bit. The order counts, because the menu
// places its separators by index and opentype_items runs parallel to this table.
const std::array<LWOpenTypeItem, 20> LWOpenTypeItems = {{
    {"opentype_discretionaryLigatures", "Discretionary Ligatures", 0x2, 0x2},
    {"opentype_fractions", "Fractions", 0x4, 0x4},
    {"opentype_ordinal", "Ordinals", 0x8, 0x8},
    {"opentype_swash", "Swash", 0x10, 0x10},
    {"opentype_titlingAlternates", "Titling Alternates", 0x20, 0x20},
    {"opentype_contextualAlternates", "Contextual Alternates", 0x40, 0x40},
    {"opentype_smallCaps", "Small Caps", 0x80, 0x80},
    {"opentype_smallCapsFromCaps", "Small Caps from Caps", 0x100000, 0x100000},
    {"opentype_superscriptSuperior", "Superscript", 0x100, 0xF00},
    {"opentype_subscriptInferior", "Subscript", 0x200, 0xF00},
    {"opentype_numerator", "Numerator", 0x400, 0xF00},
    {"opentype_denominator", "Denominator", 0x800, 0xF00},
    {"opentype_tabularLining", "Tabular Lining Figures", 0x1000, 0xF000},
    {"opentype_proportionalLining", "Proportional Lining Figures", 0x2000, 0xF000},
    {"opentype_proportionalOldstyle", "Proportional Oldstyle Figures", 0x4000, 0xF000},
    {"opentype_tabularOldstyle", "Tabular Oldstyle Figures", 0x8000, 0xF000},
    {"opentype_stylisticAlternate", "Stylistic Alternates", 0x10000, 0x10000},
    {"opentype_justificationAlternate", "Justification Alternates", 0x20000, 0x20000},
    {"opentype_historicalForms", "Historical Forms", 0x40000, 0x40000},
    {"opentype_historicalLigatures", "Historical Ligatures", 0x80000, 0x80000},
}};

namespace {

// Compares identity with the shared null object, so a plain null pointer is not taken for "any".
bool isNull(const pf::Object* value) { return value == pf::Null::shared(); }

// Numbers arrive in two classes: this controller sends sizes and scales as pf::Number and baseline
// shifts as LWFloat. A null pointer, the null object or another class gives the fallback.
float floatOf(const pf::Object* value, float fallback) {
  if (auto* n = dynamic_cast<const pf::Number*>(value)) return n->floatValue();
  if (auto* f = dynamic_cast<const LWFloat*>(value)) return f->floatValue();
  return fallback;
}

// The value sent for "any". It is a real object, so send lets it through, while an empty reference
// is dropped there.
pf::Ref<pf::Object> any() { return pf::Ref<pf::Object>(pf::Null::shared()); }

// Accepts a null widget, so a surface may leave controls out.
template <class W>
void enable(W* widget, bool enabled) {
  if (widget) widget->setEnabled(enabled);
}

}  // namespace

LWCharacterAttributesUIController::LWCharacterAttributesUIController() = default;
LWCharacterAttributesUIController::~LWCharacterAttributesUIController() = default;

// Leaves the controls as they are. Until attributes come in again the two font family actions do
// nothing, as they require lastAttributes_.
void LWCharacterAttributesUIController::clearLastAttributes() { lastAttributes_ = nullptr; }

void LWCharacterAttributesUIController::awakeFromNib() {
  if (second_realSize) second_realSize->setText(QString());
  if (appear_baselineField)
    appear_baselineField->setFormatter(pf::make<LWMeasureUnitFormatter>(0, true, true, 1, true));
  if (appear_baselineStepper) {
    // A spin box starts with the range 0 to 99, which would clamp negative shifts to 0.
    appear_baselineStepper->setRange(-2048, 2048);
    appear_baselineStepper->setSingleStep(1);
  }
  if (second_size_any) second_size_any->setVisible(false);
  if (appear_baseline_any) appear_baseline_any->setVisible(false);
  // Comes last, because it shows the "any" boxes hidden just above again if nil values are
  // allowed.
  adjustForAllowNilAttributes();
}

// The old target's attributes are dropped at once, but the controls are touched only when the mode
// changes; otherwise they show the old values until the next adjustToAppliedAttributes. No target
// counts as one without nil support.
void LWCharacterAttributesUIController::setTargetEditor(LWCharacterAttributesUIClient* target) {
  targetEditor_ = target;
  lastAttributes_ = nullptr;
  const bool allowNil = target && target->supportsNilCharacterAttributes();
  if (allowNil != allowNilAttributes_) {
    allowNilAttributes_ = allowNil;
    adjustForAllowNilAttributes();
  }
}

void LWCharacterAttributesUIController::adjustToAppliedAttributes(const LWAppliedCharacterAttributes* attributes) {
  // The member holds a non-const reference, hence the cast; the attributes are only read through a
  // const pointer in adjustToLastAttributes.
  lastAttributes_ = pf::Ref<LWAppliedCharacterAttributes>(const_cast<LWAppliedCharacterAttributes*>(attributes));
  adjustToLastAttributes();
}

void LWCharacterAttributesUIController::setEnabled(bool enabled) {
  // An unchanged state returns early and saves a full pass over the controls. When it does change,
  // the pass also decides which controls stay off, for example the secondary font without a
  // script.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  adjustToLastAttributes();
}

// Has to run after allowNilAttributes_ is set, since the adjusting it triggers reads that member.
// Turning nil on changes only visibility and the popups' mode; the values wait for the next
// adjust.
void LWCharacterAttributesUIController::adjustForAllowNilAttributes() {
  const bool nil = allowNilAttributes_;
  auto mode = [nil](auto* popup) {
    if (popup) popup->setAllowNilValue(nil);
  };
  if (nil) {
    if (second_size_any) second_size_any->setVisible(true);
    if (appear_baseline_any) appear_baseline_any->setVisible(true);
    if (second_realSize) second_realSize->setVisible(false);
  } else {
    // The popups are left showing the default style's values, every control disabled until the next adjust.
    pf::Ref<pf::Dictionary> defaults = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, pf::Ref<pf::Object>(LWCharacterStyle::defaultCharacterStyle())}});
    // Two passes are needed: the first gives the controls definite values in place of "any", the
    // second drops the attributes again and disables. The pass without attributes does not reset
    // the popups' choices, so the defaults stay visible.
    adjustToAppliedAttributes(LWAppliedCharacterAttributes::appliedAttributesWithAttributes(defaults.get()).get());
    adjustToAppliedAttributes(nullptr);
    if (second_size_any) second_size_any->setVisible(false);
    if (appear_baseline_any) appear_baseline_any->setVisible(false);
    if (second_realSize) second_realSize->setVisible(true);
    // Outside nil mode adjustToLastAttributes never sets the grey state, so a field left grey by
    // "any" would stay grey without these two lines.
    if (second_sizeField) second_sizeField->setTextGrey(false);
    if (appear_baselineField) appear_baselineField->setTextGrey(false);
  }
  mode(main_font.data());
  mode(main_face.data());
  mode(main_size.data());
  mode(second_script.data());
  mode(second_font.data());
  mode(second_face.data());
  mode(appear_direction.data());
  mode(appear_supersubType.data());
  mode(appear_caseType.data());
  mode(appear_fillAndStroke.data());
  mode(appear_line.data());
}

// The family has to be set first: the face popup is filled from the selected family's dictionary,
// and only then can the entry found by the family popup be selected in it. Does nothing unless
// both popups exist.
void LWCharacterAttributesUIController::adjustFontPopups(LWFamilyPopup* family, LWFacePopup* face, pf::Object* font) {
  if (!family || !face) return;
  // Both popups report a choice through a signal connected to an action; blocking it keeps this
  // display update from being sent back to the editor as an edit.
  const QSignalBlocker blockFamily(family), blockFace(face);
  std::optional<LWFontFaceEntry> faceEntry;
  if (isNull(font)) {
    // Any font: the any family and face.
    pf::Ref<LWCharacterFont> anyFont = LWCharacterFont::characterFontWithFamily(pf::String(), pf::String());
    faceEntry = family->adjustToCharacterFont(anyFont.get());
  } else {
    faceEntry = family->adjustToCharacterFont(dynamic_cast<LWCharacterFont*>(font));
  }
  face->configureForFamily(family->selectedFamilyDict());
  face->selectFace(faceEntry);
}

// Turns the scale in percent into a size using lastSize_: a main size of 12 at 75 percent shows 12
// * 75 / 100 = 9. The caller has to have updated lastSize_ first.
void LWCharacterAttributesUIController::showSecondaryRealSize(float scale) {
  if (!second_realSize) return;
  // Made once on the first call and shared from then on.
  static const pf::Ref<LWMeasureUnitFormatter> points = pf::make<LWMeasureUnitFormatter>(0, true, true, 1, false);
  second_realSize->setText(toQString(points->stringForObjectValue(pf::Number::withFloat(scale * lastSize_ / 100).get())));
}

// Goes through the controls in a fixed order; the main size has to come before the secondary
// scale, because it sets lastSize_, from which the real size is computed. Each control is set only
// if it exists.
void LWCharacterAttributesUIController::adjustToLastAttributes() {
  const LWAppliedCharacterAttributes* a = lastAttributes_.get();
  const bool E = enabled_;
  const bool nil = allowNilAttributes_;
  // Without attributes the enabled state does not matter: the listed controls go off, the baseline
  // shows 0 and the feature marks are cleared. lastSize_ and the popups' choices stay as they
  // were.
  if (!a) {
    for (QWidget* w : std::initializer_list<QWidget*>{main_font, main_face, main_size, second_script, second_font,
                                                       second_face, second_sizeSlider, second_sizeField,
                                                       appear_line, appear_direction, appear_supersubType,
                                                       appear_baselineStepper, opentype_popup, appear_caseType})
      enable(w, false);
    if (appear_fillAndStroke) appear_fillAndStroke->setEnabled(false);
    if (appear_baselineField) {
      appear_baselineField->setFloatValue(0);
      appear_baselineField->setEnabled(false);
    }
    // No signal blocker is needed for the check boxes: they are connected through clicked, which
    // setChecked does not send.
    if (appear_ligatures) appear_ligatures->setChecked(false);
    if (appear_kashida) appear_kashida->setChecked(false);
    adjustOpenTypeFeatures(0);
    return;
  }
  // 2. The main font.
  enable(main_font.data(), E);
  enable(main_face.data(), E);
  enable(main_size.data(), E);
  adjustFontPopups(main_font, main_face, a->value(LWCharacterStyle::kMainFont));
  // 3. The size.
  pf::Object* size = a->value(LWCharacterStyle::kMainFontSize);
  if (main_size) {
    // The popup's chosen signal leads to main_sizeAction, so it is blocked while the size is
    // merely shown.
    const QSignalBlocker block(main_size);
    if (nil) {
      // The size shown is the last size, any size 0, so that choosing the other one is a change and is sent.
      lastSize_ = isNull(size) ? 0 : floatOf(size, 0);
      main_size->adjustToSize(lastSize_);
    } else {
      lastSize_ = floatOf(size, 0);
      main_size->adjustToSize(lastSize_);
    }
  }
  // 4. The secondary script.
  enable(second_script.data(), E);
  if (second_script) {
    // Blocked for the same reason: showing a script must not send it.
    const QSignalBlocker block(second_script);
    second_script->setScript(a->value(LWCharacterStyle::kSecondaryFontScript));
  }
  pf::Object* scale = a->value(LWCharacterStyle::kSecondaryFontScale);
  if (nil) {
    // 5. Any secondary font, scale or none.
    enable(second_font.data(), E);
    enable(second_face.data(), E);
    adjustFontPopups(second_font, second_face, a->value(LWCharacterStyle::kSecondaryFont));
    enable(second_sizeField.data(), E);
    enable(second_sizeSlider.data(), E);
    if (second_realSize) second_realSize->setText(QString());
    // "Any" is shown as a grey 100 with the box checked, so the field still holds a usable number.
    const bool anyScale = isNull(scale);
    if (second_size_any) second_size_any->setChecked(anyScale);
    const float shown = anyScale ? 100 : floatOf(scale, 100);
    if (second_sizeField) {
      second_sizeField->setFloatValue(shown);
      second_sizeField->setTextGrey(anyScale);
    }
    if (second_sizeSlider) {
      const QSignalBlocker block(second_sizeSlider);
      // The slider holds whole numbers from 10 to 200: a scale of 87.5 puts it at 87 and one of
      // 250 at 200. The field keeps the exact value.
      second_sizeSlider->setValue(int(shown));
    }
  } else {
    // 6. The secondary font serves a script, or is off.
    auto* script = dynamic_cast<LWScript*>(a->value(LWCharacterStyle::kSecondaryFontScript));
    // Only a script object with a value other than 0 turns the secondary controls on; the null
    // object fails the cast and leaves them off. Their values are still shown below, just
    // disabled.
    const bool on = script && script->value() != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{second_font, second_face, second_sizeSlider, second_sizeField})
      enable(w, on && E);
    adjustFontPopups(second_font, second_face, a->value(LWCharacterStyle::kSecondaryFont));
    const float shown = floatOf(scale, 100);
    if (second_sizeField) second_sizeField->setFloatValue(shown);
    if (second_sizeSlider) {
      const QSignalBlocker block(second_sizeSlider);
      second_sizeSlider->setValue(int(shown));
    }
    // Uses the lastSize_ stored in step 3 of this same pass.
    showSecondaryRealSize(shown);
  }
  // 7. Fill and stroke.
  if (appear_fillAndStroke) {
    appear_fillAndStroke->setEnabled(E);
    // Gets the whole attribute set rather than one value, since it shows fill and stroke together.
    appear_fillAndStroke->setAppliedAttributes(a);
  }
  // 8. Line, direction, position.
  enable(appear_line.data(), E);
  enable(appear_direction.data(), E);
  enable(appear_supersubType.data(), E);
  if (appear_line) appear_line->setLineType(a->value(LWCharacterStyle::kLineType));
  if (appear_direction) appear_direction->setCharacterDirection(a->value(LWCharacterStyle::kDirection));
  if (appear_supersubType) appear_supersubType->setSupersubType(a->value(LWCharacterStyle::kSupersub));
  // 9. Baseline.
  enable(appear_baselineField.data(), E);
  enable(appear_baselineStepper.data(), E);
  pf::Object* shift = a->value(LWCharacterStyle::kBaselineShift);
  // Only nil mode knows "any". Outside it the null object falls through floatOf and shows as 0,
  // without grey.
  const bool anyShift = nil && isNull(shift);
  const float shiftValue = anyShift ? 0 : floatOf(shift, 0);
  if (nil && appear_baseline_any) appear_baseline_any->setChecked(anyShift);
  if (appear_baselineField) {
    appear_baselineField->setFloatValue(shiftValue);
    if (nil) appear_baselineField->setTextGrey(anyShift);
  }
  if (appear_baselineStepper) {
    // This blocker is essential: valueChanged is also sent by setValue, and the stepper's action
    // would send the shift back cut to a whole number, 2.5 as 2.
    const QSignalBlocker block(appear_baselineStepper);
    appear_baselineStepper->setValue(int(shiftValue));
  }
  // 10. Ligatures and kashida.
  if (nil) {
    // In nil mode the two boxes are switched off and cleared, so neither can send a value.
    for (QCheckBox* box : {appear_ligatures.data(), appear_kashida.data()})
      if (box) box->setEnabled(false), box->setChecked(false);
  } else {
    if (appear_ligatures) appear_ligatures->setEnabled(E), appear_ligatures->setChecked(a->ligatures());
    if (appear_kashida) appear_kashida->setEnabled(E), appear_kashida->setChecked(a->kashida());
  }
  // 11. OpenType.
  enable(opentype_popup.data(), !nil && E);
  adjustOpenTypeFeatures(a->opentypeFeatures());
  // 12. Case.
  enable(appear_caseType.data(), E);
  if (appear_caseType) appear_caseType->setCaseType(a->value(LWCharacterStyle::kCaseType));
}

// Marks each item whose bit is set: 0x1104 checks Fractions (0x4), Superscript (0x100) and Tabular
// Lining Figures (0x1000). setChecked does not send triggered, so no action runs. Items not yet
// created are skipped.
void LWCharacterAttributesUIController::adjustOpenTypeFeatures(uint32_t bits) {
  for (size_t i = 0; i < opentype_items.size(); ++i)
    if (QAction* item = opentype_items[i]) item->setChecked((bits & LWOpenTypeItems[i].bits) != 0);
}

// ---- Actions ------------------------------------------------------------------------------------------------------

void LWCharacterAttributesUIController::send(const pf::String& key, pf::Ref<pf::Object> value) {
  // An empty reference means that a control had nothing to give and is dropped; the null object
  // for "any" is not empty and goes through.
  if (targetEditor_ && value) targetEditor_->setCurrentCharacterAttribute(key, value);
}

// Passes only the family, not a finished font, so the choice of a face is left to the editor.
// Contrast main_faceAction, which sends a complete font.
void LWCharacterAttributesUIController::main_fontAction() {
  if (targetEditor_ && lastAttributes_ && main_font) targetEditor_->setMainFontFamily(main_font->selectedFamily());
}

void LWCharacterAttributesUIController::main_faceAction() {
  if (!main_font || !main_face) return;
  // A face name alone does not identify a font, so it is paired with the family selected at this
  // moment.
  send(kCharacterMainFontKey, LWCharacterFont::characterFontWithFamily(main_font->selectedFamily(), main_face->selectedFace()));
}

void LWCharacterAttributesUIController::main_sizeAction() {
  if (!main_size) return;
  // The popup works out the chosen size with the current one as its input; a result equal to
  // lastSize_ is no change and is not sent.
  const float size = main_size->getSizeWithCurrentSize(lastSize_);
  if (size == lastSize_) return;
  // Stored before sending, so that an adjust made during the call has the last word on lastSize_.
  lastSize_ = size;
  // Size 0 is how "any" is shown, so it goes out as the null object: 12 is sent as the number 12,
  // 0 as "any".
  send(kCharacterMainSizeKey, size > 0 ? pf::Ref<pf::Object>(pf::Number::withFloat(size)) : any());
}

void LWCharacterAttributesUIController::second_scriptAction() {
  if (second_script) send(kCharacterSecondaryFontScriptKey, pf::Ref<pf::Object>(second_script->script()));
}

// The counterpart of main_fontAction for the secondary font, with the same need for a target and
// attributes.
void LWCharacterAttributesUIController::second_fontAction() {
  if (targetEditor_ && lastAttributes_ && second_font)
    targetEditor_->setSecondaryFontFamily(second_font->selectedFamily());
}

void LWCharacterAttributesUIController::second_faceAction() {
  if (!second_font || !second_face) return;
  send(kCharacterSecondaryFontKey,
       LWCharacterFont::characterFontWithFamily(second_font->selectedFamily(), second_face->selectedFace()));
}

void LWCharacterAttributesUIController::second_size_anyAction() {
  if (!second_size_any) return;
  // The box has already changed when this runs: checked sends "any", unchecked returns to a
  // definite 100 percent.
  send(kCharacterSecondaryFontScaleKey, second_size_any->isChecked() ? any() : pf::Number::withFloat(100));
}

// Serves both the field and the slider; the value sent is read from the field in either case.
// fromField tells whether the slider still has to follow: after a slider move it already stands
// right.
void LWCharacterAttributesUIController::second_sizeFieldAction(bool fromField) {
  if (!second_sizeField) return;
  send(kCharacterSecondaryFontScaleKey, pf::Number::withFloat(second_sizeField->floatValue()));
  if (fromField && second_sizeSlider) {
    const QSignalBlocker block(second_sizeSlider);
    second_sizeSlider->setValue(int(second_sizeField->floatValue()));
  }
}

// Copies the slider's whole number into the field first, because second_sizeFieldAction sends what
// the field holds.
void LWCharacterAttributesUIController::second_sizeSliderAction() {
  if (!second_sizeSlider || !second_sizeField) return;
  second_sizeField->setFloatValue(float(second_sizeSlider->value()));
  second_sizeFieldAction(false);
}

// This and the three actions that follow send the popup's own value object under the matching key;
// a popup that returns an empty reference sends nothing.
void LWCharacterAttributesUIController::appear_lineAction() {
  if (appear_line) send(kCharacterLineTypeKey, pf::Ref<pf::Object>(appear_line->lineType()));
}
void LWCharacterAttributesUIController::appear_directionAction() {
  if (appear_direction) send(kCharacterDirectionKey, pf::Ref<pf::Object>(appear_direction->characterDirection()));
}
void LWCharacterAttributesUIController::appear_supersubTypeAction() {
  if (appear_supersubType) send(kCharacterSupersubKey, pf::Ref<pf::Object>(appear_supersubType->supersubType()));
}
void LWCharacterAttributesUIController::appear_caseTypeAction() {
  if (appear_caseType) send(kCharacterCaseTypeKey, pf::Ref<pf::Object>(appear_caseType->caseType()));
}

void LWCharacterAttributesUIController::appear_ligaturesAction() {
  // The box has changed already: on sends yes.
  if (appear_ligatures) send(kCharacterLigaturesKey, pf::Ref<pf::Object>(LWBool::boolWithValue(appear_ligatures->isChecked())));
}

// Works like the ligatures: clicked arrives after the box has switched, so isChecked is the new
// state.
void LWCharacterAttributesUIController::appear_kashidaAction() {
  if (appear_kashida) send(kCharacterKashidaKey, pf::Ref<pf::Object>(LWBool::boolWithValue(appear_kashida->isChecked())));
}

void LWCharacterAttributesUIController::appear_baselineFieldAction() {
  if (!appear_baselineField) return;
  if (appear_baselineStepper) {
    // Unblocked, the stepper would run its own action: a typed 2.5 sets it to 2, and that action
    // would overwrite the field with 2 and send 2 before the line below reads the field.
    const QSignalBlocker block(appear_baselineStepper);
    appear_baselineStepper->setValue(int(appear_baselineField->floatValue()));
  }
  send(kCharacterBaselineShiftKey, LWFloat::floatWithNumber(appear_baselineField->floatValue()));
}

// Steps start from the stepper's whole number. With a shift of 2.5 it stands at 2, so one step up
// shows and sends 3.
void LWCharacterAttributesUIController::appear_baselineStepperAction() {
  if (!appear_baselineStepper) return;
  if (appear_baselineField) appear_baselineField->setFloatValue(float(appear_baselineStepper->value()));
  send(kCharacterBaselineShiftKey, LWFloat::floatWithNumber(float(appear_baselineStepper->value())));
}

void LWCharacterAttributesUIController::appear_baseline_anyAction() {
  if (!appear_baseline_any) return;
  // Unchecking replaces "any" by a definite shift of 0.
  send(kCharacterBaselineShiftKey,
       appear_baseline_any->isChecked() ? any() : pf::Ref<pf::Object>(LWFloat::floatWithNumber(0)));
}

void LWCharacterAttributesUIController::clearAllFeatures() {
  // No bits under a full mask: clears every feature bit, including those without a menu item.
  if (targetEditor_) targetEditor_->setOpentypeFeatureBits(0, 0xFFFFFFFF);
}

// wasOn is the check mark before the click. Choosing Subscript while it is off sends 0x200 under
// mask 0xF00, which also removes Superscript's 0x100; choosing it again sends 0 under 0xF00. An
// index beyond the table is ignored.
void LWCharacterAttributesUIController::opentypeItemAction(size_t item, bool wasOn) {
  if (!targetEditor_ || item >= LWOpenTypeItems.size()) return;
  const LWOpenTypeItem& row = LWOpenTypeItems[item];
  // On: the feature (and for a grouped item its whole group) is cleared; off: set, the rest of its group cleared.
  if (wasOn)
    targetEditor_->setOpentypeFeatureBits(0, row.mask);
  else
    targetEditor_->setOpentypeFeatureBits(row.bits, row.mask);
}

// ---- The surface --------------------------------------------------------------------------------------------------

namespace {

QLabel* label(const char* key, QWidget* parent) {
  auto* l = new QLabel(localized(key), parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Gives a control a fixed object name and a localized name for assistive technology, and returns
// it in its own type, so that creation, naming and assignment fit in one expression.
template <class W>
W* named(W* widget, const char* name, const char* accessibleKey) {
  widget->setObjectName(name);
  widget->setAccessibleName(localized(accessibleKey));
  return widget;
}

}  // namespace

// Fills the controller's control members, lays the controls out in four boxes and connects them.
// The widgets belong to the surface through their Qt parents, and the surface belongs to parent if
// one is given. The controller only borrows them.
QWidget* LWBuildCharacterAttributesSurface(LWCharacterAttributesUIController& c, QWidget* parent) {
  auto* surface = new QWidget(parent);
  surface->setObjectName("Pal_Character");
  surface->setAccessibleName(localized("Character Attributes"));
  auto* layout = new QVBoxLayout(surface);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  // Actions reach the controller while it lives: the connections go with the surface and with it.
  LWCharacterAttributesUIController* controller = &c;

  // Font.
  auto* fontBox = new QGroupBox(localized("Font"), surface);
  auto* fontGrid = new QGridLayout(fontBox);
  c.main_font = named(new LWFamilyPopup(fontBox), "main_font", "Font Family");
  c.main_face = named(new LWFacePopup(fontBox), "main_face", "Font Face");
  c.main_size = named(new LWSizePopup(fontBox), "main_size", "Font Size");
  fontGrid->addWidget(label("Family:", fontBox), 0, 0);
  fontGrid->addWidget(c.main_font, 0, 1, 1, 3);
  fontGrid->addWidget(label("Face:", fontBox), 1, 0);
  fontGrid->addWidget(c.main_face, 1, 1);
  fontGrid->addWidget(label("Size:", fontBox), 1, 2);
  fontGrid->addWidget(c.main_size, 1, 3);
  layout->addWidget(fontBox);
  // The widget is also the context of the connection, so the connection ends when the widget is
  // deleted. The lambda itself holds a bare pointer to the controller. The connections below
  // follow the same pattern.
  QObject::connect(c.main_font, &LWValuePopup::chosen, c.main_font, [controller] { controller->main_fontAction(); });
  QObject::connect(c.main_face, &LWValuePopup::chosen, c.main_face, [controller] { controller->main_faceAction(); });
  QObject::connect(c.main_size, &LWValuePopup::chosen, c.main_size, [controller] { controller->main_sizeAction(); });

  // Secondary font.
  auto* secondBox = new QGroupBox(localized("Secondary Font"), surface);
  auto* secondGrid = new QGridLayout(secondBox);
  c.second_script = named(new LWScriptPopup(secondBox), "second_script", "Secondary Script");
  c.second_font = named(new LWFamilyPopup(secondBox), "second_font", "Secondary Font Family");
  c.second_face = named(new LWFacePopup(secondBox), "second_face", "Secondary Font Face");
  c.second_sizeSlider = named(new QSlider(Qt::Horizontal, secondBox), "second_sizeSlider", "Secondary Font Scale");
  // Limits only the slider; the field accepts values outside 10 to 200, and the slider then rests
  // at its nearer end.
  c.second_sizeSlider->setRange(10, 200);
  c.second_sizeField = named(new LWNumberField(secondBox), "second_sizeField", "Secondary Font Scale in Percent");
  c.second_sizeField->setAllowsNegative(false);
  c.second_sizeField->setMaximumWidth(56);
  c.second_realSize = named(new QLabel(secondBox), "second_realSize", "Secondary Font Size");
  // Shown only in nil mode; awakeFromNib hides it otherwise.
  c.second_size_any = named(new QCheckBox(localized("Any"), secondBox), "second_size_any", "Any Secondary Font Scale");
  secondGrid->addWidget(label("Script:", secondBox), 0, 0);
  secondGrid->addWidget(c.second_script, 0, 1, 1, 3);
  secondGrid->addWidget(label("Family:", secondBox), 1, 0);
  secondGrid->addWidget(c.second_font, 1, 1, 1, 3);
  secondGrid->addWidget(label("Face:", secondBox), 2, 0);
  secondGrid->addWidget(c.second_face, 2, 1, 1, 3);
  secondGrid->addWidget(label("Scale:", secondBox), 3, 0);
  secondGrid->addWidget(c.second_sizeSlider, 3, 1);
  secondGrid->addWidget(c.second_sizeField, 3, 2);
  secondGrid->addWidget(new QLabel(QStringLiteral("%"), secondBox), 3, 3);
  secondGrid->addWidget(c.second_realSize, 4, 1);
  secondGrid->addWidget(c.second_size_any, 4, 2);
  layout->addWidget(secondBox);
  QObject::connect(c.second_script, &LWValuePopup::chosen, c.second_script, [controller] { controller->second_scriptAction(); });
  QObject::connect(c.second_font, &LWValuePopup::chosen, c.second_font, [controller] { controller->second_fontAction(); });
  QObject::connect(c.second_face, &LWValuePopup::chosen, c.second_face, [controller] { controller->second_faceAction(); });
  // sliderReleased sends the scale once at the end of a drag instead of at each position, and
  // setValue does not trigger it.
  QObject::connect(c.second_sizeSlider, &QSlider::sliderReleased, c.second_sizeSlider,
                   [controller] { controller->second_sizeSliderAction(); });
  QObject::connect(c.second_sizeField, &LWNumberField::committed, c.second_sizeField,
                   [controller] { controller->second_sizeFieldAction(true); });
  QObject::connect(c.second_size_any, &QCheckBox::clicked, c.second_size_any,
                   [controller] { controller->second_size_anyAction(); });

  // Appearance: the fill and stroke widget with its controls.
  auto* lookBox = new QGroupBox(localized("Appearance"), surface);
  auto* lookGrid = new QGridLayout(lookBox);
  c.appear_fillAndStroke = new LWCharacterFillAndStrokeWidget(lookBox);
  auto* fillType = named(new LWFillTypePopup(lookBox), "fillTypePopup", "Fill Type");
  auto* fillColor = named(new LWColorWell(lookBox), "fillColorWell", "Fill Colour");
  auto* fillAny = named(new QCheckBox(localized("Any"), lookBox), "fillColorAnyCheckbox", "Any Fill Colour");
  auto* strokeType = named(new LWStrokeTypePopup(lookBox), "strokeTypePopup", "Stroke Type");
  auto* strokeColor = named(new LWColorWell(lookBox), "strokeColorWell", "Stroke Colour");
  auto* strokeAny = named(new QCheckBox(localized("Any"), lookBox), "strokeColorAnyCheckbox", "Any Stroke Colour");
  auto* strokeWeight = named(new LWStrokeWeightAbsorelativePopup(lookBox), "strokeWeightPopup", "Stroke Weight");
  // The seven controls are not connected here: the fill and stroke widget receives them along with
  // the controller as its owner. Both calls come before its awakeFromNib at the end.
  c.appear_fillAndStroke->setOwner(&c);
  c.appear_fillAndStroke->setControls(fillType, fillColor, fillAny, strokeType, strokeColor, strokeAny, strokeWeight);
  lookGrid->addWidget(c.appear_fillAndStroke, 0, 0, 4, 1);
  lookGrid->addWidget(label("Fill:", lookBox), 0, 1);
  lookGrid->addWidget(fillType, 0, 2);
  lookGrid->addWidget(fillColor, 0, 3);
  lookGrid->addWidget(fillAny, 0, 4);
  lookGrid->addWidget(label("Stroke:", lookBox), 1, 1);
  lookGrid->addWidget(strokeType, 1, 2);
  lookGrid->addWidget(strokeColor, 1, 3);
  lookGrid->addWidget(strokeAny, 1, 4);
  lookGrid->addWidget(label("Weight:", lookBox), 2, 1);
  lookGrid->addWidget(strokeWeight, 2, 2, 1, 2);
  layout->addWidget(lookBox);

  // Line, direction, position, baseline, case, ligatures, kashida and OpenType.
  auto* moreBox = new QGroupBox(localized("Text"), surface);
  auto* moreGrid = new QGridLayout(moreBox);
  c.appear_line = named(new LWLineTypePopup(moreBox), "appear_line", "Line");
  c.appear_direction = named(new LWCharacterDirectionPopup(moreBox), "appear_direction", "Direction");
  c.appear_supersubType = named(new LWSupersubTypePopup(moreBox), "appear_supersubType", "Position");
  c.appear_caseType = named(new LWCaseTypePopup(moreBox), "appear_caseType", "Case");
  c.appear_baselineField = named(new LWNumberField(moreBox), "appear_baselineField", "Baseline Shift");
  c.appear_baselineField->setMaximumWidth(70);
  c.appear_baselineStepper = named(new QSpinBox(moreBox), "appear_baselineStepper", "Baseline Shift Stepper");
  c.appear_baselineStepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // Narrow enough to leave little more than the arrows, since the number is shown in the field
  // beside it.
  c.appear_baselineStepper->setMaximumWidth(18);
  c.appear_baseline_any = named(new QCheckBox(localized("Any"), moreBox), "appear_baseline_any", "Any Baseline Shift");
  c.appear_ligatures = named(new QCheckBox(localized("Ligatures"), moreBox), "appear_ligatures", "Ligatures");
  c.appear_kashida = named(new QCheckBox(localized("Kashida"), moreBox), "appear_kashida", "Kashida");
  c.opentype_popup = named(new QToolButton(moreBox), "opentype_popup", "OpenType Features");
  c.opentype_popup->setText(localized("OpenType"));
  c.opentype_popup->setPopupMode(QToolButton::InstantPopup);
  // A tool button does not take ownership of the menu set on it, so the button is made its parent
  // here.
  auto* features = new QMenu(c.opentype_popup);
  features->setObjectName("opentypeMenu");
  for (size_t i = 0; i < LWOpenTypeItems.size(); ++i) {
    // Sets the two exclusive groups apart: rows 8 to 11 share mask 0xF00 and rows 12 to 15 share
    // 0xF000. These indexes have to move with the table if rows are added or reordered.
    if (i == 8 || i == 12 || i == 16) features->addSeparator();
    QAction* item = features->addAction(localized(LWOpenTypeItems[i].title));
    item->setObjectName(LWOpenTypeItems[i].name);
    item->setCheckable(true);
    // The same index i ties together the action, its table row and the argument of
    // opentypeItemAction.
    c.opentype_items[i] = item;
    // The check mark before the choice decides: Qt has switched it when triggered is sent.
    QObject::connect(item, &QAction::triggered, item, [controller, i](bool checkedNow) {
      controller->opentypeItemAction(i, !checkedNow);
    });
  }
  features->addSeparator();
  QAction* clearAll = features->addAction(localized("Clear All Features"));
  clearAll->setObjectName("clearAllFeatures");
  // Not checkable, unlike the feature items: it only triggers.
  QObject::connect(clearAll, &QAction::triggered, clearAll, [controller] { controller->clearAllFeatures(); });
  c.opentype_popup->setMenu(features);
  moreGrid->addWidget(label("Line:", moreBox), 0, 0);
  moreGrid->addWidget(c.appear_line, 0, 1);
  moreGrid->addWidget(label("Direction:", moreBox), 0, 2);
  moreGrid->addWidget(c.appear_direction, 0, 3);
  moreGrid->addWidget(label("Position:", moreBox), 1, 0);
  moreGrid->addWidget(c.appear_supersubType, 1, 1);
  moreGrid->addWidget(label("Case:", moreBox), 1, 2);
  moreGrid->addWidget(c.appear_caseType, 1, 3);
  moreGrid->addWidget(label("Baseline:", moreBox), 2, 0);
  auto* baseline = new QHBoxLayout;
  baseline->addWidget(c.appear_baselineField);
  baseline->addWidget(c.appear_baselineStepper);
  baseline->addWidget(c.appear_baseline_any);
  baseline->addStretch();
  moreGrid->addLayout(baseline, 2, 1);
  moreGrid->addWidget(c.opentype_popup, 2, 3);
  moreGrid->addWidget(c.appear_ligatures, 3, 1);
  moreGrid->addWidget(c.appear_kashida, 3, 3);
  layout->addWidget(moreBox);
  layout->addStretch();
  QObject::connect(c.appear_line, &LWValuePopup::chosen, c.appear_line, [controller] { controller->appear_lineAction(); });
  QObject::connect(c.appear_direction, &LWValuePopup::chosen, c.appear_direction,
                   [controller] { controller->appear_directionAction(); });
  QObject::connect(c.appear_supersubType, &LWValuePopup::chosen, c.appear_supersubType,
                   [controller] { controller->appear_supersubTypeAction(); });
  QObject::connect(c.appear_caseType, &LWValuePopup::chosen, c.appear_caseType,
                   [controller] { controller->appear_caseTypeAction(); });
  QObject::connect(c.appear_baselineField, &LWNumberField::committed, c.appear_baselineField,
                   [controller] { controller->appear_baselineFieldAction(); });
  // The only connected signal here that a QSpinBox also sends when code sets its value; therefore
  // the controller blocks the stepper whenever it updates it. qOverload picks the int signal.
  QObject::connect(c.appear_baselineStepper, qOverload<int>(&QSpinBox::valueChanged), c.appear_baselineStepper,
                   [controller](int) { controller->appear_baselineStepperAction(); });
  // clicked reports only the user's clicks, so setChecked during an adjust does not send a shift.
  QObject::connect(c.appear_baseline_any, &QCheckBox::clicked, c.appear_baseline_any,
                   [controller] { controller->appear_baseline_anyAction(); });
  QObject::connect(c.appear_ligatures, &QCheckBox::clicked, c.appear_ligatures,
                   [controller] { controller->appear_ligaturesAction(); });
  QObject::connect(c.appear_kashida, &QCheckBox::clicked, c.appear_kashida,
                   [controller] { controller->appear_kashidaAction(); });

  // Comes before the controller's awakeFromNib, which may adjust the controls at once and then
  // hands attributes to this widget.
  c.appear_fillAndStroke->awakeFromNib();
  // Has to follow all the assignments above: a control still null at this point would miss its
  // formatter, range, visibility and nil mode.
  c.awakeFromNib();
  return surface;
}
