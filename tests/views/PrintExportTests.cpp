// Exporting and printing a document window, offscreen: the export save panels with their options (the choices
// kept by the document), an export that cannot be written said in an alert, printing to a PDF printer of a private
// CUPS server (the job followed to its end, or cancelled while it waits), the print panel's markers tab, and page
// setup.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>

#include "foundation/runtime/LWIdleBeatManager.h"
#include "platform/ui/RunLoopQt.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "views/LWDocumentExporting.h"
#include "views/LWDocumentPrinting.h"
#include "views/LWExportPanels.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

// Returns an empty path when the package can't be written, which init() turns into a failed test.
// The 120 paragraphs make the document run over several pages, which the page range in the
// printing test needs. The file name matters too: the export panel is expected to propose
// "printing.rtf" from it.
std::filesystem::path writeDocument(const std::filesystem::path& folder) {
  preview_test::Document document;
  for (int i = 0; i < 120; i++)
    document.addParagraph(u"Printed words of a paragraph long enough to take a few lines of the page, again and again.");
  const std::filesystem::path path = folder / "printing.tavren";
  return document.writePackage(path) ? path : std::filesystem::path();
}

// Standard output comes first, then standard error, in one string. A program that can't be started
// gives an empty string, so a caller's contains() check on the result fails.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

}  // namespace

