/*
 * Builds a document's window from a scrolled page view, an outline pane and their bottom bars, and
 * keeps its view state in step with the document's storage. The owner supplies the storage, the
 * page plans and the status text. User actions arrive through the bottom bars, the toolbar and the
 * split; they update the storage, adjust the views and then tell the owner that the view state
 * changed. The constructor just assembles the views, so windowControllerDidLoadNib has to follow
 * to connect the page view to the owner, build the toolbar and restore the stored settings. The
 * nominal zoom is either a percentage or a fit code, and for a fit code the scale is worked out
 * again when the visible area or the spread changes.
 */
#include "views/LWDocumentWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "document/LWTavrenDocument.h"
#include "foundation/geometry/LWNSColorAdditions.h"
#include "layout/layout/LWPlannedPage.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/values/LWSpreadMode.h"
#include "platform/ui/LWQtStrings.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "views/LWCenteringClipView.h"
#include "views/LWModalPanels.h"
#include "views/LWTavrenUIColorManager.h"
#include "views/LWPageView.h"
#include "views/LWSavedViewSettings.h"
#include "views/LWTextDocumentView.h"

namespace {

// Fit codes share one float with real percentages, so a value has to be tested here before it is
// clamped or divided by 100.
bool isFitCode(float zoom) { return zoom == LWZoomManager::kFitWidth || zoom == LWZoomManager::kFitPage; }

// A row of bottom-bar buttons, as high as a button.
class BottomBar final : public QWidget {
 public:
  explicit BottomBar(const char* name) {
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
  }
  // The cast relies on the constructor having installed a QHBoxLayout; the layout must not be
  // exchanged for another type. A button added with stretch 0 gets no share of the spare width,
  // one with stretch 1 takes it up.
  void add(QWidget* button, int stretch = 0) { static_cast<QHBoxLayout*>(layout())->addWidget(button, stretch); }
  QSize sizeHint() const override { return QSize(QWidget::sizeHint().width(), LWDocumentBottomBarButton::kBarHeight); }
};

// With a null image, altImage is ignored. With a null toolTip, both the tool tip and the
// accessible name stay unset, so such a button needs its accessible text from elsewhere.
LWDocumentBottomBarButton* bottomBarButton(QWidget* bar, const char* name, int32_t type, const char* image,
                                           const char* altImage, const char* toolTip) {
  auto* button = new LWDocumentBottomBarButton(bar);
  button->setObjectName(name);
  button->setType(type);
  if (image) button->setImage(image, altImage);
  if (toolTip) {
    button->setToolTip(localized(toolTip));
    button->setAccessibleName(localized(toolTip));
  }
  return button;
}

}  // namespace

