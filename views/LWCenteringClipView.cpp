/*
 * Keeps the scroll position as an origin in document points and shows it by moving the document
 * widget to minus that origin times the zoom. Scrolling by wheel, bar or screen goes through
 * scrollToPoint, which constrains the point, and then setBoundsOrigin, which places the document,
 * recentres it and aligns the overlay. The boundsChanged signal then brings the scroll bars into
 * step, and a moved bar comes back through scrollToPoint. A nesting counter stops the recentring
 * from recursing and holds back signals of inner moves, while a flag stops the bars from answering
 * their own update.
 */
#include "views/LWCenteringClipView.h"

#include <QGridLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "views/LWTextDocumentView.h"

// --- Overlay -------------------------------------------------------------------------------------------------------

LWOverlayView::LWOverlayView(QWidget* parent, LWTextDocumentView* documentView)
    : QWidget(parent), documentView_(documentView) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The overlay is only a backdrop, so mouse events go to the widgets beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LWOverlayView::paintEvent(QPaintEvent* event) {
  auto* view = documentView_ ? documentView_ : qobject_cast<LWTextDocumentView*>(parentWidget());
  QPainter painter(this);
  const QRect dirty = event->rect() & rect();
  const LWRGBColor color = view ? view->screenBackgroundColor() : LWRGBColor{1, 1, 1};
  painter.fillRect(dirty, QColor::fromRgbF(color.Red, color.Green, color.Blue, 1));
  if (!view) return;
  const LWHeightsArray& rows = view->spreadHeights();
  if (rows.count() < 2) return;
  const double s = view->zoomScale();
  uint32_t first = rows.indexOfPosition(float(dirty.top() / s));
  // Row 0 has no row above it, so the first separator belongs to row 1.
  if (first == 0) first = 1;
  // QRect's bottom is the last pixel inside the rectangle, so one is added to get its lower edge.
  const uint32_t last = std::min(rows.indexOfPosition(float((dirty.bottom() + 1) / s)), rows.count() - 1);
  for (uint32_t i = first; i <= last; ++i)
    painter.fillRect(QRectF(0, (rows.positionOfIndex(i) - 2) * s, width(), std::max(1.0, s)), Qt::black);
}

// --- Clip view -----------------------------------------------------------------------------------------------------

LWCenteringClipView::LWCenteringClipView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

LWCenteringClipView::~LWCenteringClipView() {
  // Child widgets are destroyed after this body, in QWidget's destructor, so the view's pointer
  // back to this object is cleared while both still exist.
  if (documentView_) documentView_->setClipView(nullptr);
}

void LWCenteringClipView::setDocumentView(LWTextDocumentView* view) {
  if (documentView_) documentView_->setClipView(nullptr);
  documentView_ = view;
  if (!view) return;
  view->setParent(this);
  view->setClipView(this);
  // Changing a widget's parent hides it, so it has to be shown again.
  view->show();
  view->adjustScrollBackgroundColorForIsCompact(view->compactViewMode());
  viewFrameChanged();
}

pf::Rect LWCenteringClipView::boundsRect() const {
  const double s = documentView_ ? documentView_->zoomScale() : 1;
  return pf::Rect(origin_.x, origin_.y, float(width() / s), float(height() / s));
}

