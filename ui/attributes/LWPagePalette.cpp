/*
 * Fills the page palette's controls from the attributes of the current page editor and sends edits
 * back to it as key and value pairs. A controller reads one attribute set and hands its first, odd
 * and even parts to three forms shown as tabs, while a separate dialog edits margins and
 * orientation through the same controller. An edit in a form is sent under an odd-page key, which
 * the controller converts to the form's page type before it reaches the editor. The controls must
 * be built before values are read into them, and reading back must not count as a user's edit.
 */
#include "ui/attributes/LWPagePalette.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "layout/text/LWEffectivePageAttributes.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/objects/LWMissingImage.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageBackgroundImage.h"
#include "model/values/LWPageNumberType.h"
#include "model/values/LWPageRangeStartOn.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWGraphicsWidget.h"
#include "ui/attributes/LWPalettesDisabling.h"
#include "ui/attributes/LWTextControls.h"

namespace {

// Returns the widget it was given, so a control can be created, named and stored in one
// expression. The object name is a fixed identifier, while the accessible name is looked up as a
// localized text.
template <class W>
W* named(W* widget, const char* name, const char* accessibleKey) {
  widget->setObjectName(name);
  widget->setAccessibleName(localized(accessibleKey));
  return widget;
}

// Each label of a form names its control for the keyboard and assistive technology.
void labelBuddies(QFormLayout* form) {
  // Rows added as one spanning widget or layout, such as a lone checkbox, have no label item and
  // are passed over.
  for (int row = 0; row < form->rowCount(); ++row)
    if (auto* item = form->itemAt(row, QFormLayout::LabelRole))
      if (auto* label = qobject_cast<QLabel*>(item->widget()))
        if (QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole)) {
          QWidget* w = field->widget();
          // A field cell can hold a layout instead of a widget, as the height rows do with a
          // number field and a stepper. The first widget in it becomes the buddy, so the label of
          // "Header Height" leads to the number field.
          if (!w && field->layout() && field->layout()->count() > 0) w = field->layout()->itemAt(0)->widget();
          if (w) label->setBuddy(w);
        }
}

// An attribute that is absent counts as off, and in the next helper an absent length counts as 0
// points, so the forms can pass attribute values on without testing them first.
bool isOn(const LWBool* value) { return value && value->boolValue(); }
float pointsOf(const LWFloat* value) { return value ? value->floatValue() : 0; }

// A stepper beside a height field: 2 to 500 points in steps of 4.
QSpinBox* heightStepper(QWidget* parent, const char* name, const char* accessibleKey) {
  auto* stepper = named(new QSpinBox(parent), name, accessibleKey);
  stepper->setRange(2, 500);
  stepper->setSingleStep(4);
  // Without keyboard tracking a typed number is reported once editing ends. With it, typing 120
  // could send 12 on the way and change the document for each digit.
  stepper->setKeyboardTracking(false);
  stepper->setFixedWidth(20);
  return stepper;
}

// Accepts null because the controls are held by guarded pointers, which are empty before the
// surface is built and after Qt has destroyed the widget.
void enable(QWidget* widget, bool on) {
  if (widget) widget->setEnabled(on);
}

void setChecked(QAbstractButton* button, bool on) {
  if (!button) return;
  // The blocker keeps a value that is being read in from being signalled as a change. It is
  // released when the function returns, so later clicks are reported as usual.
  const QSignalBlocker blocker(button);
  button->setChecked(on);
}

// A switched-off height shows 0, below the stepper's range while it is on.
void setStepper(QSpinBox* stepper, bool on, float points) {
  if (!stepper) return;
  const QSignalBlocker blocker(stepper);
  // The minimum has to change before the value: with the range still starting at 2, setting 0
  // would be clamped to 2. While on, 36.6 points show as 37, 0.5 as 2 and 700 as 500. The clamping
  // affects the stepper alone; the number field beside it gets the unclamped height.
  stepper->setMinimum(on ? 2 : 0);
  stepper->setValue(on ? int(std::lround(std::clamp(points, 2.0f, 500.0f))) : 0);
}

}  // namespace

// ---- The page number notation popup ---------------------------------------------------------------------------------

LWPageNumberTypePopup::LWPageNumberTypePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("pageNumberTypePopup");
  setAccessibleName(titleOf("Page Numbers"));
  struct Row {
    const char* key;
    const char16_t* samples;
    int32_t value;
  };
  // The value is what gets stored, and it is not the row's position: the second row, small Roman,
  // has value 2 and the third, Roman capitals, has value 1. Rows can be reordered freely, but
  // changing a value changes which numbering a row selects.
  static const Row rows[] = {
      {"Arabic (1, 2, 3, 4)", u"", 0},
      {"Roman (i, ii, iii, iv)", u"", 2},
      {"Roman caps (I, II, III, IV)", u"", 1},
      {"Latin (a, b, c, d)", u"", 5},
      {"Latin caps (A, B, C, D)", u"", 4},
      {"Hebrew (%@, %@, %@)", u"\u05D0\u05D1\u05D2", 3},
      {"Arabic Indic (%@, %@, %@)", u"\u0666\u0665\u0661", 6},
      {"Persian (%@, %@, %@)", u"\u06F1\u06F5\u06F6", 7},
      {"Greek (%@%@, %@%@, %@%@)", u"\u03B1\u0374\u03B2\u0374\u03B3\u0374", 8},
      {"Greek (academy) (%@, %@, %@)", u"\u03B1\u03B2\u03B3", 9},
  };
  for (const Row& row : rows) {
    // The format is filled with one sample character per "%@", in order.
    QString title = titleOf(row.key);
    // Each pass replaces the first placeholder left, so the samples land in order. The Hebrew row
    // has three placeholders and three letters; the first Greek row has six of each, with every
    // letter followed by its numeral sign. Rows with an empty sample string skip the loop and keep
    // their title as it is. A sample must fit in one UTF-16 unit, since it is inserted as a single
    // QChar.
    for (const char16_t* c = row.samples; *c; ++c) {
      const int at = title.indexOf(QStringLiteral("%@"));
      // A translated title may hold fewer placeholders than the key; the samples left over are
      // then dropped.
      if (at < 0) break;
      title.replace(at, 2, QString(QChar(*c)));
    }
    addValueItem(title, pf::Ref<pf::Object>(LWPageNumberType::pageNumberTypeWithValue(row.value)));
  }
}

// Gives null when the popup has no selected object or one of another type. The controller's send
// ignores a null value, so the action needs no test of its own.
LWPageNumberType* LWPageNumberTypePopup::pageNumberType() const {
  return dynamic_cast<LWPageNumberType*>(selectedObject());
}

void LWPageNumberTypePopup::setPageNumberType(const LWPageNumberType* type) { selectObject(type); }

// ---- Background images ----------------------------------------------------------------------------------------------

