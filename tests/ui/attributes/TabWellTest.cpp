// The tab well over a fake ruler: its geometry (the pitch of a 68-point well, slots 2 to 6 two points right, the left
// slot on a tie, nothing outside the markers), a click choosing the ruler's default kind, a double click asking for
// evenly spaced tabs (regular ones outside the markers), the default kind drawn selected (combo for both combo
// halves), the drag strings, and a disabled well that draws its cover and ignores the mouse.
#include <QtTest>
#include <QApplication>

#include "layout/LWTavrenLayoutStartup.h"
#include "model/values/LWTabType.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWTabWell.h"

namespace {

struct FakeRuler final : LWTabWellDelegate {
  void populateRulerWithTabOfType(int32_t type) override { populated.push_back(type); }
  LWTabType* defaultTabType() const override { return type; }
  void setDefaultTabType(LWTabType* t) override {
    type = t;
    pf::NotificationCenter::defaultCenter().postNotification(pf::String("LWMarginRulerViewDefaultTabChanged"));
  }
  LWTabType* type = LWTabType::tabTypeWithValue(2);
  std::vector<int32_t> populated;
};

// A click at a point of the well's y-up space.
QPoint at(const LWTabWell& well, pf::Point p) { return QPoint(int(std::lround(p.x)), well.height() - int(p.y) - 1); }

// How dark the picture is around a marker (the selected marker is drawn darker).
int inkAround(const QImage& picture, const LWTabWell& well, pf::Point p) {
  int ink = 0;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = 0; dy <= 6; ++dy) {
      const QColor c = picture.pixelColor(int(std::round(p.x)) + dx, well.height() - int(p.y) - dy);
      ink += 255 - c.lightness();
    }
  return ink;
}

}  // namespace

class TabWellTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }

  void geometry() {
    LWTabWell well;
    QCOMPARE(well.width(), 68);
    const float pitch = 53.0f / 6;
    QCOMPARE(well.getTabPosition(1).x, 7 + pitch / 2);
    QCOMPARE(well.getTabPosition(2).x, 7 + 1.5f * pitch + 2);
    QCOMPARE(well.getTabPosition(0).x, 0.0f);
    // Halfway between two markers: the left one (a width whose pitch is a whole 10 points makes it exact).
    LWTabWell wide;
    wide.setFixedSize(75, 21);
    QCOMPARE(wide.getTabPosition(3).x + 5, wide.getTabPosition(4).x - 5);
    QCOMPARE(wide.hitTestTabWell({wide.getTabPosition(3).x + 5, 10}), 3);
    QCOMPARE(wide.hitTestTabWell({wide.getTabPosition(3).x + 5.1f, 10}), 4);
    QCOMPARE(well.hitTestTabWell({2, 10}), 0);
    QCOMPARE(well.hitTestTabWell({30, 1}), 0);
    struct Row {
      int32_t slot, type;
      const char* drag;
    };
    for (const Row& row : {Row{1, 0, "LWComboTabDrag"}, Row{2, 3, "LWStrongTabDrag"}, Row{3, 2, "LWRegularTabDrag"},
                           Row{4, 5, "LWCenterTabDrag"}, Row{5, 4, "LWOppositeTabDrag"},
                           Row{6, 6, "LWDecimalTabDrag"}}) {
      QCOMPARE(LWTabWell::tabTypeForTabWellTabType(row.slot), row.type);
      QCOMPARE(QString(LWTabWell::dragStringForSlot(row.slot)), QString(row.drag));
      QCOMPARE(LWTabWell::tabTypeForDragString(row.drag), row.type);
      QVERIFY(!well.getTabImage(row.slot).isNull());
    }
    QCOMPARE(LWTabWell::tabTypeForTabWellTabType(0), 2);
    QCOMPARE(LWTabWell::tabTypeForDragString("something else"), -1);
    QVERIFY(well.getTabImage(0).isNull());
  }

  void clicksChooseAndDoubleClicksPopulate() {
    FakeRuler ruler;
    LWTabWell well;
    well.setDelegate(&ruler);
    well.show();
    QVERIFY(QTest::qWaitForWindowExposed(&well));
    // A click on the reverse marker makes reverse tabs the default.
    QTest::mouseClick(&well, Qt::LeftButton, Qt::NoModifier, at(well, well.getTabPosition(5)));
    QCOMPARE(ruler.type, LWTabType::tabTypeWithValue(4));
    // A click outside the markers does nothing; a double click there asks for regular tabs.
    QTest::mouseClick(&well, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    QCOMPARE(ruler.type, LWTabType::tabTypeWithValue(4));
    QTest::mouseDClick(&well, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    QTest::mouseDClick(&well, Qt::LeftButton, Qt::NoModifier, at(well, well.getTabPosition(6)));
    QCOMPARE(ruler.populated, (std::vector<int32_t>{2, 6}));
    // Disabled: the mouse does nothing.
    well.setWellEnabled(false);
    QTest::mouseClick(&well, Qt::LeftButton, Qt::NoModifier, at(well, well.getTabPosition(2)));
    QTest::mouseDClick(&well, Qt::LeftButton, Qt::NoModifier, at(well, well.getTabPosition(2)));
    QCOMPARE(ruler.type, LWTabType::tabTypeWithValue(4));
    QCOMPARE(ruler.populated.size(), size_t(2));
  }

  void theDefaultKindIsDrawnSelected() {
    FakeRuler ruler;
    LWTabWell well;
    well.setDelegate(&ruler);
    const pf::Point combo = well.getTabPosition(1), regular = well.getTabPosition(3);
    // The combo marker's halves stand three points either side of its slot.
    const pf::Point comboHalf{combo.x - 3, combo.y};
    const QImage regularDefault = well.renderPicture();
    ruler.setDefaultTabType(LWTabType::tabTypeWithValue(1));
    const QImage comboIndentDefault = well.renderPicture();
    QVERIFY(inkAround(comboIndentDefault, well, comboHalf) > inkAround(regularDefault, well, comboHalf));
    QVERIFY(inkAround(comboIndentDefault, well, regular) < inkAround(regularDefault, well, regular));
    // A disabled well lies under a light cover.
    well.setWellEnabled(false);
    const QImage disabled = well.renderPicture();
    QVERIFY(inkAround(disabled, well, comboHalf) < inkAround(comboIndentDefault, well, comboHalf));
    const QString folder = qEnvironmentVariable("TAVREN_BINARY_DIR") + "/ui-attributes-screenshots";
    QDir().mkpath(folder);
    QVERIFY(regularDefault.save(folder + "/tab-well.png"));
  }
};

QTEST_MAIN(TabWellTest)
#include "TabWellTest.moc"
