/*
 * Shows a laid-out document as page views arranged in rows, and turns keys, input method text,
 * clicks and drags into calls on the owner, which edits the text and knows the selection. A new
 * layout is taken over by markAllPages, addPagePlan for each page and removeMarkedPages;
 * fitAllPages then rebuilds the row tables that scrolling, hit testing and page showing read.
 * Geometry is kept in unscaled document units with y downwards, and scale_ is applied where widget
 * pixels begin. Page plans answer lookups by offset, and pages are rendered where boxes are
 * needed. Typed keys wait in a queue that is flushed before clicks, commands and loss of focus, so
 * that these act on current text.
 */
#include "views/LWTextDocumentView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keycaps.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "views/LWTavrenUIColorManager.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWPlannedColumn.h"
#include "layout/layout/LWPlannedFlachta.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/inlines/LWInlineImageRendering.h"
#include "layout/render/LWHooterColumn.h"
#include "layout/render/LWNoteFrame.h"
#include "layout/render/LWStrikeBox.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWRenderedTableCell.h"
#include "layout/render/LWTextRenderLine.h"
#include "layout/render/LWWrappableInlineElementRendering.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/LWMimeDataPasteboard.h"
#include "platform/ui/PageImageCache.h"
#include "views/LWCenteringClipView.h"
#include "ui/attributes/LWAccessibleTextReading.h"
#include "views/LWDocumentViewOwner.h"
#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "views/LWHyperlinkOpener.h"
#include "ui/attributes/LWKeyBindings.h"
#include "views/LWMainTextContainers.h"
#include "views/LWPageView.h"

namespace {

// The platform's input manager as the editors see it: a composition the editor abandons (a click elsewhere, a
// command) is abandoned by the input method too.
class QtInputManager final : public pf::InputManager {
 public:
  // Qt has one input method for the whole application, serving the focused object, so the client
  // is not needed to find it.
  void markedTextAbandoned(pf::TextInputClient*) override { QGuiApplication::inputMethod()->reset(); }
  void markedTextSelectionChanged(pf::Range, pf::TextInputClient*) override {
    // Makes the input method ask again for the cursor rectangle and the selection, which
    // inputMethodQuery answers from caretRect_ and the owner.
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCurrentSelection);
  }
};

void installInputManager() {
  // A static object, since its address is handed out and must stay valid beyond the view that
  // installed it. The second static runs the installation once, however many views are made.
  static QtInputManager manager;
  static const bool installed = (pf::InputManager::setCurrentInputManager(&manager), true);
  (void)installed;
}

void registerViewDefaults() {
  // The static initialiser registers once per process. The static accessors of the setting call
  // this too, because they can be used before the first view exists.
  static const bool registered = [] {
    auto defaults = pf::make<pf::MutableDictionary>();
    defaults->setObject(pf::Number::withBool(false), LWTextDocumentView::kReversePageUpAndDownKey);
    pf::UserDefaults::standardUserDefaults()->registerDefaults(*defaults);
    return true;
  }();
  (void)registered;
}

// A square page counts as portrait: 500 by 500 gives false.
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

LWTextDocumentView::LWTextDocumentView(QWidget* parent)
    : QWidget(parent), mainTextContainers_(std::make_unique<LWMainTextContainers>(this)) {
  registerViewDefaults();
  accessibleText_ = std::make_unique<LWAccessibleTextReading>();
  installAccessibility();
  installInputManager();
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName("Document");
  // Made as a hidden child of this view. The destructor deletes it itself when it has another
  // parent by then, as Qt would delete it only along with that parent.
  overlayView_ = new LWOverlayView(this, nullptr);
  overlayView_->hide();
  // Scrolling moves no page, but it changes which page views are near enough to be shown.
  connect(this, &LWTextDocumentView::documentViewScrolled, this, &LWTextDocumentView::updateShownPages);
  // Without this attribute Qt delivers no input method events to the widget, and composed text
  // would not arrive.
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  clock_.start();
  // One shot per batch: keyPressEvent starts the timer again with each key that joins the queue,
  // so it fires after a pause in typing.
  batchTimer_.setSingleShot(true);
  batchTimer_.setTimerType(Qt::PreciseTimer);
  connect(&batchTimer_, &QTimer::timeout, this, &LWTextDocumentView::flushEventQueue);
  autoscrollTimer_.setTimerType(Qt::PreciseTimer);
  connect(&autoscrollTimer_, &QTimer::timeout, this, &LWTextDocumentView::autoscrollStep);
  // The interface's document background and hyperlink colour repaint the view at once.
  for (const char* type : {LWTavrenUIColorManager::DocumentBackgroundColorType, LWTavrenUIColorManager::HyperlinkColorType})
    pf::NotificationCenter::defaultCenter().addObserver(this, LWTavrenUIColorManager::ColorChangedNotification,
                                                        LWTavrenUIColorManager::typeObject(type),
                                                        [this](const pf::Notification&) {
                                                          // The mode is read when the notification comes, not
                                                          // when the observer was added, so the brush fits the
                                                          // mode of that moment.
                                                          adjustScrollBackgroundColorForIsCompact(compactViewMode_);
                                                          for (LWPageView* view : pageViews_) view->update();
                                                        });
  // Half a second shown and half a second hidden. The timer runs while the view has the focus and
  // a caret page.
  blinkTimer_.setInterval(500);
  connect(&blinkTimer_, &QTimer::timeout, this, [this] {
    blinkPhase_ = !blinkPhase_;
    if (caretPage_) caretPage_->setCaretVisible(blinkPhase_);
  });
}

LWTextDocumentView::~LWTextDocumentView() {
  // The observers hold a lambda that captures this view, so they must go before the view does.
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  // The overlay lives in the clip view while it is shown; it belongs to this view.
  if (overlayView_ && overlayView_->parentWidget() != this) delete overlayView_.data();
}

LWOverlayView* LWTextDocumentView::overlayView() const { return overlayView_.data(); }

// --- Display settings --------------------------------------------------------------------------------------------

void LWTextDocumentView::setDocumentViewOptions(uint32_t options) {
  if (options == documentViewOptions_) return;
  // Kept as well as passed on, because addPagePlan hands the stored options to page views made
  // later.
  documentViewOptions_ = options;
  for (LWPageView* view : pageViews_) view->setDocumentViewOptions(options);
  refresh();
}

QBrush LWTextDocumentView::pageViewBackground() {
  return LWTavrenUIColorManager::sharedManager()->defaultColorForType(LWTavrenUIColorManager::DocumentBackgroundColorType);
}

QColor LWTextDocumentView::pageViewBackgroundColor() { return LWTavrenUIColorManager::solidColorOf(pageViewBackground()); }

void LWTextDocumentView::setScreenBackgroundColor(LWRGBColor color) {
  if (color.Red == screenBackgroundColor_.Red && color.Green == screenBackgroundColor_.Green &&
      color.Blue == screenBackgroundColor_.Blue)
    return;
  // Stored before the brush is made: adjustScrollBackgroundColorForIsCompact reads the member in
  // compact mode.
  screenBackgroundColor_ = color;
  for (LWPageView* view : pageViews_) view->setScreenBackgroundColor(color);
  adjustScrollBackgroundColorForIsCompact(compactViewMode_);
  refresh();
}

void LWTextDocumentView::adjustScrollBackgroundColorForIsCompact(bool compact) {
  // Compact view lies on the document's screen colour; pages lie on the interface's document background.
  const QBrush brush = compact ? QBrush(QColor::fromRgbF(screenBackgroundColor_.Red, screenBackgroundColor_.Green,
                                                         screenBackgroundColor_.Blue, 1))
                               : pageViewBackground();
  if (clipView_) clipView_->setBackgroundBrush(brush);
}

