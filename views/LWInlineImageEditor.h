#pragma once
// The modal dialog in which the user edits one image: frame size and scale, how it fits its frame, frame line, fill
// and opacity, vertical position and line fitting, cross-reference target identifier and title, inline or floating
// placement and how text wraps around it. It works on a copy and hands the copy back only when the user confirms;
// the caller's image is never touched.

#include <QDialog>

#include <functional>
#include <vector>

#include "layout/render/LWXRefMap.h"
#include "model/objects/LWInlineImage.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;

class LWInlineImageEditor final : public QDialog {
  Q_OBJECT

 public:
  // Runs the dialog on a copy of the image: the edited copy, or null when the user cancelled. Either way
  // *isFloatingImage is set to the last placement chosen. xrefMap may be null (fields outside the document text).
  static pf::Ref<LWInlineImage> editImage(const LWInlineImage& image, bool* isFloatingImage, LWXRefMap* xrefMap,
                                          bool allowToFloat, QWidget* parent = nullptr);

  LWInlineImageEditor(const LWInlineImage& image, bool isFloatingImage, LWXRefMap* xrefMap, bool allowToFloat,
                      QWidget* parent = nullptr);
  ~LWInlineImageEditor() override;

  // The size a new frame size is raised to: sides below 2 points become 2, following the natural proportions when
  // they are kept.
  static pf::Size limitNewImageSize(pf::Size size, pf::Size naturalSize, bool constrainProportions);
  // The wrap-around type that suits a placement: floating turns skip-and-align into plain wraps, inline turns
  // bigger-side into both sides.
  static int32_t wrapAroundTypeSuitableForFloating(bool floating, int32_t type);

  LWInlineImage* image() const { return image_.get(); }
  bool isFloatingImage() const { return isFloatingImage_; }
  bool didOK() const { return didOK_; }
  // Fills the controls from the image.
  void adjustToImage();
  // Shown when a target identifier is already used; the bookmark dialog's warning by default.
  std::function<void(const pf::String& targetID)> uniquenessWarning;

  // The controls, for the actions below and for tests.
  QComboBox* fittingTypePopup;
  QDoubleSpinBox* width;
  QDoubleSpinBox* height;
  QDoubleSpinBox* xScale;
  QDoubleSpinBox* yScale;
  QComboBox* frameTypePopup;
  QDoubleSpinBox* frameWeightPopup;
  QPushButton* frameColour;
  QComboBox* fillTypePopup;
  QPushButton* fillColor;
  QCheckBox* constrainProportions;
  QCheckBox* adjustLineToFit;
  QDoubleSpinBox* verticalPosition;
  QLineEdit* xRefTargetIDField;
  QComboBox* assignVirtualTargetID;
  QLineEdit* imageTitleField;
  QRadioButton* placementInline;
  QRadioButton* placementFloating;
  QCheckBox* imageCausesWrapCheckbox;
  QStackedWidget* wrapAroundPane;
  // By wrap-around type: floating pane 1, 3, 2, 4, 5; inline pane 1, 3, 2, 6, 5, 7.
  std::vector<QToolButton*> floatingWrapButtons;
  std::vector<QToolButton*> inlineWrapButtons;
  QDoubleSpinBox* wrapAroundExtraSpaceField;
  QSpinBox* wrapAroundExtraSpaceStepper;
  QDoubleSpinBox* alphaField;
  QSlider* alphaSlider;
  QPushButton* okButton;
  QPushButton* cancelButton;

  // ---- Control actions ----
  void fittingTypeChosen(int index);
  void widthEntered();
  void heightEntered();
  void xScaleEntered();
  void yScaleEntered();
  void frameTypeChosen(int index);
  void frameWeightEntered();
  void frameColourChosen(pf::Ref<LWXMLColor> color);
  void fillTypeChosen(int index);
  void fillColorChosen(pf::Ref<LWXMLColor> color);
  void constrainProportionsToggled(bool on);
  void adjustLineToFitToggled(bool on);
  void verticalPositionEntered();
  void targetIDEntered();
  void virtualTargetChosen(int index);
  void imageTitleEntered();
  void placementChosen(bool floating);
  void imageCausesWrapToggled(bool on);
  void wrapAroundChosen(int32_t type);
  void wrapAroundExtraSpaceEntered(double space);
  void alphaEntered(double percent);
  void okPressed();
  void cancelPressed();

 private:
  void adjustWrapAround();
  void setFrameSize(pf::Size size);
  pf::Size naturalSize() const;
  QToolButton* wrapButton(bool floatingPane, int32_t type) const;

  pf::Ref<LWInlineImage> image_;
  pf::Ref<LWXRefMap> xrefMap_;
  pf::String originalTargetID_;
  bool allowToFloat_;
  bool isFloatingImage_;
  bool didOK_ = false;
  bool filling_ = false;
};
