// The zoom menu and the zoom controls: steps between presets, the marked item, the custom value, fit codes, and
// the zoom button's report to its delegate.
#include <QtTest>

#include "model/values/LWSpreadMode.h"
#include "platform/foundation/Beep.h"
#include "views/LWZoomManager.h"

namespace {

// Plays the document's side of the manager. A choice is only recorded in chosen and never copied
// into nominal or actual, so a test that wants a new current zoom must set those fields itself.
// Only the spread mode is really taken over.
class Client : public LWZoomManagerClient {
 public:
  float nominal = 100, actual = 100;
  LWSpreadMode* mode = LWSpreadMode::spreadModeWithValue(0);
  std::vector<float> chosen;
  float getNominalZoomValueForZoomManager(LWZoomManager*) override { return nominal; }
  float getActualZoomValueForZoomManager(LWZoomManager*) override { return actual; }
  LWSpreadMode* getSpreadModeForZoomManager(LWZoomManager*) override { return mode; }
  void setNominalZoomValueForZoomManager(float value, LWZoomManager*) override { chosen.push_back(value); }
  void setSpreadModeForZoomManager(LWSpreadMode* m, LWZoomManager*) override { mode = m; }
};

// Runs on through the whole process and is not reset between tests or data rows, so a test
// compares it with a count taken beforehand.
int beeps = 0;

// Tells zoom items from the menu's other checkable items by their data being a double. Null means
// either no marked item or several, so a non-null result proves that exactly one is marked.
QAction* checkedNumberItem(QMenu& menu) {
  QAction* found = nullptr;
  for (QAction* item : menu.actions())
    if (item->isChecked() && item->data().typeId() == QMetaType::Double) {
      if (found) return nullptr;  // more than one
      found = item;
    }
  return found;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name. The tests build their own menus, managers and clients; only the beep
// count is shared.
class ZoomTests : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    pf::setBeepHandler([] { ++beeps; });
  }

  void stepsBetweenPresets_data() {
    QTest::addColumn<bool>("in");
    QTest::addColumn<float>("actual");
    QTest::addColumn<float>("next");  // -1: a beep
    QTest::newRow("in from 100") << true << 100.0f << 112.0f;
    // 87 is no preset, so the step goes to the next one above it, 100.
    QTest::newRow("in from a fitted 87") << true << 87.0f << 100.0f;
    QTest::newRow("in at 1600") << true << 1600.0f << -1.0f;
    QTest::newRow("out from 30") << false << 30.0f << 25.0f;
    QTest::newRow("out at 25") << false << 25.0f << -1.0f;
  }
  void stepsBetweenPresets() {
    QFETCH(bool, in);
    QFETCH(float, actual);
    QFETCH(float, next);
    QMenu menu;
    LWZoomManager manager;
    manager.setMenu(&menu);
    manager.setHasZoomInAndOutItems(true);
    Client client;
    // nominal stays 100, which shows where a step starts: from the actual 87 the next preset is
    // 100, while from the nominal value it would be 112.
    client.actual = actual;
    manager.registerFrontClient(&client);
    const int beepsBefore = beeps;
    in ? manager.zoomInAction() : manager.zoomOutAction();
    if (next < 0) {
      QCOMPARE(beeps, beepsBefore + 1);
      QVERIFY(client.chosen.empty());
    } else {
      // Comparing the whole vector also checks that the choice was reported exactly once.
      QCOMPARE(client.chosen, std::vector<float>{next});
    }
  }

  void marksTheNominalValue() {
    QMenu menu;
    LWZoomManager manager;
    manager.setMenu(&menu);
    Client client;
    manager.registerFrontClient(&client);
    // 100: the preset is marked, not the custom-value item that also stands for 100.
    QAction* marked = checkedNumberItem(menu);
    QVERIFY(marked);
    QCOMPARE(marked->text(), QString("100%"));
    QVERIFY(marked != manager.otherItem());
    // 133.5: no preset matches; the custom-value item shows 133 % and stands for 133.5.
    client.nominal = 133.5f;
    // Changing the field tells the manager nothing; this call makes it read the client's value
    // again.
    manager.adjustForClient(&client);
    QCOMPARE(checkedNumberItem(menu), manager.otherItem());
    // The title drops the fraction instead of rounding, which would give 134%, while the item
    // keeps the full 133.5 and sends that when triggered.
    QCOMPARE(manager.otherItem()->text(), QString("133%"));
    QCOMPARE(manager.itemForNominalZoomValue(133.5f), manager.otherItem());
    manager.otherItem()->trigger();
    QCOMPARE(client.chosen.back(), 133.5f);
    // Fit codes mark their items.
    client.nominal = LWZoomManager::kFitWidth;
    manager.adjustForClient(&client);
    QCOMPARE(checkedNumberItem(menu)->text(), QString("Fit Width"));
    client.nominal = LWZoomManager::kFitPage;
    manager.adjustForClient(&client);
    QCOMPARE(checkedNumberItem(menu)->text(), QString("Fit Page"));
    // The spread modes follow the client; choosing one reaches it.
    for (QAction* item : menu.actions())
      if (item->text() == "Four up") item->trigger();
    QCOMPARE(client.mode->value(), 2);
    // A cancelled prompt changes nothing; an answer is chosen.
    const size_t choices = client.chosen.size();
    // A negative answer from the prompt counts as cancelled.
    manager.setNumberPrompt([](float) { return -1.0f; });
    manager.otheItemAction();
    QCOMPARE(client.chosen.size(), choices);
    manager.setNumberPrompt([](float initial) { return initial * 2; });
    manager.otheItemAction();
    // 200 is twice 100, so the prompt was offered the client's actual zoom and not its nominal
    // value, which is the Fit Page code here.
    QCOMPARE(client.chosen.back(), 200.0f);
  }

