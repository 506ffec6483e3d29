/*
 * Shows a section's columns, gutter, background, start and line numbering in a form, and sends the
 * user's changes to the target editor. Values come in through adjust(), which reads the effective
 * attributes from the target, then fills and enables the controls. They go out through the action
 * methods, nearly all by way of send(). The builder makes the widgets, stores them in the
 * controller's outlets, connects them and finally calls awakeFromNib(). The palette is such a
 * controller with its front client as the target, and it makes its surface on first use.
 */
#include "ui/attributes/LWSectionPalette.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <cmath>

#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWSectionStartOn.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWLineNumberingAttributesPanel.h"
#include "ui/attributes/LWPalettesDisabling.h"
#include "ui/attributes/LWStrokePopups.h"
#include "ui/attributes/LWTextControls.h"

// ---- The column order popup -----------------------------------------------------------------------------------------

LWColumnOrderPopup::LWColumnOrderPopup(QWidget* parent) : LWValuePopup(parent) {
  // The surface builder names its popup again, as "columnOrder"; this name holds for a popup made
  // elsewhere.
  setObjectName("columnOrderPopup");
  setAccessibleName(titleOf("Column Order"));
  addValueItem(titleOf("Left to right"), pf::Ref<pf::Object>(LWColumnOrder::leftToRight()));
  addValueItem(titleOf("Right to left"), pf::Ref<pf::Object>(LWColumnOrder::rightToLeft()));
}

// ---- The controller -------------------------------------------------------------------------------------------------

LWSectionAttributesUIController::LWSectionAttributesUIController() {
  // The callback captures this, so the token is kept for the destructor to remove.
  measureObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("lwmeasureUnitsChanged"), nullptr, [this](const pf::Notification&) { measureUnitsChanged(); });
}

LWSectionAttributesUIController::~LWSectionAttributesUIController() {
  // Removed first, so that a change of units can no longer reach a controller that is being taken
  // down.
  pf::NotificationCenter::defaultCenter().removeObserverToken(measureObserver_);
  // The panel was given a pointer to this controller, so it is released here, while the
  // controller's members still exist.
  lineNumberingPanel_.reset();
}

namespace {
// The length fields: gutter width, the gutter line's two distances and the space above.
std::array<LWNumberField*, 4> lengthFields(const LWSectionAttributesUIController& c) {
  // An entry is null when its outlet was not set, so callers test each one.
  return {c.gutterWidthField.data(), c.gutterLineTopDistance.data(), c.gutterLineBottomDistance.data(),
          c.spaceAboveColumn.data()};
}
}  // namespace

void LWSectionAttributesUIController::awakeFromNib() {
  // One formatter serves the four length fields. The column count is a plain number and gets none.
  auto lengths = pf::make<LWMeasureUnitFormatter>();
  for (LWNumberField* field : lengthFields(*this))
    if (field) field->setFormatter(lengths);
  // The gutter width is left out: a negative width can be typed there, and
  // gutterWidthFieldAction() refuses it with a beep.
  for (LWNumberField* field : {spaceAboveColumn.data(), gutterLineTopDistance.data(), gutterLineBottomDistance.data()})
    if (field) field->setAllowsNegative(false);
  // Besides the restart modes the popup gets a "None" item and an edit item, the two cases
  // lineNumberingPopupAction() tells apart from a mode.
  if (lineNumberingPopup)
    lineNumberingPopup->setupWithEnumClass(LWLineNumberingRestartMode::allInstances(), localized("None"), true,
                                           localized("Edit Attributes..."));
  if (columnCountStepper) {
    // The builder has connected the stepper by now. Moving its initial 0 up to the new minimum of
    // 1 would emit valueChanged and run the column count action.
    const QSignalBlocker blocker(columnCountStepper);
    columnCountStepper->setRange(1, 1024);
    columnCountStepper->setSingleStep(1);
  }
}

// Works by giving each field a different value and then the real one: a gutter of 12 goes to 55555
// and back to 12, which counts as a change.
void LWSectionAttributesUIController::measureUnitsChanged() {
  // A field whose value did not change is redrawn in the new unit too.
  for (LWNumberField* field : lengthFields(*this))
    if (field) field->setFloatValue(55555);
  // Needed to put the section's own lengths back over the temporary value.
  adjust();
}

