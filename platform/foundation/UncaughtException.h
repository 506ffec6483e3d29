#pragma once
// The one boundary where exceptions that nothing below caught stop: the desktop's event delivery and the run loop's
// scheduled calls hand them here. The exception is logged with where it was met, and the person is told by an
// alert shown by a delayed call of the run loop (never from inside the handler that failed), at most once a minute, so
// that an exception repeated by every paint cannot flood the screen. Work goes on; every document stays open.

#include <exception>

#include "platform/foundation/String.h"

namespace pf {

// What an exception says of itself: "name (reason)" for the system's exceptions, what() for others.
String describeException(const std::exception_ptr& exception);

// Reports the exception being handled; call it from inside a catch block. where names what was running
// ("an event handler", "a scheduled call").
void reportUncaughtException(const char* where);

// The logged line's start and the alert's texts.
inline const char* const UncaughtExceptionLogPrefix = "*** Uncaught exception";
inline const char* const UncaughtExceptionAlertTitle = "An internal error stopped the last action.";
inline const char* const UncaughtExceptionAlertText = "Your documents are still open. (%@)";

}  // namespace pf