// Applies the five display settings in one pass, so that the pages are arranged once and not once
// per setting. The page views hear only of what changed.
void LWTextDocumentView::setCompactViewMode(bool compact, bool showPageSeperators, int32_t spreadMode,
                                            bool annotationsPaneVisible, bool revisionMarksVisible) {
  if (compact == compactViewMode_ && showPageSeperators == showSeperators_ && spreadMode == spreadMode_ &&
      annotationsPaneVisible == annotationsPaneVisible_ && revisionMarksVisible == revisionMarksVisible_)
    return;
  // Read before anything changes, since fitAllPages empties and rebuilds the table this index
  // comes from.
  const int32_t spread = getVisibleSpreadIndex();
  const bool paneChanged =
      annotationsPaneVisible != annotationsPaneVisible_ || revisionMarksVisible != revisionMarksVisible_;
  for (LWPageView* view : pageViews_) {
    // The tests compare with the old members, so the members are assigned after this loop.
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
  // Has to follow the assignments above: the arrangement depends on the mode, the separators and
  // the spread mode as stored in the members.
  fitAllPages(false);
  if (clipView_) clipView_->setOverlayEnabled(compact && showPageSeperators);
  // Goes back to the row index shown before. scrollToSpread limits it when the new arrangement has
  // fewer rows.
  if (getVisibleSpreadIndex() != spread) scrollToSpread(spread);
  refresh();
}

void LWTextDocumentView::adjustAnnotationPaneVisibility() {
  if (!owner_) return;
  // Repeats the present settings with the owner's two flags. When the flags are unchanged the call
  // returns at its first test, so it costs little to ask often.
  setCompactViewMode(compactViewMode_, showSeperators_, spreadMode_, owner_->annotationsPaneVisible(),
                     owner_->revisionMarksVisible());
}

// --- Pages and rows ----------------------------------------------------------------------------------------------

uint32_t LWTextDocumentView::numberOfPagesPerSlice() const {
  // Modes 1 and 3 both place two pages in a row; in mode 3 fitAllPages also ties each slot to odd
  // or even pages.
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
  // The search ends at the first page of the other shape. A first page of 600 by 800 and a later
  // one of 800 by 600 give 800 by 800, so two pages per row make a spread 1600 wide.
  for (LWPageView* view : pageViews_) {
    const pf::Size other = view->frame().size;
    if (isLandscape(other) != firstLandscape) {
      page = {std::max(page.width, other.width), std::max(page.height, other.height)};
      break;
    }
  }
  float height = page.height;
  // The same 3 units that fitAllPages adds to a row for its separator line.
  if (compactViewMode_ && showSeperators_) height += 3;
  return {float(numberOfPagesPerSlice()) * page.width, height};
}

void LWTextDocumentView::markAllPages() {
  mainTextContainers_->clear();
  // The copy remembers which views existed before the new layout. Those that addPagePlan does not
  // validate again are the ones removeMarkedPages looks at.
  markedPages_ = pageViews_;
  for (LWPageView* view : markedPages_) view->setValidPage(false);
}

void LWTextDocumentView::addPagePlan(pf::Ref<LWPlannedPage> plan) {
  if (!plan || !plan->pageModel()) return;
  // Read before the plan is moved into a page view.
  const uint32_t index = plan->pageModel()->pageIndex();
  // A page that exists keeps its view and gets the new plan, so pointers to the view stay good
  // across a layout.
  if (index < pageViews_.size() && pageViews_[index]) {
    pageViews_[index]->setPagePlan(std::move(plan));
    pageViews_[index]->setValidPage(true);
    return;
  }
  auto* view = new LWPageView(std::move(plan), owner_, compactViewMode_, showSeperators_, spreadMode_,
                              annotationsPaneVisible_, revisionMarksVisible_, this);
  // Appended whatever the index says. Plans for new pages therefore have to come in page order, or
  // the i-th view would not show page i, which getPageViewWithIndex and others rely on.
  pageViews_.push_back(view);
  view->setValidPage(true);
  view->setDocumentViewOptions(documentViewOptions_);
  view->setScreenBackgroundColor(screenBackgroundColor_);
  view->placeAtScale(scale_);
  // Hidden until updateShownPages finds it near the visible area.
  view->hide();
}

void LWTextDocumentView::removeMarkedPages(size_t keepFrom) {
  accessibleText_->markStale();
  // Pages from keepFrom on that got no new plan stay and wait for one. With five pages, new plans
  // for the first three and keepFrom 3, the last two are kept as waiting pages; with keepFrom 5
  // they would be deleted.
  for (size_t i = keepFrom; i < pageViews_.size(); ++i)
    if (!pageViews_[i]->validPage()) {
      pageViews_[i]->setValidPage(true);
      pageViews_[i]->waitForPage(uint32_t(i));
    }
  std::vector<LWPageView*> gone;
  // Collected before the lists are cleaned, because afterwards nothing else here would lead to the
  // views that must be deleted.
  for (LWPageView* view : markedPages_)
    if (!view->validPage()) gone.push_back(view);
  markedPages_.clear();
  if (gone.empty()) return;
  // The predicate calls into the views, so the lists are cleaned while the views still exist.
  std::erase_if(pageViews_, [](LWPageView* view) { return !view->validPage(); });
  std::erase_if(shownPages_, [](LWPageView* view) { return !view->validPage(); });
  std::erase_if(selectionPages_, [](LWPageView* view) { return !view->validPage(); });
  // The single page pointers are guarded (they clear themselves when their page goes) and cleared here with the rest,
  // before the pages go, so that nothing is drawn on a page being removed.
  for (QPointer<LWPageView>* single : {&caretPage_, &knobPage_, &hooterOverlayPage_, &dropSpotPage_})
    if (*single && !(*single)->validPage()) *single = nullptr;
  // Last step: by now no list of this view contains them.
  for (LWPageView* view : gone) delete view;
  // The remembered page may lie beyond the shortened list, so the search by offset starts from the
  // front again.
  if (lastPageForOffset_ >= int32_t(pageViews_.size())) lastPageForOffset_ = 0;
}

// Arranges the page views in rows and rebuilds the three row tables, which must agree row by row.
// With onlyWhenMoved a repaint is left out when neither a page origin nor the total size changed.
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
  // The slots of one row. A slot without a page still has a size, normally that of the slot before
  // it, so an incomplete row is centred as if it were full and its pages keep to their side.
  std::vector<Cell> cells(n);
  const size_t count = pageViews_.size();
  size_t d = 0;
  while (d < count) {
    rowTops_.push_back(y);
    rowFirstPage_.push_back(uint32_t(d));
    bool placedAny = false, lastLandscape = false;
    for (uint32_t k = 0; k < n; ++k) {
      const pf::Size previous = k > 0 ? cells[k - 1].size : pf::Size{};
      // Behind the last page: in a row of two, a lone last page stays in the first slot, next to
      // an empty one of the same size.
      if (d >= count) {
        cells[k] = {previous, nullptr};
        continue;
      }
      LWPageView* view = pageViews_[d];
      const pf::Size size = view->frame().size;
      if (placedAny && isLandscape(size) != lastLandscape) {
        // A page of the other shape closes the row and opens the next one.
        cells[k] = {previous, nullptr};
        // The page is not consumed. The remaining slots meet the same page, fail the same test and
        // stay empty, and the next row begins with it.
        continue;
      }
      if (spreadMode_ == 3) {
        LWNewPageModel* model = view->pagePlan() ? view->pagePlan()->pageModel() : nullptr;
        const bool odd = model && model->isOddPage();
        // Slot 0 takes even pages and slot 1 odd ones. A document that starts with an odd page
        // leaves slot 0 empty and puts the page in slot 1. With two slots one of them fits, so
        // each row uses up a page and the outer loop ends.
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
    // The row is centred in the spread. In a spread of 1200 a row of 1000 starts at 100; from
    // right to left x starts at the right end, 1100, and each slot's width is subtracted before
    // its page is placed.
    float x = (spreadWidth - rowWidth) * 0.5f;
    if (rtl) x = rowWidth + (spreadWidth - rowWidth) * 0.5f;
    for (const Cell& slot : cells) {
      if (rtl) x -= slot.size.width;
      if (slot.view) {
        // Pages lower than the row are centred in its height, rounded down to whole units: a row
        // of 803 and a page of 800 give an offset of 1.
        const pf::Point origin{x, y + std::floor((rowHeight - slot.size.height) * 0.5f)};
        // Only a changed origin places the page again, and it is also what counts as movement for
        // the repaint below.
        if (origin != slot.view->frame().origin) {
          slot.view->setFrameOrigin(origin);
          slot.view->placeAtScale(scale_);
          moved = true;
        }
      }
      if (!rtl) x += slot.size.width;
    }
    // The extra unit is the gap between rows. It goes into the height table and into y alike, so
    // that both keep the same distance from row to row.
    spreadHeights_.addHeight(rowHeight + 1);
    y += rowHeight + 1;
  }
  const pf::Size size{spreadWidth, y};
  // setFrameSize resizes the widget and tells the clip view, which is left out while the size is
  // the same.
  if (size != frameSize_) {
    setFrameSize(size);
    refresh();
  } else if (!onlyWhenMoved || moved) {
    refresh();
  }
  // The arrangement may have brought other pages near the visible area, even without scrolling.
  updateShownPages();
}

void LWTextDocumentView::updateShownPages() {
  std::vector<LWPageView*> wanted;
  const pf::Rect visible = visibleRect();
  if (clipView_ && !rowTops_.empty()) {
    // One visible height is added above and below, so pages are ready before they scroll in: a
    // visible area from 1000 to 1600 covers 400 to 2200.
    const float top = visible.minY() - visible.height(), bottom = visible.maxY() + visible.height();
    uint32_t row = rowAtY(std::max(0.f, top));
    // rowAtY answers the number of rows for a point above the first row; the scan then begins at
    // the first row.
    if (row >= rowTops_.size()) row = 0;
    for (size_t i = rowFirstPage_[row]; i < pageViews_.size(); ++i) {
      const pf::Rect frame = pageViews_[i]->frame();
      // Rows follow each other downwards, so the scan can end at a page that starts below the
      // band.
      if (frame.minY() > bottom) break;
      if (frame.maxY() >= top) wanted.push_back(pageViews_[i]);
    }
  }
  for (LWPageView* view : shownPages_)
    if (std::find(wanted.begin(), wanted.end(), view) == wanted.end()) view->hide();
  bool newlyShown = false;
  for (LWPageView* view : wanted) {
    // Compared with the old list, which is replaced after the loop.
    newlyShown = newlyShown || std::find(shownPages_.begin(), shownPages_.end(), view) == shownPages_.end();
    if (view->isHidden()) view->show();
  }
  // Must be replaced before the selection is drawn, because updateSelectionDrawing draws a range
  // on the pages of this list.
  shownPages_ = std::move(wanted);
  // A selected range is drawn on the pages that came into view.
  if (newlyShown && selectionIsRange_) updateSelectionDrawing(false);
}

uint32_t LWTextDocumentView::rowAtY(float y) const {
  // Finds the last row whose top is at or above y. With tops 0, 801 and 1602, y 800 gives row 0, y
  // 801 gives row 1 and y 5000 gives row 2. Above the first top the result is the number of rows,
  // which callers have to test for.
  auto it = std::upper_bound(rowTops_.begin(), rowTops_.end(), y);
  if (it == rowTops_.begin()) return uint32_t(rowTops_.size());
  return uint32_t(it - rowTops_.begin() - 1);
}

int32_t LWTextDocumentView::getVisibleSpreadIndex() const {
  const pf::Rect visible = visibleRect();
  // The row is judged a quarter of the way down, not at the top edge: with 600 to 1000 visible the
  // point is 700, so a thin rest of the previous row does not count.
  const float y = clipView_ ? visible.minY() + 0.25f * visible.height() : 0;
  const uint32_t index = spreadHeights_.indexOfPosition(y);
  return index >= spreadHeights_.count() ? 0 : int32_t(index);
}

int32_t LWTextDocumentView::getVisiblePageIndex() const {
  const pf::Rect visible = visibleRect();
  const float y = clipView_ ? visible.minY() + 0.25f * visible.height() : 0;
  // The first page of a row lies at the right when the document is bound from right to left, so
  // the nearest page is sought from that side.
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
  // Unlike updateShownPages this takes the visible area without a margin. A page that merely
  // starts at the lower edge is left out.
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
  // Without a row table the scan covers all pages from the first.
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
    // The lower edge is excluded, so a point on the border of two touching pages belongs to the
    // lower one.
    if (point.y >= frame.minY() && point.y < frame.maxY()) {
      inRow = true;
      // Only y decides whether a page qualifies; among those the nearest centre wins. A point
      // beside a row thus still finds a page, and callers that need the point inside test the
      // frame themselves.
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
  // A mismatch is logged, and the view at that position is returned all the same.
  if (int64_t(view->pageIndex()) != pageIndex)
    pf::log("getPageViewWithIndex: mismatch of array position and page index: %d!=%lu", pageIndex,
            (unsigned long)view->pageIndex());
  return view;
}

LWPageView* LWTextDocumentView::pageViewWithOffset(uint32_t offset) {
  if (pageViews_.empty()) return nullptr;
  size_t start = 0;
  // Lookups tend to ask for nearby offsets, so the scan starts at the page found last, provided
  // the offset does not lie before its start.
  if (lastPageForOffset_ >= 0 && size_t(lastPageForOffset_) < pageViews_.size()) {
    LWPlannedPage* plan = pageViews_[size_t(lastPageForOffset_)]->pagePlan();
    if (plan && offset >= plan->logicalOffset()) start = size_t(lastPageForOffset_);
  }
  for (size_t i = start; i < pageViews_.size(); ++i) {
    LWPlannedPage* plan = pageViews_[i]->pagePlan();
    // The end is exclusive: with pages covering 0 to 100 and 100 to 250, offset 100 belongs to the
    // second page.
    if (plan && plan->logicalEnd() > offset) {
      lastPageForOffset_ = int32_t(i);
      return pageViews_[i];
    }
  }
  // No page holds the offset. The remembered page is reset and the first page is returned, so the
  // result is null just for a view without pages.
  lastPageForOffset_ = 0;
  pf::log("pageViewWithOffset:can't find page for offset:%d", int32_t(offset));
  return pageViews_.front();
}

// --- Size and zoom -----------------------------------------------------------------------------------------------

void LWTextDocumentView::setFrameSize(pf::Size size) {
  frameSize_ = size;
  // The size is kept unscaled, and the widget gets it in pixels, rounded up so that no edge is
  // cut: 600.4 at scale 1.5 is 900.6 and gives 901. One pixel is the least.
  resize(std::max(1, int(std::ceil(size.width * scale_))), std::max(1, int(std::ceil(size.height * scale_))));
  overlayView_->setFrameHeight(size.height);
  if (clipView_) clipView_->viewFrameChanged();
}

void LWTextDocumentView::setZoomScale(double scale) {
  // The negated comparison also refuses NaN, for which every comparison is false.
  if (!(scale > 0) || !std::isfinite(scale) || scale == scale_) return;
  // The point at the top of the visible area stays there.
  const pf::Rect visible = visibleRect();
  // Taken before the scale changes. frameSize_ does not depend on the scale, so a top of 500 in a
  // height of 2000 is the fraction 0.25 and leads back to 500 afterwards.
  const double topFraction = frameSize_.height > 0 ? visible.minY() / frameSize_.height : 0;
  scale_ = scale;
  for (LWPageView* view : pageViews_) view->placeAtScale(scale_);
  setFrameSize(frameSize_);
  if (clipView_) clipView_->scrollToPoint({visibleRect().minX(), float(topFraction * frameSize_.height)});
  updateShownPages();
  refresh();
}

pf::Rect LWTextDocumentView::visibleRect() const {
  // Without a clip view the rectangle is empty, and users of it such as visibleSubviews then find
  // no page.
  if (!clipView_) return pf::Rect();
  return clipView_->documentVisibleRect();
}

void LWTextDocumentView::scrollToPoint(pf::Point point) {
  if (clipView_) clipView_->scrollToPoint(point);
}

void LWTextDocumentView::scrollRectToVisible(const pf::Rect& rect) {
  if (!clipView_) return;
  const pf::Rect bounds = clipView_->boundsRect();
  // Gives the new origin on one axis. With bounds from 100 to 500, a span from 480 to 530 gives
  // 130, so that its end just fits, and a span from 200 to 250 leaves 100. A span before the
  // bounds, or at least as large as they are, is aligned by its start.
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
// Mirror image of the pair above: with the setting off, these move by a screen and scrollPageUp
// and scrollPageDown by a row. The setting swaps the two pairs.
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

// One past the last row is allowed here, as scrollToSpread limits the index.
void LWTextDocumentView::actualPageDown() { scrollToSpread(getVisibleSpreadIndex() + 1); }

void LWTextDocumentView::scrollToSpread(int32_t spread) {
  const uint32_t rows = spreadHeights_.count();
  if (rows < 2) return;
  if (spread < 0) spread = 0;
  if (uint32_t(spread) >= rows) spread = int32_t(rows - 1);
  pf::Rect rect = visibleRect();
  // The rectangle keeps the visible area's x and size and takes the row's top as y. A rectangle as
  // large as the clip view's bounds is aligned by its start, which brings the row to the top.
  rect.origin.y = spreadHeights_.positionOfIndex(uint32_t(spread));
  scrollRectToVisible(rect);
}

void LWTextDocumentView::scrollToPage(int32_t pageIndex, bool putCursor) {
  if (pageViews_.empty()) return;
  // Out-of-range indexes are moved to the nearest page, so getPageViewWithIndex is not asked for a
  // page that does not exist.
  if (pageIndex < 0) pageIndex = 0;
  if (size_t(pageIndex) >= pageViews_.size()) pageIndex = int32_t(pageViews_.size() - 1);
  LWPageView* view = getPageViewWithIndex(pageIndex);
  if (!view) return;
  pf::Rect rect = visibleRect();
  const pf::Rect frame = view->frame();
  // Centres the page horizontally and brings its top edge to the top.
  rect.origin = {frame.midX() - rect.width() * 0.5f, frame.minY()};
  scrollRectToVisible(rect);
  if (putCursor && owner_ && view->pagePlan()) owner_->placeCaretAtStartOfPage(*view->pagePlan());
}

void LWTextDocumentView::scrollToBeginningOfDocument() { scrollToPoint({0, 0}); }

bool LWTextDocumentView::canScrollUp() const {
  if (!clipView_ || pageViews_.empty()) return false;
  const pf::Rect bounds = clipView_->boundsRect();
  // The clip view is asked where a point far above the document would end up, which is the highest
  // position it allows. Half a unit of tolerance keeps rounding from counting as room to scroll.
  return bounds.minY() > clipView_->constrainScrollPoint({bounds.minX(), -1e9f}).y + 0.5f;
}

bool LWTextDocumentView::canScrollDown() const {
  if (!clipView_ || pageViews_.empty()) return false;
  const pf::Rect bounds = clipView_->boundsRect();
  return bounds.minY() < clipView_->constrainScrollPoint({bounds.minX(), 1e9f}).y - 0.5f;
}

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
  // Pages after the visible ones come first, then those before them, nearest first, one row's
  // worth each way. With two pages per row and pages 4 and 5 visible the order is 6, 7, 3, 2.
  for (size_t i = last + 1; i < pageViews_.size() && i <= last + pagesPerRow; ++i) result.push_back(pageViews_[i]);
  for (size_t k = 1; k <= pagesPerRow && k <= first; ++k) result.push_back(pageViews_[first - k]);
  // Pages that already have a picture need no work, so the list becomes empty once the neighbours
  // are done.
  std::erase_if(result, [](LWPageView* view) { return view->hasPicture(); });
  return result;
}

void LWTextDocumentView::prepareNeighbouringPages() {
  // At most one pass is waiting at a time, however many paint events arrive.
  if (preparing_) return;
  preparing_ = true;
  QTimer::singleShot(0, this, [this] {
    preparing_ = false;
    // Computed again in each pass, because the user may have scrolled since the last one.
    const std::vector<LWPageView*> pages = neighbouringPagesToPrepare();
    if (pages.empty()) return;
    pages.front()->picture();
    // One picture per pass of the event loop, so keys and painting get their turn in between. The
    // pass repeats while more than one page was left.
    if (pages.size() > 1) prepareNeighbouringPages();
  });
}

void LWTextDocumentView::paintEvent(QPaintEvent* event) {
  prepareNeighbouringPages();
  // Separator lines between rows in compact view; the pages are drawn by the page views.
  if (!(compactViewMode_ && showSeperators_) || spreadHeights_.count() < 2) return;
  const QRectF dirty = QRectF(event->rect());
  const double s = scale_;
  // The line of a row lies above it, so row 0 has none and the loop starts at 1.
  uint32_t first = std::max<uint32_t>(1, spreadHeights_.indexOfPosition(float(dirty.top() / s)));
  uint32_t last = std::min(spreadHeights_.indexOfPosition(float(dirty.bottom() / s)), spreadHeights_.count() - 1);
  QPainter painter(this);
  // The line starts 2 units above the row's top, in the extra space fitAllPages adds to the row
  // before it. It is at least one pixel thick, so it does not vanish when zoomed out.
  for (uint32_t i = first; i <= last; ++i)
    painter.fillRect(QRectF(0, (spreadHeights_.positionOfIndex(i) - 2) * s, width(), std::max(1.0, s)), Qt::black);
}

// --- Hit testing, containers and page lookup ---------------------------------------------------------------------

std::optional<LWRenderDocumentPart> LWTextDocumentView::deepHitTest(pf::Point point, LWTextLocationEdge* edge,
                                                                    LWStrikeBox** mostDeepContainer,
                                                                    LWTableHitTestResult* tableResult,
                                                                    bool ignoreNonTextElements) {
  // The results are set to "nothing found" first, so the early returns below leave them defined.
  if (edge) *edge = LWTextLocationEdgeMake(LWTextLocationMakeNotFound(), true);
  if (mostDeepContainer) *mostDeepContainer = nullptr;
  if (tableResult) *tableResult = LWTableHitTestResult{};
  // The page under the point: the row's pages only (hitTestPoint), and the point inside its frame.
  LWPageView* page = hitTestPoint(point);
  // hitTestPoint also answers for points beside a page, so the frame is tested here.
  if (!page || !page->frame().containsPoint(point)) return std::nullopt;
  std::optional<LWRenderDocumentPart> part = page->pixelToDocumentPart(point, ignoreNonTextElements, nullptr);
  if (!part) return std::nullopt;
  // A floating element has no place in the text; its edge stays "not found" and callers go by the
  // part alone.
  if (part->kind != LWRenderDocumentPart::FloatingElement) {
    LWTextLocationEdge found = page->hitTestPageViewPoint(point, *part, true, tableResult, mostDeepContainer);
    if (edge) *edge = found;
  }
  return part;
}

// Finds the nearest character inside a given part, also for a point outside it. Drags of the
// selection use this, so that the selection stays in its part wherever the pointer goes.
LWCharacterEdge LWTextDocumentView::hitTestDocument(pf::Point point, const LWRenderDocumentPart& part) {
  const LWCharacterEdge none{0, true};
  LWPageView* page = nullptr;
  switch (part.kind) {
    case LWRenderDocumentPart::Header:
    case LWRenderDocumentPart::Footer:
      // The page comes from the part and not from the point: a header is hit on its own page even
      // when the pointer is over another.
      page = part.pageIndex >= 0 && size_t(part.pageIndex) < pageViews_.size() ? pageViews_[size_t(part.pageIndex)]
                                                                               : nullptr;
      break;
    case LWRenderDocumentPart::Note:
    case LWRenderDocumentPart::NoteSymbol: page = hitTestPoint(point); break;
    case LWRenderDocumentPart::MainColumn:
      page = hitTestPoint(point);
      if (!page && !pageViews_.empty()) {
        // Above the first row the first page, at or below the last row the last page; beside the pages nothing.
        if (point.y < firstRowTop()) page = pageViews_.front();
        else if (!rowTops_.empty() && point.y >= pageViews_.back()->frame().minY()) page = pageViews_.back();
      }
      break;
    default: break;
  }
  if (!page) return none;
  return LWTextLocationEdgeGetCharacterEdge(page->hitTestPageViewPoint(point, part, false, nullptr, nullptr));
}

std::optional<size_t> LWTextDocumentView::pageIndexOfOffset(uint32_t offset) const {
  if (pageViews_.empty()) return std::nullopt;
  // The page whose plan starts at or before the offset, passing over empty pages that start where it does.
  const size_t count = pageViews_.size();
  size_t low = 0, high = count;
  std::optional<size_t> found;
  // A page without a plan counts as starting at 0. The search expects the starts to grow from page
  // to page.
  auto startOf = [&](size_t i) {
    LWPlannedPage* plan = pageViews_[i]->pagePlan();
    return plan ? plan->logicalOffset() : 0;
  };
  // Binary search over the page starts. With starts 0, 100 and 250 and offset 120, page 1 starts
  // before it, then page 2 starts after it while page 1 does not, so page 1 is the answer. For
  // offset 400 the loop runs out and the last page is taken below.
  while (low < high) {
    const size_t m = (low + high) / 2;
    const uint32_t start = startOf(m);
    if (start < offset) {
      low = m + 1;
    } else if (start == offset) {
      // Several pages can start at the same offset when some are empty; the step forward reaches
      // the page that holds the text.
      size_t i = m;
      while (i + 1 < count && pageViews_[i]->pagePlan() && pageViews_[i]->pagePlan()->logicalLength() == 0) ++i;
      found = i;
      break;
    } else if (m > 0 && startOf(m - 1) <= offset) {
      found = m - 1;
      break;
    } else {
      high = m;
    }
  }
  // Reached when each start tested lay below the offset, which leaves low one past the page
  // wanted.
  if (!found) found = low > 0 ? low - 1 : 0;
  if (*found >= count) return std::nullopt;
  return found;
}

LWStrikeBox* LWTextDocumentView::findPage(int32_t* pageIndex, int32_t* columnIndex, uint32_t offset) {
  *pageIndex = 0;
  *columnIndex = 0;
  if (pageViews_.empty()) return nullptr;
  const std::optional<size_t> found = pageIndexOfOffset(offset);
  if (!found) {
    pf::log("LWTextDocumentView: findPage:column:forOffset: couldn't find page for offset %d", int32_t(offset));
    return nullptr;
  }
  *pageIndex = int32_t(*found);
  const size_t count = pageViews_.size();
  // Asks for the page's rendering, which is why code that needs just the page number uses
  // pageIndexOfOffset.
  LWRenderedPage* rendering = pageViews_[*found]->pageRendering();
  const uint32_t columns = rendering ? rendering->columnCount() : 0;
  for (uint32_t c = 0; c < columns; ++c) {
    LWRenderedColumn* column = rendering->columnAtIndex(c);
    LWStrikeBox* frame = column ? column->mainFrame() : nullptr;
    // Columns are in text order, so the first frame that ends behind the offset holds it.
    if (frame && frame->logicalEnd() > offset) {
      *columnIndex = int32_t(c);
      return frame;
    }
  }
  // The end of the text lies at the end of the last column of the last page; so does text typed there whose layout
  // run is still to come (the caret is asked for before the pages hold it).
  if (*found + 1 == count && columns > 0) {
    // Backwards, so that the last column that has a main frame is taken and empty columns at the
    // end are passed over.
    for (uint32_t c = columns; c-- > 0;) {
      LWRenderedColumn* column = rendering->columnAtIndex(c);
      if (column && column->mainFrame() && column->mainFrame()->logicalEnd() <= offset) {
        *columnIndex = int32_t(c);
        return column->mainFrame();
      }
    }
  }
  pf::log("LWTextDocumentView: findPage:column:forOffset: found page, failed to find column for offset %d",
          int32_t(offset));
  // The page index stays set although no frame is returned. updateSelectionDrawing and
  // framesHoldingTable go by that index and not by the returned frame.
  return nullptr;
}

LWStrikeBox* LWTextDocumentView::strikeContainerProviderGetContainerForWrappableInline(uint32_t offset) {
  return wrappableInlineContainer(offset, nullptr);
}

LWStrikeBox* LWTextDocumentView::wrappableInlineContainer(uint32_t offset, int32_t* pageIndex) {
  int32_t page = 0, column = 0;
  LWStrikeBox* frame = findPage(&page, &column, offset);
  if (pageIndex) *pageIndex = page;
  auto holds = [offset](LWStrikeBox* box) {
    if (!box) return false;
    for (const auto& element : box->wrappableInlines())
      if (element->offset() == offset) return true;
    return false;
  };
  // The usual case: the element is in the frame that holds its character.
  if (holds(frame)) return frame;
  if (!frame) return nullptr;
  // Backwards from that page: an image may be placed in a frame before the one its character ends in. The plans
  // tell which page holds it; only that page is rendered.
  auto plannedHere = [offset](const LWPlannedPage* plan) {
    if (!plan) return false;
    // Works on the plan alone. An element's offset is that of its line plus its place in the line:
    // a line at 120 and place 5 give 125.
    for (const auto& band : plan->flachtas())
      for (const auto& planned : band->columns())
        if (const LWWrappableInlinesContainer* inlines = planned->wrappableInlines())
          for (const auto& element : inlines->inlines())
            if (element->lineOffset() + element->offsetInLine() == offset) return true;
    return false;
  };
  for (int32_t p = page; p >= 0; --p) {
    // Passing over a page here costs a look at its plan but no rendering.
    if (!plannedHere(pageViews_[size_t(p)]->pagePlan())) continue;
    LWRenderedPage* rendering = pageViews_[size_t(p)]->pageRendering();
    if (pageIndex) *pageIndex = p;
    for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c)
      if (LWRenderedColumn* in = rendering->columnAtIndex(c); in && holds(in->mainFrame())) return in->mainFrame();
    // The first page whose plan lists the element settles the search; earlier pages are not tried
    // even if its frames do not show it.
    break;
  }
  pf::log("strikeContainerProviderGetContainerForWrappableInline: couldn't find page for offset %d", int32_t(offset));
  return nullptr;
}

LWStrikeBox* LWTextDocumentView::strikeContainerForNote(const LWLayoutNote* note, uint32_t offsetInsideNote) {
  for (LWPageView* view : pageViews_) {
    // The plan tells whether the note is on the page, so pages without it are not rendered. The
    // first frame that ends behind the offset is taken, since a note may go on over several
    // frames.
    if (!view->pagePlan() || !view->pagePlan()->hasNoteFrameOfNote(note)) continue;
    LWRenderedPage* rendering = view->pageRendering();
    for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c)
      if (LWNoteFrame* frame = rendering->columnAtIndex(c)->getFrameForNote(note))
        if (frame->logicalEnd() > offsetInsideNote) return frame;
  }
  return nullptr;
}

LWStrikeBox* LWTextDocumentView::strikeContainerForNoteWrappableInline(const LWLayoutNote* note,
                                                                          uint32_t offset) {
  // The frames of a note follow one another without a break. Once one has been met, the first
  // column or page without the note ends the search.
  bool met = false;
  for (LWPageView* view : pageViews_) {
    if (!view->pagePlan() || !view->pagePlan()->hasNoteFrameOfNote(note)) {
      if (met) return nullptr;
      continue;
    }
    LWRenderedPage* rendering = view->pageRendering();
    for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c) {
      LWNoteFrame* frame = rendering->columnAtIndex(c)->getFrameForNote(note);
      if (!frame) {
        if (met) return nullptr;
        continue;
      }
      met = true;
      for (const auto& element : frame->wrappableInlines())
        if (element->offset() == offset) return frame;
    }
  }
  return nullptr;
}

