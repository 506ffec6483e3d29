/*
 * Offers stroke types as small pictures and stroke weights as points or percentages, with a modal
 * panel for weights typed by hand. A weight travels as an LWAbsorelativeFloat, a number plus a
 * flag that tells points from percent. When "Other..." is selected,
 * getStrokeWeightWithCurrentValue runs the panel and passes the answer to setStrokeWeight, which
 * rebuilds the menu around otherValue_ if no item matches. The panel converts the typed number
 * when the user switches units, using the font size and factor stored for that prompt.
 */
#include "ui/attributes/LWStrokePopups.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "layout/strikes/LWStrokeDrawing.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWGraphicsWidget.h"
#include "ui/attributes/LWPalettesDisabling.h"
#include "ui/attributes/LWSmallValuePopups.h"

// Type 0 has no picture and gives a null image. The 90 by 12 size matches the icon size set by
// LWStrokeTypePopup, so the two should change together.
QImage LWMenuImageForStrokeType(int32_t strokeType) {
  if (strokeType == 0) return QImage();
  return LWDrawPicture(
      pf::Size{90, 12}, 2.0,
      [strokeType](pf::GraphicsContext& context) {
        LWDrawStroke(context, strokeType, 2, 0, 0, 0, 2, 6, 88, 6, true, 0, false);
      },
      true);
}

// ---- Stroke types -------------------------------------------------------------------------------------------------

LWStrokeTypePopup::LWStrokeTypePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("strokeTypePopup");
  setAccessibleName(titleOf("Stroke Type"));
  setIconSize(QSize(90, 12));
  configureMenu();
}

void LWStrokeTypePopup::configureMenu() {
  removeAllItems();
  addAnyItem("<any stroke type>");
  // The default flag merely retitles the item for type 0; it shows nothing unless the none flag is
  // set too.
  if (showsNoneItem_)
    addValueItem(titleOf(showsDefaultItem_ ? "Default" : "None"), pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(0)));
  // Starts at 1 because type 0 has no picture and gets a text item above.
  for (int32_t value = 1; value <= 9; ++value)
    addValueItem(QString(), QIcon(QPixmap::fromImage(LWMenuImageForStrokeType(value))),
                 pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(value)));
  // The pictures carry no text: the items are named for screen readers.
  for (int i = 0; i < itemCount(); ++i)
    if (auto* type = dynamic_cast<LWStrokeType*>(objectAtIndex(i)); type && type->value() > 0)
      setItemData(i, type->value() == 1 ? titleOf("Solid") : titleOf("Dashed"), Qt::AccessibleTextRole);
}

// An unchanged flag returns early, which spares redrawing nine pictures.
void LWStrokeTypePopup::setShowsNoneItem(bool show) {
  if (show == showsNoneItem_) return;
  showsNoneItem_ = show;
  configureMenu();
}

void LWStrokeTypePopup::setShowsDefaultItem(bool show) {
  if (show == showsDefaultItem_) return;
  showsDefaultItem_ = show;
  configureMenu();
}

// ---- The absolute-or-relative panel ---------------------------------------------------------------------------------

