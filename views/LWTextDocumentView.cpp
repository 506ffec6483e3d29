#include "views/LWTextDocumentView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWPlannedPage.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/PageImageCache.h"
#include "views/LWCenteringClipView.h"
#include "views/LWDocumentViewOwner.h"
#include "views/LWPageView.h"

namespace {

void registerViewDefaults() {
  static const bool registered = [] {
    auto defaults = pf::make<pf::MutableDictionary>();
    defaults->setObject(pf::Number::withBool(false), LWTextDocumentView::kReversePageUpAndDownKey);
    pf::UserDefaults::standardUserDefaults()->registerDefaults(*defaults);
    return true;
  }();
  (void)registered;
}

bool isLandscape(pf::Size size) { return size.width > size.height; }

}  // namespace

bool LWTextDocumentView::reveresePageUpAndDownMethod() {
  registerViewDefaults();
  return pf::UserDefaults::standardUserDefaults()->boolForKey(kReversePageUpAndDownKey);
}

void LWTextDocumentView::setReveresePageUpAndDownMethod(bool reverse) {
  registerViewDefaults();
  pf::UserDefaults::standardUserDefaults()->setBool(reverse, kReversePageUpAndDownKey);
}

LWTextDocumentView::LWTextDocumentView(QWidget* parent) : QWidget(parent) {
  registerViewDefaults();
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName("Document");
  overlayView_ = new LWOverlayView(this, nullptr);
  overlayView_->hide();
  connect(this, &LWTextDocumentView::documentViewScrolled, this, &LWTextDocumentView::updateShownPages);
}

LWTextDocumentView::~LWTextDocumentView() {
  // The overlay lives in the clip view while it is shown; it belongs to this view.
  if (overlayView_ && overlayView_->parentWidget() != this) delete overlayView_;
}

// --- Display settings --------------------------------------------------------------------------------------------

void LWTextDocumentView::setDocumentViewOptions(uint32_t options) {
  if (options == documentViewOptions_) return;
  documentViewOptions_ = options;
  for (LWPageView* view : pageViews_) view->setDocumentViewOptions(options);
  refresh();
}

void LWTextDocumentView::setScreenBackgroundColor(LWRGBColor color) {
  if (color.Red == screenBackgroundColor_.Red && color.Green == screenBackgroundColor_.Green &&
      color.Blue == screenBackgroundColor_.Blue)
    return;
  screenBackgroundColor_ = color;
  for (LWPageView* view : pageViews_) view->setScreenBackgroundColor(color);
  adjustScrollBackgroundColorForIsCompact(compactViewMode_);
  refresh();
}

void LWTextDocumentView::adjustScrollBackgroundColorForIsCompact(bool compact) {
  // Compact view lies on the document's screen colour; pages lie on the interface's document background.
  const QColor color = compact ? QColor::fromRgbF(screenBackgroundColor_.Red, screenBackgroundColor_.Green,
                                                  screenBackgroundColor_.Blue, 1)
                               : pageViewBackgroundColor();
  if (clipView_) clipView_->setBackgroundColor(color);
}

void LWTextDocumentView::setCompactViewMode(bool compact, bool showPageSeperators, int32_t spreadMode,
                                            bool annotationsPaneVisible, bool revisionMarksVisible) {
  if (compact == compactViewMode_ && showPageSeperators == showSeperators_ && spreadMode == spreadMode_ &&
      annotationsPaneVisible == annotationsPaneVisible_ && revisionMarksVisible == revisionMarksVisible_)
    return;
  const int32_t spread = getVisibleSpreadIndex();
  const bool paneChanged =
      annotationsPaneVisible != annotationsPaneVisible_ || revisionMarksVisible != revisionMarksVisible_;
  for (LWPageView* view : pageViews_) {
    if (compact != compactViewMode_) view->setCompactViewMode(compact);
    if (showPageSeperators != showSeperators_) view->setShowSeperator(showPageSeperators);
    if (spreadMode != spreadMode_) view->setSpreadMode(spreadMode);
    if (paneChanged) view->setAnnotationsPaneVisible(annotationsPaneVisible, revisionMarksVisible);
  }
  adjustScrollBackgroundColorForIsCompact(compact);
  compactViewMode_ = compact;
  showSeperators_ = showPageSeperators;
  spreadMode_ = spreadMode;
  annotationsPaneVisible_ = annotationsPaneVisible;
  revisionMarksVisible_ = revisionMarksVisible;
  fitAllPages(false);
  if (clipView_) clipView_->setOverlayEnabled(compact && showPageSeperators);
  if (getVisibleSpreadIndex() != spread) scrollToSpread(spread);
  refresh();
}