LWBackgroundImagePositioningPopup::LWBackgroundImagePositioningPopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("backgroundImagePositioningPopup");
  setAccessibleName(titleOf("Positioning:"));
  // The popup's items follow the order of this array. The cast below is unchecked, so the array
  // must hold positioning objects and nothing else.
  const pf::Ref<pf::Array> placements = LWBackgroundImagePositioning::allInstances();
  for (const pf::Ref<pf::Object>& value : *placements) {
    auto* positioning = static_cast<LWBackgroundImagePositioning*>(value.get());
    // The picture is requested at this widget's device pixel ratio when the popup is made, and it
    // is not requested again if the popup later moves to a screen with another ratio.
    const QImage picture = LWInterfaceImage(positioning->imageDescription().utf8().c_str(), devicePixelRatioF());
    addValueItem(titleOf(positioning->stringDescription().utf8().c_str()), QIcon(QPixmap::fromImage(picture)), value);
  }
}

// The result can be null when nothing suitable is selected; the form's positioning action tests
// for that before it builds a new image value.
LWBackgroundImagePositioning* LWBackgroundImagePositioningPopup::backgroundImagePositioning() const {
  return dynamic_cast<LWBackgroundImagePositioning*>(selectedObject());
}

void LWBackgroundImagePositioningPopup::setBackgroundImagePositioning(const LWBackgroundImagePositioning* positioning) {
  selectObject(positioning);
}

QString LWChooseBackgroundImageFile(QWidget* parent) {
  QStringList patterns;
  // Builds the filter from the formats the installed Qt image plugins can read, for example "*.png
  // *.jpg", so the list differs with the plugins present. A cancelled dialog returns an empty
  // path, which LWBackgroundImageFromFile turns into null.
  for (const QByteArray& format : QImageReader::supportedImageFormats()) patterns << "*." + QString::fromLatin1(format);
  return QFileDialog::getOpenFileName(parent, localized("Choose a Background Image"), QString(),
                                      localized("Images") + " (" + patterns.join(' ') + ")", nullptr,
                                      QFileDialog::DontUseNativeDialog);
}

pf::Ref<LWPageBackgroundImage> LWBackgroundImageFromFile(const QString& path, LWBackgroundImagePositioning* positioning,
                                                        float alpha) {
  // Null is the one failure result, for a cancelled choice as well as for a file that could not be
  // used. Callers take it as "leave the document as it is".
  if (path.isEmpty()) return nullptr;
  pf::Ref<LWImageData> data = LWImageData::initWithFilePath(fromQString(path));
  // Bytes no image reader takes would draw as the missing-image placeholder on every page.
  if (!data || data->image() == LWMissingImage::missingImage()) return nullptr;
  // The image is named after the file without its folder and last suffix, so "paper.light.png"
  // becomes "paper.light". This is the name the form shows beside its button.
  return pf::make<LWPageBackgroundImage>(fromQString(QFileInfo(path).completeBaseName()), data, positioning, alpha);
}

// ---- The form of one page type --------------------------------------------------------------------------------------

LWSpreadPartAttributesUIController::LWSpreadPartAttributesUIController(LWSpreadPartAttributesUIControllerOwner* owner)
    : owner_(owner), attributes_(LWSpreadPartAttributes::defaultSpreadPart()) {
  // The callback captures this form, so the returned token must be kept and removed before the
  // form goes. The attributes start as the default part, which lets reAdjust read them before any
  // were set.
  measureObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("lwmeasureUnitsChanged"), nullptr, [this](const pf::Notification&) { measureUnitsChanged(); });
}

LWSpreadPartAttributesUIController::~LWSpreadPartAttributesUIController() {
  // The observer goes first, so that no change of units can reach a form that is being taken
  // apart. The view pointer is empty if Qt already destroyed the view along with its parent, and
  // deleting null does nothing.
  pf::NotificationCenter::defaultCenter().removeObserverToken(measureObserver_);
  // The view's controls call the form: they go with it (a tab view showing it holds it by a guarded pointer).
  delete view_.data();
}

QWidget* LWSpreadPartAttributesUIController::view() {
  // The view is built on the first call and returned unchanged afterwards. If a parent widget has
  // destroyed it in the meantime the guarded pointer is empty, and the next call builds a new view
  // with new controls.
  if (view_) return view_;
  auto* v = new QWidget();
  v->setObjectName("spreadPartForm");
  v->setAccessibleName(localized("Header and Footer"));
  auto* column = new QVBoxLayout(v);
  column->setContentsMargins(4, 4, 4, 4);
  editingCaption = named(new QLabel(v), "editingCaption", "Editing");
  column->addWidget(editingCaption);
  auto* form = new QFormLayout();
  column->addLayout(form);
  auto lengths = pf::make<LWMeasureUnitFormatter>();
  // Builds one checkbox row and one height row, and fills the guarded pointers passed by
  // reference. It must run before the connections below, which use those pointers. Field and
  // stepper share one accessible name because they edit the same height.
  auto row = [&](const char* checkboxKey, const char* name, QPointer<QCheckBox>& box, QPointer<LWNumberField>& field,
                 const char* fieldName, const char* fieldKey, QPointer<QSpinBox>& stepper, const char* stepperName) {
    box = named(new QCheckBox(localized(checkboxKey), v), name, checkboxKey);
    field = named(new LWNumberField(v), fieldName, fieldKey);
    field->setFormatter(lengths);
    field->setAllowsNegative(false);
    stepper = heightStepper(v, stepperName, fieldKey);
    auto* line = new QHBoxLayout();
    line->addWidget(field);
    line->addWidget(stepper);
    form->addRow(box);
    form->addRow(localized(fieldKey), line);
  };
  row("Header", "headerCheckbox", headerCheckbox, headerHeight, "headerHeight", "Header Height", headerHeightStepper,
      "headerHeightStepper");
  row("Footer", "footerCheckbox", footerCheckbox, footerHeight, "footerHeight", "Footer Height", footerHeightStepper,
      "footerHeightStepper");
  imageCheckbox = named(new QCheckBox(localized("Background Image"), v), "imageCheckbox", "Background Image");
  imageNameCaption = named(new QLabel(v), "imageNameCaption", "Image");
  imageSelectButton = named(new QPushButton(localized("Choose…"), v), "imageSelectButton", "Choose a Background Image");
  // An auto-default button in a dialog can be pressed by the Enter key; switching this off keeps
  // Enter in a nearby field from opening the file chooser.
  imageSelectButton->setAutoDefault(false);
  auto* imageLine = new QHBoxLayout();
  imageLine->addWidget(imageNameCaption, 1);
  imageLine->addWidget(imageSelectButton);
  imagePositioningPopup = new LWBackgroundImagePositioningPopup(v);
  imageAlphaField = named(new QSpinBox(v), "imageAlphaField", "Opacity:");
  imageAlphaField->setRange(0, 100);
  imageAlphaField->setSuffix(" %");
  imageAlphaField->setKeyboardTracking(false);
  imageAlphaSlider = named(new QSlider(Qt::Horizontal, v), "imageAlphaSlider", "Opacity:");
  imageAlphaSlider->setRange(0, 100);
  // With tracking off the slider reports its value when the handle is released, so one drag sends
  // one opacity change and not a stream of them.
  imageAlphaSlider->setTracking(false);
  auto* alphaLine = new QHBoxLayout();
  alphaLine->addWidget(imageAlphaField);
  alphaLine->addWidget(imageAlphaSlider, 1);
  form->addRow(imageCheckbox);
  form->addRow(imageLine);
  form->addRow(localized("Positioning:"), imagePositioningPopup);
  form->addRow(localized("Opacity:"), alphaLine);
  backgroundColor = named(new LWColorWell(v), "backgroundColor", "Background");
  form->addRow(localized("Background"), backgroundColor);
  labelBuddies(form);
  // The checkboxes are connected through clicked, which a user's click emits and setChecked from
  // code does not. The view is the context object of these connections, so they end when it is
  // destroyed, before the captured form becomes invalid.
  QObject::connect(imageCheckbox, &QCheckBox::clicked, v, [this] { imageCheckboxAction(); });
  QObject::connect(imageSelectButton, &QPushButton::clicked, v, [this] { imageSelectButtonAction(); });
  QObject::connect(imagePositioningPopup, &LWValuePopup::chosen, v, [this] { imagePositioningPopupAction(); });
  // The field and the slider lead to the same action. reAdjust writes both with their signals
  // blocked, so bringing one into line with the other does not send the opacity again.
  QObject::connect(imageAlphaField, &QSpinBox::valueChanged, v, [this](int percent) { imageAlphaAction(percent); });
  QObject::connect(imageAlphaSlider, &QSlider::valueChanged, v, [this](int percent) { imageAlphaAction(percent); });
  QObject::connect(headerCheckbox, &QCheckBox::clicked, v, [this] { headerCheckboxAction(); });
  QObject::connect(footerCheckbox, &QCheckBox::clicked, v, [this] { footerCheckboxAction(); });
  QObject::connect(headerHeight, &LWNumberField::committed, v, [this] { headerHeightAction(headerHeight->floatValue()); });
  QObject::connect(footerHeight, &LWNumberField::committed, v, [this] { footerHeightAction(footerHeight->floatValue()); });
  QObject::connect(headerHeightStepper, &QSpinBox::valueChanged, v, [this](int points) { headerHeightAction(float(points)); });
  QObject::connect(footerHeightStepper, &QSpinBox::valueChanged, v, [this](int points) { footerHeightAction(float(points)); });
  QObject::connect(backgroundColor, &LWColorWell::colorChosen, v, [this] { backgroundColorAction(); });
  view_ = v;
  // Attributes may have been set while no view existed, when reAdjust had nothing to fill. This
  // call shows them in the new controls.
  reAdjust();
  return v;
}