void LWSectionAttributesUIController::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  adjust();
}

// Fills every control even when there is no section, using neutral values such as one column, a
// black line and a white background. The conditions build on each other: gutter controls need more
// than one column, the line's details also need a line type other than 0, and the background
// colour needs a background that is drawn.
void LWSectionAttributesUIController::adjust() {
  pf::Ref<LWEffectiveSectionAttributes> a = targetEditor_ ? targetEditor_->getCurrentSectionAttributes() : nullptr;
  const bool on = a && enabled_;
  // Does not depend on enabled_, so a disabled palette still shows the section's values.
  const bool columns = a && a->columnCount() > 1;
  auto enable = [](QWidget* w, bool e) {
    if (w) w->setEnabled(e);
  };
  for (QWidget* w : std::initializer_list<QWidget*>{sectionStartOnPopup, columnCountField, columnCountStepper,
                                                    spaceAboveColumn})
    enable(w, on);
  for (QWidget* w : std::initializer_list<QWidget*>{columnOrder, gutterWidthField, gutterLineTypePopup,
                                                    balanceColumnsCheckbox})
    enable(w, on && columns);
  const int32_t count = a ? a->columnCount() : 1;
  if (sectionStartOnPopup)
    sectionStartOnPopup->setEnumValue(LWSectionStartOn::lookupInstance(a ? a->sectionStartOn() : 0));
  if (columnCountField) columnCountField->setFloatValue(float(count));
  if (columnCountStepper) {
    // setValue() emits valueChanged. Unblocked, showing a section's 3 columns would run the
    // stepper action with 3, which equals the current count and so would beep and adjust again.
    const QSignalBlocker blocker(columnCountStepper);
    columnCountStepper->setValue(count);
  }
  if (spaceAboveColumn) spaceAboveColumn->setFloatValue(a ? a->spaceAboveColumn() : 0);
  // With one column there is no order to show, so the popup rests on left to right; the section's
  // stored order is not touched.
  if (columnOrder)
    columnOrder->setColumnOrder(columns ? LWColumnOrder::columnOrderWithValue(a->columnOrder()) : LWColumnOrder::leftToRight());
  if (gutterWidthField) gutterWidthField->setFloatValue(columns ? a->gutterWidth() : 0);
  if (gutterLineTypePopup)
    gutterLineTypePopup->setStrokeType(LWStrokeType::strokeTypeWithValue(columns ? a->gutterLineType() : 0));
  if (balanceColumnsCheckbox) {
    const QSignalBlocker blocker(balanceColumnsCheckbox);
    // A single column shows the box checked, though disabled.
    balanceColumnsCheckbox->setChecked(columns ? a->balanceColumns() : true);
  }
  // The gutter line's width, colour and distances matter only when a line is drawn.
  const bool line = columns && a->gutterLineType() != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{gutterLineWidthPopup, gutterLineColor, gutterLineTopDistance,
                                                    gutterLineBottomDistance})
    enable(w, on && line);
  // Without a line the width shows 1, while the two distances below show 0.
  if (gutterLineWidthPopup) gutterLineWidthPopup->setLineThickness(line ? a->gutterLineWidth() : 1);
  if (gutterLineColor)
    gutterLineColor->setColor(line && a->gutterLineColor() ? pf::Ref<LWXMLColor>(a->gutterLineColor())
                                                           : LWColorWell::fromQColor(Qt::black));
  if (gutterLineTopDistance) gutterLineTopDistance->setFloatValue(line ? a->gutterLineTopDistance() : 0);
  if (gutterLineBottomDistance) gutterLineBottomDistance->setFloatValue(line ? a->gutterLineBottomDistance() : 0);
  // Three steps, since the section, its background or the drawing of that background may each be
  // missing.
  const bool drawn = a && a->backgroundColor() && a->backgroundColor()->isDrawn();
  enable(backgroundColorPopup, on);
  if (backgroundColorPopup) {
    const QSignalBlocker blocker(backgroundColorPopup);
    // The indexes follow the order in which the builder adds the items: 0 for no background, 1 for
    // a background colour. backgroundColorPopupAction() reads them the same way.
    backgroundColorPopup->setCurrentIndex(drawn ? 1 : 0);
  }
  enable(backgroundColor, on && drawn);
  // While the background is off the well shows white, even if the section still holds another
  // colour.
  if (backgroundColor)
    backgroundColor->setColor(drawn && a->backgroundColor()->color() ? pf::Ref<LWXMLColor>(a->backgroundColor()->color())
                                                                     : LWColorWell::fromQColor(Qt::white));
  // Kept apart from the rest because lineNumberingPopupAction() also needs it alone, to reset the
  // popup.
  adjustLineNumbering(a.get());
}

