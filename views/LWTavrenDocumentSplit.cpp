/*
 * Places an outline pane and a document area side by side by computing every rectangle itself,
 * with no Qt layout. The stored pane width is the value the rest derives from: the divider's
 * position, both areas, the strip that takes presses and the painted line. Changes of the pane's
 * visibility, width or side end in adjustSubviews, which sets the outer rectangles first and then
 * stacks the bars inside each area. A drag travels from the divider widget into the split, becomes
 * a new constrained pane width, and is reported to the delegate when the document area really
 * changed.
 */
#include "views/LWTavrenDocumentSplit.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/ui/LWQtStrings.h"
#include "views/LWDocumentBottomBarButton.h"
#include "views/LWInterfaceImages.h"

// --- The pane's title bar.

LWDocumentAuxHeader::LWDocumentAuxHeader(QWidget* parent) : QWidget(parent) {
  // Qt does not erase behind an opaque widget, so paintEvent has to cover the whole height itself:
  // row 0 is the light line, rows 1 to 20 the picture, row 21 the frame line.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedHeight(kHeight);
  setAccessibleName(localized("Outline"));
}

void LWDocumentAuxHeader::setFrameColor(const QColor& color) {
  frameColor_ = color;
  update();
}

void LWDocumentAuxHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect bounds = rect();
  // The width asked for is at least 1, so a pane that has no width yet does not request an empty
  // picture.
  p.drawPixmap(QRect(0, 1, bounds.width(), bounds.height() - 2),
               LWInterfaceImage("doc_outline_header", QSize(std::max(1, bounds.width()), kHeight - 2)));
  p.fillRect(QRect(0, 0, bounds.width(), 1), QColor(236, 236, 236));
  p.fillRect(QRect(0, bounds.height() - 1, bounds.width(), 1), frameColor_);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRectF(bounds), Qt::AlignCenter, localized("Outline"));
}

// --- The divider: a strip two pixels wider on each side than the line, over the pane and the document area, that
// takes the presses (a drag resizes the pane, a double click hides it). It draws nothing; the split draws the line.

