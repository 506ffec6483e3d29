#pragma once
// The desktop application object: Qt's application with the one boundary where exceptions from event handling stop.
// Every event Qt delivers (input, paint, timers, queued calls, menu actions) passes through notify(); an exception
// that leaves a handler is reported there (pf::reportUncaughtException: logged, and the person told by an alert),
// the event counts as not handled, and the program goes on with every document open.

#include <QApplication>

namespace pf {

class Application final : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace pf
