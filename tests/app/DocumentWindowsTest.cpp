// Documents through the application's own path: the document controller with the application's document maker
// opens the sample document in its window with the main menu, pages through it and saves it; a damaged file is
// named in an alert with the reason and opens nothing; a new document comes untitled from the factory template; the
// Table menu and the table palette act on the front document's table.
#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "model/notes/LWNote.h"
#include "editing/LWEditableTextModel.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "platform/ui/RunLoopQt.h"
#include "ui/palettes/LWTPaletteSystem.h"
#include "views/LWDocumentPanels.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTablePalette.h"
#include "storage/LWTavrenDocumentAlerts.h"
#include "views/LWTextDocumentView.h"

namespace fs = std::filesystem;

class DocumentWindowsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  std::unique_ptr<LWTavrenAppController> menus;
  LWTavrenDocumentMaker maker;
  QStringList alerts;
  // The application's controller: the documents' own commands (saving) report through it.
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();

  // The next modal alerts answered, one after the other as each comes up, with the buttons of these object names
  // ("save", "dontSave", "cancel"); the alerts' texts are kept in asked.
  QStringList asked;
  void answerNextAlert(const QString& button) { answerNextAlerts({button}); }
  void answerNextAlerts(QStringList buttons) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timer, buttons]() mutable {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->property("answered").toBool()) return;
      box->setProperty("answered", true);
      asked << box->text();
      if (auto* b = box->findChild<QPushButton*>(buttons.takeFirst())) b->click();
      if (buttons.isEmpty()) timer->deleteLater();
    });
    timer->start(10);
  }
  // A saved document of the account's own, opened in its window.
  pf::Ref<LWAppDocument> openSaved(const fs::path& file) {
    if (!fs::exists(file)) {
      pf::Ref<LWTavrenDocument> made = pf::make<LWTavrenDocument>();
      made->typeStringAtSelection(pf::String(u"Saved words."));
      if (!made->saveDocumentAs(file, nullptr)) return nullptr;
    }
    return controller->openDocumentPresentingErrors(file);
  }
  static std::string textIn(const fs::path& file) {
    pf::Ref<LWTavrenDocument> read = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), nullptr);
    return read ? std::string(read->textModel()->text()->string().utf8()) : std::string("unreadable");
  }

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    account = std::make_unique<apptest::FreshAccount>();
    menus = std::make_unique<LWTavrenAppController>();
    controller->setDocumentMaker(&maker);
    alerts.clear();
    controller->setAlertPresenter([this](const QString&, const QString& text) { alerts << text; });
  }
  void cleanup() {
    std::vector<pf::Ref<LWAppDocument>> open = controller->documents();
    for (const auto& d : open) {
      controller->removeDocument(d.get());
      d->close();
    }
    controller->setDocumentMaker(nullptr);
    controller->setAlertPresenter(nullptr);
    menus.reset();
  }

  void theSampleOpensInItsWindowAndSaves() {
    // The shipped sample, saved as a zipped document of the account's own.
    const fs::path sample = account->root() / "Sample.tavren";
    {
      pf::Ref<pf::Error> error;
      pf::Ref<LWTavrenDocument> shipped = LWTavrenDocument::documentWithContentsOfFile(
          fs::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren", pf::String(), &error);
      QVERIFY(shipped && shipped->saveDocumentAs(sample, &error));
    }
    pf::Ref<LWAppDocument> document = controller->openDocumentPresentingErrors(sample);
    QVERIFY2(document, qPrintable(alerts.join('\n')));
    auto* window = qobject_cast<LWDocumentWindow*>(document->window());
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle().remove("[*]"), QString("Sample"));
    QCOMPARE(window->menuBar()->actions().size(), 12);
    QVERIFY(window->documentView()->pageViews().size() >= 5);
    // Paging goes to the document's window.
    window->resize(900, 700);
    QVERIFY(document->respondsToAction("lastPage:"));
    document->performAction("lastPage:");
    QCOMPARE(window->documentView()->getVisiblePageIndex(), int32_t(window->documentView()->pageViews().size() - 1));
    // Saving writes the package again, and it opens again.
    const auto before = fs::last_write_time(sample);
    document->performAction("saveDocument:");
    QVERIFY2(alerts.isEmpty(), qPrintable(alerts.join('\n')));
    QVERIFY(fs::last_write_time(sample) >= before);
    document->close();
    controller->removeDocument(document.get());
    QVERIFY(controller->openDocumentPresentingErrors(sample));
  }

  // Window > Statistics shows the statistics palette in its heap, counting the front document; while another tab of
  // its heap is selected an edit does not make it count, and selecting its tab again counts at once.
  void theStatisticsPaletteCountsOnlyWhileShown() {
    const fs::path sample = fs::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren";
    pf::Ref<LWAppDocument> document = controller->openDocumentPresentingErrors(sample);
    QVERIFY2(document, qPrintable(alerts.join('\n')));
    menus->itemForAction("showStatisticsPanel:")->trigger();
    LWTPaletteSystem& palettes = LWTPaletteSystem::shared();
    LWTPalette* statistics = palettes.palette("statistics");
    QVERIFY(palettes.manager().isPaletteShown(statistics));
    LWStatisticsPanel* panel = LWStatisticsPanel::existingPanel();
    QVERIFY(panel && panel->isVisible());
    QTRY_VERIFY(!panel->valueOf("words").isEmpty());
    const qlonglong words = QLocale().toLongLong(panel->valueOf("words"));
    QVERIFY(words > 3000);
    // Another tab of the heap selected: typing leaves the count as it was; selecting the tab again counts.
    LWTPaletteHeap* heap = palettes.manager().heapForPalette(statistics);
    heap->setSelectedPalette(palettes.palette("table"));
    QVERIFY(!panel->isVisible());
    LWTavrenDocument* tavren = document->tavrenDocument();
    tavren->typeStringAtSelection(pf::String(u"More words "));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCOMPARE(panel->valueOf("words"), QLocale().toString(qlonglong(words)));
    heap->setSelectedPalette(statistics);
    QTRY_COMPARE(panel->valueOf("words"), QLocale().toString(qlonglong(words + 2)));
    tavren->undo();
  }

  // A picture file of the Insert menu's folder goes into the front document at the caret, one undo step; without a
  // document the item is disabled.
  void anInsertMenuFileItemPutsItsPictureInTheFrontDocument() {
    const fs::path items = account->supportFolder() / "Insert Menu Items";
    fs::create_directories(items);
    QImage picture(QSize(12, 8), QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(QString::fromStdString((items / "Green.png").string())));
    menus->awakeFromNib();
    LWTavrenApplicationDelegate delegate;
    delegate.setupInsertMenuItems();
    QAction* item = nullptr;
    for (QAction* a : menus->insertMenu()->actions())
      if (a->text() == "Green.png") item = a;
    QVERIFY(item);
    menus->validateMenus();
    QVERIFY(!item->isEnabled());
    pf::Ref<LWAppDocument> document = controller->openDocumentPresentingErrors(
        fs::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren");
    QVERIFY2(document, qPrintable(alerts.join('\n')));
    LWTavrenDocument* tavren = document->tavrenDocument();
    QVERIFY(tavren);
    const std::u16string before(tavren->textModel()->text()->string().view());
    menus->validateMenus();
    QVERIFY(item->isEnabled());
    item->trigger();
    const std::u16string after(tavren->textModel()->text()->string().view());
    QCOMPARE(after.size(), before.size() + 1);
    QCOMPARE(std::count(after.begin(), after.end(), char16_t(kLWInlineImageCharacter)),
             std::count(before.begin(), before.end(), char16_t(kLWInlineImageCharacter)) + 1);
    tavren->lwUndoManager()->closeAllOpenGroups();
    tavren->undo();
    QCOMPARE(std::u16string(tavren->textModel()->text()->string().view()), before);
  }

  // The Insert menu's characters and breaks go into the front document at the caret, each one undo step.
  void insertMenuCharactersAndBreaksGoIntoTheFrontDocument() {
    menus->awakeFromNib();
    LWTavrenApplicationDelegate delegate;
    delegate.setupSpacialCharacterMenu();
    pf::Ref<LWAppDocument> document = controller->openDocumentPresentingErrors(
        fs::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren");
    QVERIFY2(document, qPrintable(alerts.join('\n')));
    LWTavrenDocument* tavren = document->tavrenDocument();
    auto text = [&] { return std::u16string(tavren->textModel()->text()->string().view()); };
    const std::u16string before = text();
    auto item = [&](const char* field, int index) {
      return menus->insertMenu()->findChild<QMenu*>(field)->actions().at(index);
    };
    const struct {
      QAction* item;
      char16_t character;
    } rows[] = {{item("hyphenAndDash", 5), 0x2014},      {item("space", 0), 0x00A0},
                {item("pageVariables", 0), 0xF800},     {item("documentVariables", 3), 0xF7FC},
                {item("controlCharacters", 6), 0x2028}, {item("controlCharacters", 3), 0xF503}};
    for (const auto& row : rows) {
      menus->validateMenus();
      QVERIFY2(row.item->isEnabled(), qPrintable(row.item->text()));
      const std::u16string was = text();
      row.item->trigger();
      const std::u16string now = text();
      QCOMPARE(now.size(), was.size() + 1);
      QCOMPARE(std::count(now.begin(), now.end(), row.character), std::count(was.begin(), was.end(), row.character) + 1);
      tavren->lwUndoManager()->closeAllOpenGroups();
    }
    for (size_t i = 0; i < std::size(rows); i++) tavren->undo();
    QCOMPARE(text(), before);
  }

  // The Notes menu shows the front document's note streams, each inserting a note of its stream (one undo step),
  // with the stream's shortcut; without a document only its disabled Edit note attributes... item.
  void theNotesMenuInsertsANoteOfTheFrontDocumentsStream() {
    menus->awakeFromNib();
    menus->validateMenus();
    QMenu* notes = menus->noteMenu();
    QVERIFY(notes);
    QCOMPARE(notes->actions().first()->text(), QString("Edit note attributes..."));
    QVERIFY(!notes->actions().first()->isEnabled());
    QVERIFY(notes->findChild<QAction*>("tavrenNextNote:"));
    pf::Ref<LWAppDocument> document = controller->openDocumentPresentingErrors(
        fs::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren");
    QVERIFY2(document, qPrintable(alerts.join('\n')));
    LWTavrenDocument* tavren = document->tavrenDocument();
    LWNoteStreamContainer* container = tavren->textModel()->noteStreamContainer();
    QVERIFY(container && !container->streams().empty());
    LWNoteStream* stream = container->streams().back().get();
    stream->setShortcut(pf::String(u"E"));
    menus->validateMenus();
    QStringList titles;
    for (QAction* item : notes->actions()) titles << (item->isSeparator() ? QString("-") : item->text());
    QStringList expected;
    for (const pf::Ref<LWNoteStream>& s : container->streams()) expected << QString::fromStdString(s->name().utf8());
    expected << "-" << "Edit note attributes..." << "-" << "Next Note";
    QCOMPARE(titles.mid(0, expected.size()), expected);
    QAction* item = notes->actions().at(int(container->streams().size()) - 1);
    QCOMPARE(item->shortcut(), QKeySequence("Ctrl+Alt+E"));
    QVERIFY(item->isEnabled());
    const uint32_t before = tavren->textModel()->text()->length();
    item->trigger();
    QVERIFY(tavren->textModel()->text()->length() > before);
    tavren->lwUndoManager()->closeAllOpenGroups();
    tavren->undo();
    QCOMPARE(tavren->textModel()->text()->length(), before);
    // A stream renamed shows its new name the next time the menus follow the document.
    stream->setName(pf::String(u"Glosses"));
    menus->validateMenus();
    QCOMPARE(notes->actions().at(int(container->streams().size()) - 1)->text(), QString("Glosses"));
  }

  // The Table menu acts on the front document's table: its items are enabled as the editor in the table can act,
  // a row selected from it merges into one cell, one undo step; Format > Table… shows the table palette's window,
  // whose client is the editor of that table.
  void theTableMenuAndPaletteActOnTheFrontDocumentsTable() {
    menus->awakeFromNib();
    LWTavrenApplicationDelegate delegate;
    delegate.buildPalettesMenu();
    pf::Ref<LWAppDocument> document = controller->openDocumentPresentingErrors(
        fs::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren");
    QVERIFY2(document, qPrintable(alerts.join('\n')));
    LWTavrenDocument* tavren = document->tavrenDocument();
    QVERIFY(tavren);
    menus->validateMenus();
    QVERIFY(!menus->itemForAction("tavrenAddTableRow:")->isEnabled());
    QVERIFY(menus->itemForAction("showTablePalette:")->isEnabled());
    QVERIFY(tavren->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                            *LWDocumentPart::mainColumnPart(), 0));
    const uint32_t table = tavren->insertTable(2, 3, false);
    QVERIFY(table != pf::NotFound);
    tavren->lwUndoManager()->closeAllOpenGroups();
    auto cellsOfRow = [&](uint32_t row) {
      auto* piece = pf::cast<LWTable>(tavren->textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey, row));
      return piece ? piece->cells().size() : size_t(0);
    };
    menus->validateMenus();
    QVERIFY(menus->itemForAction("tavrenAddTableRow:")->isEnabled());
    QVERIFY(!menus->itemForAction("tavrenMergeCells:")->isEnabled());
    menus->itemForAction("tavrenSelectTableRow:")->trigger();
    menus->validateMenus();
    QVERIFY(menus->itemForAction("tavrenMergeCells:")->isEnabled());
    menus->itemForAction("tavrenMergeCells:")->trigger();
    tavren->lwUndoManager()->closeAllOpenGroups();
    QCOMPARE(cellsOfRow(table), size_t(1));
    QCOMPARE(cellsOfRow(table + 1), size_t(3));
    tavren->undo();
    QCOMPARE(cellsOfRow(table), size_t(3));

    menus->itemForAction("showTablePalette:")->trigger();
    LWTablePalette* palette = LWTablePalette::existingPalette();
    QVERIFY(palette && palette->window()->isVisible());
    QCOMPARE(palette->window()->objectName(), QString("paletteGroupWindow"));
    QVERIFY(palette->frontClient() == tavren->tableUIClient());
    delete palette;
  }

  // A long document's window paints its first page before any step of the rest of the layout: the paint finds
  // only the pages the opening laid out, and the rest follows in the passes after it.
  void aLongDocumentsFirstPageIsPaintedBeforeTheRestIsLaidOut() {
    pf::QtRunLoop loop;
    const fs::path file = account->root() / "Long.tavren";
    {
      pf::Ref<LWTavrenDocument> made = pf::make<LWTavrenDocument>();
      std::u16string text;
      for (int i = 0; i < 600; i++) text += u"The quick brown fox jumps over the lazy dog, שלום עולם, again.\r";
      made->typeStringAtSelection(pf::String(text));
      // Saved with the caret at the start: the window opens on the first page.
      made->selectTextLocationRange(LWTextLocationRange{}, *LWDocumentPart::mainColumnPart(), 0);
      QVERIFY(made->saveDocumentAs(file, nullptr));
    }
    struct FirstPagePaint final : QObject {
      int pagesAtPaint = -1;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && pagesAtPaint < 0 && watched->inherits("LWPageView")) {
          auto* controller = LWTavrenDocumentController::sharedDocumentController();
          for (const auto& d : controller->documents())
            if (d->tavrenDocument()) pagesAtPaint = int(d->tavrenDocument()->pageCount());
        }
        return false;
      }
    } probe;
    qApp->installEventFilter(&probe);
    pf::Ref<LWAppDocument> document = controller->openDocumentPresentingErrors(file);
    qApp->removeEventFilter(&probe);
    QVERIFY2(document, qPrintable(alerts.join('\n')));
    LWTavrenDocument* opened = document->tavrenDocument();
    QCOMPARE(probe.pagesAtPaint, int(LWTavrenDocument::kFirstPagesShown));
    QVERIFY(!opened->isLaidOutCompletely());
    QTRY_VERIFY_WITH_TIMEOUT(opened->isLaidOutCompletely(), 20000);
    QVERIFY(opened->pageCount() > LWTavrenDocument::kFirstPagesShown);
  }

  void aDamagedFileOpensNothingAndIsNamed() {
    const fs::path damaged = account->root() / "Damaged.tavren";
    {
      static const char bytes[] = "PK\x03\x04 not really a zip archive";
      std::ofstream(damaged, std::ios::binary).write(bytes, sizeof bytes - 1);
    }
    const auto size = fs::file_size(damaged);
    QVERIFY(!controller->openDocumentPresentingErrors(damaged));
    QVERIFY(controller->documents().empty());
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts[0].contains("Damaged.tavren") && alerts[0].contains("zip"), qPrintable(alerts[0]));
    QCOMPARE(fs::file_size(damaged), size);
  }

  // An old file that cannot be converted: "Replace Existing File" says why in the "Can't convert file" alert and
  // the file stays; a file of another kind is refused for what it is, named in the alert, with no question.
  void anOldFileThatCannotBeConvertedSaysWhy() {
    const fs::path old = account->root() / "Letter.tvd";
    std::ofstream(old, std::ios::binary) << std::string("\x04\x0bstreamtyped garbage", 21);
    QStringList boxes;
    // Answers each modal box as it comes (Replace on the question, OK on the alert) and notes its text.
    QTimer answering;
    answering.setInterval(20);
    connect(&answering, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      boxes << box->text();
      for (QAbstractButton* button : box->buttons())
        if (button->text() == "Replace Existing File" || button->text() == "OK") return button->click();
    });
    answering.start();
    QVERIFY(!controller->openDocumentPresentingErrors(old));
    QCOMPARE(boxes, QStringList({LWTavrenDocumentAlertPresenter::kOldFormatMessage,
                                 LWTavrenDocumentAlertPresenter::kCantConvertFileParseMessage}));
    QVERIFY(alerts.isEmpty());
    QVERIFY(fs::exists(old));
    QVERIFY(!fs::exists(account->root() / "Letter.tavren"));

    const fs::path other = account->root() / "Notes.xyz";
    std::ofstream(other, std::ios::binary) << "just some words";
    boxes.clear();
    QVERIFY(!controller->openDocumentPresentingErrors(other));
    answering.stop();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts[0].contains("Notes.xyz") && alerts[0].contains("not a document"), qPrintable(alerts[0]));
    QVERIFY(controller->documents().empty());
  }

  // Close with unsaved changes asks Save, Don't Save or Cancel: Cancel keeps the document open and edited, Don't
  // Save closes it and leaves the file as it was, Save writes the changes; a document without changes closes at once.
  void closingAnEditedDocumentAsksAboutItsChanges() {
    menus->awakeFromNib();
    const fs::path file = account->root() / "work500.tavren";
    pf::Ref<LWAppDocument> document = openSaved(file);
    QVERIFY(document);
    const std::string saved = textIn(file);
    document->tavrenDocument()->typeStringAtSelection(pf::String(u"Unsaved. "));
    QVERIFY(document->isDocumentEdited());
    QVERIFY(document->window()->isWindowModified());

    answerNextAlert("cancel");
    menus->itemForAction("performClose:")->trigger();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains("work500"), qPrintable(asked[0]));
    QCOMPARE(controller->documents().size(), size_t(1));
    QVERIFY(document->window() && document->window()->isVisible());
    QVERIFY(document->isDocumentEdited());

    answerNextAlert("dontSave");
    menus->itemForAction("performClose:")->trigger();
    QVERIFY(controller->documents().empty());
    QCOMPARE(textIn(file), saved);

    document = openSaved(file);
    QVERIFY(document);
    document->tavrenDocument()->typeStringAtSelection(pf::String(u"Kept. "));
    answerNextAlert("save");
    menus->itemForAction("performClose:")->trigger();
    QVERIFY(controller->documents().empty());
    QVERIFY2(textIn(file).find("Kept. ") != std::string::npos, textIn(file).c_str());

    // The window's close button asks the same.
    document = openSaved(file);
    QVERIFY(document);
    document->tavrenDocument()->typeStringAtSelection(pf::String(u"Again. "));
    answerNextAlert("cancel");
    QVERIFY(!document->window()->close());
    QVERIFY(document->window()->isVisible());
    answerNextAlert("dontSave");
    QVERIFY(document->window()->close());
    QTRY_VERIFY(controller->documents().empty());
    QVERIFY(textIn(file).find("Again. ") == std::string::npos);

    // Nothing to save: no question.
    asked.clear();
    document = openSaved(file);
    QVERIFY(document);
    menus->itemForAction("performClose:")->trigger();
    QVERIFY(controller->documents().empty());
    QVERIFY(asked.isEmpty());
  }

  // Quitting asks about every edited document, the front one first; a cancel stops the quit with every document
  // still open.
  void quittingAsksAboutEveryEditedDocumentAndACancelStopsIt() {
    const fs::path first = account->root() / "first.tavren", second = account->root() / "second.tavren";
    pf::Ref<LWAppDocument> a = openSaved(first), b = openSaved(second);
    QVERIFY(a && b);
    a->tavrenDocument()->typeStringAtSelection(pf::String(u"First changes. "));
    b->tavrenDocument()->typeStringAtSelection(pf::String(u"Second changes. "));
    answerNextAlert("cancel");
    QVERIFY(!controller->closeAllDocumentsForQuitting());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(controller->documents().size(), size_t(2));
    QVERIFY(a->window()->isVisible() && b->window()->isVisible());

    asked.clear();
    answerNextAlerts({"save", "dontSave"});
    QVERIFY(controller->closeAllDocumentsForQuitting());
    QCOMPARE(asked.size(), 2);
    // The documents stay listed for the documents to reopen; their windows are gone.
    QCOMPARE(controller->documents().size(), size_t(2));
    const bool firstSaved = textIn(first).find("First changes. ") != std::string::npos;
    const bool secondSaved = textIn(second).find("Second changes. ") != std::string::npos;
    QVERIFY(firstSaved != secondSaved);
  }

  // Documents a killed run left in their backups are offered at launch and open as untitled copies of their names,
  // edited; discarded, their backups go.
  void documentsNotClosedCleanlyAreRecoveredAtLaunch() {
    pf::UserDefaults::standardUserDefaults()->setBool(true, "lwAutoBackupEnabled");
    {
      pf::Ref<LWTavrenDocument> lost = pf::make<LWTavrenDocument>();
      lost->typeStringAtSelection(pf::String(u"Typed before the crash."));
      lost->performAutoBackup();
      QVERIFY(lost->finishBackgroundWrites());
      // The process goes without closing it.
    }
    QStringList offered;
    controller->setRecoveryChooser([&](const QStringList& names) {
      offered = names;
      return LWTavrenDocumentController::RecoveryChoice::Open;
    });
    QCOMPARE(controller->recoverDocumentsAtLaunch(), size_t(1));
    QCOMPARE(offered.size(), 1);
    QVERIFY2(offered[0].startsWith("Untitled"), qPrintable(offered[0]));
    QCOMPARE(controller->documents().size(), size_t(1));
    pf::Ref<LWAppDocument> recovered = controller->documents().front();
    QVERIFY(recovered->window()->isVisible());
    QVERIFY(recovered->isDocumentEdited());
    QVERIFY(recovered->fileURL().empty());
    QVERIFY(std::string(recovered->tavrenDocument()->textModel()->text()->string().utf8()).find("Typed before the crash.") !=
            std::string::npos);
    // Closed without saving, it is not offered again.
    answerNextAlert("dontSave");
    QVERIFY(recovered->shouldCloseDocument());
    controller->removeDocument(recovered.get());
    recovered->close();
    QVERIFY(LWTavrenDocument::recoverableBackups().empty());

    // Discarded.
    {
      pf::Ref<LWTavrenDocument> lost = pf::make<LWTavrenDocument>();
      lost->typeStringAtSelection(pf::String(u"Lost again."));
      lost->performAutoBackup();
      QVERIFY(lost->finishBackgroundWrites());
    }
    controller->setRecoveryChooser([](const QStringList&) { return LWTavrenDocumentController::RecoveryChoice::Discard; });
    QCOMPARE(controller->recoverDocumentsAtLaunch(), size_t(0));
    QVERIFY(LWTavrenDocument::recoverableBackups().empty());
    controller->setRecoveryChooser(nullptr);
  }

  void aNewDocumentIsUntitledFromTheFactoryTemplate() {
    pf::Ref<pf::Error> error;
    pf::Ref<LWAppDocument> document = controller->openUntitledDocumentAndDisplay(true, &error);
    QVERIFY2(document, error ? error->description().utf8().c_str() : "no error");
    QVERIFY(document->fileURL().empty());
    QVERIFY(document->window()->isVisible());
    QCOMPARE(document->displayName(), pf::String("Untitled"));
  }
};

QTEST_MAIN(DocumentWindowsTest)
#include "DocumentWindowsTest.moc"