// spreadMode_ starts at the mode for value 0 because spreadMode_->value() is called without a null
// check; setSpreadMode refuses null and restoring falls back to this same mode.
LWDocumentWindow::LWDocumentWindow(LWDocumentWindowOwner* owner, QWidget* parent)
    : QMainWindow(parent), owner_(owner), spreadMode_(LWSpreadMode::spreadModeWithValue(0)) {
  scrollView_ = new LWDocumentScrollView();
  documentView_ = new LWTextDocumentView();
  scrollView_->setDocumentView(documentView_);

  // The document's bottom bar: the outline button, the page status, the go-to-page button and the zoom button.
  auto* bottomBar = new BottomBar("documentBottomBar");
  bottomBar->setAccessibleName("Bottom bar");
  outlineButton_ = bottomBarButton(bottomBar, "outlineButton", LWDocumentBottomBarButton::kImageButton,
                                   "doc_bottom_outline_n", "doc_bottom_outline_h", "Show/Hide Outline");
  pageStatusButton_ =
      bottomBarButton(bottomBar, "pageStatusButton", LWDocumentBottomBarButton::kText, nullptr, nullptr, nullptr);
  // Named by what it shows ("Page 5 of 6"); its description says what it is.
  pageStatusButton_->setAccessibleDescription(tr("Page status"));
  pageBackground_ =
      bottomBarButton(bottomBar, "page_background", LWDocumentBottomBarButton::kSegment, nullptr, nullptr, nullptr);
  pageBackground_->setDrawsRightEdge(false);
  pageGotoButton_ = bottomBarButton(bottomBar, "page_goto", LWDocumentBottomBarButton::kImageButton,
                                    "doc_bottom_goto_page_n", "doc_bottom_goto_page_h", "Go to page");
  zoomButton_ = new LWDocumentZoomButton(bottomBar);
  zoomButton_->setObjectName("zoomButton");
  zoomButton_->setAccessibleDescription(tr("Zoom"));
  zoomButton_->setToolTip(localized("Set Document Zoom and Spread mode"));
  // The cast is needed because a braced list in a range-for must hold a single type, and
  // zoomButton_ is of a derived class. pageBackground_ is left out, as bottomBarButtonAction has
  // nothing to do for it.
  for (LWDocumentBottomBarButton* button : {outlineButton_, pageStatusButton_, pageGotoButton_,
                                            static_cast<LWDocumentBottomBarButton*>(zoomButton_)})
    button->setDelegate(this);
  bottomBar->add(outlineButton_);
  // The stretch lets the status text take the spare width, which pushes the buttons after it to
  // the far end of the bar.
  bottomBar->add(pageStatusButton_, 1);
  bottomBar->add(pageBackground_);
  bottomBar->add(pageGotoButton_);
  bottomBar->add(zoomButton_);

  // The outline pane: its scroll area (the outline view comes with the outline) and its bottom bar with the resize
  // handle.
  auto* outlineScroll = new QWidget();
  outlineScroll->setObjectName("outlineScrollView");
  // A plain QWidget does not paint its palette's window colour by itself; without this the white
  // set below would not show.
  outlineScroll->setAutoFillBackground(true);
  QPalette white = outlineScroll->palette();
  white.setColor(QPalette::Window, Qt::white);
  outlineScroll->setPalette(white);
  auto* outlineBar = new BottomBar("outlineBottomBar");
  outlinePromoteDemoteBackground_ = bottomBarButton(outlineBar, "outlinePromoteDemoteBackground",
                                                    LWDocumentBottomBarButton::kSegment, nullptr, nullptr, nullptr);

  outlineMiddleBackground_ = bottomBarButton(outlineBar, "outlineMiddleBackground",
                                             LWDocumentBottomBarButton::kSegment, nullptr, nullptr, nullptr);
  outlineMiddleBackground_->setDrawsRightEdge(false);
  outlineResizeButton_ = bottomBarButton(outlineBar, "outlineResizeButton", LWDocumentBottomBarButton::kImageButton,
                                         "doc_bottom_outline_resize_n", nullptr, "Resize Outline pane");
  outlineResizeButton_->setDrawsLeftEdge(false);
  outlineResizeButton_->setDrawsRightEdge(false);
  outlineResizeButton_->setCursor(Qt::SplitHCursor);
  // The delegate is what routes a mouse press on this button to wantsToOverrideMouseDown, which
  // turns it into a divider drag.
  outlineResizeButton_->setDelegate(this);
  outlineLevelLeft_ = bottomBarButton(outlineBar, "outlineLevelLeft", LWDocumentBottomBarButton::kImageButton,
                                      "doc_bottom_outline_level_left_n", "doc_bottom_outline_level_left_h", nullptr);
  outlineLevelLeft_->setDrawsLeftEdge(false);
  outlineLevelRight_ = bottomBarButton(outlineBar, "outlineLevelRight", LWDocumentBottomBarButton::kImageButton,
                                       "doc_bottom_outline_level_right_n", "doc_bottom_outline_level_right_h", nullptr);
  outlineDisplayMode_ = bottomBarButton(outlineBar, "outlineDisplayMode", LWDocumentBottomBarButton::kImageButton,
                                        "doc_bottom_outline_mode_seperate_tags_n",
                                        "doc_bottom_outline_mode_seperate_tags_h", "Toggle Combined/Separate view");
  outlineBar->add(outlineLevelLeft_);
  outlineBar->add(outlineLevelRight_);
  outlineBar->add(outlinePromoteDemoteBackground_, 1);
  outlineBar->add(outlineDisplayMode_);
  outlineBar->add(outlineMiddleBackground_);
  outlineBar->add(outlineResizeButton_);

  split_ = new LWTavrenDocumentSplit(scrollView_, bottomBar, outlineScroll, outlineBar, this);
  split_->setDelegate(this);
  setCentralWidget(split_);
  setMinimumWidth(kMinimumDocumentWidth);

  // The loaded_ test keeps scrolling that happens while the window is still being assembled from
  // reaching the owner.
  connect(documentView_, &LWTextDocumentView::documentViewScrolled, this, [this] {
    if (loaded_) owner_->documentViewScrolled();
  });
}

// Cuts the links through which other objects call back into this window. The child widgets are
// deleted later, by the QWidget base destructor, when this class's own part is already gone, so a
// delegate or owner left in place could be called on a destroyed window.
LWDocumentWindow::~LWDocumentWindow() {
  // The content comes back from the window's own full screen first: it belongs to this window.
  if (fullScreenController_) {
    fullScreenController_->endFullScreenModeForClosing();
    delete fullScreenController_.data();
  }
  // The owner stops lending the views out.
  if (owner_) owner_->windowWillGoAway();
  // The views below go after this; what they tell their owner while they go (focus lost) reaches nobody.
  documentView_->setOwner(nullptr);
  LWZoomManager::sharedManager()->resignFrontClient(this);
  for (LWDocumentBottomBarButton* button : {outlineButton_, pageStatusButton_, pageGotoButton_, outlineResizeButton_,
                                            outlineLevelLeft_, outlineLevelRight_, outlineDisplayMode_,
                                            static_cast<LWDocumentBottomBarButton*>(zoomButton_)})
    button->setDelegate(nullptr);
  // The toolbar exists only after windowControllerDidLoadNib, so a window that was never loaded
  // has none.
  if (toolbar_) toolbar_->setDelegate(nullptr);
  split_->setDelegate(nullptr);
}

