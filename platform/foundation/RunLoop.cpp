/*
 * Keeps the lists of timers and once-per-pass calls and runs those that are due in a given mode.
 * Callbacks may add, cancel or run nested passes, so a pass works on a snapshot that shares
 * ownership of its entries and checks their state again before each call. Cancelling therefore
 * sets a flag on the shared entry, and the lists are swept separately. Timers point back to their
 * loop without owning it, and that pointer is cleared when the loop drops them or is destroyed.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UncaughtException.h"

namespace pf {

namespace {

// A repeating timer never fires more often than this, so that a zero interval cannot spin the loop.
constexpr double MinimumRepeatInterval = 0.0001;

// Not owned; null makes current() answer the built-in loop.
RunLoop* installedLoop = nullptr;

}  // namespace

// --- Timer ---

Timer::Timer(double interval, bool repeats, Callback callback, Ref<Object> userInfo)
    : interval_(repeats ? std::max(interval, MinimumRepeatInterval) : std::max(interval, 0.0)),
      repeats_(repeats),
      callback_(std::make_shared<const Callback>(std::move(callback))),
      userInfo_(std::move(userInfo)) {
  // std::max lets a NaN first argument through, and infinity passes as well; either would spoil
  // the date arithmetic in addTimer and fireTimers.
  if (!std::isfinite(interval_)) interval_ = repeats ? MinimumRepeatInterval : 0.0;
}

Ref<Timer> Timer::make(double interval, bool repeats, Callback callback, Ref<Object> userInfo) {
  return Ref<Timer>::adopt(new Timer(interval, repeats, std::move(callback), std::move(userInfo)));
}

Ref<Timer> Timer::scheduled(double interval, bool repeats, Callback callback, Ref<Object> userInfo) {
  Ref<Timer> timer = make(interval, repeats, std::move(callback), std::move(userInfo));
  RunLoop::current()->addTimer(timer, DefaultRunLoopMode);
  return timer;
}

// Marking the date as set makes a later addTimer keep it instead of counting from the time of
// adding. Only a valid timer already on a loop has a wake-up to re-arm.
void Timer::setFireDate(double date) {
  fireDate_ = date;
  hasFireDate_ = true;
  if (loop_ && valid_) loop_->scheduleChanged();
}

// The loop's entry stays listed until forgetInvalidTimers sweeps it, so this can be called while
// the loop walks its timers.
void Timer::invalidate() {
  if (!valid_) return;
  valid_ = false;
  // Drop what the callback holds; a callback running now keeps its own reference until it returns.
  callback_.reset();
  userInfo_ = nullptr;
}

void Timer::fire() {
  if (!valid_) return;
  // The local copies keep the callback and the timer alive even if the callback invalidates the
  // timer or drops the last outside reference.
  std::shared_ptr<const Callback> callback = callback_;
  Ref<Timer> self(this);
  if (!repeats_) invalidate();
  if (*callback) (*callback)(*this);
}

// --- RunLoop ---

RunLoop::RunLoop() : commonModes_{DefaultRunLoopMode, ModalPanelRunLoopMode, EventTrackingRunLoopMode} {}

RunLoop::~RunLoop() {
  for (auto& entry : timers_) {
    // A timer held elsewhere can outlive the loop, and setFireDate would otherwise call through a
    // dangling pointer. One since added to another loop keeps that loop.
    if (entry.timer->loop_ == this) entry.timer->loop_ = nullptr;
  }
  if (installedLoop == this) installedLoop = nullptr;
}

RunLoop* RunLoop::current() {
  if (installedLoop) return installedLoop;
  static ManualRunLoop* builtIn = new ManualRunLoop();  // lives for the whole run
  return builtIn;
}

void RunLoop::setCurrent(RunLoop* loop) { installedLoop = loop; }

ScopedCurrentRunLoop::ScopedCurrentRunLoop(RunLoop* loop) : previous_(installedLoop) { RunLoop::setCurrent(loop); }
ScopedCurrentRunLoop::~ScopedCurrentRunLoop() { RunLoop::setCurrent(previous_); }

void RunLoop::addCommonMode(const String& mode) {
  if (mode.isNull() || mode == String(RunLoopCommonModes)) return;
  if (std::find(commonModes_.begin(), commonModes_.end(), mode) == commonModes_.end()) commonModes_.push_back(mode);
}

// The common modes are looked up at the time of asking, so a mode added by addCommonMode also
// reaches timers and calls bound earlier.
bool RunLoop::runsIn(const Modes& modes, const String& mode) const {
  for (const String& m : modes) {
    if (m == mode) return true;
    if (m == String(RunLoopCommonModes) &&
        std::find(commonModes_.begin(), commonModes_.end(), mode) != commonModes_.end()) {
      return true;
    }
  }
  return false;
}

RunLoop::PerformToken RunLoop::perform(const void* target, uint32_t order, const Modes& modes, Call call) {
  auto request = std::make_shared<Perform>(Perform{nextToken_++, target, order, modes, std::move(call), false, false});
  performs_.push_back(request);
  scheduleChanged();
  return request->token;
}

void RunLoop::cancelPerform(PerformToken token) {
  for (auto& p : performs_) {
    // The flag matters besides the erasure: a pass under way holds its own references to the
    // requests and skips those marked here.
    if (p->token == token) p->cancelled = true;
  }
  std::erase_if(performs_, [](const auto& p) { return p->cancelled; });
}

void RunLoop::cancelPerforms(const void* target) {
  for (auto& p : performs_) {
    if (p->target == target) p->cancelled = true;
  }
  std::erase_if(performs_, [](const auto& p) { return p->cancelled; });
}

Ref<Timer> RunLoop::performAfterDelay(const void* target, double delay, Call call, const Modes& modes) {
  Ref<Timer> timer = Timer::make(delay, false, [call = std::move(call)](Timer&) { call(); });
  timer->target_ = target;
  // One timer gets all the modes, so the call runs once, in whichever mode comes due first. The
  // first addTimer fixes the fire date; with no modes the timer is not scheduled.
  for (const String& mode : modes) addTimer(timer, mode);
  return timer;
}

void RunLoop::cancelPreviousPerformRequests(const void* target) {
  for (auto& entry : timers_) {
    // Timers not made by performAfterDelay have a null target, so a null argument must match
    // nothing.
    if (entry.timer->target_ == target && entry.timer->target_) entry.timer->invalidate();
  }
  forgetInvalidTimers();
}

void RunLoop::addTimer(const Ref<Timer>& timer, const String& mode) {
  if (!timer || !timer->isValid() || mode.isNull()) return;
  if (!timer->hasFireDate_) {
    timer->fireDate_ = now() + timer->interval_;
    timer->hasFireDate_ = true;
  }
  timer->loop_ = this;
  for (auto& entry : timers_) {
    if (entry.timer == timer) {
      if (std::find(entry.modes.begin(), entry.modes.end(), mode) == entry.modes.end()) entry.modes.push_back(mode);
      scheduleChanged();
      return;
    }
  }
  // The sequence number breaks ties between equal fire dates; adding another mode above keeps the
  // original one.
  timers_.push_back(TimerEntry{timer, {mode}, nextTimerSequence_++});
  scheduleChanged();
}

double RunLoop::nextFireDate(const String& mode) const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& entry : timers_) {
    if (entry.timer->isValid() && runsIn(entry.modes, mode)) next = std::min(next, entry.timer->fireDate());
  }
  return next;
}

bool RunLoop::hasPendingPerforms(const String& mode) const {
  // Calls already taken by a pass under way are not pending, since a nested pass would not run
  // them.
  return std::any_of(performs_.begin(), performs_.end(),
                     [&](const auto& p) { return !p->cancelled && !p->taken && runsIn(p->modes, mode); });
}

void RunLoop::guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    reportUncaughtException("a scheduled call");
  }
}

void RunLoop::forgetInvalidTimers() {
  std::erase_if(timers_, [this](const TimerEntry& entry) {
    if (entry.timer->isValid()) return false;
    if (entry.timer->loop_ == this) entry.timer->loop_ = nullptr;
    return true;
  });
}

void RunLoop::fireTimers(const String& mode) {
  // The clock is read once, so a timer that comes due during the callbacks waits for the next
  // pass.
  const double time = now();
  struct Due {
    Ref<Timer> timer;
    double date;
    uint64_t sequence;
  };
  // Callbacks may add timers and so reallocate timers_; the references here also keep each due
  // timer alive.
  std::vector<Due> due;
  for (const auto& entry : timers_) {
    const Timer& t = *entry.timer;
    if (t.isValid() && t.fireDate() <= time && runsIn(entry.modes, mode)) {
      due.push_back(Due{entry.timer, t.fireDate(), entry.sequence});
    }
  }
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.date != b.date ? a.date < b.date : a.sequence < b.sequence;
  });
  for (Due& d : due) {
    Timer& t = *d.timer;
    // An earlier callback of this pass may have invalidated or moved it.
    if (!t.isValid() || t.fireDate() > time) continue;
    if (t.repeats()) {
      // The next date follows the schedule; dates missed while the loop was busy are skipped, not made up.
      double next = t.fireDate() + t.timeInterval();
      // With interval 1, fire date 10 and time 12.5, next is 11, then floor(1.5 + 1) = 2 intervals
      // are added, giving 13.
      if (next <= time) next += std::floor((time - next) / t.timeInterval() + 1) * t.timeInterval();
      // Rounding can still leave next at or before time; this restarts the schedule from now.
      if (next <= time) next = time + t.timeInterval();
      // Stored before firing, so that the callback can override it with setFireDate and a nested
      // pass does not find the timer still due.
      t.fireDate_ = next;
    }
    guarded([&] { t.fire(); });
  }
  forgetInvalidTimers();
}

void RunLoop::performCalls(const String& mode) {
  // The calls of this pass are those requested before it started; they stay listed, marked as taken, so that a call
  // can still cancel a later one and a nested pass does not run them again.
  std::vector<std::shared_ptr<Perform>> now;
  for (const auto& p : performs_) {
    if (!p->cancelled && !p->taken && runsIn(p->modes, mode)) {
      p->taken = true;
      now.push_back(p);
    }
  }
  // Stable, so equal orders keep request order: orders 5, 1, 5 run as 1, then the first 5, then
  // the second.
  std::stable_sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
  for (auto& p : now) {
    if (p->cancelled) continue;
    // Set before the call so that the sweep below, or one made during the call, forgets the
    // request; the reference in now keeps the function alive while it runs.
    p->cancelled = true;
    guarded(p->call);
  }
  std::erase_if(performs_, [](const auto& p) { return p->cancelled; });
}

void RunLoop::runPass(const String& mode) {
  // Saved so that a pass nested inside a callback gives the outer pass its mode back.
  String outer = currentMode_;
  currentMode_ = mode;
  fireTimers(mode);
  // Collects its calls after the timers have fired, so one requested by a timer callback still
  // runs in this pass.
  performCalls(mode);
  currentMode_ = outer;
}

}  // namespace pf
