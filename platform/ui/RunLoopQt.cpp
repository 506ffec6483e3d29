#include "platform/ui/RunLoopQt.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/foundation/Assert.h"
#include "platform/ui/AccessibleText.h"
#include "platform/ui/InputWatchX.h"

namespace pf {

QtRunLoop::QtRunLoop() : previous_(RunLoop::current()) {
  PF_ASSERT(QCoreApplication::instance() != nullptr);
  clock_.start();
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  // The wake-up runs the pass of the due timers itself, so that they fire also under loops that poll the
  // dispatcher without ever waiting; the dispatcher's wait that follows runs another pass, as any input does.
  connect(&wake_, &QTimer::timeout, this, &QtRunLoop::aboutToBlock);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  PF_ASSERT(dispatcher != nullptr);
  connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &QtRunLoop::aboutToBlock);
  RunLoop::setCurrent(this);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    input_ = XInputWatch::make();
    if (!input_->isWatching()) {
      input_.reset();
    } else {
      for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle()) watchWindow(window);
      QCoreApplication::instance()->installEventFilter(this);
    }
  }
  // Every window of the desktop answers assistive technology's text queries at once.
  installAccessibleFields();
}

QtRunLoop::~QtRunLoop() {
  if (input_) QCoreApplication::instance()->removeEventFilter(this);
  if (RunLoop::current() == this) RunLoop::setCurrent(previous_ == this ? nullptr : previous_);
}

bool QtRunLoop::inputIsWaiting() const {
  return input_ && input_->lastInputNanoseconds() > previousPassEnd_;
}

bool QtRunLoop::eventFilter(QObject* object, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::PlatformSurface && type != QEvent::Show) || !object->isWindowType()) return false;
  auto* window = static_cast<QWindow*>(object);
  if (type == QEvent::Show) {
    if (window->handle()) watchWindow(window);
  } else if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
             QPlatformSurfaceEvent::SurfaceCreated) {
    watchWindow(window);
  } else {
    unwatchWindow(window);
  }
  return false;
}

void QtRunLoop::watchWindow(QWindow* window) {
  // A foreign window is another program's.
  if (window->type() == Qt::ForeignWindow) return;
  const auto id = static_cast<uint32_t>(window->winId());
  if (watched_.contains(id)) return;
  if (input_->watch(id)) watched_.insert(id);
}

void QtRunLoop::unwatchWindow(QWindow* window) {
  if (window->type() == Qt::ForeignWindow) return;
  const auto id = static_cast<uint32_t>(window->winId());
  if (watched_.erase(id)) input_->unwatch(id);
}

void QtRunLoop::passEnded() {
  if (passDepth_ == 0) previousPassEnd_ = XInputWatch::nowNanoseconds();
}

double QtRunLoop::now() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }

String QtRunLoop::modeForCurrentState() const {
  if (!forcedMode_.isNull()) return forcedMode_;
  if (QApplication::activePopupWidget()) return String(EventTrackingRunLoopMode);
  if (QApplication::activeModalWidget()) return String(ModalPanelRunLoopMode);
  // A scope holds back the default mode only: a menu or a modal window opened meanwhile runs as ever.
  if (!scopeMode_.isNull()) return scopeMode_;
  return String(DefaultRunLoopMode);
}

void QtRunLoop::aboutToBlock() {
  // A pass may open a modal window whose own event loop blocks too; its passes nest inside this one.
  passDepth_++;
  passes_++;
  runPass(modeForCurrentState());
  passDepth_--;
  passEnded();
  rearm();
}

void QtRunLoop::runOnce(const String& mode) {
  String saved = forcedMode_;
  forcedMode_ = mode;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  passDepth_++;
  passes_++;
  runPass(mode);
  passDepth_--;
  passEnded();
  forcedMode_ = saved;
  rearm();
}

QtRunLoop::ModeScope::ModeScope(const String& mode) : loop_(dynamic_cast<QtRunLoop*>(RunLoop::current())) {
  if (!loop_) return;
  saved_ = loop_->scopeMode_;
  loop_->scopeMode_ = mode;
  loop_->rearm();
}

QtRunLoop::ModeScope::~ModeScope() {
  if (!loop_) return;
  loop_->scopeMode_ = saved_;
  // What the mode held back and is due now runs at the next pass.
  loop_->rearm();
}

void QtRunLoop::scheduleChanged() {
  // Inside a pass the wake-up is armed once the pass is over.
  if (passDepth_ == 0) rearm();
}

void QtRunLoop::rearm() {
  const double next = nextFireDate(modeForCurrentState());
  if (!std::isfinite(next)) {
    wake_.stop();
    return;
  }
  const double wait = std::max(0.0, next - now());
  // Rounded up so that the pass the wake-up brings finds the timer due.
  const double ms = std::ceil(wait * 1000.0);
  const int interval = ms > double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
  if (wake_.isActive() && wake_.remainingTime() >= 0 && wake_.remainingTime() <= interval) return;
  wake_.start(interval);
}

}  // namespace pf
