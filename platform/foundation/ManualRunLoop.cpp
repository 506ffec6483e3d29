#include "platform/foundation/ManualRunLoop.h"

#include <algorithm>
#include <cmath>
#include "platform/foundation/String.h"

namespace pf {

void ManualRunLoop::runOnce(const String& mode) {
  ++passes_;
  runPass(mode);
}

void ManualRunLoop::advance(double seconds) {
  if (seconds > 0 && std::isfinite(seconds)) now_ += seconds;
}

void ManualRunLoop::setNow(double time) {
  if (std::isfinite(time)) now_ = std::max(now_, time);
}

void ManualRunLoop::runFor(double seconds, const String& mode) {
  if (!(seconds >= 0) || !std::isfinite(seconds)) return;
  const double end = now_ + seconds;
  // Calls that keep scheduling themselves at the present time would stop the clock; after this many passes at one
  // instant the clock jumps to the end.
  constexpr int MaxPassesAtOneTime = 1000;
  int passesAtThisTime = 0;
  for (;;) {
    double next = nextFireDate(mode);
    if (!(next <= end)) break;
    if (next > now_) {
      now_ = next;
      passesAtThisTime = 0;
    } else if (++passesAtThisTime > MaxPassesAtOneTime) {
      break;
    }
    runOnce(mode);
  }
  now_ = end;
  runOnce(mode);
}

}  // namespace pf
