#pragma once
// Small text controls of the windows: a number field that takes only what it can read, a text field that acts only
// after its text changed, text fields that take the special-character commands of the menus, a borderless
// text-only button whose title lights up under the pointer, a read-only view of a text laid out by the program's
// own single-frame layout, a borderless transparent panel, and descriptions of geometry values for log lines.

#include <QLineEdit>
#include <QWidget>

#include <cstdint>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "ui/attributes/LWGraphicsWidget.h"

#include "model/values/LWMeasureUnitFormatter.h"
class LWStrike;

// A field of one number. Typed text is read when the person ends it (Return or leaving the field): text that
// cannot be read (or a negative number where none are allowed) changes nothing: the field beeps, says why in a tip
// beside it and shows the stored value again; a readable number is stored and committed() is sent.
class LWNumberField final : public QLineEdit {
  Q_OBJECT
 public:
  // A length field in points when formatter is given (its unit and decimals), else a plain number field.
  explicit LWNumberField(QWidget* parent = nullptr, pf::Ref<LWMeasureUnitFormatter> formatter = nullptr);
  ~LWNumberField() override;
  float floatValue() const { return value_; }
  // Shows the value (in the formatter's unit); no signal.
  void setFloatValue(float value);
  void setFormatter(pf::Ref<LWMeasureUnitFormatter> formatter);
  // Grey text stands for any value in the nil-attributes mode.
  void setTextGrey(bool grey);
  // Reads the text as the end of typing does; false (and nothing stored) when it cannot be read.
  bool commitText();
  // What the last refusal said ("Couldn't convert to float", "Negative Values are not allowed"); empty after a
  // success.
  const QString& lastError() const { return lastError_; }
  void setAllowsNegative(bool allows) { allowsNegative_ = allows; }

 signals:
  void committed();

 private:
  float value_ = 0;
  pf::Ref<LWMeasureUnitFormatter> formatter_;
  QString lastError_;
  bool allowsNegative_ = true;
  bool committing_ = false;
};

// Sends its action only when its text changed since the last action.
class LWTextField : public QLineEdit {
  Q_OBJECT
 public:
  explicit LWTextField(QWidget* parent = nullptr);
  bool textChanged() const { return textChanged_; }
  // The action: sent when the text changed, else nothing (answers whether it was sent).
  bool sendAction();

 signals:
  void action();

 private:
  bool textChanged_ = false;
};

// Takes the special-character command of the menus: the item's string replaces the field's selection.
class LWTextFieldWithInsert : public LWTextField {
  Q_OBJECT
 public:
  explicit LWTextFieldWithInsert(QWidget* parent = nullptr) : LWTextField(parent) {}
  void tavrenInsertSpacialCharacter(const QString& string);
};
class LWTextFieldWithCustomInsert final : public LWTextFieldWithInsert {
  Q_OBJECT
 public:
  explicit LWTextFieldWithCustomInsert(QWidget* parent = nullptr) : LWTextFieldWithInsert(parent) {}
  void tavrenInsertCustomCharacter(const QString& string) { tavrenInsertSpacialCharacter(string); }
};

// A borderless text-only button: grey, blue under the pointer, black while pressed, half transparent when
// disabled; a press released inside sends its action.
class LWRolloverTextButton final : public QWidget {
  Q_OBJECT
 public:
  explicit LWRolloverTextButton(QWidget* parent = nullptr);
  const QString& title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  // 0 left, 1 right, 2 centre.
  void setAlignment(int alignment) { alignment_ = alignment; }
  void setTitleFont(const QFont& font) { titleFont_ = font; }
  void setMouseOver(bool over);
  void setClickHilight(bool hilight);
  bool mouseOver() const { return mouseOver_; }
  bool clickHilight() const { return clickHilight_; }
  // The colour of a mode: 0 normal, 1 under the pointer, 2 pressed.
  QColor resolvedTitleColorWithMode(int mode) const;
  QRectF textBounds() const;

 signals:
  void action();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString title_;
  QFont titleFont_;
  int alignment_ = 0;
  bool mouseOver_ = false;
  bool clickHilight_ = false;
  bool pressed_ = false;
};

// A read-only view of a text in the system's attribute vocabulary, laid out by the single-frame layout in the
// view's width less its margins and hung from its top; inside a scroll area it is at least as tall as the visible
// part.
class LWStaticTextView final : public LWGraphicsWidget {
  Q_OBJECT
 public:
  explicit LWStaticTextView(QWidget* parent = nullptr);
  ~LWStaticTextView() override;
  void setTavrenAttributedString(const pf::AttributedString& text);
  void flowText();
  float horizontalMargin() const { return horizontalMargin_; }
  float verticalMargin() const { return verticalMargin_; }
  // The laid-out text's box in the view's y-up space.
  pf::Rect strikeBox() const { return box_; }
  QSize sizeHint() const override;

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void positionStrikeBox();
  pf::Ref<pf::AttributedString> text_;
  pf::Ref<LWStrike> strike_;
  float frameHeight_ = 0;
  float horizontalMargin_ = 2, verticalMargin_ = 2;
  pf::Rect box_{};
  int laidOutWidth_ = -1;
};

// A borderless, transparent panel that can become the key window.
class LWBorderlessWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit LWBorderlessWindow(QWidget* parent = nullptr);
};

// Descriptions for log lines.
pf::String LWDescribePoint(pf::Point point);
pf::String LWDescribeSize(pf::Size size);
pf::String LWDescribeRect(const pf::Rect& rect);
// The four bytes, most significant first, read as a zero-terminated Mac Roman string.
pf::String LWDescribeFourCharCode(uint32_t code);
