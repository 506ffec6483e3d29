// Opening an RTF file whose font is not installed, through the application's own path: the font-matching panel
// comes up with the splash window gone, another RTF file asked for meanwhile waits (no alert, no second panel)
// and opens once the panel is answered; the document gets the font chosen in the panel.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWSplashScreen.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/AttributedString.h"
#include "ui/features/LWRTFFontMatchingDialog.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "editing/LWEditableTextModel.h"

namespace fs = std::filesystem;

namespace {

// Binary mode stores the text byte for byte, with no newline translation. The stream is a
// temporary, so the file is flushed and closed by the time the function returns and can be opened
// at once.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Searches the top-level widgets, because the test gets no pointer to the dialog from the code
// that shows it. A hidden dialog is skipped, and null means that none is up yet, so a timer can
// call this repeatedly.
LWRTFFontMatchingDialog* visiblePanel() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* panel = qobject_cast<LWRTFFontMatchingDialog*>(w); panel && panel->isVisible()) return panel;
  return nullptr;
}

// The family of the first character's font, set on the run or through its character style.
QString firstFamily(LWAppDocument* document) {
  // A window without a controller, or a controller without a document, yields an empty string, so
  // the caller's comparison fails with a message instead of dereferencing null.
  auto* controller = LWTavrenDocumentWindowController::controllerOfWindow(document->window());
  if (!controller || !controller->document()) return {};
  auto attributes = controller->document()->textModel()->text()->attributesAtIndex(0);
  // A font set directly on the run wins; the character style is asked only when the run has none.
  auto* font = attributes->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey);
  if (!font)
    if (auto* style = attributes->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey))
      font = dynamic_cast<LWCharacterFont*>(style->attributeForKey(kCharacterMainFontKey, 0));
  return font ? QString::fromStdString(font->family().utf8()) : QString();
}

}  // namespace

// Drives the shared document controller through a launch, one open answered with OK and one
// cancelled. An open call returns only after its panel is answered, so the answers come from
// timers started before the call. Every alert text lands in one list, which must stay empty
// throughout.
class RTFFontPanelTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  LWTavrenDocumentMaker maker;
  QStringList alerts;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }

  void thePanelHidesTheSplashAndHoldsBackOtherRTFFiles() {
    account = std::make_unique<apptest::FreshAccount>();
    pf::ManualRunLoop loop;
    // Declared before the application objects, so it is destroyed after them and the manual loop
    // is still current while they are torn down.
    pf::ScopedCurrentRunLoop scoped(&loop);
    LWTavrenAppController menus;
    LWTavrenApplicationDelegate delegate;
    menus.awakeFromNib();
    delegate.applicationDidFinishLaunching();  // installs the panel
    controller->setDocumentMaker(&maker);
    controller->setAlertPresenter([this](const QString&, const QString& text) { alerts << text; });
    delegate.awakeFromNib(true);  // a splash up, as while launching
    QVERIFY(delegate.splashScreen() && delegate.splashScreen()->window()->isVisible());

    // Only the first file names a font that is not installed, so only that one should bring up the
    // panel.
    const fs::path unknown = account->root() / "unknown font.rtf", second = account->root() / "second.rtf";
    write(unknown, "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Nowhere Antiqua;}}\\f0 Written in a lost font.\\par}");
    write(second, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\\f0 Waited its turn.\\par}");

    // Shows that the timer really met a panel. Without it, an open that never asked about the font
    // would skip all the checks in the lambda unnoticed.
    bool checked = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
      LWRTFFontMatchingDialog* panel = visiblePanel();
      if (!panel) return;
      // Stopped before anything else, because the steps below open a document and send clicks;
      // another tick during them would run the whole sequence again.
      poll.stop();
      checked = true;
      QCOMPARE(delegate.splashScreen(), nullptr);
      // The block is 1 while the panel is up and must be back at 0 after either answer, OK or
      // Cancel.
      QCOMPARE(LWTavrenDocument::rtfOpeningBlock(), 1);
      // Asked for while the panel is up: it waits, without an alert.
      QVERIFY(!controller->openDocumentPresentingErrors(second));
      QCOMPARE(controller->heldBackDocuments().size(), size_t(1));
      QVERIFY(alerts.isEmpty());
      QCOMPARE(panel->tableView()->rowCount(), 1);
      QCOMPARE(panel->tableView()->item(0, 0)->text(), QString("Nowhere Antiqua"));
      // The click goes to the viewport, which receives a table's mouse events and whose
      // coordinates visualItemRect uses. It selects the row that the family choice then applies
      // to.
      QTest::mouseClick(panel->tableView()->viewport(), Qt::LeftButton, {},
                        panel->tableView()->visualItemRect(panel->tableView()->item(0, 0)).center());
      const int serif = panel->familyPopup()->findText("DejaVu Serif");
      QVERIFY(serif >= 0);
      panel->familyPopup()->setCurrentIndex(serif);
      // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
      // user, so the signal is sent by hand.
      emit panel->familyPopup()->activated(serif);
      // "DejaVu Serif" is 12 characters long, so whatever the cell shows after the family name is
      // ignored.
      QCOMPARE(panel->tableView()->item(0, 1)->text().left(12), QString("DejaVu Serif"));
      QTest::mouseClick(panel->okButton(), Qt::LeftButton);
    });
    poll.start();
    pf::Ref<LWAppDocument> document = controller->openDocumentPresentingErrors(unknown);
    poll.stop();
    QVERIFY(checked);
    QVERIFY2(document, qPrintable(alerts.join('\n')));
    QCOMPARE(firstFamily(document.get()), QString("DejaVu Serif"));
    QCOMPARE(LWTavrenDocument::rtfOpeningBlock(), 0);
    // The file that waited opens now, with no panel of its own (its font is installed).
    QTRY_COMPARE(controller->documents().size(), size_t(2));
    QVERIFY(controller->heldBackDocuments().empty());
    QVERIFY(alerts.isEmpty());

    // Cancelling the panel opens nothing and shows no alert.
    const fs::path again = account->root() / "again.rtf";
    write(again, "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Nowhere Grotesk;}}\\f0 Never opened.\\par}");
    QTimer cancelPoll;
    cancelPoll.setInterval(20);
    connect(&cancelPoll, &QTimer::timeout, this, [&] {
      if (LWRTFFontMatchingDialog* panel = visiblePanel()) {
        cancelPoll.stop();
        QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
      }
    });
    cancelPoll.start();
    // A null result together with an empty alert list tells a cancelled open from a failed one.
    QVERIFY(!controller->openDocumentPresentingErrors(again));
    cancelPoll.stop();
    QCOMPARE(controller->documents().size(), size_t(2));
    QVERIFY2(alerts.isEmpty(), qPrintable(alerts.join('\n')));
    QCOMPARE(LWTavrenDocument::rtfOpeningBlock(), 0);

    // A copy of the list, since removing documents changes the controller's own list during the
    // loop. The references also keep each document alive until its close call has returned.
    std::vector<pf::Ref<LWAppDocument>> open = controller->documents();
    for (const auto& d : open) {
      controller->removeDocument(d.get());
      d->close();
    }
    // The maker and the alert lambda belong to this test object, while the controller is shared,
    // so both are detached before the object goes away.
    controller->setDocumentMaker(nullptr);
    controller->setAlertPresenter(nullptr);
    LWIdleBeatManager::sharedManager()->stopIdleBeat();
  }
};

QTEST_MAIN(RTFFontPanelTest)
#include "RTFFontPanelTest.moc"
