/*
 * Takes all its words from localized strings and offers only OK, with no choice to report.
 */
#include "ui/styles/LWLockedStyleAlert.h"

#include "platform/foundation/Alert.h"
#include "platform/foundation/Localization.h"

void LWShowLockedStyleAlert() {
  pf::runAlert({pf::localizedString("Locked style set"),
                pf::localizedString("The styles of a locked style set cannot be changed."), pf::localizedString("OK")});
}