void LWSectionAttributesUIController::adjustLineNumbering(const LWEffectiveSectionAttributes* a) {
  // Always enabled: with no section, choosing from it changes nothing.
  if (lineNumberingPopup) {
    lineNumberingPopup->setEnabled(true);
    // Null stands for no line numbering, both here and when the action reads the popup.
    lineNumberingPopup->setEnumValue(a && a->lineNumberAttributes() ? a->lineNumberAttributes()->restartMode()
                                                                    : nullptr);
  }
  // Unlike the popup, the panel is disabled when there is no section or the controller is
  // disabled.
  if (lineNumberingPanel_) lineNumberingPanel_->adjust(a ? enabled_ : false);
}

// Asks the target anew on each call instead of keeping the attributes, so a change already sent is
// not hidden by an old copy. Null without a target.
pf::Ref<LWEffectiveSectionAttributes> LWSectionAttributesUIController::currentAttributes() const {
  return targetEditor_ ? targetEditor_->getCurrentSectionAttributes() : nullptr;
}

// The common way out for the actions. Nothing is sent without a target or for a null value, so
// actions may pass on a popup's empty answer unchecked.
void LWSectionAttributesUIController::send(const pf::String& key, pf::Ref<pf::Object> value) {
  if (targetEditor_ && value) targetEditor_->setCurrentSectionAttribute(key, value);
}

// Accepts 1 to 1023. Any other count, or the one the section already has, beeps, and the adjust
// puts the current count back into the field and the stepper.
void LWSectionAttributesUIController::setCurrentColumnCount(int32_t n) {
  pf::Ref<LWEffectiveSectionAttributes> a = targetEditor_ ? targetEditor_->getCurrentSectionAttributes() : nullptr;
  if (!a) return;
  // Read before the change is sent, because the column order below depends on the old count.
  const int32_t current = a->columnCount();
  if (n < 1 || n > 1023 || n == current) {
    pf::beep();
    adjust();
    return;
  }
  // A local copy, so that both values go to the same editor even if the first one leads to another
  // target being set.
  LWSectionAttributesUIClient* target = targetEditor_;
  // Going from 1 to 3 columns sends the count and then the editor's default order; going from 2 to
  // 3 sends the count alone and keeps the order.
  target->setCurrentSectionAttribute(kColumnCountOverride, pf::box(n));
  // New columns run in the paragraph's direction.
  if (current == 1) target->setCurrentSectionAttribute(kColumnOrderKey, pf::Ref<pf::Object>(target->defaultColumnOrder()));
}

void LWSectionAttributesUIController::columnCountFieldAction() {
  if (!columnCountField) return;
  // A typed value out of the counts a section holds (or not a number) is refused before it becomes an integer.
  const float typed = columnCountField->floatValue();
  // The check comes first because converting a float that does not fit an int32_t is undefined.
  // 2.7 becomes 2; -1, 5000 and a value that is not a number become 0, which
  // setCurrentColumnCount() refuses. 1024 passes here and is refused there.
  setCurrentColumnCount(std::isfinite(typed) && typed >= 0 && typed <= 1024 ? int32_t(typed) : 0);
}

void LWSectionAttributesUIController::columnCountStepperAction() {
  if (columnCountStepper) setCurrentColumnCount(columnCountStepper->value());
}

void LWSectionAttributesUIController::balanceColumnsCheckboxAction() {
  if (balanceColumnsCheckbox)
    send(kBalanceColumnOverride, pf::Ref<pf::Object>(LWBool::boolWithValue(balanceColumnsCheckbox->isChecked())));
}

