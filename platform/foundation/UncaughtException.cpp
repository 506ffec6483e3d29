/*
 * Turns the exception being handled into text, logs it and, when the limits allow, schedules an
 * alert on the current run loop. reportUncaughtException() and the delayed call share one
 * AlertState, which holds back further alerts while one is pending on the same loop or was shown
 * too recently.
 */
#include "platform/foundation/UncaughtException.h"

#include <limits>

#include "platform/foundation/Alert.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {

constexpr double kSecondsBetweenAlerts = 60;

struct AlertState {
  // The loop the alert waits on (a loop installed since never runs it).
  RunLoop* pendingOn = nullptr;
  // Minus infinity makes the elapsed time infinite, so the first report is not held back.
  double lastShown = -std::numeric_limits<double>::infinity();
};

AlertState& alertState() {
  static AlertState state;
  return state;
}

}  // namespace

String describeException(const std::exception_ptr& exception) {
  if (!exception) return String("no exception");
  try {
    std::rethrow_exception(exception);
  } catch (const Exception& e) {
    return String::format("%@ (%@)", e.name(), e.reason());
  } catch (const std::exception& e) {
    const String what = String::fromUTF8(e.what());
    return what.isNull() ? String("an exception without a readable description") : what;
  } catch (...) {
    return String("an exception of an unknown kind");
  }
}

void reportUncaughtException(const char* where) {
  const String what = describeException(std::current_exception());
  log("%s %@ in %s; going on, every document open", UncaughtExceptionLogPrefix, what, where);
  AlertState& state = alertState();
  RunLoop* loop = RunLoop::current();
  // The log line above is written in any case. After an alert at second 100, a report at 130 stops
  // here and one at 160 schedules a new alert.
  if (state.pendingOn == loop || loop->now() - state.lastShown < kSecondsBetweenAlerts) return;
  state.pendingOn = loop;
  loop->performAfterDelay(&state, 0, [what] {
    AlertState& shown = alertState();
    // Both fields are set before runAlert(), so a report arriving while the alert is up is timed
    // from this showing.
    shown.pendingOn = nullptr;
    shown.lastShown = RunLoop::current()->now();
    runAlert(Alert{String(UncaughtExceptionAlertTitle), String::format(UncaughtExceptionAlertText, what),
                   String("OK")});
  }, {RunLoopCommonModes});
}

}  // namespace pf