LWRenderedPage* LWTextDocumentView::getRenderedPageWithIndex(int32_t pageIndex) {
  LWPageView* view = getPageViewWithIndex(pageIndex);
  return view ? view->pageRendering() : nullptr;
}

// --- The selection over the pages -------------------------------------------------------------------------------

std::vector<pf::Rect> LWTextDocumentView::selectionRectsOnPage(LWPageView& page, pf::Range range, bool leadingEdge) {
  std::vector<pf::Rect> rects;
  LWRenderedPage* rendering = page.pageRendering();
  if (!rendering) return rects;
  for (uint32_t c = 0; c < rendering->columnCount(); ++c) {
    LWRenderedColumn* column = rendering->columnAtIndex(c);
    LWStrikeBox* frame = column ? column->mainFrame() : nullptr;
    // A true result means that this frame shows the caret, so later columns are not asked for it a
    // second time.
    if (frame && appendSelectionRectsInFrame(page, *frame, range, leadingEdge, rects)) break;
  }
  return rects;
}

bool LWTextDocumentView::appendSelectionRectsInFrame(LWPageView& page, LWStrikeBox& frame, pf::Range range,
                                                     bool leadingEdge, std::vector<pf::Rect>& rects) {
  bool caret = false;
  // A range asks for unified rectangles and counts as leading whatever the caller passed; the edge
  // matters to a caret alone.
  const bool unify = range.length != 0;
  for (const pf::Rect& r : frame.getSelectionRectsForRange(range, unify || leadingEdge, unify, &caret)) {
    // Box coordinates (y up) into the page view's, then into this view's.
    pf::Point bottomLeft = r.origin;
    frame.getViewTranslation(bottomLeft);
    // In box coordinates y grows upwards, so the top edge is the bottom plus the height.
    const pf::Point topLeft = page.localPointToDocumentView({bottomLeft.x, bottomLeft.y + r.height()});
    rects.push_back(pf::Rect(topLeft.x, topLeft.y, std::max(r.width(), 0.f), r.height()));
  }
  return caret;
}

