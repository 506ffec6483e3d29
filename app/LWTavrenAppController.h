#pragma once
// The application-wide controller: it builds the main menu (File, Edit, Insert, Format, Styles, Table, Track
// Changes, View, Window, Help),
// holds the menus other parts fill (File and Insert items, Palettes, Zoom, Show, Open Template), sends menu
// commands along the responder chain (the front document first, then the application's own handlers), validates
// the items (an item nobody answers is shown disabled) and presents errors with the operation's name.
//
// On this platform every document window carries a menu bar made of the same shared menus.

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/LWImportPanels.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/ui/AfterPaintCall.h"

class LWAboutPanel;
class LWPreferencesWindowController;
class LWAppDocument;
class LWFindSetWindow;
class LWNewFindPanel;
class LWTavrenDocument;
class LWProgressPanel;
class QAction;
class QMenu;
class LWTextFieldWithInsert;
class QMenuBar;
class QWidget;

class LWTavrenAppController : public QObject {
  Q_OBJECT
 public:
  // Made by the application at start-up (the one instance); a second one replaces the first as the shared one.
  LWTavrenAppController();
  ~LWTavrenAppController() override;
  // The shared controller; null (logged) before the application made it.
  static LWTavrenAppController* sharedController();

  // The class's defaults, registered once when the first controller is made: "CustomVariableNames", the twenty
  // names of the document variables ("Title", "Subject", "Author", "Variable #4" … "Variable #20").
  static void registerDefaults();
  // Once, when no quote preset is stored: an older version's quote settings carry over, else the English (US)
  // preset is stored with typographer quotes off.
  static void setUpTypographerQuotes();
  // The previewer's page limit ("LWQuickViewPreviewLimit"): -1 no limit; 0 or absent reads as 10.
  static int64_t quickViewPreviewLimit();
  static void setQuickViewPreviewLimit(int64_t limit);

  // Builds the main menu (once) and the Show menu and Open Template submenu.
  void awakeFromNib();
  // A menu bar of the shared menus for a window.
  QMenuBar* makeMenuBar(QWidget* window);

  QMenu* fileMenu() const { return fileMenu_; }
  QMenu* editMenu() const { return editMenu_; }
  QMenu* insertMenu() const { return insertMenu_; }
  QMenu* formatMenu() const { return formatMenu_; }
  QMenu* viewMenu() const { return viewMenu_; }
  QMenu* windowMenu() const { return windowMenu_; }
  QMenu* helpMenu() const { return helpMenu_; }
  // The Styles menu and its four style submenus (filled by the style managers).
  QMenu* stylesMenu() const { return stylesMenu_; }
  QMenu* characterStyleMenu() const { return characterStyleMenu_; }
  QMenu* paragraphStyleMenu() const { return paragraphStyleMenu_; }
  QMenu* pageStyleMenu() const { return pageStyleMenu_; }
  QMenu* sectionStyleMenu() const { return sectionStyleMenu_; }
  QMenu* palettesMenu() const { return palettesMenu_; }
  // Filled by the markings palette.
  QMenu* markerMenu() const { return markerMenu_; }
  // Format › Auto-Title: the front document's flows (each numbers the selection), then Edit title flows….
  QMenu* numberMenu() const { return numberMenu_; }
  void rebuildNumberMenu();
  // Notes: one item per note stream of the front document (inserting a note of it, with the stream's shortcut),
  // then Edit note attributes…; the menu's own commands follow. Rebuilt only when the front document's streams or
  // the front document changed.
  QMenu* noteMenu() const { return noteMenu_; }
  void rebuildNoteMenu();
  QMenu* zoomMenu() const { return zoomMenu_; }
  QMenu* showMenu() const { return showMenu_; }
  QMenu* openRecentMenu() const { return openRecentMenu_; }
  QMenu* openTemplateSubmenu() const { return openTemplateSubmenu_; }
  // The top-level menus, in menu-bar order, and the debug menu when one was added.
  QList<QMenu*> mainMenus() const { return mainMenus_; }
  void appendMainMenu(QMenu* menu);
  bool interfaceIsRTL() const { return interfaceIsRTL_; }

  // A menu item sending action to the responder chain.
  QAction* addItem(QMenu* menu, const QString& title, const QString& action, const QKeySequence& key = {});
  // Handlers of the application's own commands (the end of the responder chain).
  void setHandler(const QString& action, std::function<void(QAction*)> perform);
  // When a handled command can run now (its item is enabled); without one it always can.
  void setValidator(const QString& action, std::function<bool()> validate);
  // Whether someone answers action now (the item, when given, takes the check mark the front document shows for
  // it), and sending it.
  bool answersAction(const QString& action, QAction* item = nullptr) const;
  void sendAction(const QString& action, QAction* sender = nullptr);
  // Enables exactly the items someone answers, in every menu (the main menu's update).
  void validateMenus();
  // The update a change of the selection asks for: once, after the window has painted the change (the menus'
  // own opening and key equivalents validate before they are used, without waiting for it). Runs now when one is
  // due and not yet run (for callers that read the items' states right after a change).
  void setNeedsMenuValidation();
  void validateMenusIfNeeded();
  bool needsMenuValidation() const { return menuValidation_.pending(); }
  // The item of an action, for tests and scripted runs.
  QAction* itemForAction(const QString& action) const;

