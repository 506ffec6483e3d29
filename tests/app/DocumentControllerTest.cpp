// The document controller: new documents from the default template, opening (once per file, with an alert naming
// the file and the reason when it fails, and nothing opened), the recent-documents list and reopening at launch.
#include <QPushButton>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWProgressPanel.h"
#include "app/LWTavrenDocumentController.h"
#include "platform/ui/RunLoopQt.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/Processes.h"

namespace fs = std::filesystem;
using Controller = LWTavrenDocumentController;

namespace {

fs::path write(const fs::path& p, const std::string& content = "document") {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << content;
  return p;
}

// An office suite standing in for LibreOffice, found first on the search path and run in the sandbox as the suite
// is: given "--outdir D ... F", it writes D/<F's stem>.rtf; a file that starts "slow" first notes "started" in D
// and waits on a child that would outlive it; one that starts "broken" fails.
struct FakeOfficeSuite {
  QTemporaryDir bin;
  std::string savedPath;
  FakeOfficeSuite() {
    const fs::path script = fs::path(bin.path().toStdString()) / "soffice";
    std::ofstream(script) << R"SH(#!/bin/sh
out=""; file=""
while [ $# -gt 0 ]; do
  case "$1" in --outdir) out="$2"; shift ;; *) file="$1" ;; esac
  shift
done
name=$(basename "$file"); stem="${name%.*}"
case "$(head -c 6 "$file")" in
  slow*) : > "$out/started"; sleep 60 & wait ;;
  broken) exit 1 ;;
esac
printf '{\\rtf1 converted}' > "$out/$stem.rtf"
)SH";
    fs::permissions(script, fs::perms::owner_all);
    savedPath = std::getenv("PATH");
    setenv("PATH", (bin.path().toStdString() + ":" + savedPath).c_str(), 1);
  }
  ~FakeOfficeSuite() { setenv("PATH", savedPath.c_str(), 1); }
};

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

struct Alerts {
  QStringList texts;
  std::function<void(const QString&, const QString&)> presenter() {
    return [this](const QString&, const QString& text) { texts << text; };
  }
};

}  // namespace

class DocumentControllerTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  apptest::FakeMaker maker;
  Alerts alerts;
  pf::Ref<Controller> controller;

 private slots:
  void init() {
    account = std::make_unique<apptest::FreshAccount>();
    // Factory templates from a resources folder of the test's own.
    setenv("TAVREN_RESOURCES", (account->root() / "resources").c_str(), 1);
    fs::create_directories(account->root() / "resources" / "factory_templates");
    fs::copy_file(fs::path(std::getenv("TAVREN_SOURCE_DIR")) / "resources" / "factory_templates" / "info.xml",
                  account->root() / "resources" / "factory_templates" / "info.xml");
    Controller::registerDefaults();
    controller = pf::make<Controller>();
    maker = {};
    alerts = {};
    controller->setDocumentMaker(&maker);
    controller->setAlertPresenter(alerts.presenter());
  }
  void cleanup() {
    for (const auto& d : controller->documents()) d->close();
    controller = nullptr;
  }

  void newDocumentComesFromTheDefaultTemplate() {
    write(account->root() / "resources" / "factory_templates" / "default" / "default.tavtem");
    pf::Ref<LWAppDocument> document = controller->openUntitledDocumentAndDisplay(true);
    QVERIFY(document);
    QVERIFY(document->fileURL().empty());
    QCOMPARE(maker.requests.back().type, std::string(Controller::PackageTemplateType));
    QCOMPARE(controller->documents().size(), size_t(1));
    QVERIFY(document->window()->isVisible());
    // A chosen template that was deleted falls back to the factory default.
    Controller::setDefaultTemplateID("user:Letters/Gone");
    QCOMPARE(Controller::defaultTemplatePath(), Controller::templatePathForTemplateID("factory:default/default"));
    // An import template never set reads as the factory default.
    QCOMPARE(Controller::defaultImportTemplateID(), pf::String("factory:default/default"));
    // A binary template is read as one.
    write(account->supportFolder() / "Templates" / "Letters" / "Old.ttem");
    Controller::setDefaultTemplateID("user:Letters/Old");
    QVERIFY(controller->openUntitledDocumentAndDisplay(false));
    QCOMPARE(maker.requests.back().type, std::string(Controller::BinaryTemplateType));
  }

  void missingDefaultTemplateMakesNoDocument() {
    pf::LogCapture log;
    pf::Ref<pf::Error> error;
    QVERIFY(!controller->openUntitledDocumentAndDisplay(true, &error));
    QVERIFY(error);
    QCOMPARE(error->code(), int64_t(Controller::UnableToOpenDefaultTemplateError));
    QVERIFY(log.lines().size() == 1 && log.lines()[0].utf8().rfind("unable to open default template ", 0) == 0);
    QVERIFY(controller->documents().empty());
  }

  void behaviourZeroShowsTheChooserAndNoAlert() {
    write(account->root() / "resources" / "factory_templates" / "default" / "default.tavtem");
    int chooserShown = 0;
    controller->setTemplateChooser([&] { chooserShown++; });
    Controller::setNewDocumentBehavior(0);
    pf::Ref<pf::Error> error;
    QVERIFY(!controller->openUntitledDocumentAndDisplay(true, &error));
    QCOMPARE(chooserShown, 1);
    controller->presentError(error.get());
    QVERIFY(alerts.texts.isEmpty());
    Controller::setNewDocumentBehavior(1);
    QVERIFY(controller->openUntitledDocumentAndDisplay(true));
    QCOMPARE(chooserShown, 1);
  }

  void templateIdentifiersStayInTheirFolders_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("factory") << "factory:default/default" << true;
    QTest::newRow("user") << "user:Letters/Memo" << true;
    QTest::newRow("recent") << "recent:/tmp/x.tavtem" << true;
    QTest::newRow("parent folder") << "user:../Memo" << false;
    QTest::newRow("nested name") << "user:Letters/../../x" << false;
    QTest::newRow("relative recent") << "recent:x.tavtem" << false;
    QTest::newRow("no kind") << "Letters/Memo" << false;
  }
  void templateIdentifiersStayInTheirFolders() {
    QFETCH(QString, identifier);
    QFETCH(bool, accepted);
    QCOMPARE(!Controller::templatePathForTemplateID(pf::String::fromUTF8(identifier.toStdString())).empty(), accepted);
  }

  void aFileThatCannotBeOpenedIsNamedInAnAlertAndNothingOpens() {
    const fs::path damaged = write(account->root() / "Damaged.tavren", "broken");
    const auto before = fs::last_write_time(damaged);
    pf::Ref<LWAppDocument> document = controller->openDocumentPresentingErrors(damaged);
    QVERIFY(!document);
    QVERIFY(controller->documents().empty());
    QCOMPARE(alerts.texts.size(), 1);
    QVERIFY2(alerts.texts[0].contains("Damaged.tavren") && alerts.texts[0].contains("The file is damaged."),
             qPrintable(alerts.texts[0]));
    QVERIFY(controller->recentDocumentPaths().empty());
    QCOMPARE(fs::last_write_time(damaged), before);
    // A file that does not exist is reported the same way.
    QVERIFY(!controller->openDocumentPresentingErrors(account->root() / "Missing.tavren"));
    QCOMPARE(alerts.texts.size(), 2);
    QVERIFY(alerts.texts[1].contains("Missing.tavren"));
  }

  // A Word file is converted by the office suite in a process of its own: the open answers at once, the event loop
  // goes on, and the document opens when the suite is done.
  void aWordFileIsConvertedInTheBackgroundAndOpensWhenDone() {
    FakeOfficeSuite suite;
    const fs::path word = write(account->root() / "Letter.docx", "PK");
    pf::Ref<pf::Error> error;
    QVERIFY(!controller->openDocumentWithContentsOfFile(word, true, &error));
    QVERIFY(!error);
    QCOMPARE(controller->conversions().size(), size_t(1));
    QVERIFY(maker.requests.empty());
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    QTRY_VERIFY(controller->conversions().empty());
    QVERIFY(answered);
    QCOMPARE(maker.requests.size(), size_t(1));
    QCOMPARE(maker.requests[0].path.filename(), fs::path("Letter.rtf"));
    QCOMPARE(controller->documents().size(), size_t(1));
    QVERIFY(controller->documents()[0]->window()->isVisible());
    // The suite's folder goes with the conversion.
    QTRY_VERIFY(!fs::exists(maker.requests[0].path.parent_path()));
    QVERIFY(alerts.texts.isEmpty());
  }

  // Cancel on the progress panel, and the time limit, end the suite with everything it started; nothing opens, and
  // only the time limit and a failed conversion tell the person.
  void cancelAndTheTimeLimitEndTheSuitesWholeProcessGroup_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("alert");
    QTest::newRow("cancelled") << "Slow.odt" << true << "";
    QTest::newRow("out of time") << "Slow.html" << false << "took too long";
    QTest::newRow("failed") << "Broken.docx" << false << "could not convert";
  }
  void cancelAndTheTimeLimitEndTheSuitesWholeProcessGroup() {
    QFETCH(QString, file);
    QFETCH(bool, cancel);
    QFETCH(QString, alert);
    pf::QtRunLoop loop;  // the panel's delay runs on the run loop's clock
    QWidget shown;       // a window stays, so the program goes on when nothing opens
    shown.show();
    FakeOfficeSuite suite;
    controller->setConversionTimeLimit(cancel ? 60 : 3);
    const fs::path path = write(account->root() / file.toStdString(), file.startsWith("Slow") ? "slow" : "broken");
    QVERIFY(!controller->openDocumentWithContentsOfFile(path, true));
    QCOMPARE(controller->conversions().size(), size_t(1));
    LWOfficeConversion* conversion = controller->conversions()[0].get();
    std::vector<pid_t> pids;
    if (file.startsWith("Slow")) {
      // The sandbox and every process in it: the suite and its child at least.
      QTRY_VERIFY(fs::exists(conversion->folder() / "work" / "out" / "started"));
      pids = tavren_test::descendantProcesses(pid_t(conversion->processID()));
      pids.push_back(pid_t(conversion->processID()));
      QVERIFY2(pids.size() >= 3, qPrintable(QString::number(pids.size())));
    }
    LWProgressPanel* panel = LWProgressPanel::sharedPanel();
    if (cancel) {
      QTRY_VERIFY_WITH_TIMEOUT(panel->isShowingPanel(), 10000);
      QVERIFY(panel->cancelButton() && panel->cancelButton()->isVisible());
      QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(controller->conversions().empty(), 10000);
    for (pid_t pid : pids) QTRY_VERIFY(processGone(pid));
    QVERIFY(!panel->isShowingPanel());
    QVERIFY(controller->documents().empty());
    if (alert.isEmpty()) {
      QVERIFY(alerts.texts.isEmpty());
    } else {
      QCOMPARE(alerts.texts.size(), 1);
      QVERIFY2(alerts.texts[0].contains(file) && alerts.texts[0].contains(alert), qPrintable(alerts.texts[0]));
    }
  }

  void openingTwiceKeepsOneDocument() {
    const fs::path file = write(account->root() / "Book.tavren");
    int opened = 0;
    pf::NotificationCenter::defaultCenter().addObserver(this, Controller::DidOpenDocumentNotification, nullptr,
                                                        [&](const pf::Notification&) { opened++; });
    pf::Ref<LWAppDocument> first = controller->openDocumentWithContentsOfFile(file, true);
    pf::Ref<LWAppDocument> again =
        controller->openDocumentWithContentsOfFile(account->root() / "." / "Book.tavren", true);
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    QVERIFY(first && first == again);
    QCOMPARE(controller->documents().size(), size_t(1));
    QCOMPARE(maker.requests.size(), size_t(1));
    QCOMPARE(opened, 1);
    QCOMPARE(dynamic_cast<apptest::FakeDocument*>(first.get())->shows, 2);
  }

  void recentDocumentsNewestFirstBoundedAndPresent() {
    int changes = 0;
    pf::NotificationCenter::defaultCenter().addObserver(this, Controller::RecentDocumentsChangedNotification, nullptr,
                                                        [&](const pf::Notification&) { changes++; });
    std::vector<fs::path> files;
    for (int i = 0; i < 12; i++) files.push_back(write(account->root() / ("Doc" + std::to_string(i) + ".tavren")));
    for (const auto& f : files) QVERIFY(controller->openDocumentWithContentsOfFile(f, false));
    // Opening an older one again moves it to the front.
    controller->noteNewRecentDocument(controller->documentForFile(files[5]));
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    QCOMPARE(changes, 13);
    std::vector<fs::path> recent = controller->recentDocumentPaths();
    QCOMPARE(recent.size(), size_t(Controller::MaximumRecentDocuments));
    QCOMPARE(recent[0], fs::weakly_canonical(files[5]));
    QCOMPARE(recent[1], fs::weakly_canonical(files[11]));
    fs::remove(files[11]);
    QCOMPARE(controller->recentDocumentPaths()[1], fs::weakly_canonical(files[10]));
    controller->clearRecentDocuments();
    QVERIFY(controller->recentDocumentPaths().empty());
  }

  void documentsOpenAtQuitReopenAtLaunch() {
    const fs::path a = write(account->root() / "A.tavren"), b = write(account->root() / "B.tavren");
    QVERIFY(controller->openDocumentWithContentsOfFile(a, false));
    QVERIFY(controller->openDocumentWithContentsOfFile(b, false));
    write(account->root() / "resources" / "factory_templates" / "default" / "default.tavtem");
    QVERIFY(controller->openUntitledDocumentAndDisplay(false));  // untitled: nothing to reopen
    controller->storeDocumentsToReopen();
    fs::remove(b);
    pf::Ref<Controller> next = pf::make<Controller>();
    next->setDocumentMaker(&maker);
    next->setAlertPresenter(alerts.presenter());
    QCOMPARE(next->reopenDocumentsAtLaunch(), size_t(1));
    QCOMPARE(next->documents().size(), size_t(1));
    QCOMPARE(next->documents()[0]->fileURL(), fs::weakly_canonical(a));
    QVERIFY(alerts.texts.isEmpty());
    for (const auto& d : next->documents()) d->close();
  }
};

QTEST_MAIN(DocumentControllerTest)
#include "DocumentControllerTest.moc"
