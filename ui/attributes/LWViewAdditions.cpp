/*
 * Blocks inside a mouse press until it turns out to be a click, a drag or a hold. The wait
 * functions each build a MouseWait on the stack with a rule, and run() spins a nested event loop
 * while an application-wide filter and a timer hand what they see to that rule. Once the rule
 * returns true the loop quits, and the function returns what the rule left in its captured locals.
 * The nested loop handles other events too, so the view may be destroyed during a wait.
 */
#include "ui/attributes/LWViewAdditions.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

enum class Seen { Up, Dragged, Periodic };

// One wait: a loop of its own that takes the mouse events meant for the view's window and a periodic tick, and
// asks the rule what each one means; the rule answers whether the wait ends.
class MouseWait final : public QObject {
 public:
  using Rule = std::function<bool(Seen seen, double elapsed)>;
  // The press point is kept in window coordinates, since later moves may be delivered to another
  // widget of the window.
  MouseWait(QWidget* view, QPointF press, double periodicDelay, Rule rule)
      : view_(view), press_(view->mapTo(view->window(), press)), rule_(std::move(rule)) {
    clock_.start();
    // Ticks begin after the delay plus one 10 ms interval: a delay of 0.5 gives the first one at
    // about 510 ms.
    QTimer::singleShot(int(periodicDelay * 1000), this, [this] {
      periodic_.start(10);
    });
    connect(&periodic_, &QTimer::timeout, this, [this] { offer(Seen::Periodic); });
  }

  void run() {
    qApp->installEventFilter(this);
    if (!done_) loop_.exec();
    qApp->removeEventFilter(this);
    periodic_.stop();
  }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (done_ || !view_) return false;
    // The application filter also sees events for objects that are not widgets; those pass on
    // untouched, like events of other windows.
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || widget->window() != view_->window()) return false;
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      offer(Seen::Up);
      return true;
    }
    if (event->type() == QEvent::MouseMove) {
      const QPointF at = widget->mapTo(view_->window(), static_cast<QMouseEvent*>(event)->position());
      const double distance = std::hypot(at.x() - press_.x(), at.y() - press_.y());
      // A shorter move is swallowed without asking the rule: 1 across and 1 down is about 1.41,
      // while 3 across is a drag.
      if (distance > 2) offer(Seen::Dragged);
      return true;
    }
    return false;
  }

 private:
  void offer(Seen seen) {
    if (done_) return;
    if (rule_(seen, double(clock_.elapsed()) / 1000)) {
      done_ = true;
      loop_.quit();
    }
  }

  QPointer<QWidget> view_;
  QPointF press_;
  Rule rule_;
  QEventLoop loop_;
  QTimer periodic_;
  QElapsedTimer clock_;
  bool done_ = false;
};

}  // namespace

int LWWaitForMouseWithEvent(QWidget* view, QPointF pressPosition, double timeout) {
  if (!view) return 1;
  int result = 0;
  MouseWait wait(view, pressPosition, 0, [&](Seen seen, double elapsed) {
    if (seen == Seen::Up) return result = 1, true;
    if (seen == Seen::Dragged) return result = 2, true;
    // Reached on ticks alone, so the time-out is tested about every 10 ms; both values are in
    // seconds.
    return timeout >= 0 && elapsed > timeout;
  });
  wait.run();
  return result;
}

bool LWWaitForMouseHoldOrDrag(QWidget* view, QPointF pressPosition, double timeout) {
  if (!view) return false;
  bool held = true;
  MouseWait wait(view, pressPosition, 0, [&](Seen seen, double elapsed) {
    if (seen == Seen::Up) return held = false, true;
    if (seen == Seen::Dragged) return true;
    return timeout < 0 || elapsed > timeout;
  });
  wait.run();
  return held;
}

bool LWWaitForMouseUpOrMove(QWidget* view, QPointF pressPosition) {
  if (!view) return true;
  bool up = false;
  MouseWait wait(view, pressPosition, 0.5, [&](Seen seen, double) {
    if (seen == Seen::Up) return up = true, true;
    return seen == Seen::Dragged;
  });
  wait.run();
  return up;
}

bool LWWaitMouseMoved(QWidget* view, QPointF pressPosition, bool* wentUp) {
  bool up = false;
  if (view) {
    MouseWait wait(view, pressPosition, 0.5, [&](Seen seen, double) {
      if (seen == Seen::Up) up = true;
      // The first periodic event means the mouse is held.
      return true;
    });
    wait.run();
  }
  if (wentUp) *wentUp = up;
  return up;
}

bool LWIsFirstResponder(const QWidget* view) { return view && view->window() && view->window()->focusWidget() == view; }

void LWPinMouseToPoint(QWidget* view, QPointF point) {
  if (view) QCursor::setPos(view->mapToGlobal(point.toPoint()));
}

// Asks the system for the state at this moment, not the state at the last event Qt handled.
Qt::KeyboardModifiers LWModifierFlags() { return QGuiApplication::queryKeyboardModifiers(); }
