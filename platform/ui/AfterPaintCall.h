#pragma once
// A call made once after the window's pending paint: post() queues one event below the priority of Qt's paint
// request (however often it is asked before it runs), so that a keystroke's pixels reach the screen first; run()
// makes a pending call at once (for readers that need its result now), and a call made otherwise is marked done
// with clear(), so that the queued event then finds nothing to do. Main thread.

#include <QObject>
#include <functional>

namespace pf {

class AfterPaintCall final : public QObject {
 public:
  explicit AfterPaintCall(std::function<void()> call) : call_(std::move(call)) {}

  void post();
  bool pending() const { return pending_; }
  // Makes the call now when one is pending.
  void runIfPending();
  void clear() { pending_ = false; }

 protected:
  void customEvent(QEvent* event) override;

 private:
  std::function<void()> call_;
  bool pending_ = false;
};

}  // namespace pf