void LWSectionAttributesUIController::gutterWidthFieldAction() {
  if (!gutterWidthField) return;
  // Zero is a valid width. A refused one is not sent, and the adjust shows the section's width
  // again.
  if (gutterWidthField->floatValue() < 0) {
    pf::beep();
    adjust();
    return;
  }
  send(kColumnGutterWidthOverride, LWFloat::floatWithNumber(gutterWidthField->floatValue()));
}

void LWSectionAttributesUIController::gutterLineTypePopupAction() {
  // A popup without a stroke type answers null, which send() drops.
  if (gutterLineTypePopup) send(kColumnGutterLineTypeOverride, pf::Ref<pf::Object>(gutterLineTypePopup->strokeType()));
}

void LWSectionAttributesUIController::gutterLineWidthPopupAction() {
  if (gutterLineWidthPopup)
    send(kColumnGutterLineWidthOverride, LWFloat::floatWithNumber(gutterLineWidthPopup->lineThickness()));
}

void LWSectionAttributesUIController::gutterLineColorAction() {
  if (gutterLineColor) send(kColumnGutterLineColorOverride, pf::Ref<pf::Object>(gutterLineColor->color()));
}

void LWSectionAttributesUIController::gutterLineTopDistanceAction() {
  if (gutterLineTopDistance)
    send(kColumnGutterLineTopDistanceOverride, LWFloat::floatWithNumber(gutterLineTopDistance->floatValue()));
}

void LWSectionAttributesUIController::gutterLineBottomDistanceAction() {
  if (gutterLineBottomDistance)
    send(kColumnGutterLineBottomDistanceOverride, LWFloat::floatWithNumber(gutterLineBottomDistance->floatValue()));
}

void LWSectionAttributesUIController::backgroundColorAction() {
  // adjust() enables the well only while a background is drawn, so a colour chosen here replaces
  // the one on show.
  if (backgroundColor && backgroundColor->color())
    send(kColumnBackColorOverride,
         LWBackgroundColor::backgroundColorWithColor(pf::Ref<LWXMLColor>(backgroundColor->color())));
}

void LWSectionAttributesUIController::backgroundColorPopupAction() {
  pf::Ref<LWEffectiveSectionAttributes> a = currentAttributes();
  if (!a || !backgroundColorPopup) return;
  // Switching the background off keeps its colour, so switching it on again brings the colour back.
  pf::Ref<LWBackgroundColor> current(a->backgroundColor());
  // A section without a background starts from the clear one, so there is an object to switch on.
  if (!current) current = LWBackgroundColor::clearColor();
  send(kColumnBackColorOverride, current->backgroundColorWithIsDrawn(backgroundColorPopup->currentIndex() != 0));
}

// Handles three kinds of item: the edit item opens the panel, a restart mode changes the
// numbering, and anything else turns it off.
void LWSectionAttributesUIController::lineNumberingPopupAction() {
  if (!lineNumberingPopup) return;
  pf::Ref<LWEffectiveSectionAttributes> a = currentAttributes();
  // The edit item is a command and not a state, so it is tested before the selection is read as a
  // mode.
  if (lineNumberingPopup->editItemSelected()) {
    // The popup goes back to the current state; the panel edits the rest.
    adjustLineNumbering(a.get());
    showEditLineNumberingAttributesWindow();
    return;
  }
  if (auto* mode = dynamic_cast<LWLineNumberingRestartMode*>(lineNumberingPopup->enumValue())) {
    // The existing attributes are taken over and just the restart mode is replaced, so the other
    // line numbering settings survive. A section without any starts from the defaults.
    pf::Ref<LWLineNumberingAttributes> attributes(a ? a->lineNumberAttributes() : nullptr);
    if (!attributes) attributes = LWLineNumberingAttributes::defaultLineNumberingAttributes();
    setCurrentLineNumbering(
        LWLineNumbering::lineNumberingWithAttributes(attributes->lineNumberingAttributesBySettingRestartMode(mode)));
    return;
  }
  // Reached when the selection holds no restart mode, as for "None".
  setCurrentLineNumbering(LWLineNumbering::noLineNumbering());
}

