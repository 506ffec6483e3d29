/*
 * Takes the application from launch to quit. The constructor puts in place what the launch relies
 * on, applicationDidFinishLaunching then runs named steps in a fixed order to create managers,
 * fill menus, build the palettes and start the timers, and applicationWillTerminate stores their
 * state. In between, a change of the settings refreshes the variables menu and the backup timer,
 * and the timers only post notifications. The menus belong to the shared app controller, so that
 * must exist before the launch for them to be filled. The block and unblock pair cuts palettes and
 * style managers off from the front document and joins them again.
 */
#include "app/LWTavrenApplicationDelegate.h"

#include "features/autotitles/LWAutotitleSetupList.h"
#include "app/LWTavrenServices.h"
#include "features/bibliography/LWBibliographyBusTransport.h"
#include "features/bibliography/LWBibliographyLink.h"
#include "features/styles/LWStyleSetManager.h"
#include "app/styles/LWStyleMenuManagers.h"
#include "model/styles/LWPageStyle.h"
#include "app/styles/LWStyleSetEditor.h"
#include "features/references/LWXrefFormatManager.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWListPalette.h"
#include "ui/attributes/LWMarkingsPalette.h"
#include "ui/attributes/LWObjectPalette.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/attributes/LWPagePalette.h"
#include "ui/attributes/LWSectionPalette.h"
#include "ui/palettes/LWBibliographyPalette.h"
#include "ui/palettes/LWTPaletteSystem.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <system_error>
#include <vector>

#include "editing/LWLearnedWordsList.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "interchange/rtf/LWRTFFontManager.h"
#include "ui/features/LWRTFFontMatchingDialog.h"
#include "platform/ui/AlertsQt.h"
#include "platform/ui/LWQtStrings.h"
#include "app/LWHyphenationManager.h"
#include "app/LWTextLanguageManager.h"
#include "app/update/LWTavrenUpdateManager.h"
#include "app/templates/LWOpenTemplateWindow.h"
#include "app/templates/LWTemplateManager.h"
#include "app/LWSplashScreen.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "document/LWTavrenDocument.h"
#include "views/LWTablePalette.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

// Not an owner: the constructor sets it, and the destructor clears it only while it still points
// to that object. The timer callbacks reach the delegate through it.
LWTavrenApplicationDelegate* sharedDelegate = nullptr;

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

// Moves an interval outside the limits to the nearer limit, so that a stray stored number does not
// reach the timers as it stands.
int64_t clampMinutes(int64_t minutes) {
  return std::clamp(minutes, LWTavrenApplicationDelegate::MinimumTimerMinutes,
                    LWTavrenApplicationDelegate::MaximumTimerMinutes);
}

}  // namespace

LWTavrenApplicationDelegate::LWTavrenApplicationDelegate() {
  sharedDelegate = this;
  // The document class's defaults (autosave and backup keys) are in place before the launch reads them.
  LWTavrenDocument::registerDefaults();
  LWEditGlobalDelegateManager::setDelegate(this);
  // The handler found here is kept because the destructor puts it back.
  previousAlertHandler_ = pf::installQtAlertHandler();
  // Registered under this, the same key the destructor removes it by; the closure holds this and
  // must not outlive the object.
  defaultsToken_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::UserDefaultsDidChangeNotification, nullptr, [this](const pf::Notification&) { userDefaultsChanged(); });
}

// The font panel, the transport, the global delegate and the shared pointer are withdrawn only if
// they are still this object's, so one set later by someone else stays. The panel and the
// transport are members destroyed after this body, so their addresses can still be compared here.
LWTavrenApplicationDelegate::~LWTavrenApplicationDelegate() {
  if (fontMatchingPanel_ && LWRTFFontManager::sharedManager()->panel() == fontMatchingPanel_.get()) {
    LWRTFFontManager::sharedManager()->setPanel(nullptr);
    // The opening half of the bracket holds this, so it has to go together with the panel.
    LWRTFFontManager::sharedManager()->setPanelBracket(nullptr, nullptr);
  }
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  if (bibliographyTransport_ && LWBibliographyLink::shared()->transport() == bibliographyTransport_.get())
    LWBibliographyLink::shared()->setTransport(nullptr);
  pf::setAlertHandler(std::move(previousAlertHandler_));
  // The timers' callbacks read members through sharedDelegate, so both are stopped before that
  // pointer is cleared.
  if (autosaveTimer_) autosaveTimer_->invalidate();
  if (autoBackupTimer_) autoBackupTimer_->invalidate();
  if (LWEditGlobalDelegateManager::delegateIfSet() == this) LWEditGlobalDelegateManager::setDelegate(nullptr);
  if (sharedDelegate == this) sharedDelegate = nullptr;
}

