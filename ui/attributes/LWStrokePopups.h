#pragma once
// Strokes of letters and lines: the stroke type popup (none or default, solid and the eight dash kinds, each
// shown as a picture of the line), the stroke weight popup (fixed absolute and relative weights, one remembered
// weight of the person's choosing, and "Other..." for any other), and the small modal panel that asks for a weight
// in points or percent, converting the number when the kind is switched.

#include <QDialog>

#include "ui/attributes/LWValuePopup.h"

class QComboBox;
class QLabel;
class QLineEdit;
class LWAbsorelativeFloat;

// The picture of a stroke type for a menu item (90 x 12, a 2-point line); a null image for type 0.
QImage LWMenuImageForStrokeType(int32_t strokeType);

class LWStrokeTypePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  // With the none item shown.
  explicit LWStrokeTypePopup(QWidget* parent = nullptr);
  pf::Object* strokeType() const { return selectedObject(); }
  void setStrokeType(const pf::Object* type) { selectObject(type); }
  void setShowsNoneItem(bool show);
  // The none item titled "Default" (the stroke of a line follows the text's colour by default).
  void setShowsDefaultItem(bool show);

 protected:
  void configureMenu() override;

 private:
  bool showsNoneItem_ = true;
  bool showsDefaultItem_ = false;
};

class LWAbsorelativeGetterPanel final : public QDialog {
  Q_OBJECT
 public:
  explicit LWAbsorelativeGetterPanel(QWidget* parent = nullptr);
  // Null when cancelled. referenceFontSize × factor is what 100% stands for.
  pf::Ref<LWAbsorelativeFloat> getAbsorelativeFloat(const LWAbsorelativeFloat& initial, const QString& panelTitle,
                                                    const QString& caption, const QString& absoluteTitle,
                                                    const QString& relativeTitle, float referenceFontSize,
                                                    float factor);
  // The kind changed in the popup: the number is converted.
  void absoluteRelativePopupChanged();
  QLineEdit* field() const { return field_; }
  QComboBox* kindPopup() const { return absoluteRelativePopup_; }

 private:
  QLineEdit* field_;
  QComboBox* absoluteRelativePopup_;
  QLabel* caption_;
  float referenceFontSize_ = 12;
  float convertionFactor_ = 1;
  bool lastIsAbsolute_ = true;
};

class LWStrokeWeightAbsorelativePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWStrokeWeightAbsorelativePopup(QWidget* parent = nullptr);
  ~LWStrokeWeightAbsorelativePopup() override;
  void setOtherValue(pf::Ref<LWAbsorelativeFloat> value);
  LWAbsorelativeFloat* otherValue() const { return otherValue_.get(); }
  // An LWAbsorelativeFloat or the null object; a weight not in the list becomes the other value.
  void setStrokeWeight(const pf::Object* weight);
  // The chosen weight (the null object for any); "Other..." asks in the panel, null when cancelled.
  pf::Ref<pf::Object> getStrokeWeightWithCurrentValue(const LWAbsorelativeFloat* current, float fontSize, float factor);

 protected:
  void configureMenu() override;

 private:
  pf::Ref<LWAbsorelativeFloat> otherValue_;
};