void LWSpreadPartAttributesUIController::setSpreadPartAttributes(LWSpreadPartAttributes* attributes,
                                                                 bool seperateOddEven, bool enable) {
  // Null stands for the default part, so attributes_ is usable without a test elsewhere in the
  // form. The odd and even flag affects the caption of page type 1 and nothing else here.
  attributes_ = attributes ? pf::Ref<LWSpreadPartAttributes>(attributes) : LWSpreadPartAttributes::defaultSpreadPart();
  seperateOddEven_ = seperateOddEven;
  enabled_ = enable;
  reAdjust();
}

void LWSpreadPartAttributesUIController::measureUnitsChanged() {
  // A field whose value did not change is redrawn in the new unit too.
  for (LWNumberField* field : {headerHeight.data(), footerHeight.data()})
    if (field) field->setFloatValue(55555);
  reAdjust();
}

void LWSpreadPartAttributesUIController::reAdjust() {
  // The first checkbox stands for the whole view: if it is missing, the view has not been built or
  // has been destroyed, and the attributes wait in the form until view() is called.
  if (!headerCheckbox) return;
  const char* caption = nullptr;
  if (pageType_ == 0) caption = "Editing: First Page";
  // The form of page type 1 also serves documents that do not separate odd and even pages, and its
  // caption then speaks of all pages. A page type outside 0 to 2 leaves the caption as it was.
  if (pageType_ == 1) caption = seperateOddEven_ ? "Editing: Odd Page" : "Editing: All Pages";
  if (pageType_ == 2) caption = "Editing: Even Page";
  if (caption && editingCaption) editingCaption->setText(localized(caption));
  // Shows a header or footer. With the part on at 36 points, field and stepper both show 36 and
  // can be edited while the form is enabled. With it off, both show 0 and are disabled, but the
  // stored height is not touched and reappears when the part is switched on again.
  auto part = [&](QCheckBox* box, LWNumberField* field, QSpinBox* stepper, bool on, float height) {
    enable(box, enabled_);
    setChecked(box, on);
    enable(field, on && enabled_);
    enable(stepper, on && enabled_);
    if (field) field->setFloatValue(on ? height : 0);
    setStepper(stepper, on, height);
  };
  part(headerCheckbox, headerHeight, headerHeightStepper, isOn(attributes_->hasHeader()),
       pointsOf(attributes_->headerHeight()));
  part(footerCheckbox, footerHeight, footerHeightStepper, isOn(attributes_->hasFooter()),
       pointsOf(attributes_->footerHeight()));
  if (backgroundColor) {
    backgroundColor->setEnabled(enabled_);
    backgroundColor->setColor(pf::Ref<LWXMLColor>(attributes_->backgroundColor()));
  }
  // Without an image its controls are off and show the placement and opacity a new image gets.
  LWPageBackgroundImage* image = currentImage();
  enable(imageCheckbox, enabled_);
  setChecked(imageCheckbox, image != nullptr);
  // The button replaces an existing image, so it needs one. The first image is chosen by ticking
  // the checkbox, which stays available without an image.
  enable(imageSelectButton, image && enabled_);
  if (imageNameCaption) {
    imageNameCaption->setEnabled(image != nullptr);
    imageNameCaption->setText(image ? toQString(image->imageName()) : localized("<no image selected>"));
  }
  if (imagePositioningPopup) {
    imagePositioningPopup->setEnabled(image && enabled_);
    imagePositioningPopup->setBackgroundImagePositioning(
        image && image->positioning() ? image->positioning()
                                      : LWBackgroundImagePositioning::backgroundImagePositioningWithValue(4));
  }
  // Rounding matters for the way back: 35 percent is stored as 0.35f, and even if multiplying by
  // 100 gives slightly less than 35, the control returns to 35 and not 34. Opacities outside 0 to
  // 1 are shown as 0 or 100 percent.
  const int percent = image ? int(std::lround(std::clamp(image->alpha(), 0.0f, 1.0f) * 100)) : 100;
  if (imageAlphaSlider) {
    const QSignalBlocker blocker(imageAlphaSlider);
    imageAlphaSlider->setEnabled(image && enabled_);
    imageAlphaSlider->setValue(percent);
  }
  if (imageAlphaField) {
    const QSignalBlocker blocker(imageAlphaField);
    imageAlphaField->setEnabled(image && enabled_);
    imageAlphaField->setValue(percent);
  }
}