LWTavrenApplicationDelegate* LWTavrenApplicationDelegate::sharedInstance() { return sharedDelegate; }

// The name is recorded before the work, so a step that does not return is still the last one in
// the trace. The work is done when step returns, and later steps can build on it.
void LWTavrenApplicationDelegate::step(const QString& name, const std::function<void()>& run) {
  trace_.append(name);
  run();
}


// Belongs before applicationDidFinishLaunching, which waits for the splash made here to be
// dismissed. Without a splash no step is recorded.
void LWTavrenApplicationDelegate::awakeFromNib(bool showSplash) {
  if (!showSplash) return;
  step("showSplash", [this] {
    splashScreen_ = pf::make<LWSplashScreen>();
    splashScreen_->showSplash();
  });
}

// The steps depend on their order: handlers and items are added first, and the menus are validated
// at the very end. Steps that need the app controller look it up themselves and leave their menu
// work out when there is none.
void LWTavrenApplicationDelegate::applicationDidFinishLaunching() {
  step("LWTextLanguageManager fullLanguageList", [this] {
    LWTextLanguageManager::sharedManager()->fullLanguageList();
    rebuildLanguageMenu();
  });
  step("LWTavrenAppController removeICloudMenuItems", [] {
    if (LWTavrenAppController* controller = LWTavrenAppController::sharedController())
      controller->removeICloudMenuItems();
  });
  step("LWStyleSetManager sharedManager", [] {
    LWStyleSetManager::sharedManager();
    // The Styles menu: its style menus and its style-set items, filled before the menu shows.
    if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) {
      LWStyleSetMenu::sharedMenu()->setMenu(controller->stylesMenu());
      LWNewCharacterStyleManager::sharedManager()->setMenu(controller->characterStyleMenu());
      LWNewParagraphStyleManager::sharedManager()->setMenu(controller->paragraphStyleMenu());
      LWNewPageStyleManager::sharedManager()->setMenu(controller->pageStyleMenu());
      LWSectionStyleManager::sharedManager()->setMenu(controller->sectionStyleMenu());
      // Styles › Page Style › Edit: the page style editor over the first page style of the selection.
      auto firstSelectedPageStyle = []() -> pf::Ref<LWPageStyle> {
        // Looked up afresh on each call, so the validator and the handler both see the selection
        // of that moment. The result is null without a front client, with nothing selected, or
        // when the first object is not a page style.
        LWPageStyleUIClient* client = LWNewPageStyleManager::sharedManager()->frontClient();
        pf::Ref<pf::Array> selected = client ? client->getSelectedPageStyles(nullptr) : nullptr;
        if (!selected || selected->isEmpty()) return nullptr;
        return pf::Ref<LWPageStyle>(dynamic_cast<LWPageStyle*>(selected->objectAtIndex(0)));
      };
      // The handler tests the style again, since the selection may have changed after the item was
      // validated.
      controller->setHandler("editPageStyle:", [firstSelectedPageStyle](QAction*) {
        if (pf::Ref<LWPageStyle> style = firstSelectedPageStyle())
          LWNewPageStyleManager::sharedManager()->editPageStyle(style.get());
      });
      controller->setValidator("editPageStyle:", [firstSelectedPageStyle] {
        LWPageStyleUIClient* client = LWNewPageStyleManager::sharedManager()->frontClient();
        return client && client->editingEnabled() && static_cast<bool>(firstSelectedPageStyle());
      });
      // Styles › Character, Paragraph and Section Style › Edit: the editor over the kind's style at the selection,
      // as the Format menu's items open it.
      for (const auto& [menuAction, formatAction] :
           {std::pair{"editCharacterStyle:", "tavrenEditCharacterStyle:"},
            std::pair{"editParagraphStyle:", "tavrenEditParagraphStyle:"},
            std::pair{"editSectionStyle:", "tavrenEditSectionStyle:"}}) {
        // Each Styles item is a second name for a Format command: editSectionStyle: is sent on as
        // tavrenEditSectionStyle: and is enabled just while that one is answered. The string is
        // copied into both closures because they outlive the loop.
        const QString format = QString::fromLatin1(formatAction);
        controller->setHandler(menuAction, [controller, format](QAction*) { controller->sendAction(format); });
        controller->setValidator(menuAction, [controller, format] { return controller->answersAction(format); });
      }
      // Styles › Edit style sets... and Format › Styles…: the style sets window for the front document.
      controller->setHandler("showStyleSetsEditorWindow:", [](QAction*) {
        LWStyleSetEditor::sharedStyleSetEditor()->startSession(LWTavrenAppController::frontTavrenDocument());
      });
    }
  });
  // The Auto-Title and Notes menus exist before any document, showing none.
  step("LWAutotitleManager adjustForClient", [] {
    if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) controller->rebuildNumberMenu();
  });
  step("LWNoteManager adjustForClient", [] {
    if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) controller->rebuildNoteMenu();
  });
  step("LWAutotitleSetupList sharedList", [] { LWAutotitleSetupList::sharedList(); });
  step("LWTemplateManager sharedManager", [] {
    LWTemplateManager::sharedManager();
    // File > New asks for a template when the user chose to be asked.
    LWTavrenDocumentController::sharedDocumentController()->setTemplateChooser(
        [] { LWOpenTemplateWindow::sharedWindow()->show(); });
  });
  step("LWHyphenationManager sharedManager", [] { LWHyphenationManager::sharedManager(); });
  step("LWXrefFormatManager sharedManager", [] { LWXrefFormatManager::sharedManager(); });
  step("LWTavrenServices register", [this] {
    // Held in a member, because the object has to stay alive after this step while it is
    // registered on the bus.
    services_ = std::make_unique<LWTavrenServices>();
    services_->registerOnSessionBus();
  });
  step("setupSpacialCharacterMenu", [this] { setupSpacialCharacterMenu(); });
  step("LWTavrenUpdateManager applicationDidFinishLunching", [] {
    // Help > Check for Updates… looks off the main thread and announces what it found; the manager's timer looks
    // by itself when the person's rule says a check is due.
    LWTavrenUpdateManager::sharedManager()->applicationDidFinishLaunching();
    if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) {
      controller->setHandler("checkForUpdates:", [](QAction*) { LWTavrenUpdateManager::sharedManager()->checkForUpdates(); });
      // Disabled while a check runs, so that the menu does not start a second one.
      controller->setValidator("checkForUpdates:", [] { return !LWTavrenUpdateManager::sharedManager()->isChecking(); });
    }
  });
  step("LWIdleBeatManager applicationDidFinishLaunching",
       [] { LWIdleBeatManager::sharedManager()->applicationDidFinishLaunching(); });
  step("initPalettes", [this] { buildPalettesMenu(); });
  step("LWRTFFontManager sharedManager", [this] {
    // The delegate owns the dialog and the font manager is handed a plain pointer, which is why
    // the destructor takes it back.
    fontMatchingPanel_ = std::make_unique<LWRTFFontMatchingDialog>();
    LWRTFFontManager::sharedManager()->setPanel(fontMatchingPanel_.get());
    // While the panel is up the splash is gone and other RTF files wait; they open once the reading that asked
    // has finished.
    LWRTFFontManager::sharedManager()->setPanelBracket(
        [this] {
          hideSplash();
          // The block is counted, so it adds to one set elsewhere: a count of 1 becomes 2 while
          // the panel is up and returns to 1 afterwards, still blocking.
          LWTavrenDocument::setRTFOpeningBlock(LWTavrenDocument::rtfOpeningBlock() + 1);
        },
        [] {
          // The lower bound keeps the count from going negative if the closing half runs on a
          // count of 0: max(0 - 1, 0) is 0.
          LWTavrenDocument::setRTFOpeningBlock(std::max(LWTavrenDocument::rtfOpeningBlock() - 1, 0));
          // A zero timer fires only once control is back in an event loop, which puts the opening
          // after the present chain of calls.
          QTimer::singleShot(0, qApp,
                             [] { LWTavrenDocumentController::sharedDocumentController()->openHeldBackDocuments(); });
        });
  });
  // Null when no splash was asked for, or when the font panel has already taken it down.
  if (splashScreen_) {
    step("waitForDismissal", [this] {
      splashScreen_->waitForDismissal();
      hideSplash();
    });
  }
  // The timer is started at launch for mode 2 only; in any other mode this step is left out of the
  // trace too.
  if (LWTavrenDocument::actualAutosaveMode() == 2) {
    step("activateAutosave", [this] { activateAutosave(LWTavrenDocument::actualAutosaveInterval()); });
  }
  if (defaults().boolForKey("lwAutoBackupEnabled")) {
    step("activateAutoBackup", [this] { activateAutoBackup(defaults().integerForKey("lwAutoBackupInterval")); });
  }
  step("setupFileMenuItems", [this] { setupFileMenuItems(); });
  step("setupInsertMenuItems", [this] { setupInsertMenuItems(); });
  if (defaults().boolForKey("ShowFakeUserMenu")) {
    step("fakeUserMenu", [] {
      LWTavrenAppController* controller = LWTavrenAppController::sharedController();
      if (!controller) return;
      // The debug menu; the menu bar shows the carrying item's title.
      auto* menu = new QMenu("xxx");
      menu->setObjectName("Fake User");
      controller->addItem(menu, "Fake User", "fakeUser:");
      controller->appendMainMenu(menu);
    });
  }
  // Has to come last, so that it sees the handlers, validators and items the steps above have
  // added.
  step("update", [] {
    if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) controller->validateMenus();
  });
}

