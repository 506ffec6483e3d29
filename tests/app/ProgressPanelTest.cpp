// The progress panel on a fake clock: nothing shows for a short operation, the panel comes up at the first report
// after two seconds, nested operations only count, and unbalanced calls are logged and clamped.
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <QtTest>

#include "app/LWProgressPanel.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ManualRunLoop.h"

class ProgressPanelTest : public QObject {
  Q_OBJECT
 private slots:
  void shortOperationsShowNothing() {
    pf::ManualRunLoop clock;
    pf::ScopedCurrentRunLoop scoped(&clock);
    auto panel = pf::make<LWProgressPanel>();
    panel->operationDidStart("Document rendering");
    clock.advance(1.9);
    panel->phaseDidStart("Rendering document...");
    panel->updatePhaseProgress(50);
    clock.advance(0.1);  // exactly two seconds: not yet
    panel->updatePhaseProgress(60);
    QVERIFY(!panel->isShowingPanel());
    panel->operationDidFinish();
    QVERIFY(!panel->isShowingPanel());
    QVERIFY(!panel->window());
  }

  void thePanelComesUpAtTheFirstReportAfterTheDelay() {
    pf::ManualRunLoop clock;
    pf::ScopedCurrentRunLoop scoped(&clock);
    auto panel = pf::make<LWProgressPanel>();
    panel->operationDidStart("RTF Import");
    clock.advance(2.5);
    QVERIFY(!panel->isShowingPanel());  // nothing reported yet
    panel->phaseDidStart("Reading RTF...");
    QVERIFY(panel->isShowingPanel());
    QVERIFY(panel->window()->isVisible());
    QCOMPARE(panel->window()->windowTitle(), QString("RTF Import"));
    QCOMPARE(panel->window()->findChild<QLabel*>("statusField")->text(), QString("Reading RTF..."));
    // A nested operation neither retitles nor hides the panel.
    panel->operationDidStart("Style collection");
    panel->operationDidFinish();
    QVERIFY(panel->isShowingPanel());
    QCOMPARE(panel->window()->windowTitle(), QString("RTF Import"));
    // The same value twice redraws nothing; a finished phase shows a full bar until the next update.
    panel->updatePhaseProgress(40);
    const uint64_t redraws = panel->progressRedrawCount();
    panel->updatePhaseProgress(40);
    QCOMPARE(panel->progressRedrawCount(), redraws);
    panel->phaseDidFinish();
    panel->phaseDidStart("Writing RTF...");
    QCOMPARE(panel->window()->findChild<QProgressBar*>("progressBar")->value(), 100);
    panel->operationDidFinish();
    QVERIFY(!panel->isShowingPanel());
    QVERIFY(!panel->window()->isVisible());
  }

  void unbalancedCallsAreLoggedAndClamped() {
    pf::ManualRunLoop clock;
    pf::ScopedCurrentRunLoop scoped(&clock);
    auto panel = pf::make<LWProgressPanel>();
    pf::LogCapture log;
    panel->phaseDidStart("Scanning selection");
    panel->updatePhaseProgress(10);
    panel->phaseDidFinish();
    panel->operationDidFinish();
    QCOMPARE(panel->operationNesting(), 0);
    QVERIFY(!panel->isShowingPanel());
    const std::vector<pf::String> expected = {"LWProgressPanel:phaseDidStart bad operation nesting",
                                              "LWProgressPanel:updatePhaseProgress bad operation nesting",
                                              "LWProgressPanel:phaseDidFinish bad operation nesting",
                                              "LWProgressPanel bad operation nesting"};
    QVERIFY(log.lines() == expected);
    // The panel still works afterwards.
    panel->operationDidStart("Replace all");
    clock.advance(3);
    panel->updatePhaseProgress(5);
    QVERIFY(panel->isShowingPanel());
    panel->operationDidFinish();
  }
};

QTEST_MAIN(ProgressPanelTest)
#include "ProgressPanelTest.moc"