// Where the bounds and the document do not overlap, the size becomes zero, not negative. With an
// origin of -100, 800 points visible and a document 600 wide, the result starts at 0 and is 600
// wide.
pf::Rect LWCenteringClipView::documentVisibleRect() const {
  const pf::Rect b = boundsRect();
  if (!documentView_) return b;
  const pf::Size d = documentView_->frameSize();
  const float x0 = std::max(0.f, b.minX()), y0 = std::max(0.f, b.minY());
  const float x1 = std::min(d.width, b.maxX()), y1 = std::min(d.height, b.maxY());
  return pf::Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

pf::Point LWCenteringClipView::constrainScrollPoint(pf::Point point) const {
  if (!documentView_) return point;
  const pf::Size d = documentView_->frameSize();
  const pf::Rect b = boundsRect();
  // An axis with room to spare ignores the requested position: a document of 600 in bounds of 801
  // gives ceil(-100.5), which is -100. Otherwise the document is at least as long as the bounds,
  // so the upper limit of the clamp cannot fall below zero.
  auto axis = [](float p, float docLength, float boundsLength) {
    if (boundsLength > docLength) return std::ceil((docLength - boundsLength) * 0.5f);
    return std::clamp(p, 0.f, docLength - boundsLength);
  };
  return {axis(point.x, d.width, b.width()), axis(point.y, d.height, b.height())};
}

// An axis that is not centred keeps its position here, but scrollToPoint still clamps it, which
// matters after the document has shrunk.
void LWCenteringClipView::centerDocument() {
  if (!documentView_) return;
  const pf::Size d = documentView_->frameSize();
  const pf::Rect b = boundsRect();
  pf::Point origin = b.origin;
  if (b.width() > d.width) origin.x = std::ceil((d.width - b.width()) * 0.5f);
  if (b.height() > d.height) origin.y = std::ceil((d.height - b.height()) * 0.5f);
  scrollToPoint(origin);
}

void LWCenteringClipView::scrollToPoint(pf::Point point) { setBoundsOrigin(constrainScrollPoint(point)); }

void LWCenteringClipView::scrollByScreens(int screens) {
  // A screen keeps 10 points of the previous one in sight.
  const pf::Rect b = boundsRect();
  // With 500 points visible, -2 moves up by 980. A visible height below 10 gives a step of zero,
  // so the direction cannot reverse.
  scrollToPoint({b.minX(), b.minY() + screens * std::max(0.f, b.height() - 10)});
}

// Callers pass an origin that is already constrained. Only the outermost call recentres, since
// centerDocument comes back here and would otherwise recurse without end.
void LWCenteringClipView::setBoundsOrigin(pf::Point origin) {
  ++blockCenterNesting_;
  const bool changed = origin != origin_;
  origin_ = origin;
  placeDocumentView();
  if (blockCenterNesting_ == 1) centerDocument();
  synchOverlay();
  --blockCenterNesting_;
  // Tested after the decrement, so a call made inside a resize, a frame change or another move
  // stays silent and the outer one reports it.
  if (changed && blockCenterNesting_ == 0) {
    emit boundsChanged();
    if (documentView_) emit documentView_->documentViewScrolled();
  }
}

void LWCenteringClipView::placeDocumentView() {
  if (!documentView_) return;
  const double s = documentView_->zoomScale();
  documentView_->move(int(std::lround(-origin_.x * s)), int(std::lround(-origin_.y * s)));
}

// The signal goes out even if the origin stayed put, because the scroll bar ranges also depend on
// the document's size and zoom. The document is placed again for the same reason: a new zoom
// changes its pixel position for an unchanged origin.
void LWCenteringClipView::viewFrameChanged() {
  ++blockCenterNesting_;
  if (blockCenterNesting_ == 1) {
    centerDocument();
    // The constrained origin of the new size (scrolling only when it moved).
    scrollToPoint(origin_);
    placeDocumentView();
  }
  --blockCenterNesting_;
  synchOverlay();
  emit boundsChanged();
}

void LWCenteringClipView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Raising the count first keeps the moves made by centring from emitting. The signals below are
  // then sent once, whether or not the origin moved, as the visible size is part of the bounds.
  ++blockCenterNesting_;
  if (blockCenterNesting_ == 1) centerDocument();
  synchOverlay();
  --blockCenterNesting_;
  emit boundsChanged();
  if (documentView_) emit documentView_->documentViewScrolled();
}

// The overlay follows the document vertically only. Horizontally it stays at 0 and spans the clip
// view, so the separators also cross the margins beside a centred document.
void LWCenteringClipView::synchOverlay() {
  if (!documentView_ || !overlayEnabled_) return;
  LWOverlayView* overlay = documentView_->overlayView();
  const double s = documentView_->zoomScale();
  const QRect wanted(0, int(std::lround(-origin_.y * s)), width(),
                     std::max(1, int(std::ceil(overlay->frameHeight() * s))));
  if (overlay->geometry() != wanted) overlay->setGeometry(wanted);
}