// The storing steps come before synchronize, so that whatever they put into the defaults is
// written out with the rest.
void LWTavrenApplicationDelegate::applicationWillTerminate() {
  step("LWTPaletteManager saveCurrentConfiguration", [] { LWTPaletteSystem::shared().saveAndClose(); });
  step("LWStyleSetManager storeStyleSets", [] { LWStyleSetManager::sharedManager()->storeStyleSets(); });
  step("LWHyphenationManager saveUserDictionary", [] {
    // A failed save is only logged; the remaining steps still run and the quit goes on.
    if (!LWHyphenationManager::sharedManager()->saveUserDictionary())
      pf::log("The user hyphenation dictionary could not be saved");
  });
  step("storeDocumentsToReopen",
       [] { LWTavrenDocumentController::sharedDocumentController()->storeDocumentsToReopen(); });
  step("synchronize", [] { defaults().synchronize(); });
  LWIdleBeatManager::sharedManager()->stopIdleBeat();
}

// Can be called repeatedly. The font panel and the end of the launch both call it, and after the
// first call the pointer is null.
void LWTavrenApplicationDelegate::hideSplash() {
  if (!splashScreen_) return;
  splashScreen_->hideSplash();
  splashScreen_ = nullptr;
}

// Starts the timer or changes its interval. A running timer with the same interval is left alone,
// so its countdown does not begin again. The timer counts in seconds: 10 minutes, if within the
// limits, become 600.
void LWTavrenApplicationDelegate::activateAutosave(int64_t minutes) {
  minutes = clampMinutes(minutes);
  if (autosaveTimer_ && autosaveTimer_->isValid() && minutes == autosaveInterval_) return;
  if (autosaveTimer_) autosaveTimer_->invalidate();
  autosaveInterval_ = minutes;
  autosaveTimer_ = pf::Timer::make(double(minutes) * 60.0, true, [](pf::Timer&) {
    // Posted when the loop is next idle: a once-per-pass call after the pass's events.
    pf::RunLoop::current()->cancelPerforms(&sharedDelegate->autosaveInterval_);
    // The address of autosaveInterval_ serves only as the identity of the waiting call. One still
    // waiting is cancelled before the next is queued, so at most one autosave notification is
    // pending. The backup timer uses the address of its own interval, and neither cancels the
    // other's call.
    pf::RunLoop::current()->perform(&sharedDelegate->autosaveInterval_, LWIdleBeatManager::BeatOrder + 1,
                                    {pf::DefaultRunLoopMode}, [] {
                                      pf::NotificationCenter::defaultCenter().postNotification(AutosaveNotification);
                                    });
  });
  pf::RunLoop::current()->addTimer(autosaveTimer_, pf::DefaultRunLoopMode);
}

