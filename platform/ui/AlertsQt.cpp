/*
 * Shows each alert passed to the installed handler as a message box that blocks in exec() until it
 * is dismissed.
 */
#include "platform/ui/AlertsQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/LWQtStrings.h"

namespace pf {

std::function<void(const Alert&)> installQtAlertHandler() {
  return setAlertHandler([](const Alert& alert) {
    QMessageBox box(QMessageBox::Warning, toQString(alert.title), toQString(alert.title), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setObjectName("Alert");
    box.setInformativeText(toQString(alert.informativeText));
    // With NoButton above, this is the box's only button.
    box.addButton(alert.button.isEmpty() ? QStringLiteral("OK") : toQString(alert.button), QMessageBox::AcceptRole);
    box.exec();
  });
}

}  // namespace pf