  void withoutFrontClientEverythingIsDisabled() {
    QMenu menu;
    LWZoomManager manager;
    manager.setMenu(&menu);
    manager.setHasZoomInAndOutItems(true);
    Client client;
    manager.registerFrontClient(&client);
    manager.resignFrontClient(&client);
    for (QAction* item : menu.actions()) QVERIFY(!item->isEnabled());
    QCOMPARE(checkedNumberItem(menu)->text(), QString("100%"));
    manager.zoomInAction();  // nothing happens
    QVERIFY(client.chosen.empty());
  }

  void zoomButtonReportsChoicesNotUpdates() {
    // A delegate that answers the actual zoom (a zoom-manager client) gives the base of fit codes.
    struct Delegate : LWDocumentBottomBarButtonDelegate, Client {
      int actions = 0;
      // Differs from the fallback of 100, so the check below can tell the delegate's answer from
      // the default.
      float getActualZoomValueForZoomManager(LWZoomManager*) override { return 64; }
      void bottomBarButtonAction(LWDocumentBottomBarButton*) override { ++actions; }
    } delegate;
    LWDocumentZoomButton button;
    button.setZoomPercent(150);
    QCOMPARE(button.text(), QString("150%"));
    // A fit code without a delegate bases Zoom In on 100.
    button.setZoomPercent(LWZoomManager::kFitWidth);
    QCOMPARE(button.getActualZoomValueForZoomManager(button.zoomManager()), 100.0f);
    button.setDelegate(&delegate);
    QCOMPARE(button.getActualZoomValueForZoomManager(button.zoomManager()), 64.0f);
    // Attaching the delegate and asking for the zoom are not reported as actions; only the
    // triggered item below is.
    QCOMPARE(delegate.actions, 0);
    button.zoomManager()->itemForNominalZoomValue(200)->trigger();
    QCOMPARE(delegate.actions, 1);
    QVERIFY(button.isZoomAction());
    QCOMPARE(button.getZoomPercent(), 200.0f);
    button.setDelegate(nullptr);
  }

  void zoomPopupSelectsAfterAdjusting() {
    LWZoomPopup popup;
    int activations = 0;
    connect(&popup, &LWZoomPopup::activated, [&] { ++activations; });
    popup.setZoomPercent(133.5f);
    // The custom value is on no item at the moment of selection: the popup shows no title.
    QCOMPARE(popup.text(), QString());
    // Setting the value from code emits no activated signal; triggering an item emits it once.
    QCOMPARE(activations, 0);
    popup.zoomManager()->itemForNominalZoomValue(75)->trigger();
    QCOMPARE(activations, 1);
    QCOMPARE(popup.getZoomPercent(), 75.0f);
  }

  void fitCodesNeverDivideByZero_data() {
    QTest::addColumn<float>("nominal");
    QTest::addColumn<QSizeF>("visible");
    QTest::addColumn<QSizeF>("spread");
    QTest::addColumn<float>("actual");
    // Only the width counts: 1238 / 619 = 2, so 200, whatever the height.
    QTest::newRow("fit width") << 1.0f << QSizeF(1238, 500) << QSizeF(619, 866) << 200.0f;
    // The smaller ratio wins: the width gives 2, the height 433 / 866 = 0.5, so 50.
    QTest::newRow("fit page by height") << 2.0f << QSizeF(1238, 433) << QSizeF(619, 866) << 50.0f;
    // A plain percentage is passed through without looking at the sizes, so zero sizes do no harm.
    QTest::newRow("a percentage") << 128.0f << QSizeF(0, 0) << QSizeF(0, 0) << 128.0f;
    QTest::newRow("zero-size view") << 1.0f << QSizeF(0, 0) << QSizeF(619, 866) << 100.0f;
    // Dividing by this spread would be a division by zero; an empty size on either side gives 100
    // instead.
    QTest::newRow("zero-size spread") << 2.0f << QSizeF(800, 600) << QSizeF(0, 0) << 100.0f;
  }
  void fitCodesNeverDivideByZero() {
    QFETCH(float, nominal);
    QFETCH(QSizeF, visible);
    QFETCH(QSizeF, spread);
    QFETCH(float, actual);
    const float got = LWActualZoomForNominal(nominal, {float(visible.width()), float(visible.height())},
                                             {float(spread.width()), float(spread.height())});
    // For floats QCOMPARE allows a tiny relative difference, so rounding in the division does not
    // fail a row.
    QCOMPARE(got, actual);
  }
};

// Supplies main with the application object that the menus and widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ZoomTests)
#include "ZoomTests.moc"
