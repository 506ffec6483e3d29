// Documents through the application's own path: the document controller with the application's document maker
// opens the sample document in its window with the main menu, pages through it and saves it; a damaged file is
// named in an alert with the reason and opens nothing; a new document comes untitled from the factory template.
#include <QMenuBar>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "views/LWDocumentWindow.h"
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
