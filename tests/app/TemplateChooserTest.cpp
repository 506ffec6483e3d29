// The template windows: the grid (columns, cells, arrow keys), the folder list and the selection kept through
// changes, the default mark, the pictures filled in after the first paint, and the chooser opening a template.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWTavrenDocumentController.h"
#include "app/templates/LWFileBrowserController.h"
#include "app/templates/LWOpenTemplateWindow.h"
#include "views/LWTavrenUIColorManager.h"
#include "app/templates/LWTemplateBrowserSheet.h"
#include "app/templates/LWTemplateManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

// A package template with its own picture when a colour is given.
fs::path package(const fs::path& p, QColor picture = QColor()) {
  // Creates missing parent folders too, so a test can name a new template folder and a package in
  // it with one call.
  fs::create_directories(p);
  std::ofstream(p / "main.xml") << "<archive/>";
  // A default QColor is invalid, so without a colour the package gets no picture of its own.
  if (picture.isValid()) {
    fs::create_directories(p / "Template info");
    // The odd size is checked later to show that this very picture was loaded. PNG is lossless, so
    // the colour can be compared exactly.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(picture);
    image.save(QString::fromStdString((p / "Template info" / "template-image.png").string()));
  }
  return p;
}

// A data source of n blank items for the grid alone.
struct Items final : LWFileBrowserDataSource {
  std::vector<pf::Ref<LWFileBrowserItem>> items;
  // Counts of calls, not of real changes: a click that leaves the selection as it was may count as
  // well.
  int changes = 0, doubleClicks = 0;
  explicit Items(int n) {
    for (int i = 0; i < n; i++) {
      items.push_back(pf::make<LWFileBrowserItem>(pf::String::format("recent:/none/%d", i)));
      // The items get an empty image up front, as fileBrowserNeedsImageOfItem() below supplies
      // none.
      items.back()->setImage(QImage(), false);
    }
  }
  int numberOfItemsInFileBrowser(LWFileBrowser*) override { return int(items.size()); }
  // -1 stands for no default item among those shown.
  int indexOfDefaultItem() override { return -1; }
  LWFileBrowserItem* fileBrowserItemAtIndex(int i) override { return items[i].get(); }
  void selectedItemChangedInFileBrowser(LWFileBrowser*) override { changes++; }
  void doubleClickedItem() override { doubleClicks++; }
  void fileBrowserNeedsImageOfItem(LWFileBrowserItem*) override {}
};

}  // namespace

class TemplateChooserTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  // The document controller is given a pointer to this maker, so it is a member that lives through
  // all tests. It records the requests to make documents instead of opening any.
  apptest::FakeMaker maker;

  fs::path templates() const { return account->supportFolder() / "Templates"; }

 private slots:
  // Runs once before all tests, while init() runs before each of them.
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    account = std::make_unique<apptest::FreshAccount>();
    pf::UserDefaults::standardUserDefaults()->setBool(true, LWTemplateManager::DidMigrateTemplatesKey);
    LWTavrenDocumentController::registerDefaults();
    // Forgets the requests of the previous test, since the tests compare their exact number.
    maker = {};
    LWTavrenDocumentController::sharedDocumentController()->setDocumentMaker(&maker);
    // Alerts are swallowed so that no dialog can hold up a test. This also replaces a presenter
    // left by the test before, which may refer to that test's local variables.
    LWTavrenDocumentController::sharedDocumentController()->setAlertPresenter([](const QString&, const QString&) {});
    // The manager is shared by all tests, so it has to be told that the templates folder is now
    // that of a new account.
    LWTemplateManager::sharedManager()->didModifyTemplates();
  }
  void cleanup() {
    auto* documents = LWTavrenDocumentController::sharedDocumentController();
    while (!documents->documents().empty()) {
      // The reference keeps the document alive after removeDocument() takes it off the list, so
      // that close() can still be called on it. The loop ends because each pass shortens the list.
      pf::Ref<LWAppDocument> d = documents->documents().back();
      documents->removeDocument(d.get());
      d->close();
    }
  }

  void gridColumnsCellsAndArrowKeys() {
    QCOMPARE(LWFileBrowser::numOfItemsPerRowForWidth(400), 2);
    // Narrower than the 196 pixels from one column to the next (206 - 10, below), yet there is
    // still one column.
    QCOMPARE(LWFileBrowser::numOfItemsPerRowForWidth(150), 1);
    QScrollArea area;
    // The scroll area takes its frame on both sides and the browser its left margin, so these are
    // added to arrive at a browser exactly 400 wide.
    area.resize(400 + LWFileBrowser::LeftMargin + 2 * area.frameWidth(), 300);
    auto* browser = new LWFileBrowser;
    area.setWidget(browser);
    Items five(5);
    browser->setDataSource(&five);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    browser->reloadData();
    QCOMPARE(browser->width(), 400);
    QCOMPARE(browser->rectOfItem(0).x(), 10);
    QCOMPARE(browser->rectOfItem(1).x(), 206);
    // Five items in two columns need three rows, the last one half empty.
    QCOMPARE(browser->height(), 678);
    // Left from the first item beeps and keeps it; right from a row's end goes to the next row's start.
    browser->selectItemWithIndex(0);
    // The arguments are the steps in rows and in columns.
    browser->adjustSelection(0, -1);
    QCOMPARE(browser->selectedItemIndex(), 0);
    browser->adjustSelection(0, 1);
    browser->adjustSelection(0, 1);
    // From 0 to 1 and on to 2: with two columns, item 2 begins the second row.
    QCOMPARE(browser->selectedItemIndex(), 2);
    // Down from item 3 to the last row's only item.
    browser->selectItemWithIndex(3);
    // Item 3 is in row 1, column 1. Straight below it would be index 5, which does not exist, so
    // the selection goes to the last item, 4.
    browser->adjustSelection(1, 0);
    QCOMPARE(browser->selectedItemIndex(), 4);
    // A click on an empty cell keeps the selection but is told; a double click there opens nothing.
    const int before = five.changes;
    // rectOfItem() also gives the place of index 5, the empty cell beside item 4.
    QTest::mouseDClick(browser, Qt::LeftButton, {}, browser->rectOfItem(5).center());
    QCOMPARE(browser->selectedItemIndex(), 4);
    QVERIFY(five.changes > before);
    QCOMPARE(five.doubleClicks, 0);
    QTest::mouseDClick(browser, Qt::LeftButton, {}, browser->rectOfItem(1).center());
    QCOMPARE(browser->selectedItemIndex(), 1);
    QCOMPARE(five.doubleClicks, 1);
  }

  void folderRowsAndSelectionByIdentifier() {
    LWFileBrowserController controller;
    controller.setShowsRecentDocuments(true);
    controller.reloadData();
    // No user folder and no recent document: "CUSTOM" ends the list.
    QCOMPARE(controller.rowTitles().mid(0, 2), QStringList({"DEFAULT", "All"}));
    // Titles in between are not compared; it matters that no folder follows the "CUSTOM" title.
    QCOMPARE(controller.rowTitles().last(), QString("CUSTOM"));
    // An identifier is made of the source, the folder and the template, as source:folder/template.
    // Here the folder part is "default", and this becomes the selected subfolder.
    controller.selectItemWithID("factory:default/default");
    QCOMPARE(controller.selectedSubfolderID(), pf::String("default"));
    QCOMPARE(controller.selectedItemID(), pf::String("factory:default/default"));
    QCOMPARE(controller.fileNameField()->text(), QString("Blank Document"));
    // A user template whose folder is gone: all templates, the first item.
    controller.selectItemWithID("user:Gone/Memo.tavtem");
    QCOMPARE(controller.selectedSubfolderID(), pf::String("all"));
    QCOMPARE(controller.fileBrowser()->selectedItemIndex(), 0);
    // A group title cannot be selected.
    controller.folderList()->setCurrentRow(0);
    // Row 0 is the title "DEFAULT", so the folder selected before stays.
    QCOMPARE(controller.selectedSubfolderID(), pf::String("all"));
  }

  void selectionSurvivesAChangeOfTheTemplatesFolder() {
    package(templates() / "My Templates" / "B.tavtem");
    package(templates() / "My Templates" / "C.tavtem");
    // The packages were written straight to disk, so the manager has to be told to look again.
    LWTemplateManager::sharedManager()->didModifyTemplates();
    LWFileBrowserController controller;
    controller.reloadData();
    controller.selectItemWithID("user:My Templates/C.tavtem");
    QCOMPARE(controller.selectedSubfolderID(), pf::String("My Templates"));
    // B has index 0 and C index 1.
    QCOMPARE(controller.fileBrowser()->selectedItemIndex(), 1);
    // Another template saved into the folder: the same template stays selected.
    package(templates() / "My Templates" / "A.tavtem");
    // The controller is not reloaded by the test: the manager's notice alone must bring its list
    // up to date.
    LWTemplateManager::sharedManager()->didModifyTemplates();
    QCOMPARE(controller.selectedSubfolderID(), pf::String("My Templates"));
    QCOMPARE(controller.selectedItemID(), pf::String("user:My Templates/C.tavtem"));
    // Three items show that the new package was really taken in, so the selection has been kept
    // through an actual change.
    QCOMPARE(controller.fileBrowser()->numberOfItems(), 3);
  }

  void theDefaultMarkFollowsTheCheckbox() {
    LWFileBrowserController controller;
    controller.reloadData();
    controller.setDefaultTemplateID(LWTavrenDocumentController::FactoryDefaultTemplateID);
    controller.selectItemWithID(LWTavrenDocumentController::FactoryDefaultTemplateID);
    QCOMPARE(controller.indexOfDefaultItem(), 0);
    QVERIFY(controller.makeDefaultCheckbox()->isChecked());
    // A default set by the program does not count as assigned; the click on the checkbox below
    // does.
    QVERIFY(!controller.didAssignDefaultTemplate());
    controller.makeDefaultCheckbox()->click();
    // Unchecking the box on the default template leaves no default at all: no marked item and a
    // null identifier.
    QCOMPARE(controller.indexOfDefaultItem(), -1);
    QVERIFY(controller.defaultTemplateID().isNull());
    QVERIFY(controller.didAssignDefaultTemplate());
  }

  void theDividerKeepsBothPanesUsable() {
    // The left pane is not made narrower than 110, so 105 is raised to it.
    QCOMPARE(LWFileBrowserController::constrainedSplitPosition(105, 800, 1, 0), 110);
    // The right pane has a minimum too: with 1 for the divider, 300 - 1 - 149 leaves it 150.
    QCOMPARE(LWFileBrowserController::constrainedSplitPosition(200, 300, 1, 0), 149);
    // 128 lies close to the position 120 given last and is drawn to it.
    QCOMPARE(LWFileBrowserController::constrainedSplitPosition(128, 800, 1, 120), 120);
  }

  void picturesAreFilledInAfterTheFirstPaint() {
    package(templates() / "Pictures" / "Red.tavtem", Qt::red);
    LWTemplateManager::sharedManager()->didModifyTemplates();
    LWFileBrowserController controller;
    controller.resize(700, 500);
    controller.reloadData();
    controller.selectItemWithID("user:Pictures/Red.tavtem");
    controller.show();
    QVERIFY(QTest::qWaitForWindowExposed(&controller));
    LWFileBrowserItem* item = controller.selectedItem();
    QVERIFY(item);
    // Waits for both: the picture is there and the controller has finished making images, so
    // nothing changes while the checks below run.
    QTRY_VERIFY(item->imageIfMade() && !controller.isMakingImages());
    // The picture comes from the package and was not made from its content.
    QVERIFY(item->imageIsCustom());
    QCOMPARE(item->imageIfMade()->size(), QSize(64, 32));
    // The picture is on the screen: red in the middle of the cell's picture box.
    QTRY_COMPARE_WITH_TIMEOUT(
        controller.fileBrowser()->grab().toImage().pixelColor(controller.fileBrowser()->rectOfItem(0).topLeft() +
                                                              QPoint(98, 106)),
        QColor(Qt::red), 5000);
    // Around the cells: the template browser's background as the preferences chose it.
    const QImage shown = controller.fileBrowser()->grab().toImage();
    // Three pixels in from the bottom right corner, away from the single cell.
    QCOMPARE(shown.pixelColor(shown.width() - 3, shown.height() - 3),
             LWTavrenUIColorManager::sharedManager()
                 ->defaultColorForType(LWTavrenUIColorManager::TemplateBrowserBackgroundColorType)
                 .color());
  }

  void theChooserOpensTheTemplateAndRemembersIt() {
    // Kept to compare with the path that the maker is asked to open.
    const fs::path memo = package(templates() / "Work" / "Memo.tavtem");
    LWTemplateManager::sharedManager()->didModifyTemplates();
    // Must be stored before the window is created and shown, which then selects this template
    // again.
    pf::UserDefaults::standardUserDefaults()->setString("user:Work/Memo.tavtem",
                                                        LWOpenTemplateWindow::LastChosenTemplateIDKey);
    auto window = pf::make<LWOpenTemplateWindow>();
    window->show();
    QCOMPARE(window->browserController()->selectedItemID(), pf::String("user:Work/Memo.tavtem"));
    QVERIFY(window->openButtonControl()->isEnabled());
    // Made the default with the checkbox, then opened: File > New makes documents from it from now on.
    window->browserController()->makeDefaultCheckbox()->click();
    window->openButtonControl()->click();
    // Opening a template closes the chooser.
    QVERIFY(!window->window()->isVisible());
    QCOMPARE(maker.requests.size(), size_t(1));
    QCOMPARE(maker.requests[0].path, memo);
    // The click on the checkbox takes effect once the template is opened: both the behaviour for
    // new documents and the default template are now stored.
    QCOMPARE(LWTavrenDocumentController::newDocumentBehavior(), int64_t(1));
    QCOMPARE(LWTavrenDocumentController::defaultTemplateID(), pf::String("user:Work/Memo.tavtem"));
    QCOMPARE(pf::UserDefaults::standardUserDefaults()->stringForKey(LWOpenTemplateWindow::LastChosenSubfolderIDKey),
             pf::String("Work"));
    // A template gone: nothing opens and the alert is shown.
    QString alert;
    LWTavrenDocumentController::sharedDocumentController()->setAlertPresenter(
        [&](const QString& title, const QString& text) { alert = title + " " + text; });
    window->show();
    // Removed after the window is shown and without telling the manager, so the chooser still
    // offers the template and the failure comes when it is opened.
    fs::remove_all(memo);
    window->openButtonControl()->click();
    QVERIFY2(alert.contains("Could not open template."), qPrintable(alert));
    // Still the one request from the first opening.
    QCOMPARE(maker.requests.size(), size_t(1));
  }

  void theBrowserSheetChoosesWithoutOpening() {
    LWTemplateBrowserSheet sheet(LWTavrenDocumentController::FactoryDefaultTemplateID);
    QCOMPARE(sheet.choosenTemplateID(), pf::String(LWTavrenDocumentController::FactoryDefaultTemplateID));
    QVERIFY(!sheet.browserController()->showsRecentDocuments());
    // Calls the button's action directly, without showing the sheet.
    sheet.chooseButton();
    QVERIFY(sheet.didChoose());
    // Choosing only records the template: the maker, emptied in init(), has received no request.
    QVERIFY(maker.requests.empty());
  }
};

QTEST_MAIN(TemplateChooserTest)
#include "TemplateChooserTest.moc"
