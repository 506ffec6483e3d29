// The launch and termination sequences in their order, the splash wait, the debug menu, the autosave and backup
// timers (clamped intervals) and the File and Insert menu items read from the application-support folder.
#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWSplashScreen.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace {

// Both init and the tests write through this one shared object, and switching backups off through
// it is enough for a delegate to drop its timer.
pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

// Parent folders are made first because an ofstream doesn't create them. The temporary stream
// closes at the end of its statement, so the file is complete on return.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// Separators become "-", so comparing the list checks the grouping as well as the names.
QStringList titles(const QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
  return out;
}

}  // namespace

class LaunchTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;

 private slots:
  // QtTest calls this before each test function. The assignment builds the new account before the
  // previous test's account is destroyed.
  void init() {
    account = std::make_unique<apptest::FreshAccount>();
    // The document class's backup keys, as it registers them.
    defaults().registerDefaults(pf::Dictionary{{"lwAutoBackupEnabled", pf::Number::withBool(true)},
                                               {"lwAutoBackupInterval", pf::Number::withDouble(30.0)}});
  }

  void launchAndTerminationRunInOrder() {
    // Declared first so that it is destroyed last: the controller, the delegate and their timers
    // go while this loop is still the current one.
    pf::ManualRunLoop loop;
    pf::ScopedCurrentRunLoop scoped(&loop);
    LWTavrenAppController controller;
    LWTavrenApplicationDelegate delegate;
    delegate.awakeFromNib();
    controller.awakeFromNib();
    QVERIFY(delegate.splashScreen() && delegate.splashScreen()->window()->isVisible());
    delegate.applicationDidFinishLaunching();
    delegate.applicationWillTerminate();
    const QStringList expected = {
        "showSplash",
        "LWTextLanguageManager fullLanguageList",
        "LWTavrenAppController removeICloudMenuItems",
        "LWStyleSetManager sharedManager",
        "LWAutotitleManager adjustForClient",
        "LWNoteManager adjustForClient",
        "LWAutotitleSetupList sharedList",
        "LWTemplateManager sharedManager",
        "LWHyphenationManager sharedManager",
        "LWXrefFormatManager sharedManager",
        "LWTavrenServices register",
        "setupSpacialCharacterMenu",
        "LWTavrenUpdateManager applicationDidFinishLunching",
        "LWIdleBeatManager applicationDidFinishLaunching",
        "initPalettes",
        "LWRTFFontManager sharedManager",
        "waitForDismissal",
        "activateAutoBackup",
        "setupFileMenuItems",
        "setupInsertMenuItems",
        "update",
        "LWTPaletteManager saveCurrentConfiguration",
        "LWStyleSetManager storeStyleSets",
        "LWHyphenationManager saveUserDictionary",
        "storeDocumentsToReopen",
        "synchronize",
    };
    // The trace is one list running through launch and termination, so a missing, extra or swapped
    // step in either fails here.
    QCOMPARE(delegate.launchTrace(), expected);
    // The splash went at step 16 and no autosave timer runs outside mode 2.
    QVERIFY(!delegate.splashScreen());
    QVERIFY(!delegate.autosaveTimer());
    // The backup timer exists because init registered lwAutoBackupEnabled as true.
    QVERIFY(delegate.autoBackupTimer());
  }

  void aKeyPressEndsTheSplashWaitAtOnce() {
    LWSplashScreen splash;
    splash.showSplash();
    // The key can only arrive if waitForDismissal handles events while it waits, since the shot is
    // due 30 ms after this line.
    QTimer::singleShot(30, [&] { QTest::keyClick(splash.window(), Qt::Key_Space); });
    QElapsedTimer clock;
    clock.start();
    splash.waitForDismissal();
    QVERIFY(splash.lastWaitEndedByInput());
    // Ending before the full wait shows that the key ended it and not the timeout.
    QVERIFY(clock.elapsed() < LWSplashScreen::WaitMilliseconds);
    // With no input the wait ends by itself.
    splash.waitForDismissal();
    // The first wait left this flag true, so false here also shows that each wait sets it anew.
    QVERIFY(!splash.lastWaitEndedByInput());
  }

  void debugMenuOnlyWhenAsked() {
    // The pass without the setting has to come first, as the setting stays in the defaults once
    // made.
    for (bool asked : {false, true}) {
      pf::ManualRunLoop loop;
      pf::ScopedCurrentRunLoop scoped(&loop);
      if (asked) defaults().setBool(true, "ShowFakeUserMenu");
      LWTavrenAppController controller;
      LWTavrenApplicationDelegate delegate;
      delegate.awakeFromNib(false);
      controller.awakeFromNib();
      delegate.applicationDidFinishLaunching();
      const QList<QMenu*> menus = controller.mainMenus();
      // The extra menu is appended as the thirteenth, so File keeps the first place.
      QCOMPARE(menus.size(), asked ? 13 : 12);
      if (asked) {
        QCOMPARE(menus.last()->title(), QString("xxx"));
        QCOMPARE(menus.first()->objectName(), QString("File"));
        QCOMPARE(titles(menus.last()), QStringList({"Fake User"}));
      }
      delegate.applicationWillTerminate();
    }
  }

  void timersFollowTheSettingsWithinBounds() {
    pf::ManualRunLoop loop;
    pf::ScopedCurrentRunLoop scoped(&loop);
    LWTavrenAppController controller;
    LWTavrenApplicationDelegate delegate;
    // A stored interval of 0 never makes a busy timer; a huge one is kept within the hour.
    delegate.activateAutoBackup(0);
    // The argument 0 is raised to the lower bound of 60 seconds.
    QCOMPARE(delegate.autoBackupTimer()->timeInterval(), 60.0);
    pf::Timer* first = delegate.autoBackupTimer();
    delegate.activateAutoBackup(0);
    // Asking again for the same interval keeps the running timer, so its countdown isn't started
    // over.
    QCOMPARE(delegate.autoBackupTimer(), first);
    delegate.activateAutoBackup(100000);
    QCOMPARE(delegate.autoBackupTimer()->timeInterval(), 3600.0);
    delegate.activateAutosave(-5);
    // Autosave has the same lower bound, here for a negative argument.
    QCOMPARE(delegate.autosaveTimer()->timeInterval(), 60.0);
    // Switching backups off in the settings stops the timer; on again starts one with the stored interval.
    defaults().setBool(false, "lwAutoBackupEnabled");
    // Nothing is called on the delegate in between: it follows the change of the default by
    // itself, before setBool returns.
    QVERIFY(!delegate.autoBackupTimer());
    defaults().setObject(pf::Number::withDouble(5.0), "lwAutoBackupInterval");
    defaults().setBool(true, "lwAutoBackupEnabled");
    // The stored interval is in minutes, the timer's in seconds: 5 × 60 = 300.
    QCOMPARE(delegate.autoBackupTimer()->timeInterval(), 300.0);
    // A firing is posted once the loop is idle, for every open document to hear.
    int posted = 0;
    // The block counts into a local variable, so the observer has to be removed before the
    // function ends.
    pf::NotificationCenter::defaultCenter().addObserver(
        this, LWTavrenApplicationDelegate::AutoBackupNotification, nullptr, [&](const pf::Notification&) { posted++; });
    // 299 seconds stop just short of the 300-second interval; the 2 more below pass it at 301, far
    // from a second firing at 600.
    loop.runFor(299);
    QCOMPARE(posted, 0);
    loop.runFor(2);
    QCOMPARE(posted, 1);
    pf::NotificationCenter::defaultCenter().removeObserver(this);
  }

  void fileAndInsertMenuItemsComeFromTheirFolders() {
    pf::ManualRunLoop loop;
    pf::ScopedCurrentRunLoop scoped(&loop);
    LWTavrenAppController controller;
    LWTavrenApplicationDelegate delegate;
    controller.awakeFromNib();
    // The built-in items are counted first, so that the added ones can be told apart by position.
    const int fileItems = controller.fileMenu()->actions().size();
    // No folder: nothing added and nothing created.
    delegate.setupFileMenuItems();
    QCOMPARE(controller.fileMenu()->actions().size(), fileItems);
    QVERIFY(!fs::exists(account->supportFolder() / "File Menu Items"));
    const fs::path items = account->supportFolder() / "File Menu Items";
    fs::create_directories(items / "Book.tavren");  // a package: one item
    touch(items / "Letters" / "Memo.TAVTEM");       // extensions match in any case here
    touch(items / "Empty" / "notes.txt");           // no matching file: no submenu
    touch(account->root() / "elsewhere" / "Secret.tavren");
    // The link leads to a folder with a matching document, so its absence from the menu shows that
    // links aren't followed, not that nothing was found.
    fs::create_directory_symlink(account->root() / "elsewhere", items / "Linked");
    delegate.setupFileMenuItems();
    QStringList added = titles(controller.fileMenu()).mid(fileItems);
    // One separator divides the added items from the built-in ones; Empty and Linked leave no
    // trace.
    QCOMPARE(added, QStringList({"-", "Book.tavren", "Letters"}));
    QMenu* letters = controller.fileMenu()->actions().last()->menu();
    QCOMPARE(titles(letters), QStringList({"Memo.TAVTEM"}));
    // Index fileItems is the separator, so the next one is Book.tavren, whose action carries the
    // full path as its data.
    QCOMPARE(controller.fileMenu()->actions()[fileItems + 1]->data().toString().toStdString(),
             (items / "Book.tavren").string());
  }
};

QTEST_MAIN(LaunchTest)
#include "LaunchTest.moc"