LWPageBackgroundImage* LWSpreadPartAttributesUIController::currentImage() const {
  // "No image" has two forms, a null pointer and the shared nullImage object. Both become null
  // here, so the rest of the form tests one case. The comparison is by identity and relies on
  // nullImage returning the same object each time.
  LWPageBackgroundImage* image = attributes_->backgroundImage();
  return image && image != LWPageBackgroundImage::nullImage() ? image : nullptr;
}

pf::Ref<LWPageBackgroundImage> LWSpreadPartAttributesUIController::selectBackgroundImage(
    LWBackgroundImagePositioning* positioning, float alpha) {
  // chooseImageFile, when set, takes the place of the file dialog and must return a path, or an
  // empty one to cancel. The dialog is otherwise placed over the window that holds the form.
  const QString path = chooseImageFile ? chooseImageFile() : LWChooseBackgroundImageFile(view_ ? view_->window() : nullptr);
  return LWBackgroundImageFromFile(path, positioning, alpha);
}

void LWSpreadPartAttributesUIController::send(const pf::String& key, pf::Ref<pf::Object> value) {
  // A null value is dropped, so an attribute cannot be cleared by sending null. The form passes
  // itself along because the owner needs its page type to convert the key.
  if (owner_ && value) owner_->setCurrentPageAttribute(key, value, this);
}

void LWSpreadPartAttributesUIController::headerCheckboxAction() {
  // The key names the odd page in every form. The owner converts it with the form's page type, so
  // the same action serves the first, odd and even forms.
  if (headerCheckbox)
    send(kOddHeaderVisibleOverride, pf::Ref<pf::Object>(LWBool::boolWithValue(headerCheckbox->isChecked())));
}

void LWSpreadPartAttributesUIController::footerCheckboxAction() {
  if (footerCheckbox)
    send(kOddFooterVisibleOverride, pf::Ref<pf::Object>(LWBool::boolWithValue(footerCheckbox->isChecked())));
}

void LWSpreadPartAttributesUIController::headerHeightAction(float points) {
  // Reached from both the number field and the stepper. The stepper keeps to 2 to 500 points, but
  // a height typed into the field arrives here without that limit.
  send(kOddHeaderHeightOverride, LWFloat::floatWithNumber(points));
}

void LWSpreadPartAttributesUIController::footerHeightAction(float points) {
  send(kOddFooterHeightOverride, LWFloat::floatWithNumber(points));
}

void LWSpreadPartAttributesUIController::imageCheckboxAction() {
  if (!imageCheckbox) return;
  if (!imageCheckbox->isChecked()) {
    // Removing the image sends the nullImage object, because send drops null pointers and the old
    // image would stay.
    send(kOddBackgroundImageKey, pf::Ref<pf::Object>(LWPageBackgroundImage::nullImage()));
    return;
  }
  pf::Ref<LWPageBackgroundImage> image =
      selectBackgroundImage(LWBackgroundImagePositioning::backgroundImagePositioningWithValue(4), 1.0f);
  if (image)
    send(kOddBackgroundImageKey, image);
  else
    reAdjust();  // cancelled or unreadable: the box goes back off
}

void LWSpreadPartAttributesUIController::imageSelectButtonAction() {
  LWPageBackgroundImage* current = currentImage();
  if (!current) return;
  // The new picture takes over the placement and opacity of the one it replaces. If the choice is
  // cancelled or the file cannot be used nothing is sent, and the controls still match the old
  // image.
  if (pf::Ref<LWPageBackgroundImage> image = selectBackgroundImage(current->positioning(), current->alpha()))
    send(kOddBackgroundImageKey, image);
}

void LWSpreadPartAttributesUIController::imagePositioningPopupAction() {
  LWPageBackgroundImage* current = currentImage();
  LWBackgroundImagePositioning* positioning =
      imagePositioningPopup ? imagePositioningPopup->backgroundImagePositioning() : nullptr;
  // Positioning and opacity have no key of their own: the image returned with the new setting is
  // sent whole under the background image key, as a newly chosen picture is.
  if (current && positioning) send(kOddBackgroundImageKey, current->imageBySettingPositioning(positioning));
}

void LWSpreadPartAttributesUIController::imageAlphaAction(int percent) {
  LWPageBackgroundImage* current = currentImage();
  // Turns the percentage into a fraction, for example 35 into 0.35. Without a current image the
  // change is ignored, as there is nothing to carry the opacity.
  if (current) send(kOddBackgroundImageKey, current->imageBySettingAlpha(std::clamp(percent, 0, 100) / 100.0f));
}

void LWSpreadPartAttributesUIController::backgroundColorAction() {
  if (backgroundColor && backgroundColor->color())
    send(kOddBackgroundColorKey, pf::Ref<pf::Object>(backgroundColor->color()));
}

// ---- The margins and orientation panel ------------------------------------------------------------------------------

LWMarginsAndOrientationPanel::~LWMarginsAndOrientationPanel() { delete panel_.data(); }

void LWMarginsAndOrientationPanel::loadPanel() {
  // The dialog has no parent widget, so the panel object owns it and deletes it in its destructor.
  // It is modeless, and the document can be edited while it is open; adjust keeps it up to date.
  auto* p = new QDialog();
  p->setObjectName("MarginsAndOrientationPanel");
  p->setWindowTitle(localized("Margins and Orientation"));
  p->setModal(false);
  auto* form = new QFormLayout(p);
  facingPagesCheckbox = named(new QCheckBox(localized("Facing Pages"), p), "facingPagesCheckbox", "Facing Pages");
  portraitOrientationButton = named(new QPushButton(localized("Portrait"), p), "portraitOrientationButton", "Portrait");
  landscapeOrientationButton =
      named(new QPushButton(localized("Landscape"), p), "landscapeOrientationButton", "Landscape");
  // The two buttons are checkable but belong to no button group, so Qt does not make them
  // exclusive. adjust sets both from one orientation flag, and the click actions call it to keep
  // exactly one checked.
  for (QPushButton* button : {portraitOrientationButton.data(), landscapeOrientationButton.data()}) {
    button->setCheckable(true);
    button->setAutoDefault(false);
  }
  auto lengths = pf::make<LWMeasureUnitFormatter>();
  auto field = [&](const char* name, const char* key) {
    auto* f = named(new LWNumberField(p), name, key);
    f->setFormatter(lengths);
    f->setAllowsNegative(false);
    return f;
  };
  topMarginField = field("topMarginField", "Top:");
  bottomMarginField = field("bottomMarginField", "Bottom:");
  outerMarginField = field("outerMarginField", "Right:");
  innerMarginField = field("innerMarginField", "Left:");
  // These two labels are kept in members because adjust renames them for facing pages; the labels
  // of the other rows are fixed.
  outerMarginCaption = new QLabel(localized("Right:"), p);
  innerMarginCaption = new QLabel(localized("Left:"), p);
  auto* orientation = new QHBoxLayout();
  orientation->addWidget(portraitOrientationButton);
  orientation->addWidget(landscapeOrientationButton);
  form->addRow(facingPagesCheckbox);
  form->addRow(localized("Orientation:"), orientation);
  form->addRow(localized("Top:"), topMarginField);
  form->addRow(localized("Bottom:"), bottomMarginField);
  form->addRow(innerMarginCaption, innerMarginField);
  form->addRow(outerMarginCaption, outerMarginField);
  labelBuddies(form);
  QObject::connect(facingPagesCheckbox, &QCheckBox::clicked, p, [this] { facingPagesCheckboxAction(); });
  QObject::connect(portraitOrientationButton, &QPushButton::clicked, p, [this] { portraitOrientationButtonAction(); });
  QObject::connect(landscapeOrientationButton, &QPushButton::clicked, p, [this] { landscapeOrientationButtonAction(); });
  QObject::connect(topMarginField, &LWNumberField::committed, p, [this] { topMarginFieldAction(); });
  QObject::connect(bottomMarginField, &LWNumberField::committed, p, [this] { bottomMarginFieldAction(); });
  QObject::connect(outerMarginField, &LWNumberField::committed, p, [this] { outerMarginFieldAction(); });
  QObject::connect(innerMarginField, &LWNumberField::committed, p, [this] { innerMarginFieldAction(); });
  panel_ = p;
}

