// The text's context menu offers the character and paragraph styles as the Styles menu does: a paragraph style
// chosen there styles the clicked paragraph and is kept by the saved file; the character submenu checks the clicked
// text's style.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QMenu>
#include <QtTest>
#include <filesystem>

#include "AppTestSupport.h"
#include "app/LWNotifyingMenu.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "app/styles/LWStyleMenuManagers.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/FileUtilities.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTextDocumentView.h"

namespace fs = std::filesystem;

namespace {

void beat() { LWIdleBeatManager::sharedManager()->idleBeat(); }

QAction* itemTitled(QMenu* menu, const QString& title) {
  for (QAction* item : menu->actions())
    if (item->text() == title) return item;
  return nullptr;
}

QString styleNameAt(LWTavrenDocument& document, uint32_t offset, const pf::String& key) {
  pf::Ref<pf::Dictionary> attributes = document.textModel()->text()->attributesAtIndex(offset);
  auto* style = dynamic_cast<LWStyle*>(attributes->objectForKey(key));
  return style ? QString::fromStdString(style->styleName().utf8()) : QString();
}

}  // namespace

class ContextStyleMenusTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::ApplicationFixture> app;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();
  LWStyleSetManager* sets = nullptr;

  // The context menu of the view at a character, left open.
  QMenu* contextMenuAt(LWTextDocumentView* view, uint32_t offset) {
    const QPoint point = window_test::pointInsideCharacter(*view, offset);
    if (point.isNull()) return nullptr;
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->mapToGlobal(point));
    QApplication::sendEvent(view, &event);
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
      return nullptr;
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    app = std::make_unique<apptest::ApplicationFixture>(true);
    // A global set the person keeps (the factory set under its own name), chosen for the new document.
    sets = LWStyleSetManager::sharedManager();
    sets->loadStyleSets();
    sets->addGlobalStyleSet(
        LWStyleSetManager::readFactoryStyleSet(pf::resourcesDirectory() / LWStyleSetManager::FactoryResource).get());
    LWStyleSetMenu::sharedMenu()->setMenu(app->menus.stylesMenu());
    LWNewCharacterStyleManager::sharedManager()->setMenu(app->menus.characterStyleMenu());
    LWNewParagraphStyleManager::sharedManager()->setMenu(app->menus.paragraphStyleMenu());
  }
  void cleanup() {
    app.reset();
  }

  void theContextMenuStylesTheClickedText() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    pf::Ref<LWAppDocument> document = shown.document;
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Chapter One");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Plain words follow");
    QTRY_COMPARE(tavren->textModel()->text()->length(), uint32_t(31));
    beat();
    LWNotifyingMenu::sendNotification();
    QAction* standard = itemTitled(app->menus.stylesMenu(), "  Standard");
    QVERIFY(standard);
    // The text's styles are matched by name and values: the match-styles sheet answered with its first row.
    QTimer::singleShot(0, this, [] {
      if (QWidget* sheet = QApplication::activeModalWidget())
        if (sheet->objectName() == "Switch_StyleSet_sheet")
          sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    standard->trigger();
    beat();
    QCOMPARE(tavren->textModel()->styleSet(), sets->styleSetNamed("Standard"));
    const QString normal = styleNameAt(*tavren, 2, kParagraphStyleKey);
    QVERIFY(!normal.isEmpty());

    // The paragraph submenu lists the document's styles with the clicked paragraph's checked.
    QMenu* menu = contextMenuAt(view, 2);
    QVERIFY(menu);
    auto* paragraph = menu->findChild<QMenu*>("paragraphStyleMenu");
    auto* character = menu->findChild<QMenu*>("characterStyleMenu");
    QVERIFY(paragraph && character);
    QCOMPARE(paragraph->title(), QString("Paragraph Style"));
    QCOMPARE(character->title(), QString("Character Style"));
    QVERIFY(paragraph->isEnabled() && character->isEnabled());
    // The text's "Normal", the factory set's, was matched to the set's own by name and values: checked.
    QAction* current = itemTitled(paragraph, normal);
    QVERIFY(current && current->isChecked());
    QAction* heading = itemTitled(paragraph, "Heading 1");
    QVERIFY(heading && heading->isEnabled() && !heading->isChecked());
    QVERIFY(!character->actions().isEmpty());
    heading->trigger();
    QTest::keyClick(menu, Qt::Key_Escape);
    beat();
    QCOMPARE(styleNameAt(*tavren, 2, kParagraphStyleKey), QString("Heading 1"));
    QCOMPARE(styleNameAt(*tavren, 20, kParagraphStyleKey), normal);

    // Saved and opened again with the heading.
    const fs::path file = app->account.root() / "Context.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(styleNameAt(*reopened, 2, kParagraphStyleKey), QString("Heading 1"));
  }
};

QTEST_MAIN(ContextStyleMenusTest)
#include "ContextStyleMenusTest.moc"