void LWSectionAttributesUIController::showEditLineNumberingAttributesWindow() {
  // Made on first use and then kept, so later adjusts reach the panel through lineNumberingPanel_.
  if (!lineNumberingPanel_) lineNumberingPanel_ = std::make_unique<LWLineNumberingAttributesPanel>(this);
  lineNumberingPanel_->showPanel();
}

void LWSectionAttributesUIController::setCurrentLineNumbering(pf::Ref<LWLineNumbering> numbering) {
  send(kLineNumberingKey, std::move(numbering));
}

pf::Ref<LWLineNumbering> LWSectionAttributesUIController::getCurrentLineNumbering() {
  pf::Ref<LWEffectiveSectionAttributes> a = currentAttributes();
  // Without a section, or with one that has no line numbering attributes, null is handed on.
  return LWLineNumbering::lineNumberingWithAttributes(pf::Ref<LWLineNumberingAttributes>(a ? a->lineNumberAttributes()
                                                                                          : nullptr));
}

void LWSectionAttributesUIController::setCurrentLineNumberingStartAt(int32_t startAt) {
  // The start number travels under its own key, apart from the line numbering attributes.
  send(kLineNumberingStartAtKey, pf::box(startAt));
}

bool LWSectionAttributesUIController::canModifyStartAt() { return targetEditor_ && targetEditor_->canModifyStartAt(); }

int32_t LWSectionAttributesUIController::lineNumberingStartAt() {
  pf::Ref<LWEffectiveSectionAttributes> a = currentAttributes();
  // Without a section the numbering starts at 1.
  return a ? a->lineNumberingStartAt() : 1;
}

void LWSectionAttributesUIController::columnOrderAction() {
  if (columnOrder) send(kColumnOrderKey, pf::Ref<pf::Object>(columnOrder->columnOrder()));
}

void LWSectionAttributesUIController::sectionStartOnPopupAction() {
  if (sectionStartOnPopup) send(kSectionStartOnKey, pf::Ref<pf::Object>(sectionStartOnPopup->enumValue()));
}

void LWSectionAttributesUIController::spaceAboveColumnAction() {
  if (spaceAboveColumn) send(kSpaceAboveColumnsKey, LWFloat::floatWithNumber(spaceAboveColumn->floatValue()));
}

// ---- The surface ----------------------------------------------------------------------------------------------------

namespace {

template <class W>
W* named(W* widget, const char* name, const char* accessibleKey) {
  widget->setObjectName(name);
  widget->setAccessibleName(localized(accessibleKey));
  return widget;
}

}  // namespace