void LWTextDocumentView::appendSelectionRectsInCell(LWPageView& page, LWStrikeBox& frame, LWTableCellLocation cell,
                                                    pf::Range range, bool leadingEdge, std::vector<pf::Rect>& rects) {
  pf::Point origin{};
  // A table may be split over frames. A frame that does not show this cell gives null and adds no
  // rectangle, and the caller goes on to the next one.
  const LWRenderedTableCell* shown = frame.tableCellAtOffset(cell.tableOffset, cell.cellIndex, &origin);
  if (!shown) return;
  // At the start of the cell's text there is no character before the caret to trail.
  const bool unify = range.length != 0;
  const bool leading = unify || leadingEdge || range.location == 0;
  for (const pf::Rect& r : shown->getSelectionRectsForRange(range, leading, unify)) {
    // Cell box coordinates into the frame's, then as in the frame itself.
    pf::Point bottomLeft{r.origin.x + shown->box().origin.x + origin.x, r.origin.y + shown->box().origin.y + origin.y};
    frame.getViewTranslation(bottomLeft);
    const pf::Point topLeft = page.localPointToDocumentView({bottomLeft.x, bottomLeft.y + r.height()});
    rects.push_back(pf::Rect(topLeft.x, topLeft.y, std::max(r.width(), 0.f), r.height()));
  }
}

std::vector<std::pair<LWPageView*, LWStrikeBox*>> LWTextDocumentView::framesHoldingTable(
    LWRenderDocumentPart::Kind kind, int32_t pageIndex, const LWNote* note, uint32_t tableOffset) {
  // For the main text the table's page is found by its offset, and the frames of all its columns
  // are offered. The caller takes the first one that yields rectangles.
  if (kind != LWRenderDocumentPart::MainColumn) return framesOfPart(kind, pageIndex, note);
  std::vector<std::pair<LWPageView*, LWStrikeBox*>> frames;
  int32_t first = 0, column = 0;
  findPage(&first, &column, tableOffset);
  LWPageView* page = size_t(first) < pageViews_.size() ? pageViews_[size_t(first)] : nullptr;
  LWRenderedPage* rendering = page ? page->pageRendering() : nullptr;
  for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c)
    if (LWStrikeBox* frame = rendering->columnAtIndex(c) ? rendering->columnAtIndex(c)->mainFrame() : nullptr)
      frames.emplace_back(page, frame);
  return frames;
}

std::vector<std::pair<LWPageView*, LWStrikeBox*>> LWTextDocumentView::framesOfPart(LWRenderDocumentPart::Kind kind,
                                                                                       int32_t pageIndex,
                                                                                       const LWNote* note) {
  std::vector<std::pair<LWPageView*, LWStrikeBox*>> frames;
  if (kind == LWRenderDocumentPart::Header || kind == LWRenderDocumentPart::Footer) {
    // A header or footer belongs to one page, so there is at most one frame.
    LWPageView* page = getPageViewWithIndex(pageIndex);
    LWRenderedPage* rendering = page ? page->pageRendering() : nullptr;
    LWStrikeBox* frame = !rendering ? nullptr
                             : kind == LWRenderDocumentPart::Header ? static_cast<LWStrikeBox*>(rendering->headerFrame())
                                                                    : rendering->footerFrame();
    if (frame) frames.emplace_back(page, frame);
  } else if (kind == LWRenderDocumentPart::Note && note) {
    // Goes through all pages and asks each for its rendering, in page order; a note continued on a
    // later page gives several frames.
    for (LWPageView* page : pageViews_) {
      LWRenderedPage* rendering = page->pageRendering();
      for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c) {
        LWRenderedColumn* column = rendering->columnAtIndex(c);
        for (const auto* list : {&column->footnoteFrames(), &column->bottomnoteFrames(), &column->endnoteFrames()})
          for (const pf::Ref<LWNoteFrame>& frame : *list) {
            // The frame refers to a note of the layout, so the note of the model behind it is what
            // gets compared.
            auto* shown = dynamic_cast<const LWTextModelNote*>(frame->note());
            if (shown && shown->modelNote() == note) frames.emplace_back(page, frame.get());
          }
      }
    }
  }
  return frames;
}

// Brings the drawing of the selection in line with the owner. The main text is asked first, then a
// note, header or footer, then a table cell. The results go to the page views, and pages that lost
// the selection are cleared. At the end the caret's blinking, the scrolling and the input method
// follow.
void LWTextDocumentView::updateSelectionDrawing(bool scrollToShow) {
  // The overlay over a header or footer being edited follows the part being edited.
  int32_t editedPage = -1;
  bool editedIsHeader = false;
  LWPageView* overlayPage = owner_ && owner_->editedHooter(editedPage, editedIsHeader) && editedPage >= 0 &&
                                    size_t(editedPage) < pageViews_.size()
                                ? pageViews_[size_t(editedPage)]
                                : nullptr;
  // The page that had the overlay is adjusted too, or the overlay would stay there when editing
  // moves to another page.
  if (hooterOverlayPage_ && hooterOverlayPage_ != overlayPage) hooterOverlayPage_->adjustHooterOverlay();
  if (overlayPage) overlayPage->adjustHooterOverlay();
  hooterOverlayPage_ = overlayPage;
  pf::Range range{0, 0};
  bool leading = true;
  const bool shown = owner_ && owner_->mainTextSelection(range, leading);
  std::vector<LWPageView*> pages;
  // Kept to find out below whether the caret really moved.
  const std::optional<pf::Rect> previousCaret = caretRect_;
  caretRect_.reset();
  LWPageView* caretPage = nullptr;
  LWRenderDocumentPart::Kind partKind = LWRenderDocumentPart::MainColumn;
  int32_t partPage = 0;
  const LWNote* partNote = nullptr;
  if (!shown && owner_ && owner_->partSelection(partKind, partPage, partNote, range, leading)) {
    // A note, header or footer: its frames in page order; a caret stands in the first that shows it.
    for (const auto& [page, frame] : framesOfPart(partKind, partPage, partNote)) {
      std::vector<pf::Rect> rects;
      const bool caret = appendSelectionRectsInFrame(*page, *frame, range, leading, rects);
      if (rects.empty()) continue;
      if (range.length == 0) {
        caretRect_ = rects.back();
        caretPage = page;
      }
      if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
      page->setSelectionRects(std::move(rects), range.length == 0);
      if (caret) break;
    }
  }
  LWTableCellLocation cell{};
  // Asked for when the main text has no selection and the part above gave no caret.
  if (!shown && !caretPage && owner_ &&
      owner_->tableCellSelection(partKind, partPage, partNote, cell, range, leading)) {
    // A table cell: the frames of the part that holds the table, the cell in the band of its piece.
    for (const auto& [page, frame] : framesHoldingTable(partKind, partPage, partNote, cell.tableOffset)) {
      std::vector<pf::Rect> rects;
      appendSelectionRectsInCell(*page, *frame, cell, range, leading, rects);
      if (rects.empty()) continue;
      if (range.length == 0) {
        caretRect_ = rects.back();
        caretPage = page;
      }
      pages.push_back(page);
      page->setSelectionRects(std::move(rects), range.length == 0);
      // The cell is drawn in the first frame that shows it.
      break;
    }
  }
  if (shown && !pageViews_.empty()) {
    // The pages from the one of the selection's start to the one of its end (a caret: the page that shows it). A
    // range is drawn on the pages shown now; the others get theirs as they come into view.
    int32_t first = 0, column = 0, last = 0;
    if (range.length) {
      // By the plans: no page is rendered to find where the range starts and ends.
      first = int32_t(pageIndexOfOffset(range.location).value_or(0));
      // The last character of the range is one before its end: location 100 and length 50 give
      // 149. A range that ends exactly at a page boundary therefore does not reach the next page.
      last = int32_t(pageIndexOfOffset(range.location + range.length - 1).value_or(size_t(first)));
    } else {
      findPage(&first, &column, range.location);
      last = first;
    }
    for (int32_t i = first; i <= last && size_t(i) < pageViews_.size(); ++i) {
      LWPageView* page = pageViews_[size_t(i)];
      // A long range is drawn on the shown pages alone, so no others are rendered for it.
      // updateShownPages calls back here when new pages come into view.
      if (range.length && std::find(shownPages_.begin(), shownPages_.end(), page) == shownPages_.end()) continue;
      std::vector<pf::Rect> rects = selectionRectsOnPage(*page, range, leading);
      if (rects.empty()) continue;
      if (range.length == 0) {
        caretRect_ = rects.back();
        caretPage = page;
      }
      page->setSelectionRects(std::move(rects), range.length == 0);
      pages.push_back(page);
    }
  }
  for (LWPageView* page : selectionPages_)
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) page->setSelectionRects({}, false);
  // Replaced after the loop that clears pages, as that loop needs the old list.
  selectionPages_ = std::move(pages);
  updateTableRangeDrawing();
  updateKnobs();
  // Read by updateShownPages, which redraws for newly shown pages if a range of the main text is
  // selected.
  selectionIsRange_ = shown && range.length != 0;
  // A caret that moved (or came) is shown at once and blinks from there; one drawn again in place keeps its phase.
  const bool moved = caretPage != caretPage_ || !previousCaret || !caretRect_ ||
                     previousCaret->origin != caretRect_->origin || previousCaret->size != caretRect_->size;
  caretPage_ = caretPage;
  // Starting the timer again gives a moved caret a full half second of visibility, so it does not
  // disappear while the user moves it.
  if (moved) {
    blinkPhase_ = true;
    if (caretPage_) caretPage_->setCaretVisible(true);
    if (caretPage_ && hasFocus()) blinkTimer_.start();
    else blinkTimer_.stop();
  } else if (caretPage_) {
    caretPage_->setCaretVisible(blinkPhase_);
  }
  if (scrollToShow && caretRect_) {
    // Eight units of air above and below the caret, so that it does not stick to the edge of the
    // view after scrolling.
    pf::Rect wanted = *caretRect_;
    wanted.origin.y -= 8;
    wanted.size.height += 16;
    scrollRectToVisible(wanted);
  }
  // Last, because both read the caret rectangle or the selection that was just settled.
  updateMicroFocus();
  notifyAccessibility();
}