  void buildShowMenuInMenu(QMenu* menu);
  // Plain text and the three kinds of attributes, to copy (paste false) or to paste: the Edit menu's Copy Special
  // and Paste Special submenus.
  void buildClipboardSpecialSubmenu(QMenu* menu, bool paste);
  // The spelling-mode items: the current mode (the text editor's default) checked, the other two not.
  void adjustSpellingMenu();
  void buildOpenTemplateSubmenu();
  void rebuildOpenRecentMenu();
  void rebuildWindowMenu();
  void removeICloudMenuItems() {}
  void presentError(const pf::Error* error, const QString& operation);

  void showAboutPanel();
  LWAboutPanel* aboutPanel() const { return aboutPanel_.get(); }
  // The preferences window's controller, made on the first Preferences command and kept (null before).
  LWPreferencesWindowController* preferencesController() const { return preferences_.get(); }
  void showPreferencesPanel();
  LWProgressPanel* rtfOpeningProgressNotifier();
  // The one find panel (made on first use) and the document in front, which its commands run on.
  LWNewFindPanel* findPanel();
  // The find-set window (made on first use).
  LWFindSetWindow* findSetWindow();
  static LWTavrenDocument* frontTavrenDocument();
  // The File menu's imports (LWTavrenAppControllerImport.cpp): the file read as the type's kind into a new untitled
  // document, shown in its window; a failure is presented with the operation's text. Null when nothing opened.
  pf::Ref<LWAppDocument> importFile(const QString& path, const char* type, const char* operation);
  LWPlainTextImportPanel* plainTextImportPanel();
  LWRTFImportPanel* rtfImportPanel();
  // A plain-text or RTF file chosen in File › Open: its import panel's options asked for that file, then the
  // import. False for any other file (opened as a document); true when it was imported or the options cancelled.
  bool importWithOptions(const QString& path);
  // The statistics and spelling panels (once shown) follow the front document.
  void noteFrontDocument();
  // While style editing sessions run, the palettes and menus that follow the front document (the statistics,
  // autotitle, bibliography and cross-reference palettes, the Notes and Auto-Title menus) show none and the front
  // document's changes do not reach them; lifted, they follow the front document again.
  void setDocumentPalettesBlocked(bool blocked);
  bool documentPalettesBlocked() const { return documentPalettesBlocked_; }

 protected:
  // Key equivalents are validated as the menus are when they open: before Qt decides whether a shortcut's item is
  // enabled, so that a command the front document answers now (Save after the first edit) is not refused.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether a focused text field takes the insert item's action (ordinary characters; the document's own ones only
  // where the field holds them).
  static bool fieldAnswers(const LWTextFieldWithInsert& field, const QString& action);
  void buildMainMenu();
  void installSpellingModeHandlers();
  void chooseAndOpenDocument();
  void validateMenu(QMenu* menu);
  // The Edit menu's find commands (LWTavrenAppControllerFind.cpp).
  void installFindCommands();
  void installImportCommands();
  std::unique_ptr<LWPlainTextImportPanel> plainTextImportPanel_;
  std::unique_ptr<LWRTFImportPanel> rtfImportPanel_;
  bool statisticsShown_ = false;
  bool spellingShown_ = false;
  bool documentPalettesBlocked_ = false;

  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* insertMenu_ = nullptr;
  QMenu* formatMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QMenu* stylesMenu_ = nullptr;
  QMenu* characterStyleMenu_ = nullptr;
  QMenu* paragraphStyleMenu_ = nullptr;
  QMenu* pageStyleMenu_ = nullptr;
  QMenu* sectionStyleMenu_ = nullptr;
  QMenu* palettesMenu_ = nullptr;
  QMenu* markerMenu_ = nullptr;
  QMenu* numberMenu_ = nullptr;
  QMenu* noteMenu_ = nullptr;
  QString noteMenuSignature_;  // what the Notes menu's stream items were built from
  QList<QAction*> noteMenuItems_;
  QMenu* zoomMenu_ = nullptr;
  QMenu* showMenu_ = nullptr;
  QMenu* openRecentMenu_ = nullptr;
  QMenu* openTemplateSubmenu_ = nullptr;
  QList<QMenu*> mainMenus_;
  QHash<QString, std::function<void(QAction*)>> handlers_;
  QHash<QString, std::function<bool()>> validators_;
  QPointer<LWNewFindPanel> findPanel_;
  QPointer<LWFindSetWindow> findSetWindow_;
  bool interfaceIsRTL_ = false;
  bool built_ = false;
  pf::AfterPaintCall menuValidation_{[this] { validateMenus(); }};
  pf::Ref<LWAboutPanel> aboutPanel_;
  std::unique_ptr<LWPreferencesWindowController> preferences_;
  pf::Ref<LWProgressPanel> rtfProgressPanel_;
};
