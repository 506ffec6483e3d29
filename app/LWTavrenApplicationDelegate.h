#pragma once
// The application's delegate: the launch and termination sequences in their fixed order, the global editing
// delegate editors ask for defaults, the autosave and auto-backup timers, and the File and Insert menu items read
// from the application-support folder.
//
// Each step of the launch and termination sequences is recorded by name in launchTrace(), so their order can be
// checked.

#include <QObject>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>

#include "editing/LWEditGlobalDelegate.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

class LWSplashScreen;
class QAction;
class QKeySequence;
class LWCharacterEditorImp;
class LWTavrenAppController;
class QMenu;

class LWRTFFontMatchingDialog;
class LWBibliographyBusTransport;
class LWTavrenServices;

// Where an Insert item made with a target sends its action, in place of whoever has the keyboard (the document
// toolbar's breaks menu); the item goes with the target.
class LWInsertMenuTarget : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void performInsertAction(const QString& action, const QString& character) = 0;
};

class LWTavrenApplicationDelegate : public QObject, public LWEditGlobalDelegate {
  Q_OBJECT
 public:
  // Posted when the loop is next idle after each firing; every open document observes them.
  static constexpr const char* AutosaveNotification = "LWAutosaveNotification";
  static constexpr const char* AutoBackupNotification = "LWAutoBackupNotification";
  // Timer intervals in minutes are kept within these bounds.
  static constexpr int64_t MinimumTimerMinutes = 1;
  static constexpr int64_t MaximumTimerMinutes = 60;
  // How deep the File and Insert menu folders are read.
  static constexpr int MaximumMenuFolderDepth = 4;
  static constexpr int MaximumMenuFolderItems = 500;

  LWTavrenApplicationDelegate();
  ~LWTavrenApplicationDelegate() override;
  static LWTavrenApplicationDelegate* sharedInstance();

  // Makes the splash and shows it (while the main interface loads), unless showSplash is false.
  void awakeFromNib(bool showSplash = true);
  void applicationDidFinishLaunching();
  void applicationWillTerminate();
  bool applicationShouldOpenUntitledFile() const { return true; }
  const QStringList& launchTrace() const { return trace_; }

  void hideSplash();
  LWSplashScreen* splashScreen() const { return splashScreen_.get(); }

  void activateAutosave(int64_t minutes);
  void activateAutoBackup(int64_t minutes);
  void deactivateAutoBackup();
  pf::Timer* autosaveTimer() const { return autosaveTimer_.get(); }
  pf::Timer* autoBackupTimer() const { return autoBackupTimer_.get(); }
  void userDefaultsChanged();

  void setupFileMenuItems();
  void setupInsertMenuItems();
  // Adds one item per entry of the folder whose lower-cased extension is listed, and a submenu per other folder
  // that yields items; returns the number of items added.
  int addItemsWithExtensions(const QStringList& extensions, const std::filesystem::path& folder, QMenu* menu,
                             const QString& action, bool addSeparator, int depth = 0);
  void buildPalettesMenu();
  // The Format menu's Language submenu, made on first use; built from the text-language manager's list.
  QMenu* languageSubmenu();
  void rebuildLanguageMenu();

  // The Insert menu's special-character, space, joiner, page-variable and breaks submenus, built once at launch,
  // and its document variables, built again whenever the user defaults change (their names are a setting).
  static constexpr uint32_t DocumentVariableCount = 20;
  void setupSpacialCharacterMenu();
  void buildBreaksMenu(QMenu* menu, LWInsertMenuTarget* target);
  void rebuildVariablesMenu();
  // The three kinds of item, each added at the end of menu: the character, a space and the title; the title alone;
  // a break with its key. custom: a character only the document's own text holds.
  QAction* addSpacialCharacter(QMenu* menu, char16_t unit, const char* title, bool custom);
  QAction* addSpacialCharacterNoExample(QMenu* menu, char16_t unit, const QString& title, bool custom,
                                        LWInsertMenuTarget* target);
  QAction* addBreak(QMenu* menu, char16_t unit, const char* title, const QKeySequence& key,
                    LWInsertMenuTarget* target);

  // The global editing delegate.
  std::filesystem::path learnedWordListFilePath() override;
  pf::Ref<LWStyleSet> getDefaultStyleSet() override;
  // The text-language manager's default language: the language of new text.
  LWTextLanguage* defaultLanguage() override;
  // RTF language codes, as the text-language manager maps them.
  LWTextLanguage* languageForRTFLanguageCode(int32_t code) override;
  int32_t rtfLanguageCodeForLanguage(const LWTextLanguage* language) override;
  // The palettes that editors register with: the character palette, and the table palette (made when the palettes
  // start).
  pf::Object* attributesUI(UI which) override;
  // A style editing session: the attribute palettes and the style managers lose their front clients (the
  // character palette and manager have a blocker in front) until the last session ends; each then takes back the
  // client it had, unless that one went meanwhile.
  void blockAllManagersAndPalettes() override;
  void unblockAllManagersAndPalettes() override;

 private:
  static QMenu* insertSubmenu(const char* field);
  static QAction* makeInsertItem(QMenu* menu, const QString& title, const char* action, char16_t unit,
                                 LWInsertMenuTarget* target);
  void step(const QString& name, const std::function<void()>& run);

  QStringList trace_;
  // In front of the character palette and manager while style editing sessions run.
  pf::Ref<LWCharacterEditorImp> blockerEditor_;
  pf::Ref<LWSplashScreen> splashScreen_;
  // The RTF font manager's panel.
  std::unique_ptr<LWRTFFontMatchingDialog> fontMatchingPanel_;
  // The reference-manager link's road over the session bus (none without a session bus).
  std::unique_ptr<LWBibliographyBusTransport> bibliographyTransport_;
  std::unique_ptr<LWTavrenServices> services_;  // offered to other programs on the session bus
  std::function<void(const pf::Alert&)> previousAlertHandler_;
  pf::Ref<pf::Timer> autosaveTimer_;
  int64_t autosaveInterval_ = 0;
  pf::Ref<pf::Timer> autoBackupTimer_;
  int64_t autoBackupInterval_ = 0;
  pf::NotificationCenter::Token defaultsToken_ = 0;
  int menuItemBudget_ = 0;
};
