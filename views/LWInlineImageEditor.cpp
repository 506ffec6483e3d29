/*
 * Builds the image dialog, fills its controls from a private copy of the image and writes each
 * user action straight back into that copy. Most handlers change the copy and then refill the
 * controls through adjustToImage or adjustWrapAround, so the copy is the one source of truth and
 * linked controls, such as size and scale, stay in step. While a refill runs, filling_ keeps the
 * controls' own change signals from being taken for user input. OK checks the target identifier
 * before it closes the dialog, and editImage returns the copy only after that.
 */
#include "views/LWInlineImageEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/xml/LWXMLColor.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWWrapAroundType.h"
#include "views/LWColourWell.h"

namespace {

QString qt(const char* text) { return QString::fromUtf8(text); }

// Keyboard tracking is off so that valueChanged waits until typing is finished. With it on, typing
// 12 into the extra space field would first apply 1 and refill the controls under the user's
// hands.
QDoubleSpinBox* lengthField(QWidget* parent, double minimum, int decimals) {
  auto* field = new QDoubleSpinBox(parent);
  field->setRange(minimum, 10000);
  field->setDecimals(decimals);
  field->setSuffix(qt(" pt"));
  field->setKeyboardTracking(false);
  return field;
}

}  // namespace

pf::Ref<LWInlineImage> LWInlineImageEditor::editImage(const LWInlineImage& image, bool* isFloatingImage,
                                                      LWXRefMap* xrefMap, bool allowToFloat, QWidget* parent) {
  // A null placement pointer counts as inline. The controls are empty after construction, so
  // adjustToImage has to run before exec shows them.
  LWInlineImageEditor editor(image, isFloatingImage && *isFloatingImage, xrefMap, allowToFloat, parent);
  editor.adjustToImage();
  editor.exec();
  if (isFloatingImage) *isFloatingImage = editor.isFloatingImage();
  return editor.didOK() ? editor.image_ : nullptr;
}

