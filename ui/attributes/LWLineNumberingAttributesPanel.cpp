/*
 * Shows the line numbering of the current text in a floating window and writes each change back
 * through a borrowed owner. The window is built on first show; after that, data flows in two
 * directions. Inwards, fill reads the owner's numbering and sets the controls, without letting the
 * steppers and checkboxes report those settings as edits. Outwards, each control's action reads
 * its new value, derives changed attributes from the current ones and hands the owner a new
 * numbering. The panel keeps no copy of the numbering, so the owner is asked again for every fill
 * and every edit. Turning numbering on or off and the start number take their own paths, as
 * neither is a change to existing attributes.
 */
#include "ui/attributes/LWLineNumberingAttributesPanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <initializer_list>

#include "foundation/geometry/LWNSColorAdditions.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWStrokePopups.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWValuePopup.h"

namespace {

// The user-defaults key under which save writes the window's place and loadWindow reads it back.
const char* const kFrameName = "LineNumberingAttributes";

// Returns the widget with its own type, so it can be created, named and stored in one expression.
// The object name stays the same in every language; the accessible name is localized.
template <class W>
W* named(W* widget, const char* name, const char* accessibleKey) {
  widget->setObjectName(name);
  widget->setAccessibleName(localized(accessibleKey));
  return widget;
}

QSpinBox* stepper(QWidget* parent, int minimum, const char* name, const char* accessibleKey) {
  auto* box = named(new QSpinBox(parent), name, accessibleKey);
  box->setRange(minimum, 99999);
  // With tracking off, valueChanged waits until typing is finished. Typing 120 then makes one
  // change to the numbering, not three for 1, 12 and 120.
  box->setKeyboardTracking(false);
  return box;
}

// The summary format's placeholders ("%@", "%.1f") filled in order with the texts; a placeholder without a text, or
// a text without a placeholder, is left out.
QString fillSummary(const QString& format, std::initializer_list<QString> texts) {
  // The numbers come in already formatted, so "%.1f" only marks a place. "Font: %@ %.1f, Colour:
  // %@" with "Times", "12.0" and "Black" gives "Font: Times 12.0, Colour: Black". Inserted text
  // goes straight to the output and is not searched for placeholders.
  QString out;
  auto text = texts.begin();
  for (qsizetype i = 0; i < format.size();) {
    // mid returns a shorter string near the end of the format, so a lone "%" there fails both
    // comparisons and is copied as an ordinary character.
    const bool object = format.mid(i, 2) == QLatin1String("%@"), number = format.mid(i, 4) == QLatin1String("%.1f");
    if (!object && !number) {
      out += format[i++];
      continue;
    }
    if (text != texts.end()) out += *text++;
    // The placeholder is stepped over even when the texts have run out, which is how an unfilled
    // one disappears from the result.
    i += object ? 2 : 4;
  }
  return out;
}

// The panel window: it remembers where it stood.
class PanelWindow final : public QDialog {
 public:
  // The callback runs whenever the window is hidden, by its close button or by code; it may be
  // empty.
  explicit PanelWindow(std::function<void()> closed) : closed_(std::move(closed)) {}

 protected:
  void moveEvent(QMoveEvent* event) override {
    QDialog::moveEvent(event);
    save();
  }
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    save();
  }
  void hideEvent(QHideEvent* event) override {
    QDialog::hideEvent(event);
    if (closed_) closed_();
  }

 private:
  void save() {
    // Geometry set before the window shows, as loadWindow does with adjustSize, must not replace
    // the place stored from an earlier use.
    if (!isVisible()) return;
    const QRect g = geometry();
    // Written as "x y width height", for example "200 150 360 640"; loadWindow splits it at the
    // spaces and expects exactly these four numbers. geometry leaves out the window frame, which
    // matches the setGeometry call that restores it.
    pf::UserDefaults::standardUserDefaults()->setString(
        pf::String::fromUTF8(
            QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).toStdString()),
        pf::String(kFrameName));
  }
  std::function<void()> closed_;
};

}  // namespace

