// pf::runAlert on the desktop: a modal message box with the alert's title, its informative text and its one
// button, which a click dismisses; the presenter it replaced comes back when asked.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/ui/AlertsQt.h"

class AlertsQtTest : public QObject {
  Q_OBJECT

 private slots:
  void theAlertShowsItsTextsAndTheButtonDismissesIt() {
    int before = 0;
    pf::setAlertHandler([&](const pf::Alert&) { ++before; });
    auto previous = pf::installQtAlertHandler();
    QString title, informative, button;
    QTimer::singleShot(50, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      title = box->text();
      informative = box->informativeText();
      QCOMPARE(box->buttons().size(), 1);
      button = box->buttons().front()->text();
      QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    pf::runAlert(pf::Alert{pf::String("Scan Problem"),
                           pf::String("No citation was found in the reference database. A bibliography was not created."),
                           pf::String("OK")});
    QCOMPARE(title, QString("Scan Problem"));
    QCOMPARE(informative, QString("No citation was found in the reference database. A bibliography was not created."));
    QCOMPARE(button, QString("OK"));
    QVERIFY(!QApplication::activeModalWidget());
    pf::setAlertHandler(previous);
    pf::runAlert(pf::Alert{pf::String("x"), pf::String("y"), pf::String("OK")});
    QCOMPARE(before, 1);
    pf::setAlertHandler(nullptr);
  }
};

QTEST_MAIN(AlertsQtTest)
#include "AlertsQtTest.moc"
