// The margin ruler over a fake paragraph editor, 400 points wide: margins wider than the paragraph shown shared in
// proportion (and no NaN when there are none to share), the conversions mirrored right to left, a click adding a tab
// snapped to the unit's grid, a kind dropped from the tab well added there as one change, a drag writing only the moved
// value as one run of changes, a tab dragged off removed,
// a marker's value typed in the popup and clamped, the kinds menu of a held tab, the picture kept between paints and
// drawn again in its own buffer only after a change, and a picture over a right-to-left paragraph.
#include <QtTest>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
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
#include "ui/attributes/LWPopulateRulerDialog.h"
#include "ui/attributes/LWTextControls.h"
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

  void aKindDroppedFromTheTabWell() {
    Setup s;
    s.show();
    // A reverse tab dropped 23 points in: snapped to 27, one change, selected; the well's default kind is untouched.
    QMimeData data;
    data.setData(LWTabWell::kTabPasteboardType, "LWOppositeTabDrag");
    QDropEvent drop(QPointF(10 + 23, s.ruler->height() - LWMarginRulerView::kRulerLine), Qt::CopyAction, &data,
                    Qt::LeftButton, Qt::NoModifier);
    // Straight to the ruler (the application would route it only during a real drag).
    static_cast<QObject*>(s.ruler)->event(&drop);
    QVERIFY(drop.isAccepted());
    LWTabGroup* tabs = s.editor.last<LWTabGroup>(kPOK_Tabs);
    QVERIFY(tabs && tabs->count() == 1);
    QCOMPARE(tabs->tabAtIndex(0)->type(), LWTabType::tabTypeWithValue(4));
    QCOMPARE(tabs->tabAtIndex(0)->position(), 27.0f);
    QCOMPARE(s.editor.selectedTab, tabs->tabAtIndex(0)->identification());
    QCOMPARE(s.editor.starts, 1);
    QCOMPARE(s.editor.finishes, 1);
    QCOMPARE(s.ruler->defaultTabType(), LWTabType::tabTypeWithValue(2));
    // A combo pair: both halves in the same one change.
    QVERIFY(s.ruler->dropTabOfType(0, 10 + 200, Qt::NoModifier));
    QCOMPARE(s.editor.last<LWTabGroup>(kPOK_Tabs)->count(), uint32_t(3));
    QCOMPARE(s.editor.finishes, 2);
    // Other data, and a ruler with no paragraph, take nothing.
    QMimeData other;
    other.setText("LWOppositeTabDrag");
    QDropEvent ignored(QPointF(10 + 100, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(s.ruler)->event(&ignored);
    QVERIFY(!ignored.isAccepted());
    s.ruler->setRulerEnabled(false);
    QVERIFY(!s.ruler->dropTabOfType(2, 10 + 100, Qt::NoModifier));
    QCOMPARE(s.editor.finishes, 2);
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

  void thePopulateDialogFillsTheParagraph() {
    Setup s;
    s.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    s.editor.set(kPOK_Tabs, tabsAt({50}));
    s.show();
    s.ruler->populateRulerWithTabOfType(2);
    LWPopulateRulerDialog* dialog = s.ruler->populateDialog();
    QVERIFY(dialog && dialog->isVisible());
    // The defaults: from 72 every 72 points, the kind's tabs removed, no leader, no combo indent.
    QCOMPARE(dialog->firstTabPosition(), 72.0f);
    QCOMPARE(dialog->distanceBetweenTabs(), 72.0f);
    QVERIFY(dialog->shouldRemoveTabs());
    QVERIFY(!dialog->indentTabIndentField->isEnabled());
    QCOMPARE(dialog->indentTabIndent(), 0.0f);
    // A combo indent never exceeds the distance, either way.
    dialog->tabTypePopup->selectObject(LWTabType::marginTab());
    dialog->adjustToTabType();
    QVERIFY(dialog->indentTabIndentField->isEnabled());
    for (const auto& [typed, shown] : {std::pair{"100", 72.0f}, {"-100", -72.0f}, {"5", 5.0f}}) {
      dialog->indentTabIndentField->setText(typed);
      QVERIFY(dialog->indentTabIndentField->commitText());
      emit dialog->indentTabIndentField->committed();
      QCOMPARE(dialog->indentTabIndent(), shown);
    }
    // Two alignment characters keep the first.
    dialog->tabTypePopup->selectObject(LWTabType::decimalTab());
    dialog->adjustToTabType();
    dialog->decimalTabAlignmentCharacter->setText("ab");
    dialog->decimalTabAlignmentCharacterAction();
    QCOMPARE(dialog->decimalTabAlignmentCharacter->text(), QString("a"));
    // Regular tabs on OK: the one at 50 goes; 72 to 576 fill one and a half widths of the 400-point paragraph.
    dialog->tabTypePopup->selectObject(LWTabType::regularTab());
    dialog->adjustToTabType();
    dialog->findChild<QPushButton*>("ok")->click();
    LWTabGroup* tabs = s.editor.last<LWTabGroup>(kPOK_Tabs);
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), uint32_t(8));
    QCOMPARE(tabs->tabAtIndex(0)->position(), 72.0f);
    QCOMPARE(tabs->tabAtIndex(7)->position(), 576.0f);
    // Cancelling after a change leaves the remembered answers.
    s.ruler->adjust();
    s.ruler->populateRulerWithTabOfType(2);
    dialog = s.ruler->populateDialog();
    dialog->firstTabPositionField->setText("10");
    QVERIFY(dialog->firstTabPositionField->commitText());
    dialog->findChild<QPushButton*>("cancel")->click();
    s.ruler->populateRulerWithTabOfType(2);
    QCOMPARE(s.ruler->populateDialog()->firstTabPosition(), 72.0f);
    s.ruler->populateDialog()->reject();
  }

  void thePictureIsKeptUntilSomethingChanges() {
    Setup s;
    s.show();
    s.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    const QImage& first = s.ruler->cachedPicture(1.0);
    const uchar* buffer = first.constBits();
    const uint64_t draws = s.ruler->pictureDrawCount();
    // Paints and adjusts that change nothing draw nothing.
    for (int i = 0; i < 3; ++i) {
      s.ruler->adjust();
      s.ruler->repaint();
    }
    QCOMPARE(s.ruler->cachedPicture(1.0).constBits(), buffer);
    QCOMPARE(s.ruler->pictureDrawCount(), draws);
    // A new start margin: drawn again once, into the same buffer, with the marker at its new place.
    auto darkAt = [&](float x, float y) {
      const QImage& picture = s.ruler->cachedPicture(1.0);
      return picture.pixelColor(int(x), int(s.ruler->height() - y)).lightness() < 120;
    };
    QVERIFY(!darkAt(10 + 72, LWMarginRulerView::kRulerLine - 4));
    s.editor.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(72, 0, 72));
    s.ruler->adjust();
    QVERIFY(darkAt(10 + 72, LWMarginRulerView::kRulerLine - 4));
    QCOMPARE(s.ruler->pictureDrawCount(), draws + 1);
    QCOMPARE(s.ruler->cachedPicture(1.0).constBits(), buffer);
    // Another size or scale needs a new buffer.
    s.ruler->cachedPicture(2.0);
    QCOMPARE(s.ruler->pictureDrawCount(), draws + 2);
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