// The owner is not deleted here and may be null. The methods that start from an event or a call
// check it; adjustToAttributes relies on fill having done so.
LWLineNumberingAttributesPanel::LWLineNumberingAttributesPanel(LWLineNumberingAttributesPanelOwner* borrowedOwner)
    : borrowedOwner_(borrowedOwner) {}

// The well holds this object as its owner, so that link is cut before the window and its child
// widgets are destroyed. The window has no parent, so it has to be deleted here. Both pointers are
// null if the panel was never shown.
LWLineNumberingAttributesPanel::~LWLineNumberingAttributesPanel() {
  if (characterAttributesWell) characterAttributesWell->setOwner(nullptr);
  delete panel_.data();
}

// Builds the window once: controls first, then the layout, then the connections, then the place.
// The connections come after the set-up because set-up changes values: giving a stepper the range
// from 1 moves it from 0 to 1, which would otherwise be sent to the owner as an edit.
void LWLineNumberingAttributesPanel::loadWindow() {
  auto* window = new PanelWindow([this] {
    // Closing only takes the focus from the well (so the character palette goes back to the text).
    if (characterAttributesWell) characterAttributesWell->setIsFocused(false);
  });
  panel_ = window;
  window->setObjectName("LineNumberingAttributesPanel");
  window->setWindowTitle(localized("Line Numbering"));
  window->setAccessibleName(localized("Line Numbering"));
  // A floating panel that stays usable beside the document and modal panels.
  window->setWindowFlag(Qt::Tool, true);
  window->setModal(false);
  // Showing the panel leaves the document window active, so typing goes on in the text.
  window->setAttribute(Qt::WA_ShowWithoutActivating, true);

  auto* form = new QFormLayout(window);
  restartModePopup = named(new LWEnumPopup(window), "restartModePopup", "Restart");
  // Of the enum popups here, only this one gets a "None" entry. It stands for no numbering at all:
  // fill sets a null value for it, and restartModePopupAction turns a null value into no line
  // numbering.
  restartModePopup->setupWithEnumClass(LWLineNumberingRestartMode::allInstances(), localized("None"), true, QString());
  // The start number may be zero or negative. The increment and the display interval start at 1,
  // so neither can be set to zero here.
  startAtStepper = stepper(window, -99999, "startAtStepper", "Start At");
  // The caption is a label of its own, handed to the form with its stepper, so that hiding the row
  // hides both.
  startAtCaption = new QLabel(localized("Start At"), window);
  incrementStepper = stepper(window, 1, "incrementStepper", "Increment");
  numberingTypePopup = named(new LWNumericNotationTypePopup(window), "numberingTypePopup", "Numbering");
  numberingChannelPopup = named(new LWEnumPopup(window), "numberingChannelPopup", "Channel");
  numberingChannelPopup->setupWithEnumClass(LWLineNumberingChannel::allInstances(), QString(), false, QString());
  numberWhatPopup = named(new LWEnumPopup(window), "numberWhatPopup", "Count");
  numberWhatPopup->setupWithEnumClass(LWLineNumberingWhat::allInstances(), QString(), false, QString());
  displayEveryStepper = stepper(window, 1, "displayEveryStepper", "Display Every");
  // Only a first text: adjustToAttributes switches it between "Lines" and "Paragraphs" by what is
  // counted.
  displayEveryCaption = new QLabel(localized("Lines"), window);
  alwaysDisplayFirstCheckbox = named(new QCheckBox(localized("Always Display First"), window),
                                     "alwaysDisplayFirstCheckbox", "Always Display First");
  alwaysDisplayLastCheckbox = named(new QCheckBox(localized("Always Display Last"), window),
                                    "alwaysDisplayLastCheckbox", "Always Display Last");
  onlyCountNumberedCheckbox = named(new QCheckBox(localized("Only Count Numbered"), window),
                                    "onlyCountNumberedCheckbox", "Only Count Numbered");
  ignoreEmptyLinesCheckbox = named(new QCheckBox(localized("Ignore Empty Lines"), window), "ignoreEmptyLinesCheckbox",
                                   "Ignore Empty Lines");
  numberingPositionPopup = named(new LWEnumPopup(window), "numberingPositionPopup", "Position");
  numberingPositionPopup->setupWithEnumClass(LWLineNumberingPosition::allInstances(), QString(), false, QString());
  // Both distances in points, whatever the user's unit.
  auto points = pf::make<LWMeasureUnitFormatter>(0, true, true, 1, false);
  numberingDistanceFromLineField =
      named(new LWNumberField(window, points), "numberingDistanceFromLineField", "Distance From Text");
  numberingAlignmentPopup = named(new LWEnumPopup(window), "numberingAlignmentPopup", "Alignment");
  numberingAlignmentPopup->setupWithEnumClass(LWLineNumberingAlignment::allInstances(), QString(), false, QString());
  seperatorLineTypePopup = named(new LWStrokeTypePopup(window), "seperatorLineTypePopup", "Separator");
  seperatorWeightPopup = named(new LWLineThicknessPopup(window), "seperatorWeightPopup", "Separator Width");
  seperatorColorWell = named(new LWColorWell(window), "seperatorColorWell", "Separator Colour");
  seperatorDistanceFromLineField =
      named(new LWNumberField(window, points), "seperatorDistanceFromLineField", "Separator Distance");
  characterAttributesWell = named(new LWCharacterAttributesWell(window), "characterAttributesWell", "Number Font");
  // Edits made through the well come back to characterWellDidChangeAttributes.
  characterAttributesWell->setOwner(this);
  characterAttributesWell->setMinimumSize(120, 28);
  characterAtttibutesField = named(new QLineEdit(window), "characterAtttibutesField", "Number Font Summary");
  // The summary is output only; adjustCharacterAttributesWidgets writes it at each fill.
  characterAtttibutesField->setReadOnly(true);

  // Made without a parent; the form takes it over when the row is added.
  auto* everyRow = new QHBoxLayout();
  everyRow->addWidget(displayEveryStepper);
  everyRow->addWidget(displayEveryCaption);
  form->addRow(localized("Restart"), restartModePopup);
  form->addRow(startAtCaption, startAtStepper);
  form->addRow(localized("Increment"), incrementStepper);
  form->addRow(localized("Numbering"), numberingTypePopup);
  form->addRow(localized("Channel"), numberingChannelPopup);
  form->addRow(localized("Count"), numberWhatPopup);
  form->addRow(localized("Display Every"), everyRow);
  for (QCheckBox* box :
       {alwaysDisplayFirstCheckbox.data(), alwaysDisplayLastCheckbox.data(), onlyCountNumberedCheckbox.data(),
        ignoreEmptyLinesCheckbox.data()})
    form->addRow(QString(), box);
  form->addRow(localized("Position"), numberingPositionPopup);
  form->addRow(localized("Distance From Text"), numberingDistanceFromLineField);
  form->addRow(localized("Alignment"), numberingAlignmentPopup);
  form->addRow(localized("Separator"), seperatorLineTypePopup);
  form->addRow(localized("Separator Width"), seperatorWeightPopup);
  form->addRow(localized("Separator Colour"), seperatorColorWell);
  form->addRow(localized("Separator Distance"), seperatorDistanceFromLineField);
  form->addRow(localized("Number Font"), characterAttributesWell);
  form->addRow(QString(), characterAtttibutesField);
  // A buddy ties a label to its field for keyboard mnemonics and assistive technology. Rows
  // without a label are passed over. The "Display Every" row holds a layout, not a widget, so its
  // label is tied to the stepper inside it.
  for (int row = 0; row < form->rowCount(); ++row)
    if (auto* item = form->itemAt(row, QFormLayout::LabelRole))
      if (auto* label = qobject_cast<QLabel*>(item->widget()))
        if (QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole))
          label->setBuddy(field->widget() ? field->widget() : displayEveryStepper.data());

  // The popup is also the context object of its connection, so the connection ends when the popup
  // is destroyed.
  auto popup = [this](LWValuePopup* p, void (LWLineNumberingAttributesPanel::*action)()) {
    QObject::connect(p, &LWValuePopup::chosen, p, [this, action] { (this->*action)(); });
  };
  popup(restartModePopup, &LWLineNumberingAttributesPanel::restartModePopupAction);
  popup(numberingTypePopup, &LWLineNumberingAttributesPanel::numberingTypePopupAction);
  popup(numberingChannelPopup, &LWLineNumberingAttributesPanel::numberingChannelPopupAction);
  popup(numberWhatPopup, &LWLineNumberingAttributesPanel::numberWhatPopupAction);
  popup(numberingPositionPopup, &LWLineNumberingAttributesPanel::numberingPositionPopupAction);
  popup(numberingAlignmentPopup, &LWLineNumberingAttributesPanel::numberingAlignmentPopupAction);
  popup(seperatorLineTypePopup, &LWLineNumberingAttributesPanel::seperatorLineTypePopupAction);
  popup(seperatorWeightPopup, &LWLineNumberingAttributesPanel::seperatorWeightPopupAction);
  // valueChanged is also sent when code sets the value, so whatever fills the steppers has to
  // block their signals, as adjustToAttributes does.
  QObject::connect(startAtStepper, &QSpinBox::valueChanged, startAtStepper, [this](int v) { startAtAction(v); });
  QObject::connect(incrementStepper, &QSpinBox::valueChanged, incrementStepper, [this](int v) { incrementAction(v); });
  QObject::connect(displayEveryStepper, &QSpinBox::valueChanged, displayEveryStepper,
                   [this](int v) { displayEveryAction(v); });
  // clicked is sent for the user's clicks but not for setChecked, so filling the boxes does not
  // write back to the numbering.
  for (QCheckBox* box :
       {alwaysDisplayFirstCheckbox.data(), alwaysDisplayLastCheckbox.data(), onlyCountNumberedCheckbox.data(),
        ignoreEmptyLinesCheckbox.data()})
    QObject::connect(box, &QCheckBox::clicked, box, [this, box] { checkboxAction(box); });
  QObject::connect(numberingDistanceFromLineField, &LWNumberField::committed, numberingDistanceFromLineField,
                   [this] { numberingDistanceFromLineAction(); });
  QObject::connect(seperatorDistanceFromLineField, &LWNumberField::committed, seperatorDistanceFromLineField,
                   [this] { seperatorDistanceFromLineAction(); });
  QObject::connect(seperatorColorWell, &LWColorWell::colorChosen, seperatorColorWell,
                   [this] { seperatorColorWellAction(); });

  // The saved place, else the middle of the screen.
  const QStringList frame =
      toQString(pf::UserDefaults::standardUserDefaults()->stringForKey(pf::String(kFrameName))).split(' ');
  // Gives the window its natural size first, which stays in force when no usable place is stored.
  window->adjustSize();
  if (frame.size() == 4) {
    bool ok[4];
    const int x = frame[0].toInt(&ok[0]), y = frame[1].toInt(&ok[1]), w = frame[2].toInt(&ok[2]),
              h = frame[3].toInt(&ok[3]);
    // A stored place is used only if all four parts are numbers and width and height lie between 1
    // and 9999. "200 150 0 640" is ignored as a whole. Negative x and y are accepted, since a
    // screen left of or above the main one has such coordinates.
    if (ok[0] && ok[1] && ok[2] && ok[3] && w > 0 && h > 0 && w < 10000 && h < 10000) window->setGeometry(x, y, w, h);
  }
}