void LWMarginsAndOrientationPanel::showPanel() {
  // The dialog is built once and reused, since closing it just hides it. The values are read in
  // before it is shown, so it does not appear with those of an earlier page.
  if (!panel_) loadPanel();
  adjust();
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
}

void LWMarginsAndOrientationPanel::adjust() {
  if (!panel_ || !owner_) return;
  const bool on = owner_->marginsAndOrientationsPanelEnabled();
  pf::Ref<LWPageMarginsAndOrientation> value = owner_->getCurrentMarginsAndOrientation();
  // Without a current value the panel shows the defaults. changeMargins uses the same fallback, so
  // a first edit starts from the numbers on display.
  if (!value) value = LWPageMarginsAndOrientation::defaultMarginsAndOrientation();
  enable(facingPagesCheckbox, on);
  setChecked(facingPagesCheckbox, value->facingPages());
  enable(portraitOrientationButton, on);
  enable(landscapeOrientationButton, on);
  setChecked(portraitOrientationButton, !value->landscapeOrientation());
  setChecked(landscapeOrientationButton, value->landscapeOrientation());
  const std::pair<LWNumberField*, float> fields[] = {{topMarginField, value->topMargin()},
                                                     {bottomMarginField, value->bottomMargin()},
                                                     {outerMarginField, value->outerMargin()},
                                                     {innerMarginField, value->innerMargin()}};
  for (const auto& [field, points] : fields) {
    enable(field, on);
    if (field) field->setFloatValue(points);
  }
  // The stored margins are inner and outer, and their names depend on facing pages. A single page
  // calls them "Left:" and "Right:", facing pages "Inside:" and "Outside:". The accessible names
  // must follow the visible labels, or a screen reader would announce the wrong side.
  const bool facing = value->facingPages();
  if (innerMarginCaption) innerMarginCaption->setText(localized(facing ? "Inside:" : "Left:"));
  if (outerMarginCaption) outerMarginCaption->setText(localized(facing ? "Outside:" : "Right:"));
  if (innerMarginField) innerMarginField->setAccessibleName(localized(facing ? "Inside:" : "Left:"));
  if (outerMarginField) outerMarginField->setAccessibleName(localized(facing ? "Outside:" : "Right:"));
}

bool LWMarginsAndOrientationPanel::acceptable(LWNumberField* field) {
  // A missing owner or a disabled panel is refused silently. A number that is negative or not
  // finite causes a beep, and adjust puts the stored margin back into the field. Zero is accepted.
  if (!field || !owner_ || !owner_->marginsAndOrientationsPanelEnabled()) return false;
  const float points = field->floatValue();
  if (std::isfinite(points) && points >= 0) return true;
  pf::beep();
  adjust();
  return false;
}

namespace {

// Makes one change on top of the owner's current value, read at the moment of the edit. Changing
// the top margin to 50 therefore keeps the other margins, the orientation and the facing flag,
// including edits made elsewhere since the panel was filled.
template <class Change>
void changeMargins(LWMarginsAndOrientationPanelOwner* owner, Change&& change) {
  if (!owner || !owner->marginsAndOrientationsPanelEnabled()) return;
  pf::Ref<LWPageMarginsAndOrientation> current = owner->getCurrentMarginsAndOrientation();
  if (!current) current = LWPageMarginsAndOrientation::defaultMarginsAndOrientation();
  owner->setCurrentMarginsAndOrientation(change(*current));
}

}  // namespace

void LWMarginsAndOrientationPanel::facingPagesCheckboxAction() {
  if (!facingPagesCheckbox) return;
  const bool on = facingPagesCheckbox->isChecked();
  changeMargins(owner_, [on](const LWPageMarginsAndOrientation& m) { return m.marginsAndOrierntationBySettingFacingPages(on); });
}

void LWMarginsAndOrientationPanel::portraitOrientationButtonAction() {
  pf::Ref<LWPageMarginsAndOrientation> current = owner_ ? owner_->getCurrentMarginsAndOrientation() : nullptr;
  // A click on the button that is already checked unchecks it, although the orientation stays the
  // same. In that case nothing is sent, and the adjust below checks the button again.
  if (current && current->landscapeOrientation())
    changeMargins(owner_, [](const LWPageMarginsAndOrientation& m) {
      return m.marginsAndOrierntationBySettingLandscapeOrientation(false);
    });
  adjust();
}

void LWMarginsAndOrientationPanel::landscapeOrientationButtonAction() {
  pf::Ref<LWPageMarginsAndOrientation> current = owner_ ? owner_->getCurrentMarginsAndOrientation() : nullptr;
  // The mirror of the portrait action: a change is sent if the page is portrait at present, and
  // adjust corrects both buttons in either case.
  if (current && !current->landscapeOrientation())
    changeMargins(owner_, [](const LWPageMarginsAndOrientation& m) {
      return m.marginsAndOrierntationBySettingLandscapeOrientation(true);
    });
  adjust();
}

void LWMarginsAndOrientationPanel::topMarginFieldAction() {
  // The check has to come before the value is sent, since changeMargins itself does not look at
  // the number. The other three margin actions follow the same order.
  if (!acceptable(topMarginField)) return;
  const float v = topMarginField->floatValue();
  changeMargins(owner_, [v](const LWPageMarginsAndOrientation& m) { return m.marginsAndOrierntationBySettingTopMargin(v); });
}

void LWMarginsAndOrientationPanel::bottomMarginFieldAction() {
  if (!acceptable(bottomMarginField)) return;
  const float v = bottomMarginField->floatValue();
  changeMargins(owner_, [v](const LWPageMarginsAndOrientation& m) { return m.marginsAndOrierntationBySettingBottomMargin(v); });
}

void LWMarginsAndOrientationPanel::outerMarginFieldAction() {
  if (!acceptable(outerMarginField)) return;
  const float v = outerMarginField->floatValue();
  // The value is stored as the outer margin whatever the label says: "Right:" for single pages and
  // "Outside:" for facing pages edit the same number.
  changeMargins(owner_, [v](const LWPageMarginsAndOrientation& m) { return m.marginsAndOrierntationBySettingOuterMargin(v); });
}

