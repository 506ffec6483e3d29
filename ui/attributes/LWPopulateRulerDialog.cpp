/*
 * Asks for a tab kind and spacing, keeps the answers consistent and stores them once confirmed.
 * Each run refills the kind popup, then loads the remembered values, with the fields that depend
 * on the kind set by adjustToTabType(). While the dialog is open, a change of the distance or the
 * indent goes through limitIndent(), and the alignment character is checked when its editing ends.
 * OK takes a pending number, limits the indent, saves and accepts, so the answer methods read
 * plain control values afterwards.
 */
#include "ui/attributes/LWPopulateRulerDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWTextControls.h"

namespace {

const char* const kFirstTabPosition = "LWDefaultFirstTabPosition";
const char* const kDistanceBetweenTabs = "LWDefaultDistanceBetweenTabs";
const char* const kComboTabIndent = "LWDefaultComboTabIndent";
const char* const kShouldClearTabs = "LWDefaultShouldClearTabs";
const char* const kTabLeaderType = "LWDefaultTabLeaderType";

// The reads and writes of this dialog's keys come through here, so the fallback values are
// registered before a key is read: 72 for both lengths, 6 for the combo indent, clearing on,
// leader 0.
pf::UserDefaults& defaults() {
  pf::UserDefaults& d = *pf::UserDefaults::standardUserDefaults();
  auto registered = pf::make<pf::MutableDictionary>();
  registered->setObject(pf::Number::withFloat(72), kFirstTabPosition);
  registered->setObject(pf::Number::withFloat(72), kDistanceBetweenTabs);
  registered->setObject(pf::Number::withFloat(6), kComboTabIndent);
  registered->setObject(pf::Number::withBool(true), kShouldClearTabs);
  registered->setObject(pf::Number::withLongLong(0), kTabLeaderType);
  d.registerDefaults(*registered);
  return d;
}

// Returns the widget it was given, so that making, naming and storing a control fit in one
// expression.
template <class W>
W* named(W* widget, const char* name, const char* accessibleKey) {
  widget->setObjectName(name);
  widget->setAccessibleName(localized(accessibleKey));
  return widget;
}

}  // namespace

LWTabLeaderTypePopup::LWTabLeaderTypePopup(QWidget* parent) : LWEnumPopup(parent) {
  setObjectName("tabLeadTypePopup");
  setAccessibleName(titleOf("Leader"));
  setupWithEnumClass(LWTabLeaderType::allInstances(), QString(), false, QString());
}

LWTabLeaderType* LWTabLeaderTypePopup::tabLeaderType() const { return dynamic_cast<LWTabLeaderType*>(enumValue()); }

LWPopulateRulerDialog::LWPopulateRulerDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("PopulateRulerDialog");
  setWindowTitle(localized("Add Tab Stops"));
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  column->addLayout(form);
  tabTypePopup = named(new LWValuePopup(this), "tabTypePopup", "Tab Kind:");
  auto lengths = pf::make<LWMeasureUnitFormatter>();
  auto length = [&](const char* name, const char* key) {
    auto* field = named(new LWNumberField(this), name, key);
    field->setFormatter(lengths);
    field->setAllowsNegative(false);
    return field;
  };
  firstTabPositionField = length("firstTabPositionField", "First Tab:");
  distanceBetweenTabsField = length("distanceBetweenTabsField", "Distance Between Tabs:");
  indentTabIndentField = named(new LWNumberField(this), "indentTabIndentField", "Combo Indent:");
  // The combo indent has a formatter of its own and may be negative, so the limit below works on
  // its size and keeps its sign.
  indentTabIndentField->setFormatter(pf::make<LWMeasureUnitFormatter>(0, false, true, 3, true));
  indentTabIndentField->setAllowsNegative(true);
  decimalTabAlignmentCharacter =
      named(new QLineEdit(this), "decimalTabAlignmentCharacter", "Alignment Character:");
  tabLeadTypePopup = new LWTabLeaderTypePopup(this);
  cleanAllTabsOfSameTypeCheckbox = named(new QCheckBox(localized("Remove existing tabs of this kind"), this),
                                         "cleanAllTabsOfSameTypeCheckbox", "Remove existing tabs of this kind");
  form->addRow(localized("Tab Kind:"), tabTypePopup);
  form->addRow(localized("First Tab:"), firstTabPositionField);
  form->addRow(localized("Distance Between Tabs:"), distanceBetweenTabsField);
  form->addRow(localized("Combo Indent:"), indentTabIndentField);
  form->addRow(localized("Alignment Character:"), decimalTabAlignmentCharacter);
  form->addRow(localized("Leader:"), tabLeadTypePopup);
  form->addRow(cleanAllTabsOfSameTypeCheckbox);
  // The checkbox row spans both columns and has no label item, so it is passed over.
  for (int row = 0; row < form->rowCount(); ++row)
    if (auto* item = form->itemAt(row, QFormLayout::LabelRole))
      if (auto* label = qobject_cast<QLabel*>(item->widget()))
        label->setBuddy(form->itemAt(row, QFormLayout::FieldRole)->widget());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // A value being typed is taken first.
    for (LWNumberField* field : {firstTabPositionField.data(), distanceBetweenTabsField.data(),
                                 indentTabIndentField.data()})
      if (field->hasFocus()) field->commitText();
    // The limit follows the commits because a distance just taken may be smaller than the indent.
    // Saving comes before accept(), so a caller reacting to accepted() finds the defaults already
    // updated.
    limitIndent();
    saveDefaults();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(tabTypePopup, &LWValuePopup::chosen, this, [this] { adjustToTabType(); });
  // A smaller distance can push the indent over its limit: with an indent of 40, a distance
  // lowered from 72 to 30 brings the indent down to 30.
  connect(distanceBetweenTabsField, &LWNumberField::committed, this, [this] { limitIndent(); });
  connect(indentTabIndentField, &LWNumberField::committed, this, [this] { limitIndent(); });
  connect(decimalTabAlignmentCharacter, &QLineEdit::editingFinished, this,
          [this] { decimalTabAlignmentCharacterAction(); });
  setupTabTypePopup();
}

