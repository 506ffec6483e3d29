#pragma once
// The application's run loop on Qt's event loop. Qt dispatches the events; each time its dispatcher has handled
// what was pending and is about to wait, one pass of the run loop runs (due timers and delayed calls, then the
// once-per-pass calls such as the idle beat), and a single precise Qt timer runs a pass at the next fire date. Once-per-pass calls never wake the loop by themselves: like the idle beat they run on the next pass that
// input or a timer brings.
//
// The mode of a pass follows what the user is doing: a popup (an open menu) is event tracking, a modal window
// the modal-panel mode, anything else the default mode.
//
// On X it asks a watch of the display's key and button presses (XInputWatch) whether input waits while a pass is
// busy.
//
// Made once, after the QApplication, on the main thread; it installs itself as the current run loop while it lives.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "platform/foundation/RunLoop.h"

namespace pf {

class XInputWatch;

class QtRunLoop final : public QObject, public RunLoop {
  Q_OBJECT
 public:
  QtRunLoop();
  ~QtRunLoop() override;

  double now() const override;
  // Handles the pending events (waiting for one when none is pending) and runs one pass in mode.
  void runOnce(const String& mode) override;

  // The mode a pass would run in now.
  String modeForCurrentState() const;
  // The number of passes run so far.
  uint64_t passCount() const { return passes_; }
  // A key or button pressed on the display since the previous pass ended (false where the platform cannot tell).
  bool inputIsWaiting() const override;

 protected:
  void scheduleChanged() override;

 private:
  void aboutToBlock();
  void passEnded();
  void rearm();

  QElapsedTimer clock_;
  QTimer wake_;
  String forcedMode_;
  uint64_t passes_ = 0;
  int passDepth_ = 0;
  RunLoop* previous_;
  std::unique_ptr<XInputWatch> input_;
  int64_t previousPassEnd_ = 0;
};

}  // namespace pf