// The first strip given is kept for the window's lifetime; a null or a second strip is ignored.
void LWDocumentWindow::setTrackChangesStrip(QWidget* strip) {
  if (trackChangesStrip_ || !strip) return;
  trackChangesStrip_ = strip;
  split_->setTrackChangesStrip(strip);
}

void LWDocumentWindow::setTrackChangesStripVisible(bool visible) { split_->setTrackChangesStripVisible(visible); }

// Runs once; a repeated call returns at the guard, which prevents a second toolbar and keeps the
// user's current view settings from being overwritten by another restore.
void LWDocumentWindow::windowControllerDidLoadNib() {
  if (loaded_) return;
  // Set before the restoring below, so scrolls and frame changes that it causes already pass the
  // loaded_ guards.
  loaded_ = true;
  buildToolbar();
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  outlineButton_->setDrawsLeftEdge(storage && storage->tempAuxViewOpen);
  // The minimum widths have to be known before the settings are restored, because the stored pane
  // width is applied there and must be held within them.
  split_->setMinAuxWidth(kMinimumOutlineWidth, kMinimumDocumentWidth);
  documentView_->setOwner(owner_);
  setupUIAndViewSettingsFromSaved(false);
  documentView_->setFocus();
  if (storage) storage->wasLoadedFromDictionary = false;
}

void LWDocumentWindow::buildToolbar() {
  toolbar_ = new LWNormalToolbar(kToolbarIdentifier, this);
  toolbar_->setAllowsUserCustomization(true);
  toolbar_->setDelegate(owner_);
  toolbar_->setAutosavesConfiguration(true);
  addToolBar(Qt::TopToolBarArea, toolbar_);
  // A request to hide goes through the option bit instead of hiding the toolbar directly, so the
  // stored options and the toolbar's visibility stay in agreement.
  connect(toolbar_, &LWNormalToolbar::hideRequested, this, [this] {
    if (canToggleToolbar()) toggleWindowViewOption(kShowToolbar);
  });
  // The toolbar's own context menu is the only one over the toolbar area.
  setContextMenuPolicy(Qt::NoContextMenu);
}

