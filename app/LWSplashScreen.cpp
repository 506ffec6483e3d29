/*
 * Shows a centred, frameless picture and can hold the caller in a local event loop for a short
 * wait. The window is built at the first showSplash and kept by hideSplash, so it can be shown
 * again. During the wait a filter on the application and a timer compete to quit the loop.
 */
#include "app/LWSplashScreen.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/LWAppResources.h"

namespace {

// Ends the splash wait at a left click or a key press in the splash window, swallowing that event.
class SplashDismissFilter final : public QObject {
 public:
  SplashDismissFilter(QEventLoop& loop, QWidget* window, bool& byInput)
      : loop_(loop), window_(window), byInput_(byInput) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and meets the events of its other windows too; those go
    // on untouched.
    if (!widget || widget->window() != window_) return false;
    if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
      return false;
    byInput_ = true;
    loop_.quit();
    return true;
  }

 private:
  QEventLoop& loop_;
  QWidget* window_;
  bool& byInput_;
};

}  // namespace

LWSplashScreen::LWSplashScreen() = default;

LWSplashScreen::~LWSplashScreen() { delete window_.data(); }

void LWSplashScreen::loadNib() {
  auto* window = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  window->setObjectName("Splash");
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* image = new QLabel(window);
  QPixmap pixmap(toQPath(LWAppResources::imagePath("AboutTavren")));
  if (!pixmap.isNull()) image->setPixmap(pixmap.scaledToWidth(420, Qt::SmoothTransformation));
  else image->setText("Tavren");
  image->setAlignment(Qt::AlignCenter);
  layout->addWidget(image);
  // The size must be settled here, as showSplash centres the window from its width and height.
  window->adjustSize();
  window_ = window;
}

void LWSplashScreen::showSplash() {
  if (!window_) loadNib();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window_->move(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
  }
  window_->show();
  window_->raise();
}

void LWSplashScreen::hideSplash() {
  if (window_) window_->hide();
}

void LWSplashScreen::waitForDismissal() {
  endedByInput_ = false;
  QEventLoop loop;
  SplashDismissFilter filter(loop, window_, endedByInput_);
  qApp->installEventFilter(&filter);
  // The timer is bound to loop: if a click ends the wait after 100 ms, loop is destroyed on return
  // and the timer's call is dropped with it.
  QTimer::singleShot(WaitMilliseconds, &loop, &QEventLoop::quit);
  loop.exec();
  qApp->removeEventFilter(&filter);
}