class LWTavrenDocumentSplit::Divider final : public QWidget {
 public:
  // The strip is a child of the split and a sibling of both areas, which lets adjustSubviews raise
  // it above them.
  explicit Divider(LWTavrenDocumentSplit* split) : QWidget(split), split_(split) {
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Other buttons start nothing. Moves and releases are still passed on below, and the split
    // drops them while no drag is running.
    if (event->button() == Qt::LeftButton) split_->handleExternalDividerDragWithMouseDown(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override { split_->dividerDragMoved(event->globalPosition().toPoint()); }
  void mouseReleaseEvent(QMouseEvent*) override { split_->dividerDragEnded(); }
  // Qt sends the second press of a double click here instead of to mousePressEvent, and the first
  // press has already been released, so no drag is running when the pane goes. It uses the toggle
  // rather than setAuxVisible because the toggle tells the delegate.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) split_->toggleAuxDisplay();
  }

 private:
  LWTavrenDocumentSplit* split_;
};

// --- The split.

LWTavrenDocumentSplit::LWTavrenDocumentSplit(QWidget* documentScrollView, QWidget* documentBottomBar,
                                             QWidget* outlineScrollView, QWidget* outlineBottomBar, QWidget* parent)
    : QWidget(parent),
      auxView_(new QWidget(this)),
      documentArea_(new QWidget(this)),
      header_(new LWDocumentAuxHeader(auxView_)),
      scrollView_(documentScrollView),
      bottomBar_(documentBottomBar),
      outlineScrollView_(outlineScrollView),
      outlineBottomBar_(outlineBottomBar),
      divider_(new Divider(this)),
      rtlInterface_(QGuiApplication::layoutDirection() == Qt::RightToLeft) {
  // The initialisers rely on the order of the members in the class: auxView_ is declared before
  // header_, which takes it as its parent.
  setObjectName("LWTavrenDocumentSplit");
  auxView_->setObjectName("outlinePane");
  documentArea_->setObjectName("documentArea");
  // Reparenting hands the four given widgets to Qt's ownership: they are deleted with the area
  // that holds them.
  scrollView_->setParent(documentArea_);
  bottomBar_->setParent(documentArea_);
  outlineScrollView_->setParent(auxView_);
  outlineBottomBar_->setParent(auxView_);
  header_->setFrameColor(rulerSeperatorColor());
  auxView_->hide();
  divider_->hide();
  adjustSubviews();
}

LWTavrenDocumentSplit::~LWTavrenDocumentSplit() = default;

// The document's minimum is applied first and the pane's last, so the pane's wins when both cannot
// fit. With minimums of 100 and a divider of 1, a width of 450 in a split of 500 leaves 49 for the
// document and is cut to 399; in a split of 150 the cut gives 49, which is raised back to 100.
int32_t LWTavrenDocumentSplit::constrainAuxWidth(int32_t a, float boundsWidth) const {
  const float w = boundsWidth;
  if (w - float(a) - float(dividerWidth_) < float(minDocSize_)) a = int32_t(w - float(dividerWidth_) - float(minDocSize_));
  return std::max(a, minAuxSize_);
}

void LWTavrenDocumentSplit::setAuxVisible(bool visible) {
  if (visible == auxVisible_) return;
  auxVisible_ = visible;
  // Resizes leave the stored width alone while the pane is hidden, so it may no longer fit the
  // window. Hiding keeps the width for the next showing.
  if (visible) auxWidth_ = constrainAuxWidth(auxWidth_, float(width()));
  adjustSubviews();
  update();
}

void LWTavrenDocumentSplit::toggleAuxDisplay() {
  setAuxVisible(!auxVisible_);
  if (delegate_) delegate_->splitDidChangeAuxVisibility(this);
}

void LWTavrenDocumentSplit::setAuxWidth(int32_t width) {
  // Constraining comes before the comparison, so a drag that goes on past a limit causes no
  // further layout. A width set while the pane is hidden is stored and used when it is shown.
  width = constrainAuxWidth(width, float(this->width()));
  if (width == auxWidth_) return;
  auxWidth_ = width;
  if (auxVisible_) {
    adjustSubviews();
    update();
  }
}

void LWTavrenDocumentSplit::setMinAuxWidth(int32_t minAux, int32_t minDoc) {
  minAuxSize_ = minAux;
  minDocSize_ = minDoc;
  // For a hidden pane the new minimums are only stored; setAuxVisible applies them later.
  if (auxVisible_) {
    auxWidth_ = constrainAuxWidth(auxWidth_, float(width()));
    adjustSubviews();
    update();
  }
}

QRect LWTavrenDocumentSplit::dividerRect() const {
  // In a split of 500 with a pane of 150 and a divider of 1, the divider is at 150 from left to
  // right, and at 349 when mirrored, where the pane then starts at 350.
  const int x = rtlInterface_ ? width() - auxWidth_ - dividerWidth_ : auxWidth_;
  return QRect(x, 0, dividerWidth_, height());
}

void LWTavrenDocumentSplit::adjustSubviews() {
  const int w = width(), h = height();
  auxView_->setVisible(auxVisible_);
  divider_->setVisible(auxVisible_);
  if (!auxVisible_) {
    documentArea_->setGeometry(0, 0, w, h);
  } else {
    // A split narrower than the pane and the divider gives the document area no width instead of a
    // negative one.
    const int doc = std::max(0, w - auxWidth_ - dividerWidth_);
    if (rtlInterface_) {
      documentArea_->setGeometry(0, 0, doc, h);
      auxView_->setGeometry(w - auxWidth_, 0, auxWidth_, h);
    } else {
      auxView_->setGeometry(0, 0, auxWidth_, h);
      documentArea_->setGeometry(auxWidth_ + dividerWidth_, 0, doc, h);
    }
    const QRect line = dividerRect();
    // A line at 150 gets a strip from 148 to 152. It overlaps both areas, so it must be raised
    // above them to receive the presses.
    divider_->setGeometry(line.x() - 2, 0, line.width() + 4, h);
    divider_->raise();
  }
  // These read the sizes of the two areas, so they have to follow the geometry set above.
  layOutDocumentArea();
  layOutAuxView();
}

void LWTavrenDocumentSplit::layOutDocumentArea() {
  const int w = documentArea_->width(), h = documentArea_->height();
  int top = 0;
  // From the top: the ruler above the strip above the pages; the bottom bar at the bottom.
  if (ruler_) {
    ruler_->setVisible(rulerShown_);
    if (rulerShown_) {
      const int r = ruler_->sizeHint().height();
      ruler_->setGeometry(0, top, w, r);
      top += r;
    }
  }
  if (strip_) {
    strip_->setVisible(stripShown_);
    if (stripShown_) {
      const int s = strip_->sizeHint().height();
      strip_->setGeometry(0, top, w, s);
      top += s;
    }
  }
  int bottom = h;
  bottomBar_->setVisible(bottomBarShown_);
  if (bottomBarShown_) {
    const int b = bottomBar_->sizeHint().height();
    // In a low window the bar stays under the ruler and strip and runs off the bottom rather than
    // covering them. With a height of 60, a top of 50 and a bar of 24, it is placed at 50, not 36,
    // and the scroll view gets no height.
    bottom = std::max(top, h - b);
    bottomBar_->setGeometry(0, bottom, w, b);
  }
  scrollView_->setGeometry(0, top, w, std::max(0, bottom - top));
}

void LWTavrenDocumentSplit::layOutAuxView() {
  const int w = auxView_->width(), h = auxView_->height();
  header_->setGeometry(0, 0, w, LWDocumentAuxHeader::kHeight);
  int bottom = h;
  outlineBottomBar_->setVisible(bottomBarShown_);
  if (bottomBarShown_) {
    const int c = outlineBottomBar_->sizeHint().height();
    // The same rule as in the document area, with the title bar as the part that is not covered.
    bottom = std::max(int(LWDocumentAuxHeader::kHeight), h - c);
    outlineBottomBar_->setGeometry(0, bottom, w, c);
  }
  outlineScrollView_->setGeometry(0, LWDocumentAuxHeader::kHeight, w, std::max(0, bottom - LWDocumentAuxHeader::kHeight));
}

void LWTavrenDocumentSplit::setRuler(QWidget* ruler) {
  ruler_ = ruler;
  // setParent hides a widget in Qt; the layout below shows it again if the flag says so. The flag
  // is kept apart from the widget, so visibility may be set before there is a ruler.
  if (ruler) ruler->setParent(documentArea_);
  layOutDocumentArea();
}

void LWTavrenDocumentSplit::setRulerVisible(bool visible) {
  if (visible == rulerShown_) return;
  rulerShown_ = visible;
  layOutDocumentArea();
}

void LWTavrenDocumentSplit::setTrackChangesStrip(QWidget* strip) {
  strip_ = strip;
  if (strip) strip->setParent(documentArea_);
  layOutDocumentArea();
}

void LWTavrenDocumentSplit::setTrackChangesStripVisible(bool visible) {
  if (visible == stripShown_) return;
  stripShown_ = visible;
  layOutDocumentArea();
}

void LWTavrenDocumentSplit::setBottomBarVisibile(bool visible) {
  if (visible == bottomBarShown_) return;
  bottomBarShown_ = visible;
  // One flag governs the bottom bars of both areas, so both are laid out again.
  layOutDocumentArea();
  layOutAuxView();
}

void LWTavrenDocumentSplit::handleExternalDividerDragWithMouseDown(QMouseEvent* event) {
  if (!auxVisible_) return;
  const QPoint at = mapFromGlobal(event->globalPosition().toPoint());
  // Keeps the divider from jumping to the pointer: a press at 152 on a divider at 150 stores -2,
  // and a later pointer at 200 puts the divider at 198.
  dragOffset_ = dividerRect().x() - at.x();
  dragging_ = true;
  QApplication::setOverrideCursor(Qt::SplitHCursor);
  // The rest of the drag comes to the divider, wherever the press was.
  divider_->grabMouse();
}

void LWTavrenDocumentSplit::dividerDragMoved(QPoint globalPosition) {
  if (!dragging_) return;
  const int before = documentArea_->width();
  const int d = int(std::lround(double(mapFromGlobal(globalPosition).x()) + dragOffset_));
  // Here d is the divider's new left edge, and the mirrored case inverts dividerRect: in a split
  // of 500, an edge at 349 gives a pane of 150.
  setAuxWidth(rtlInterface_ ? width() - dividerWidth_ - d : d);
  if (documentArea_->width() != before && delegate_) delegate_->splitDidResizeViews(this);
}

void LWTavrenDocumentSplit::dividerDragEnded() {
  // The flag pairs the release of the mouse and the restored cursor with the press that set them;
  // a release without a drag must not pop an override cursor set elsewhere.
  if (!dragging_) return;
  dragging_ = false;
  divider_->releaseMouse();
  QApplication::restoreOverrideCursor();
}

void LWTavrenDocumentSplit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The reduced width replaces the stored one, so widening the window again does not bring the
  // earlier width back.
  if (auxVisible_) auxWidth_ = constrainAuxWidth(auxWidth_, float(width()));
  adjustSubviews();
  if (delegate_) delegate_->splitDidResizeViews(this);
}