void LWMarginsAndOrientationPanel::innerMarginFieldAction() {
  if (!acceptable(innerMarginField)) return;
  const float v = innerMarginField->floatValue();
  changeMargins(owner_, [v](const LWPageMarginsAndOrientation& m) { return m.marginsAndOrierntationBySettingInnerMargin(v); });
}

// ---- The controller -------------------------------------------------------------------------------------------------

LWPageAttributesUIController::LWPageAttributesUIController()
    : oddAttributesUIController(pf::make<LWSpreadPartAttributesUIController>(this)),
      evenAttributesUIController(pf::make<LWSpreadPartAttributesUIController>(this)),
      firstAttributesUIController(pf::make<LWSpreadPartAttributesUIController>(this)) {}

LWPageAttributesUIController::~LWPageAttributesUIController() = default;

namespace {
QImage tabIcon(const char* name) { return LWInterfaceImage(name, 2.0); }
}  // namespace

void LWPageAttributesUIController::awakeFromNib() {
  // The tabs are added while the tab view has no visible items, so calling this again does not add
  // a second set. The view() calls create the three forms, and the identifiers must match those in
  // pageTypeWithTabIdentification.
  if (tabView && tabView->visibleItems().empty()) {
    tabView->setDelegate(this);
    tabView->addTabWithView(firstAttributesUIController->view(), "firstTab", QString(),
                            tabIcon("page_palette_first_page_n"), tabIcon("page_palette_first_page_h"));
    tabView->addTabWithView(oddAttributesUIController->view(), "oddTab", QString(), tabIcon("page_palette_odd_page_n"),
                            tabIcon("page_palette_odd_page_h"));
    tabView->addTabWithView(evenAttributesUIController->view(), "evenTab", QString(),
                            tabIcon("page_palette_even_page_n"), tabIcon("page_palette_even_page_h"));
  }
  // The numbers are shared with the editor's selected page type: 0 is the first page, 1 the odd
  // pages or all pages, 2 the even pages. They choose a form's caption and the keys its edits are
  // stored under, so a wrong number would change another kind of page.
  oddAttributesUIController->setPageType(1);
  evenAttributesUIController->setPageType(2);
  firstAttributesUIController->setPageType(0);
}

void LWPageAttributesUIController::setEnabled(bool enabled) {
  // Setting the same state again does nothing, which saves refilling the controls; a real change
  // refills them, because their enabled state depends on it.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  adjust();
}

pf::Ref<LWEffectivePageAttributes> LWPageAttributesUIController::currentPageAttributes() {
  // Without an editor, or when it has no attributes to give, a set holding just the default page
  // style is made. Callers can therefore use the result without a null test, and the disabled
  // controls show default values.
  pf::Ref<LWEffectivePageAttributes> a = targetEditor_ ? targetEditor_->getCurrentPageAttributes() : nullptr;
  if (a) return a;
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(pf::Ref<pf::Object>(LWPageStyle::defaultPageStyle()), kPageStyleKey);
  return LWEffectivePageAttributes::effectivePageAttributesWithDictionary(d.get());
}

int32_t LWPageAttributesUIController::currentPageType() { return targetEditor_ ? targetEditor_->selectedPageType() : 1; }

int32_t LWPageAttributesUIController::pageTypeWithTabIdentification(const QString& identifier) {
  if (identifier == "firstTab") return 0;
  if (identifier == "oddTab") return 1;
  // Any identifier other than the first two counts as the even tab, so a new tab would need its
  // own case here.
  return 2;
}

void LWPageAttributesUIController::adjust() {
  // Does nothing until the surface exists. Attributes come before the page type, because
  // adjustToAttributes decides which tabs are visible and a tab should be visible before it is
  // selected.
  if (!page_differentFirstPage) return;
  pf::Ref<LWEffectivePageAttributes> a = currentPageAttributes();
  adjustToAttributes(*a, isEnabled());
  adjustToPageType(currentPageType());
  adjustPageStylePopup();
}

void LWPageAttributesUIController::adjustPageStylePopup() {
  // The popup is missing where the controller does not choose page styles. Its data comes from the
  // front client of the page style interface, not from the editor that supplies the other
  // attributes.
  if (!page_stylePopup) return;
  LWPageStyleUI* ui = LWCurrentPageStyleUI();
  LWPageStyleUIClient* client = ui ? ui->frontClient() : nullptr;
  if (!client || !isEnabled()) {
    // Without a client the style set is released and the list emptied, so no style of a former
    // document can be chosen.
    page_stylePopup->setStyleSet(nullptr);
    page_stylePopup->removeAllItems();
    page_stylePopup->setEnabled(false);
    return;
  }
  page_stylePopup->setStyleSet(client->styleSet());
  pf::Ref<pf::Array> selected = client->getSelectedPageStyles(nullptr);
  // Several page ranges in the selection show no style.
  LWPageStyle* style =
      selected && selected->count() == 1 ? dynamic_cast<LWPageStyle*>(selected->objectAtIndex(0)) : nullptr;
  if (style)
    page_stylePopup->setPageStyle(style);
  else
    page_stylePopup->setCurrentIndex(-1);
  page_stylePopup->setEnabled(client->editingEnabled());
}

void LWPageAttributesUIController::adjustSpreadPartTabs(bool differentFirstPage, bool differentOddEven) {
  if (!tabView) return;
  // The odd tab is not hidden, so one form is left to edit. With both options off it is the single
  // tab and carries the all-pages icon; with both on there are three tabs and it carries the
  // odd-page icon.
  if (LWTabViewItem* first = tabView->itemWithIdentifier("firstTab")) first->setVisible(differentFirstPage);
  if (LWTabViewItem* even = tabView->itemWithIdentifier("evenTab")) even->setVisible(differentOddEven);
  if (LWTabViewItem* odd = tabView->itemWithIdentifier("oddTab")) {
    if (differentOddEven)
      odd->setIcon(tabIcon("page_palette_odd_page_n"), tabIcon("page_palette_odd_page_h"));
    else
      odd->setIcon(tabIcon("page_palette_all_pages_n"), tabIcon("page_palette_all_pages_h"));
  }
}

