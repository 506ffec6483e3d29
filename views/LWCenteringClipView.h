#pragma once
// The document window's scrolling: the scroll view (a clip view with its two scroll bars), the centering clip view,
// which keeps the pages centred whenever the document view is narrower or shorter than the visible area, and the
// overlay that paints the screen colour and the row separators across the whole visible width in compact view.
//
// The clip view's bounds are in the document view's points: the origin is the scroll position (negative while the
// document is centred in a larger area), the size the visible area divided by the zoom scale.

#include <QColor>
#include <QWidget>

#include "platform/foundation/Range.h"

class QScrollBar;
class LWTextDocumentView;

class LWOverlayView final : public QWidget {
  Q_OBJECT

 public:
  LWOverlayView(QWidget* parent, LWTextDocumentView* documentView);
  void setDocumentView(LWTextDocumentView* view) { documentView_ = view; }
  // The overlay's vertical extent follows the document view's height (points).
  void setFrameHeight(float height) { frameHeight_ = height; }
  float frameHeight() const { return frameHeight_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LWTextDocumentView* documentView_;  // not owned
  float frameHeight_ = 0;
};

class LWCenteringClipView final : public QWidget {
  Q_OBJECT

 public:
  explicit LWCenteringClipView(QWidget* parent = nullptr);
  ~LWCenteringClipView() override;

  void setDocumentView(LWTextDocumentView* view);
  LWTextDocumentView* documentView() const { return documentView_; }

  // The bounds in the document view's points.
  pf::Rect boundsRect() const;
  // The part of the document view shown (bounds met with the document's frame).
  pf::Rect documentVisibleRect() const;
  pf::Point constrainScrollPoint(pf::Point point) const;
  void centerDocument();
  void scrollToPoint(pf::Point point);
  // One screen less a margin, up (negative) or down.
  void scrollByScreens(int screens);
  void synchOverlay();
  bool overlayEnabled() const { return overlayEnabled_; }
  void setOverlayEnabled(bool enabled);
  void setBackgroundColor(const QColor& color) { setBackgroundBrush(QBrush(color)); }
  // A colour or a tiled pattern.
  void setBackgroundBrush(const QBrush& brush);
  const QBrush& backgroundBrush() const { return background_; }
  // The document view's frame changed (size or zoom).
  void viewFrameChanged();

 signals:
  // The bounds moved or changed size.
  void boundsChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setBoundsOrigin(pf::Point origin);
  void placeDocumentView();

  LWTextDocumentView* documentView_ = nullptr;  // a child of this view
  bool overlayEnabled_ = false;
  int blockCenterNesting_ = 0;
  pf::Point origin_{0, 0};
  QBrush background_{QColor(128, 128, 134)};  // the page view's background until the document view sets it
};

// The document view's scroll view: the clip view and its scroll bars, kept in step with the clip view's bounds.
class LWDocumentScrollView final : public QWidget {
  Q_OBJECT

 public:
  explicit LWDocumentScrollView(QWidget* parent = nullptr);
  LWCenteringClipView* clipView() const { return clip_; }
  QScrollBar* verticalScrollBar() const { return vertical_; }
  QScrollBar* horizontalScrollBar() const { return horizontal_; }
  void setDocumentView(LWTextDocumentView* view) { clip_->setDocumentView(view); }

 private:
  void synchScrollers();
  void scrollerMoved();

  LWCenteringClipView* clip_;
  QScrollBar* vertical_;
  QScrollBar* horizontal_;
  bool synching_ = false;
};
