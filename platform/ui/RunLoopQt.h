#pragma once
// The application's run loop on Qt's event loop. Qt dispatches the events; each time its dispatcher has handled
// what was pending and is about to wait, one pass of the run loop runs (due timers and delayed calls, then the
// once-per-pass calls such as the idle beat), and a single precise Qt timer runs a pass at the next fire date. Once-per-pass calls never wake the loop by themselves: like the idle beat they run on the next pass that
// input or a timer brings.
//
// The mode of a pass follows what the user is doing: a popup (an open menu) is event tracking, a modal window
// the modal-panel mode, anything else the default mode.
//
// Made once, after the QApplication, on the main thread; it installs itself as the current run loop while it lives.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "platform/foundation/RunLoop.h"

namespace pf {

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

  // While one lives, the passes of the current run loop (when it is this kind) run in its mode whatever the user
  // is doing, e.g. to hold back the default mode's idle work while events are handled for a window's first paint.
  class ModeScope final {
   public:
    explicit ModeScope(const String& mode);
    ~ModeScope();
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

   private:
    QtRunLoop* loop_;
    String saved_;
  };

 protected:
  void scheduleChanged() override;

 private:
  void aboutToBlock();
  void rearm();

  QElapsedTimer clock_;
  QTimer wake_;
  String forcedMode_;
  uint64_t passes_ = 0;
  int passDepth_ = 0;
  RunLoop* previous_;
};

}  // namespace pf
