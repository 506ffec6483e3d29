/*
 * Moves a document's content widget into a borderless window in front of a screen-filling
 * background window, and hands it back on leaving. The client supplies the widget, the background
 * brush and the size limits, and hears about entering and ordinary leaving through its will and
 * did calls. Layout and the menu-bar polling work on the document window and return at once while
 * there is none. A counter raised during each transition keeps focus changes caused by the
 * transition itself from ending the mode.
 */
#include "views/LWFullScreenController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "views/LWTavrenUIColorManager.h"

// --- The windows.

void LWFullScreenBackgroundView::setBackgroundColor(const QBrush& color) {
  color_ = color;
  update();
}

void LWFullScreenBackgroundView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), color_); }

LWFullScreenBackgroundWindow::LWFullScreenBackgroundWindow(QScreen* screen, const QBrush& color)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), view_(new LWFullScreenBackgroundView(this)) {
  setObjectName("LWFullScreenBackgroundWindow");
  // A close() therefore also frees the window, and the controller's QPointer then becomes null by
  // itself.
  setAttribute(Qt::WA_DeleteOnClose);
  view_->setBackgroundColor(color);
  if (screen) {
    setScreen(screen);
    setGeometry(screen->geometry());
  }
}

void LWFullScreenBackgroundWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout manages the view, so it is stretched over the window here.
  view_->setGeometry(rect());
}

LWFullScreenDocumentWindow::LWFullScreenDocumentWindow(QWidget* content, LWFullScreenController* controller,
                                                       QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint), content_(content), controller_(controller) {
  setObjectName("LWFullScreenDocumentWindow");
  if (content) {
    resize(content->size());
    // The window now owns the content and would delete it along with itself, so
    // takeDocumentContentView() has to run before the window is destroyed.
    setCentralWidget(content);
  }
}

QWidget* LWFullScreenDocumentWindow::takeDocumentContentView() {
  QWidget* content = content_;
  if (content && centralWidget() == content) takeCentralWidget();
  // A second call returns null, as does a call after the content was deleted elsewhere.
  content_ = nullptr;
  return content;
}

void LWFullScreenDocumentWindow::closeEvent(QCloseEvent* event) {
  // The document decides: the window stays until it leaves full screen.
  event->ignore();
  if (controller_) controller_->fullScreenWindowShouldClose();
}

// --- The controller.

LWFullScreenController::LWFullScreenController(LWFullScreenControllerClient* client, QObject* parent)
    : QObject(parent), client_(client) {
  // A background chosen in the preferences shows at once.
  pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String(LWTavrenUIColorManager::ColorChangedNotification),
      LWTavrenUIColorManager::typeObject(LWTavrenUIColorManager::FullscreenBackgroundColorType),
      [this](const pf::Notification&) { refreshBackgroundColor(); });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
    // Once the activation settled (a dialog of the full-screen window keeps it).
    QTimer::singleShot(0, this, &LWFullScreenController::activeWindowChanged);
  });
  menuBarTimer_.setInterval(150);
  connect(&menuBarTimer_, &QTimer::timeout, this, &LWFullScreenController::followPointerForMenuBar);
}

LWFullScreenController::~LWFullScreenController() {
  // The observer's lambda captures this, so it has to be gone before the object is.
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  if (inFullScreenMode_) pf::log("deallocing LWFullScreenController while in full screen mode");
  // Content still inside the document window is deleted with it, so full screen has to be left
  // before the controller is destroyed.
  delete documentWindow_.data();
  delete backgroundWindow_.data();
}

void LWFullScreenController::enterFullScreenMode() {
  if (inFullScreenMode_) return;
  ++reenteranceProtection_;
  client_->willEnterFullScreenMode();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Created first because it becomes the parent of the document window.
  backgroundWindow_ = new LWFullScreenBackgroundWindow(screen, client_->backgroundColorForFullScreen());
  documentWindow_ = new LWFullScreenDocumentWindow(client_->detachDocumentContentViewForFullScreen(), this,
                                                   backgroundWindow_);
  // setMenuBar() makes the window the owner of the bar, so the client is asked for one on each
  // entry. The bar starts hidden until followPointerForMenuBar() reveals it.
  if (QMenuBar* bar = client_->makeFullScreenMenuBar(documentWindow_)) {
    documentWindow_->setMenuBar(bar);
    bar->hide();
  }
  backgroundWindow_->show();
  layoutScreen(false);
  documentWindow_->show();
  documentWindow_->raise();
  documentWindow_->activateWindow();
  // Hidden only once the full-screen window is up, so that a window stays on screen throughout.
  if (QWidget* normal = client_->normalWindow()) normal->hide();
  menuBarTimer_.start();
  // Set before didEnterFullScreenMode(), so the client already sees the mode as on. Until this
  // point exitFullScreenMode() does nothing.
  inFullScreenMode_ = true;
  client_->didEnterFullScreenMode();
  --reenteranceProtection_;
}