void LWTextDocumentView::adjustAnnotationPaneVisibility() {
  if (!owner_) return;
  setCompactViewMode(compactViewMode_, showSeperators_, spreadMode_, owner_->annotationsPaneVisible(),
                     owner_->revisionMarksVisible());
}

// --- Pages and rows ----------------------------------------------------------------------------------------------

uint32_t LWTextDocumentView::numberOfPagesPerSlice() const {
  switch (spreadMode_) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 2;
    default: return 1;
  }
}

pf::Size LWTextDocumentView::getSpreadSize() const {
  if (pageViews_.empty() || !pageViews_.front()) return {400, 400};
  pf::Size page = pageViews_.front()->frame().size;
  // A document that mixes orientations: the larger of the first page and the first page of the other shape.
  const bool firstLandscape = isLandscape(page);
  for (LWPageView* view : pageViews_) {
    const pf::Size other = view->frame().size;
    if (isLandscape(other) != firstLandscape) {
      page = {std::max(page.width, other.width), std::max(page.height, other.height)};
      break;
    }
  }
  float height = page.height;
  if (compactViewMode_ && showSeperators_) height += 3;
  return {float(numberOfPagesPerSlice()) * page.width, height};
}

void LWTextDocumentView::markAllPages() {
  markedPages_ = pageViews_;
  for (LWPageView* view : markedPages_) view->setValidPage(false);
}

void LWTextDocumentView::addPagePlan(pf::Ref<LWPlannedPage> plan) {
  if (!plan || !plan->pageModel()) return;
  const uint32_t index = plan->pageModel()->pageIndex();
  if (index < pageViews_.size() && pageViews_[index]) {
    pageViews_[index]->setPagePlan(std::move(plan));
    pageViews_[index]->setValidPage(true);
    return;
  }
  auto* view = new LWPageView(std::move(plan), owner_, compactViewMode_, showSeperators_, spreadMode_,
                              annotationsPaneVisible_, revisionMarksVisible_, this);
  pageViews_.push_back(view);
  view->setValidPage(true);
  view->setDocumentViewOptions(documentViewOptions_);
  view->setScreenBackgroundColor(screenBackgroundColor_);
  view->placeAtScale(scale_);
  view->hide();
}

void LWTextDocumentView::removeMarkedPages() {
  std::vector<LWPageView*> gone;
  for (LWPageView* view : markedPages_)
    if (!view->validPage()) gone.push_back(view);
  markedPages_.clear();
  if (gone.empty()) return;
  std::erase_if(pageViews_, [](LWPageView* view) { return !view->validPage(); });
  std::erase_if(shownPages_, [](LWPageView* view) { return !view->validPage(); });
  for (LWPageView* view : gone) delete view;
  if (lastPageForOffset_ >= int32_t(pageViews_.size())) lastPageForOffset_ = 0;
}

void LWTextDocumentView::fitAllPages(bool onlyWhenMoved) {
  spreadHeights_.clear();
  rowTops_.clear();
  rowFirstPage_.clear();
  if (pageViews_.empty()) return;
  const bool rtl = owner_ && owner_->documentBindingRTL();
  const uint32_t n = numberOfPagesPerSlice();
  const float spreadWidth = getSpreadSize().width;
  float y = firstRowTop();
  bool moved = false;
  struct Cell {
    pf::Size size;
    LWPageView* view;
  };
  std::vector<Cell> cells(n);
  const size_t count = pageViews_.size();
  size_t d = 0;
  while (d < count) {
    rowTops_.push_back(y);
    rowFirstPage_.push_back(uint32_t(d));
    bool placedAny = false, lastLandscape = false;
    for (uint32_t k = 0; k < n; ++k) {
      const pf::Size previous = k > 0 ? cells[k - 1].size : pf::Size{};
      if (d >= count) {
        cells[k] = {previous, nullptr};
        continue;
      }
      LWPageView* view = pageViews_[d];
      const pf::Size size = view->frame().size;
      if (placedAny && isLandscape(size) != lastLandscape) {
        // A page of the other shape closes the row and opens the next one.
        cells[k] = {previous, nullptr};
        continue;
      }
      if (spreadMode_ == 3) {
        LWNewPageModel* model = view->pagePlan() ? view->pagePlan()->pageModel() : nullptr;
        const bool odd = model && model->isOddPage();
        if (odd != (k % 2 == 1)) {
          cells[k] = {size, nullptr};
          continue;
        }
      }
      cells[k] = {size, view};
      ++d;
      placedAny = true;
      lastLandscape = isLandscape(size);
    }
    float rowWidth = 0, rowHeight = 0;
    for (const Cell& slot : cells) {
      rowWidth += slot.size.width;
      rowHeight = std::max(rowHeight, slot.size.height);
    }
    if (compactViewMode_ && showSeperators_) rowHeight += 3;
    float x = (spreadWidth - rowWidth) * 0.5f;
    if (rtl) x = rowWidth + (spreadWidth - rowWidth) * 0.5f;
    for (const Cell& slot : cells) {
      if (rtl) x -= slot.size.width;
      if (slot.view) {
        const pf::Point origin{x, y + std::floor((rowHeight - slot.size.height) * 0.5f)};
        if (origin != slot.view->frame().origin) {
          slot.view->setFrameOrigin(origin);
          slot.view->placeAtScale(scale_);
          moved = true;
        }
      }
      if (!rtl) x += slot.size.width;
    }
    spreadHeights_.addHeight(rowHeight + 1);
    y += rowHeight + 1;
  }
  const pf::Size size{spreadWidth, y};
  if (size != frameSize_) {
    setFrameSize(size);
    refresh();
  } else if (!onlyWhenMoved || moved) {
    refresh();
  }
  updateShownPages();
}

