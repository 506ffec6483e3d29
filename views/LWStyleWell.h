#pragma once
// The style well of the document window's toolbar: the selection's character style above its paragraph style, each
// line a push button that asks its delegate to edit that style. The well only draws and reports clicks; the window
// gives it the texts each time the document adjusts its status, and enables it while the document can be edited.
//
// Each line shows "Character: <name>" ("Paragraph: <name>"), or the short form "Char: <name>" ("Par: <name>") when
// the long one does not fit, or the bare name.

#include <QPointer>
#include <QString>
#include <QWidget>

class LWStyleWell;

class LWStyleWellDelegate {
 public:
  virtual ~LWStyleWellDelegate() = default;
  virtual void styleWellEditCharacterStyle(LWStyleWell* well) = 0;
  virtual void styleWellEditParagraphStyle(LWStyleWell* well) = 0;
};

class LWStyleWell final : public QWidget {
  Q_OBJECT
 public:
  enum Part { WholePart = 0, CharacterPart = 1, ParagraphPart = 2 };
  static constexpr int kHeight = 30;

  explicit LWStyleWell(QWidget* parent = nullptr);

  static QSize minSize() { return {80, kHeight}; }
  static QSize maxSize() { return {2000, kHeight}; }
  QSize sizeHint() const override { return {200, kHeight}; }
  QSize minimumSizeHint() const override { return minSize(); }

  void setCharacterStyleText(const QString& text);
  void setParagraphStyleText(const QString& text);
  const QString& characterStyleText() const { return characterStyleText_; }
  const QString& paragraphStyleText() const { return paragraphStyleText_; }
  // Not counted: the delegate outlives the well or clears itself.
  void setDelegate(LWStyleWellDelegate* delegate) { delegate_ = delegate; }
  void setWellEnabled(bool enabled);
  bool wellEnabled() const { return enabled_; }

  // The part's rectangle in widget coordinates (y grows downward: the character line is the upper one).
  QRect rectForPart(int part) const;
  // The text a line shows at the well's present width.
  QString lineText(int part) const;
  int hilitedPart() const { return hilitedPart_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setHilight(bool on, int part);
  QFont lineFont(bool bold) const;

  LWStyleWellDelegate* delegate_ = nullptr;
  QString characterStyleText_;
  QString paragraphStyleText_;
  int hilitedPart_ = 0;
  int trackedPart_ = 0;
  bool enabled_ = true;
};