// Called again on each change of the settings while backup is on, whichever key changed. Without
// the early return for an unchanged interval, every such change would restart the countdown and
// the backup could be put off again and again.
void LWTavrenApplicationDelegate::activateAutoBackup(int64_t minutes) {
  minutes = clampMinutes(minutes);
  if (autoBackupTimer_ && autoBackupTimer_->isValid()) {
    if (minutes == autoBackupInterval_) return;
    deactivateAutoBackup();
  }
  autoBackupInterval_ = minutes;
  autoBackupTimer_ = pf::Timer::make(double(minutes) * 60.0, true, [](pf::Timer&) {
    pf::RunLoop::current()->cancelPerforms(&sharedDelegate->autoBackupInterval_);
    pf::RunLoop::current()->perform(&sharedDelegate->autoBackupInterval_, LWIdleBeatManager::BeatOrder + 1,
                                    {pf::DefaultRunLoopMode}, [] {
                                      pf::NotificationCenter::defaultCenter().postNotification(AutoBackupNotification);
                                    });
  });
  pf::RunLoop::current()->addTimer(autoBackupTimer_, pf::DefaultRunLoopMode);
}

// The pointer is cleared as well as the timer stopped, so a repeated call does nothing;
// userDefaultsChanged calls this on each change while backup is off.
void LWTavrenApplicationDelegate::deactivateAutoBackup() {
  if (!autoBackupTimer_) return;
  autoBackupTimer_->invalidate();
  autoBackupTimer_ = nullptr;
}