// Puts the stored fields straight into the views instead of going through the setters, which would
// return early on equal values and notify the owner at each step. The order matters: the pane,
// spread mode and zoom come before the window frame, whose standard width is computed from them.
// With keepWindowFrame the frame is left alone; without storage nothing changes, not even the
// title.
void LWDocumentWindow::setupUIAndViewSettingsFromSaved(bool keepWindowFrame) {
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  if (!storage) return;
  // Qt replaces "[*]" in a window title with the modified marker, or with nothing while the window
  // is unmodified.
  setWindowTitle(QString::fromStdString(owner_->displayName().utf8()) + "[*]");
  // The outline pane, its width kept inside the window and its minimum.
  split_->setAuxWidth(storage->tempAuxViewWidth);
  split_->setAuxVisible(storage->tempAuxViewOpen);
  // Pages lie on white unless the document's setup switches its background colour on.
  LWRGBColor screen{1, 1, 1};
  // A setup that switches the background on but holds no colour gives black, not white.
  if (LWTavrenDocumentSetup* setup = storage->documentSetup(); setup && setup->backgroundColorOn())
    screen = setup->backgroundColor() ? lwRGBColor(setup->backgroundColor()) : LWRGBColor{0, 0, 0};
  documentView_->setScreenBackgroundColor(screen);
  documentView_->setDocumentViewOptions(storage->tempDocumentViewOptions);
  spreadMode_ = storage->spreadMode ? storage->spreadMode : LWSpreadMode::spreadModeWithValue(0);
  // The compact flag goes in twice, once for the mode and once for the separators;
  // adjustToSpreadMode later reads the two back from the view separately.
  documentView_->setCompactViewMode(storage->tempViewModeIsCompact, storage->tempViewModeIsCompact,
                                    spreadMode_->value(), owner_->annotationsPaneVisible(),
                                    owner_->revisionMarksVisible());
  // A stored zoom outside the menu's range is brought into it; fit codes stay.
  float zoom = storage->nominalZoomPercent;
  // For example 5 becomes 10, 2000 becomes 1600, and NaN or infinity becomes 100. Fit codes must
  // skip this step, since clamping could turn them into ordinary percentages.
  if (!isFitCode(zoom)) zoom = std::isfinite(zoom) ? std::clamp(zoom, 10.0f, 1600.0f) : 100.0f;
  // Assigned directly, not through setNominalZoomPercent, so a value that was clamped is not
  // written back to the storage.
  nominalZoomPercent_ = zoom;
  zoomButton_->setZoomPercent(nominalZoomPercent_);
  zoomButton_->setSpreadMode(spreadMode_);
  split_->setTrackChangesStripVisible(storage->temp_trackChangesStripVisible);
  adjustToWindowViewOptions();
  owner_->triggerTextFlow();
  adjustToZoom();
  // The stored selection is used once: the part is cleared below, so a later call with the same
  // storage leaves the current selection alone.
  if (storage->temp_selectionDocumentPart) {
    // Only the main text's length is known here: a selection elsewhere becomes a caret at the start of the text.
    LWTextLocationRange range{};
    pf::Ref<LWDocumentPart> part = storage->temp_selectionDocumentPart;
    if (part->isMainColumn())
      range = LWClampedSelectionRange(storage->temp_selectionRange, owner_->mainTextLength());
    else
      part = LWDocumentPart::mainColumnPart();
    selectTextLocationRange(range, part, 3, true);
    storage->temp_selectionDocumentPart = nullptr;
  }
  updatePageIndicator();
  if (keepWindowFrame) return;
  QScreen* screenOfWindow = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect available = screenOfWindow ? screenOfWindow->availableGeometry() : QRect(0, 0, 1280, 800);
  QRect frame;
  // A missing frame string, or one that cannot be turned into a frame, leads to the standard frame
  // below.
  if (!storage->initialWindowFrame.isNull() &&
      LWWindowFrameFromString(storage->initialWindowFrame, available, minimumSize(), &frame)) {
    setGeometry(frame);
  } else {
    // The standard frame: as tall as the screen allows, wide enough for the widest spread at the zoom.
    const pf::Size spread = documentView_->getSpreadSize();
    const int pane = split_->auxVisible() ? split_->auxWidth() + split_->dividerWidth() : 0;
    // A spread 600 wide at scale 1.5 gives 900, plus 40 and an open pane of 201 with its divider
    // makes 1141. A spread 1200 wide would need more than an available width of 1280 and is cut to
    // 1280. The lower bound is itself limited to the available width, because std::clamp requires
    // that it not exceed the upper one.
    const int width = std::clamp(int(std::ceil(spread.width * documentView_->zoomScale())) + 40 + pane,
                                 std::min(kMinimumDocumentWidth, available.width()), available.width());
    // The window is centred horizontally: 1141 in an area 1280 wide leaves 139, so it starts 69
    // from the left edge.
    setGeometry(QRect(available.x() + (available.width() - width) / 2, available.y(), width, available.height()));
  }
}

// Replaces the pages in three steps that must stay in this order: mark the pages present, add the
// new plans, then remove what is still marked. While layout goes on, the removal is given the
// number of pages laid out so far; once it is finished, SIZE_MAX leaves it without a practical
// limit.
void LWDocumentWindow::handOverPages() {
  std::vector<pf::Ref<LWPlannedPage>> pages = owner_->plannedPages();
  const size_t laidOut = pages.size();
  documentView_->markAllPages();
  for (pf::Ref<LWPlannedPage>& page : pages) documentView_->addPagePlan(std::move(page));
  documentView_->removeMarkedPages(owner_->layoutGoesOn() ? laidOut : SIZE_MAX);
  documentView_->fitAllPages(true);
  // A fit scale depends on the size of the pages just handed over; a fixed percentage does not and
  // is left alone.
  if (isFitCode(nominalZoomPercent_)) adjustToZoom();
  updatePageIndicator();
}

// Returns false only when there is no storage or no part. True does not mean that anything
// scrolled, since the page for the offset may not be found.
bool LWDocumentWindow::selectTextLocationRange(const LWTextLocationRange& range, pf::Ref<LWDocumentPart> part,
                                               int32_t scroll, bool makeFirstResponder) {
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  if (!storage || !part) return false;
  if (makeFirstResponder) documentView_->setFocus();
  // When the owner does not take the selection, it is recorded in the storage instead, so it is
  // not lost.
  if (!owner_->selectTextLocationRange(range, *part, scroll)) storage->setCurrentSelection(part, range);
  // Either of the two low bits asks for scrolling: 1, 2 and 3 scroll, 0 and 4 do not. Other parts
  // than the main text are excluded because the page is looked up by an offset in that text.
  if ((scroll & 3) && part->isMainColumn())
    if (LWPageView* page = documentView_->pageViewWithOffset(range.location.rootOffset))
      documentView_->scrollToPage(int32_t(page->pageIndex()), false);
  return true;
}

// In the window's own full screen the content sits in another window and this one is hidden, so a
// sheet has to attach to that other window to be seen.
QWidget* LWDocumentWindow::windowForSheet() {
  if (fullScreenController_ && fullScreenController_->inFullScreenMode())
    if (QWidget* window = fullScreenController_->fullScreenDocumentWindow()) return window;
  return this;
}

// --- Document view options.

uint32_t LWDocumentWindow::documentViewOptions() const { return documentView_->documentViewOptions(); }

