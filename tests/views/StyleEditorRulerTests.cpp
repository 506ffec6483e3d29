// The margin ruler of the paragraph and list style editors, lent by the sheets of the window they are opened over
// (no sheets, or sheets that make no ruler: neither ruler nor tab well): it lines up with
// the sample's text area; a first-line indent dragged on it moves the working copy's indent and the sample's first
// line with it; a click adds a tab stop to the working copy and a kind dropped from the editor's tab well one of
// that kind; the guide runs over the sample while a marker moves; a locked style's ruler changes nothing; in the
// list style editor a dragged margin moves the selected level's margin.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWStyleSetLockingState.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabType.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/attributes/LWTabWell.h"
#include "ui/styles/LWListStyleEditor.h"
#include "ui/styles/LWParagraphStyleEditor.h"
#include "ui/styles/LWTavrenPreviewView.h"
#include "views/LWMarginRulerView.h"
#include "views/LWWindowFieldSheets.h"

namespace {

pf::Ref<LWStyleSet> setWith(std::initializer_list<LWStyle*> styles, int32_t locking = 0) {
  const pf::Array* lists[LWStyleKindCount] = {};
  const pf::String ids[LWStyleKindCount];
  auto set = pf::make<LWStyleSet>("Set", LWStyleSet::generateUniqueStyleSetID(),
                                  LWStyleSetLockingState::lockingStateWithValue(locking), lists, ids);
  for (LWStyle* style : styles) set->addStyle(style);
  return set;
}

// A Qt point (y down) of a y-up ruler point.
QPoint qt(const LWMarginRulerView& ruler, float x, float y) {
  return QPoint(int(std::lround(x)), ruler.height() - int(std::lround(y)));
}

void drag(LWMarginRulerView& ruler, float fromX, float toX, float y) {
  QTest::mousePress(&ruler, Qt::LeftButton, Qt::NoModifier, qt(ruler, fromX, y));
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(&ruler, qt(ruler, fromX + (toX - fromX) * step / 4, y));
  QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::NoModifier, qt(ruler, toX, y));
}

// A window the editors are opened over, lending its sheets as a document window does.
struct Window {
  QWidget widget;
  Window() { new LWWindowFieldSheets(&widget); }
};

// Sheets of a window that has no ruler to lend.
class NoRulerSheets final : public LWFieldSheets {
 public:
  using LWFieldSheets::LWFieldSheets;
  void askForDate(QWidget*, std::function<void(int32_t, const pf::String&)>) override {}
  void askForTable(QWidget*, std::function<void(int32_t, int32_t, bool)>) override {}
  void askForHyperlink(QWidget*, const LWHyperlink&, const pf::Dictionary*,
                       std::function<void(pf::Ref<LWHyperlink>)>) override {}
  void askForImageFile(QWidget*, std::function<void(const QString&)>) override {}
  Ruler makeParagraphRuler(LWHooterView*, QWidget*) override { return {}; }
  LWParagraphRuler* makeRulerForOwner(LWParagraphUIOwner&, QWidget*) override { return nullptr; }
};

float indentOf(const LWParagraphStyle& style) { return style.margins() ? style.margins()->indent() : 0; }

// Where the sample's first character is drawn (view coordinates, y up).
float firstCharacterX(const LWTavrenPreviewView& preview) {
  const std::vector<pf::Rect> rects = preview.strike()->getSelectionRegion(pf::Range{0, 1}, true, true);
  return rects.empty() ? -1 : rects.front().origin.x;
}

}  // namespace

class StyleEditorRulerTests : public QObject {
  Q_OBJECT

