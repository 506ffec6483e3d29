#pragma once
// A run loop that runs only when told to, on a clock that moves only when told to: tests drive timers, delayed
// calls and once-per-pass calls through it without waiting.

#include <cstdint>

#include "platform/foundation/RunLoop.h"

namespace pf {

class ManualRunLoop final : public RunLoop {
 public:
  explicit ManualRunLoop(double start = 0) : now_(start) {}

  double now() const override { return now_; }
  // One pass in mode at the present time; nothing waits.
  void runOnce(const String& mode) override;

  // Moves the clock without running anything. The clock never goes back.
  void advance(double seconds);
  void setNow(double time);

  // Moves the clock on by seconds, running one pass in mode at each fire date on the way and one at the end, so that
  // everything due by then has run once, as a loop that was waiting would have done.
  void runFor(double seconds, const String& mode = DefaultRunLoopMode);

  // The number of passes run so far.
  uint64_t passCount() const { return passes_; }

  // What inputIsWaiting answers, as a test sets it: input waiting from the question after the first `afterAsks`
  // ones on (input that comes while a step of work is under way).
  bool inputIsWaiting() const override { return inputWaiting_ && asksLeft_-- <= 0; }
  void setInputWaiting(bool waiting, int afterAsks = 0) {
    inputWaiting_ = waiting;
    asksLeft_ = afterAsks;
  }

 private:
  double now_;
  bool inputWaiting_ = false;
  mutable int asksLeft_ = 0;
  uint64_t passes_ = 0;
};

}  // namespace pf