void LWDocumentWindow::setDocumentViewOptions(uint32_t options) {
  // Equal options return early, so the owner is not told of a change that did not happen.
  if (options == documentView_->documentViewOptions()) return;
  documentView_->setDocumentViewOptions(options);
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) storage->tempDocumentViewOptions = options;
  owner_->windowViewStateChanged();
}

// Each bit of the mask flips by itself: options 1 with mask 3 become 2. toggleWindowViewOption
// treats its mask as a unit instead.
void LWDocumentWindow::toggleDocumentViewOption(uint32_t mask) { setDocumentViewOptions(documentViewOptions() ^ mask); }

void LWDocumentWindow::showAllHidden() {
  const uint32_t options = documentViewOptions();
  // A partly visible set counts as hidden, so the first call shows the whole set and only a call
  // with all its bits on hides it.
  setDocumentViewOptions((options & kInvisibleCharacters) == kInvisibleCharacters ? options & ~kInvisibleCharacters
                                                                                  : options | kInvisibleCharacters);
}

bool LWDocumentWindow::compactViewMode() const { return documentView_->compactViewMode(); }

void LWDocumentWindow::switchToTavrenView() {
  documentView_->setCompactViewMode(false, false, spreadMode_->value(), owner_->annotationsPaneVisible(),
                                    owner_->revisionMarksVisible());
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) storage->tempViewModeIsCompact = false;
  // The fitting size is asked of the page view again after the mode switch, so the fit must be
  // computed after setCompactViewMode, not before.
  if (isFitCode(nominalZoomPercent_)) adjustZoomToFitWidth();
  owner_->windowViewStateChanged();
}

void LWDocumentWindow::switchToCompactView() {
  documentView_->setCompactViewMode(true, true, spreadMode_->value(), owner_->annotationsPaneVisible(),
                                    owner_->revisionMarksVisible());
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) storage->tempViewModeIsCompact = true;
  if (isFitCode(nominalZoomPercent_)) adjustZoomToFitWidth();
  owner_->windowViewStateChanged();
}

// The stored pane state and the outline button's edge are updated in splitDidChangeAuxVisibility,
// not here.
void LWDocumentWindow::toggleOutline() { split_->toggleAuxDisplay(); }

void LWDocumentWindow::rememberOutlinePane() {
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) {
    storage->tempAuxViewOpen = split_->auxVisible();
    storage->tempAuxViewWidth = split_->auxWidth();
  }
}

// --- Window view options.

bool LWDocumentWindow::inFullscreenMode() const {
  // There are two kinds of full screen: the window system's, tracked in systemFullScreen_, and the
  // window's own, run by the controller. The application's setting decides which of them is asked.
  if (LWTavrenDocument::lionStyleFullScreenEnabled()) return systemFullScreen_;
  return fullScreenController_ && fullScreenController_->inFullScreenMode();
}

uint32_t LWDocumentWindow::normalWindowViewOptions() const {
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  // Without storage the normal options fall back to 7, while the full-screen options fall back to
  // 0, which is every option off.
  return storage ? storage->normalWindowViewOptions : 7;
}

uint32_t LWDocumentWindow::fullscreenWindowViewOptions() const {
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  return storage ? storage->fullscreenWindowViewOptions : 0;
}

uint32_t LWDocumentWindow::currentWindowViewOptions() const {
  return inFullscreenMode() ? fullscreenWindowViewOptions() : normalWindowViewOptions();
}

void LWDocumentWindow::setNormalWindowViewOptions(uint32_t options) {
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  if (!storage || storage->normalWindowViewOptions == options) return;
  // The window keeps no copy of the options, so the storage has to be written before
  // adjustToWindowViewOptions reads them back.
  storage->normalWindowViewOptions = options;
  adjustToWindowViewOptions();
  owner_->windowViewStateChanged();
}

void LWDocumentWindow::setFullscreenWindowViewOptions(uint32_t options) {
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  if (!storage || storage->fullscreenWindowViewOptions == options) return;
  storage->fullscreenWindowViewOptions = options;
  // This applies the options of the mode the window is in now; outside full screen the new value
  // is merely stored until the mode changes.
  adjustToWindowViewOptions();
  owner_->windowViewStateChanged();
}

// Changes the option set of the current mode and leaves the other untouched. The mask acts as a
// unit: options 1 with mask 3 become 3, and a second call gives 0.
void LWDocumentWindow::toggleWindowViewOption(uint32_t mask) {
  const bool fullScreen = inFullscreenMode();
  const uint32_t options = fullScreen ? fullscreenWindowViewOptions() : normalWindowViewOptions();
  const uint32_t toggled = (options & mask) == mask ? options & ~mask : options | mask;
  if (fullScreen)
    setFullscreenWindowViewOptions(toggled);
  else
    setNormalWindowViewOptions(toggled);
}

