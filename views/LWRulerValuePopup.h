#pragma once
// What serves the margin ruler while a marker moves or a value is typed: a small popup beside the ruler showing the
// value in the user's measure unit (with input enabled it takes digits and one decimal separator, Return sends the
// value, Escape cancels), and a guide: a one-point translucent blue line drawn across the text at a given x.
//
// The popup lives in the ruler's window as a child drawn above the other widgets; it hides when it loses the
// keyboard focus. Neither knows the ruler: the popup reports through two callbacks, the guide only draws its line.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class LWRulerValuePopupView final : public QWidget {
  Q_OBJECT
 public:
  explicit LWRulerValuePopupView(QWidget* parent = nullptr);

  // The value in points; with update the size is fitted and the view redrawn. The same value with nothing typed
  // changes nothing.
  void setValue(float value, bool updateDisplay);
  float value() const { return value_; }
  void setInputEnabled(bool enabled);
  bool inputEnabled() const { return inputEnabled_; }
  // The typed text when there is any, else the value with its unit.
  QString presentationString() const;
  QString valueString(bool withUnit) const;
  bool hasTypedText() const { return typed_.has_value(); }
  int redraws() const { return redraws_; }

  std::function<void()> action;
  std::function<void()> cancel;

  // ---- Typing (the keys call these) ----
  void insertText(const QString& text);
  void deleteBackward();
  void insertNewline();
  void cancelOperation();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize calculateFrameSize() const;
  void adjustFrameSize();

  bool valueSet_ = false;
  float value_ = 0;
  std::optional<QString> typed_;
  bool inputEnabled_ = false;
  int redraws_ = 0;
};

class LWRulerValuePopup final {
 public:
  explicit LWRulerValuePopup(QWidget* parentView) : parentView_(parentView) {}
  ~LWRulerValuePopup();
  LWRulerValuePopup(const LWRulerValuePopup&) = delete;
  LWRulerValuePopup& operator=(const LWRulerValuePopup&) = delete;

  // Made on first use, in the parent view's window.
  LWRulerValuePopupView* popoverView();
  void setValue(float value) { popoverView()->setValue(value, true); }
  float value() { return popoverView()->value(); }
  // The popup's top centre, in the parent view's coordinates (y down).
  void setPopupPosition(QPoint position);
  void show();
  void close();
  bool isShown() const { return view_ && view_->isVisible(); }
  void setInputEnabled(bool enabled) { popoverView()->setInputEnabled(enabled); }
  std::function<void(LWRulerValuePopup&)> action;
  std::function<void(LWRulerValuePopup&)> escape;

 private:
  void place();
  QPointer<QWidget> parentView_;
  QPointer<LWRulerValuePopupView> view_;
  QPoint position_;
};

// A transparent overlay over the text that draws the guide line.
class LWTrackingGuideView final : public QWidget {
  Q_OBJECT
 public:
  explicit LWTrackingGuideView(QWidget* parent = nullptr);
  // x in the view's coordinates; each redraws only on a change.
  void setGuidePosition(float x);
  void setGuideHidden(bool hidden);
  float guidePosition() const { return position_; }
  bool guideHidden() const { return hidden_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool hidden_ = false;
  float position_ = 0;
};