void LWPopulateRulerDialog::setupTabTypePopup() {
  // Refilling changes the current item, which is not a choice by the user.
  const QSignalBlocker blocker(tabTypePopup);
  tabTypePopup->removeAllItems();
  // The combo's second half is never offered on its own.
  for (int32_t value : {0, 2, 3, 4, 5, 6}) {
    LWTabType* type = LWTabType::tabTypeWithValue(value);
    tabTypePopup->addValueItem(toQString(type->stringDescription()), pf::Ref<pf::Object>(type));
  }
}

void LWPopulateRulerDialog::runDialogWithTabType(int32_t typeValue, bool rtl) {
  isRTL_ = rtl;
  setupTabTypePopup();
  adjustToDefault(typeValue);
  setWindowModality(Qt::WindowModal);
  open();
  raise();
  activateWindow();
}

LWTabType* LWPopulateRulerDialog::tabType() const { return dynamic_cast<LWTabType*>(tabTypePopup->selectedObject()); }
float LWPopulateRulerDialog::firstTabPosition() const { return firstTabPositionField->floatValue(); }
float LWPopulateRulerDialog::distanceBetweenTabs() const { return distanceBetweenTabsField->floatValue(); }
float LWPopulateRulerDialog::indentTabIndent() const { return indentTabIndentField->floatValue(); }

void LWPopulateRulerDialog::adjustToDefault(int32_t typeValue) {
  // Set before adjustToTabType(), which shows it for decimal tabs. The kind is selected before
  // that call too, because the method reads it back from the popup.
  lastValidDecimalCharacter_ = QString(QChar(LWTab::defaultAlignmentCharacter()));
  tabTypePopup->selectObject(LWTabType::tabTypeWithValue(typeValue));
  adjustToTabType();
  pf::UserDefaults& d = defaults();
  // The combo indent is not loaded here: adjustToTabType() has already filled it to suit the kind.
  firstTabPositionField->setFloatValue(d.floatForKey(kFirstTabPosition));
  distanceBetweenTabsField->setFloatValue(d.floatForKey(kDistanceBetweenTabs));
  cleanAllTabsOfSameTypeCheckbox->setChecked(d.boolForKey(kShouldClearTabs));
  tabLeadTypePopup->setEnumValue(LWTabLeaderType::tabLeaderTypeWithValue(int32_t(d.integerForKey(kTabLeaderType))));
}

void LWPopulateRulerDialog::adjustToTabType() {
  LWTabType* type = tabType();
  if (!type) return;
  const int32_t v = type->value();
  // An unknown kind leaves both dependent fields as they are.
  if (v < 0 || v > 6) return;
  const bool combo = v == 0 || v == 1;
  // Other kinds show 0. Going back to the combo kind brings the saved indent, not one typed before
  // the change.
  indentTabIndentField->setFloatValue(combo ? defaults().floatForKey(kComboTabIndent) : 0);
  indentTabIndentField->setEnabled(combo);
  // The member keeps the character while the field is cleared for another kind, so it returns when
  // kind 6 is chosen again.
  decimalTabAlignmentCharacter->setText(v == 6 ? lastValidDecimalCharacter_ : QString());
  decimalTabAlignmentCharacter->setEnabled(v == 6);
}

float LWPopulateRulerDialog::limitIndentTabIndentValue() const {
  LWTabType* type = tabType();
  if (!type || type->value() != 0) return 0;
  const float i = indentTabIndentField->floatValue(), d = distanceBetweenTabsField->floatValue();
  // With a distance of 72, an indent of 50 stays 50, 100 becomes 72 and -100 becomes -72.
  return std::abs(i) <= d ? i : std::copysign(d, i);
}

void LWPopulateRulerDialog::limitIndent() { indentTabIndentField->setFloatValue(limitIndentTabIndentValue()); }

void LWPopulateRulerDialog::decimalTabAlignmentCharacterAction() {
  const QString text = decimalTabAlignmentCharacter->text();
  // size() counts UTF-16 units, which matches the single char16_t that saveDefaults() stores.
  if (text.size() == 1) {
    lastValidDecimalCharacter_ = text;
    return;
  }
  // Typing "ab" keeps "a", while an empty field gets the last valid character back. Both cases
  // beep.
  if (text.size() > 1) lastValidDecimalCharacter_ = text.left(1);
  decimalTabAlignmentCharacter->setText(lastValidDecimalCharacter_);
  pf::beep();
}

void LWPopulateRulerDialog::saveDefaults() {
  LWTabType* type = tabType();
  // With no kind selected 2 is used, which skips both of the kind-specific values below.
  const int32_t v = type ? type->value() : 2;
  pf::UserDefaults& d = defaults();
  if (v == 6 && !lastValidDecimalCharacter_.isEmpty())
    LWTab::setDefaultAlignmentCharacter(char16_t(lastValidDecimalCharacter_.front().unicode()));
  // Other kinds show an indent of 0, which must not replace the remembered one.
  if (v == 0 || v == 1) d.setFloat(indentTabIndent(), kComboTabIndent);
  d.setBool(shouldRemoveTabs(), kShouldClearTabs);
  d.setFloat(firstTabPosition(), kFirstTabPosition);
  d.setFloat(distanceBetweenTabs(), kDistanceBetweenTabs);
  LWTabLeaderType* leader = tabLeaderType();
  d.setInteger(leader ? leader->value() : 0, kTabLeaderType);
}