void LWTextDocumentView::updateShownPages() {
  std::vector<LWPageView*> wanted;
  const pf::Rect visible = visibleRect();
  if (clipView_ && !rowTops_.empty()) {
    const float top = visible.minY() - visible.height(), bottom = visible.maxY() + visible.height();
    uint32_t row = rowAtY(std::max(0.f, top));
    if (row >= rowTops_.size()) row = 0;
    for (size_t i = rowFirstPage_[row]; i < pageViews_.size(); ++i) {
      const pf::Rect frame = pageViews_[i]->frame();
      if (frame.minY() > bottom) break;
      if (frame.maxY() >= top) wanted.push_back(pageViews_[i]);
    }
  }
  for (LWPageView* view : shownPages_)
    if (std::find(wanted.begin(), wanted.end(), view) == wanted.end()) view->hide();
  for (LWPageView* view : wanted)
    if (view->isHidden()) view->show();
  shownPages_ = std::move(wanted);
}

uint32_t LWTextDocumentView::rowAtY(float y) const {
  auto it = std::upper_bound(rowTops_.begin(), rowTops_.end(), y);
  if (it == rowTops_.begin()) return uint32_t(rowTops_.size());
  return uint32_t(it - rowTops_.begin() - 1);
}

int32_t LWTextDocumentView::getVisibleSpreadIndex() const {
  const pf::Rect visible = visibleRect();
  const float y = clipView_ ? visible.minY() + 0.25f * visible.height() : 0;
  const uint32_t index = spreadHeights_.indexOfPosition(y);
  return index >= spreadHeights_.count() ? 0 : int32_t(index);
}

int32_t LWTextDocumentView::getVisiblePageIndex() const {
  const pf::Rect visible = visibleRect();
  const float y = clipView_ ? visible.minY() + 0.25f * visible.height() : 0;
  const float x = owner_ && owner_->documentBindingRTL() ? getSpreadSize().width : 0;
  LWPageView* view = hitTestPoint({x, y});
  return view ? int32_t(view->pageIndex()) : 0;
}

std::vector<LWPageView*> LWTextDocumentView::visibleSubviews() const {
  std::vector<LWPageView*> result;
  const pf::Rect visible = visibleRect();
  if (visible.isEmpty()) return result;
  uint32_t row = rowAtY(visible.minY());
  if (row >= rowFirstPage_.size()) row = 0;
  for (size_t i = rowFirstPage_.empty() ? 0 : rowFirstPage_[row]; i < pageViews_.size(); ++i) {
    const pf::Rect frame = pageViews_[i]->frame();
    if (frame.minY() >= visible.maxY()) break;
    if (frame.intersects(visible)) result.push_back(pageViews_[i]);
  }
  return result;
}

void LWTextDocumentView::refresh() {
  ++redrawCount_;
  update();
}

LWPageView* LWTextDocumentView::hitTestPoint(pf::Point point) const {
  // Only the pages of the row whose extent holds y can hold it; the scan starts at that row's first page.
  size_t start = 0;
  if (!rowTops_.empty()) {
    const uint32_t row = rowAtY(point.y);
    if (row >= rowTops_.size()) return nullptr;
    start = rowFirstPage_[row];
  }
  LWPageView* best = nullptr;
  double bestDistance = 0;
  bool inRow = false;
  for (size_t i = start; i < pageViews_.size(); ++i) {
    const pf::Rect frame = pageViews_[i]->frame();
    if (point.y >= frame.minY() && point.y < frame.maxY()) {
      inRow = true;
      const double dx = double(frame.midX()) - point.x, dy = double(frame.midY()) - point.y;
      const double distance = std::sqrt(dx * dx + dy * dy);
      if (!best || distance < bestDistance) {
        best = pageViews_[i];
        bestDistance = distance;
      }
    } else if (inRow) {
      break;
    }
  }
  return best;
}

