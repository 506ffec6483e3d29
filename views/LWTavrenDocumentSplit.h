#pragma once
// The content of a document window: the outline pane (its auxiliary view: a title bar, the outline's scroll area
// and the pane's bottom bar) beside the document area (from top to bottom the margin ruler, the track-changes strip,
// the scroll view of the pages and the document's bottom bar), a one-pixel divider between them that the user drags
// to resize the pane (a double click on it hides the pane), the ruler, the strip and the bottom bars shown or
// hidden, and the whole mirrored for a right-to-left interface (the pane on the right).
//
// The pane is never narrower than its minimum, the document area never narrower than its own while the window
// leaves room for both (the pane's minimum wins when it does not). A width or visibility read from a file is
// constrained in the same way. Widths are in pixels, which the window shows at one pixel a point.

#include <QPointer>
#include <QWidget>

#include <cstdint>

class LWTavrenDocumentSplit;
class QLabel;

class LWTavrenDocumentSplitDelegate {
 public:
  virtual ~LWTavrenDocumentSplitDelegate() = default;
  // After the window resized the split, and after a divider drag changed the document area's width.
  virtual void splitDidResizeViews(LWTavrenDocumentSplit*) {}
  // After toggleAuxDisplay showed or hid the pane.
  virtual void splitDidChangeAuxVisibility(LWTavrenDocumentSplit*) {}
};

// The title bar of the outline pane: "Outline" centred over a light gradient, a line under it.
class LWDocumentAuxHeader final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 22;
  explicit LWDocumentAuxHeader(QWidget* parent = nullptr);
  void setFrameColor(const QColor& color);
  QSize sizeHint() const override { return QSize(100, kHeight); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor frameColor_{Qt::black};
};

class LWTavrenDocumentSplit final : public QWidget {
  Q_OBJECT

 public:
  // The colours the divider and the pane's title bar are drawn in.
  static QColor rulerSeperatorColor() { return QColor(150, 150, 150); }
  static QColor splitSeparatorColor() { return QColor(118, 118, 118); }

  // The document area's parts: the scroll view of the pages and the document's bottom bar (owned from here on); the
  // outline pane's scroll area and bottom bar likewise.
  LWTavrenDocumentSplit(QWidget* documentScrollView, QWidget* documentBottomBar, QWidget* outlineScrollView,
                        QWidget* outlineBottomBar, QWidget* parent = nullptr);
  ~LWTavrenDocumentSplit() override;

  void setDelegate(LWTavrenDocumentSplitDelegate* delegate) { delegate_ = delegate; }

  // --- The outline pane.
  bool auxVisible() const { return auxVisible_; }
  int32_t auxWidth() const { return auxWidth_; }
  // Shows or hides the pane (its width constrained to the window's when shown); the delegate is not told.
  void setAuxVisible(bool visible);
  // The opposite of the pane's visibility, then the delegate is told.
  void toggleAuxDisplay();
  void setAuxWidth(int32_t width);
  void setMinAuxWidth(int32_t minAux, int32_t minDoc);
  int32_t minAuxWidth() const { return minAuxSize_; }
  int32_t minDocWidth() const { return minDocSize_; }
  // The pane's width for a split of the width: the document area keeps its minimum while it can, the pane its own
  // always.
  int32_t constrainAuxWidth(int32_t width, float boundsWidth) const;

  // --- The document area's bars. Each is shown once: showing it again changes nothing.
  void setRuler(QWidget* ruler);
  void setRulerVisible(bool visible);
  bool rulerVisible() const { return ruler_ && rulerShown_; }
  QWidget* rulerWidget() const { return ruler_; }
  void setTrackChangesStrip(QWidget* strip);
  void setTrackChangesStripVisible(bool visible);
  bool trackChangesStripVisible() const { return strip_ && stripShown_; }
  void setBottomBarVisibile(bool visible);
  bool bottomBarVisible() const { return bottomBarShown_; }

  // --- The divider.
  int32_t dividerWidth() const { return dividerWidth_; }
  // The divider's rectangle (its x where the pane and the document area meet) while the pane is shown.
  QRect dividerRect() const;
  // A drag of the divider from a press anywhere (the pane's resize handle hands its presses here): the pane follows
  // the pointer until the button goes up.
  void handleExternalDividerDragWithMouseDown(QMouseEvent* event);
  void dividerDragMoved(QPoint globalPosition);
  void dividerDragEnded();
  bool rtlInterface() const { return rtlInterface_; }

  QWidget* auxView() const { return auxView_; }
  QWidget* documentArea() const { return documentArea_; }
  LWDocumentAuxHeader* outlineHeaderView() const { return header_; }
  QWidget* documentScrollView() const { return scrollView_; }
  QWidget* documentBottomBar() const { return bottomBar_; }
  QWidget* outlineScrollView() const { return outlineScrollView_; }
  QWidget* outlineBottomBar() const { return outlineBottomBar_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Divider;
  void adjustSubviews();
  void layOutDocumentArea();
  void layOutAuxView();

  LWTavrenDocumentSplitDelegate* delegate_ = nullptr;  // not owned
  QWidget* auxView_;
  QWidget* documentArea_;
  LWDocumentAuxHeader* header_;
  QWidget* scrollView_;
  QWidget* bottomBar_;
  QWidget* outlineScrollView_;
  QWidget* outlineBottomBar_;
  QPointer<QWidget> ruler_;
  QPointer<QWidget> strip_;
  Divider* divider_;
  bool rtlInterface_ = false;
  bool auxVisible_ = false;
  bool rulerShown_ = false;
  bool stripShown_ = false;
  bool bottomBarShown_ = true;
  int32_t minAuxSize_ = 100;
  int32_t minDocSize_ = 100;
  int32_t auxWidth_ = 100;
  int32_t dividerWidth_ = 1;
  // A divider drag: from the pointer to the divider's x.
  bool dragging_ = false;
  int dragOffset_ = 0;
};