LWAbsorelativeGetterPanel::LWAbsorelativeGetterPanel(QWidget* parent) : QDialog(parent) {
  setObjectName("AbsorelativeGetterPanel");
  auto* layout = new QFormLayout(this);
  caption_ = new QLabel(this);
  field_ = new QLineEdit(this);
  field_->setObjectName("absorelativeField");
  absoluteRelativePopup_ = new QComboBox(this);
  absoluteRelativePopup_->setObjectName("absoluteRelativePopup");
  // Position carries the meaning: index 0 is absolute and index 1 relative. The titles are blank
  // until getAbsorelativeFloat fills them in for each prompt.
  absoluteRelativePopup_->addItem(QString());
  absoluteRelativePopup_->addItem(QString());
  auto* row = new QWidget(this);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->addWidget(field_);
  rowLayout->addWidget(absoluteRelativePopup_);
  layout->addRow(caption_, row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The activated signal comes from a user's choice and not from setCurrentIndex, so preparing the
  // panel does not convert the initial number.
  connect(absoluteRelativePopup_, qOverload<int>(&QComboBox::activated), this,
          [this](int) { absoluteRelativePopupChanged(); });
}

// Returns null when the panel is cancelled or the text is unreadable or negative; 0 is accepted.
// The panel can be asked again, since each call sets the titles, number, unit and conversion base
// anew.
pf::Ref<LWAbsorelativeFloat> LWAbsorelativeGetterPanel::getAbsorelativeFloat(
    const LWAbsorelativeFloat& initial, const QString& panelTitle, const QString& caption, const QString& absoluteTitle,
    const QString& relativeTitle, float referenceFontSize, float factor) {
  // Stored before exec, because absoluteRelativePopupChanged needs them while the dialog is open.
  referenceFontSize_ = referenceFontSize;
  convertionFactor_ = factor;
  setWindowTitle(panelTitle);
  caption_->setText(caption);
  field_->setAccessibleName(caption);
  absoluteRelativePopup_->setAccessibleName(caption);
  absoluteRelativePopup_->setItemText(0, absoluteTitle);
  absoluteRelativePopup_->setItemText(1, relativeTitle);
  lastIsAbsolute_ = initial.isAbsolute();
  absoluteRelativePopup_->setCurrentIndex(lastIsAbsolute_ ? 0 : 1);
  field_->setText(LWPlainNumberText(initial.value()));
  field_->selectAll();
  field_->setFocus();
  int result;
  {
    LWPalettesDisabled disabled;
    result = exec();
  }
  if (result != QDialog::Accepted) return nullptr;
  bool ok = false;
  const float value = field_->text().trimmed().toFloat(&ok);
  // A number that cannot be read gives no weight: nothing is applied.
  if (!ok || value < 0) return nullptr;
  return LWAbsorelativeFloat::absorelativeFloatWithValue(value, absoluteRelativePopup_->currentIndex() == 0);
}

// Rewrites the number so that it means the same weight in the new unit. With a font size of 12 and
// a factor of 0.5 the base is 6: 50 percent becomes 3 points, and 3 points become 50 percent
// again. The field keeps three decimals, so switching back and forth can round.
void LWAbsorelativeGetterPanel::absoluteRelativePopupChanged() {
  const bool absolute = absoluteRelativePopup_->currentIndex() == 0;
  // Choosing the unit already shown must not convert the number a second time.
  if (absolute == lastIsAbsolute_) return;
  bool ok = false;
  double v = field_->text().trimmed().toDouble(&ok);
  // Updated even when the text is unreadable, so that the next switch starts from the unit really
  // shown.
  lastIsAbsolute_ = absolute;
  if (!ok) return;
  const double base = double(referenceFontSize_) * convertionFactor_;
  // A base of 0 would mean dividing by zero on the way to percent, so the number then stays as it
  // is.
  if (absolute)
    v = v / 100 * base;
  else if (base != 0)
    v = v / base * 100;
  field_->setText(LWPlainNumberText(v));
}

// ---- Stroke weights ------------------------------------------------------------------------------------------------

LWStrokeWeightAbsorelativePopup::LWStrokeWeightAbsorelativePopup(QWidget* parent)
    : LWValuePopup(parent), otherValue_(LWAbsorelativeFloat::absorelativeFloatWithValue(112, false)) {
  setObjectName("strokeWeightPopup");
  setAccessibleName(titleOf("Stroke Weight"));
  configureMenu();
}

LWStrokeWeightAbsorelativePopup::~LWStrokeWeightAbsorelativePopup() = default;

// Null is ignored, so otherValue_ stays set and configureMenu can read it without a check. The
// menu shows the new value at its next rebuild.
void LWStrokeWeightAbsorelativePopup::setOtherValue(pf::Ref<LWAbsorelativeFloat> value) {
  if (value) otherValue_ = std::move(value);
}

void LWStrokeWeightAbsorelativePopup::configureMenu() {
  removeAllItems();
  addAnyItem("<any stroke weight>");
  auto absolute = [](float v) { return LWAbsorelativeFloat::absorelativeFloatWithValue(v, true); };
  auto relative = [](float v) { return LWAbsorelativeFloat::absorelativeFloatWithValue(v, false); };
  addValueItem(titleOf("Hairline"), absolute(0.05f));
  addSeparatorItem();
  const char* const tenths[] = {"0.1 pt", "0.2 pt", "0.3 pt", "0.4 pt", "0.5 pt"};
  for (int i = 0; i < 5; ++i) addValueItem(titleOf(tenths[i]), absolute(0.1f * float(i + 1)));
  addSeparatorItem();
  const char* const points[] = {"1 pt", "2 pt", "3 pt", "4 pt", "5 pt"};
  for (int i = 0; i < 5; ++i) addValueItem(titleOf(points[i]), absolute(float(i + 1)));
  addSeparatorItem();
  const std::pair<const char*, float> percents[] = {{"25%", 25},   {"50%", 50},   {"100%", 100},
                                                    {"125%", 125}, {"150%", 150}, {"200%", 200}};
  for (const auto& [title, value] : percents) addValueItem(titleOf(title), relative(value));
  addSeparatorItem();
  // The title is rounded for display while the item carries the exact weight: 0.75 points reads
  // "0.75 pt" and the initial 112 percent reads "112.0%".
  const QString otherTitle =
      otherValue_->isAbsolute()
          ? toQString(pf::String::format(pf::localizedString("%.2f pt"), double(otherValue_->value())))
          : toQString(pf::String::format(pf::localizedString("%.1f%%"), double(otherValue_->value())));
  addValueItem(otherTitle, otherValue_);
  addSelfItem(titleOf("Other..."));
}

// A weight found in the menu is simply selected. One the menu lacks, say 3.5 points, replaces the
// single remembered value above "Other...", so the weight that was there before is lost. An object
// of another kind clears the selection.
void LWStrokeWeightAbsorelativePopup::setStrokeWeight(const pf::Object* weight) {
  const int index = indexOfObject(weight);
  if (index >= 0 || !weight) return setCurrentIndex(index);
  auto* value = dynamic_cast<const LWAbsorelativeFloat*>(weight);
  if (!value) return setCurrentIndex(-1);
  // Makes an own copy, as the argument is a const pointer that this popup does not own.
  otherValue_ = LWAbsorelativeFloat::absorelativeFloatWithValue(value->value(), value->isAbsolute());
  configureMenu();
  setCurrentIndex(indexOfObject(otherValue_.get()));
}

pf::Ref<pf::Object> LWStrokeWeightAbsorelativePopup::getStrokeWeightWithCurrentValue(const LWAbsorelativeFloat* current,
                                                                                    float fontSize, float factor) {
  // Without "Other..." selected there is no prompt, and the object of the selected item is the
  // answer.
  if (!isSelfItem(currentIndex())) return pf::Ref<pf::Object>(selectedObject());
  // With no current weight the panel starts at 100 percent.
  pf::Ref<LWAbsorelativeFloat> initial =
      current ? LWAbsorelativeFloat::absorelativeFloatWithValue(current->value(), current->isAbsolute())
              : LWAbsorelativeFloat::absorelativeFloatWithValue(100, false);
  LWAbsorelativeGetterPanel panel(window());
  pf::Ref<LWAbsorelativeFloat> answer =
      panel.getAbsorelativeFloat(*initial, titleOf("Other Stroke Weight"), titleOf("Stroke Weight"), titleOf("Points"),
                                 titleOf("Percent"), fontSize, factor);
  // Runs after a cancel too: the selection returns to the current weight instead of resting on
  // "Other...", while the null answer tells the caller that nothing was chosen.
  setStrokeWeight(answer ? answer.get() : current);
  return answer;
}
