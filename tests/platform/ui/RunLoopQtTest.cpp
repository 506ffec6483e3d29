// The run loop on Qt's event loop: timers and delayed calls fire from Qt's loop, once-per-pass calls run once per
// pass without keeping the loop busy, and a modal window or a mode scope holds back the default mode's timers.
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include "platform/ui/RunLoopQt.h"

namespace {

// Runs Qt's event loop as the application does (waiting for input) for ms milliseconds, or until done answers true,
// checked every 10 ms.
void runEventLoop(int ms, const std::function<bool()>& done = nullptr) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  QTimer poll;
  if (done) {
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (done()) loop.quit();
    });
    poll.start(10);
  }
  loop.exec();
}

}  // namespace

class RunLoopQtTest : public QObject {
  Q_OBJECT
 private slots:
  void timersAndDelayedCallsFireInOrder() {
    pf::QtRunLoop loop;
    QStringList fired;
    pf::Ref<pf::Timer> late = pf::Timer::make(0.06, false, [&](pf::Timer&) { fired << "late"; });
    loop.addTimer(late, pf::DefaultRunLoopMode);
    loop.performAfterDelay(this, 0.02, [&] { fired << "delayed"; });
    loop.performAfterDelay(&fired, 0.03, [&] { fired << "cancelled"; });
    loop.cancelPreviousPerformRequests(&fired);
    runEventLoop(2000, [&] { return fired.size() >= 2; });
    QCOMPARE(fired, QStringList({"delayed", "late"}));
  }

  void repeatingTimerKeepsItsInterval() {
    pf::QtRunLoop loop;
    int count = 0;
    pf::Ref<pf::Timer> timer = pf::Timer::make(0.01, true, [&](pf::Timer& t) {
      if (++count == 5) t.invalidate();
    });
    loop.addTimer(timer, pf::DefaultRunLoopMode);
    runEventLoop(2000, [&] { return count >= 5; });
    runEventLoop(50);
    QCOMPARE(count, 5);
  }

  void oncePerPassCallsDoNotSpinTheLoop() {
    pf::QtRunLoop loop;
    int beats = 0;
    // A heartbeat that re-arms itself on every pass, as the idle beat does.
    std::function<void()> beat = [&] {
      beats++;
      loop.perform(this, 100, {pf::DefaultRunLoopMode}, beat);
    };
    loop.perform(this, 100, {pf::DefaultRunLoopMode}, beat);
    // Input brings passes: each posted event makes at least one.
    for (int i = 0; i < 3; i++) QTimer::singleShot(5 * i, [] {});
    runEventLoop(300);
    loop.cancelPerforms(this);
    QVERIFY2(beats >= 1, "the heartbeat never ran");
    // Waiting with nothing to do runs no passes: a busy loop would have run thousands.
    QVERIFY2(loop.passCount() < 200, qPrintable(QString("%1 passes").arg(loop.passCount())));
  }

  void aModalWindowHoldsBackDefaultModeTimers() {
    pf::QtRunLoop loop;
    bool defaultFired = false, modalFired = false;
    QDialog dialog;
    loop.addTimer(pf::Timer::make(0.02, false, [&](pf::Timer&) { defaultFired = true; }), pf::DefaultRunLoopMode);
    loop.addTimer(pf::Timer::make(0.02, false, [&](pf::Timer&) { modalFired = true; }), pf::ModalPanelRunLoopMode);
    QTimer::singleShot(0, [&] {
      QCOMPARE(loop.modeForCurrentState(), pf::String(pf::ModalPanelRunLoopMode));
      QTimer::singleShot(150, &dialog, &QDialog::accept);
    });
    dialog.exec();
    QVERIFY(modalFired);
    QVERIFY(!defaultFired);
    runEventLoop(2000, [&] { return defaultFired; });
    QVERIFY(defaultFired);
  }

  void aModeScopeHoldsBackTheDefaultModesCallsUntilItEnds() {
    pf::QtRunLoop loop;
    int timerFired = 0, perPass = 0, ownModeFired = 0;
    loop.performAfterDelay(nullptr, 0, [&] { timerFired++; });
    loop.perform(this, 100, {pf::DefaultRunLoopMode}, [&] { perPass++; });
    {
      pf::QtRunLoop::ModeScope scope("TestHeldMode");
      QCOMPARE(loop.modeForCurrentState(), pf::String("TestHeldMode"));
      loop.performAfterDelay(nullptr, 0, [&] { ownModeFired++; }, {pf::String("TestHeldMode")});
      // Events handled as a wait for an expose handles them: the due timer and the pass's call stay held.
      QElapsedTimer clock;
      clock.start();
      while (ownModeFired == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      QCOMPARE(timerFired, 0);
      QCOMPARE(perPass, 0);
      QCOMPARE(ownModeFired, 1);
    }
    QCOMPARE(loop.modeForCurrentState(), pf::String(pf::DefaultRunLoopMode));
    runEventLoop(2000, [&] { return timerFired == 1 && perPass == 1; });
    QCOMPARE(timerFired, 1);
    QCOMPARE(perPass, 1);
  }

  void installsItselfAsTheCurrentLoop() {
    pf::RunLoop* before = pf::RunLoop::current();
    {
      pf::QtRunLoop loop;
      QCOMPARE(pf::RunLoop::current(), static_cast<pf::RunLoop*>(&loop));
    }
    QCOMPARE(pf::RunLoop::current(), before);
  }
};

QTEST_MAIN(RunLoopQtTest)
#include "RunLoopQtTest.moc"