// Runs for any change of the defaults, so what it calls must bear repeating and must not write
// settings, which would set off another notification. Of the two timers only the backup one is
// adjusted here.
void LWTavrenApplicationDelegate::userDefaultsChanged() {
  // The variables' names may have changed: their items show the new names at once.
  rebuildVariablesMenu();
  if (defaults().boolForKey("lwAutoBackupEnabled"))
    activateAutoBackup(defaults().integerForKey("lwAutoBackupInterval"));
  else
    deactivateAutoBackup();
}

// This and the three language methods below keep nothing themselves. They pass the question on, so
// the answer for an unknown code or a null language is decided by the manager behind them.
std::filesystem::path LWTavrenApplicationDelegate::learnedWordListFilePath() {
  return LWLearnedWordsList::defaultFilePath();
}

LWTextLanguage* LWTavrenApplicationDelegate::defaultLanguage() {
  return LWTextLanguageManager::sharedManager()->defaultLanguage();
}

LWTextLanguage* LWTavrenApplicationDelegate::languageForRTFLanguageCode(int32_t code) {
  return LWTextLanguageManager::sharedManager()->languageForRTFLanguageCode(code);
}

int32_t LWTavrenApplicationDelegate::rtfLanguageCodeForLanguage(const LWTextLanguage* language) {
  return LWTextLanguageManager::sharedManager()->rtfLanguageCodeForLanguage(language);
}

// Without the folder neither the items nor their handler are installed. One handler serves all the
// items, since each carries its file's path as its data.
void LWTavrenApplicationDelegate::setupFileMenuItems() {
  auto* resources = LWApplicationSupportResourceManager::sharedManager();
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  if (!controller || !resources->resourceFolderExistsWithFolder("File Menu Items")) return;
  controller->setHandler("openTavrenFile:", [](QAction* sender) {
    // A command sent without an item carries no path to open.
    if (!sender) return;
    pf::Ref<pf::Error> error;
    auto* documents = LWTavrenDocumentController::sharedDocumentController();
    if (!documents->openDocumentWithContentsOfFile(sender->data().toString().toStdString(), true, &error))
      documents->presentError(error.get(), localized("Could not open File menu item."));
  });
  const fs::path folder = fs::path(resources->applicationSupportPath().utf8()) / "Tavren" / "File Menu Items";
  // One budget covers the folder and all its subfolders. It is filled again for the Insert menu,
  // so a full File menu takes nothing from that one.
  menuItemBudget_ = MaximumMenuFolderItems;
  addItemsWithExtensions({"tavren", "tavtem"}, folder, controller->fileMenu(), "openTavrenFile:", true);
}