// --- Keyboard and text input ------------------------------------------------------------------------------------

void LWTextDocumentView::addEventToQueue(const QKeyEvent& event) {
  // The first key starts the clock for the batch's greatest age, which further keys do not reset.
  if (keyEventQueue_.empty()) firstEventTime_ = clock_.elapsed();
  // The values are copied, because Qt's event object does not outlive its handler.
  keyEventQueue_.push_back({event.key(), event.modifiers(), event.text()});
}

bool LWTextDocumentView::performKeyEquivalent(const QKeyEvent& event) {
  const Qt::KeyboardModifiers m = LWKeyBindings::significantModifiers(event.modifiers());
  // Control together with Alt or Meta is left to the other handlers; Control with Shift gets
  // through.
  if (!(m & Qt::ControlModifier) || (m & (Qt::AltModifier | Qt::MetaModifier))) return false;
  // With Shift the keycap is a capital letter (only the input language's cycling takes one).
  const char32_t keycap = pf::keycapValue(event, m & Qt::ShiftModifier);
  LWCharacterPalette& palette = LWCharacterPalette::sharedPalette();
  switch (keycap) {
    // Waiting keys are typed before the toggle, so that they keep the attributes that were in
    // force when they were pressed.
    case U'b': flushEventQueue(); palette.toggleBold(); return true;
    case U'i': flushEventQueue(); palette.toggleItalic(); return true;
    case U'u': flushEventQueue(); palette.toggleUnderline(); return true;
    // The input language: back to the previous one, on to the next favourite.
    case U'l':
    case U'L':
      flushEventQueue();
      // The key counts as handled even if there is no language interface, so it does not go on to
      // become text.
      if (LWTextLanguageUI* languages = LWCurrentTextLanguageUI()) {
        if (keycap == U'l') languages->toggleInputLanguage();
        else languages->cycleInputLanguage();
      }
      return true;
    default: return false;
  }
}

// Sorts a key: shortcuts, quotes, overriding commands and function keys act at once after flushing
// the queue, and the rest is queued. The queue saves work when keys come faster than the text can
// be laid out, as a whole batch becomes one insertion.
void LWTextDocumentView::keyPressEvent(QKeyEvent* event) {
  replaceWithReplacementQuote_ = false;
  if (performKeyEquivalent(*event)) return;
  const Qt::KeyboardModifiers m = LWKeyBindings::significantModifiers(event->modifiers());
  if (handleSmartQuoteKeyDown(*event)) return;
  if (const char* command = LWKeyBindings::overridingCommandForKey(event->key(), m)) {
    // The key's text gives way to the command.
    flushEventQueue();
    doCommandBySelector(command);
    return;
  }
  if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F8 && m == Qt::NoModifier) {
    flushEventQueue();
    // F1 is passed as 0 and F8 as 7. With a modifier these keys go on to the queue.
    if (owner_) owner_->functionKey(int32_t(event->key() - Qt::Key_F1));
    return;
  }
  // A key with the shortcut modifier starts a batch of its own.
  if (m & Qt::ControlModifier) flushEventQueue();
  int wait = kBatchWaitMs;
  if (!keyEventQueue_.empty()) {
    // Two limits apply: the wait counts from the last key, the age from the first. Without the age
    // a steady typist would keep the batch waiting for as long as the typing lasts.
    int age = kBatchMaximumAgeMs;
    const bool deleteKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    // A held Delete key repeats evenly and has limits of its own for both values.
    if (deleteKey && event->isAutoRepeat() && m == Qt::NoModifier) {
      age = kRepeatedDeleteMaximumAgeMs;
      wait = kRepeatedDeleteWaitMs;
    }
    addEventToQueue(*event);
    if (clock_.elapsed() - firstEventTime_ >= age) {
      batchTimer_.stop();
      flushEventQueue();
      return;
    }
  } else {
    // A key after a pause is typed at the next pass of the event loop, so a person sees it at once; a key that
    // comes behind it before then joins it, and the batch waits for further keys as any other.
    if (clock_.elapsed() - lastKeyTime_ >= kBatchWaitMs) wait = 0;
    // The queue is empty here, so this key becomes the first of a new batch.
    addEventToQueue(*event);
  }
  lastKeyTime_ = clock_.elapsed();
  // A further key within the wait joins the batch; a key with the shortcut modifier flushes it first.
  batchTimer_.start(wait);
}

void LWTextDocumentView::flushEventQueue() {
  // Other methods flush directly, and the timer would otherwise fire later for keys already
  // handled.
  batchTimer_.stop();
  if (keyEventQueue_.empty()) return;
  // Taken out before any key is interpreted: commands such as a page break flush the queue again,
  // and must find it empty instead of the same keys.
  const std::vector<QueuedKey> batch = std::move(keyEventQueue_);
  keyEventQueue_.clear();
  // A lone key is carried out directly, without collecting text or counting deletions.
  if (batch.size() == 1) {
    bufferInsertedText_ = false;
    interpretKey(batch.front());
    return;
  }
  // Runs of plain keys, of Delete and of Forward Delete presses (without modifiers), each performed at once.
  auto kindOf = [](const QueuedKey& key) {
    if (LWKeyBindings::significantModifiers(key.modifiers) != Qt::NoModifier) return 0;
    return key.key == Qt::Key_Backspace ? 1 : key.key == Qt::Key_Delete ? 2 : 0;
  };
  auto perform = [this](const QueuedKey* begin, const QueuedKey* end, int kind) {
    // While this is set, insertText just collects text. With countingDeletes_ also set,
    // performOwnCommand counts the presses instead of deleting.
    bufferInsertedText_ = true;
    countingDeletes_ = kind != 0;
    for (const QueuedKey* k = begin; k != end; ++k) interpretKey(*k);
    bufferInsertedText_ = false;
    countingDeletes_ = false;
    if (kind == 0) {
      // The text of the run goes to the owner as one string, so three typed letters make one
      // change.
      flushInsertedTextBuffer();
    } else if (bufferedDeleteCount_ > 0 && owner_) {
      if (!owner_->editingEnabled()) QApplication::beep();
      else owner_->deleteTextForward(kind == 2, true, bufferedDeleteCount_);
    }
    bufferedDeleteCount_ = 0;
  };
  size_t runStart = 0;
  int kind = kindOf(batch.front());
  // Runs one step past the end, where the kind -1 differs from any real one and closes the last
  // run. The keys a, b, Backspace, Backspace, c become an insertion of "ab", a deletion of two and
  // an insertion of "c".
  for (size_t i = 1; i <= batch.size(); ++i) {
    const int next = i < batch.size() ? kindOf(batch[i]) : -1;
    if (next != kind) {
      perform(batch.data() + runStart, batch.data() + i, kind);
      runStart = i;
      kind = next;
    }
  }
}

void LWTextDocumentView::interpretKey(const QueuedKey& key) {
  // A bound command wins over the text the key would produce.
  if (const char* command = LWKeyBindings::commandForKey(key.key, key.modifiers)) {
    doCommandBySelector(command);
    return;
  }
  // Text of the key: printable characters only (control characters of unbound keys are dropped).
  QString text;
  for (QChar c : key.text)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) text.append(c);
  // A key whose text was dropped completely beeps if no shortcut modifier is held. A key that
  // brings no text at all, such as Shift alone, is silent.
  if (text.isEmpty()) {
    if (!(LWKeyBindings::significantModifiers(key.modifiers) & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        !key.text.isEmpty())
      QApplication::beep();
    return;
  }
  // Printable text with Control or Meta is not typed. Alt is let through, since on some keyboards
  // it yields characters.
  if (LWKeyBindings::significantModifiers(key.modifiers) & (Qt::ControlModifier | Qt::MetaModifier)) return;
  // A range at NotFound means the current selection, which is also the way that can be buffered.
  insertText(text, {pf::NotFound, 0});
}

bool LWTextDocumentView::handleSmartQuoteKeyDown(const QKeyEvent& event) {
  const QString text = event.text();
  const Qt::KeyboardModifiers m = LWKeyBindings::significantModifiers(event.modifiers());
  const bool quote = event.key() == Qt::Key_QuoteDbl || event.key() == Qt::Key_Apostrophe;
  if (m & Qt::MetaModifier) return false;
  if (m & Qt::ControlModifier) {
    // With the shortcut modifier alone a quote stays straight.
    if ((m & Qt::AltModifier) || !quote) return false;
    // The replacement flag was reset at the start of keyPressEvent, so this quote is inserted as
    // it is.
    flushEventQueue();
    insertText(event.key() == Qt::Key_QuoteDbl ? QStringLiteral("\"") : QStringLiteral("'"),
               {pf::NotFound, 0});
    return true;
  }
  if (text != QStringLiteral("\"") && text != QStringLiteral("'")) return false;
  // Must come before the flag is set. The flush types waiting keys through insertText, which
  // clears the flag and would take the replacement away from this quote.
  flushEventQueue();
  replaceWithReplacementQuote_ = true;
  insertText(text, {pf::NotFound, 0});
  return true;
}

void LWTextDocumentView::insertText(const QString& typed, pf::Range replacementRange) {
  QString text = typed;
  if (replaceWithReplacementQuote_) {
    if (text == QStringLiteral("\"")) text = QString(QChar(kReplacementDoubleQuote));
    else if (text == QStringLiteral("'")) text = QString(QChar(kReplacementSingleQuote));
  }
  // Good for one insertion, so that later quotes, for instance from an input method, are not
  // replaced by accident.
  replaceWithReplacementQuote_ = false;
  // Text for the selection goes through the buffer: at once for a single key, at the end of the
  // run within a batch.
  if (replacementRange.location == pf::NotFound) {
    insertedTextBuffer_ += text;
    if (!bufferInsertedText_) flushInsertedTextBuffer();
    return;
  }
  if (!owner_ || !owner_->editingEnabled()) return;
  // Text typed earlier goes in first, and a composition is ended before the range is replaced.
  flushInsertedTextBuffer();
  owner_->unmarkText();
  owner_->typeStringInRange(pf::String(text.toStdU16String()), replacementRange);
}

void LWTextDocumentView::flushInsertedTextBuffer() {
  if (insertedTextBuffer_.isEmpty()) return;
  // Emptied before the owner is called, so that a nested flush does not type the same text twice.
  const QString text = std::move(insertedTextBuffer_);
  insertedTextBuffer_.clear();
  if (owner_ && owner_->editingEnabled()) owner_->typeStringAtSelection(pf::String(text.toStdU16String()));
  else QApplication::beep();
}