// Creates and connects the controls but puts none of the image's values into them; that is left to
// adjustToImage. The identifier the image came with is remembered so that okPressed can accept it
// unchanged.
LWInlineImageEditor::LWInlineImageEditor(const LWInlineImage& image, bool isFloatingImage, LWXRefMap* xrefMap,
                                         bool allowToFloat, QWidget* parent)
    : QDialog(parent),
      image_(image.inlineImageCopy()),
      xrefMap_(xrefMap),
      originalTargetID_(image.xRefTargetID()),
      allowToFloat_(allowToFloat),
      isFloatingImage_(isFloatingImage) {
  setWindowTitle(qt("Image"));
  setModal(true);
  // Set as a replaceable function, so a caller can put another reaction in place of this message
  // box before OK is pressed.
  uniquenessWarning = [this](const pf::String& targetID) {
    QMessageBox::warning(this, qt("Target ID already Used"),
                         qt("The target ID \"%1\" is already used by another target.")
                             .arg(QString::fromStdU16String(std::u16string(targetID.view()))));
  };

  auto* form = new QFormLayout;
  fittingTypePopup = new QComboBox(this);
  fittingTypePopup->addItems({qt("Scale image to frame"), qt("Crop image")});
  form->addRow(qt("Fitting:"), fittingTypePopup);
  // Zero can be typed here; setFrameSize raises sides that are too small afterwards.
  width = lengthField(this, 0, 3);
  height = lengthField(this, 0, 3);
  auto* size = new QHBoxLayout;
  size->addWidget(width);
  size->addWidget(height);
  form->addRow(qt("Size:"), size);
  xScale = new QDoubleSpinBox(this);
  yScale = new QDoubleSpinBox(this);
  for (QDoubleSpinBox* scale : {xScale, yScale}) {
    // The lower limit keeps a scale from reaching zero, which would collapse the image.
    scale->setRange(0.1, 10000);
    scale->setSuffix(qt(" %"));
    scale->setKeyboardTracking(false);
  }
  auto* scaleRow = new QHBoxLayout;
  scaleRow->addWidget(xScale);
  scaleRow->addWidget(yScale);
  form->addRow(qt("Scale:"), scaleRow);
  constrainProportions = new QCheckBox(qt("Constrain proportions"), this);
  form->addRow(QString(), constrainProportions);
  frameTypePopup = new QComboBox(this);
  frameTypePopup->addItems({qt("No frame"), qt("Solid frame")});
  frameWeightPopup = lengthField(this, 0, 2);
  frameColour = new QPushButton(this);
  auto* frameRow = new QHBoxLayout;
  frameRow->addWidget(frameTypePopup);
  frameRow->addWidget(frameWeightPopup);
  frameRow->addWidget(frameColour);
  form->addRow(qt("Frame:"), frameRow);
  fillTypePopup = new QComboBox(this);
  fillTypePopup->addItems({qt("No fill"), qt("Solid fill")});
  fillColor = new QPushButton(this);
  auto* fillRow = new QHBoxLayout;
  fillRow->addWidget(fillTypePopup);
  fillRow->addWidget(fillColor);
  form->addRow(qt("Fill:"), fillRow);
  alphaField = new QDoubleSpinBox(this);
  alphaField->setRange(0, 100);
  alphaField->setSuffix(qt(" %"));
  alphaField->setKeyboardTracking(false);
  alphaSlider = new QSlider(Qt::Horizontal, this);
  alphaSlider->setRange(0, 100);
  auto* alphaRow = new QHBoxLayout;
  alphaRow->addWidget(alphaField);
  alphaRow->addWidget(alphaSlider);
  form->addRow(qt("Opacity:"), alphaRow);
  // Unlike the other lengths this one may be negative, hence its own minimum.
  verticalPosition = lengthField(this, -10000, 3);
  form->addRow(qt("Vertical position:"), verticalPosition);
  adjustLineToFit = new QCheckBox(qt("Adjust line to fit"), this);
  form->addRow(QString(), adjustLineToFit);
  xRefTargetIDField = new QLineEdit(this);
  assignVirtualTargetID = new QComboBox(this);
  // Entry 0 is a caption and not a target; virtualTargetChosen ignores it. Without a map it stays
  // the only entry.
  assignVirtualTargetID->addItem(qt("Assign virtual target"));
  if (xrefMap_)
    for (const pf::String& key : xrefMap_->allVirtualTargetKeys())
      assignVirtualTargetID->addItem(QString::fromStdU16String(std::u16string(key.view())));
  auto* targetRow = new QHBoxLayout;
  targetRow->addWidget(xRefTargetIDField);
  targetRow->addWidget(assignVirtualTargetID);
  form->addRow(qt("Target ID:"), targetRow);
  imageTitleField = new QLineEdit(this);
  form->addRow(qt("Title:"), imageTitleField);
  placementInline = new QRadioButton(qt("Inline"), this);
  placementFloating = new QRadioButton(qt("Floating"), this);
  auto* placementRow = new QHBoxLayout;
  placementRow->addWidget(placementInline);
  placementRow->addWidget(placementFloating);
  form->addRow(qt("Placement:"), placementRow);
  imageCausesWrapCheckbox = new QCheckBox(qt("Text wraps around the image"), this);
  form->addRow(QString(), imageCausesWrapCheckbox);

  wrapAroundPane = new QStackedWidget(this);
  // The numbers are the wrap-around values stored in the image. Left, Both, Right and the plain
  // skip (5) exist for both placements; 4 is offered only for floating images, 6 and 7 only for
  // inline ones. A type added to just one list also needs a replacement in
  // wrapAroundTypeSuitableForFloating.
  const std::pair<int32_t, const char*> floatingTypes[] = {
      {1, "Left"}, {3, "Both"}, {2, "Right"}, {4, "Bigger side"}, {5, "Skip"}};
  const std::pair<int32_t, const char*> inlineTypes[] = {{1, "Left"},      {3, "Both"},        {2, "Right"},
                                                         {6, "Skip left"}, {5, "Skip centre"}, {7, "Skip right"}};
  // Pane 0 is the inline one and pane 1 the floating one. adjustWrapAround selects panes by these
  // indexes, so the order must not change.
  for (int pane = 0; pane < 2; ++pane) {
    auto* page = new QWidget(wrapAroundPane);
    auto* row = new QHBoxLayout(page);
    auto add = [&](int32_t type, const char* title) {
      auto* button = new QToolButton(page);
      button->setText(qt(title));
      button->setCheckable(true);
      // wrapButton finds a button by this property, so the position in the row does not matter.
      button->setProperty("wrapAroundType", type);
      connect(button, &QToolButton::clicked, this, [this, type] { wrapAroundChosen(type); });
      row->addWidget(button);
      (pane == 0 ? inlineWrapButtons : floatingWrapButtons).push_back(button);
    };
    if (pane == 0)
      for (auto [type, title] : inlineTypes) add(type, title);
    else
      for (auto [type, title] : floatingTypes) add(type, title);
    wrapAroundPane->addWidget(page);
  }
  form->addRow(qt("Wrap:"), wrapAroundPane);
  wrapAroundExtraSpaceField = lengthField(this, 0, 1);
  // Narrows the general length limit to the range that the stepper and wrapAroundExtraSpaceEntered
  // also use; the three must agree.
  wrapAroundExtraSpaceField->setMaximum(200);
  wrapAroundExtraSpaceStepper = new QSpinBox(this);
  wrapAroundExtraSpaceStepper->setRange(0, 200);
  wrapAroundExtraSpaceStepper->setSingleStep(1);
  auto* spaceRow = new QHBoxLayout;
  spaceRow->addWidget(wrapAroundExtraSpaceField);
  spaceRow->addWidget(wrapAroundExtraSpaceStepper);
  form->addRow(qt("Extra space:"), spaceRow);

  okButton = new QPushButton(qt("OK"), this);
  okButton->setDefault(true);
  cancelButton = new QPushButton(qt("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancelButton);
  buttons->addWidget(okButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // The activated, clicked and editingFinished signals come from user actions and not from
  // setCurrentIndex, setChecked or setValue, so these handlers need no filling_ test although they
  // refill the controls themselves.
  connect(fittingTypePopup, &QComboBox::activated, this, &LWInlineImageEditor::fittingTypeChosen);
  connect(width, &QDoubleSpinBox::editingFinished, this, &LWInlineImageEditor::widthEntered);
  connect(height, &QDoubleSpinBox::editingFinished, this, &LWInlineImageEditor::heightEntered);
  connect(xScale, &QDoubleSpinBox::editingFinished, this, &LWInlineImageEditor::xScaleEntered);
  connect(yScale, &QDoubleSpinBox::editingFinished, this, &LWInlineImageEditor::yScaleEntered);
  connect(frameTypePopup, &QComboBox::activated, this, &LWInlineImageEditor::frameTypeChosen);
  connect(frameWeightPopup, &QDoubleSpinBox::editingFinished, this, &LWInlineImageEditor::frameWeightEntered);
  // The picker starts from the colour kept in the button's property. A cancelled picker returns an
  // invalid colour, and the image then keeps its own.
  connect(frameColour, &QPushButton::clicked, this, [this] {
    QColor chosen = QColorDialog::getColor(frameColour->property("colour").value<QColor>(), this);
    if (chosen.isValid())
      frameColourChosen(LWXMLColorOf(chosen));
  });
  connect(fillTypePopup, &QComboBox::activated, this, &LWInlineImageEditor::fillTypeChosen);
  connect(fillColor, &QPushButton::clicked, this, [this] {
    QColor chosen = QColorDialog::getColor(fillColor->property("colour").value<QColor>(), this);
    if (chosen.isValid())
      fillColorChosen(LWXMLColorOf(chosen));
  });
  connect(constrainProportions, &QCheckBox::clicked, this, &LWInlineImageEditor::constrainProportionsToggled);
  connect(adjustLineToFit, &QCheckBox::clicked, this, &LWInlineImageEditor::adjustLineToFitToggled);
  connect(verticalPosition, &QDoubleSpinBox::editingFinished, this, &LWInlineImageEditor::verticalPositionEntered);
  connect(xRefTargetIDField, &QLineEdit::editingFinished, this, &LWInlineImageEditor::targetIDEntered);
  connect(assignVirtualTargetID, &QComboBox::activated, this, &LWInlineImageEditor::virtualTargetChosen);
  connect(imageTitleField, &QLineEdit::editingFinished, this, &LWInlineImageEditor::imageTitleEntered);
  connect(placementInline, &QRadioButton::clicked, this, [this] { placementChosen(false); });
  connect(placementFloating, &QRadioButton::clicked, this, [this] { placementChosen(true); });
  connect(imageCausesWrapCheckbox, &QCheckBox::clicked, this, &LWInlineImageEditor::imageCausesWrapToggled);
  // valueChanged is also emitted by setValue, so these four connections test filling_. Without the
  // test a refill would call the handlers again and store rounded values in the image.
  connect(wrapAroundExtraSpaceField, &QDoubleSpinBox::valueChanged, this,
          [this](double value) { if (!filling_) wrapAroundExtraSpaceEntered(value); });
  connect(wrapAroundExtraSpaceStepper, &QSpinBox::valueChanged, this,
          [this](int value) { if (!filling_) wrapAroundExtraSpaceEntered(value); });
  connect(alphaField, &QDoubleSpinBox::valueChanged, this, [this](double value) { if (!filling_) alphaEntered(value); });
  connect(alphaSlider, &QSlider::valueChanged, this, [this](int value) { if (!filling_) alphaEntered(value); });
  connect(okButton, &QPushButton::clicked, this, &LWInlineImageEditor::okPressed);
  connect(cancelButton, &QPushButton::clicked, this, &LWInlineImageEditor::cancelPressed);
}

LWInlineImageEditor::~LWInlineImageEditor() = default;

// A size with both sides at least 2 passes unchanged. Otherwise, when proportions are kept and the
// natural size is usable, the shorter side becomes 2 and the other follows: 1 by 0.5 with a
// natural size of 200 by 100 gives 4 by 2. Without them each side is raised alone, so 1 by 50
// gives 2 by 50.
pf::Size LWInlineImageEditor::limitNewImageSize(pf::Size size, pf::Size natural, bool constrain) {
  if (size.width >= 2 && size.height >= 2) return size;
  if (!constrain || natural.width <= 0 || natural.height <= 0)
    return pf::Size{std::max(2.0f, size.width), std::max(2.0f, size.height)};
  if (size.width <= size.height) return pf::Size{2, 2 * natural.height / natural.width};
  return pf::Size{2 * natural.width / natural.height, 2};
}

// Replaces just the types that have no button in the new pane: 7 becomes 1 and 6 becomes 2 for
// floating, 4 becomes 3 for inline. Others, including 0 for no wrapping, pass through. The change
// is not reversible: 6 made floating and then inline again stays 2.
int32_t LWInlineImageEditor::wrapAroundTypeSuitableForFloating(bool floating, int32_t type) {
  if (floating) {
    if (type == 7) return 1;
    if (type == 6) return 2;
  } else if (type == 4) {
    return 3;
  }
  return type;
}

pf::Size LWInlineImageEditor::naturalSize() const { return image_->imageSize(); }

// Gives null when the pane has no button of that type.
QToolButton* LWInlineImageEditor::wrapButton(bool floatingPane, int32_t type) const {
  for (QToolButton* button : floatingPane ? floatingWrapButtons : inlineWrapButtons)
    if (button->property("wrapAroundType").toInt() == type) return button;
  return nullptr;
}

// Rereads every value from the copy, so it can be called after any change. Input still being typed
// in another field is overwritten by the stored value.
void LWInlineImageEditor::adjustToImage() {
  filling_ = true;
  const LWInlineImage& image = *image_;
  width->setValue(image.frameSize().width);
  height->setValue(image.frameSize().height);
  constrainProportions->setChecked(image.constrainProportions());
  adjustLineToFit->setChecked(image.adjustLineToFit());
  verticalPosition->setValue(image.verticalPosition());
  // A missing fitting type counts as scaling to the frame.
  const bool crop = image.fittingType() && image.fittingType()->value() == 1;
  fittingTypePopup->setCurrentIndex(crop ? 1 : 0);
  const pf::Size natural = naturalSize();
  // A cropped image has a scale of its own, independent of the frame. Otherwise the scale is
  // derived from the frame: 150 points wide with a natural width of 300 shows 50 %. An image
  // without a natural size shows 100 %, which avoids dividing by zero.
  if (crop) {
    xScale->setValue(image.scaling().width * 100);
    yScale->setValue(image.scaling().height * 100);
  } else {
    xScale->setValue(natural.width > 0 ? image.frameSize().width / natural.width * 100 : 100);
    yScale->setValue(natural.height > 0 ? image.frameSize().height / natural.height * 100 : 100);
  }
  const bool framed = image.frameType() && image.frameType()->value() != 0;
  frameTypePopup->setCurrentIndex(framed ? 1 : 0);
  frameWeightPopup->setEnabled(framed);
  // Without a frame the field shows a placeholder of 1; the weight stored in the image is not
  // changed by that.
  frameWeightPopup->setValue(framed ? image.frameLineWidth() : 1.0);
  LWShowColourInWell(frameColour, framed ? LWQColorOf(image.frameLineColor()) : QColor(Qt::black), framed);
  const bool filled = image.fillType() && image.fillType()->value() == 1;
  fillTypePopup->setEnabled(true);
  fillTypePopup->setCurrentIndex(filled ? 1 : 0);
  LWShowColourInWell(fillColor, filled ? LWQColorOf(image.fillColor()) : QColor(Qt::white), filled);
  alphaField->setEnabled(true);
  alphaSlider->setEnabled(true);
  alphaField->setValue(image.alpha() * 100);
  // The slider holds whole percents. An opacity of 0.254 shows as 25.4 in the field and 25 on the
  // slider, and filling_ keeps that 25 from being written back as 0.25.
  alphaSlider->setValue(int(std::lround(image.alpha() * 100)));
  xRefTargetIDField->setText(QString::fromStdU16String(std::u16string(image.xRefTargetID().view())));
  xRefTargetIDField->setEnabled(true);
  assignVirtualTargetID->setEnabled(true);
  imageTitleField->setText(QString::fromStdU16String(std::u16string(image.imageTitle().view())));
  // Must be cleared before the next call: adjustWrapAround sets and clears the same flag and does
  // not restore an earlier state, so calling it further up would end the protection too soon.
  filling_ = false;
  adjustWrapAround();
  placementFloating->setChecked(allowToFloat_ && isFloatingImage_);
  placementInline->setChecked(!(allowToFloat_ && isFloatingImage_));
  placementInline->setEnabled(allowToFloat_);
  placementFloating->setEnabled(allowToFloat_);
}

void LWInlineImageEditor::adjustWrapAround() {
  filling_ = true;
  // A missing type counts as 0, no wrapping, which disables the wrap buttons and both extra space
  // controls.
  const int32_t type = image_->wrapAroundType() ? image_->wrapAroundType()->value() : 0;
  wrapAroundPane->setCurrentIndex(isFloatingImage_ ? 1 : 0);
  QToolButton* chosen = nullptr;
  // These types have a button in both panes, so the placement decides which one is meant. The
  // types below exist in one pane only.
  if (type == 1 || type == 2 || type == 3 || type == 5) chosen = wrapButton(isFloatingImage_, type);
  if (type == 4) chosen = wrapButton(true, 4);
  if (type == 6 || type == 7) chosen = wrapButton(false, type);
  imageCausesWrapCheckbox->setChecked(type != 0);
  for (auto* buttons : {&floatingWrapButtons, &inlineWrapButtons})
    for (QToolButton* button : *buttons) {
      button->setEnabled(type != 0);
      // The buttons belong to no exclusive group, so this loop keeps at most one checked. It also
      // checks the chosen button again when the user clicks it a second time, since that click has
      // just switched it off.
      button->setChecked(button == chosen);
    }
  // Without wrapping a 0 is shown, but the image keeps its stored space, which reappears when
  // wrapping is switched on.
  const double space = type != 0 ? image_->wrapAroundExtraSpace() : 0;
  wrapAroundExtraSpaceField->setEnabled(type != 0);
  wrapAroundExtraSpaceStepper->setEnabled(type != 0);
  wrapAroundExtraSpaceField->setValue(space);
  wrapAroundExtraSpaceStepper->setValue(int(std::lround(space)));
  filling_ = false;
}

// The size and scale handlers set the frame through here, so the minimum side length holds for all
// of them.
void LWInlineImageEditor::setFrameSize(pf::Size size) {
  image_->setFrameSize(limitNewImageSize(size, naturalSize(), image_->constrainProportions()));
}

// ---- Control actions ----

void LWInlineImageEditor::fittingTypeChosen(int index) {
  const int32_t value = index == 0 ? 0 : 1;
  if (image_->fittingType() && image_->fittingType()->value() == value) return;
  image_->setFittingType(LWImageFittingType::imageFittingTypeWithValue(value));
  adjustToImage();
}

// Rounds to a tenth of a point before deriving the height. With proportions kept and a natural
// size of 400 by 300, an entry of 200.04 becomes 200 and the height 300 * 200 / 400 = 150. With no
// natural width the height stays as it is.
void LWInlineImageEditor::widthEntered() {
  const float newWidth = std::round(float(width->value()) * 10) / 10;
  const pf::Size natural = naturalSize();
  const float newHeight = image_->constrainProportions() && natural.width > 0
                              ? natural.height * newWidth / natural.width
                              : image_->frameSize().height;
  setFrameSize(pf::Size{newWidth, newHeight});
  adjustToImage();
}

void LWInlineImageEditor::heightEntered() {
  const float newHeight = std::round(float(height->value()) * 10) / 10;
  const pf::Size natural = naturalSize();
  const float newWidth = image_->constrainProportions() && natural.height > 0
                             ? natural.width * newHeight / natural.height
                             : image_->frameSize().width;
  setFrameSize(pf::Size{newWidth, newHeight});
  adjustToImage();
}

// When cropping, the scale changes the image inside its frame and the frame stays. Otherwise it
// sets the frame from the natural size: 25 % of 400 by 300 gives 100 by 75 with proportions kept,
// or 100 by the present height without.
void LWInlineImageEditor::xScaleEntered() {
  const float factor = float(xScale->value()) / 100;
  const bool constrain = image_->constrainProportions();
  if (image_->fittingType() && image_->fittingType()->value() == 1) {
    image_->setScaling(pf::Size{factor, constrain ? factor : image_->scaling().height});
  } else {
    const pf::Size natural = naturalSize();
    setFrameSize(pf::Size{natural.width * factor, constrain ? natural.height * factor : image_->frameSize().height});
  }
  adjustToImage();
}

// Mirrors xScaleEntered with the height leading; the width follows only when proportions are kept.
void LWInlineImageEditor::yScaleEntered() {
  const float factor = float(yScale->value()) / 100;
  const bool constrain = image_->constrainProportions();
  if (image_->fittingType() && image_->fittingType()->value() == 1) {
    image_->setScaling(pf::Size{constrain ? factor : image_->scaling().width, factor});
  } else {
    const pf::Size natural = naturalSize();
    setFrameSize(pf::Size{constrain ? natural.width * factor : image_->frameSize().width, natural.height * factor});
  }
  adjustToImage();
}

void LWInlineImageEditor::frameTypeChosen(int index) {
  image_->setFrameType(LWFrameType::frameTypeWithValue(index == 0 ? 0 : 1));
  adjustToImage();
}

void LWInlineImageEditor::frameWeightEntered() {
  image_->setFrameLineWidth(float(frameWeightPopup->value()));
  adjustToImage();
}

void LWInlineImageEditor::frameColourChosen(pf::Ref<LWXMLColor> color) {
  image_->setFrameLineColor(std::move(color));
  adjustToImage();
}

void LWInlineImageEditor::fillTypeChosen(int index) {
  image_->setFillType(LWFillType::fillTypeWithValue(index == 0 ? 0 : 1));
  adjustToImage();
}

void LWInlineImageEditor::fillColorChosen(pf::Ref<LWXMLColor> color) {
  image_->setFillColor(std::move(color));
  adjustToImage();
}

// Only switching on resets the positioning. The refill then shows whatever size and scale the
// image has after it.
void LWInlineImageEditor::constrainProportionsToggled(bool on) {
  image_->setConstrainProportions(on);
  if (on) image_->resetPositioning();
  adjustToImage();
}

void LWInlineImageEditor::adjustLineToFitToggled(bool on) { image_->setAdjustLineToFit(on); }

void LWInlineImageEditor::verticalPositionEntered() { image_->setVerticalPosition(float(verticalPosition->value())); }

void LWInlineImageEditor::targetIDEntered() {
  const QString text = xRefTargetIDField->text();
  image_->setXRefTargetID(text.isEmpty() ? pf::String() : pf::String(text.toStdU16String()));
}

// setText does not emit editingFinished, so the new identifier is stored by an explicit call.
void LWInlineImageEditor::virtualTargetChosen(int index) {
  if (index <= 0) return;
  const QString key = assignVirtualTargetID->itemText(index);
  if (key.isEmpty()) return;
  xRefTargetIDField->setText(key);
  targetIDEntered();
}

void LWInlineImageEditor::imageTitleEntered() {
  const QString text = imageTitleField->text();
  image_->setImageTitle(text.isEmpty() ? pf::String() : pf::String(text.toStdU16String()));
}

// The placement is stored first because adjustWrapAround picks the pane from it. The type is
// converted before that too, so that the new pane has a button to check: an inline 6 made floating
// selects the button for 2.
void LWInlineImageEditor::placementChosen(bool floating) {
  isFloatingImage_ = floating;
  const int32_t type = image_->wrapAroundType() ? image_->wrapAroundType()->value() : 0;
  image_->setWrapAroundType(
      LWWrapAroundType::wrapAroundTypeWithValue(wrapAroundTypeSuitableForFloating(floating, type)));
  adjustWrapAround();
}

// Switching on starts with 3, both sides, which either pane offers. The type used before switching
// off is not remembered.
void LWInlineImageEditor::imageCausesWrapToggled(bool on) {
  image_->setWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(on ? 3 : 0));
  adjustWrapAround();
}

void LWInlineImageEditor::wrapAroundChosen(int32_t type) {
  image_->setWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(type));
  adjustWrapAround();
}

// Serves both the field and the stepper; the refill brings the other one into line. The clamp
// matters for direct calls, as the controls already keep to this range.
void LWInlineImageEditor::wrapAroundExtraSpaceEntered(double space) {
  image_->setWrapAroundExtraSpace(float(std::clamp(space, 0.0, 200.0)));
  adjustWrapAround();
}

void LWInlineImageEditor::alphaEntered(double percent) {
  image_->setAlpha(float(percent / 100));
  adjustToImage();
}

// Stores both texts once more, because text set by code emits no editingFinished and would
// otherwise miss the check. An empty identifier or the image's original one is accepted without
// asking the map, which may already list the original for this very image. A refused one leaves
// the dialog open.
void LWInlineImageEditor::okPressed() {
  targetIDEntered();
  imageTitleEntered();
  const pf::String& targetID = image_->xRefTargetID();
  // Without a cross-reference map (a header or footer field) there is no other target to collide with.
  const bool accepted = targetID.isEmpty() || !xrefMap_ || targetID == originalTargetID_ ||
                        xrefMap_->xRefItemIDIsUnique(targetID);
  if (!accepted) {
    if (uniquenessWarning) uniquenessWarning(targetID);
    return;
  }
  // Set before accept, which ends exec, because editImage reads it right afterwards. Closing the
  // dialog in another way leaves it false and so counts as cancelling.
  didOK_ = true;
  accept();
}

void LWInlineImageEditor::cancelPressed() {
  didOK_ = false;
  reject();
}
