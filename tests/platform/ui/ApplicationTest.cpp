// The application's exception boundary: an exception thrown by a widget's key handler, a paint handler or a timer's
// call stops at the application, is logged, tells the person once by an alert, and the program goes on handling
// events, the throwing widget included.
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <stdexcept>
#include <vector>

#include "platform/foundation/Alert.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UncaughtException.h"
#include "platform/ui/Application.h"
#include "platform/ui/RunLoopQt.h"

namespace {

// Runs Qt's event loop as the application does (waiting for input) until done answers true, for 5 s at most.
void runEventLoop(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(10);
  loop.exec();
}

class ThrowingWidget final : public QWidget {
 public:
  int keys = 0;
  bool throwOnKey = true;

 protected:
  void keyPressEvent(QKeyEvent*) override {
    ++keys;
    if (throwOnKey) pf::Exception::raise(pf::InternalInconsistencyException, "a key handler broke");
  }
};

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void anExceptionFromAnEventHandlerStopsAtTheApplicationAndEventsGoOn() {
    pf::QtRunLoop loop;
    std::vector<pf::Alert> alerts;
    auto previous = pf::setAlertHandler([&](const pf::Alert& alert) { alerts.push_back(alert); });
    pf::LogCapture log;
    ThrowingWidget widget;
    widget.show();
    QTest::keyClick(&widget, Qt::Key_A);
    QCOMPARE(widget.keys, 1);
    QVERIFY(log.contains(pf::String("NSInternalInconsistencyException (a key handler broke) in the handler of a "
                                    "KeyPress event")));
    // The alert comes from the run loop, after the handler that failed.
    QVERIFY(alerts.empty());
    runEventLoop([&] { return !alerts.empty(); });
    QCOMPARE(alerts.size(), size_t(1));
    QCOMPARE(alerts[0].title, pf::String(pf::UncaughtExceptionAlertTitle));
    QVERIFY(alerts[0].informativeText.contains(pf::String("a key handler broke")));

    // A timer's call that throws is stopped the same way, and the widget goes on taking keys.
    bool after = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("a timer broke"); });
    QTimer::singleShot(5, [&] { after = true; });
    runEventLoop([&] { return after; });
    QVERIFY(after);
    QVERIFY(log.contains(pf::String("a timer broke")));
    widget.throwOnKey = false;
    QTest::keyClick(&widget, Qt::Key_B);
    QCOMPARE(widget.keys, 2);
    // Within a minute the person is not told again.
    QCOMPARE(alerts.size(), size_t(1));
    pf::setAlertHandler(std::move(previous));
  }
};

int main(int argc, char** argv) {
  pf::Application application(argc, argv);
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
