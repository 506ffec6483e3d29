#pragma once
// The document view: the laid-out pages of a document, one page view per page (the i-th showing page index i),
// placed in rows of one, two or four pages or in book spreads of facing pages. It lives in the document window's
// scroll view, inside a centering clip view. Geometry is in points (y down); the widget is that times the zoom
// scale in pixels.
//
// After each layout run the owner hands the pages over in this order: markAllPages, addPagePlan for every planned
// page in page order, removeMarkedPages, fitAllPages(true).

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "foundation/geometry/LWRGBColor.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "views/LWHeightsArray.h"

class LWPlannedPage;
class LWPageView;
class LWOverlayView;
class LWCenteringClipView;
class LWDocumentViewOwner;

class LWTextDocumentView final : public QWidget {
  Q_OBJECT

 public:
  // The user default that swaps the Page Up/Down keys (a spread) with the page-up and page-down commands (a screen).
  static constexpr const char* kReversePageUpAndDownKey = "ReveresePageUpAndDownMethod";
  static bool reveresePageUpAndDownMethod();
  // The colour around the pages in the page view (not compact).
  static QColor pageViewBackgroundColor() { return QColor(128, 128, 134); }
  static void setReveresePageUpAndDownMethod(bool reverse);

  explicit LWTextDocumentView(QWidget* parent = nullptr);
  ~LWTextDocumentView() override;

  void setOwner(LWDocumentViewOwner* owner) { owner_ = owner; }
  LWDocumentViewOwner* owner() const { return owner_; }
  // The clip view that shows this view (null outside a scroll view). Set by the clip view.
  void setClipView(LWCenteringClipView* clip) { clipView_ = clip; }
  LWCenteringClipView* clipView() const { return clipView_; }

  // --- Display settings.
  uint32_t documentViewOptions() const { return documentViewOptions_; }
  void setDocumentViewOptions(uint32_t options);
  LWRGBColor screenBackgroundColor() const { return screenBackgroundColor_; }
  void setScreenBackgroundColor(LWRGBColor color);
  bool compactViewMode() const { return compactViewMode_; }
  bool showSeperators() const { return showSeperators_; }
  int32_t spreadMode() const { return spreadMode_; }
  bool annotationsPaneVisible() const { return annotationsPaneVisible_; }
  bool revisionMarksVisible() const { return revisionMarksVisible_; }
  void setCompactViewMode(bool compact, bool showPageSeperators, int32_t spreadMode, bool annotationsPaneVisible,
                          bool revisionMarksVisible);
  void adjustAnnotationPaneVisibility();

  // --- Pages and rows.
  uint32_t numberOfPagesPerSlice() const;
  pf::Size getSpreadSize() const;
  pf::Size getFittingPageViewSize() const { return getSpreadSize(); }
  void markAllPages();
  void addPagePlan(pf::Ref<LWPlannedPage> plan);
  void removeMarkedPages();
  // Places the page views in rows; with onlyWhenMoved the view is redrawn only when a page moved or its size changed.
  void fitAllPages(bool onlyWhenMoved);
  int32_t getVisibleSpreadIndex() const;
  int32_t getVisiblePageIndex() const;
  const std::vector<LWPageView*>& pageViews() const { return pageViews_; }
  const LWHeightsArray& spreadHeights() const { return spreadHeights_; }
  LWOverlayView* overlayView() const { return overlayView_; }
  // The page views that meet the visible rectangle, in page order.
  std::vector<LWPageView*> visibleSubviews() const;
  void refresh();
  // The page view nearest the point (points, this view's space) among those whose rows hold its y; null for none.
  LWPageView* hitTestPoint(pf::Point point) const;
  LWPageView* getPageViewWithIndex(int32_t pageIndex) const;
  LWPageView* pageViewWithOffset(uint32_t offset);

  // --- Size and zoom.
  pf::Size frameSize() const { return frameSize_; }
  void setFrameSize(pf::Size size);
  // Pixels per point (the actual zoom percentage / 100).
  double zoomScale() const { return scale_; }
  void setZoomScale(double scale);
  // The part of this view the clip view shows, in points; empty outside a clip view.
  pf::Rect visibleRect() const;
  void scrollRectToVisible(const pf::Rect& rect);
  void scrollToPoint(pf::Point point);

  // --- Scrolling and page navigation.
  void scrollPageUp();
  void scrollPageDown();
  void pageUp();
  void pageDown();
  void screenUp();
  void screenDown();
  void actualPageUp();
  void actualPageDown();
  void scrollToSpread(int32_t spread);
  // Puts the page's top at the top of the visible area, centred across; with putCursor the owner puts the caret at
  // the start of the page's main text.
  void scrollToPage(int32_t pageIndex, bool putCursor);
  void scrollToBeginningOfDocument();
  void scrollToEndOfDocument();

  // Draws ahead, one page per pass of the event loop, the pictures of the pages next to those in sight (the row
  // below, then the row above), so that scrolling to them paints at once. Scheduled after every paint.
  void prepareNeighbouringPages();
  // The page views whose pictures prepareNeighbouringPages would draw, nearest first.
  std::vector<LWPageView*> neighbouringPagesToPrepare() const;

  // Shows the page views within a screen of the visible area and hides the others, so that moving and painting the
  // view costs what is in sight, not the whole document. Runs after every scroll, fit and zoom.
  void updateShownPages();

  // How many times the view asked to be redrawn as a whole.
  uint64_t redrawCount() const { return redrawCount_; }

 signals:
  // The visible part of the document changed (scrolling, a resize of the window, a zoom).
  void documentViewScrolled();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class LWCenteringClipView;
  void adjustScrollBackgroundColorForIsCompact(bool compact);
  float firstRowTop() const { return compactViewMode_ ? 0 : 20; }
  // The row whose extent holds y (this view's space), or the count.
  uint32_t rowAtY(float y) const;

  LWDocumentViewOwner* owner_ = nullptr;  // not owned
  LWCenteringClipView* clipView_ = nullptr;
  uint32_t documentViewOptions_ = 0;
  LWRGBColor screenBackgroundColor_{1, 1, 1};
  bool compactViewMode_ = false;
  int32_t spreadMode_ = 0;
  bool showSeperators_ = false;
  std::vector<LWPageView*> markedPages_;
  LWHeightsArray spreadHeights_;
  // Where each row starts in this view and its first page view, kept with the rows.
  std::vector<float> rowTops_;
  std::vector<uint32_t> rowFirstPage_;
  bool annotationsPaneVisible_ = false;
  bool revisionMarksVisible_ = false;
  std::vector<LWPageView*> pageViews_;  // children of this view
  LWOverlayView* overlayView_;
  int32_t lastPageForOffset_ = 0;
  pf::Size frameSize_{0, 0};
  double scale_ = 1;
  uint64_t redrawCount_ = 0;
  bool preparing_ = false;
  // The page views shown now (updateShownPages).
  std::vector<LWPageView*> shownPages_;
};
