// The margin ruler over a fake paragraph editor, 400 points wide: margins wider than the paragraph shown shared in
// proportion (and no NaN when there are none to share), the conversions mirrored right to left, a click adding a tab
// snapped to the unit's grid, a drag writing only the moved value as one run of changes, a tab dragged off removed,
// a marker's value typed in the popup and clamped, the kinds menu of a held tab, and a picture over a right-to-left
// paragraph.
#include <QtTest>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

#include "editors/text/LWParagraphAttributesUI.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/render/LWStrikeBox.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "platform/foundation/UserDefaults.h"
#include "views/LWMarginRulerView.h"
#include "views/LWRulerValuePopup.h"

namespace {

struct FakeEditor final : LWParagraphAttributesUIClient, LWParagraphUIOwner {
  FakeEditor()
      : attributes(pf::make<pf::MutableDictionary>()),
        box(pf::make<LWStrikeBox>(pf::Rect{{0, 0}, {400, 600}}, std::vector<pf::Ref<LWLayoutLine>>{}, 0)) {
    attributes->setObject(LWParagraphStyle::styleWithParagraphStyleName("Normal"), kParagraphStyleKey);
    attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::leftToRight()), kParagraphDirectionKey);
  }
  void startContinuesChanges() override { ++starts; }
  void finishContinuesChanges() override { ++finishes; }
  // A box shown in no view: the ruler keeps the paragraph area it was given.
  const LWStrikeBox* getParagraphContainer() override { return box.get(); }
  float getViewZoomPercent() override { return 100; }
  pf::Ref<LWEffectiveParagraphAttributes> getCurrentParagraphAttributes() override {
    return pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  }
  void setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override {
    sent.emplace_back(key, value);
    attributes->setObject(value, key);
  }
  float getAverageTextHeight() override { return 12; }
  uint32_t getSelectedTab() override { return selectedTab; }
  void setSelectedTab(uint32_t identification) override { selectedTab = identification; }
  // ---- LWParagraphUIOwner ----
  LWParagraphAttributesUIClient* getParagraphAttributesEditor() override { return this; }
  LWListAttributesUIClient* getListAttributesEditor() override { return nullptr; }
  QWidget* getRulerOverlayTarget(QRect* rect) override {
    if (rect && overlay) *rect = overlay->rect();
    return overlay;
  }

  template <class T>
  T* last(const pf::String& key) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->first == key) return dynamic_cast<T*>(it->second.get());
    return nullptr;
  }
  size_t count(const pf::String& key) const {
    size_t n = 0;
    for (const auto& [k, v] : sent) n += k == key;
    return n;
  }
  void set(const pf::String& key, pf::Ref<pf::Object> value) { attributes->setObject(std::move(value), key); }

  pf::Ref<pf::MutableDictionary> attributes;
  pf::Ref<LWStrikeBox> box;
  uint32_t selectedTab = 0;
  int starts = 0, finishes = 0;
  QWidget* overlay = nullptr;
  std::vector<std::pair<pf::String, pf::Ref<pf::Object>>> sent;
};

pf::Ref<LWTabGroup> tabsAt(std::initializer_list<float> positions) {
  auto tabs = pf::make<pf::MutableArray>();
  uint32_t id = 1;
  for (float at : positions)
    tabs->addObject(LWTab::tabWithType(LWTabType::regularTab(), at, u'.', LWTabLeaderType::tabLeaderTypeWithValue(0), id++));
  return LWTabGroup::groupWithTabs(tabs.get());
}

// A Qt point (y down) of a y-up ruler point.
QPoint qt(const LWMarginRulerView& ruler, float x, float y) { return QPoint(int(std::lround(x)), ruler.height() - int(std::lround(y))); }

void setUnit(int32_t unit) {
  pf::UserDefaults::standardUserDefaults()->setInteger(unit, "lwdefaultUnits");
  LWMeasureUnit::forgetDefaultMeasureUnit();
}

}  // namespace

class MarginRulerTests : public QObject {
  Q_OBJECT

  QTemporaryDir account_;