// The fill has to come before show, because adjust skips a hidden panel and the controls may hold
// values from its last use.
void LWLineNumberingAttributesPanel::showPanel() {
  if (!panel_) loadWindow();
  fill(true);
  panel_->show();
  panel_->raise();
}

void LWLineNumberingAttributesPanel::adjust(bool enable) {
  // A hidden panel reads nothing: it is filled again before it shows.
  if (panel_ && panel_->isVisible()) fill(enable);
}

// With enable false the controls still show the current values but are greyed out. Missing
// numbering and numbering without attributes are treated alike.
void LWLineNumberingAttributesPanel::fill(bool enable) {
  if (!panel_ || !borrowedOwner_) return;
  pf::Ref<LWLineNumbering> numbering = borrowedOwner_->getCurrentLineNumbering();
  pf::Ref<LWLineNumberingAttributes> attributes(numbering ? numbering->attributes() : nullptr);
  // Set before enable is cleared below: with no numbering the other controls go grey, but this
  // popup must stay usable, as it is the way to turn numbering on.
  restartModePopup->setEnabled(enable);
  if (attributes) {
    restartModePopup->setEnumValue(attributes->restartMode());
  } else {
    restartModePopup->setEnumValue(nullptr);
    // The greyed controls show the defaults, the same attributes restartModePopupAction starts
    // from when a mode is chosen.
    attributes = LWLineNumberingAttributes::defaultLineNumberingAttributes();
    enable = false;
  }
  adjustToAttributes(*attributes, enable);
}