void LWPageAttributesUIController::adjustToAttributes(const LWEffectivePageAttributes& a, bool e) {
  adjustSpreadPartTabs(a.differentFirstPage(), a.differentOddAndEven());
  enable(page_differentFirstPage, e);
  // The first and even forms are filled while their option is on. When it is off, their tab is
  // hidden and they keep their former values until it is switched on. The odd form is filled in
  // each case, since it also stands for all pages.
  if (a.differentFirstPage()) firstAttributesUIController->setSpreadPartAttributes(a.firstAttributes(), false, e);
  setChecked(page_differentFirstPage, a.differentFirstPage());
  enable(page_differentOddAndEven, e);
  if (a.differentOddAndEven()) evenAttributesUIController->setSpreadPartAttributes(a.evenAttributes(), true, e);
  setChecked(page_differentOddAndEven, a.differentOddAndEven());
  oddAttributesUIController->setSpreadPartAttributes(a.oddAttributes(), a.differentOddAndEven(), e);
  if (page_numberType) {
    page_numberType->setEnabled(e);
    page_numberType->setPageNumberType(LWPageNumberType::pageNumberTypeWithValue(a.numberType()));
  }
  enable(page_restartCountingCheckbox, e);
  setChecked(page_restartCountingCheckbox, a.pageNumberingRestartOn());
  if (page_countingOriginField) {
    // The start number can be edited when restarting is on and the palette is enabled. Its value
    // is shown in either case, so the user sees which number would apply before ticking the box.
    page_countingOriginField->setEnabled(a.pageNumberingRestartOn() && e);
    page_countingOriginField->setFloatValue(float(a.pageNumberingRestartOrigin()));
  }
  if (page_pageRangeStartsPopup) {
    page_pageRangeStartsPopup->setEnumValue(LWPageRangeStartOn::pageRangeStartOnWidthValue(a.pageRangeStartsOn()));
    page_pageRangeStartsPopup->setEnabled(e);
  }
  if (tabView) tabView->setTabViewEnabled(e);
  enable(page_marginsAndOrientation, e);
  // The margins panel exists once it has been asked for. If it is open, it follows the same
  // refresh and does not keep showing the page edited before.
  if (marginsAndOrientationPanel_) marginsAndOrientationPanel_->adjust();
}

void LWPageAttributesUIController::adjustToPageType(int32_t pageType) {
  if (!page_differentFirstPage || !tabView) return;
  if (pageType == 0) tabView->selectItemWithIdentifier("firstTab");
  if (pageType == 1) tabView->selectItemWithIdentifier("oddTab");
  if (pageType == 2) tabView->selectItemWithIdentifier("evenTab");
}

void LWPageAttributesUIController::send(const pf::String& key, pf::Ref<pf::Object> value) {
  // The common way to the editor for the controls and the three forms. Without an editor, or with
  // a null value such as an empty popup selection, the edit is dropped.
  if (targetEditor_ && value) targetEditor_->setCurrentPageAttribute(key, value);
}

void LWPageAttributesUIController::showMarginsAndOrientationPanel() {
  // The panel is made on first use with this controller as its owner; it reads and writes margins
  // through the two margin methods below.
  if (!marginsAndOrientationPanel_) marginsAndOrientationPanel_ = pf::make<LWMarginsAndOrientationPanel>(this);
  marginsAndOrientationPanel_->showPanel();
}

void LWPageAttributesUIController::page_differentFirstPageAction() {
  if (page_differentFirstPage)
    send(kDifferentFirstPageOverride, pf::Ref<pf::Object>(LWBool::boolWithValue(page_differentFirstPage->isChecked())));
}

void LWPageAttributesUIController::page_differentOddAndEvenAction() {
  if (page_differentOddAndEven)
    send(kDifferentOddAndEvenPagesOverride,
         pf::Ref<pf::Object>(LWBool::boolWithValue(page_differentOddAndEven->isChecked())));
}

void LWPageAttributesUIController::page_numberTypeAction() {
  if (page_numberType) send(kPageNumberTypeOverride, pf::Ref<pf::Object>(page_numberType->pageNumberType()));
}

void LWPageAttributesUIController::page_restartCountingCheckboxAction() {
  // Anything but unchecked counts as on, so a partially checked box would also switch restarting
  // on.
  if (page_restartCountingCheckbox)
    send(kPageNumberingRestartOnKey,
         pf::Ref<pf::Object>(page_restartCountingCheckbox->checkState() != Qt::Unchecked ? LWBool::yes() : LWBool::no()));
}

void LWPageAttributesUIController::page_countingOriginFieldAction() {
  if (!page_countingOriginField) return;
  // A typed number out of the page numbers a document holds is refused before it becomes an integer.
  const float typed = page_countingOriginField->floatValue();
  // Converting a float to int32_t is undefined in C++ when the number does not fit, so the range
  // is tested before the cast. 0 and 1000000 pass, 1000001 is refused, and adjust then restores
  // the stored number.
  if (!std::isfinite(typed) || typed < 0 || typed > 1e6f) {
    pf::beep();
    adjust();
    return;
  }
  // The cast drops the fraction, so 3.7 restarts the numbering at 3.
  send(kPageNumberingRestartOriginKey, pf::box(int32_t(typed)));
}

void LWPageAttributesUIController::page_stylePopupAction() {
  LWPageStyleUI* ui = LWCurrentPageStyleUI();
  LWPageStyleUIClient* client = ui ? ui->frontClient() : nullptr;
  LWPageStyle* style = page_stylePopup ? page_stylePopup->pageStyle() : nullptr;
  // The client's permission is asked again at the moment of choosing, as it can differ from when
  // the popup was filled. adjust runs even if nothing was set, which returns the popup to the
  // style really in use.
  if (client && style && isEnabled() && client->editingEnabled()) client->setCurrentPageStyle(style);
  adjust();
}

void LWPageAttributesUIController::page_pageRangeStartsPopupAction() {
  if (page_pageRangeStartsPopup)
    send(kPageRangeStartOnKey, pf::Ref<pf::Object>(page_pageRangeStartsPopup->enumValue()));
}

void LWPageAttributesUIController::setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                                                           LWSpreadPartAttributesUIController* form) {
  // Forms send odd-page keys. For example, the even form sends kOddHeaderHeightOverride, and it is
  // converted here with page type 2 before going to the editor.
  if (form) send(stringByConvertingSpreadPartAttributeToPageType(key, form->pageType()), value);
}

pf::Ref<LWPageMarginsAndOrientation> LWPageAttributesUIController::getCurrentMarginsAndOrientation() {
  // Reads from the effective attributes, which fall back to the default page style, so the panel
  // gets a value to show without an editor too.
  return pf::Ref<LWPageMarginsAndOrientation>(currentPageAttributes()->marginsAndOrientation());
}

void LWPageAttributesUIController::setCurrentMarginsAndOrientation(const pf::Ref<LWPageMarginsAndOrientation>& value) {
  send(kMarginsAndOrientationOverride, pf::Ref<pf::Object>(value));
}

void LWPageAttributesUIController::tabViewDidSelectTabViewItem(LWTabView*, LWTabViewItem* item) {
  // The opposite direction of adjustToPageType: a tab chosen by the user tells the editor which
  // page type is selected, so that the next adjust selects the same tab again.
  if (targetEditor_ && item) targetEditor_->setSelectedPageType(pageTypeWithTabIdentification(item->identifier()));
}

// ---- The surface ----------------------------------------------------------------------------------------------------

