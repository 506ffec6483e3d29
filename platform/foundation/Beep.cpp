/*
 * Keeps the installed player in one function-local static, built on first use, which beep() and
 * setBeepHandler() both reach through handler().
 */
#include "platform/foundation/Beep.h"

namespace pf {

namespace {
std::function<void()>& handler() {
  static std::function<void()> h;
  return h;
}
}  // namespace

void beep() {
  if (handler()) handler()();
}

std::function<void()> setBeepHandler(std::function<void()> h) {
  std::function<void()> old = std::move(handler());
  handler() = std::move(h);
  return old;
}

}  // namespace pf