// Expects the window to exist and the owner to be set; fill checks both. Attributes that are
// absent are shown as a plain value, such as 1 for the increment, and nothing is written back.
void LWLineNumberingAttributesPanel::adjustToAttributes(const LWLineNumberingAttributes& a, bool enable) {
  // Blocks valueChanged while the value is set; otherwise each fill would send the shown numbers
  // to the owner as new edits.
  auto show = [](QSpinBox* box, int value) {
    const QSignalBlocker blocker(box);
    box->setValue(value);
  };
  // Where the start number cannot be changed, the whole row is hidden and the stepper keeps its
  // old value unread.
  const bool startAt = borrowedOwner_->canModifyStartAt();
  if (auto* form = qobject_cast<QFormLayout*>(panel_->layout())) form->setRowVisible(startAtStepper, startAt);
  if (startAt) {
    startAtStepper->setEnabled(enable);
    show(startAtStepper, borrowedOwner_->lineNumberingStartAt());
  }
  incrementStepper->setEnabled(enable);
  show(incrementStepper, a.increment() ? a.increment()->intValue() : 1);
  numberingTypePopup->setEnabled(enable);
  numberingTypePopup->setNumbericNotationType(a.numberingType());
  numberingChannelPopup->setEnabled(enable);
  numberingChannelPopup->setEnumValue(a.numberingChannel());
  numberWhatPopup->setEnabled(enable);
  numberWhatPopup->setEnumValue(a.numberWhat());
  const int every = a.displayEvery() ? a.displayEvery()->intValue() : 1;
  displayEveryStepper->setEnabled(enable);
  show(displayEveryStepper, every);
  // A missing setting or one of value 0 counts lines; any other value counts paragraphs.
  displayEveryCaption->setText(localized(a.numberWhat() && a.numberWhat()->value() != 0 ? "Paragraphs" : "Lines"));
  // First, last and only-numbered matter only when some numbers are left out.
  const std::pair<QCheckBox*, LWBool*> skipping[] = {{alwaysDisplayFirstCheckbox, a.alwaysDisplayFirst()},
                                                     {alwaysDisplayLastCheckbox, a.alwaysDisplayLast()},
                                                     {onlyCountNumberedCheckbox, a.onlyCountNumbered()}};
  // At an interval of 1 the boxes are cleared and greyed even if the attributes hold true. The
  // stored values stay as they are, so after a change to 5 the next fill shows them again.
  for (const auto& [box, value] : skipping) {
    box->setEnabled(enable && every >= 2);
    box->setChecked(every >= 2 && value && value->boolValue());
  }
  ignoreEmptyLinesCheckbox->setEnabled(enable);
  ignoreEmptyLinesCheckbox->setChecked(a.ignoreEmptyLines() && a.ignoreEmptyLines()->boolValue());
  numberingPositionPopup->setEnabled(enable);
  numberingPositionPopup->setEnumValue(a.numberingPosition());
  numberingDistanceFromLineField->setEnabled(enable);
  numberingDistanceFromLineField->setFloatValue(a.numberingDistanceFromLine() ? a.numberingDistanceFromLine()->number()
                                                                              : 0);
  numberingAlignmentPopup->setEnabled(enable);
  numberingAlignmentPopup->setEnumValue(a.numberingAlignment());
  seperatorLineTypePopup->setEnabled(enable);
  seperatorLineTypePopup->setStrokeType(a.seperatorLineType());
  // The width, colour and distance of the separator can be edited only when it has a line type
  // whose value is not 0. Their values are filled in either way.
  const bool separator = enable && a.seperatorLineType() && a.seperatorLineType()->value() != 0;
  seperatorWeightPopup->setEnabled(separator);
  // A missing width is shown as 1, a missing distance as 0.
  seperatorWeightPopup->setLineThickness(a.seperatorWeight() ? a.seperatorWeight()->number() : 1);
  seperatorColorWell->setEnabled(separator);
  seperatorColorWell->setColor(pf::Ref<LWXMLColor>(a.seperatorColor()));
  seperatorDistanceFromLineField->setEnabled(separator);
  seperatorDistanceFromLineField->setFloatValue(a.seperatorDistanceFromLine() ? a.seperatorDistanceFromLine()->number()
                                                                              : 0);
  adjustCharacterAttributesWidgets(a, enable);
}

