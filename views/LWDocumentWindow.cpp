#include "views/LWDocumentWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMoveEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/geometry/LWNSColorAdditions.h"
#include "layout/layout/LWPlannedPage.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/values/LWSpreadMode.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "views/LWCenteringClipView.h"
#include "views/LWPageView.h"
#include "views/LWSavedViewSettings.h"
#include "views/LWTextDocumentView.h"

LWDocumentWindow::LWDocumentWindow(LWDocumentWindowOwner* owner, QWidget* parent)
    : QMainWindow(parent), owner_(owner), spreadMode_(LWSpreadMode::spreadModeWithValue(0)) {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  scrollView_ = new LWDocumentScrollView(central);
  documentView_ = new LWTextDocumentView();
  scrollView_->setDocumentView(documentView_);
  column->addWidget(scrollView_, 1);

  auto* bottomBar = new QWidget(central);
  bottomBar->setAccessibleName("Bottom bar");
  auto* row = new QHBoxLayout(bottomBar);
  row->setContentsMargins(6, 2, 6, 2);
  // Both are named by what they show ("Page 5 of 6", "112%"); their descriptions say what they are.
  pageStatus_ = new QLabel(bottomBar);
  pageStatus_->setAccessibleDescription(tr("Page status"));
  zoomButton_ = new LWDocumentZoomButton(bottomBar);
  zoomButton_->setAccessibleDescription(tr("Zoom"));
  zoomButton_->setToolTip(tr("Set Document Zoom and Spread mode"));
  zoomButton_->setDelegate(this);
  row->addWidget(pageStatus_, 1);
  row->addWidget(zoomButton_);
  column->addWidget(bottomBar);
  setCentralWidget(central);
  setMinimumWidth(kMinimumDocumentWidth);

  connect(documentView_, &LWTextDocumentView::documentViewScrolled, this, [this] {
    if (loaded_) owner_->documentViewScrolled();
  });
}

LWDocumentWindow::~LWDocumentWindow() {
  // The views below go after this: the owner stops lending them out, and what they tell their owner while they go
  // (focus lost) reaches nobody.
  if (owner_) owner_->windowWillGoAway();
  documentView_->setOwner(nullptr);
  LWZoomManager::sharedManager()->resignFrontClient(this);
  zoomButton_->setDelegate(nullptr);
}

void LWDocumentWindow::setTrackChangesStrip(QWidget* strip) {
  if (trackChangesStrip_ || !strip) return;
  trackChangesStrip_ = strip;
  if (auto* column = qobject_cast<QVBoxLayout*>(centralWidget()->layout())) column->insertWidget(0, strip);
}

void LWDocumentWindow::windowControllerDidLoadNib() {
  if (loaded_) return;
  loaded_ = true;
  documentView_->setOwner(owner_);
  setupUIAndViewSettingsFromSaved(false);
  documentView_->setFocus();
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) storage->wasLoadedFromDictionary = false;
}

void LWDocumentWindow::setupUIAndViewSettingsFromSaved(bool keepWindowFrame) {
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  if (!storage) return;
  setWindowTitle(QString::fromStdString(owner_->displayName().utf8()) + "[*]");
  // Pages lie on white unless the document's setup switches its background colour on.
  LWRGBColor screen{1, 1, 1};
  if (LWTavrenDocumentSetup* setup = storage->documentSetup(); setup && setup->backgroundColorOn())
    screen = setup->backgroundColor() ? lwRGBColor(setup->backgroundColor()) : LWRGBColor{0, 0, 0};
  documentView_->setScreenBackgroundColor(screen);
  documentView_->setDocumentViewOptions(storage->tempDocumentViewOptions);
  spreadMode_ = storage->spreadMode ? storage->spreadMode : LWSpreadMode::spreadModeWithValue(0);
  documentView_->setCompactViewMode(storage->tempViewModeIsCompact, storage->tempViewModeIsCompact,
                                    spreadMode_->value(), owner_->annotationsPaneVisible(),
                                    owner_->revisionMarksVisible());
  // A stored zoom outside the menu's range is brought into it; fit codes stay.
  float zoom = storage->nominalZoomPercent;
  if (!(zoom == LWZoomManager::kFitWidth || zoom == LWZoomManager::kFitPage))
    zoom = std::isfinite(zoom) ? std::clamp(zoom, 10.0f, 1600.0f) : 100.0f;
  nominalZoomPercent_ = zoom;
  zoomButton_->setZoomPercent(nominalZoomPercent_);
  zoomButton_->setSpreadMode(spreadMode_);
  owner_->triggerTextFlow();
  adjustToZoom();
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
  if (!storage->initialWindowFrame.isNull() &&
      LWWindowFrameFromString(storage->initialWindowFrame, available, minimumSize(), &frame)) {
    setGeometry(frame);
  } else {
    // The standard frame: as tall as the screen allows, wide enough for the widest spread at the zoom.
    const pf::Size spread = documentView_->getSpreadSize();
    const int width = std::clamp(int(std::ceil(spread.width * documentView_->zoomScale())) + 40,
                                 std::min(kMinimumDocumentWidth, available.width()), available.width());
    setGeometry(QRect(available.x() + (available.width() - width) / 2, available.y(), width, available.height()));
  }
}