void LWDocumentWindow::adjustToWindowViewOptions() { adjustToWindowViewOptionsForFullScreen(inFullscreenMode()); }

void LWDocumentWindow::adjustToWindowViewOptionsForFullScreen(bool fullScreen) {
  const uint32_t options = fullScreen ? fullscreenWindowViewOptions() : normalWindowViewOptions();
  // The window's own full screen leaves the toolbar as it is (the normal window is hidden meanwhile).
  if (toolbar_ && (!fullScreen || LWTavrenDocument::lionStyleFullScreenEnabled()))
    toolbar_->setVisible(options & kShowToolbar);
  split_->setBottomBarVisibile(options & kShowBottomBar);
  split_->setRulerVisible(options & kShowRuler);
}

// The same condition decides in adjustToWindowViewOptionsForFullScreen whether the toolbar is
// touched; in the window's own full screen a toggle would change the stored bit with no effect on
// the toolbar.
bool LWDocumentWindow::canToggleToolbar() const {
  return !inFullscreenMode() || LWTavrenDocument::lionStyleFullScreenEnabled();
}

// --- Full screen.

LWFullScreenController* LWDocumentWindow::fullScreenController() {
  // Created on first use. Code that just wants to know the mode tests the pointer itself, so that
  // asking does not create a controller.
  if (!fullScreenController_) fullScreenController_ = new LWFullScreenController(this, this);
  return fullScreenController_;
}

QBrush LWDocumentWindow::fullScreenBackgroundColor() {
  return LWTavrenUIColorManager::sharedManager()->defaultColorForType(LWTavrenUIColorManager::FullscreenBackgroundColorType);
}

// The wish is stored apart from the actual mode, which lets changeEvent notice a window that
// should be in full screen but is not.
bool LWDocumentWindow::wantsFullScreen() const {
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  return storage && storage->wantsFullScreen;
}

void LWDocumentWindow::switchToFullScreen() {
  if (LWTavrenDocument::lionStyleFullScreenEnabled()) {
    if (isFullScreen()) {
      // The bars are adjusted before the window changes state. The state event that follows
      // reports the same value again, and windowFullScreenChanged then returns early.
      windowFullScreenChanged(false);
      showNormal();
    } else {
      windowFullScreenChanged(true);
      showFullScreen();
    }
    return;
  }
  LWFullScreenController* controller = fullScreenController();
  const bool leaving = controller->inFullScreenMode();
  // Written before the mode changes: with a stale wish still set, this window becoming active
  // again while leaving would make changeEvent queue another entry into full screen.
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) storage->wantsFullScreen = !leaving;
  if (leaving)
    controller->exitFullScreenMode();
  else
    controller->enterFullScreenMode();
}

void LWDocumentWindow::windowFullScreenChanged(bool fullScreen) {
  if (fullScreen == systemFullScreen_) return;
  systemFullScreen_ = fullScreen;
  adjustToWindowViewOptionsForFullScreen(fullScreen);
  owner_->windowViewStateChanged();
}

void LWDocumentWindow::autoSwitchToFullScreen() {
  // The wish is tested again because this runs from a timer, and it may have been withdrawn since
  // the timer was set.
  if (LWTavrenDocument::lionStyleFullScreenEnabled() || !wantsFullScreen()) return;
  fullScreenController()->enterFullScreenMode();
}

// takeCentralWidget hands the content to the caller, so this window does not own it until
// reattachDocumentContentViewForFullScreen puts it back. split_ keeps pointing at it meanwhile.
// The full-screen options are read directly, so the bars do not depend on whether the controller
// already reports the new mode.
QWidget* LWDocumentWindow::detachDocumentContentViewForFullScreen() {
  owner_->setEditorFocused(false);
  QWidget* content = takeCentralWidget();
  const uint32_t options = fullscreenWindowViewOptions();
  split_->setRulerVisible(options & kShowRuler);
  split_->setBottomBarVisibile(options & kShowBottomBar);
  return content;
}

void LWDocumentWindow::reattachDocumentContentViewForFullScreen(QWidget* content) {
  // Only the split that was taken out may return as the central widget; anything else is ignored.
  if (content != split_) return;
  setCentralWidget(split_);
  const uint32_t options = normalWindowViewOptions();
  split_->setRulerVisible(options & kShowRuler);
  split_->setBottomBarVisibile(options & kShowBottomBar);
}

// Returns null when no menu bar callback has been installed, so the caller has to cope with having
// none.
QMenuBar* LWDocumentWindow::makeFullScreenMenuBar(QWidget* window) {
  return shellActions_.makeMenuBar ? shellActions_.makeMenuBar(window) : nullptr;
}

void LWDocumentWindow::didEnterFullScreenMode() {
  documentView_->setFocus();
  // Gives the editor back the focus state that detachDocumentContentViewForFullScreen switched
  // off.
  owner_->setEditorFocused(true);
  owner_->windowViewStateChanged();
}

