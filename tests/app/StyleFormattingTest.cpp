// Styles through the product: on a first launch (no style sets of the person's) File › New gives the factory set's
// styles in the paragraph style palette and the Styles menu, a heading drawn in its own font and size; a new document
// takes the person's global set from the Styles menu (the factory set kept as "Standard"); Styles › Paragraph Style › Heading 1 makes the first paragraph a heading, drawn in the heading's font and size in the previewer's PDF; Format › Create New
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
#include <fstream>
#include <map>

#include "AppTestSupport.h"
#include "app/LWNotifyingMenu.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "app/styles/LWStyleMenuManagers.h"
#include "ui/palettes/LWStylePalettes.h"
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

// The style-set files of the account's folder and their bytes.
std::map<fs::path, std::string> styleSetFiles() {
  std::map<fs::path, std::string> files;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (!data) return files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->path().extension() == ".sset") {
      std::ifstream in(it->path(), std::ios::binary);
      files[it->path()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  return files;
}

// The previewer's PDF of the document, whose first paragraph starts "Chapter" and second holds "words": the heading
// must be drawn in Noto Sans Bold; answers the height of its word over the body word's (0 when either is missing).
double headingToBodyHeight(const fs::path& file) {
  const fs::path pdf = fs::path(file).replace_extension(".pdf");
  run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
  if (!fs::exists(pdf)) return 0;
  const std::string fonts = run("pdffonts", {QString::fromStdString(pdf.string())});
  if (fonts.find("NotoSans-Bold") == std::string::npos) return 0;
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
  const double body = heightOf("words");
  return body > 0 ? heightOf("Chapter") / body : 0;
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
    // The launch's style step: the fresh account's (empty) style-set folder is read; the Styles menu's managers fill
    // the controller's menus.
    sets = LWStyleSetManager::sharedManager();
    sets->loadStyleSets();
    LWStyleSetMenu::sharedMenu()->setMenu(app->menus.stylesMenu());
    LWNewCharacterStyleManager::sharedManager()->setMenu(app->menus.characterStyleMenu());
    LWNewParagraphStyleManager::sharedManager()->setMenu(app->menus.paragraphStyleMenu());
  }
  void cleanup() {
    app.reset();
  }

  // A new document on a fresh account, and on one with a set of the person's: the factory set's paragraph styles in
  // the palette and the Styles menu, its heading drawn in Noto Sans Bold at 20 points after saving and reopening; the
  // style-set folder is left as it was.
  void aNewDocumentHasTheFactoryStyles_data() {
    QTest::addColumn<bool>("personsSet");
    QTest::newRow("first launch, no sets") << false;
    QTest::newRow("a set of the person's") << true;
  }
  void aNewDocumentHasTheFactoryStyles() {
    QFETCH(bool, personsSet);
    if (personsSet) {
      pf::Ref<LWStyleSet> mine = LWStyleSet::styleSetWithName("Mine");
      pf::Ref<LWStyleSet> factory =
          LWStyleSetManager::readFactoryStyleSet(pf::resourcesDirectory() / LWStyleSetManager::FactoryResource);
      for (LWStyleKind kind : {LWStyleKind::character, LWStyleKind::paragraph, LWStyleKind::list, LWStyleKind::section,
                               LWStyleKind::page, LWStyleKind::note})
        mine->addStyle(factory->defaultStyle(kind, true));
      QCOMPARE(sets->addGlobalStyleSet(mine.get()), pf::String("Mine"));
    }
    QCOMPARE(int(sets->styleSets()->count()), personsSet ? 1 : 0);
    const std::map<fs::path, std::string> folderBefore = styleSetFiles();
    QCOMPARE(folderBefore.size(), size_t(personsSet ? 1 : 0));

    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWStyleSet* set = tavren->textModel()->styleSet();
    QVERIFY(set && set->isValidStyleSet());
    QStringList names;
    pf::MutableArray* paragraphStyles = set->styles(LWStyleKind::paragraph);
    for (uint32_t i = 0; i < paragraphStyles->count(); ++i)
      names << QString::fromStdString(static_cast<LWStyle*>(paragraphStyles->objectAtIndex(i))->styleName().utf8());
    const QStringList factoryNames{"Normal",  "Normal Arabic", "Heading 1", "Heading 2",     "Heading 3",
                                   "Quotation", "Caption",     "Footnote",  "List Paragraph"};
    QCOMPARE(names, factoryNames);

    QTest::keyClicks(shown.view, "Chapter One");
    QTest::keyClick(shown.view, Qt::Key_Return);
    QTest::keyClicks(shown.view, "Plain words follow");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(31));
    editor->setSelectedRange({2, 0});
    beat();

    // The palette lists the set's paragraph styles, the caret's checked.
    LWParagraphStylePalette& palette = LWParagraphStylePalette::sharedPalette();
    QWidget* surface = palette.palette_surface();
    surface->resize(240, 360);
    surface->show();
    palette.setActivated(true);
    LWTableView* list = palette.styleList();
    QStringList rows;
    for (int i = 0; i < list->numberOfRows(); ++i) rows << list->dataSource()->stringForRow(i, *list);
    QCOMPARE(rows, factoryNames);
    QTRY_COMPARE(palette.cellStateForRow(0), 1);
    palette.setActivated(false);
    surface->hide();

    // Styles › Paragraph Style: the same styles; Heading 1 chosen. The style-set part names the person's set, and the
    // document's own set after the diamond, checked.
    LWNotifyingMenu::sendNotification();
    for (const QString& name : factoryNames) QVERIFY2(itemTitled(app->menus.paragraphStyleMenu(), name), qPrintable(name));
    QVERIFY(itemTitled(app->menus.stylesMenu(), QString::fromUtf8("  \u25C6 Standard"))->isChecked());
    QCOMPARE(bool(itemTitled(app->menus.stylesMenu(), "  Mine")), personsSet);
    itemTitled(app->menus.paragraphStyleMenu(), "Heading 1")->trigger();
    beat();
    QCOMPARE(styleNameAt(*tavren, 2, kParagraphStyleKey), QString("Heading 1"));

    const fs::path file = app->account.root() / "First.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(styleNameAt(*reopened, 2, kParagraphStyleKey), QString("Heading 1"));
    QCOMPARE(styleNameAt(*reopened, 20, kParagraphStyleKey), QString("Normal"));
    const double ratio = headingToBodyHeight(file);
    QVERIFY2(std::abs(ratio - 20.0 / 12.0) < 0.15, qPrintable(QString::number(ratio)));
    QVERIFY(styleSetFiles() == folderBefore);
  }

  void aHeadingFromTheStylesMenuAndANewCharacterStyle() {
    // A global style set the person keeps: the factory set under its own name.
    sets->addGlobalStyleSet(
        LWStyleSetManager::readFactoryStyleSet(pf::resourcesDirectory() / LWStyleSetManager::FactoryResource).get());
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
    // The text's "Normal", the factory set's, was matched to the set's own by name and values: checked.
    QVERIFY(itemTitled(paragraphMenu, "Normal")->isChecked());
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

    QVERIFY(std::abs(headingToBodyHeight(file) - 20.0 / 12.0) < 0.15);

    const std::string indexed = run(TAVREN_INDEXER_PATH, {QString::fromStdString(file.string())});
    QVERIFY2(indexed.find("Chapter One") != std::string::npos && indexed.find("Plain words follow") != std::string::npos,
             indexed.c_str());
  }
};

QTEST_MAIN(StyleFormattingTest)
#include "StyleFormattingTest.moc"