LWPageView* LWTextDocumentView::getPageViewWithIndex(int32_t pageIndex) const {
  if (pageIndex < 0 || size_t(pageIndex) >= pageViews_.size()) {
    pf::log("getPageViewWithIndex: pageIndex %d beyond array size %d", pageIndex, int32_t(pageViews_.size()));
    return nullptr;
  }
  LWPageView* view = pageViews_[size_t(pageIndex)];
  if (int64_t(view->pageIndex()) != pageIndex)
    pf::log("getPageViewWithIndex: mismatch of array position and page index: %d!=%lu", pageIndex,
            (unsigned long)view->pageIndex());
  return view;
}

LWPageView* LWTextDocumentView::pageViewWithOffset(uint32_t offset) {
  if (pageViews_.empty()) return nullptr;
  size_t start = 0;
  if (lastPageForOffset_ >= 0 && size_t(lastPageForOffset_) < pageViews_.size()) {
    LWPlannedPage* plan = pageViews_[size_t(lastPageForOffset_)]->pagePlan();
    if (plan && offset >= plan->logicalOffset()) start = size_t(lastPageForOffset_);
  }
  for (size_t i = start; i < pageViews_.size(); ++i) {
    LWPlannedPage* plan = pageViews_[i]->pagePlan();
    if (plan && plan->logicalEnd() > offset) {
      lastPageForOffset_ = int32_t(i);
      return pageViews_[i];
    }
  }
  lastPageForOffset_ = 0;
  pf::log("pageViewWithOffset:can't find page for offset:%d", int32_t(offset));
  return pageViews_.front();
}

// --- Size and zoom -----------------------------------------------------------------------------------------------

void LWTextDocumentView::setFrameSize(pf::Size size) {
  frameSize_ = size;
  resize(std::max(1, int(std::ceil(size.width * scale_))), std::max(1, int(std::ceil(size.height * scale_))));
  overlayView_->setFrameHeight(size.height);
  if (clipView_) clipView_->viewFrameChanged();
}

void LWTextDocumentView::setZoomScale(double scale) {
  if (!(scale > 0) || !std::isfinite(scale) || scale == scale_) return;
  // The point at the top of the visible area stays there.
  const pf::Rect visible = visibleRect();
  const double topFraction = frameSize_.height > 0 ? visible.minY() / frameSize_.height : 0;
  scale_ = scale;
  for (LWPageView* view : pageViews_) view->placeAtScale(scale_);
  setFrameSize(frameSize_);
  if (clipView_) clipView_->scrollToPoint({visibleRect().minX(), float(topFraction * frameSize_.height)});
  updateShownPages();
  refresh();
}

pf::Rect LWTextDocumentView::visibleRect() const {
  if (!clipView_) return pf::Rect();
  return clipView_->documentVisibleRect();
}

void LWTextDocumentView::scrollToPoint(pf::Point point) {
  if (clipView_) clipView_->scrollToPoint(point);
}

void LWTextDocumentView::scrollRectToVisible(const pf::Rect& rect) {
  if (!clipView_) return;
  const pf::Rect bounds = clipView_->boundsRect();
  auto axis = [](float rmin, float rsize, float bmin, float bsize) {
    if (rsize >= bsize || rmin < bmin) return rmin;
    if (rmin + rsize > bmin + bsize) return rmin + rsize - bsize;
    return bmin;
  };
  clipView_->scrollToPoint({axis(rect.minX(), rect.width(), bounds.minX(), bounds.width()),
                            axis(rect.minY(), rect.height(), bounds.minY(), bounds.height())});
}

// --- Scrolling and page navigation ------------------------------------------------------------------------------

void LWTextDocumentView::scrollPageUp() { reveresePageUpAndDownMethod() ? screenUp() : actualPageUp(); }
void LWTextDocumentView::scrollPageDown() { reveresePageUpAndDownMethod() ? screenDown() : actualPageDown(); }
void LWTextDocumentView::pageUp() { reveresePageUpAndDownMethod() ? actualPageUp() : screenUp(); }
void LWTextDocumentView::pageDown() { reveresePageUpAndDownMethod() ? actualPageDown() : screenDown(); }