void LWTavrenApplicationDelegate::setupInsertMenuItems() {
  auto* resources = LWApplicationSupportResourceManager::sharedManager();
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  if (!controller || !resources->resourceFolderExistsWithFolder("Insert Menu Items")) return;
  const fs::path folder = fs::path(resources->applicationSupportPath().utf8()) / "Tavren" / "Insert Menu Items";
  // An item puts its picture into the front document's text at the caret, as the Insert menu's image does, and
  // leaves it unselected (a file that holds no picture is refused with a message).
  auto frontWindowController = [] {
    // Looked up when the command is validated and again when it runs, so an item acts on whichever
    // document is in front then; null when there is none or it has no window.
    LWAppDocument* front = LWTavrenDocumentController::sharedDocumentController()->currentDocument();
    return front && front->window() ? LWTavrenDocumentWindowController::controllerOfWindow(front->window()) : nullptr;
  };
  // Checks the same condition as the validator, because the front document can change in between;
  // a refused command beeps.
  controller->setHandler("tavrenInsertFile:", [frontWindowController](QAction* sender) {
    LWTavrenDocumentWindowController* window = frontWindowController();
    if (!sender || !window || !window->respondsToAction("insertImage:")) {
      QApplication::beep();
      return;
    }
    window->insertImageFile(sender->data().toString(), false);
  });
  controller->setValidator("tavrenInsertFile:", [frontWindowController] {
    LWTavrenDocumentWindowController* window = frontWindowController();
    return window && window->respondsToAction("insertImage:");
  });
  menuItemBudget_ = MaximumMenuFolderItems;
  addItemsWithExtensions({"tiff", "tif", "pdf", "pict", "eps", "png", "jpeg", "jpg"}, folder,
                         controller->insertMenu(), "tavrenInsertFile:", true);
}

// Works depth first and returns how many entries it added to this menu itself, which tells the
// level above whether its submenu is worth keeping. One file beside a subfolder of two files
// returns 2 at the top, yet lowers the budget by 3. The extensions must be given in lower case
// without the dot.
int LWTavrenApplicationDelegate::addItemsWithExtensions(const QStringList& extensions, const fs::path& folder,
                                                        QMenu* menu, const QString& action, bool addSeparator,
                                                        int depth) {
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  if (!controller || depth > MaximumMenuFolderDepth) return 0;
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  // Errors end the listing and do not throw: an unreadable folder gives no entries, and a failure
  // part way keeps those already read.
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // A separate error code, so that trouble with one entry does not end the loop, which tests ec.
    std::error_code sec;
    // Links are never followed: an item leads to what lies in the folder itself.
    if (fs::is_symlink(it->symlink_status(sec))) continue;
    entries.push_back(*it);
  }
  // The order in which a directory is listed is not specified, so sorting keeps the menu the same
  // from one launch to the next. Capitals sort before small letters: Zebra.png comes before
  // apple.png.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  int added = 0;
  for (const fs::directory_entry& e : entries) {
    // Files in submenus draw on the same budget, so it may run out below; the rest of this folder
    // is then left out as well.
    if (menuItemBudget_ <= 0) break;
    QString ext = QString::fromStdString(e.path().extension().string()).toLower();
    // Letter.TAVREN arrives here as .tavren and becomes tavren, the form used in the list; a name
    // without a dot gives an empty string.
    if (ext.startsWith('.')) ext.remove(0, 1);
    std::error_code sec;
    const bool isDirectory = fs::is_directory(e.symlink_status(sec));
    const QString name = QString::fromStdString(e.path().filename().string());
    // Only a folder without a listed extension is entered. One named Letter.tavren is treated as a
    // document and becomes a single item in the branch below.
    if (!extensions.contains(ext) && isDirectory) {
      auto* sub = new QMenu(name, menu);
      if (addItemsWithExtensions(extensions, e.path(), sub, action, false, depth + 1) > 0) {
        // Added only when there is a first entry to follow it, so a folder with nothing usable
        // leaves the menu as it was. Submenus are filled without one.
        if (addSeparator) menu->addSeparator(), addSeparator = false;
        menu->addMenu(sub);
        added++;
      } else {
        // An empty submenu was not added but already has the menu as its parent, so it would
        // otherwise stay until that is destroyed.
        delete sub;
      }
    } else if (extensions.contains(ext)) {
      if (addSeparator) menu->addSeparator(), addSeparator = false;
      QAction* item = controller->addItem(menu, name, action);
      // The title is only the file name, so the handlers take the full path from here.
      item->setData(QString::fromStdString(e.path().string()));
      menuItemBudget_--;
      added++;
    }
  }
  return added;
}

