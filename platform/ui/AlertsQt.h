#pragma once
// The desktop's presenter of pf::runAlert: a modal message box over the active window, the alert's title as its
// text, the informative text below it and one button.

#include "platform/foundation/Alert.h"

namespace pf {

// Installs the message-box presenter; answers the presenter it replaced.
std::function<void(const Alert&)> installQtAlertHandler();

}  // namespace pf
