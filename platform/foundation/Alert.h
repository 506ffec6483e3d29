#pragma once
// A modal alert of one button: a title (the message text), an informative text and the button's title. The
// application installs the presenter; until one is installed an alert is logged with its texts, so that no alert
// is ever lost without a trace.

#include <functional>

#include "platform/foundation/String.h"

namespace pf {

struct Alert {
  String title;
  String informativeText;
  String button;
};

// Shows the alert and returns when it is dismissed.
void runAlert(const Alert& alert);
// Installs the presenter (null removes it). Answers the one it replaces.
std::function<void(const Alert&)> setAlertHandler(std::function<void(const Alert&)> handler);

}  // namespace pf
