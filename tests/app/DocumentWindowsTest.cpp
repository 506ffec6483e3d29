// Documents through the application's own path: the document controller with the application's document maker
// opens the sample document in its window with the main menu, pages through it and saves it; a damaged file is
// named in an alert with the reason and opens nothing; a new document comes untitled from the factory template.
#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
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
#include "editing/LWEditableTextModel.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/text/LWObjectCharacters.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "views/LWDocumentWindow.h"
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
    QCOMPARE(window->menuBar()->actions().size(), 7);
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
