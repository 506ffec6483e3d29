/*
 * Passes an alert to the installed handler, or logs it when there is none.
 */
#include "platform/foundation/Alert.h"

#include "platform/foundation/Log.h"

namespace pf {

namespace {
std::function<void(const Alert&)>& handler() {
  static std::function<void(const Alert&)> h;
  return h;
}
}  // namespace

void runAlert(const Alert& alert) {
  if (handler()) {
    handler()(alert);
    return;
  }
  log(String("Alert: %@ — %@"), alert.title, alert.informativeText);
}

std::function<void(const Alert&)> setAlertHandler(std::function<void(const Alert&)> h) {
  // Moved out before the slot is overwritten, so the caller can reinstall the old handler later.
  std::function<void(const Alert&)> old = std::move(handler());
  handler() = std::move(h);
  return old;
}

}  // namespace pf