  QTemporaryDir account_;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "lwdefaultUnits");
    LWTavrenLayoutStartup();
  }
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }

  void theParagraphRulerEditsTheWorkingCopy() {
    const pf::Ref<LWParagraphStyle> body = LWParagraphStyle::styleWithParagraphStyleName(pf::String("Body"));
    const pf::Ref<LWStyleSet> set = setWith({body.get()});
    Window window;
    LWParagraphStyleEditor editor(body.get(), set.get(), &window.widget);
    editor.beginSession(false);
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* ruler = dynamic_cast<LWMarginRulerView*>(editor.marginRuler());
    QVERIFY(ruler && editor.tabWell);
    QCOMPARE(ruler->tabWell(), editor.tabWell.data());
    LWTavrenPreviewView& preview = *editor.previewView;

    // Lined up with the sample's text area: the paragraph's width is the text area's.
    QTRY_VERIFY(ruler->isActive());
    const QPoint textLeft = preview.mapTo(&editor, QPoint(int(LWTavrenPreviewView::kHorizontalMargin), 0));
    QCOMPARE(std::lround(ruler->left()), std::lround(float(ruler->mapFrom(&editor, textLeft).x())));
    QCOMPARE(std::lround(ruler->right() - ruler->left()), std::lround(preview.getTextBounds().size.width));

    // The first-line indent dragged 36 points in: the copy's indent, the sample's first line, Save enabled; the
    // stored style is untouched until the caller applies the result.
    const float lineBefore = firstCharacterX(preview);
    const float indentX = ruler->locationForPart(LWMarginRulerView::kIndent, 0);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, qt(*ruler, indentX, LWMarginRulerView::kRulerLine + 8));
    QTest::mouseMove(ruler, qt(*ruler, indentX + 18, LWMarginRulerView::kRulerLine + 8));
    // The guide runs over the sample while the marker moves.
    QVERIFY(ruler->trackingGuide() && ruler->trackingGuide()->parentWidget() == &preview);
    QTest::mouseMove(ruler, qt(*ruler, indentX + 36, LWMarginRulerView::kRulerLine + 8));
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, qt(*ruler, indentX + 36, LWMarginRulerView::kRulerLine + 8));
    QCOMPARE(indentOf(*editor.editedParagraphStyle()), 36.0f);
    QCOMPARE(indentOf(*body), 0.0f);
    QCOMPARE(std::lround(firstCharacterX(preview) - lineBefore), 36L);
    QVERIFY(editor.saveButton->isEnabled());

    // A click in free space adds a tab stop of the default kind to the copy.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, qt(*ruler, ruler->left() + 144, LWMarginRulerView::kRulerLine + 5));
    const LWTabGroup* tabs = editor.editedParagraphStyle()->tabs();
    QVERIFY(tabs && tabs->count() == 1);
    QCOMPARE(tabs->tabAtIndex(0)->position(), 144.0f);
    // A kind dropped from the well: one more stop, of that kind.
    QVERIFY(ruler->dropTabOfType(LWTabType::centerTab()->value(), ruler->left() + 216, Qt::NoModifier));
    tabs = editor.editedParagraphStyle()->tabs();
    QVERIFY(tabs && tabs->count() == 2);
    QCOMPARE(tabs->tabAtIndex(1)->type()->value(), LWTabType::centerTab()->value());
    editor.cancelAction();
  }

  // Without a window's ruler the editor shows no tab well either (nothing would take its kinds).
  void withoutARulerThereIsNoTabWell() {
    const pf::Ref<LWParagraphStyle> body = LWParagraphStyle::styleWithParagraphStyleName(pf::String("Body"));
    const pf::Ref<LWCharacterStyle> numbers = LWCharacterStyle::styleWithCharacterStyleName("Numbers");
    const pf::Ref<LWListStyle> list = LWListStyle::styleWithListStyleName("Numbered", numbers.get());
    const pf::Ref<LWStyleSet> set = setWith({body.get(), numbers.get(), list.get()});
    QWidget bare;
    QWidget noRuler;
    new NoRulerSheets(&noRuler);
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), &bare, &noRuler}) {
      LWParagraphStyleEditor editor(body.get(), set.get(), parent);
      QVERIFY(!editor.marginRuler());
      QVERIFY(!editor.tabWell);
      QVERIFY(editor.findChildren<LWTabWell*>().isEmpty());
      LWListStyleEditor lists(list.get(), set.get(), parent);
      QVERIFY(!lists.paragraphRuler());
    }
  }

  // A style of a locked set: the ruler shows it and a drag changes nothing (no alert at every step of it).
  void aLockedStylesRulerOnlyShowsIt() {
    const pf::Ref<LWParagraphStyle> body = LWParagraphStyle::styleWithParagraphStyleName(pf::String("Body"));
    const pf::Ref<LWStyleSet> set = setWith({body.get()}, 1);
    Window window;
    LWParagraphStyleEditor editor(body.get(), set.get(), &window.widget);
    editor.beginSession(false);
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* ruler = dynamic_cast<LWMarginRulerView*>(editor.marginRuler());
    QTRY_VERIFY(ruler && ruler->isActive());
    QVERIFY(!ruler->rulerEnabled());
    QVERIFY(!editor.tabWell->isEnabled() || !ruler->dropTabOfType(LWTabType::centerTab()->value(), ruler->left() + 72,
                                                                  Qt::NoModifier));
    const float indentX = ruler->locationForPart(LWMarginRulerView::kIndent, 0);
    drag(*ruler, indentX, indentX + 36, LWMarginRulerView::kRulerLine + 8);
    QCOMPARE(indentOf(*editor.editedParagraphStyle()), 0.0f);
    QVERIFY(!editor.madeChanges());
    editor.cancelAction();
  }

  void theListRulerMovesTheSelectedLevel() {
    const pf::Ref<LWCharacterStyle> numbers = LWCharacterStyle::styleWithCharacterStyleName("Numbers");
    const pf::Ref<LWListStyle> list = LWListStyle::styleWithListStyleName("Numbered", numbers.get());
    const pf::Ref<LWStyleSet> set = setWith({numbers.get(), list.get()});
    Window window;
    LWListStyleEditor editor(list.get(), set.get(), &window.widget);
    editor.beginSession(false);
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* ruler = dynamic_cast<LWMarginRulerView*>(editor.paragraphRuler());
    QVERIFY(ruler);
    QTRY_VERIFY(ruler->isActive() && ruler->inList());
    editor.attributesEditor->setSelectedLevel(2);
    const float before = editor.editedListStyle()->listLevelAttributesForLevel(3)->marginPosition();
    const float startX = ruler->locationForPart(LWMarginRulerView::kStartMargin, 0);
    drag(*ruler, startX, startX + 27, LWMarginRulerView::kRulerLine - 3);
    QCOMPARE(editor.editedListStyle()->listLevelAttributesForLevel(3)->marginPosition(), before + 27);
    // Only the selected level moved, and only in the working copy.
    QCOMPARE(editor.editedListStyle()->listLevelAttributesForLevel(2)->marginPosition(),
             list->listLevelAttributesForLevel(2)->marginPosition());
    QCOMPARE(list->listLevelAttributesForLevel(3)->marginPosition(), before);
    QVERIFY(editor.saveButton->isEnabled());
    editor.cancelAction();
  }
};

QTEST_MAIN(StyleEditorRulerTests)
#include "StyleEditorRulerTests.moc"