bool LWTextDocumentView::doCommandBySelector(const char* command) {
  // Keeps the order of a batch: text collected before the command goes in before the command moves
  // or deletes anything.
  flushInsertedTextBuffer();
  // Commands the view handles itself come first; the owner is asked for the rest, and a command
  // neither knows beeps.
  if (performOwnCommand(command)) return true;
  if (owner_ && owner_->performTextCommand(command)) {
    // The ends of the document may lie on pages not laid out yet: the view goes there all the same.
    const std::string_view name(command);
    if (!caretRect_ && name.starts_with("moveToEndOfDocument")) scrollToEndOfDocument();
    if (!caretRect_ && name.starts_with("moveToBeginningOfDocument")) scrollToBeginningOfDocument();
    return true;
  }
  QApplication::beep();
  return false;
}

void LWTextDocumentView::insertBreakCommand(char16_t character) {
  flushEventQueue();
  if (owner_ && owner_->editingEnabled() && owner_->canInsertBreak(character)) owner_->insertBreak(character);
  else QApplication::beep();
}

bool LWTextDocumentView::performOwnCommand(const char* name) {
  const std::string_view command(name);
  if (command == "deleteBackward:" || command == "deleteForward:" || command == "delete:") {
    // "delete:" works forwards, as "deleteForward:" does.
    const bool forward = command != "deleteBackward:";
    if (bufferInsertedText_ && countingDeletes_) {
      // A run of Delete presses: deleted at once when the run is performed.
      ++bufferedDeleteCount_;
      return true;
    }
    // Alone, or inside a run of typing (the text typed before it went first): deleted now.
    if (!owner_ || !owner_->editingEnabled()) QApplication::beep();
    else owner_->deleteTextForward(forward, true, 1);
    return true;
  }
  // The comma makes each of these report the command as handled even when the break is refused, as
  // insertBreakCommand has already beeped. U+2028 is Unicode's line separator and U+000C the form
  // feed; the F5xx values lie in the private use area.
  if (command == "insertLineBreak:") return insertBreakCommand(0x2028), true;
  if (command == "insertPageBreak:") return insertBreakCommand(0x000C), true;
  if (command == "insertPageStyleBreak:") return insertBreakCommand(0xF501), true;
  if (command == "insertSectionBreak:") return insertBreakCommand(0xF502), true;
  if (command == "insertColumnBreak:") return insertBreakCommand(0xF503), true;
  if (command == "insertDirectionBreakingSpace:" || command == "insertSoftHyphen:") {
    flushEventQueue();
    // U+00AD is the soft hyphen. Both characters go the way of typed text and so land at the
    // selection.
    insertText(QString(QChar(command == "insertSoftHyphen:" ? char16_t(0x00AD) : char16_t(0xF500))),
               {pf::NotFound, 0});
    return true;
  }
  if (command == "undo:" || command == "redo:") {
    if (!owner_) return false;
    const bool undo = command == "undo:";
    // With nothing to undo or redo the command beeps here and still counts as handled, or
    // doCommandBySelector would pass it on and beep again.
    if (undo ? !owner_->canUndo() : !owner_->canRedo()) QApplication::beep();
    else if (undo) owner_->undo();
    else owner_->redo();
    return true;
  }
  if (command == "scrollPageUp:") return scrollPageUp(), true;
  if (command == "scrollPageDown:") return scrollPageDown(), true;
  return false;
}

void LWTextDocumentView::inputMethodEvent(QInputMethodEvent* event) {
  if (!owner_) return;
  // Waiting keys go in first, since the positions below refer to the text as the user sees it.
  flushEventQueue();
  const pf::String preedit(event->preeditString().toStdU16String());
  if (!event->commitString().isEmpty()) {
    // A commit replaces the composition, or the range the input method names relative to the selection.
    pf::Range range{pf::NotFound, 0};
    // A running composition is what the commit replaces, so its range is preferred to the one in
    // the event.
    if (owner_->hasMarkedText()) {
      range = owner_->markedRange();
    } else if (event->replacementLength() > 0) {
      const pf::Range selection = owner_->selectedRange();
      // The start is relative to the selection and may be negative, hence the signed arithmetic: a
      // selection at 10 with start -3 and length 3 names the range from 7 to 10. A start before
      // the text leaves the range unset, and the text goes to the selection.
      const int64_t start = int64_t(selection.location) + event->replacementStart();
      if (start >= 0) range = {uint32_t(start), uint32_t(event->replacementLength())};
    }
    insertText(event->commitString(), range);
  }
  // An empty composition is passed on too if marked text exists, which removes it when the user
  // cancels.
  if (!event->preeditString().isEmpty() || owner_->hasMarkedText()) {
    // The cursor stands at the end of the composition unless the event names a place, which is
    // kept within its length.
    uint32_t cursor = uint32_t(event->preeditString().size());
    for (const QInputMethodEvent::Attribute& a : event->attributes())
      if (a.type == QInputMethodEvent::Cursor) cursor = uint32_t(std::clamp<int>(a.start, 0, int(cursor)));
    if (owner_->editingEnabled())
      owner_->setMarkedText(preedit, {cursor, 0}, {pf::NotFound, 0});
  }
  event->accept();
}

QVariant LWTextDocumentView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return owner_ != nullptr;
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle: {
      if (!caretRect_) return QRectF();
      const pf::Rect r = *caretRect_;
      // The caret is kept in document units and the input method expects widget pixels. A caret
      // has little or no width, so at least one pixel is given.
      return QRectF(r.minX() * scale_, r.minY() * scale_, std::max(1.0, r.width() * scale_), r.height() * scale_);
    }
    case Qt::ImCurrentSelection:
      // Without an owner there is no text to report, and the answer is an empty string.
      return owner_ ? QString::fromStdU16String(owner_->getStringOfRange(owner_->selectedRange()).u16()) : QString();
    default: return QWidget::inputMethodQuery(query);
  }
}

void LWTextDocumentView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (owner_) owner_->textViewBecameFirstResponder();
  // A view without a caret page has nothing to blink; updateSelectionDrawing starts the timer when
  // a caret comes.
  if (caretPage_) blinkTimer_.start();
}

void LWTextDocumentView::focusOutEvent(QFocusEvent* event) {
  // The waiting keys were pressed in this view, so they are carried out before the owner hears
  // that it lost the focus.
  flushEventQueue();
  QWidget::focusOutEvent(event);
  if (owner_) owner_->textViewResignedFirstResponder();
  blinkTimer_.stop();
  // Without the focus the caret stands still; it must not be left in its hidden phase.
  if (caretPage_) caretPage_->setCaretVisible(true);
}

// --- Clicks in the main text ------------------------------------------------------------------------------------

pf::Point LWTextDocumentView::pointOf(const QPointF& widgetPoint) const {
  // Widget pixels to document units: pixel 300 at scale 1.5 is 200.
  return {float(widgetPoint.x() / scale_), float(widgetPoint.y() / scale_)};
}

// Offers a left press to one handler after another, and the first that takes it ends the search:
// selection knobs, the selected image, floating elements, table lines, links and images, other
// inline elements, table cells, notes and headers, and at last the main text. The order matters
// because the areas overlap.
void LWTextDocumentView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !owner_) return QWidget::mousePressEvent(event);
  flushEventQueue();
  setFocus(Qt::MouseFocusReason);
  startAutoscroll(*event);
  const pf::Point point = pointOf(event->position());
  if (pressOnKnob(point, event->modifiers())) return;
  // Counted after the knobs had their turn, so a press on a knob is no part of a double click.
  const int clicks = clickCountOf(*event);
  if (pressOnSelectedImage(point, clicks, event->modifiers())) return;
  if (pressOnFloatingElement(point, clicks, event->modifiers())) {
    cancelFollowingHyperlink();
    return;
  }
  LWTextLocationEdge edge;
  LWTableHitTestResult tableHit;
  std::optional<LWRenderDocumentPart> part = deepHitTest(point, &edge, nullptr, &tableHit, true);
  // Any click cancels a hyperlink waiting to be opened, so that a double click never opens it.
  cancelFollowingHyperlink();
  if (part && pressOnTableLine(*part, edge, tableHit, point, clicks, event->modifiers())) {
    // Another handler follows the pointer from here, so moves must not extend a selection in the
    // main text.
    tracking_ = false;
    return;
  }
  if (part && part->kind == LWRenderDocumentPart::MainColumn &&
      (handleHyperlinkClick(edge, clicks, event->modifiers()) || handleInlineImageClick(edge, clicks))) {
    tracking_ = false;
    return;
  }
  if (part && pressOnInlineElement(*part, edge, clicks)) return;
  if (part && LWTextLocationInTable(edge.location) && !LWTextLocationIsInlineLocation(edge.location) &&
      owner_->clickInTableCell(*part, edge, clicks, LWModifierFlagsFromQt(event->modifiers()))) {
    tracking_ = false;
    // From now on moves go to dragInTableCell instead of the main text, until the button rises.
    cellTracking_ = true;
    return;
  }
  if (part && (part->kind == LWRenderDocumentPart::Note || part->isHooterType()) &&
      LWTextLocationIsPlainLocation(edge.location) &&
      owner_->clickInPart(*part, LWTextLocationEdgeGetCharacterEdge(edge).fOffset, clicks)) {
    tracking_ = false;
    return;
  }
  LWCharacterEdge character;
  // False for a place inside a table or an inline object; the nearest character of the main text
  // is used then.
  const bool inMainText =
      part && part->kind == LWRenderDocumentPart::MainColumn && LWTextLocationIsPlainLocation(edge.location);
  if (inMainText)
    character = LWTextLocationEdgeGetCharacterEdge(edge);
  else
    character = hitTestDocument(point, LWRenderDocumentPart::mainColumnPart());
  const uint32_t modifiers = LWModifierFlagsFromQt(event->modifiers());
  if (inMainText && clicks == 1 && !(event->modifiers() & Qt::ShiftModifier) &&
      owner_->characterEdgeInsideSelection(character)) {
    // Perhaps the start of a drag of the selection: the click waits for the pointer to move or the button to rise.
    pendingSelectionDrag_ = true;
    pendingSelectionDragEdge_ = character;
    pressPosition_ = event->position();
    // The release replays the click with this edge and these modifiers, as the pointer may have
    // moved a little by then.
    pressEdge_ = character;
    pressModifiers_ = modifiers;
    return;
  }
  // Set before the owner is told, so that moves that follow extend this selection.
  tracking_ = true;
  owner_->clickInMainText(character, clicks, modifiers);
}

void LWTextDocumentView::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    // Autoscrolling runs on a timer without an event of its own and works from the last position
    // and modifiers noted here.
    lastTrackGlobalPosition_ = event->globalPosition();
    lastTrackModifiers_ = event->modifiers();
  }
  // The drags are tried in a fixed order, and each takes the move alone. If a handler answers
  // false, the next one gets the move.
  if ((knobDrag_ || cropDrag_) && (event->buttons() & Qt::LeftButton) && dragKnob(pointOf(event->position()))) return;
  if (floatingDrag_ && (event->buttons() & Qt::LeftButton) && dragFloatingElement(pointOf(event->position())))
    return;
  if (pendingImageDrag_ && (event->buttons() & Qt::LeftButton)) {
    const pf::Point point = pointOf(event->position());
    // Either axis is enough to start the drag. The distance is in document units, while the one
    // for a selection below is in pixels.
    if (std::abs(point.x - pendingImageDrag_->x) > kImageDragDistance ||
        std::abs(point.y - pendingImageDrag_->y) > kImageDragDistance)
      startImageDrag();
    return;
  }
  if (pendingSelectionDrag_ && (event->buttons() & Qt::LeftButton)) {
    if ((event->position() - pressPosition_).manhattanLength() >= QApplication::startDragDistance())
      startSelectionDrag();
    return;
  }
  if (tableLineDrag_ && (event->buttons() & Qt::LeftButton) && dragTableLine(pointOf(event->position()))) return;
  if (cellTracking_ && owner_ && (event->buttons() & Qt::LeftButton)) {
    // Over the pressed cell the text selection goes on; over another cell of its table a range of cells grows.
    LWTextLocationEdge edge;
    std::optional<LWRenderDocumentPart> part = deepHitTest(pointOf(event->position()), &edge, nullptr, nullptr, true);
    owner_->dragInTableCell(part ? &*part : nullptr, edge);
    return;
  }
  if (!tracking_ || !owner_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  // The nearest character of the main text is found even when the pointer is over a header or
  // beyond the last row.
  owner_->dragInMainText(hitTestDocument(pointOf(event->position()), LWRenderDocumentPart::mainColumnPart()));
}

