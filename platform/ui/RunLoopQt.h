#pragma once
// The application's run loop on Qt's event loop. Qt dispatches the events; each time its dispatcher has handled
// what was pending and is about to wait, one pass of the run loop runs (due timers and delayed calls, then the
// once-per-pass calls such as the idle beat), and a single precise Qt timer runs a pass at the next fire date. Once-per-pass calls never wake the loop by themselves: like the idle beat they run on the next pass that
// input or a timer brings.
//
// The mode of a pass follows what the user is doing: a popup (an open menu) is event tracking, a modal window
// the modal-panel mode, anything else the default mode.
//
// On X it asks a watch of the key presses in the program's own windows (XInputWatch) whether input waits while a
// pass is busy: each window is watched from the creation of its native window (or its first showing) to its
// destruction.
//
// Made once, after the QApplication, on the main thread; it installs itself as the current run loop while it lives.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "platform/foundation/RunLoop.h"

class QWindow;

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
  // A key pressed in one of the program's windows since the previous pass ended (false where the platform cannot
  // tell).
  bool inputIsWaiting() const override;

  // While one lives, the passes of the current run loop (when it is this kind) run in its mode in place of the
  // default mode (a popup or a modal window still runs in its own), e.g. to hold back the default mode's idle work
  // while events are handled for a window's first paint.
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
  // Follows the program's windows for the watch of their key presses.
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void aboutToBlock();
  void passEnded();
  void rearm();
  void watchWindow(QWindow* window);
  void unwatchWindow(QWindow* window);

  QElapsedTimer clock_;
  QTimer wake_;
  String forcedMode_;
  // The innermost ModeScope's mode.
  String scopeMode_;
  uint64_t passes_ = 0;
  int passDepth_ = 0;
  RunLoop* previous_;
  std::unique_ptr<XInputWatch> input_;
  // The native windows the watch was told of.
  std::unordered_set<uint32_t> watched_;
  int64_t previousPassEnd_ = 0;
};

}  // namespace pf