void LWTavrenDocumentSplit::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) {
    // The constructor takes the application's direction; from here on the widget's own counts. The
    // pane keeps its width and changes sides.
    rtlInterface_ = layoutDirection() == Qt::RightToLeft;
    adjustSubviews();
  }
}

void LWTavrenDocumentSplit::paintEvent(QPaintEvent*) {
  if (!auxVisible_) return;
  QPainter p(this);
  const QRect d = dividerRect();
  // The divider: a dot in the ruler's colour at its top, the separator line, and over the bottom bars' height the
  // bars' own right edge.
  p.fillRect(QRect(d.x(), 0, 1, 1), rulerSeperatorColor());
  // With a height of 600 and the bars shown, the dot is row 0, the line rows 1 to 575 and the
  // gradient rows 576 to 599. Without the bars the line runs to the bottom.
  const int bar = bottomBarShown_ ? 24 : 0;
  p.fillRect(QRect(d.x(), 1, 1, std::max(0, d.height() - 1 - bar)), splitSeparatorColor());
  if (bar) {
    QLinearGradient gradient(QPointF(0, d.height() - bar), QPointF(0, d.height()));
    gradient.setColorAt(0, LWDocumentBottomBarButton::rightEdgeStartColor());
    gradient.setColorAt(1, LWDocumentBottomBarButton::rightEdgeEndColor());
    p.fillRect(QRect(d.x(), d.height() - bar, 1, bar), gradient);
  }
}
