// The page style editor offscreen: the working copy takes every change while the stored style stays as it was,
// Save enables on the first change, the tabs follow the page kinds, a margin dragged on a miniature and the
// orientation reach the copy, an emptied name keeps the name, the spread direction is remembered, and a style of a
// locked set changes nothing. A picture of the window is written when TAVREN_SCREENSHOT_DIR is set.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWBool.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/styles/LWPageStyleEditor.h"
#include "ui/styles/LWPageWidgetView.h"

namespace {

pf::Ref<LWPageStyle> pageStyle() {
  return LWPageStyle::styleWithPageStyle(LWPageStyle::defaultPageStyle(), true);
}

bool visible(QTabWidget* tabs, int index) { return tabs->isTabVisible(index); }

}  // namespace

class PageStyleEditorTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  std::vector<pf::String> alerts_;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "lwdefaultUnits");
    LWTavrenLayoutStartup();
    pf::setAlertHandler([this](const pf::Alert& alert) { alerts_.push_back(alert.title); });
  }
  void cleanupTestCase() {
    pf::setAlertHandler(nullptr);
    pf::UserDefaults::resetStandardUserDefaults();
  }

  void theCopyTakesTheChangesUntilSave() {
    const pf::Ref<LWPageStyle> style = pageStyle();
    const pf::Ref<LWPageStyle> stored = LWPageStyle::styleWithPageStyle(style.get(), false);
    LWPageStyleEditor editor(style.get(), nullptr, {612, 792});
    editor.beginSession(false);
    QCOMPARE(editor.saveButton->text(), QString("Save"));
    QVERIFY(!editor.saveButton->isEnabled());
    QVERIFY(visible(editor.tabView, 1) && !visible(editor.tabView, 0) && !visible(editor.tabView, 2));
    // Landscape: the copy and the miniature turn, the stored style does not.
    editor.orientationLandscape->click();
    QVERIFY(editor.editedStyle()->marginsAndOrientation()->landscapeOrientation());
    QVERIFY(!style->marginsAndOrientation()->landscapeOrientation());
    QVERIFY(editor.saveButton->isEnabled());
    LWPageWidget& all = editor.allPageWidget->pageWidget();
    QCOMPARE(all.shownPageSize(), (pf::Size{792, 612}));
    // A margin dragged on the page reaches the copy in whole points.
    editor.allPageWidget->resize(420, 420);
    QApplication::processEvents();
    const pf::Point handle = all.contentFrame().border(LWPageWidgetContentFrame::top).referencePoint();
    all.mouseDown({handle, 1, false});
    all.mouseDragged({{handle.x, handle.y - 10}, 1, false});
    all.mouseUp({{handle.x, handle.y - 10}, 1, false});
    const float top = editor.editedStyle()->marginsAndOrientation()->topMargin();
    QVERIFY(top > stored->marginsAndOrientation()->topMargin());
    QCOMPARE(top, std::round(top));
    QCOMPARE(all.margins().top, top);
    // Different odd and even pages: the spread tab instead of the all-pages one.
    editor.differentOddAndEven->click();
    QVERIFY(!visible(editor.tabView, 1) && visible(editor.tabView, 2));
    QCOMPARE(editor.widgetForPageType(2), editor.leftPageWidget.data());
    // Right to left: the left page is the odd one.
    editor.directionButton->click();
    QCOMPARE(editor.widgetForPageType(1), editor.leftPageWidget.data());
    QCOMPARE(editor.leftPageWidget->pageWidget().pageType(), 1);
    // The palette's page types select the tabs.
    editor.setSelectedPageType(0);
    QCOMPARE(editor.tabView->currentIndex(), 2);  // no first page tab: nothing selected anew
    editor.setSelectedPageType(1);
    QCOMPARE(editor.tabView->currentIndex(), 2);
    QVERIFY(style->isEqualToStyle(stored.get(), false, false));
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) editor.grab().save(QString(out) + "/page-style-editor.png");
    editor.saveButton->click();
    QVERIFY(editor.finishedOK());
    QVERIFY(pf::UserDefaults::standardUserDefaults()->boolForKey("LWPageStyleEditorDirection"));
    // The caller applies the result.
    style->applyStyle(editor.editedStyle());
    QVERIFY(style->marginsAndOrientation()->landscapeOrientation());
    pf::UserDefaults::standardUserDefaults()->setBool(false, "LWPageStyleEditorDirection");
  }

  void theNameAndCreating() {
    const pf::Ref<LWPageStyle> style = pageStyle();
    LWPageStyleEditor editor(style.get(), nullptr, {595, 842});
    editor.beginSession(true);
    QCOMPARE(editor.saveButton->text(), QString("Create"));
    QVERIFY(editor.saveButton->isEnabled());
    const QString name = editor.styleNameField->text();
    QTest::keyClick(editor.styleNameField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor.styleNameField, Qt::Key_Backspace);
    QCOMPARE(editor.editedStyle()->styleName(), pf::String(name.toUtf8().constData()));
    emit editor.styleNameField->editingFinished();
    QCOMPARE(editor.styleNameField->text(), name);
    editor.styleNameField->clear();
    QTest::keyClicks(editor.styleNameField, "Chapter");
    QCOMPARE(editor.editedStyle()->styleName(), pf::String("Chapter"));
    QCOMPARE(editor.windowTitle(), QString("Page style: Chapter"));
    // Return keeps the window open.
    QTest::keyClick(editor.styleNameField, Qt::Key_Return);
    QVERIFY(editor.isVisible() && !editor.finishedOK());
    editor.cancelButton->click();
    QVERIFY(!editor.finishedOK());
    QCOMPARE(style->styleName(), pf::String(name.toUtf8().constData()));
  }

  void aLockedSetChangesNothing() {
    const pf::Ref<LWPageStyle> style = pageStyle();
    const pf::Array* lists[LWStyleKindCount] = {};
    const pf::String ids[LWStyleKindCount];
    auto set = pf::make<LWStyleSet>("Locked", LWStyleSet::generateUniqueStyleSetID(),
                                    LWStyleSetLockingState::lockingStateWithValue(1), lists, ids);
    set->addStyle(style.get());
    QVERIFY(set->isLocked());
    LWPageStyleEditor editor(style.get(), set.get(), {595, 842});
    editor.beginSession(false);
    alerts_.clear();
    editor.facingPages->click();
    QCOMPARE(alerts_, std::vector<pf::String>{"Locked style set"});
    QVERIFY(!editor.facingPages->isChecked());
    QVERIFY(!editor.editedStyle()->marginsAndOrientation()->facingPages());
    QVERIFY(!editor.saveButton->isEnabled());
    editor.cancelButton->click();
  }
};

QTEST_MAIN(PageStyleEditorTest)
#include "PageStyleEditorTest.moc"
