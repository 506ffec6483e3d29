// Styles through the product: a new document takes the person's global set from the Styles menu (the factory set
// kept as "Standard"); Styles › Paragraph Style › Heading 1 makes the first paragraph a heading, drawn in the heading's font and size in the previewer's PDF; Format › Create New
// Character Style… names a style made from the selected word, which joins the set and the Styles menu; the document
// saves and reopens with both, and the indexer reads its text.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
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
#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditableTextModel.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWCharacterStyle.h"
#include "platform/foundation/FileUtilities.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTextDocumentView.h"

namespace fs = std::filesystem;

namespace {

std::string run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return std::string();
  return process.readAllStandardOutput().toStdString();
}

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

class StyleFormattingTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::ApplicationFixture> app;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();
  LWStyleSetManager* sets = nullptr;

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    app = std::make_unique<apptest::ApplicationFixture>(true);
    // A global style set the person keeps: the factory set under its own name. The launch's style step: the Styles
    // menu's managers fill the controller's menus.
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

  void aHeadingFromTheStylesMenuAndANewCharacterStyle() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    pf::Ref<LWAppDocument> document = shown.document;
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Chapter One");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Plain words follow");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(31));
    beat();
    // Styles › Standard: the document takes the global set.
    LWNotifyingMenu::sendNotification();
    QAction* standard = itemTitled(app->menus.stylesMenu(), "  Standard");
    QVERIFY(standard && standard->isEnabled() && !standard->isChecked());
    // The text's styles are matched by name and values: the match-styles sheet answered with its first row.
    QTimer::singleShot(0, this, [] {
      if (QWidget* sheet = QApplication::activeModalWidget())
        if (sheet->objectName() == "Switch_StyleSet_sheet")
          sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    standard->trigger();
    beat();
    QCOMPARE(tavren->textModel()->styleSet(), sets->styleSetNamed("Standard"));
    QCOMPARE(styleNameAt(*tavren, 2, kParagraphStyleKey), QString("Normal"));
    LWNotifyingMenu::sendNotification();
    QVERIFY(itemTitled(app->menus.stylesMenu(), "  Standard")->isChecked());

    // Styles › Paragraph Style: the set's styles, the caret's checked; Heading 1 chosen.
    editor->setSelectedRange({2, 0});
    beat();
    LWNotifyingMenu::sendNotification();
    QMenu* paragraphMenu = app->menus.paragraphStyleMenu();
    QAction* heading = itemTitled(paragraphMenu, "Heading 1");
    QVERIFY(heading && heading->isEnabled() && !heading->isChecked());
    // The text keeps its own "Normal", which the new set does not hold: shown after the diamond, checked.
    QVERIFY(itemTitled(paragraphMenu, QString::fromUtf8("\u25C6 Normal"))->isChecked());
    heading->trigger();
    beat();
    QCOMPARE(styleNameAt(*tavren, 2, kParagraphStyleKey), QString("Heading 1"));
        LWCharacterFont* font = resolveMainFont(*tavren->textModel()->text()->attributesAtIndex(2));
    QVERIFY(font);
    QCOMPARE(QString::fromStdString(font->family().utf8()), QString("Noto Sans"));
    LWNotifyingMenu::sendNotification();
    QTRY_VERIFY(itemTitled(paragraphMenu, "Heading 1")->isChecked());
    // The second paragraph takes the set's own Normal.
    editor->setSelectedRange({20, 0});
    beat();
    LWNotifyingMenu::sendNotification();
    itemTitled(paragraphMenu, "Normal")->trigger();
    beat();
    QCOMPARE(tavren->textModel()->text()->attributesAtIndex(20)->objectForKey(kParagraphStyleKey),
             static_cast<pf::Object*>(tavren->textModel()->styleSet()->matchStyleWithName(LWStyleKind::paragraph, "Normal")));

    // Format › Create New Character Style… with "Plain" selected: named "Loud" in the name panel.
    editor->setSelectedRange({12, 5});
    beat();
    QVERIFY(tavren->validateFormatCommand("createNewCharacterStyle:"));
    bool answered = false;
    QTimer::singleShot(0, this, [&] {
      auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!panel || panel->objectName() != "StyleNamePanel") return;
      panel->findChild<QLineEdit*>()->setText("Loud");
      panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      answered = true;
    });
    document->performAction("createNewCharacterStyle:");
    QVERIFY(answered);
    beat();
    QCOMPARE(styleNameAt(*tavren, 13, kCharacterStyleKey), QString("Loud"));
    QVERIFY(sets->styleSetNamed("Standard")->matchStyleWithName(LWStyleKind::character, "Loud"));
    // The global set was stored with its new style.
    LWStyleSetManager stored;
    stored.loadStyleSets();
    QVERIFY(stored.styleSetNamed("Standard")->matchStyleWithName(LWStyleKind::character, "Loud"));
    LWNotifyingMenu::sendNotification();
    QTRY_VERIFY(itemTitled(app->menus.characterStyleMenu(), "Loud"));

    // Saved and opened again; the previewer draws the heading in Noto Sans Bold, larger than the body.
    const fs::path file = app->account.root() / "Styled.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(styleNameAt(*reopened, 2, kParagraphStyleKey), QString("Heading 1"));
    QCOMPARE(styleNameAt(*reopened, 13, kCharacterStyleKey), QString("Loud"));

    const fs::path pdf = app->account.root() / "Styled.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    QVERIFY(fs::exists(pdf));
    const std::string fonts = run("pdffonts", {QString::fromStdString(pdf.string())});
    QVERIFY2(fonts.find("NotoSans-Bold") != std::string::npos, fonts.c_str());
    const std::string boxes = run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    auto heightOf = [&](const std::string& text) {
      const size_t at = boxes.find(">" + text + "<");
      if (at == std::string::npos) return 0.0;
      const size_t start = boxes.rfind("<word", at);
      double x0, y0, x1, y1;
      if (std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0, &x1,
                      &y1) != 4)
        return 0.0;
      return y1 - y0;
    };
    const double headingHeight = heightOf("Chapter"), bodyHeight = heightOf("words");
    QVERIFY2(headingHeight > 0 && bodyHeight > 0, boxes.c_str());
    QVERIFY2(std::abs(headingHeight / bodyHeight - 20.0 / 12.0) < 0.15, boxes.c_str());

    const std::string indexed = run(TAVREN_INDEXER_PATH, {QString::fromStdString(file.string())});
    QVERIFY2(indexed.find("Chapter One") != std::string::npos && indexed.find("Plain words follow") != std::string::npos,
             indexed.c_str());
  }
};

QTEST_MAIN(StyleFormattingTest)
#include "StyleFormattingTest.moc"