QWidget* LWBuildPageAttributesSurface(LWPageAttributesUIController& c, QWidget* parent) {
  auto* surface = new QWidget(parent);
  surface->setObjectName("Pal_Page");
  surface->setAccessibleName(localized("Page Attributes"));
  auto* column = new QVBoxLayout(surface);
  column->setContentsMargins(8, 8, 8, 8);
  auto* form = new QFormLayout();
  column->addLayout(form);
  // The connections below capture this pointer, while their context object is the surface. The
  // controller must therefore outlive the surface or delete it first, as the page palette does in
  // its destructor.
  LWPageAttributesUIController* controller = &c;
  c.page_differentFirstPage =
      named(new QCheckBox(localized("Different First Page"), surface), "page_differentFirstPage", "Different First Page");
  c.page_differentOddAndEven = named(new QCheckBox(localized("Different Odd and Even Pages"), surface),
                                     "page_differentOddAndEven", "Different Odd and Even Pages");
  c.page_numberType = new LWPageNumberTypePopup(surface);
  c.page_restartCountingCheckbox = named(new QCheckBox(localized("Restart Numbering At"), surface),
                                         "page_restartCountingCheckbox", "Restart Numbering At");
  c.page_countingOriginField = named(new LWNumberField(surface), "page_countingOriginField", "Restart Numbering At");
  c.page_countingOriginField->setAllowsNegative(false);
  c.page_pageRangeStartsPopup = new LWPageStartOnPopup(surface);
  c.page_pageRangeStartsPopup->setObjectName("page_pageRangeStartsPopup");
  c.page_marginsAndOrientation = named(new QPushButton(localized("Margins and Orientation…"), surface),
                                       "page_marginsAndOrientation", "Margins and Orientation…");
  c.page_marginsAndOrientation->setAutoDefault(false);
  c.tabView = named(new LWTabView(surface), "tabView", "Page Types");
  c.tabView->setMinimumSize(220, 230);
  // Without a style choice the popup pointer stays empty, and adjustPageStylePopup and
  // page_stylePopupAction both test for that.
  if (c.choosesPageStyle()) {
    c.page_stylePopup = new LWPageStylePopup(surface);
    c.page_stylePopup->setObjectName("page_stylePopup");
    form->addRow(localized("Page Style"), c.page_stylePopup);
    QObject::connect(c.page_stylePopup, &LWValuePopup::chosen, surface, [controller] { controller->page_stylePopupAction(); });
  }
  form->addRow(c.page_differentFirstPage);
  form->addRow(c.page_differentOddAndEven);
  form->addRow(localized("Page Numbers"), c.page_numberType);
  auto* restart = new QHBoxLayout();
  restart->addWidget(c.page_restartCountingCheckbox);
  restart->addWidget(c.page_countingOriginField);
  form->addRow(restart);
  form->addRow(localized("Start On"), c.page_pageRangeStartsPopup);
  form->addRow(c.page_marginsAndOrientation);
  labelBuddies(form);
  column->addWidget(c.tabView, 1);
  QObject::connect(c.page_differentFirstPage, &QCheckBox::clicked, surface,
                   [controller] { controller->page_differentFirstPageAction(); });
  QObject::connect(c.page_differentOddAndEven, &QCheckBox::clicked, surface,
                   [controller] { controller->page_differentOddAndEvenAction(); });
  QObject::connect(c.page_numberType, &LWValuePopup::chosen, surface, [controller] { controller->page_numberTypeAction(); });
  QObject::connect(c.page_restartCountingCheckbox, &QCheckBox::clicked, surface,
                   [controller] { controller->page_restartCountingCheckboxAction(); });
  QObject::connect(c.page_countingOriginField, &LWNumberField::committed, surface,
                   [controller] { controller->page_countingOriginFieldAction(); });
  QObject::connect(c.page_pageRangeStartsPopup, &LWValuePopup::chosen, surface,
                   [controller] { controller->page_pageRangeStartsPopupAction(); });
  QObject::connect(c.page_marginsAndOrientation, &QPushButton::clicked, surface,
                   [controller] { controller->showMarginsAndOrientationPanel(); });
  // Has to come after the controls above are stored in the controller, because it puts the forms
  // into the tab view created here and needs that view to be set.
  c.awakeFromNib();
  // The tab view is as tall as its tallest form and the tab buttons under it (30 points).
  int formHeight = 0;
  for (LWSpreadPartAttributesUIController* form : {c.firstAttributesUIController.get(), c.oddAttributesUIController.get(),
                                                  c.evenAttributesUIController.get()})
    formHeight = std::max(formHeight, form->view()->sizeHint().height());
  // A tallest form of 280 gives a minimum height of 310, while one of 150 would give 180 and is
  // raised to 230.
  c.tabView->setMinimumSize(220, std::max(230, formHeight + 30));
  return surface;
}

// ---- The palette ----------------------------------------------------------------------------------------------------

LWPagePalette& LWPagePalette::sharedPalette() {
  // Kept for the whole run (its surface lives in a window of the application).
  static LWPagePalette* shared = pf::make<LWPagePalette>().leak();
  return *shared;
}

LWPagePalette::LWPagePalette() {
  // The callback captures the palette, so the returned token is kept for the destructor to remove
  // it.
  paletteSwitch_ = LWPalettesEnabling::addPalette([this](bool enabled) { setPaletteEnabled(enabled); });
}

LWPagePalette::~LWPagePalette() {
  // The switch is removed first, so it cannot call a palette that is going away. The surface is
  // deleted here, while the controller its controls call still exists.
  LWPalettesEnabling::removePalette(paletteSwitch_);
  delete surface_.data();
}

void LWPagePalette::registerFrontClient(LWPageAttributesUIClient* client) {
  // The slot reports whether the change calls for a refresh; when it does not, the controls are
  // left alone. Resigning, blocking and unblocking work the same way.
  if (clients_.registerClient(client)) frontClientChanged();
}

void LWPagePalette::resignFrontClient(LWPageAttributesUIClient* client) {
  if (clients_.resignClient(client)) frontClientChanged();
}

void LWPagePalette::blockFrontClient() {
  if (clients_.block()) frontClientChanged();
}

void LWPagePalette::unblockFrontClient() {
  if (clients_.unblock()) frontClientChanged();
}

void LWPagePalette::frontClientChanged() {
  // The target must be set before adjust, which reads the attributes through it; the other way
  // round, the palette would show the former client's page. When the slot has no front client the
  // target becomes null, and the default attributes are shown.
  setTargetEditor(clients_.front());
  adjust();
}

void LWPagePalette::adjustForClient(LWPageAttributesUIClient* client) {
  // A change in a client that is not in front does not concern the controls on display and is
  // ignored.
  if (client == clients_.front()) adjust();
}

void LWPagePalette::loadNib() {
  // Builds the surface when it is first asked for, and again if it has been destroyed since, as
  // the guarded pointer is then empty. It is made without a parent, so this palette deletes it
  // unless a window has taken it over and destroyed it.
  if (!surface_) surface_ = LWBuildPageAttributesSurface(*this, nullptr);
}

QWidget* LWPagePalette::palette_surface() {
  loadNib();
  return surface_;
}

void LWPagePalette::awakeFromNib() {
  // The base step adds the tabs and sets the page types. adjust must follow it, as it shows, hides
  // and selects those tabs and refreshes the captions for the types just set.
  LWPageAttributesUIController::awakeFromNib();
  adjust();
}