// The connections hold a plain pointer to the controller, so the controller must outlive the
// surface or delete it first, as the palette's destructor does. Each connection has its own widget
// as context and ends with it.
QWidget* LWBuildSectionAttributesSurface(LWSectionAttributesUIController& c, QWidget* parent) {
  auto* surface = new QWidget(parent);
  surface->setObjectName("Pal_Section");
  surface->setAccessibleName(localized("Section Attributes"));
  auto* form = new QFormLayout(surface);
  form->setContentsMargins(8, 8, 8, 8);
  LWSectionAttributesUIController* controller = &c;
  c.sectionStartOnPopup = named(new LWSectionStartOnPopup(surface), "sectionStartOnPopup", "Start On");
  c.columnCountField = named(new LWNumberField(surface), "columnCountField", "Columns");
  c.columnCountStepper = named(new QSpinBox(surface), "columnCountStepper", "Columns Stepper");
  // Without this, typing 12 would report 1 first and change the section to one column on the way.
  c.columnCountStepper->setKeyboardTracking(false);
  c.columnCountStepper->setFixedWidth(20);
  c.columnOrder = named(new LWColumnOrderPopup(surface), "columnOrder", "Column Order");
  c.balanceColumnsCheckbox = named(new QCheckBox(localized("Balance Columns"), surface), "balanceColumnsCheckbox",
                                   "Balance Columns");
  c.gutterWidthField = named(new LWNumberField(surface), "gutterWidthField", "Gutter");
  c.gutterLineTypePopup = named(new LWStrokeTypePopup(surface), "gutterLineTypePopup", "Gutter Line");
  c.gutterLineWidthPopup = named(new LWLineThicknessPopup(surface), "gutterLineWidthPopup", "Gutter Line Width");
  c.gutterLineColor = named(new LWColorWell(surface), "gutterLineColor", "Gutter Line Colour");
  c.gutterLineTopDistance = named(new LWNumberField(surface), "gutterLineTopDistance", "Gutter Line Top");
  c.gutterLineBottomDistance = named(new LWNumberField(surface), "gutterLineBottomDistance", "Gutter Line Bottom");
  c.backgroundColorPopup = named(new QComboBox(surface), "backgroundColorPopup", "Background");
  // The order matters: the controller works with index 0 and 1 of this popup.
  c.backgroundColorPopup->addItem(localized("No Background"));
  c.backgroundColorPopup->addItem(localized("Background Colour"));
  c.backgroundColor = named(new LWColorWell(surface), "backgroundColor", "Background Colour");
  c.spaceAboveColumn = named(new LWNumberField(surface), "spaceAboveColumn", "Space Above");
  c.lineNumberingPopup = named(new LWEnumPopup(surface), "lineNumberingPopup", "Line Numbering");
  // The field and the stepper share a row as a layout, which has no widget of its own. The buddy
  // loop below therefore falls back to columnCountField for the "Columns" label.
  auto* columnsRow = new QHBoxLayout();
  columnsRow->addWidget(c.columnCountField);
  columnsRow->addWidget(c.columnCountStepper);
  form->addRow(localized("Start On"), c.sectionStartOnPopup);
  form->addRow(localized("Columns"), columnsRow);
  form->addRow(localized("Column Order"), c.columnOrder);
  form->addRow(QString(), c.balanceColumnsCheckbox);
  form->addRow(localized("Gutter"), c.gutterWidthField);
  form->addRow(localized("Gutter Line"), c.gutterLineTypePopup);
  form->addRow(localized("Gutter Line Width"), c.gutterLineWidthPopup);
  form->addRow(localized("Gutter Line Colour"), c.gutterLineColor);
  form->addRow(localized("Gutter Line Top"), c.gutterLineTopDistance);
  form->addRow(localized("Gutter Line Bottom"), c.gutterLineBottomDistance);
  form->addRow(localized("Background"), c.backgroundColorPopup);
  form->addRow(localized("Background Colour"), c.backgroundColor);
  form->addRow(localized("Space Above"), c.spaceAboveColumn);
  form->addRow(localized("Line Numbering"), c.lineNumberingPopup);
  // Each label names its control for the keyboard and assistive technology.
  for (int row = 0; row < form->rowCount(); ++row)
    if (auto* item = form->itemAt(row, QFormLayout::LabelRole))
      if (auto* label = qobject_cast<QLabel*>(item->widget()))
        if (QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole))
          label->setBuddy(field->widget() ? field->widget() : c.columnCountField.data());
  QObject::connect(c.columnCountField, &LWNumberField::committed, c.columnCountField,
                   [controller] { controller->columnCountFieldAction(); });
  // valueChanged is emitted for changes made by code as well, which is why the controller blocks
  // the stepper's signals whenever it sets it.
  QObject::connect(c.columnCountStepper, &QSpinBox::valueChanged, c.columnCountStepper,
                   [controller] { controller->columnCountStepperAction(); });
  QObject::connect(c.columnOrder, &LWValuePopup::chosen, c.columnOrder, [controller] { controller->columnOrderAction(); });
  // clicked reports the user's clicks and not setChecked(), so adjust() does not send the value
  // back.
  QObject::connect(c.balanceColumnsCheckbox, &QCheckBox::clicked, c.balanceColumnsCheckbox,
                   [controller] { controller->balanceColumnsCheckboxAction(); });
  QObject::connect(c.gutterWidthField, &LWNumberField::committed, c.gutterWidthField,
                   [controller] { controller->gutterWidthFieldAction(); });
  QObject::connect(c.gutterLineTypePopup, &LWValuePopup::chosen, c.gutterLineTypePopup,
                   [controller] { controller->gutterLineTypePopupAction(); });
  QObject::connect(c.gutterLineWidthPopup, &LWValuePopup::chosen, c.gutterLineWidthPopup,
                   [controller] { controller->gutterLineWidthPopupAction(); });
  QObject::connect(c.gutterLineColor, &LWColorWell::colorChosen, c.gutterLineColor,
                   [controller] { controller->gutterLineColorAction(); });
  QObject::connect(c.gutterLineTopDistance, &LWNumberField::committed, c.gutterLineTopDistance,
                   [controller] { controller->gutterLineTopDistanceAction(); });
  QObject::connect(c.gutterLineBottomDistance, &LWNumberField::committed, c.gutterLineBottomDistance,
                   [controller] { controller->gutterLineBottomDistanceAction(); });
  // activated is emitted for the user's choices and not for setCurrentIndex().
  QObject::connect(c.backgroundColorPopup, &QComboBox::activated, c.backgroundColorPopup,
                   [controller] { controller->backgroundColorPopupAction(); });
  QObject::connect(c.backgroundColor, &LWColorWell::colorChosen, c.backgroundColor,
                   [controller] { controller->backgroundColorAction(); });
  QObject::connect(c.lineNumberingPopup, &LWValuePopup::chosen, c.lineNumberingPopup,
                   [controller] { controller->lineNumberingPopupAction(); });
  QObject::connect(c.sectionStartOnPopup, &LWValuePopup::chosen, c.sectionStartOnPopup,
                   [controller] { controller->sectionStartOnPopupAction(); });
  QObject::connect(c.spaceAboveColumn, &LWNumberField::committed, c.spaceAboveColumn,
                   [controller] { controller->spaceAboveColumnAction(); });
  // Comes last because it sets up the outlets stored above, giving them formatters, limits and
  // popup items.
  c.awakeFromNib();
  return surface;
}

