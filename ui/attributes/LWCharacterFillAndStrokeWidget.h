#pragma once
// How glyphs are painted: a sample capital A with its line and background; a click picks the part to edit (the
// background, the letter or the line), and the widget's own fill popup, colour wells, check boxes for any colour,
// stroke type popup and stroke weight popup then edit that part. Every change goes straight to the target its owner
// (the character attributes controller) names.

#include <QCheckBox>
#include <QPointer>

#include <vector>

#include "platform/foundation/Object.h"
#include "ui/attributes/LWGraphicsWidget.h"

class LWAppliedCharacterAttributes;
class LWCharacterAttributesUIClient;
class LWColorWell;
class LWFillTypePopup;
class LWStrokeTypePopup;
class LWStrokeWeightAbsorelativePopup;

class LWCharacterFillAndStrokeWidgetOwner {
 public:
  virtual ~LWCharacterFillAndStrokeWidgetOwner() = default;
  virtual LWCharacterAttributesUIClient* characterAttributesEditor() = 0;
};

// The checkerboard that stands for no background: a light grey 16-point tile of two 8-point squares, fixed to the
// point (x, y) (window coordinates) so that it stays put as the view moves.
void LWSetCheckerboardFillPattern(pf::GraphicsContext& context, float x, float y);

class LWCharacterFillAndStrokeWidget final : public LWGraphicsWidget {
  Q_OBJECT
 public:
  enum SelectionState : int { kNone = 0, kBackground = 1, kLetter = 2, kLine = 3 };

  explicit LWCharacterFillAndStrokeWidget(QWidget* parent = nullptr);
  ~LWCharacterFillAndStrokeWidget() override;

  // The outlets, then the set-up they need (the window file's connections).
  void setOwner(LWCharacterFillAndStrokeWidgetOwner* owner) { owner_ = owner; }
  void setControls(LWFillTypePopup* fillType, LWColorWell* fillColor, QCheckBox* fillColorAny,
                   LWStrokeTypePopup* strokeType, LWColorWell* strokeColor, QCheckBox* strokeColorAny,
                   LWStrokeWeightAbsorelativePopup* strokeWeight);
  void awakeFromNib();

  void setAppliedAttributes(const LWAppliedCharacterAttributes* attributes);
  // Takes the twelve values; yes when any changed.
  bool copyAttributes(const LWAppliedCharacterAttributes* attributes);
  void setAllowNilValue(bool allow);
  bool allowNilAttribute() const { return allowNilAttribute_; }
  void setEnabled(bool enabled);
  bool isWidgetEnabled() const { return enabled_; }
  int selectionState() const { return selectionState_; }
  void adjustWidgets();

  // The sample's shapes, in the widget's y-up space.
  const std::vector<pf::Point>& letterOutline() const { return letter_; }
  const std::vector<pf::Point>& letterHole() const { return hole_; }
  const std::vector<pf::Point>& backgroundShape() const { return background_; }
  const std::vector<pf::Point>& underlineHitTestingShape() const { return lineHitArea_; }
  // A click at a point of the y-up space, as a press there does.
  void clickAt(pf::Point point);

  // The actions.
  void fillTypePopupAction();
  void fillColorWellAction();
  void fillColorAnyCheckboxAction();
  void strokeTypePopupAction();
  void strokeColorWellAction();
  void strokeColorAnyCheckboxAction();
  void strokeWeightPopupAction();

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeShapes();
  void send(const pf::String& key, pf::Ref<pf::Object> value);
  void setColor(pf::Object* color, LWColorWell* well, QCheckBox* anyCheckbox);
  void clearStrokeControls();
  void adjustStrokeControls(pf::Object* type, pf::Object* color, pf::Object* weight);
  void startShadow(pf::GraphicsContext& context, const std::vector<pf::Point>& shape, pf::Object* onColor);

  LWCharacterFillAndStrokeWidgetOwner* owner_ = nullptr;
  QPointer<LWFillTypePopup> fillTypePopup_;
  QPointer<LWColorWell> fillColorWell_;
  QPointer<QCheckBox> fillColorAnyCheckbox_;
  QPointer<LWStrokeTypePopup> strokeTypePopup_;
  QPointer<LWColorWell> strokeColorWell_;
  QPointer<QCheckBox> strokeColorAnyCheckbox_;
  QPointer<LWStrokeWeightAbsorelativePopup> strokeWeightPopup_;

  // The values shown, each null (not given), the null object (any value) or a value.
  enum Value : int {
    kMainFontSize, kFillType, kFillColor, kStrokeType, kStrokeColor, kStrokeWeight, kLineType, kLineStrokeType,
    kLineStrokeColor, kLineStrokeWeight, kBackgroundType, kBackgroundColor, kValueCount
  };
  pf::Ref<pf::Object> values_[kValueCount];
  bool valuesSet_ = false;
  bool allowNilAttribute_ = false;
  bool enabled_ = false;
  int selectionState_ = kLetter;
  pf::Point shapeOffset_{};
  std::vector<pf::Point> letter_, hole_, background_, line_, lineHitArea_;
};