void LWFullScreenController::exitFullScreenMode() {
  if (!inFullScreenMode_) return;
  ++reenteranceProtection_;
  client_->willExitFullScreenMode();
  menuBarTimer_.stop();
  // The content goes back before the normal window is shown, so that window does not appear
  // without it.
  if (documentWindow_) client_->reattachDocumentContentViewForFullScreen(documentWindow_->takeDocumentContentView());
  if (QWidget* normal = client_->normalWindow()) {
    normal->show();
    normal->raise();
    normal->activateWindow();
  }
  // Deleted rather than closed: closeEvent() ignores a close and would ask the client once more.
  delete documentWindow_.data();
  if (backgroundWindow_) backgroundWindow_->close();
  inFullScreenMode_ = false;
  client_->didExitFullScreenMode();
  --reenteranceProtection_;
}

void LWFullScreenController::endFullScreenModeForClosing() {
  if (!inFullScreenMode_) return;
  ++reenteranceProtection_;
  menuBarTimer_.stop();
  if (documentWindow_) client_->reattachDocumentContentViewForFullScreen(documentWindow_->takeDocumentContentView());
  delete documentWindow_.data();
  // Deleted at once, whereas the close() in exitFullScreenMode() leaves the deletion to the event
  // loop.
  delete backgroundWindow_.data();
  inFullScreenMode_ = false;
  --reenteranceProtection_;
}

void LWFullScreenController::layoutScreen(bool) {
  if (!documentWindow_) return;
  QScreen* screen = backgroundWindow_ && backgroundWindow_->screen() ? backgroundWindow_->screen()
                                                                      : QGuiApplication::primaryScreen();
  const QRect frame = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
  const int w = frame.width() - (kBottomLeftMargin + kTopRightMargin);
  const int h = frame.height() - (kBottomLeftMargin + kTopRightMargin);
  const QSize size = client_->constrainFullScreenWindowSize(QSize(w, h));
  // On a 1920 x 1080 screen at the origin, 1908 x 1068 is proposed; if the client narrows it to
  // 1001, x is 0 + 6 + floor(453.5) = 459 and y is 6.
  const int x = frame.x() + kBottomLeftMargin + int(std::floor((w - size.width()) / 2.0));
  const int y = frame.y() + kTopRightMargin + int(std::floor((h - size.height()) / 2.0));
  documentWindow_->setGeometry(QRect(QPoint(x, y), size));
  if (backgroundWindow_) backgroundWindow_->lower();
}

void LWFullScreenController::refreshBackgroundColor() {
  // Outside full screen the change can be skipped, because entering asks the client for the brush
  // anew.
  if (inFullScreenMode_ && backgroundWindow_)
    backgroundWindow_->setFullscreenBackgroundColor(client_->backgroundColorForFullScreen());
}

void LWFullScreenController::fullScreenWindowShouldClose() { client_->fullScreenWindowShouldClose(); }

void LWFullScreenController::activeWindowChanged() {
  // The check is queued, so it can run inside a transition if the client runs an event loop there,
  // or after full screen has ended.
  if (reenteranceProtection_ > 0 || !inFullScreenMode_ || !documentWindow_) return;
  QWidget* active = QApplication::activeWindow();
  // There is no active window when, for example, another application comes to the front; full
  // screen stays then.
  if (!active || active == documentWindow_ || active == backgroundWindow_) return;
  // A dialog or menu of the full-screen window keeps it; another window of the application ends full screen.
  for (QWidget* w = active->parentWidget(); w; w = w->parentWidget())
    if (w == documentWindow_) return;
  // Menus, tool tips and palettes (tool windows) serve the document in full screen too.
  const Qt::WindowType type = active->windowType();
  if (active->isModal() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Tool) return;
  exitFullScreenMode();
}

void LWFullScreenController::followPointerForMenuBar() {
  if (!documentWindow_) return;
  // menuWidget() is used because QMainWindow::menuBar() would create an empty bar when the client
  // supplied none.
  auto* bar = qobject_cast<QMenuBar*>(documentWindow_->menuWidget());
  if (!bar) return;
  const QPoint pointer = QCursor::pos();
  const QRect screen = backgroundWindow_ ? backgroundWindow_->geometry() : QRect();
  // Only the height counts: with the screen's top at 0, y values up to 2 reveal the bar at any x.
  const bool atTop = pointer.y() <= screen.top() + 2;
  const bool overBar = bar->isVisible() && bar->rect().contains(bar->mapFromGlobal(pointer));
  // An open menu reaches below the bar, so the bar has to stay while the pointer is inside that
  // menu.
  const bool menuOpen = bar->activeAction() != nullptr;
  bar->setVisible(atTop || overBar || menuOpen);
}
