/*
 * Folds repeated requests into one low-priority event sent to itself, whose arrival makes the
 * stored call unless runIfPending() or clear() came first.
 */
#include "platform/ui/AfterPaintCall.h"

#include <QCoreApplication>
#include <QEvent>

namespace pf {

namespace {
const QEvent::Type AfterPaintEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr int AfterPaintPriority = Qt::LowEventPriority - 1;
}  // namespace

void AfterPaintCall::post() {
  if (pending_) return;
  pending_ = true;
  QCoreApplication::postEvent(this, new QEvent(AfterPaintEvent), AfterPaintPriority);
}

void AfterPaintCall::runIfPending() {
  if (!pending_) return;
  // Reset before the call, so a post() made inside it queues a new event.
  pending_ = false;
  call_();
}

void AfterPaintCall::customEvent(QEvent* event) {
  if (event->type() != AfterPaintEvent) return QObject::customEvent(event);
  runIfPending();
}

}  // namespace pf
