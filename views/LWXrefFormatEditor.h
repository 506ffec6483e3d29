#pragma once
// The one-line field in which a reference format is edited: free text is typed, the format's elements (page number,
// note symbol, autotitle parts, image title) stand in it as tokens. A click on an autotitle previous-number token
// offers its level (1 to 9); a double click on a page-number token opens the panel of its conditional texts (the
// texts shown when the target is above, below, on the same, next, previous or opposite page). Pasted text comes in
// as plain text on the one line.

#include <QDialog>
#include <QPointer>
#include <QTextEdit>
#include <QTextObjectInterface>
#include <array>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class LWReferenceFormat;
class LWReferenceFormatElement;

class LWConditionalReferenceFormatElementEditor final : public QDialog {
  Q_OBJECT

 public:
  // The contents keys the panel edits beside "default", in the order of its rows.
  static constexpr int kConditionCount = 7;
  static const std::array<const char*, kConditionCount> kConditionKeys;

  explicit LWConditionalReferenceFormatElementEditor(QWidget* parent = nullptr);
  // Fills the fields from the element's contents: a condition with a text is checked and shows it; one without is
  // cleared and shows "<use default>", disabled.
  void adjustToElement(const LWReferenceFormatElement& element);
  // The element with the contents the fields make: "default" always, each checked condition with its text.
  pf::Ref<LWReferenceFormatElement> elementWithNewContents() const;

  QLineEdit* defaultField() const { return default_; }
  QCheckBox* conditionCheckbox(int index) const { return checkboxes_[size_t(index)]; }
  QLineEdit* conditionField(int index) const { return fields_[size_t(index)]; }
  QPushButton* okButton() const { return ok_; }

 private:
  void adjustFieldToCheckbox(int index);

  pf::Ref<LWReferenceFormatElement> element_;
  QLineEdit* default_;
  std::array<QCheckBox*, kConditionCount> checkboxes_{};
  std::array<QLineEdit*, kConditionCount> fields_{};
  QPushButton* ok_;
};

// Draws the tokens of the field: the element's title in a rounded box.
class LWXrefFormatTokenPainter final : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  using QObject::QObject;
  QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                  const QTextFormat& format) override;
};

class LWXrefFormatEditor final : public QTextEdit {
  Q_OBJECT

 public:
  explicit LWXrefFormatEditor(QWidget* parent = nullptr);

  // The field shows the format: its free text as text, its other elements as tokens; the name is kept.
  void setFormat(const LWReferenceFormat& format);
  // The format the field makes now, with the kept name.
  pf::Ref<LWReferenceFormat> format() const;
  const pf::String& formatName() const { return formatName_; }
  void setFormatName(const pf::String& name) { formatName_ = name; }

  // A copy of the element as a token at the selection, which it replaces; the caret goes after it.
  void insertFormatElement(const LWReferenceFormatElement& element);
  // The element of the token at the position of the field's text, or null.
  LWReferenceFormatElement* elementAtPosition(int position) const;
  // The previous-number token selected (one character) takes the level index (0 for level 1).
  void setPreviousElementLevel(int levelIndex);

  void setParagraphDirection(Qt::LayoutDirection direction);
  Qt::LayoutDirection paragraphDirection() const { return direction_; }

  // The level menu or the conditional panel last opened from a token, while it is open.
  QMenu* levelMenu() const { return levelMenu_; }
  LWConditionalReferenceFormatElementEditor* conditionalPanel() const { return conditionalPanel_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  // The position of the token under a point of the viewport, or -1.
  int tokenAt(const QPoint& point) const;
  void insertToken(QTextCursor& cursor, pf::Ref<LWReferenceFormatElement> element);
  void replaceToken(int position, pf::Ref<LWReferenceFormatElement> element);

  // Every element a token or a run of text was made from, indexed by the token's property; a free-text run keeps
  // its element's character attributes this way. Entries are never reused while the field lives.
  std::vector<pf::Ref<LWReferenceFormatElement>> elements_;
  pf::String formatName_;
  Qt::LayoutDirection direction_ = Qt::LeftToRight;
  QPointer<QMenu> levelMenu_;
  QPointer<LWConditionalReferenceFormatElementEditor> conditionalPanel_;
};