// Ends whichever gesture the press began, asking in much the same order as the moves do. A drag
// that never started is completed here as a plain click.
void LWTextDocumentView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) autoscrollTimer_.stop();
  if (event->button() == Qt::LeftButton && (releaseKnob() || releaseFloatingElement())) return;
  if (event->button() == Qt::LeftButton && releaseTableLine()) return;
  if (cellTracking_ && event->button() == Qt::LeftButton) {
    cellTracking_ = false;
    if (owner_) owner_->mouseReleasedInTableCell();
    return;
  }
  if (pendingImageDrag_ && event->button() == Qt::LeftButton) {
    // A click on the selected image: it stays selected.
    pendingImageDrag_.reset();
    imageDragTimer_.stop();
    return;
  }
  if (pendingSelectionDrag_ && event->button() == Qt::LeftButton) {
    // No drag came of the press: it was a click in the selection.
    pendingSelectionDrag_ = false;
    if (owner_) {
      // The click was held back by the press, so the owner gets both press and release now, one
      // directly after the other.
      owner_->clickInMainText(pressEdge_, 1, pressModifiers_);
      owner_->mouseReleasedInMainText();
    }
    return;
  }
  if (!tracking_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  tracking_ = false;
  if (owner_) owner_->mouseReleasedInMainText();
}

// --- Scrolling while the button is down ---------------------------------------------------------------------------

void LWTextDocumentView::startAutoscroll(const QMouseEvent& press) {
  lastTrackGlobalPosition_ = press.globalPosition();
  lastTrackModifiers_ = press.modifiers();
  autoscrollTimer_.stop();
  // A tenth of a second passes before scrolling can begin, so a short click near the edge does not
  // move the view. The timer is the context object of the call, so the call is dropped if the view
  // goes first.
  QTimer::singleShot(100, &autoscrollTimer_, [this] {
    // The button may have gone up meanwhile.
    if (tracking_ || cellTracking_ || knobDrag_ || floatingDrag_) autoscrollTimer_.start(10);
  });
}

bool LWTextDocumentView::autoscroll(QPointF position) {
  // Works while the view sits directly in a clip view; otherwise there is nothing to scroll.
  auto* clip = qobject_cast<LWCenteringClipView*>(parentWidget());
  if (!clip) return false;
  const pf::Rect visible = clip->documentVisibleRect();
  const pf::Point p = pointOf(position);
  // Gives the signed distance outside the visible span, 0 within it. The distance is also the
  // step, so scrolling gets faster the farther out the pointer is: 15 units below the edge scrolls
  // 15 per step.
  auto outside = [](float v, float low, float high) { return v < low ? v - low : v > high ? v - high : 0.0f; };
  const float dx = outside(p.x, visible.minX(), visible.maxX()), dy = outside(p.y, visible.minY(), visible.maxY());
  if (dx == 0 && dy == 0) return false;
  const pf::Point origin = clip->boundsRect().origin;
  const pf::Point next = clip->constrainScrollPoint({origin.x + dx, origin.y + dy});
  // At the edge of the document the clip view gives the same origin back, and the caller learns
  // that nothing moved.
  if (next.x == origin.x && next.y == origin.y) return false;
  clip->scrollToPoint(next);
  return true;
}

void LWTextDocumentView::autoscrollStep() {
  // Cropping only moves the picture with the pointer; the other drags scroll.
  if (!(tracking_ || cellTracking_ || knobDrag_ || floatingDrag_) || cropDrag_) return autoscrollTimer_.stop();
  if (!autoscroll(mapFromGlobal(lastTrackGlobalPosition_))) return;
  // A selection being made goes on to what is now under the pointer; elements follow its next move.
  if (!tracking_ && !cellTracking_) return;
  // Mapped again, because the view has moved under the pointer, which itself stayed where it was.
  const QPointF local = mapFromGlobal(lastTrackGlobalPosition_);
  // A made-up move with the left button held, which the tests in mouseMoveEvent ask for, extends
  // the selection by the usual path.
  QMouseEvent move(QEvent::MouseMove, local, lastTrackGlobalPosition_, Qt::NoButton, Qt::LeftButton,
                   lastTrackModifiers_);
  mouseMoveEvent(&move);
}

// --- Drags and drops ------------------------------------------------------------------------------------------------

const std::vector<pf::String>& LWTextDocumentView::draggingTypes() {
  // Built once and then shared; dragEnterEvent compares the offered types with it.
  static const std::vector<pf::String> types = [] {
    std::vector<pf::String> list = pf::Pasteboard::imagePasteboardTypes();
    for (const char* type : {LWTavrenCitationPasteboardType, LWExternalCitationPasteboardType,
                             LWReferenceManagerCitationPasteboardType, LWTavrenAttributedStringPasteboardType,
                             pf::PasteboardTypeRTF, pf::PasteboardTypeString, pf::PasteboardTypeFileNames})
      list.emplace_back(type);
    return list;
  }();
  return types;
}

pf::Rect LWTextDocumentView::adjustIndicatorRect(pf::Rect rect) {
  // Rounds to whole units, with an exact half going down: 12.4 and 12.5 give 12, 12.6 gives 13.
  // The width is left as it is.
  auto whole = [](float v) {
    const float kept = std::trunc(v);
    return v - kept > 0.5f ? kept + 1 : kept;
  };
  return pf::Rect(whole(rect.minX()), whole(rect.minY()), rect.width(), whole(rect.height()));
}

// Finds where a drop at the point would go, with the rectangle of its indicator. The output edge,
// page and indicator are written on success only, so a caller must look at the result first.
std::optional<LWRenderDocumentPart> LWTextDocumentView::dropSpotAtPoint(pf::Point point, LWCharacterEdge* edge,
                                                                        LWPageView** page,
                                                                        std::optional<pf::Rect>* indicator,
                                                                        std::optional<CitationDropSpot>* citation) {
  if (citation) *citation = std::nullopt;
  LWTextLocationEdge located;
  LWStrikeBox* container = nullptr;
  std::optional<LWRenderDocumentPart> part = deepHitTest(point, &located, &container, nullptr, true);
  LWPageView* shown = hitTestPoint(point);
  // Drops are taken in the main text and in notes; a header, a footer or a floating element
  // refuses them.
  if (!part || !shown || (part->kind != LWRenderDocumentPart::MainColumn && part->kind != LWRenderDocumentPart::Note))
    return std::nullopt;
  LWCharacterEdge at = LWTextLocationEdgeGetCharacterEdge(located);
  if (!LWTextLocationIsPlainLocation(located.location)) {
    // Only citations carried onto a citation of the main text land inside an object.
    uint32_t groupIndex = 0;
    // All of it must hold: citations are being dragged, and the spot is a citation in the main
    // text, outside any table, that the owner accepts as a place in its group.
    if (!dragContainsCitation_ || part->kind != LWRenderDocumentPart::MainColumn || located.location.inTable ||
        located.location.inlineLocationType != kLWInlineLocationCitation || !owner_ ||
        !owner_->citationDropSpot(located, &at, &groupIndex))
      return std::nullopt;
    if (citation) *citation = CitationDropSpot{located.location.rootOffset, groupIndex};
  }
  // The indicator is the caret of an empty range at the spot, so it is found with the code that
  // places the real caret.
  std::vector<pf::Rect> rects;
  if (part->kind == LWRenderDocumentPart::MainColumn)
    rects = selectionRectsOnPage(*shown, {at.fOffset, 0}, at.fLeadingEdge);
  else if (container)
    appendSelectionRectsInFrame(*shown, *container, {at.fOffset, 0}, at.fLeadingEdge, rects);
  if (edge) *edge = at;
  if (page) *page = shown;
  if (indicator) *indicator = rects.empty() ? std::nullopt : std::optional<pf::Rect>(adjustIndicatorRect(rects.front()));
  return part;
}

void LWTextDocumentView::setDropSpot(LWPageView* page, std::optional<pf::Rect> indicator) {
  // The old page forgets its indicator before another one gets it, so at most one is drawn.
  if (dropSpotPage_ && dropSpotPage_ != page) dropSpotPage_->setDropIndicatorRect(std::nullopt);
  dropSpotPage_ = indicator ? page : nullptr;
  if (dropSpotPage_) dropSpotPage_->setDropIndicatorRect(indicator);
}

bool LWTextDocumentView::performDrop(pf::Point point, const QMimeData* data, bool fromThisView, bool move) {
  setDropSpot(nullptr, std::nullopt);
  LWCharacterEdge edge{0, true};
  std::optional<CitationDropSpot> citation;
  // Worked out afresh from the drop point, not taken over from the last move.
  std::optional<LWRenderDocumentPart> part = dropSpotAtPoint(point, &edge, nullptr, nullptr, &citation);
  if (!part || !owner_) return false;
  pf::Ref<LWMimeDataPasteboard> pasteboard = pf::make<LWMimeDataPasteboard>(data);
  // Text dragged within the view is moved or copied by the owner without going through the general
  // paste. A spot inside a citation is refused for it.
  if (fromThisView) return !citation && owner_->dragSelectionToCharacterEdge(*pasteboard, *part, edge, move);
  if (!data) return false;
  const pf::String managerType(LWReferenceManagerCitationPasteboardType), stringType(pf::PasteboardTypeString),
      recordType(LWReferenceManagerRecordPasteboardType);
  if (dragContainsCitation_ && pasteboard->hasType(managerType) && pasteboard->hasType(stringType)) {
    // The outside manager's citation: its text and records are copied now and dropped a moment later.
    const pf::String text = pasteboard->stringForType(stringType);
    // A null string marks missing records, and the types declared later depend on that.
    const pf::String records = pasteboard->hasType(recordType) ? pasteboard->stringForType(recordType) : pf::String();
    ++pendingCitationDrops_;
    // The drop keeps the place in the model, not the hit part, which points into a layout that may be gone by then.
    pf::Ref<LWDocumentPart> target = owner_->documentPartOfRenderPart(*part);
    if (!target) return false;
    QTimer::singleShot(kCitationDropDelayMs, this, [this, target, edge, citation, text, records] {
      --pendingCitationDrops_;
      if (!owner_) return;
      // The data of the drop is no longer available when the delay ends, so the copied strings are
      // laid out on a private pasteboard and dropped from there.
      pf::Pasteboard& replay = pf::Pasteboard::named(pf::String(LWPrivatePasteboardName));
      std::vector<pf::String> types{pf::String(LWReferenceManagerCitationPasteboardType),
                                    pf::String(pf::PasteboardTypeString)};
      if (!records.isNull()) types.emplace_back(LWReferenceManagerRecordPasteboardType);
      replay.declareTypes(types);
      replay.setString(text, pf::String(pf::PasteboardTypeString));
      if (!records.isNull()) replay.setString(records, pf::String(LWReferenceManagerRecordPasteboardType));
      replay.setString(pf::String("hello"), pf::String(LWReferenceManagerCitationPasteboardType));
      const bool dropped = citation ? owner_->dropCitationIntoGroup(replay, citation->citationOffset,
                                                                    citation->groupIndex)
                                    : owner_->dropPasteboard(replay, *target, edge);
      if (!dropped) QApplication::beep();
      updateSelectionDrawing(dropped);
    });
    // Reports success before the outcome is known; if the later drop fails, the user hears a beep.
    return true;
  }
  if (citation) return owner_->dropCitationIntoGroup(*pasteboard, citation->citationOffset, citation->groupIndex);
  const pf::Ref<LWDocumentPart> target = owner_->documentPartOfRenderPart(*part);
  return target && owner_->dropPasteboard(*pasteboard, *target, edge);
}