void LWDocumentWindow::didExitFullScreenMode() {
  documentView_->setFocus();
  owner_->windowViewStateChanged();
}

// --- Going to a page.

void LWDocumentWindow::gotoPage() {
  // Page indexes start at 0 and the numbers shown to the user at 1, so index 4 is offered as page
  // 5.
  const float initial = float(documentView_->getVisiblePageIndex() + 1);
  float result = -1;
  if (pagePrompt_) {
    // When a prompt callback is set it replaces the panel, which is then not even created.
    result = pagePrompt_(initial);
  } else {
    if (!gotoPagePanel_) gotoPagePanel_ = pf::make<LWModalNumberGetterPanel>();
    result = gotoPagePanel_->runPanel("GotoPage", initial);
  }
  // The value -1 stands for no answer, so typing -1 does nothing instead of going to the first
  // page.
  if (result == -1.0f || !std::isfinite(result)) return;
  // A typed number past the pages (or below the first) goes to the last (or first) page; it is brought into the
  // pages' range before it becomes an integer.
  const float pages = float(std::max<size_t>(documentView_->pageViews().size(), 1));
  // With 6 pages, 9 is held to 6 and becomes index 5, 0 is raised to 1 and becomes index 0, and
  // 2.7 is cut to 2 and becomes index 1. A document without page views counts as one page, which
  // keeps the range valid.
  documentView_->scrollToPage(int32_t(std::clamp(result, 1.0f, pages)) - 1, true);
}

// --- Zoom and spreads.

float LWDocumentWindow::actualZoomPercent() const {
  // A fit code is no percentage, so the figure comes from the scale in use: 1.25 is reported as
  // 125.
  if (!isFitCode(nominalZoomPercent_)) return nominalZoomPercent_;
  return float(documentView_->zoomScale() * 100.0);
}

// For a visible area of 900 by 600 and a spread of 600 by 800, the width gives 1.5 and the height
// 0.75. Fit width returns 1.5; fit page returns the smaller, 0.75, and sets vertical to say that
// the height decided. The result is always positive, so callers may divide by it.
double LWDocumentWindow::calculateFittingScaleFactor(bool* vertical) const {
  if (vertical) *vertical = false;
  const LWCenteringClipView* clip = scrollView_->clipView();
  const pf::Size visible{float(clip->width()), float(clip->height())};
  const pf::Size spread = documentView_->getFittingPageViewSize();
  // A view or spread without area fits at actual size.
  if (!(visible.width > 0 && visible.height > 0 && spread.width > 0 && spread.height > 0)) return 1.0;
  const double byWidth = double(visible.width) / spread.width;
  if (nominalZoomPercent_ != LWZoomManager::kFitPage) return byWidth;
  const double byHeight = double(visible.height) / spread.height;
  if (byWidth > byHeight) {
    if (vertical) *vertical = true;
    return byHeight;
  }
  return byWidth;
}

// Despite its name this serves both fit codes, because calculateFittingScaleFactor looks at the
// nominal zoom. Callers test isFitCode first, since a fixed percentage would be overridden here.
void LWDocumentWindow::adjustZoomToFitWidth() {
  bool vertical = false;
  double scale = calculateFittingScaleFactor(&vertical);
  const LWCenteringClipView* clip = scrollView_->clipView();
  // A fit within two points of actual size stays at exactly 100 %.
  const double extent = vertical ? clip->height() : clip->width();
  // extent / scale is the spread's own size in the deciding direction. With an extent of 800, a
  // scale of 1.002 gives about 798.4, within two points, and becomes 1; a scale of 1.01 gives
  // about 792.1 and stays.
  if (extent > 0 && std::fabs(extent / scale - extent) < 2.0) scale = 1.0;
  documentView_->setZoomScale(scale);
}

void LWDocumentWindow::adjustToZoom() {
  if (isFitCode(nominalZoomPercent_))
    adjustZoomToFitWidth();
  else
    documentView_->setZoomScale(nominalZoomPercent_ / 100.0);
}

void LWDocumentWindow::setNominalZoomPercent(float value) {
  // Choosing the fit code already in use ends here too; the fit is kept current by the resize and
  // split callbacks instead.
  if (value == nominalZoomPercent_) return;
  nominalZoomPercent_ = value;
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) storage->nominalZoomPercent = value;
  adjustToZoom();
  // The scale is already set at this point, so actualZoomPercent gives the new figure if the zoom
  // manager asks for it.
  LWZoomManager::sharedManager()->adjustForClient(this);
  zoomButton_->setZoomPercent(value);
  owner_->windowViewStateChanged();
}

// Unlike the zoom, an equal mode is not filtered out: it is applied again and the owner is
// notified.
void LWDocumentWindow::setSpreadMode(LWSpreadMode* mode) {
  if (!mode) return;
  spreadMode_ = mode;
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) storage->spreadMode = mode;
  adjustToSpreadMode();
  LWZoomManager::sharedManager()->adjustForClient(this);
  zoomButton_->setSpreadMode(mode);
  owner_->windowViewStateChanged();
}

