#pragma once
// An element of the document window's bottom bars: a small self-drawn bar segment that is, by its type, a plain
// segment of the bar (0), an image button (1), a text (2) or a popup menu (3). Presses go to a delegate, which may
// take any press over (the window drags the outline divider from the resize handle). Drawn with one-point edge
// lines on either side and a grey gradient, pressed darker.

#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>

class LWDocumentBottomBarButton;

class LWDocumentBottomBarButtonDelegate {
 public:
  virtual ~LWDocumentBottomBarButtonDelegate() = default;
  // True when the delegate handled the press itself.
  virtual bool wantsToOverrideMouseDown(QMouseEvent* /*event*/, LWDocumentBottomBarButton* /*button*/) {
    return false;
  }
  // The button was pressed, or a choice made in its menu.
  virtual void bottomBarButtonAction(LWDocumentBottomBarButton* button) = 0;
};

class LWDocumentBottomBarButton : public QWidget {
  Q_OBJECT

 public:
  enum Type : int32_t { kSegment = 0, kImageButton = 1, kText = 2, kPopup = 3 };
  // The height of the bars, in pixels.
  static constexpr int kBarHeight = 23;

  // The colours of the right edge, from its top to its bottom (the split's divider continues them).
  static QColor rightEdgeStartColor() { return QColor(113, 113, 113); }
  static QColor rightEdgeEndColor() { return QColor(57, 57, 57); }

  explicit LWDocumentBottomBarButton(QWidget* parent = nullptr);
  ~LWDocumentBottomBarButton() override;

  int32_t type() const { return type_; }
  // A type other than the popup drops the menu; every new type starts with no item selected.
  void setType(int32_t type);
  // The pictures (the alternate one while pressed, when set), by their names.
  void setImage(const char* image, const char* altImage);
  void setDelegate(LWDocumentBottomBarButtonDelegate* delegate) { delegate_ = delegate; }
  LWDocumentBottomBarButtonDelegate* delegate() const { return delegate_; }
  QString stringValue() const { return stringValue_; }
  // Redraws only when the text changes.
  void setStringValue(const QString& value);
  bool drawsRightEdge() const { return drawsRightEdge_; }
  bool drawsLeftEdge() const { return drawsLeftEdge_; }
  void setDrawsRightEdge(bool draws);
  void setDrawsLeftEdge(bool draws);
  bool isHilighted() const { return isHilighted_; }
  void setHilight(bool hilight);
  float fontSize() const { return fontSize_; }

  // The popup's menu (made empty on first request); null for the other types.
  QMenu* menu();
  void removeAllItems();
  // Selects the item (null: none) and redraws when the selection changed.
  void selectItem(QAction* item);
  QAction* selectedItem() const;
  int32_t selectedItemIndex() const { return selectedItem_; }
  // What the button shows as text: its string, or its popup's selected item's title.
  QString text() const;

  // The rectangle of the text (widget coordinates); the area a press on an image button takes (empty for the
  // other types).
  QRectF textAreaBounds() const;
  QRectF hitZone() const;

  QSize sizeHint() const override;

 protected:
  // After the popup closed: the delegate is told (the zoom button only shows its selection again).
  virtual void handlePopupItemSelection();
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void drawFrameAndBackground(QPainter& painter, bool hilight, bool leftEdge, bool rightEdge) const;
  void drawText(QPainter& painter, const QString& text, const QRectF& rect, bool hilight) const;
  QPixmap pictureOf(const char* name) const;

  int32_t type_ = kSegment;
  LWDocumentBottomBarButtonDelegate* delegate_ = nullptr;  // not owned
  const char* image_ = nullptr;
  const char* altImage_ = nullptr;
  QString stringValue_;
  bool drawsRightEdge_ = true;
  bool drawsLeftEdge_ = true;
  bool isHilighted_ = false;
  float fontSize_ = 12;
  int32_t selectedItem_ = -1;
  QPointer<QMenu> menu_;
  bool tracking_ = false;
};