void LWTextDocumentView::startSelectionDrag() {
  pendingSelectionDrag_ = false;
  if (!owner_) return;
  pf::Ref<LWMimeDataPasteboard> pasteboard = pf::make<LWMimeDataPasteboard>();
  // Copied before the drag starts, so its data does not change if the document does.
  owner_->copySelectionToPasteboard(*pasteboard);
  auto* drag = new QDrag(this);
  drag->setMimeData(pasteboard->makeMimeData());
  // The selected text follows the pointer, held where it was pressed.
  if (const std::optional<LWDragPicture> shown = owner_->selectionDragPicture(pendingSelectionDragEdge_)) {
    // The picture uses the scale of the page it comes from and falls back to that of the view.
    auto* page = dynamic_cast<LWPageView*>(shown->view);
    const double scale = page ? page->scale() : scale_;
    const pf::Ref<pf::PageImage> picture = pf::PageImage::draw(shown->size, scale, [&](pf::GraphicsContext& context) {
      // The image has y downwards and the text is drawn with y upwards: moving down by the height
      // and mirroring y turns one into the other.
      context.translate(0, shown->size.height);
      context.scale(1, -1);
      shown->draw(context);
    });
    if (picture && page) {
      drag->setPixmap(QPixmap::fromImage(picture->image()));
      const double pageHeight = page->frame().size.height;
      // The origin is the lower left corner with y upwards. On a page 800 high, an origin at 700
      // and a height of 20 put the top at 80, before scaling.
      const QPointF topLeft(shown->originInView.x * scale,
                            (pageHeight - shown->originInView.y - shown->size.height) * scale);
      const QPointF inView = mapFromGlobal(page->mapToGlobal(topLeft));
      // The hot spot is the press position relative to the picture, so the text does not jump when
      // the drag begins.
      drag->setHotSpot((pressPosition_ - inView).toPoint());
    }
  }
  // Moved inside this view, copied elsewhere (the other program decides what it takes).
  runDrag(*drag, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

Qt::DropAction LWTextDocumentView::runDrag(QDrag& drag, Qt::DropActions actions, Qt::DropAction defaultAction) {
  // dragRunner_ takes the place of the real drag when it is set. QDrag::exec does not return
  // before the drag ends, and events go on arriving meanwhile.
  return dragRunner_ ? dragRunner_(drag, actions, defaultAction) : drag.exec(actions, defaultAction);
}

bool LWTextDocumentView::pressOnSelectedImage(pf::Point point, int clickCount, Qt::KeyboardModifiers modifiers) {
  // Alt belongs to cropping, a double click to editing the image.
  if (clickCount != 1 || (modifiers & Qt::AltModifier) || !owner_) return false;
  const std::optional<pf::Rect> frame = selectedImageRect();
  if (!frame || !frame->containsPoint(point)) return false;
  tracking_ = false;
  pendingImageDrag_ = point;
  // The single-shot flag also tells whether the connection was made, so repeated presses do not
  // connect the handler twice.
  if (!imageDragTimer_.isSingleShot()) {
    imageDragTimer_.setSingleShot(true);
    connect(&imageDragTimer_, &QTimer::timeout, this, [this] {
      if (pendingImageDrag_) startImageDrag();
    });
  }
  // The drag starts when the button is held this long or when the pointer moves far enough,
  // whichever comes first.
  imageDragTimer_.start(kImageDragHoldMs);
  return true;
}

void LWTextDocumentView::startImageDrag() {
  const pf::Point press = pendingImageDrag_.value_or(pf::Point{0, 0});
  pendingImageDrag_.reset();
  // Needed when movement started the drag, as the hold timer would still be running.
  imageDragTimer_.stop();
  if (!owner_) return;
  pf::Ref<LWMimeDataPasteboard> pasteboard = pf::make<LWMimeDataPasteboard>();
  const std::optional<pf::Rect> frame = selectedImageRect();
  const pf::Ref<LWInlineImage> image = owner_->beginInlineElementDrag(*pasteboard);
  // No inline element to drag: nothing was begun, so there is nothing to end.
  if (!image) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(pasteboard->makeMimeData());
  // The picture follows the pointer as the image is shown at this zoom, at half opacity.
  const pf::Size size = image->boundsWithBleed();
  const pf::Ref<LWInlineImageRendering> rendering = LWInlineImageRendering::renderingForInlineImage(*image, size);
  const pf::Ref<pf::PageImage> picture = pf::PageImage::draw(size, scale_, [&](pf::GraphicsContext& context) {
    context.translate(0, size.height);
    context.scale(1, -1);
    rendering->drawInContext(context, {0, 0}, true);
  });
  if (picture) {
    QPixmap faded(picture->image().size());
    // A new pixmap has undefined contents, and the half-transparent image would mix with them.
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.5);
    painter.drawImage(0, 0, picture->image());
    painter.end();
    drag->setPixmap(faded);
    // In pixels from the image's corner, so the picture hangs where it was grasped. If the press
    // lies outside the frame, Qt's default spot applies.
    if (frame && frame->containsPoint(press))
      drag->setHotSpot(QPoint(int((press.x - frame->minX()) * scale_), int((press.y - frame->minY()) * scale_)));
  }
  runDrag(*drag, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  // The owner is tested again, because other events ran during the drag and may have taken it
  // away.
  if (owner_) owner_->endInlineElementDrag();
  updateSelectionDrawing(false);
}

void LWTextDocumentView::dragEnterEvent(QDragEnterEvent* event) {
  setDropSpot(nullptr, std::nullopt);
  const std::vector<pf::String> offered = LWMimeDataPasteboard::typesOfMimeData(*event->mimeData());
  const auto& wanted = draggingTypes();
  // Worked out once as the drag enters and kept for the moves and the drop, so the type lists are
  // not compared on each move.
  dragContainsGoodStuff_ = std::any_of(offered.begin(), offered.end(), [&](const pf::String& type) {
    return std::find(wanted.begin(), wanted.end(), type) != wanted.end();
  });
  static const pf::String citationTypes[] = {pf::String(LWTavrenCitationPasteboardType),
                                             pf::String(LWExternalCitationPasteboardType),
                                             pf::String(LWReferenceManagerCitationPasteboardType)};
  dragContainsCitation_ = std::any_of(offered.begin(), offered.end(), [&](const pf::String& type) {
    return std::find(std::begin(citationTypes), std::end(citationTypes), type) != std::end(citationTypes);
  });
  // Ignoring the entry tells Qt that the view takes no drop, which also covers a document that
  // cannot be edited.
  if (!dragContainsGoodStuff_ || !owner_ || !owner_->editingEnabled()) return event->ignore();
  event->acceptProposedAction();
}

void LWTextDocumentView::dragMoveEvent(QDragMoveEvent* event) {
  LWCharacterEdge edge{0, true};
  LWPageView* page = nullptr;
  std::optional<pf::Rect> indicator;
  std::optional<LWRenderDocumentPart> part = dragContainsGoodStuff_
                                                 ? dropSpotAtPoint(pointOf(event->position()), &edge, &page, &indicator)
                                                 : std::nullopt;
  // The selection dragged onto itself goes nowhere.
  const bool ontoItself = part && event->source() == this && part->kind == LWRenderDocumentPart::MainColumn &&
                          owner_ && owner_->characterEdgeInsideSelection(edge);
  // No spot, or one inside the dragged selection: the indicator goes and the cursor shows that a
  // drop is refused.
  if (!part || ontoItself) {
    setDropSpot(nullptr, std::nullopt);
    return event->ignore();
  }
  setDropSpot(page, indicator);
  event->acceptProposedAction();
}

void LWTextDocumentView::dragLeaveEvent(QDragLeaveEvent*) {
  setDropSpot(nullptr, std::nullopt);
  dragContainsGoodStuff_ = false;
}

void LWTextDocumentView::dropEvent(QDropEvent* event) {
  // Read before it is cleared, so that the state of this drag does not reach the next one.
  const bool good = dragContainsGoodStuff_;
  dragContainsGoodStuff_ = false;
  // True for a drag that this very view began; one from another window of the program counts as
  // foreign and goes through the pasteboard.
  const bool fromThisView = event->source() == this;
  if (good && performDrop(pointOf(event->position()), event->mimeData(), fromThisView,
                          event->dropAction() == Qt::MoveAction))
    event->acceptProposedAction();
  else
    event->ignore();
  setDropSpot(nullptr, std::nullopt);
}

// --- Click counts, hyperlinks and the context menu ------------------------------------------------------------------

void LWTextDocumentView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A window system that sends the second press as well as the double click: the press was counted already.
  if (event->timestamp() == lastPressTimestamp_) return event->accept();
  // Treated as one more press; clickCountOf recognises the event's type and gives at least 2.
  mousePressEvent(event);
}

int LWTextDocumentView::clickCountOf(const QMouseEvent& event) {
  // Presses close in time (the events' own times) and place count up to a triple click (a paragraph), then start
  // again.
  const bool near = (event.position() - lastClickPosition_).manhattanLength() <= QApplication::startDragDistance();
  const quint64 interval = quint64(QApplication::doubleClickInterval());
  // Four presses 200 ms apart in one place count 1, 2, 3, 1, given an interval of at least 200 ms.
  // The times are unsigned, so the order is tested before they are subtracted.
  if (clickCount_ > 0 && near && event.timestamp() >= lastPressTimestamp_ &&
      event.timestamp() - lastPressTimestamp_ <= interval && clickCount_ < 3)
    ++clickCount_;
  else
    clickCount_ = 1;
  // A double click the window system reports alone is a second click all the same.
  if (event.type() == QEvent::MouseButtonDblClick && clickCount_ < 2) clickCount_ = 2;
  lastPressTimestamp_ = event.timestamp();
  lastClickPosition_ = event.position();
  return clickCount_;
}

bool LWTextDocumentView::handleHyperlinkClick(const LWTextLocationEdge& edge, int clicks,
                                              Qt::KeyboardModifiers modifiers) {
  // Citations and hyperlinks: the owner selects the element, enters its text or places the caret in it. A
  // hyperlink selected by a plain click opens after a moment (a further click cancels that).
  const int32_t type = edge.location.inlineLocationType;
  if (type != kLWInlineLocationHyperlink && type != kLWInlineLocationCitation) return false;
  pf::String address;
  if (!owner_->clickOnElementText(edge, clicks, modifiers & Qt::ShiftModifier, modifiers & Qt::AltModifier, &address))
    return false;
  updateSelectionDrawing(false);
  // A null address means the owner handled the click and there is nothing to open.
  if (address.isNull()) return true;
  pendingHyperlink_ = QString::fromStdString(address.utf8());
  // Connected on first use, with the single-shot flag as the mark. The handler reads
  // pendingHyperlink_ when it fires, so the latest address is opened.
  if (!followHyperlinkTimer_.isSingleShot()) {
    followHyperlinkTimer_.setSingleShot(true);
    connect(&followHyperlinkTimer_, &QTimer::timeout, this, [this] {
      if (!LWOpenHyperlinkAddress(pendingHyperlink_)) QApplication::beep();
    });
  }
  followHyperlinkTimer_.start(kFollowHyperlinkDelayMs);
  return true;
}

bool LWTextDocumentView::handleInlineImageClick(const LWTextLocationEdge& edge, int clicks) {
  // A double click on an inline image of the main text edits it in its dialog.
  const int32_t type = edge.location.inlineLocationType;
  // A double click elsewhere, or in a table, is left to the handlers that follow in
  // mousePressEvent.
  if (clicks != 2 || edge.location.inTable ||
      (type != kLWInlineLocationInlineElement && type != kLWInlineLocationWrappableInline))
    return false;
  return owner_->editInlineImageAtOffset(edge.location.rootOffset);
}

QMenu* LWTextDocumentView::menuForPoint(pf::Point point) {
  if (!owner_) return nullptr;
  // The menu depends on the text and the selection, so waiting keys are carried out first, and no
  // link may open while it is up.
  flushEventQueue();
  cancelFollowingHyperlink();
  // The menu belongs to the part under the pointer: the main text (a table cell of it included), a note, a header
  // or a footer; anywhere else (a margin, a floating element) to the main text's nearest place.
  LWTextLocationEdge edge;
  std::optional<LWRenderDocumentPart> part = deepHitTest(point, &edge, nullptr, nullptr, true);
  if (!part || !(part->kind == LWRenderDocumentPart::MainColumn || part->kind == LWRenderDocumentPart::Note ||
                 part->isHooterType())) {
    const LWCharacterEdge character = hitTestDocument(point, LWRenderDocumentPart::mainColumnPart());
    part = LWRenderDocumentPart::mainColumnPart();
    // The fallback makes a plain place in the main text, so the owner gets a usable location
    // wherever the pointer is.
    edge = {LWTextLocationMakePlain(character.fOffset), character.fLeadingEdge};
  }
  return owner_->menuForTextLocation(*part, edge, this);
}

void LWTextDocumentView::contextMenuEvent(QContextMenuEvent* event) {
  setFocus(Qt::MouseFocusReason);
  QMenu* menu = menuForPoint(pointOf(event->pos()));
  if (!menu) return;
  // popup returns at once while the menu stays open, so the menu cannot be deleted here and
  // deletes itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