// ---- The palette ----------------------------------------------------------------------------------------------------

LWSectionPalette& LWSectionPalette::sharedPalette() {
  // Kept for the whole run (its surface lives in a window of the application).
  static LWSectionPalette* shared = pf::make<LWSectionPalette>().leak();
  return *shared;
}

LWSectionPalette::LWSectionPalette() {
  // Ties the palette to the shared switch, whose callback enables or disables the whole
  // controller.
  paletteSwitch_ = LWPalettesEnabling::addPalette([this](bool enabled) { setPaletteEnabled(enabled); });
}

LWSectionPalette::~LWSectionPalette() {
  // The callback captures this, so it is removed before anything else goes.
  LWPalettesEnabling::removePalette(paletteSwitch_);
  // Deleted while the controller still exists, since the widgets' connections point to it. If the
  // widget is already gone the pointer is null and nothing happens.
  delete surface_.data();
}

void LWSectionPalette::registerFrontClient(LWSectionAttributesUIClient* client) {
  // The slot decides whether the front client really changed; if not, target and controls stay as
  // they are. The three methods below follow the same rule.
  if (clients_.registerClient(client)) frontClientChanged();
}

void LWSectionPalette::resignFrontClient(LWSectionAttributesUIClient* client) {
  if (clients_.resignClient(client)) frontClientChanged();
}

void LWSectionPalette::blockFrontClient() {
  if (clients_.block()) frontClientChanged();
}

void LWSectionPalette::unblockFrontClient() {
  if (clients_.unblock()) frontClientChanged();
}

void LWSectionPalette::frontClientChanged() {
  // The target comes first because adjust() reads the section from it. With no front client the
  // target is null and the controls are disabled, except for the line numbering popup.
  setTargetEditor(clients_.front());
  adjust();
}

void LWSectionPalette::adjustForClient(LWSectionAttributesUIClient* client) {
  // A change in a client that is not in front is ignored, as its section is not the one shown.
  if (client == clients_.front()) adjust();
}

void LWSectionPalette::loadNib() {
  // surface_ is set after the builder returns, so code run by awakeFromNib() during the build must
  // use the outlets and not surface_.
  if (!surface_) surface_ = LWBuildSectionAttributesSurface(*this, nullptr);
}

QWidget* LWSectionPalette::palette_surface() {
  loadNib();
  return surface_;
}

void LWSectionPalette::awakeFromNib() {
  // Must run before the adjust: it fills the line numbering popup and sets the stepper's range,
  // without which the section's values could not be shown there.
  LWSectionAttributesUIController::awakeFromNib();
  adjust();
}