void LWDocumentWindow::handOverPages() {
  std::vector<pf::Ref<LWPlannedPage>> pages = owner_->plannedPages();
  const size_t laidOut = pages.size();
  documentView_->markAllPages();
  for (pf::Ref<LWPlannedPage>& page : pages) documentView_->addPagePlan(std::move(page));
  documentView_->removeMarkedPages(owner_->layoutGoesOn() ? laidOut : SIZE_MAX);
  documentView_->fitAllPages(true);
  if (nominalZoomPercent_ == LWZoomManager::kFitWidth || nominalZoomPercent_ == LWZoomManager::kFitPage)
    adjustToZoom();
  updatePageIndicator();
}

bool LWDocumentWindow::selectTextLocationRange(const LWTextLocationRange& range, pf::Ref<LWDocumentPart> part,
                                               int32_t scroll, bool makeFirstResponder) {
  LWTavrenDocumentStorage* storage = owner_->documentStorage();
  if (!storage || !part) return false;
  if (makeFirstResponder) documentView_->setFocus();
  if (!owner_->selectTextLocationRange(range, *part, scroll)) storage->setCurrentSelection(part, range);
  if ((scroll & 3) && part->isMainColumn())
    if (LWPageView* page = documentView_->pageViewWithOffset(range.location.rootOffset))
      documentView_->scrollToPage(int32_t(page->pageIndex()), false);
  return true;
}

float LWDocumentWindow::actualZoomPercent() const {
  if (nominalZoomPercent_ != LWZoomManager::kFitWidth && nominalZoomPercent_ != LWZoomManager::kFitPage)
    return nominalZoomPercent_;
  return float(documentView_->zoomScale() * 100.0);
}

void LWDocumentWindow::adjustToZoom() {
  double scale = nominalZoomPercent_ / 100.0;
  if (nominalZoomPercent_ == LWZoomManager::kFitWidth || nominalZoomPercent_ == LWZoomManager::kFitPage) {
    const LWCenteringClipView* clip = scrollView_->clipView();
    const pf::Size visible{float(clip->width()), float(clip->height())};
    const pf::Size spread = documentView_->getFittingPageViewSize();
    const float percent = LWActualZoomForNominal(nominalZoomPercent_, visible, spread);
    scale = percent / 100.0;
    // A fit within two points of actual size stays at exactly 100 %.
    const bool byHeight = nominalZoomPercent_ == LWZoomManager::kFitPage &&
                          spread.width > 0 && spread.height > 0 &&
                          visible.width / spread.width > visible.height / spread.height;
    const float extent = byHeight ? visible.height : visible.width;
    if (std::fabs(extent / scale - extent) < 2.0) scale = 1.0;
  }
  documentView_->setZoomScale(scale);
}

void LWDocumentWindow::setNominalZoomPercent(float value) {
  if (value == nominalZoomPercent_) return;
  nominalZoomPercent_ = value;
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) storage->nominalZoomPercent = value;
  adjustToZoom();
  LWZoomManager::sharedManager()->adjustForClient(this);
  zoomButton_->setZoomPercent(value);
}

void LWDocumentWindow::setSpreadMode(LWSpreadMode* mode) {
  if (!mode) return;
  spreadMode_ = mode;
  if (LWTavrenDocumentStorage* storage = owner_->documentStorage()) storage->spreadMode = mode;
  documentView_->setCompactViewMode(documentView_->compactViewMode(), documentView_->showSeperators(),
                                    mode->value(), owner_->annotationsPaneVisible(), owner_->revisionMarksVisible());
  if (nominalZoomPercent_ == LWZoomManager::kFitWidth || nominalZoomPercent_ == LWZoomManager::kFitPage)
    adjustToZoom();
  LWZoomManager::sharedManager()->adjustForClient(this);
  zoomButton_->setSpreadMode(mode);
}

void LWDocumentWindow::zoomIn() {
  LWZoomManager* manager = LWZoomManager::sharedManager();
  if (manager->frontClient() != this) manager->registerFrontClient(this);
  manager->zoomInAction();
}

void LWDocumentWindow::zoomOut() {
  LWZoomManager* manager = LWZoomManager::sharedManager();
  if (manager->frontClient() != this) manager->registerFrontClient(this);
  manager->zoomOutAction();
}

void LWDocumentWindow::bottomBarButtonAction(LWDocumentZoomButton* button) {
  if (button != zoomButton_) return;
  if (button->isZoomAction())
    setNominalZoomPercent(button->getZoomPercent());
  else
    setSpreadMode(button->getSpreadMode());
}

void LWDocumentWindow::updatePageIndicator() {
  pageStatus_->setText(QString::fromStdString(owner_->pageIndicatorText().utf8()));
}

void LWDocumentWindow::rememberWindowFrame() {
  if (!loaded_) return;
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
  if (nominalZoomPercent_ == LWZoomManager::kFitWidth || nominalZoomPercent_ == LWZoomManager::kFitPage)
    adjustToZoom();
}

void LWDocumentWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    LWZoomManager::sharedManager()->registerFrontClient(this);
    if (loaded_) owner_->windowDidBecomeKey();
  }
}
