// The style palettes and the style well in a document window: the Styles surfaces follow the caret, a double click
// on "Heading 1" in the paragraph style palette styles the caret's paragraph (drawn in the window's well and saved),
// a new character style made from the palette's New joins the list, and deleting it from the palette asks first.
// While a style editor's session runs the other palettes and the style managers are blocked and get their document
// clients back afterwards; the paragraph style editor opened from a palette shows its ruler and tab well. Every
// palette, manager and menu that follows the document (table, object, markings, statistics, autotitle,
// bibliography, cross-references, style sets, the Notes and Auto-Title menus) is blocked too: a client behind the
// session that asks meanwhile is refused, and is the one in front afterwards.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>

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
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/values/LWFloat.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/FileUtilities.h"
#include "ui/attributes/LWListPalette.h"
#include "ui/attributes/LWPagePalette.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/attributes/LWSectionPalette.h"
#include "ui/palettes/LWStylePalettes.h"
#include "ui/styles/LWParagraphStyleEditor.h"
#include "views/LWDocumentWindow.h"
#include "views/LWStyleWell.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWMarkingsPalette.h"
#include "ui/attributes/LWObjectPalette.h"
#include "ui/attributes/LWHooterView.h"
#include "ui/palettes/LWAutotitlePalette.h"
#include "ui/palettes/LWBibliographyPalette.h"
#include "views/LWCrossReferencePalette.h"
#include "views/LWTablePalette.h"
#include "platform/foundation/Collections.h"
#include "ui/styles/LWStyleEditors.h"
#include "ui/find/LWNewFindPanel.h"
#include "ui/find/LWRegexEditor.h"
#include "model/values/LWMarkerType.h"
#include "model/parts/LWDocumentTextRange.h"

namespace fs = std::filesystem;

namespace {

void beat() { LWIdleBeatManager::sharedManager()->idleBeat(); }

QString styleNameAt(LWTavrenDocument& document, uint32_t offset, const pf::String& key) {
  pf::Ref<pf::Dictionary> attributes = document.textModel()->text()->attributesAtIndex(offset);
  auto* style = dynamic_cast<LWStyle*>(attributes->objectForKey(key));
  return style ? QString::fromStdString(style->styleName().utf8()) : QString();
}

int rowTitled(LWTableView* list, const QString& title) {
  for (int i = 0; i < list->numberOfRows(); ++i)
    if (list->dataSource()->stringForRow(i, *list) == title) return i;
  return -1;
}

// A client behind a style editing session (another window's editor, as far as the palette can tell).
struct FakeMarkingsClient final : LWMarkingsPaletteClient {
  pf::Ref<pf::Array> selectedMarkings() override { return pf::make<pf::Array>(); }
  void applyMarker(LWMarkerType*) override {}
  void findMarkedTextOfType(LWMarkerType*, bool) override {}
  bool canScanForMarkedText() override { return false; }
  bool editingEnabled() override { return true; }
  pf::Ref<pf::Array> markerNames() override { return nullptr; }
};

struct FakeStyleSetClient final : LWStyleSetManagerClient {
  void setStyleSet(LWStyleSet*) override {}
  LWStyleSet* getSelectedStyleSet() override { return nullptr; }
  bool editingEnabled() override { return true; }
};

}  // namespace

class StylePalettesProductTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::ApplicationFixture> app;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();
  LWStyleSetManager* sets = nullptr;

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    app = std::make_unique<apptest::ApplicationFixture>(true);
    sets = LWStyleSetManager::sharedManager();
    sets->loadStyleSets();
    sets->addGlobalStyleSet(
        LWStyleSetManager::readFactoryStyleSet(pf::resourcesDirectory() / LWStyleSetManager::FactoryResource).get());
    LWStyleSetMenu::sharedMenu()->setMenu(app->menus.stylesMenu());
    LWNewCharacterStyleManager::sharedManager()->setMenu(app->menus.characterStyleMenu());
    LWNewParagraphStyleManager::sharedManager()->setMenu(app->menus.paragraphStyleMenu());
    LWNewPageStyleManager::sharedManager()->setMenu(app->menus.pageStyleMenu());
    LWSectionStyleManager::sharedManager()->setMenu(app->menus.sectionStyleMenu());
  }
  void cleanup() {
    LWParagraphStylePalette::sharedPalette().setActivated(false);
    LWCharacterStylePalette::sharedPalette().setActivated(false);
    LWSectionStylePalette::sharedPalette().setActivated(false);
    LWPageStylePalette::sharedPalette().setActivated(false);
    app.reset();
  }

  void palettesAndWellFollowTheText() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow(1000, 700);
    QVERIFY(shown);
    pf::Ref<LWAppDocument> document = shown.document;
    LWTavrenDocument* tavren = shown.tavren;
    LWDocumentWindow* window = shown.window;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Chapter One");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Plain words follow");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(31));
    beat();
    // The person's Normal leaves more space after than the new document's, so matching by name and values keeps the
    // text's own Normal. The sheet is answered with its first row.
    auto* personsNormal = dynamic_cast<LWParagraphStyle*>(
        sets->styleSetNamed("Standard")->matchStyleWithName(LWStyleKind::paragraph, "Normal"));
    QVERIFY(personsNormal);
    personsNormal->startModification();
    personsNormal->setSpaceAfter(LWFloat::floatWithNumber(9).get());
    personsNormal->endModification();
    QTimer::singleShot(0, this, [] {
      if (QWidget* sheet = QApplication::activeModalWidget())
        if (sheet->objectName() == "Switch_StyleSet_sheet")
          sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    tavren->setStyleSetFromMenu(sets->styleSetNamed("Standard"));
    QCOMPARE(tavren->textModel()->styleSet(), sets->styleSetNamed("Standard"));
    beat();

    LWStyleWell* well = LWTavrenDocumentWindowController::controllerOfWindow(window)->styleWell();
    QVERIFY(well);
    // The text keeps its own "Normal", which the set does not hold: a private style, after the black diamond.
    const QString privateNormal = QString::fromUtf8("\u25C6 Normal");
    QTRY_COMPARE(well->paragraphStyleText(), privateNormal);

    LWParagraphStylePalette& paragraphs = LWParagraphStylePalette::sharedPalette();
    QWidget* surface = paragraphs.palette_surface();
    surface->resize(240, 360);
    surface->show();
    paragraphs.setActivated(true);
    LWTableView* list = paragraphs.styleList();
    editor->setSelectedRange({2, 0});
    beat();
    const int heading = rowTitled(list, "Heading 1");
    QVERIFY(heading >= 0);
    QVERIFY(list->isListEnabled());
    // The caret's paragraph style is checked; being private, it cannot be deleted.
    const int normal = rowTitled(list, privateNormal);
    QVERIFY(normal >= 0);
    QCOMPARE(paragraphs.cellStateForRow(normal), 1);
    paragraphs.selectRow(normal);
    QVERIFY(paragraphs.applyStyleButtonView()->isEnabled() && !paragraphs.deleteStyleButtonView()->isEnabled());

    QVERIFY(QTest::qWaitForWindowExposed(surface));
    QTRY_VERIFY(list->itemRectForRowIndex(heading).isValid());
    const QPoint at = list->itemRectForRowIndex(heading).center();
    QTest::mousePress(list, Qt::LeftButton, {}, at);
    QTest::mouseRelease(list, Qt::LeftButton, {}, at);
    QTest::mouseDClick(list, Qt::LeftButton, {}, at);
    beat();
    QCOMPARE(styleNameAt(*tavren, 2, kParagraphStyleKey), QString("Heading 1"));
    QTRY_COMPARE(paragraphs.cellStateForRow(rowTitled(list, "Heading 1")), 1);
    QTRY_COMPARE(well->paragraphStyleText(), QString("Heading 1"));
    // The second paragraph is not touched.
    QCOMPARE(styleNameAt(*tavren, 20, kParagraphStyleKey), QString("Normal"));

    // Edit opens the selected row's style in its editor; Save changes the document's style in one undo step.
    auto* headingStyle = dynamic_cast<LWParagraphStyle*>(tavren->styleAtSelection(LWStyleKind::paragraph));
    QVERIFY(headingStyle);
    const int32_t keptWith = headingStyle->keepWithNumber();
    paragraphs.selectRow(rowTitled(list, "Heading 1"));
    QVERIFY(paragraphs.editStyleButtonView()->isEnabled());
    // While the session runs the other palettes and style managers are blocked (the character ones have a blocker
    // in front) and the paragraph palette edits the editor's copy; afterwards each has its document client back.
    LWParagraphPalette& paragraphPalette = LWParagraphPalette::sharedPalette();
    LWListPalette& listPalette = LWListPalette::sharedPalette();
    LWSectionPalette& sectionPalette = LWSectionPalette::sharedPalette();
    LWPagePalette& pagePalette = LWPagePalette::sharedPalette();
    LWParagraphAttributesUIClient* paragraphFront = paragraphPalette.frontClient();
    LWListAttributesUIClient* listFront = listPalette.frontClient();
    LWSectionAttributesUIClient* sectionFront = sectionPalette.frontClient();
    LWPageAttributesUIClient* pageFront = pagePalette.frontClient();
    LWListStyleUIClient* listStylesFront = LWNewListStyleManager::sharedManager()->frontClient();
    LWCharacterStyleUIClient* characterStylesFront = LWNewCharacterStyleManager::sharedManager()->frontClient();
    QVERIFY(paragraphFront && listFront && sectionFront && pageFront && listStylesFront && characterStylesFront);
    bool blockedDuring = false, rulerShown = false;
    bool saved = false;
    QTimer::singleShot(0, this, [&] {
      auto* styleEditor = qobject_cast<LWParagraphStyleEditor*>(QApplication::activeModalWidget());
      if (!styleEditor || styleEditor->originalStyle() != headingStyle) return;
      LWCharacterStyleUIClient* characterStyles = LWNewCharacterStyleManager::sharedManager()->frontClient();
      blockedDuring = paragraphPalette.frontClient() == styleEditor && !listPalette.frontClient() &&
                      !sectionPalette.frontClient() && !pagePalette.frontClient() &&
                      !LWNewListStyleManager::sharedManager()->frontClient() &&
                      !LWNewParagraphStyleManager::sharedManager()->frontClient() && characterStyles &&
                      characterStyles->isBlocker();
      rulerShown = styleEditor->marginRuler() && styleEditor->tabWell;
      styleEditor->keepWithNumber->setText(QString::number(keptWith + 2));
      styleEditor->keepWithNumber->setModified(true);
      emit styleEditor->keepWithNumber->editingFinished();
      styleEditor->saveButton->click();
      saved = true;
    });
    paragraphs.editStyleButtonView()->click();
    QVERIFY(saved);
    QVERIFY(blockedDuring);
    QVERIFY(rulerShown);
    QCOMPARE(paragraphPalette.frontClient(), paragraphFront);
    QCOMPARE(listPalette.frontClient(), listFront);
    QCOMPARE(sectionPalette.frontClient(), sectionFront);
    QCOMPARE(pagePalette.frontClient(), pageFront);
    QCOMPARE(LWNewListStyleManager::sharedManager()->frontClient(), listStylesFront);
    QCOMPARE(LWNewCharacterStyleManager::sharedManager()->frontClient(), characterStylesFront);
    beat();
    QCOMPARE(headingStyle->keepWithNumber(), keptWith + 2);
    // The window, as the style well's delegate, opens the caret's paragraph style in the same editor; Cancel
    // changes nothing.
    bool cancelled = false;
    QTimer::singleShot(0, this, [&] {
      auto* styleEditor = qobject_cast<LWParagraphStyleEditor*>(QApplication::activeModalWidget());
      if (!styleEditor) return;
      styleEditor->cancelButton->click();
      cancelled = true;
    });
    LWTavrenDocumentWindowController::controllerOfWindow(window)->styleWellEditParagraphStyle(well);
    QVERIFY(cancelled);
    QCOMPARE(headingStyle->keepWithNumber(), keptWith + 2);
    tavren->undo();
    beat();
    QCOMPARE(headingStyle->keepWithNumber(), keptWith);
    tavren->redo();
    beat();
    QCOMPARE(headingStyle->keepWithNumber(), keptWith + 2);

    // A selection over both paragraphs: both styles marked as mixed, the well says so.
    editor->setSelectedRange({2, 20});
    beat();
    QTRY_COMPARE(paragraphs.cellStateForRow(rowTitled(list, "Heading 1")), -1);
    QCOMPARE(paragraphs.cellStateForRow(rowTitled(list, privateNormal)), -1);
    QTRY_COMPARE(well->paragraphStyleText(), QString("(multiple styles)"));

    // The character palette's New: a style from the selected word, named in the name panel, listed and selected.
    LWCharacterStylePalette& characters = LWCharacterStylePalette::sharedPalette();
    characters.palette_surface();
    characters.setActivated(true);
    editor->setSelectedRange({12, 5});
    beat();
    bool answered = false;
    QTimer::singleShot(0, this, [&] {
      auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!panel || panel->objectName() != "StyleNamePanel") return;
      panel->findChild<QLineEdit*>()->setText("Loud");
      panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      answered = true;
    });
    QVERIFY(characters.createNewStyleButtonView()->isEnabled());
    characters.createNewStyleButtonView()->click();
    QVERIFY(answered);
    beat();
    QCOMPARE(styleNameAt(*tavren, 13, kCharacterStyleKey), QString("Loud"));
    const int loud = rowTitled(characters.styleList(), "Loud");
    QVERIFY(loud >= 0);
    QCOMPARE(characters.selectedRow(), loud);
    // With its one variation named.
    QTRY_COMPARE(well->characterStyleText(), QString("Loud (Base)"));

    // Deleting it from the palette: asked, removed from the set (stored), gone from the list.
    characters.confirmDelete = [](const QString& title, const QString&) { return title.contains("\"Loud\""); };
    QVERIFY(characters.deleteStyleButtonView()->isEnabled());
    characters.deleteStyleButtonView()->click();
    characters.confirmDelete = nullptr;
    QVERIFY(!sets->styleSetNamed("Standard")->matchStyleWithName(LWStyleKind::character, "Loud"));
    LWStyleSetManager stored;
    stored.loadStyleSets();
    QVERIFY(!stored.styleSetNamed("Standard")->matchStyleWithName(LWStyleKind::character, "Loud"));

    // Saved and opened again: the heading stays.
    const fs::path file = app->account.root() / "Palettes.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(styleNameAt(*reopened, 2, kParagraphStyleKey), QString("Heading 1"));
    surface->hide();
  }

  // The section palette applies a section style by double click and the page palette makes a new page style from
  // the caret's; the Styles menu's submenus check them, and both are saved and read back.
  void sectionAndPageStylesFromTheirPalettes() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow(1000, 700);
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Columns and pages");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(18));
    LWStyleSet* set = tavren->textModel()->styleSet();
    QVERIFY(set && set->isValidStyleSet());
    pf::Ref<LWSectionStyle> two = LWSectionStyle::styleWithSectionStyleName(pf::String("Two Columns"));
    set->startModification();
    set->addStyle(two.get());
    set->endModification();
    editor->setSelectedRange({3, 0});
    beat();

    LWSectionStylePalette& sections = LWSectionStylePalette::sharedPalette();
    QWidget* surface = sections.palette_surface();
    surface->resize(240, 360);
    surface->show();
    sections.setActivated(true);
    LWTableView* list = sections.styleList();
    QVERIFY(QTest::qWaitForWindowExposed(surface));
    const int row = rowTitled(list, "Two Columns");
    QVERIFY(row >= 0);
    QVERIFY(list->isListEnabled());
    QTRY_VERIFY(list->itemRectForRowIndex(row).isValid());
    const QPoint at = list->itemRectForRowIndex(row).center();
    QTest::mousePress(list, Qt::LeftButton, {}, at);
    QTest::mouseRelease(list, Qt::LeftButton, {}, at);
    QTest::mouseDClick(list, Qt::LeftButton, {}, at);
    beat();
    QCOMPARE(styleNameAt(*tavren, 3, kSectionStyleKey), QString("Two Columns"));
    QTRY_COMPARE(sections.cellStateForRow(rowTitled(list, "Two Columns")), 1);
    LWNotifyingMenu::sendNotification();
    LWSectionStyleManager* sectionMenu = LWSectionStyleManager::sharedManager();
    QVERIFY(sectionMenu->menu()->menuAction()->isEnabled());
    QVERIFY(sectionMenu->itemForStyle(two.get()) && sectionMenu->itemForStyle(two.get())->isChecked());
    surface->hide();

    // A new page style from the caret's, named in the panel: added to the set and applied to the page range.
    LWPageStylePalette& pages = LWPageStylePalette::sharedPalette();
    pages.palette_surface();
    pages.setActivated(true);
    bool answered = false;
    QTimer::singleShot(0, this, [&] {
      auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!panel || panel->objectName() != "StyleNamePanel") return;
      panel->findChild<QLineEdit*>()->setText("Wide");
      panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      answered = true;
    });
    QVERIFY(pages.createNewStyleButtonView()->isEnabled());
    pages.createNewStyleButtonView()->click();
    QVERIFY(answered);
    beat();
    QCOMPARE(styleNameAt(*tavren, 3, kPageStyleKey), QString("Wide"));
    QVERIFY(set->matchStyleWithName(LWStyleKind::page, "Wide"));
    QCOMPARE(pages.selectedRow(), rowTitled(pages.styleList(), "Wide"));
    LWNotifyingMenu::sendNotification();
    auto* wide = set->matchStyleWithName(LWStyleKind::page, "Wide");
    QAction* wideItem = LWNewPageStyleManager::sharedManager()->itemForStyle(wide);
    QVERIFY(wideItem && wideItem->isChecked());

    // A new section style the same way: a copy of the caret's, named in the panel, added and applied.
    sections.setActivated(true);
    answered = false;
    QTimer::singleShot(0, this, [&] {
      auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!panel || panel->objectName() != "StyleNamePanel") return;
      panel->findChild<QLineEdit*>()->setText("Narrow");
      panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      answered = true;
    });
    QVERIFY(sections.createNewStyleButtonView()->isEnabled());
    sections.createNewStyleButtonView()->click();
    QVERIFY(answered);
    beat();
    QCOMPARE(styleNameAt(*tavren, 3, kSectionStyleKey), QString("Narrow"));
    auto* narrow = static_cast<LWSectionStyle*>(set->matchStyleWithName(LWStyleKind::section, "Narrow"));
    QVERIFY(narrow && narrow->columnCount() && two->columnCount() &&
            narrow->columnCount()->intValue() == two->columnCount()->intValue());

    const fs::path file = app->account.root() / "Sections.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(styleNameAt(*reopened, 3, kSectionStyleKey), QString("Narrow"));
    QCOMPARE(styleNameAt(*reopened, 3, kPageStyleKey), QString("Wide"));
  }
  // The page palette's page style popup lists the document's page styles and shows the caret's; a style chosen
  // there is applied to the caret's page range, shown by the popup and the Styles menu, and saved.
  void pageStyleFromThePagePalette() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow(1000, 700);
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    QTest::keyClicks(shown.view, "Pages");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(6));
    LWStyleSet* set = tavren->textModel()->styleSet();
    QVERIFY(set && set->isValidStyleSet());
    pf::Ref<LWPageStyle> wide = LWPageStyle::styleWithPageStyleName(
        pf::String("Wide"), set->getDefaultParagraphStyle(true), set->getDefaultCharacterStyle(true));
    set->startModification();
    set->addStyle(wide.get());
    set->endModification();
    editor->setSelectedRange({3, 0});
    beat();

    LWPagePalette& palette = LWPagePalette::sharedPalette();
    QWidget* surface = palette.palette_surface();
    surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(surface));
    palette.adjust();
    LWPageStylePopup* popup = palette.page_stylePopup;
    QVERIFY(popup);
    QVERIFY(popup->isEnabled());
    const int wideItem = popup->findText("Wide");
    QVERIFY(wideItem >= 0);
    QVERIFY(popup->pageStyle());
    QCOMPARE(QString::fromStdString(popup->pageStyle()->styleName().utf8()), styleNameAt(*tavren, 3, kPageStyleKey));
    popup->setCurrentIndex(wideItem);
    emit popup->activated(wideItem);
    beat();
    QCOMPARE(styleNameAt(*tavren, 3, kPageStyleKey), QString("Wide"));
    QTRY_COMPARE(popup->currentText(), QString("Wide"));
    LWNotifyingMenu::sendNotification();
    QAction* menuItem = LWNewPageStyleManager::sharedManager()->itemForStyle(wide.get());
    QVERIFY(menuItem && menuItem->isChecked());
    surface->hide();

    const fs::path file = app->account.root() / "PageStyle.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY2(tavren->saveDocumentAs(file, &error), error ? error->description().utf8().c_str() : "");
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(styleNameAt(*reopened, 3, kPageStyleKey), QString("Wide"));
  }

  // A session blocks every palette, manager and menu that follows the document, refuses clients behind it and
  // gives each its client back afterwards (the last to ask).
  void everyPaletteFollowingTheDocumentIsBlockedDuringASession() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow(1000, 700);
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    QTest::keyClicks(shown.view, "Text before the table.");
    beat();
    // A paragraph style editor's session, cancelled, with what runs during it.
    auto session = [&](const std::function<void(LWParagraphStyleEditor*)>& during) {
      bool cancelled = false;
      QTimer::singleShot(0, this, [&] {
        auto* styleEditor = qobject_cast<LWParagraphStyleEditor*>(QApplication::activeModalWidget());
        if (!styleEditor) return;
        during(styleEditor);
        styleEditor->cancelButton->click();
        cancelled = true;
      });
      LWEditDocumentStyle(*tavren, LWStyleKind::paragraph, nullptr, shown.window);
      return cancelled;
    };

    // A picture selected: the object palette's client is its editor.
    pf::String message;
    QVERIFY(tavren->insertImageAtPath(pf::resourcesDirectory() / "images" / "Pat_deep_blue.png", true, &message));
    beat();
    LWObjectPalette& objects = LWObjectPalette::sharedPalette();
    LWObjectAttributesUIClient* objectFront = objects.frontClient();
    LWMarkingsPalette& markings = LWMarkingsPalette::sharedPalette();
    LWMarkingsPaletteClient* markingsFront = markings.frontClient();
    QVERIFY(objectFront && markingsFront && sets->frontClient());
    LWCrossReferencePalette* references = LWCrossReferencePalette::sharedPalette();
    LWBibliographyPalette* bibliography = LWBibliographyPalette::sharedPalette();
    LWAutotitlePalette& autotitles = LWAutotitlePalette::sharedPalette();
    app->menus.noteFrontDocument();
    LWTavrenDocumentWindowController* windowController = autotitles.frontController();
    QVERIFY(windowController);
    QVERIFY(references->frontController() == windowController && bibliography->frontController() == windowController);
    // The Notes menu lists the document's streams.
    QVERIFY(app->menus.noteMenu());
    auto noteItems = [&] {
      int streams = 0;
      for (QAction* item : app->menus.noteMenu()->actions())
        streams += item->objectName() == "tavrenInsertNoteOfStream:";
      return streams;
    };
    app->menus.rebuildNoteMenu();
    const int noteItemsBefore = noteItems();
    QVERIFY(noteItemsBefore > 0);

    {
      FakeMarkingsClient otherMarkings;
      FakeStyleSetClient otherSets;
      // The palettes outlive this test: the fake clients are resigned however the checks below end.
      const auto resignOthers = qScopeGuard([&] {
        markings.resignFrontClient(&otherMarkings);
        sets->resignFrontClient(&otherSets);
      });
      bool blocked = false, refused = false, menusEmpty = false;
      QVERIFY(session([&](LWParagraphStyleEditor* styleEditor) {
        blocked = !objects.frontClient() && !markings.frontClient() && !sets->frontClient() &&
                  !autotitles.frontController() && !references->frontController() && !bibliography->frontController();
        // The document behind asks for the palettes again: refused; so is another client.
        objects.registerFrontClient(objectFront);
        markings.registerFrontClient(&otherMarkings);
        sets->registerFrontClient(&otherSets);
        app->menus.noteFrontDocument();
        refused = !objects.frontClient() && !markings.frontClient() && !sets->frontClient() &&
                  !autotitles.frontController() && !references->frontController() && !bibliography->frontController();
        // The session's own editor still has the paragraph palette.
        refused = refused && LWParagraphPalette::sharedPalette().frontClient() == styleEditor;
        app->menus.rebuildNoteMenu();
        menusEmpty = noteItems() == 0;
      }));
      QVERIFY(blocked);
      QVERIFY(refused);
      QVERIFY(menusEmpty);
      // Back: each its client, the refused ones being the last to have asked.
      QCOMPARE(objects.frontClient(), objectFront);
      QCOMPARE(markings.frontClient(), static_cast<LWMarkingsPaletteClient*>(&otherMarkings));
      QCOMPARE(sets->frontClient(), static_cast<LWStyleSetManagerClient*>(&otherSets));
      QCOMPARE(autotitles.frontController(), windowController);
      QCOMPARE(references->frontController(), windowController);
      QCOMPARE(bibliography->frontController(), windowController);
      QCOMPARE(noteItems(), noteItemsBefore);
    }

    // The caret in a table: the table palette's client is the table's editor, blocked and given back the same way.
    shown.window->activateWindow();
    shown.view->setFocus();
    QTRY_VERIFY(shown.view->hasFocus());
    QVERIFY(tavren->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                            *LWDocumentPart::mainColumnPart(), 0));
    LWTablePalette* table = LWTablePalette::sharedPalette();
    QVERIFY(tavren->insertTable(2, 2, false) != pf::NotFound);
    beat();
    QTRY_VERIFY(table->frontClient() && table->frontClient() == tavren->tableUIClient());
    LWTableUIClient* tableFront = table->frontClient();
    bool tableBlocked = false;
    QVERIFY(session([&](LWParagraphStyleEditor*) {
      tableBlocked = !table->frontClient();
      table->registerFrontClient(tableFront);
      tableBlocked = tableBlocked && !table->frontClient();
    }));
    QVERIFY(tableBlocked);
    QCOMPARE(table->frontClient(), tableFront);

    bool fieldServed = false;
    QVERIFY(session([&](LWParagraphStyleEditor* styleEditor) {
      // A field made during the session (a dialog over the editor, as the header editor is) takes the palettes.
      QDialog over(styleEditor);
      auto* field = new LWHooterView(nullptr, &over);
      field->setFieldEnabled(true);
      field->resize(300, 40);
      over.show();
      if (!QTest::qWaitForWindowExposed(&over)) return;
      over.activateWindow();
      field->setFocus();
      if (!QTest::qWaitFor([&] { return field->hasFocus(); })) return;
      beat();
      fieldServed = LWParagraphPalette::sharedPalette().frontClient() != nullptr &&
                    LWParagraphPalette::sharedPalette().frontClient() ==
                        dynamic_cast<LWParagraphAttributesUIClient*>(field->paragraphEditor());
    }));
    QVERIFY(fieldServed);
    delete table;
    // A table palette first made during a session is blocked for it like the others, and gives the client back.
    bool madeBlocked = false;
    QVERIFY(session([&](LWParagraphStyleEditor*) {
      LWTablePalette* made = LWTablePalette::sharedPalette();
      made->registerFrontClient(tableFront);
      madeBlocked = !made->frontClient();
    }));
    QVERIFY(madeBlocked);
    QCOMPARE(LWTablePalette::sharedPalette()->frontClient(), tableFront);
    delete LWTablePalette::existingPalette();
  }

  // While a find field has the keyboard, the markings, character and character style palettes and the Styles menu's
  // sets show and set the field's formatting, not the document's: each choice reaches the search, which finds the
  // word formatted so; hidden, the field gives every palette back.
  void theFindFieldsFormattingIsSetFromThePalettes() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow(1000, 700);
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "plain loud plain marked plain big");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(34));
    beat();
    // The document's words: "loud" in a new character style, "marked" with marker 3, "big" at 20 pt.
    LWCharacterStylePalette& styles = LWCharacterStylePalette::sharedPalette();
    styles.palette_surface();
    styles.setActivated(true);
    editor->setSelectedRange({6, 4});
    beat();
    QTimer::singleShot(0, this, [] {
      auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!panel || panel->objectName() != "StyleNamePanel") return;
      panel->findChild<QLineEdit*>()->setText("Loud");
      panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    styles.createNewStyleButtonView()->click();
    beat();
    QCOMPARE(styleNameAt(*tavren, 7, kCharacterStyleKey), QString("Loud"));
    LWCharacterPalette& characters = LWCharacterPalette::sharedPalette();
    characters.palette_surface();
    LWCharacterAttributesUIClient* text = characters.frontClient();
    QVERIFY(text);
    editor->setSelectedRange({17, 6});
    text->setCurrentCharacterAttribute(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(3)));
    editor->setSelectedRange({30, 3});
    text->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(20));
    beat();

    LWNewFindPanel* panel = app->menus.findPanel();
    panel->showPanel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    LWRegexEditor* field = panel->searchField();
    field->setFocus();
    LWMarkingsPalette& markings = LWMarkingsPalette::sharedPalette();
    markings.palette_surface();
    LWNewCharacterStyleManager* styleManager = LWNewCharacterStyleManager::sharedManager();
    QTRY_VERIFY(characters.frontClient() == field);
    QVERIFY(markings.frontClient() == field);
    QVERIFY(styleManager->frontClient() == static_cast<LWCharacterStyleUIClient*>(field));
    QVERIFY(sets->frontClient() == static_cast<LWStyleSetManagerClient*>(field));
    for (QAction* item : panel->findChild<QMenu*>("search_insertElementMenu")->actions())
      if (item->objectName() == "Anything") item->trigger();
    auto found = [&] {
      editor->setSelectedRange({0, 0});
      panel->findNextButton();
      LWTextLocationRange range{};
      tavren->getCurrentEditorDocumentPart(&range);
      return std::pair<uint32_t, uint32_t>(range.location.rootOffset, range.length);
    };

    // The style palette shows the field's "<any character style>" checked; a double click on "Loud" sets the field's
    // style, and the search finds the word in it.
    LWTableView* list = styles.styleList();
    QTRY_COMPARE(styles.cellStateForRow(rowTitled(list, "<any character style>")), 1);
    const int loud = rowTitled(list, "Loud");
    QVERIFY(loud >= 0);
    styles.doubleClickRow(loud, false);
    QCOMPARE(field->attributesSummery(), QString("Character Style: \"Loud\""));
    QCOMPARE(styles.cellStateForRow(loud), 1);
    QCOMPARE(found(), std::make_pair(6u, 4u));
    // Back to any style, then marker 3 from the markings palette.
    styles.doubleClickRow(rowTitled(list, "<any character style>"), false);
    QVERIFY(!field->hasFormatting());
    markings.doubleClickRow(5, Qt::NoModifier);
    QCOMPARE(field->characterAttributes()->objectForKey(kMarkerKey),
             static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(3)));
    QCOMPARE(found(), std::make_pair(17u, 6u));
    // Any marker again, and 20 pt from the character palette's size popup.
    markings.doubleClickRow(0, Qt::NoModifier);
    characters.main_size->setCurrentIndex(characters.main_size->findText("20"));
    emit characters.main_size->activated(characters.main_size->currentIndex());
    QCOMPARE(field->attributesSummery(), QString("Main Font Size: 20.000"));
    QCOMPARE(found(), std::make_pair(30u, 3u));
    // The field's context menu: the style manager lists the field's styles, the markings palette its markers, and
    // choosing there sets the field's formatting.
    auto itemOf = [](QMenu* menu, const std::function<bool(QAction*)>& is) -> QAction* {
      for (QAction* item : menu->actions())
        if (!item->isSeparator() && is(item)) return item;
      return nullptr;
    };
    std::unique_ptr<QMenu> context(field->makeContextMenu());
    QMenu* styleMenu = context->findChild<QMenu*>("characterStyleMenu");
    QVERIFY(styleMenu && styleMenu->isEnabled());
    QVERIFY(itemOf(styleMenu, [](QAction* i) { return i->text() == "<any character style>"; }));
    QAction* loudItem = itemOf(styleMenu, [](QAction* i) { return i->text() == "Loud"; });
    QVERIFY(loudItem && loudItem->isEnabled());
    loudItem->trigger();
    QCOMPARE(field->attributesSummery(), QString("Character Style: \"Loud\""));
    QCOMPARE(found(), std::make_pair(6u, 4u));
    context.reset(field->makeContextMenu());
    itemOf(context->findChild<QMenu*>("characterStyleMenu"),
           [](QAction* i) { return i->text() == "<any character style>"; })->trigger();
    QAction* markerItem =
        itemOf(context->findChild<QMenu*>("markerMenu"), [](QAction* i) { return i->data().toInt() == 3; });
    QVERIFY(markerItem && markerItem->isEnabled());
    markerItem->trigger();
    QCOMPARE(field->characterAttributes()->objectForKey(kMarkerKey),
             static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(3)));
    QCOMPARE(found(), std::make_pair(17u, 6u));
    context.reset();
    markings.doubleClickRow(0, Qt::NoModifier);
    // The document's text kept its own formatting.
    QCOMPARE(styleNameAt(*tavren, 18, kCharacterStyleKey), styleNameAt(*tavren, 1, kCharacterStyleKey));

    // A set chosen from the Styles menu becomes the field's set, and the style palette lists its styles.
    LWStyleSet* standard = sets->styleSetNamed("Standard");
    QVERIFY(standard && standard != tavren->textModel()->styleSet());
    LWStyleSetMenu::sharedMenu()->notifyingMenuClientUpdate();
    QAction* standardItem = nullptr;
    for (QAction* item : app->menus.stylesMenu()->actions())
      if (item->objectName() == "setStyleSet:" && item->text().trimmed() == "Standard") standardItem = item;
    QVERIFY(standardItem && standardItem->isEnabled());
    standardItem->trigger();
    QVERIFY(field->styleSet() == standard);
    QVERIFY(tavren->textModel()->styleSet() != standard);
    QTRY_VERIFY(rowTitled(list, "Emphasis") >= 0);
    QCOMPARE(rowTitled(list, "Loud"), -1);

    panel->hide();
    QCOMPARE(characters.frontClient(), text);
    QVERIFY(markings.frontClient() != field);
    QVERIFY(styleManager->frontClient() != static_cast<LWCharacterStyleUIClient*>(field));
    QVERIFY(sets->frontClient() != static_cast<LWStyleSetManagerClient*>(field));
  }
};

QTEST_MAIN(StylePalettesProductTest)
#include "StylePalettesProductTest.moc"