// Fills the well, which previews the numbers in their own style, and the summary line beside it.
// Both start from the resolved attributes, with a character style added if none is there.
void LWLineNumberingAttributesPanel::adjustCharacterAttributesWidgets(const LWLineNumberingAttributes& a,
                                                                      bool enable) {
  characterAttributesWell->setWellEnabled(enable);
  LWNumericNotationType* notation = a.numberingType();
  // The preview is the numbers 1, 2 and 3 written in the chosen notation, or as "1 2 3" when there
  // is none.
  auto number = [notation](int32_t n) {
    return notation ? notation->stringWithInt(n).utf8() : std::to_string(n);
  };
  characterAttributesWell->setPreviewText(pf::String::fromUTF8(number(1) + " " + number(2) + " " + number(3)));
  pf::Ref<pf::Dictionary> resolved = a.resolvedCharacterAttributes();
  if (!resolved || !resolved->containsKey(kCharacterStyleKey)) {
    // The numbers are drawn over the default line-numbering style when nothing names another.
    pf::Ref<pf::MutableDictionary> withStyle =
        resolved ? resolved->mutableCopy() : pf::make<pf::MutableDictionary>();
    // Put into a copy, so the dictionary that came from the attributes is not altered.
    withStyle->setObject(pf::Ref<pf::Object>(LWCharacterStyle::defaultLineNumberingCharactareStyle()),
                         kCharacterStyleKey);
    resolved = withStyle;
  }
  characterAttributesWell->setAttributes(*resolved);
  // The summary ends in "..." when the numbers hold attributes of their own beyond font, size and colour.
  bool more = false;
  // Looks at the numbers' own attributes, not the resolved ones: those hold a style key by this
  // point, which would make the summary end in "..." every time.
  if (pf::Dictionary* own = a.numberingCharacterAttributes())
    for (const pf::String& key : own->allKeys())
      if (key != kCharacterMainFontKey && key != kCharacterMainSizeKey && key != kCharacterColorKey) more = true;
  pf::Ref<LWAppliedCharacterAttributes> applied = LWAppliedCharacterAttributes::appliedAttributesWithAttributes(resolved.get());
  const QString font = applied && applied->mainFont() ? toQString(applied->mainFont()->stringDescription()) : QString();
  // Without a size the summary shows "0.0"; a missing font leaves its place empty.
  const float size = applied && applied->mainFontSize() ? applied->mainFontSize()->floatValue() : 0;
  const QString colour = applied ? toQString(stringDescription(applied->fillColor())) : QString();
  const QString format = localized(more ? "Font: %@ %.1f, Colour: %@..." : "Font: %@ %.1f, Colour: %@");
  characterAtttibutesField->setText(
      fillSummary(format, {font, QString::number(double(size), 'f', 1), colour}));
}