// Does more than fill the menu: it also makes the table and bibliography palettes, sets up the
// link to the reference manager and finally loads the palette layout, when those palettes exist.
// None of it happens without an app controller.
void LWTavrenApplicationDelegate::buildPalettesMenu() {
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  if (!controller) return;
  // The table palette exists from here on, so that the editors tell it of their selection.
  LWTablePalette* table = LWTablePalette::sharedPalette();
  // Each change the palette makes is one command of the front document (one layout run, one undo step).
  table->setActionBracket([](const std::function<void()>& change) {
    // The document is looked up for each change. With none in front the change runs by itself, so
    // it is not lost.
    LWAppDocument* front = LWTavrenDocumentController::sharedDocumentController()->currentDocument();
    if (LWTavrenDocument* document = front ? front->tavrenDocument() : nullptr)
      document->performTablePaletteChange(change);
    else
      change();
  });
  // Both are deleted while the application object still exists. Asking for the existing palette
  // does not make one just to delete it, and deleting null does nothing.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
    delete LWTablePalette::existingPalette();
    delete LWBibliographyPalette::existingPalette();
  });
  // The reference manager is reached over the session bus, when there is one (never started for the link): its
  // launches and exits are followed from here on, and the palette follows the front document.
  const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  // Without an explicit bus address, a bus entry in the runtime directory counts as one: for
  // /run/user/1000 the test is for /run/user/1000/bus.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!bus.isEmpty() || (!runtime.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(runtime) + "/bus"))) {
    bibliographyTransport_ = std::make_unique<LWBibliographyBusTransport>();
    // An unconnected transport stays in the member but is not handed to the link. A connected one
    // is set before the link is told to follow the target application.
    if (bibliographyTransport_->isConnected()) {
      LWBibliographyLink::shared()->setTransport(bibliographyTransport_.get());
      LWBibliographyLink::shared()->setupTargetApplicationConnection();
    }
  }
  LWBibliographyPalette::sharedPalette();
  QMenu* menu = controller->palettesMenu();
  // Emptied first, so that building the menu again does not double its items.
  menu->clear();
  // Every palette the palette system knows, in the default layout's order.
  LWTPaletteSystem& system = LWTPaletteSystem::shared();
  // Each pair is a palette's id and the action its item sends; an id for which the system returns
  // null gets no item. The actions do not all follow one pattern: statistics uses
  // showStatisticsPanel:, which the app controller handles.
  const std::pair<const char*, const char*> items[] = {
      {"character", "showCharacterPalette:"}, {"paragraph", "showParagraphPalette:"}, {"list", "showListPalette:"},
      {"section", "showSectionPalette:"},     {"page", "showPagePalette:"},           {"table", "showTablePalette:"},
      {"statistics", "showStatisticsPanel:"}, {"marker", "showMarkingsPalette:"},     {"object", "showObjectPalette:"},
      {"bibliography", "showBibliographyPalette:"}, {"reference", "showCrossReferencePalette:"}};
  for (const auto& [id, action] : items)
    if (LWTPalette* palette = system.palette(id)) controller->addItem(menu, palette->paletteTitle(), action);
  menu->addSeparator();
  controller->addItem(menu, localized("Toggle Palettes"), "togglePalettes:", QKeySequence("Ctrl+*"));
  controller->addItem(menu, localized("Reset Palettes"), "resetPalettePositions:");
  // The Markers menu, filled and kept current by the markings palette.
  LWMarkingsPalette::sharedPalette().setMarkersMenu(controller->markerMenu());
  // The layout stored for this arrangement of screens, else the one stored last, else the default one.
  system.manager().loadDefaultConfiguration();
}

pf::Ref<LWStyleSet> LWTavrenApplicationDelegate::getDefaultStyleSet() {
  // New documents and imports start from the factory set.
  return pf::Ref<LWStyleSet>(LWStyleSetManager::sharedManager()->getDefaultStyleSet());
}

