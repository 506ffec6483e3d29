/*
 * Forwards event delivery to Qt and turns whatever a handler throws into a report and a false
 * result.
 */
#include "platform/ui/Application.h"

#include <QEvent>
#include <QMetaEnum>
#include <string>

#include "platform/foundation/UncaughtException.h"

namespace pf {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // A type registered at run time has no enum key: valueToKey() then gives null.
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event ? event->type() : QEvent::None);
    const std::string where = std::string("the handler of a ") + (type ? type : "Qt") + " event";
    reportUncaughtException(where.c_str());
    return false;
  }
}

}  // namespace pf