// The common path of the attribute edits: change gets the current attributes and returns new ones,
// which go to the owner in a new numbering. Nothing is sent without an owner, numbering or
// attributes, or when change returns null. The controls are not refreshed here; that happens
// through adjust or showPanel.
template <class Change>
void LWLineNumberingAttributesPanel::sendChanged(Change change) {
  // Holding the numbering in a Ref keeps its attributes alive while change reads them.
  pf::Ref<LWLineNumbering> numbering = borrowedOwner_ ? borrowedOwner_->getCurrentLineNumbering() : nullptr;
  if (!numbering || !numbering->attributes()) return;
  pf::Ref<LWLineNumberingAttributes> changed = change(*numbering->attributes());
  if (changed) borrowedOwner_->setCurrentLineNumbering(numbering->lineNumberingBySettingAttributes(changed));
}

// Does not use sendChanged, which gives up when there are no attributes, just the state from which
// this popup has to turn numbering on.
void LWLineNumberingAttributesPanel::restartModePopupAction() {
  if (!borrowedOwner_) return;
  auto* mode = dynamic_cast<LWLineNumberingRestartMode*>(restartModePopup->enumValue());
  if (!mode) return borrowedOwner_->setCurrentLineNumbering(LWLineNumbering::noLineNumbering());
  pf::Ref<LWLineNumbering> numbering = borrowedOwner_->getCurrentLineNumbering();
  pf::Ref<LWLineNumberingAttributes> attributes(numbering ? numbering->attributes() : nullptr);
  // Going from "None" to a mode starts from the defaults; going from one mode to another keeps the
  // other settings.
  if (!attributes) attributes = LWLineNumberingAttributes::defaultLineNumberingAttributes();
  borrowedOwner_->setCurrentLineNumbering(
      LWLineNumbering::lineNumberingWithAttributes(attributes->lineNumberingAttributesBySettingRestartMode(mode)));
}