// Without a document view the request is dropped and the flag keeps its value.
void LWCenteringClipView::setOverlayEnabled(bool enabled) {
  if (enabled == overlayEnabled_ || !documentView_) return;
  overlayEnabled_ = enabled;
  LWOverlayView* overlay = documentView_->overlayView();
  if (enabled) {
    overlay->setParent(this);
    overlay->setDocumentView(documentView_);
    // Stacking works between siblings only, so the overlay must already have the clip view as its
    // parent.
    overlay->stackUnder(documentView_);
    overlay->show();
    synchOverlay();
  } else {
    overlay->hide();
    overlay->setParent(documentView_);
  }
}

void LWCenteringClipView::setBackgroundBrush(const QBrush& brush) {
  if (brush == background_) return;
  background_ = brush;
  update();
}

void LWCenteringClipView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), background_);
}

void LWCenteringClipView::wheelEvent(QWheelEvent* event) {
  if (!documentView_) return;
  const double s = documentView_->zoomScale();
  QPointF pixels = event->pixelDelta();
  // Devices that report no pixel distance are converted from their angle: a step of 120 becomes 60
  // pixels, which at a zoom of 2 scrolls 30 points.
  if (pixels.isNull()) pixels = QPointF(event->angleDelta()) / 120.0 * 60.0;
  scrollToPoint({float(origin_.x - pixels.x() / s), float(origin_.y - pixels.y() / s)});
  event->accept();
}

// --- Scroll view ---------------------------------------------------------------------------------------------------

LWDocumentScrollView::LWDocumentScrollView(QWidget* parent) : QWidget(parent) {
  clip_ = new LWCenteringClipView(this);
  vertical_ = new QScrollBar(Qt::Vertical, this);
  horizontal_ = new QScrollBar(Qt::Horizontal, this);
  vertical_->setAccessibleName("Vertical scroller");
  horizontal_->setAccessibleName("Horizontal scroller");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(clip_, 0, 0);
  grid->addWidget(vertical_, 0, 1);
  grid->addWidget(horizontal_, 1, 0);
  connect(clip_, &LWCenteringClipView::boundsChanged, this, &LWDocumentScrollView::synchScrollers);
  connect(vertical_, &QScrollBar::valueChanged, this, &LWDocumentScrollView::scrollerMoved);
  connect(horizontal_, &QScrollBar::valueChanged, this, &LWDocumentScrollView::scrollerMoved);
  synchScrollers();
}

void LWDocumentScrollView::synchScrollers() {
  // Setting a range or value can emit valueChanged. Without this flag scrollerMoved would write
  // the rounded bar values back as the scroll position.
  synching_ = true;
  LWTextDocumentView* view = clip_->documentView();
  const double s = view ? view->zoomScale() : 1;
  const pf::Size d = view ? view->frameSize() : pf::Size{};
  const pf::Rect b = clip_->boundsRect();
  auto setUp = [&](QScrollBar* bar, double docLength, int visiblePixels, double origin) {
    // The bars count in screen pixels: a document 1000 points long at zoom 1.5 in a view of 600
    // pixels gives a maximum of 900. A centred axis has a maximum of 0, and its negative origin is
    // clamped to 0 below.
    const int maximum = std::max(0, int(std::ceil(docLength * s)) - visiblePixels);
    bar->setRange(0, maximum);
    bar->setPageStep(std::max(1, visiblePixels));
    bar->setSingleStep(20);
    bar->setValue(std::clamp(int(std::lround(origin * s)), 0, maximum));
  };
  setUp(vertical_, d.height, clip_->height(), b.minY());
  setUp(horizontal_, d.width, clip_->width(), b.minX());
  horizontal_->setVisible(horizontal_->maximum() > 0);
  synching_ = false;
}

void LWDocumentScrollView::scrollerMoved() {
  if (synching_) return;
  LWTextDocumentView* view = clip_->documentView();
  if (!view) return;
  const double s = view->zoomScale();
  const pf::Rect b = clip_->boundsRect();
  const pf::Size d = view->frameSize();
  // A centred axis keeps its (negative) origin; the other follows its scroll bar.
  const float x = b.width() > d.width ? b.minX() : float(horizontal_->value() / s);
  const float y = b.height() > d.height ? b.minY() : float(vertical_->value() / s);
  clip_->scrollToPoint({x, y});
}