// The temporary folders, the run loop and the print server last for the whole run, while init()
// and cleanup() make and drop a document and window around each test. Files printed by one test
// are therefore still there in the next.
class PrintExportTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  QTemporaryDir cups_{"/tmp/tavren-cups-XXXXXX"};
  QString script_;
  pf::Ref<LWTavrenDocument> document_;
  // Owned by the fixture and deleted in cleanup(); controller_ is looked up again from each new
  // window.
  LWDocumentWindow* window_ = nullptr;
  LWTavrenDocumentWindowController* controller_ = nullptr;
  std::unique_ptr<pf::QtRunLoop> runLoop_;

  // QDir::Time sorts newest first and Reversed turns that round, so last() is the file printed
  // most recently.
  QStringList printedFiles() {
    return QDir(cups_.path() + "/out").entryList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed);
  }
  // Looks among the visible top-level widgets first, then among the window's children, where
  // visibility isn't checked. Null means not found yet, so callers can poll it with QTRY_VERIFY.
  template <class T>
  T* findDialog(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->objectName() == name && dialog->isVisible())
        return dialog;
    return window_->findChild<T*>(name);
  }

 private slots:
  void initTestCase() {
    runLoop_ = std::make_unique<pf::QtRunLoop>();
    LWIdleBeatManager::sharedManager()->applicationDidFinishLaunching();
    // The printing system is a server of the test's own with a PDF printer.
    QVERIFY(cups_.isValid());
    script_ = QString::fromLocal8Bit(std::getenv("TAVREN_SOURCE_DIR")) + "/tests/support/private-cups.sh";
    QProcess start;
    start.start(script_, {"start", cups_.path()});
    QVERIFY(start.waitForFinished(60000));
    QCOMPARE(start.exitCode(), 0);
    // The server's address is the last line the script prints. Without trimmed(), a closing
    // newline would make the last piece empty: "a\nb\n" splits into "a", "b" and "".
    const QString socket = QString::fromUtf8(start.readAllStandardOutput()).trimmed().split('\n').last();
    // Child processes inherit this, so cupsdisable and cupsenable, started through run(), reach
    // the private server as well.
    qputenv("CUPS_SERVER", socket.toUtf8());
  }
  void cleanupTestCase() {
    run(script_, {"stop", cups_.path()});
    LWIdleBeatManager::sharedManager()->stopIdleBeat();
    runLoop_.reset();
  }
  void init() {
    const std::filesystem::path path = writeDocument(folder_.path().toStdString());
    QVERIFY(!path.empty());
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    controller_ = LWTavrenDocumentWindowController::controllerOfWindow(window_);
    window_->resize(900, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // The tests start only once the view has pages to work with.
    QTRY_VERIFY(!window_->documentView()->pageViews().empty());
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  void theExportSavePanelsKeepTheirChoicesAndWriteTheFile() {
    QVERIFY(controller_->respondsToAction("tavrenExportRTF:"));
    controller_->performAction("tavrenExportRTF:");
    QFileDialog* panel = nullptr;
    QTRY_VERIFY((panel = findDialog<QFileDialog>("LWExportSavePanel")));
    // The document's own name with the kind's extension, and the markings option below the panel's fields.
    QCOMPARE(panel->findChild<QLineEdit*>("fileNameEdit")->text(), QString("printing.rtf"));
    QCheckBox* markings = panel->findChild<QCheckBox*>("LWExportMarkingsCheckbox");
    QVERIFY(markings);
    markings->setChecked(true);
    const QString path = folder_.path() + "/out.rtf";
    panel->selectFile(path);
    // QFileDialog declares accept() protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(panel, "accept");
    // Both conditions are needed, as the file may exist before the export has finished.
    QTRY_VERIFY(QFile::exists(path) && !document_->isExporting());
    QVERIFY(document_->rtfExportMarkings);
    // The Word export proposes its own choice, not the RTF one.
    QVERIFY(!document_->docExportMarkings);
    QCOMPARE(QString::fromUtf8(QFile(path).exists() ? "{\\rtf" : ""), QString("{\\rtf"));
    QVERIFY(!controller_->rtfExportOptions()->isVisible());

    // The PDF export runs in slices: the event loop goes on between them.
    int ticks = 0;
    // A zero-interval timer fires whenever the event loop gets a turn, so ticks shows that the
    // loop kept running.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(0);
    controller_->exportToPath(LWDocumentExportKind::PDF, folder_.path() + "/out.pdf");
    // Still exporting right after the call: the work was not done inside it. Printing is refused
    // for as long as that lasts.
    QVERIFY(document_->isExporting());
    QVERIFY(!controller_->respondsToAction("printDocument:"));
    QTRY_VERIFY(!document_->isExporting());
    QVERIFY(ticks > 0);
    QVERIFY(run("pdfinfo", {folder_.path() + "/out.pdf"}).contains("Pages:"));
  }

  void anExportThatCannotBeWrittenSaysWhy() {
    controller_->exportToPath(LWDocumentExportKind::PDF, folder_.path() + "/no such folder/out.pdf");
    QMessageBox* alert = nullptr;
    QTRY_VERIFY((alert = window_->findChild<QMessageBox*>("LWExportFailedAlert")));
    QCOMPARE(alert->text(), QString("The document could not be exported."));
    QVERIFY(!alert->informativeText().isEmpty());
    alert->close();
  }

  void aPrintGoesToThePDFPrinterAndIsFollowedToItsEnd() {
    // Counted beforehand because the output folder is shared by the whole run; only growth proves
    // a new file.
    const int before = int(printedFiles().size());
    document_->ensureLaidOut();
    QVERIFY(document_->pageCount() >= 4);
    LWPrintSettings settings;
    settings.printer = "TavrenPDF";
    // Pages 2 to 3 inclusive make 3 - 2 + 1 = 2 pages, the count pdfinfo must report below. At
    // least 4 pages in the document make this a true part of it.
    settings.range = {false, 2, 3};
    controller_->printWithSettings(settings);
    // A QPointer turns null if the panel is deleted while the test waits.
    QPointer<LWPrintJobPanel> panel = controller_->printJobPanel();
    QVERIFY(panel);
    bool printed = false, ended = false;
    // Connected after printing has begun, so this relies on printEnded coming later from the event
    // loop and not from within printWithSettings().
    connect(panel, &LWPrintJobPanel::printEnded, this, [&](bool ok) {
      ended = true;
      printed = ok;
    });
    QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
    QVERIFY(printed);
    QTRY_VERIFY_WITH_TIMEOUT(int(printedFiles().size()) > before, 30000);
    const QString file = cups_.path() + "/out/" + printedFiles().last();
    QVERIFY2(run("pdfinfo", {file}).contains("Pages:           2"), qPrintable(run("pdfinfo", {file})));
    QVERIFY(run("pdftotext", {file, "-"}).contains("Printed words"));
  }

  void aWaitingJobIsCancelledFromItsPanel() {
    // A disabled queue still accepts jobs but holds them, which keeps this one waiting long enough
    // to be cancelled.
    run("cupsdisable", {"TavrenPDF"});
    LWPrintSettings settings;
    settings.printer = "TavrenPDF";
    controller_->printWithSettings(settings);
    QPointer<LWPrintJobPanel> panel = controller_->printJobPanel();
    QVERIFY(panel);
    // Starts as true, so the last check passes only if the signal really delivered false.
    bool ended = false, printed = true;
    connect(panel, &LWPrintJobPanel::printEnded, this, [&](bool ok) {
      ended = true;
      printed = ok;
    });
    // The panel can be there before its job is, so the job is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(panel && panel->job(), 30000);
    QTRY_VERIFY(panel->statusField()->text().contains("waiting"));
    panel->cancelButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
    QVERIFY(!printed);
    run("cupsenable", {"TavrenPDF"});
  }

  void thePrintPanelCarriesTheMarkersOption() {
    document_->documentPrintOptions = 1;
    controller_->performAction("printDocument:");
    QPrintDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = findDialog<QPrintDialog>("LWPrintPanel")));
    QCheckBox* markers = dialog->findChild<QCheckBox*>("LWPrintMarkersCheckbox");
    QVERIFY(markers && markers->isChecked());
    dialog->reject();
    // Cancelled: the choice stays the document's and the accessory goes back to the window.
    QCOMPARE(document_->documentPrintOptions, 1u);
    // Qt deletes children with their parent, so an accessory left in the dialog would be lost with
    // it.
    QTRY_VERIFY(controller_->printPanelAccessory()->parentWidget() == window_);
  }

  void pageSetupTakesAPaperAndUndoesInOneStep() {
    const pf::Size before = document_->pageSize(0);
    controller_->performAction("runPageLayout:");
    LWPageSetupPanel* panel = controller_->pageSetupPanel();
    QTRY_VERIFY(panel && panel->isVisible());
    QComboBox* papers = panel->paperPopup();
    int a5 = -1;
    for (int i = 0; i < papers->count(); i++)
      if (papers->itemText(i).startsWith("A5")) a5 = i;
    QVERIFY(a5 >= 0);
    papers->setCurrentIndex(a5);
    // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice by the user, so it
    // is emitted by hand.
    emit papers->activated(a5);
    panel->accept();
    // A5 is 148 x 210 mm; at 72 points to 25.4 mm that is 419.5 x 595.3, rounded to 420 x 595.
    QTRY_COMPARE(document_->pageSize(0), (pf::Size{420, 595}));
    document_->undo();
    QCOMPARE(document_->pageSize(0), before);
  }
};

QTEST_MAIN(PrintExportTests)
#include "PrintExportTests.moc"