  // A ruler 420 points wide whose paragraph spans 10 to 410.
  struct Setup {
    FakeEditor editor;
    QWidget window;
    LWMarginRulerView* ruler;
    Setup() : ruler(new LWMarginRulerView(&editor, &window)) {
      window.resize(420, 200);
      ruler->setGeometry(0, 0, 420, int(LWMarginRulerView::kHeight));
      editor.overlay = &window;
    }
    void show() {
      ruler->adjust();
      ruler->setLeftRight(10, 410);
      ruler->adjust();
    }
  };

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    LWTavrenLayoutStartup();
    setUnit(0);
  }
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }
  void init() { setUnit(0); }

  void marginsWiderThanTheParagraphShareIt() {
    Setup s;
    s.editor.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(300, 300, 250));
    s.show();
    QCOMPARE(s.ruler->startMargin(), 200.0f);
    QCOMPARE(s.ruler->endMargin(), 200.0f);
    QCOMPARE(s.ruler->indent(), 200.0f);
    // No margins to share: the indent alone is brought inside, and nothing is NaN.
    s.ruler->setStartMargin(0, 0, 500, 0);
    QVERIFY(std::isfinite(s.ruler->startMargin()) && std::isfinite(s.ruler->endMargin()));
    QCOMPARE(s.ruler->indent(), 400.0f);
  }

  void rightToLeftMirrorsTheScale() {
    Setup s;
    s.editor.set(kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::rightToLeft()));
    s.editor.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(20, 30, 40));
    s.show();
    QVERIFY(s.ruler->isRTL());
    float start = 0, end = 0, indent = 0, symbol = 0;
    s.ruler->getLocationOfStartMargin(&start, &end, &indent, &symbol);
    QCOMPARE(start, 390.0f);
    QCOMPARE(end, 40.0f);
    QCOMPARE(indent, 370.0f);
    QCOMPARE(s.ruler->scaleValue(100, false), 310.0f);
    QCOMPARE(s.ruler->unscaleLocation(310, false), 100.0f);
    // The end margin counts from the other edge.
    QCOMPARE(s.ruler->unscaleLocation(40, true), 30.0f);
  }

  void aClickAddsATabSnappedToTheUnit() {
    struct Row {
      int32_t unit;
      bool shift;
      float expected;
    };
    for (const Row& row : {Row{1, false, 22.677f}, Row{2, false, 27}, Row{2, true, 23}, Row{0, false, 27}}) {
      setUnit(row.unit);
      Setup s;
      s.show();
      QTest::mouseClick(s.ruler, Qt::LeftButton, row.shift ? Qt::ShiftModifier : Qt::NoModifier,
                        qt(*s.ruler, 10 + 23, LWMarginRulerView::kRulerLine + 5));
      LWTabGroup* tabs = s.editor.last<LWTabGroup>(kPOK_Tabs);
      QVERIFY2(tabs && tabs->count() == 1, qPrintable(QString::number(row.unit)));
      QVERIFY2(std::abs(tabs->tabAtIndex(0)->position() - row.expected) < 0.01f,
               qPrintable(QString::number(tabs->tabAtIndex(0)->position())));
      QCOMPARE(s.editor.selectedTab, tabs->tabAtIndex(0)->identification());
      s.ruler->killValuePopup();
    }
    // Before the first-line indent no tab is made.
    Setup s;
    s.editor.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(0, 0, 72));
    s.show();
    QTest::mouseClick(s.ruler, Qt::LeftButton, Qt::NoModifier, qt(*s.ruler, 10 + 36, LWMarginRulerView::kRulerLine + 5));
    QCOMPARE(s.editor.count(kPOK_Tabs), size_t(0));
  }

  void aDragWritesOnlyTheMovedValueAsOneRun() {
    Setup s;
    s.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    // Stored margins wider than the paragraph: the ruler shows them fitted, the drag keeps them as stored.
    s.editor.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(300, 300, 250));
    s.show();
    const float indentX = s.ruler->locationForPart(LWMarginRulerView::kIndent, 0);
    const float y = LWMarginRulerView::kRulerLine + 8;
    QTest::mousePress(s.ruler, Qt::LeftButton, Qt::NoModifier, qt(*s.ruler, indentX, y));
    for (float dx : {10.0f, 20.0f, 30.0f}) QTest::mouseMove(s.ruler, qt(*s.ruler, indentX - dx, y));
    QVERIFY(s.ruler->trackingGuide() && !s.ruler->trackingGuide()->guideHidden());
    QVERIFY(s.ruler->valuePopup() && s.ruler->valuePopup()->isShown());
    QTest::mouseRelease(s.ruler, Qt::LeftButton, Qt::NoModifier, qt(*s.ruler, indentX - 30, y));
    QCOMPARE(s.editor.starts, 1);
    QCOMPARE(s.editor.finishes, 1);
    QVERIFY(s.editor.count(kPOK_Margins) >= 3);
    LWParagraphMargins* written = s.editor.last<LWParagraphMargins>(kPOK_Margins);
    QCOMPARE(written->start(), 300.0f);
    QCOMPARE(written->end(), 300.0f);
    QCOMPARE(written->indent(), 171.0f);  // 200 - 30 snapped to 9 points
    QVERIFY(!s.ruler->trackingGuide() && !s.ruler->valuePopup());
  }

  void tabsMoveBetweenNeighboursAndLeaveWhenDraggedOff() {
    Setup s;
    s.editor.set(kPOK_Tabs, tabsAt({72, 144}));
    s.show();
    // A tab cannot leave the paragraph.
    const float x = s.ruler->scaleValue(144, false);
    const float y = LWMarginRulerView::kRulerLine + 3;
    QTest::mousePress(s.ruler, Qt::LeftButton, Qt::ShiftModifier, qt(*s.ruler, x, y));
    QTest::mouseMove(s.ruler, qt(*s.ruler, x + 400, y));
    QTest::mouseRelease(s.ruler, Qt::LeftButton, Qt::ShiftModifier, qt(*s.ruler, x + 400, y));
    LWTabGroup* tabs = s.editor.last<LWTabGroup>(kPOK_Tabs);
    QVERIFY(tabs && tabs->count() == 2);
    QVERIFY2(std::abs(tabs->tabAtIndex(1)->position() - (400 - 0.01f)) < 0.005f,
             qPrintable(QString::number(tabs->tabAtIndex(1)->position())));
    s.editor.set(kPOK_Tabs, tabsAt({72, 144}));
    // The start margin cannot pass the first tab.
    s.ruler->adjust();
    s.ruler->setUnscaledValue(300, LWMarginRulerView::kStartMargin, 0);
    QVERIFY(s.editor.last<LWParagraphMargins>(kPOK_Margins)->start() < 144);
    // Dragged far below the ruler the second tab hangs and is removed on release.
    s.ruler->adjust();
    const float second = s.ruler->scaleValue(144, false);
    QTest::mousePress(s.ruler, Qt::LeftButton, Qt::NoModifier, qt(*s.ruler, second, y));
    QTest::mouseMove(s.ruler, qt(*s.ruler, second, y - 25));
    QVERIFY(s.ruler->trackingGuide()->guideHidden());
    QTest::mouseRelease(s.ruler, Qt::LeftButton, Qt::NoModifier, qt(*s.ruler, second, y - 25));
    QCOMPARE(s.editor.last<LWTabGroup>(kPOK_Tabs)->count(), uint32_t(1));
    QCOMPARE(s.editor.selectedTab, 0u);
  }

  void aTypedValueIsClampedIntoItsRange() {
    Setup s;
    s.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    s.show();
    const float startX = s.ruler->locationForPart(LWMarginRulerView::kStartMargin, 0);
    QTest::mouseClick(s.ruler, Qt::LeftButton, Qt::NoModifier, qt(*s.ruler, startX, LWMarginRulerView::kRulerLine - 3));
    LWRulerValuePopup* popup = s.ruler->valuePopup();
    QVERIFY(popup && popup->isShown() && popup->popoverView()->inputEnabled());
    LWRulerValuePopupView* view = popup->popoverView();
    view->insertText("5");
    view->insertText(".");
    view->insertText("5");
    QCOMPARE(view->presentationString(), QString("5.5"));
    view->insertText(".");  // a second separator is refused
    view->insertText("12");  // two characters at once too
    QCOMPARE(view->presentationString(), QString("5.5"));
    view->deleteBackward();
    view->deleteBackward();
    view->deleteBackward();
    for (QChar c : QString("900")) view->insertText(QString(c));
    view->insertNewline();
    // 900 points lie past the paragraph: the start margin goes to the end of its range.
    QCOMPARE(s.editor.last<LWParagraphMargins>(kPOK_Margins)->start(), 400.0f);
    QTRY_VERIFY(!s.ruler->valuePopup());
  }

  void aHeldTabOffersItsKinds() {
    Setup s;
    s.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    s.editor.set(kPOK_Tabs, tabsAt({100}));
    s.show();
    const float x = s.ruler->scaleValue(100, false);
    QTest::mousePress(s.ruler, Qt::LeftButton, Qt::NoModifier, qt(*s.ruler, x, LWMarginRulerView::kRulerLine + 3));
    QTRY_VERIFY(s.ruler->shownTypeMenu());
    QMenu* menu = s.ruler->shownTypeMenu();
    QCOMPARE(menu->actions().size(), 6);
    menu->actions().front()->trigger();  // combo
    menu->close();
    QTest::mouseRelease(s.ruler, Qt::LeftButton, Qt::NoModifier, qt(*s.ruler, x, LWMarginRulerView::kRulerLine + 3));
    LWTabGroup* tabs = s.editor.last<LWTabGroup>(kPOK_Tabs);
    QVERIFY(tabs && tabs->count() == 2);
    QCOMPARE(tabs->tabAtIndex(0)->position(), 98.0f);
    QCOMPARE(tabs->tabAtIndex(1)->position(), 102.0f);
  }

  void pictureOverARightToLeftParagraph() {
    setUnit(1);
    Setup s;
    s.editor.set(kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::rightToLeft()));
    s.editor.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(28.35f, 56.7f, 56.7f));
    s.editor.set(kPOK_Tabs, tabsAt({113.4f, 170.1f}));
    s.show();
    const QImage picture = s.ruler->renderPicture(2.0);
    QVERIFY(!picture.isNull());
    // The start margin's marker stands one centimetre in from the right edge: dark pixels there, none mirrored.
    auto darkAt = [&](float x, float y) {
      const QColor c = picture.pixelColor(int(x * 2), int((s.ruler->height() - y) * 2));
      return c.lightness() < 120;
    };
    QVERIFY(darkAt(410 - 28.35f, LWMarginRulerView::kRulerLine - 4));
    QVERIFY(!darkAt(10 + 28.35f, LWMarginRulerView::kRulerLine - 4));
    const QString folder = qEnvironmentVariable("TAVREN_BINARY_DIR") + "/views-screenshots";
    QDir().mkpath(folder);
    QVERIFY(picture.save(folder + "/margin-ruler-rtl.png"));
  }
};

QTEST_MAIN(MarginRulerTests)
#include "MarginRulerTests.moc"
