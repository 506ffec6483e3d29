// Every item of the main menu and of the document window's toolbar (all the toolbar's items and their menus), in
// three states: no document, a document with a caret in its text, a document that cannot be edited. An enabled item
// must do something when chosen (the text, the selection, what the window shows, the clipboard, the open windows or
// dialogs change); a disabled one must not do anything when its command is run directly, around its validation.
// Each item is tried on a freshly opened document, or on the one before when the items tried on it changed nothing.
// The few items whose answer may legitimately be "none found" (searches) and the checked choice of a group (the
// zoom value, the spread mode, the view, the spelling mode, the front window) are named and passed over; Quit is
// passed over (it ends the program), and so are enabled toolbar views (the tab well), which act through the mouse on
// their own view, not when their item is triggered. The toolbar's Find and Full Screen of a document that cannot be edited are only
// checked to be disabled.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QWidgetAction>
#include <QtTest>

#include <filesystem>
#include <functional>

#include "AppTestSupport.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "editors/text/LWTextEditor.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWMimeDataPasteboard.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "ui/palettes/LWTPaletteSystem.h"
#include "views/LWCenteringClipView.h"
#include "views/LWDocumentCommandTables.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"
#include "views/LWZoomManager.h"

namespace fs = std::filesystem;

namespace {

enum class State { kNoDocument, kCaret, kReadOnly };

const char* nameOf(State state) {
  return state == State::kNoDocument ? "no document" : state == State::kCaret ? "a caret" : "read only";
}

// What a person can see of the application: compared before and after an item.
struct Snapshot {
  QStringList windows;
  QString clipboard;
  int spelling = 0;
  int documents = 0;
  int recent = 0;
  QString text, selection, view;
  // When the document's file was last written.
  int64_t saved = 0;
  bool operator==(const Snapshot&) const = default;
};

QString describe(const Snapshot& s) {
  return QString("windows [%1] clipboard %2 spelling %3 documents %4 recent %5 selection %6 view %7 text %8 saved %9")
      .arg(s.windows.join(", "), s.clipboard)
      .arg(s.spelling)
      .arg(s.documents)
      .arg(s.recent)
      .arg(s.selection, s.view)
      .arg(s.text.size())
      .arg(s.saved);
}

Snapshot snapshot(LWTavrenDocumentController& documents) {
  Snapshot s;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) s.windows << QString("%1/%2/%3/%4").arg(w->metaObject()->className(), w->objectName(),
                                                               w->windowTitle()).arg(int(w->windowState()));
  s.windows.sort();
  // The palettes shown: a palette revealed in a group already on the screen only selects its tab.
  LWTPaletteManager& palettes = LWTPaletteSystem::shared().manager();
  for (LWTPalette* palette : palettes.allAvailablePalettes())
    if (palettes.isPaletteShown(palette))
      s.windows << QString("palette/%1").arg(QString::fromStdString(palette->paletteIdentification()));
  // An emptied clipboard reads as one that held nothing.
  if (const QMimeData* data = QGuiApplication::clipboard()->mimeData(); data && !data->formats().isEmpty())
    s.clipboard = data->formats().join(",") + ":" + data->text();
  s.spelling = LWTextEditor::defaultSpellAsYouTypeMode();
  s.documents = int(documents.documents().size());
  s.recent = int(documents.recentDocumentPaths().size());
  if (LWAppDocument* front = documents.currentDocument()) {
    std::error_code ec;
    if (!front->fileURL().empty())
      s.saved = int64_t(fs::last_write_time(front->fileURL(), ec).time_since_epoch().count());
    if (LWTavrenDocument* d = front->tavrenDocument()) {
      s.text = QString::fromStdU16String(std::u16string(d->textModel()->text()->string().view()));
      LWTextLocationRange range{};
      const pf::Ref<LWDocumentPart> part = d->getCurrentEditorDocumentPart(&range);
      s.selection = QString("%1 %2+%3 undo %4 redo %5 edited %6")
                        .arg(part ? part->type() : -1)
                        .arg(range.location.rootOffset)
                        .arg(range.length)
                        .arg(d->canUndo())
                        .arg(d->canRedo())
                        .arg(d->isDocumentEdited());
    }
    if (auto* w = qobject_cast<LWDocumentWindow*>(front->window())) {
      const pf::Rect visible = w->documentView()->visibleRect();
      s.view = QString("options %1 window %2/%3 compact %4 zoom %5/%6 spread %7 pane %8/%9 toolbar %10/%11 bars %12 "
                       "full %13 at %14,%15")
                   .arg(w->documentViewOptions())
                   .arg(w->normalWindowViewOptions())
                   .arg(w->fullscreenWindowViewOptions())
                   .arg(w->compactViewMode())
                   .arg(w->nominalZoomPercent())
                   .arg(w->documentView()->zoomScale())
                   .arg(w->spreadMode() ? w->spreadMode()->value() : -1)
                   .arg(w->splitView()->auxVisible())
                   .arg(w->splitView()->auxWidth())
                   .arg(w->documentToolbar()->isVisible())
                   .arg(w->documentToolbar()->itemIdentifiers().join(","))
                   .arg(w->splitView()->bottomBarVisible())
                   .arg(w->inFullscreenMode())
                   .arg(visible.minX())
                   .arg(visible.minY());
    }
  }
  return s;
}

