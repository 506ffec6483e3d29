// The input language through the product: in a document's window a word set to Hebrew from Format > Language; the caret in Hebrew text makes Hebrew the input
// language, the caret in English text English; Control-L goes back to Hebrew and typed letters take it (and its
// spelling language), Control-L again to English; Control-Shift-L moves on to the next favourite. The languages
// survive saving and opening.
#include <QMenu>
#include <QtTest>
#include <filesystem>

#include "AppTestSupport.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "app/LWTextLanguageManager.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditableTextModel.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTextDocumentView.h"

namespace fs = std::filesystem;

class InputLanguageTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::ApplicationFixture> app;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    app = std::make_unique<apptest::ApplicationFixture>(false, [] {
      pf::UserDefaults::standardUserDefaults()->setObject(pf::box(pf::String("en")),
                                                          LWTextLanguageManager::kDefaultLanguageKey);
    });
  }
  void cleanup() {
    app.reset();
  }

  void controlLTogglesTheLanguageTypedIn() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    LWTextLanguageManager* languages = LWTextLanguageManager::sharedManager();
    LWTextLanguage* english = languages->languageWithID("en");
    LWTextLanguage* hebrew = languages->languageWithID("he");
    QVERIFY(english && hebrew);

    QTest::keyClicks(view, "abc def");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(8));
    auto languageAt = [&](uint32_t offset) {
      return resolveTextLanguage(*tavren->textModel()->text()->attributesAtIndex(offset));
    };
    QCOMPARE(languageAt(1), english);
    // "def" becomes Hebrew text from Format > Language (checked as it is now); the caret in it makes Hebrew the input
    // language, the caret after "abc" English.
    app->delegate.rebuildLanguageMenu();
    QMenu* menu = app->menus.formatMenu()->findChild<QMenu*>("textLanguage");
    QVERIFY(menu);
    QAction* hebrewItem = menu->findChild<QAction*>("textLanguage:he");
    QVERIFY(hebrewItem && menu->findChild<QAction*>("textLanguage:none"));
    editor->setSelectedRange({4, 3});
    LWIdleBeatManager::sharedManager()->idleBeat();
    app->menus.validateMenus();
    QVERIFY(hebrewItem->isEnabled());
    emit menu->aboutToShow();
    QVERIFY(menu->findChild<QAction*>("textLanguage:en")->isChecked() && !hebrewItem->isChecked());
    hebrewItem->trigger();
    LWIdleBeatManager::sharedManager()->idleBeat();
    QCOMPARE(languageAt(5), hebrew);
    emit menu->aboutToShow();
    QVERIFY(hebrewItem->isChecked());
    editor->setSelectedRange({7, 0});
    QTest::keyClick(view, Qt::Key_Left);
    QTRY_COMPARE(languages->currentInputLanguage(false), hebrew);
    for (int i = 0; i < 3; ++i) QTest::keyClick(view, Qt::Key_Left);
    QTRY_COMPARE(editor->selectedRange().location, uint32_t(3));
    QCOMPARE(languages->currentInputLanguage(false), english);

    // Control-L: back to Hebrew, and the letters typed take it; Control-L again: English.
    QTest::keyClick(view, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(languages->currentInputLanguage(false), hebrew);
    QTest::keyClicks(view, "xy");
    QTRY_COMPARE(editor->textLength(), uint32_t(10));
    QCOMPARE(languageAt(3), hebrew);
    QCOMPARE(languageAt(4), hebrew);
    QCOMPARE(languageAt(4)->spellingLanguage(), hebrew->spellingLanguage());
    QTest::keyClick(view, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(languages->currentInputLanguage(false), english);
    QTest::keyClicks(view, "z");
    QTRY_COMPARE(editor->textLength(), uint32_t(11));
    QCOMPARE(languageAt(5), english);
    // Control-Shift-L: on to the next favourite (the default language leads them).
    QTest::keyClick(view, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(languages->currentInputLanguage(false), languages->favoriteLanguages().front());

    // Saved and opened again.
    const fs::path file = app->account.root() / "Languages.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    auto reopenedAt = [&](uint32_t offset) {
      return resolveTextLanguage(*reopened->textModel()->text()->attributesAtIndex(offset));
    };
    QCOMPARE(reopenedAt(1), english);
    QCOMPARE(reopenedAt(3), hebrew);
    QCOMPARE(reopenedAt(4), hebrew);
    QCOMPARE(reopenedAt(5), english);
    QCOMPARE(reopenedAt(8), hebrew);
  }
};

QTEST_MAIN(InputLanguageTest)
#include "InputLanguageTest.moc"