void LWTextDocumentView::screenUp() {
  if (clipView_) clipView_->scrollByScreens(-1);
}

void LWTextDocumentView::screenDown() {
  if (clipView_) clipView_->scrollByScreens(1);
}

void LWTextDocumentView::actualPageUp() {
  const int32_t index = getVisibleSpreadIndex();
  if (index > 0) scrollToSpread(index - 1);
}

void LWTextDocumentView::actualPageDown() { scrollToSpread(getVisibleSpreadIndex() + 1); }

void LWTextDocumentView::scrollToSpread(int32_t spread) {
  const uint32_t rows = spreadHeights_.count();
  if (rows < 2) return;
  if (spread < 0) spread = 0;
  if (uint32_t(spread) >= rows) spread = int32_t(rows - 1);
  pf::Rect rect = visibleRect();
  rect.origin.y = spreadHeights_.positionOfIndex(uint32_t(spread));
  scrollRectToVisible(rect);
}

void LWTextDocumentView::scrollToPage(int32_t pageIndex, bool putCursor) {
  if (pageViews_.empty()) return;
  if (pageIndex < 0) pageIndex = 0;
  if (size_t(pageIndex) >= pageViews_.size()) pageIndex = int32_t(pageViews_.size() - 1);
  LWPageView* view = getPageViewWithIndex(pageIndex);
  if (!view) return;
  pf::Rect rect = visibleRect();
  const pf::Rect frame = view->frame();
  rect.origin = {frame.midX() - rect.width() * 0.5f, frame.minY()};
  scrollRectToVisible(rect);
  if (putCursor && owner_ && view->pagePlan()) owner_->placeCaretAtStartOfPage(*view->pagePlan());
}

void LWTextDocumentView::scrollToBeginningOfDocument() { scrollToPoint({0, 0}); }

void LWTextDocumentView::scrollToEndOfDocument() {
  // The clip view keeps the point within the document: the bottom comes to the bottom of the visible area.
  scrollToPoint({0, frameSize_.height});
}

// --- Events ------------------------------------------------------------------------------------------------------

std::vector<LWPageView*> LWTextDocumentView::neighbouringPagesToPrepare() const {
  std::vector<LWPageView*> result;
  const std::vector<LWPageView*> visible = visibleSubviews();
  if (visible.empty()) return result;
  const uint32_t pagesPerRow = numberOfPagesPerSlice();
  // The i-th page view shows page index i.
  auto index = [&](LWPageView* view) { return std::min<size_t>(view->pageIndex(), pageViews_.size() - 1); };
  const size_t last = index(visible.back()), first = index(visible.front());
  for (size_t i = last + 1; i < pageViews_.size() && i <= last + pagesPerRow; ++i) result.push_back(pageViews_[i]);
  for (size_t k = 1; k <= pagesPerRow && k <= first; ++k) result.push_back(pageViews_[first - k]);
  std::erase_if(result, [](LWPageView* view) { return view->hasPicture(); });
  return result;
}

void LWTextDocumentView::prepareNeighbouringPages() {
  if (preparing_) return;
  preparing_ = true;
  QTimer::singleShot(0, this, [this] {
    preparing_ = false;
    const std::vector<LWPageView*> pages = neighbouringPagesToPrepare();
    if (pages.empty()) return;
    pages.front()->picture();
    if (pages.size() > 1) prepareNeighbouringPages();
  });
}

void LWTextDocumentView::paintEvent(QPaintEvent* event) {
  prepareNeighbouringPages();
  // Separator lines between rows in compact view; the pages are drawn by the page views.
  if (!(compactViewMode_ && showSeperators_) || spreadHeights_.count() < 2) return;
  const QRectF dirty = QRectF(event->rect());
  const double s = scale_;
  uint32_t first = std::max<uint32_t>(1, spreadHeights_.indexOfPosition(float(dirty.top() / s)));
  uint32_t last = std::min(spreadHeights_.indexOfPosition(float(dirty.bottom() / s)), spreadHeights_.count() - 1);
  QPainter painter(this);
  for (uint32_t i = first; i <= last; ++i)
    painter.fillRect(QRectF(0, (spreadHeights_.positionOfIndex(i) - 2) * s, width(), std::max(1.0, s)), Qt::black);
}

void LWTextDocumentView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp: scrollPageUp(); return;
    case Qt::Key_PageDown: scrollPageDown(); return;
    case Qt::Key_Home: scrollToBeginningOfDocument(); return;
    case Qt::Key_End: scrollToEndOfDocument(); return;
    default: QWidget::keyPressEvent(event);
  }
}