// Items whose answer may be "none found" (a beep or an alert) although they searched: their effect is the search
// itself (a table of contents of a document without headings says there is nothing to list; the marked-text steps
// search the whole text only when chosen).
bool mayFindNothing(const QString& action) {
  return action == "findNext:" || action == "findPrevious:" || action == "checkSpelling:" ||
         action == "tavrenInsertTOC:" || action == "tavrenNextMarker:" || action == "tavrenPreviousMarker:";
}

// Items whose effect lies outside what the walk sees: the Help pages open in another program, and attributes
// pasted at a caret become the typing attributes.
bool actsOutOfSight(const QString& action) {
  static const QStringList actions = {"linkToTavrenGuide:", "linkToTipsAndTricks:", "linkToFeedbackAndSupport:",
                                      "linkToLicenseAgreement:", "tavrenPasteCharacterAttributes:",
                                      "tavrenPasteParagraphAttributes:", "tavrenPasteListAttributes:"};
  return actions.contains(action);
}

// The checked choice of a group of choices: choosing it again changes nothing, as it should.
bool isCheckedChoice(QAction* item, bool inZoomMenu) {
  if (!item->isCheckable() || !item->isChecked()) return false;
  static const QStringList choices = {"tavrenSwitchToTavrenView:", "tavrenSwitchToCompactView:", "dontCheckSpelling:",
                                      "checkSpellingPerWord:", "checkSpellingPerParagraph:"};
  return inZoomMenu || item->property("lwWindowItem").toBool() ||
         choices.contains(item->property(kLWActionProperty).toString());
}

}  // namespace

class MenuValidationWalkTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  std::unique_ptr<LWTavrenAppController> menus;
  LWTavrenDocumentMaker maker;
  LWTavrenDocumentController* documents = LWTavrenDocumentController::sharedDocumentController();
  fs::path original_;
  fs::path copy_;
  QStringList failures;
  // Dialogs and panels that came up while an item ran (modal ones are closed as they open).
  QStringList opened;
  QTimer closer;
  // The application as prepare() left it, untouched since (the items tried on it changed nothing): the next item is
  // tried on it as it is.
  bool untouched_ = false;
  State preparedState_ = State::kNoDocument;

  void closeEverything() {
    std::vector<pf::Ref<LWAppDocument>> open = documents->documents();
    for (const auto& d : open) {
      documents->removeDocument(d.get());
      d->close();
    }
    // The palette groups hidden through their manager, which keeps their state.
    LWTPaletteManager& palettes = LWTPaletteSystem::shared().manager();
    for (const auto& group : palettes.paletteHeapGroups()) group->setVisible(false);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->hide();
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->clear();
  }

  // A fresh copy of the document, its window in front with a caret in its text (or nothing at all).
  LWAppDocument* prepare(State state) {
    untouched_ = true;
    preparedState_ = state;
    closeEverything();
    if (state == State::kNoDocument) {
      menus->validateMenus();
      return nullptr;
    }
    std::error_code ec;
    fs::remove_all(copy_, ec);
    fs::copy(original_, copy_, fs::copy_options::recursive);
    pf::Ref<LWAppDocument> document = documents->openDocumentPresentingErrors(copy_);
    if (!document) return nullptr;
    auto* window = qobject_cast<LWDocumentWindow*>(document->window());
    window->resize(900, 700);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) failures << "the window never became active";
    LWTavrenDocument* tavren = document->tavrenDocument();
    // A person who copied a word: the pastes have something to paste (their items do not ask the clipboard).
    tavren->mainTextEditor()->setSelectedRange({0, 5});
    tavren->mainTextEditor()->copy();
    tavren->mainTextEditor()->setSelectedRange({10, 0});
    // The page commands have pages to go to.
    if (tavren->pageCount() < 2) failures << QString("the document has %1 pages").arg(tavren->pageCount());
    if (state == State::kReadOnly) tavren->setEditingEnabled(false);
    // Every toolbar item is tried.
    auto* controller = LWTavrenDocumentWindowController::controllerOfWindow(window);
    window->documentToolbar()->setItemIdentifiers(
        controller->toolbarAllowedItemIdentifiers(window->documentToolbar()));
    controller->validateToolbarItems();
    menus->validateMenus();
    // The controller holds the document open: its pointer outlives this reference.
    return documents->documentForFile(copy_);
  }

  // Sends the item's command as its enabled item would.
  void runDirectly(QAction* item, const QString&, LWAppDocument*) {
    item->setEnabled(true);
    item->trigger();
    item->setEnabled(false);
  }

  // The work an item leaves for the next passes of the event loop (deferred layout, posted events) is done.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

  // Tries one item, found again in the freshly prepared application by find().
  void tryItem(State state, const QString& label, const std::function<QAction*()>& find, bool inZoomMenu,
               const std::function<void(QAction*)>& direct) {
    LWAppDocument* front =
        untouched_ && preparedState_ == state ? documents->currentDocument() : prepare(state);
    if (state != State::kNoDocument && !front) return failures << "no document opened", void();
    QAction* item = find();
    if (!item) return;
    const QString action = item->property(kLWActionProperty).toString();
    if (action == "terminate:") return;
    const bool enabled = item->isEnabled();
    if (enabled && (mayFindNothing(action) || actsOutOfSight(action) || isCheckedChoice(item, inZoomMenu))) return;
    if (enabled && qobject_cast<QWidgetAction*>(item)) return;
    // Opening the document already in front from Open Recent brings it to the front, where it is.
    if (front && !item->toolTip().isEmpty() && fs::path(item->toolTip().toStdString()) == front->fileURL()) return;
    // Whatever the item does, the next one starts afresh unless this one is found to have changed nothing.
    untouched_ = false;
    const Snapshot before = snapshot(*documents);
    opened.clear();
    closer.start();
    if (enabled)
      item->trigger();
    else
      direct ? direct(item) : runDirectly(item, action, front);
    settle();
    closer.stop();
    const Snapshot after = snapshot(*documents);
    const bool acted = !(before == after) || !opened.isEmpty();
    untouched_ = !acted;
    if (enabled && !acted)
      failures << QString("%1: \"%2\" (%3) is enabled but does nothing").arg(nameOf(state), label, action);
    if (!enabled && acted)
      failures << QString("%1: \"%2\" (%3) is disabled but acts: %4 -> %5 %6")
                      .arg(nameOf(state), label, action, describe(before), describe(after), opened.join(","));
  }

  // Every item of a menu and its submenus, each tried in the state; path names them.
  void walkMenu(State state, const QStringList& path, const std::function<QMenu*()>& findMenu) {
    QMenu* menu = findMenu();
    if (!menu) return;
    const bool zoom = menu->objectName() == "zoom";
    // The menu is found again for each item: trying one may rebuild it (Open Recent, the Window menu).
    for (int i = 0;; ++i) {
      QMenu* now = findMenu();
      if (!now) return;
      emit now->aboutToShow();
      if (i >= now->actions().size()) return;
      QAction* entry = now->actions()[i];
      if (entry->isSeparator()) continue;
      const QString title = entry->text();
      const QStringList here = path + QStringList{title};
      if (entry->menu()) {
        walkMenu(state, here, [findMenu, i] {
          QMenu* m = findMenu();
          return m && i < m->actions().size() ? m->actions()[i]->menu() : nullptr;
        });
        continue;
      }
      tryItem(state, here.join(" › "), [findMenu, title]() -> QAction* {
        QMenu* m = findMenu();
        if (!m) return nullptr;
        emit m->aboutToShow();
        for (QAction* a : m->actions())
          if (a->text() == title) return a;
        return nullptr;
      }, zoom, nullptr);
    }
  }

  LWDocumentWindow* frontWindow() {
    LWAppDocument* front = documents->currentDocument();
    return front ? qobject_cast<LWDocumentWindow*>(front->window()) : nullptr;
  }

  void walkToolbar(State state) {
    if (state == State::kNoDocument) return;
    LWDocumentWindow* window = frontWindow();
    if (!window) return;
    const QStringList identifiers = window->documentToolbar()->itemIdentifiers();
    for (const QString& identifier : identifiers) {
      if (LWNormalToolbar::isPlatformItem(identifier)) continue;
      // The toolbar offers Find and Full Screen only while the document can be edited, although neither changes the
      // text (their menu items stay enabled): there they are disabled though they would act.
      if (state == State::kReadOnly && (identifier == "find" || identifier == "full-screen")) {
        prepare(state);
        LWDocumentWindow* w = frontWindow();
        QAction* item = w ? w->documentToolbar()->toolbarItemWithIdentifier(identifier) : nullptr;
        if (item && item->isEnabled()) failures << "read only: toolbar " + identifier + " is enabled";
        continue;
      }
      const auto findItem = [this, identifier]() -> QAction* {
        LWDocumentWindow* w = frontWindow();
        return w ? w->documentToolbar()->toolbarItemWithIdentifier(identifier) : nullptr;
      };
      QAction* item = findItem();
      if (item && item->menu()) {
        // The window is made again for each item: its menu is found again each time.
        for (int i = 0;; ++i) {
          QAction* owner = findItem();
          QMenu* menu = owner ? owner->menu() : nullptr;
          if (!menu) break;
          emit menu->aboutToShow();
          if (i >= menu->actions().size()) break;
          if (menu->actions()[i]->isSeparator()) continue;
          const QString title = menu->actions()[i]->text();
          tryItem(state, "toolbar " + identifier + " › " + title, [findItem, i]() -> QAction* {
            QAction* owner = findItem();
            QMenu* m = owner ? owner->menu() : nullptr;
            if (!m) return nullptr;
            emit m->aboutToShow();
            return i < m->actions().size() ? m->actions()[i] : nullptr;
          }, false, [this](QAction* entry) {
            LWDocumentWindow* w = frontWindow();
            auto* controller = w ? LWTavrenDocumentWindowController::controllerOfWindow(w) : nullptr;
            if (controller) controller->performAction(entry->property(kLWActionProperty).toString());
          });
        }
        continue;
      }
      tryItem(state, "toolbar " + identifier, findItem, false, nullptr);
    }
  }

 private slots:
  void initTestCase() {
    account = std::make_unique<apptest::FreshAccount>();
    preview_test::Document document;
    for (int i = 0; i < 60; ++i)
      document.addParagraph(i % 2 ? preview_test::kHebrewParagraph : u"Every chapter is read twice before print.",
                            i % 2 == 1);
    original_ = account->root() / "Walk.tavren";
    QVERIFY(document.writePackage(original_));
    copy_ = account->root() / "Walked.tavren";
    menus = std::make_unique<LWTavrenAppController>();
    // As the program does: the general pasteboard is the clipboard.
    LWClipboardPasteboard::install();
    menus->awakeFromNib();
    // As the program does: the Zoom menu is the shared zoom manager's.
    LWZoomManager::sharedManager()->setMenu(menus->zoomMenu());
    documents->setDocumentMaker(&maker);
    documents->setAlertPresenter([](const QString&, const QString&) {});
    pf::setBeepHandler([] {});
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened << modal->metaObject()->className();
        modal->close();
      }
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
  }
  void cleanupTestCase() {
    closeEverything();
    documents->setDocumentMaker(nullptr);
    documents->setAlertPresenter(nullptr);
    menus.reset();
  }

  void everyItemIsEnabledExactlyWhenItCanAct_data() {
    QTest::addColumn<int>("state");
    QTest::newRow("no document") << int(State::kNoDocument);
    QTest::newRow("a document with a caret") << int(State::kCaret);
    QTest::newRow("a document that cannot be edited") << int(State::kReadOnly);
  }
  void everyItemIsEnabledExactlyWhenItCanAct() {
    QFETCH(int, state);
    failures.clear();
    const State s = State(state);
    const QList<QMenu*> main = menus->mainMenus();
    for (int m = 0; m < main.size(); ++m)
      walkMenu(s, {main[m]->title().remove('&')}, [this, m] { return menus->mainMenus().value(m); });
    prepare(s);
    walkToolbar(s);
    closeEverything();
    QVERIFY2(failures.isEmpty(), qPrintable("\n" + failures.join("\n")));
  }
};

QTEST_MAIN(MenuValidationWalkTest)
#include "MenuValidationWalkTest.moc"