// The start number is not part of the attributes, so it goes to the owner by a call of its own.
void LWLineNumberingAttributesPanel::startAtAction(int32_t value) {
  if (borrowedOwner_) borrowedOwner_->setCurrentLineNumberingStartAt(value);
}

void LWLineNumberingAttributesPanel::incrementAction(int32_t value) {
  sendChanged([value](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingIncrement(pf::box(value));
  });
}

// The value is read before the change is made; if it is missing or of another class the cast gives
// null, which is passed on as the new type. The other popup actions that cast work the same way.
void LWLineNumberingAttributesPanel::numberingTypePopupAction() {
  auto* type = dynamic_cast<LWNumericNotationType*>(numberingTypePopup->numbericNotationType());
  sendChanged([type](const LWLineNumberingAttributes& a) { return a.lineNumberingAttributesBySettingNumberingType(type); });
}

void LWLineNumberingAttributesPanel::numberingChannelPopupAction() {
  auto* channel = dynamic_cast<LWLineNumberingChannel*>(numberingChannelPopup->enumValue());
  sendChanged([channel](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingNumberingChannel(channel);
  });
}

// The caption beside the interval stepper follows this choice at the next fill, not here.
void LWLineNumberingAttributesPanel::numberWhatPopupAction() {
  auto* what = dynamic_cast<LWLineNumberingWhat*>(numberWhatPopup->enumValue());
  sendChanged([what](const LWLineNumberingAttributes& a) { return a.lineNumberingAttributesBySettingNumberWhat(what); });
}

// Changes the interval alone. Going down to 1 leaves the first, last and only-numbered settings in
// the attributes, though their boxes are then shown cleared.
void LWLineNumberingAttributesPanel::displayEveryAction(int32_t value) {
  sendChanged([value](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingDisplayEvery(pf::box(value));
  });
}

