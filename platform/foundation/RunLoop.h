#pragma once
// The main run loop as the rest of the system sees it: timers, delayed calls that can be cancelled by target,
// and once-per-pass calls ordered by an order value (the idle beat re-arms itself with one every pass), each
// bound to a set of run-loop modes.
//
// A pass of the loop in a mode first fires the timers and delayed calls of that mode that are due, earliest first,
// then performs the once-per-pass calls requested for that mode, lowest order value first and, for equal values,
// in request order. A once-per-pass call is performed once and then forgotten; one requested while a pass performs
// its calls waits for the next pass. Calls bound to other modes wait for a pass in one of their modes.
//
// This class keeps the bookkeeping; a backend supplies the clock and decides when passes run: ManualRunLoop for
// tests (a fake clock, passes run by hand), the application a loop driven by its event dispatcher, which calls
// runPass() once per pass and arms its wake-up for nextFireDate().
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace pf {

// The mode the loop runs in while nothing special happens.
inline const char* const DefaultRunLoopMode = "kCFRunLoopDefaultMode";
// The mode while a modal panel or session runs, and while the mouse or a menu is tracked.
inline const char* const ModalPanelRunLoopMode = "NSModalPanelRunLoopMode";
inline const char* const EventTrackingRunLoopMode = "NSEventTrackingRunLoopMode";
// Not a mode of its own: a call bound to it runs in every common mode (at first the three above).
inline const char* const RunLoopCommonModes = "kCFRunLoopCommonModes";

class RunLoop;

// A timer fires its callback when its fire date comes, once or every interval, in the modes of the loop it was
// added to. The loop keeps the timer alive until it is invalidated (a one-shot timer invalidates itself when it
// fires). Dates are seconds on the loop's clock.
class Timer final : public Object {
 public:
  using Callback = std::function<void(Timer&)>;

  // A timer not yet added to a loop; its fire date is set when it is added, interval seconds later.
  static Ref<Timer> make(double interval, bool repeats, Callback callback, Ref<Object> userInfo = nullptr);
  // A timer added to the current loop in the default mode.
  static Ref<Timer> scheduled(double interval, bool repeats, Callback callback, Ref<Object> userInfo = nullptr);

  double timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }
  Object* userInfo() const { return userInfo_.get(); }
  double fireDate() const { return fireDate_; }
  void setFireDate(double date);
  bool isValid() const { return valid_; }

  // Stops the timer for good and lets its loop release it.
  void invalidate();
  // Calls the callback now; a one-shot timer is then invalidated. The fire date of a repeating timer is kept.
  void fire();

 private:
  friend class RunLoop;
  Timer(double interval, bool repeats, Callback callback, Ref<Object> userInfo);

  double interval_;
  bool repeats_;
  bool valid_ = true;
  bool hasFireDate_ = false;
  double fireDate_ = 0;
  // Shared so that a callback which invalidates its own timer is not destroyed while it runs.
  std::shared_ptr<const Callback> callback_;
  Ref<Object> userInfo_;
  // The request a delayed call was made for, so that it can be cancelled by target.
  const void* target_ = nullptr;
  RunLoop* loop_ = nullptr;
};

class RunLoop {
 public:
  using Call = std::function<void()>;
  using Modes = std::vector<String>;
  // Names one once-per-pass request; 0 is never answered.
  using PerformToken = uint64_t;

  RunLoop();
  virtual ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The loop of the application. Until one is installed, a manual loop that nothing runs answers, so that code
  // which schedules work still works (the work then simply never runs).
  static RunLoop* current();
  // Installs the application's loop (not owned; it must stay installed while it lives). Null goes back to the
  // built-in loop.
  static void setCurrent(RunLoop* loop);

  // The loop's clock in seconds.
  virtual double now() const = 0;
  // Runs one pass in mode, waiting for input as the backend does.
  virtual void runOnce(const String& mode) = 0;

  // The mode of the pass under way (the innermost one when passes nest), or the null string between passes.
  const String& currentMode() const { return currentMode_; }

  // Once-per-pass calls. target identifies the request for cancellation and may be null.
  PerformToken perform(const void* target, uint32_t order, const Modes& modes, Call call);
  void cancelPerform(PerformToken token);
  // Cancels every once-per-pass call of target.
  void cancelPerforms(const void* target);

  // Calls call once, delay seconds from now, in the given modes; the timer answered may be invalidated to cancel it.
  Ref<Timer> performAfterDelay(const void* target, double delay, Call call, const Modes& modes = {DefaultRunLoopMode});
  // Cancels every delayed call of target that has not run yet.
  void cancelPreviousPerformRequests(const void* target);

  // Adds a timer in a mode (or the common modes); adding it again in another mode adds that mode.
  void addTimer(const Ref<Timer>& timer, const String& mode);

  // The common modes, and adding one.
  const Modes& commonModes() const { return commonModes_; }
  void addCommonMode(const String& mode);

  // One pass in mode: fires the due timers, then performs the once-per-pass calls of that mode. A backend calls this
  // once per turn of its loop. An exception thrown by a callback is reported (pf::reportUncaughtException) and the
  // pass goes on.
  void runPass(const String& mode);
  // The earliest fire date of a valid timer that runs in mode, or infinity when there is none.
  double nextFireDate(const String& mode) const;
  // Whether once-per-pass calls wait for a pass in mode.
  bool hasPendingPerforms(const String& mode) const;

  // Whether the person pressed a key or a button since the previous pass ended: work done in steps during a pass
  // ends its step at the next point where it can, so that the input's own work (often deferred to a timer or to the
  // next pass) comes first. A backend that cannot tell answers false.
  virtual bool inputIsWaiting() const { return false; }

 protected:
  // Told whenever a timer or a call was added, so that a backend can wake up or re-arm its wake-up.
  virtual void scheduleChanged() {}

 private:
  struct Perform {
    PerformToken token;
    const void* target;
    uint32_t order;
    Modes modes;
    Call call;
    bool cancelled;  // cancelled or performed
    bool taken;      // collected by a pass under way
  };
  struct TimerEntry {
    Ref<Timer> timer;
    Modes modes;
    uint64_t sequence;
  };

  friend class Timer;
  bool runsIn(const Modes& modes, const String& mode) const;
  void fireTimers(const String& mode);
  void performCalls(const String& mode);
  void forgetInvalidTimers();
  static void guarded(const std::function<void()>& f);

  String currentMode_;
  Modes commonModes_;
  PerformToken nextToken_ = 1;
  uint64_t nextTimerSequence_ = 1;
  std::vector<std::shared_ptr<Perform>> performs_;
  std::vector<TimerEntry> timers_;
};

// Makes a loop the current one while it lives and puts the previous one back after, for tests and nested uses.
class ScopedCurrentRunLoop {
 public:
  explicit ScopedCurrentRunLoop(RunLoop* loop);
  ~ScopedCurrentRunLoop();
  ScopedCurrentRunLoop(const ScopedCurrentRunLoop&) = delete;
  ScopedCurrentRunLoop& operator=(const ScopedCurrentRunLoop&) = delete;

 private:
  RunLoop* previous_;
};

}  // namespace pf