void LWTavrenApplicationDelegate::blockAllManagersAndPalettes() {
  // Made once and kept, because unblocking has to resign the same object that was registered. Only
  // the character palette and the character style manager are blocked this way, by a front client
  // of their own; the others have a block call.
  if (!blockerEditor_) blockerEditor_ = LWCharacterEditorImp::blockerEditor();
  LWCharacterPalette::sharedPalette().registerFrontClient(blockerEditor_.get());
  LWNewCharacterStyleManager::sharedManager()->registerFrontClient(blockerEditor_.get());
  LWParagraphPalette::sharedPalette().blockFrontClient();
  LWListPalette::sharedPalette().blockFrontClient();
  LWSectionPalette::sharedPalette().blockFrontClient();
  LWPagePalette::sharedPalette().blockFrontClient();
  LWNewParagraphStyleManager::sharedManager()->blockFrontClient();
  LWNewListStyleManager::sharedManager()->blockFrontClient();
  LWSectionStyleManager::sharedManager()->blockFrontClient();
  LWNewPageStyleManager::sharedManager()->blockFrontClient();
  LWStyleSetManager::sharedManager()->blockFrontClient();
  // Made here if it is not yet, so that one first asked for during the session is blocked too.
  LWTablePalette::sharedPalette()->blockFrontClient();
  LWMarkingsPalette::sharedPalette().blockFrontClient();
  LWObjectPalette::sharedPalette().blockFrontClient();
  if (LWTavrenAppController* controller = LWTavrenAppController::sharedController())
    controller->setDocumentPalettesBlocked(true);
}

// Undoes the blocking in exactly the reverse order, from the app controller back to the character
// palette. A palette added to one of the two methods needs its counterpart in the other.
void LWTavrenApplicationDelegate::unblockAllManagersAndPalettes() {
  if (LWTavrenAppController* controller = LWTavrenAppController::sharedController())
    controller->setDocumentPalettesBlocked(false);
  LWObjectPalette::sharedPalette().unblockFrontClient();
  LWMarkingsPalette::sharedPalette().unblockFrontClient();
  // Blocking makes the table palette if need be, but it may have been deleted at quit since;
  // unblocking must not make a new one.
  if (LWTablePalette* table = LWTablePalette::existingPalette()) table->unblockFrontClient();
  LWStyleSetManager::sharedManager()->unblockFrontClient();
  LWNewPageStyleManager::sharedManager()->unblockFrontClient();
  LWSectionStyleManager::sharedManager()->unblockFrontClient();
  LWNewListStyleManager::sharedManager()->unblockFrontClient();
  LWNewParagraphStyleManager::sharedManager()->unblockFrontClient();
  LWPagePalette::sharedPalette().unblockFrontClient();
  LWSectionPalette::sharedPalette().unblockFrontClient();
  LWListPalette::sharedPalette().unblockFrontClient();
  LWParagraphPalette::sharedPalette().unblockFrontClient();
  // Null if nothing was ever blocked, and then there is no client to resign.
  if (blockerEditor_) {
    LWNewCharacterStyleManager::sharedManager()->resignFrontClient(blockerEditor_.get());
    LWCharacterPalette::sharedPalette().resignFrontClient(blockerEditor_.get());
  }
}

// Maps a kind to the shared object behind it, which the caller does not own and has to cast to its
// real class. Null comes back for a kind not listed, and for the table while its palette does not
// exist, since asking does not make it.
pf::Object* LWTavrenApplicationDelegate::attributesUI(UI which) {
  if (which == UI::characterAttributes) return &LWCharacterPalette::sharedPalette();
  if (which == UI::paragraphAttributes) return &LWParagraphPalette::sharedPalette();
  if (which == UI::characterStyle) return LWNewCharacterStyleManager::sharedManager();
  if (which == UI::paragraphStyles) return LWNewParagraphStyleManager::sharedManager();
  if (which == UI::listStyles) return LWNewListStyleManager::sharedManager();
  if (which == UI::sectionStyles) return LWSectionStyleManager::sharedManager();
  if (which == UI::pageStyles) return LWNewPageStyleManager::sharedManager();
  if (which == UI::listAttributes) return &LWListPalette::sharedPalette();
  if (which == UI::sectionAttributes) return &LWSectionPalette::sharedPalette();
  if (which == UI::pageAttributes) return &LWPagePalette::sharedPalette();
  if (which == UI::table) return LWTablePalette::existingPalette();
  if (which == UI::textLanguage) return LWTextLanguageManager::sharedManager();
  if (which == UI::objectAttributes) return &LWObjectPalette::sharedPalette();
  return nullptr;
}