// One action serves the four boxes. By the time clicked arrives, isChecked already gives the new
// state.
void LWLineNumberingAttributesPanel::checkboxAction(QCheckBox* box) {
  LWBool* on = LWBool::boolWithValue(box->isChecked());
  sendChanged([this, box, on](const LWLineNumberingAttributes& a) {
    if (box == alwaysDisplayFirstCheckbox) return a.lineNumberingAttributesBySettingAlwaysDisplayFirst(on);
    if (box == alwaysDisplayLastCheckbox) return a.lineNumberingAttributesBySettingAlwaysDisplayLast(on);
    if (box == onlyCountNumberedCheckbox) return a.lineNumberingAttributesBySettingOnlyCountNumbered(on);
    // Whatever box was not matched above is taken for the empty-lines one, so a further checkbox
    // needs its own test before this line.
    return a.lineNumberingAttributesBySettingIgnoreEmptyLines(on);
  });
}

void LWLineNumberingAttributesPanel::numberingPositionPopupAction() {
  auto* position = dynamic_cast<LWLineNumberingPosition*>(numberingPositionPopup->enumValue());
  sendChanged([position](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingNumberingPosition(position);
  });
}

// Runs when the field commits its value, in points like the field's formatter.
void LWLineNumberingAttributesPanel::numberingDistanceFromLineAction() {
  const float distance = numberingDistanceFromLineField->floatValue();
  sendChanged([distance](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingNumberingDistanceFromLine(LWFloat::floatWithNumber(distance));
  });
}

void LWLineNumberingAttributesPanel::numberingAlignmentPopupAction() {
  auto* alignment = dynamic_cast<LWLineNumberingAlignment*>(numberingAlignmentPopup->enumValue());
  sendChanged([alignment](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingNumberingAlignment(alignment);
  });
}

// Only the type changes; the width, colour and distance controls are enabled or greyed to match at
// the next fill.
void LWLineNumberingAttributesPanel::seperatorLineTypePopupAction() {
  auto* type = dynamic_cast<LWStrokeType*>(seperatorLineTypePopup->strokeType());
  sendChanged([type](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingSeperatorLineType(type);
  });
}

void LWLineNumberingAttributesPanel::seperatorWeightPopupAction() {
  const float weight = seperatorWeightPopup->lineThickness();
  sendChanged([weight](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingSeperatorWeight(LWFloat::floatWithNumber(weight));
  });
}

void LWLineNumberingAttributesPanel::seperatorColorWellAction() {
  pf::Ref<LWXMLColor> colour(seperatorColorWell->color());
  // Without a colour in the well the numbering keeps the one it has.
  if (!colour) return;
  sendChanged([colour](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingSeperatorColor(colour);
  });
}

void LWLineNumberingAttributesPanel::seperatorDistanceFromLineAction() {
  const float distance = seperatorDistanceFromLineField->floatValue();
  sendChanged([distance](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingSeperatorDistanceFromLine(LWFloat::floatWithNumber(distance));
  });
}

// Stores only what sets the numbers apart from their character style. If the well gives a style, a
// font and a size, and the style reports the font as redundant, only the size is stored.
void LWLineNumberingAttributesPanel::characterWellDidChangeAttributes(LWCharacterAttributesWell*,
                                                                     const pf::Dictionary& attributes) {
  // The given dictionary is const, so the keys are removed from a copy.
  pf::Ref<pf::MutableDictionary> own = attributes.mutableCopy();
  // What the numbers' character style already gives is not stored again.
  if (auto* style = dynamic_cast<LWCharacterStyle*>(own->objectForKey(kCharacterStyleKey)))
    if (pf::Ref<pf::Array> redundant = style->collectRedundentOverrideKeys(own.get()))
      for (const pf::Ref<pf::Object>& key : *redundant) own->removeObjectForKey(pf::stringValue(key.get()));
  // Removed last, because the check above needs the style to find the redundant keys. The style
  // itself is not kept among the numbers' own attributes.
  own->removeObjectForKey(kCharacterStyleKey);
  // own can be captured by reference because sendChanged calls the change before it returns.
  sendChanged([&own](const LWLineNumberingAttributes& a) {
    return a.lineNumberingAttributesBySettingNumberingCharacterAttributes(own.get());
  });
}