void LWDocumentWindow::adjustToSpreadMode() {
  // The compact mode and the separators are read back from the view and passed in unchanged,
  // because the call takes the whole arrangement at once.
  documentView_->setCompactViewMode(documentView_->compactViewMode(), documentView_->showSeperators(),
                                    spreadMode_->value(), owner_->annotationsPaneVisible(),
                                    owner_->revisionMarksVisible());
  if (isFitCode(nominalZoomPercent_)) adjustZoomToFitWidth();
}

void LWDocumentWindow::zoomIn() {
  LWZoomManager* manager = LWZoomManager::sharedManager();
  // The manager's zoom actions work on its front client, so without this step the command could
  // zoom another window.
  if (manager->frontClient() != this) manager->registerFrontClient(this);
  manager->zoomInAction();
}

void LWDocumentWindow::zoomOut() {
  LWZoomManager* manager = LWZoomManager::sharedManager();
  if (manager->frontClient() != this) manager->registerFrontClient(this);
  manager->zoomOutAction();
}

// --- The bottom bars and the split.

void LWDocumentWindow::bottomBarButtonAction(LWDocumentBottomBarButton* button) {
  // Buttons are told apart by pointer. The page status button has this delegate as well, but
  // matches no branch and does nothing.
  if (button == outlineButton_) {
    toggleOutline();
  } else if (button == zoomButton_) {
    // The zoom button offers both zooms and spread modes; isZoomAction tells which kind was
    // chosen, and only that getter is read.
    if (zoomButton_->isZoomAction())
      setNominalZoomPercent(zoomButton_->getZoomPercent());
    else
      setSpreadMode(zoomButton_->getSpreadMode());
  } else if (button == pageGotoButton_) {
    gotoPage();
  }
}

// Returning true claims the press for the split's divider drag; for the other buttons false leaves
// the press to the button.
bool LWDocumentWindow::wantsToOverrideMouseDown(QMouseEvent* event, LWDocumentBottomBarButton* button) {
  if (button != outlineResizeButton_) return false;
  split_->handleExternalDividerDragWithMouseDown(event);
  return true;
}

void LWDocumentWindow::splitDidResizeViews(LWTavrenDocumentSplit*) {
  if (isFitCode(nominalZoomPercent_)) adjustZoomToFitWidth();
  // A resize with the pane closed is not recorded, so it cannot replace the remembered pane width.
  if (split_->auxVisible()) rememberOutlinePane();
}

void LWDocumentWindow::splitDidChangeAuxVisibility(LWTavrenDocumentSplit*) {
  if (isFitCode(nominalZoomPercent_)) adjustZoomToFitWidth();
  // Recorded without a visibility test, because closing the pane has to reach tempAuxViewOpen as
  // well.
  rememberOutlinePane();
  // With the pane gone the pages take the keyboard again.
  if (!split_->auxVisible() && !documentView_->hasFocus()) documentView_->setFocus();
  outlineButton_->setDrawsLeftEdge(split_->auxVisible());
  owner_->windowViewStateChanged();
}

void LWDocumentWindow::updatePageIndicator() {
  pageStatusButton_->setStringValue(QString::fromStdString(owner_->pageIndicatorText().utf8()));
}

void LWDocumentWindow::rememberWindowFrame() {
  // Before loading, early move and resize events would overwrite the stored frame that is about to
  // be restored. Full-screen geometry is skipped so that the stored frame remains the normal one.
  if (!loaded_ || isFullScreen()) return;
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  QScreen* screenOfWindow = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!storage || !screenOfWindow) return;
  storage->hasWindow = true;
  storage->initialWindowFrame = LWWindowFrameString(geometry(), screenOfWindow->geometry());
}

void LWDocumentWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  rememberWindowFrame();
}

void LWDocumentWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  rememberWindowFrame();
  // This comes after the base class has handled the resize, and a fixed percentage needs no new
  // scale.
  if (isFitCode(nominalZoomPercent_)) adjustToZoom();
}

void LWDocumentWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Becoming active makes this window the target of the zoom commands. A return to the window's
  // own full screen is queued with a zero timer, so it starts after this event has been handled,
  // and Qt drops the queued call if the window is destroyed first.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    LWZoomManager::sharedManager()->registerFrontClient(this);
    if (loaded_) owner_->windowDidBecomeKey();
    // The window's own full screen comes back once the window is active again.
    if (loaded_ && wantsFullScreen() && !(fullScreenController_ && fullScreenController_->inFullScreenMode()))
      QTimer::singleShot(0, this, &LWDocumentWindow::autoSwitchToFullScreen);
  } else if (event->type() == QEvent::WindowStateChange && LWTavrenDocument::lionStyleFullScreenEnabled()) {
    // The window system's full screen entered or left by the window manager.
    windowFullScreenChanged(isFullScreen());
  }
}
