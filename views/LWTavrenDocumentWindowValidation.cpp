// Which menu and toolbar items of a document window can act now, with their check marks and titles, and the
// window's own commands (view options, window options, view switching, full screen, going to a page, the page
// commands, stepping through the headings and the marked text). An item is enabled exactly when its command would do something: a command the window, the document and
// its current editor do not answer is disabled, as is one whose condition does not hold (an insertion while editing
// is off, Copy without a selection, Previous Page on the first page).
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QMenu>
#include <QWidgetAction>

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "editors/multipart/LWMultipartEditor.h"
#include "features/sorting/LWSortingOptions.h"
#include "editing/LWEditableTextModel.h"
#include "layout/layout/LWAutotitleMap.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/Beep.h"
#include "views/LWDocumentCommandTables.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

enum class WindowCommand {
  kViewOption,
  kShowAllHidden,
  kShowToolbar,
  kShowRuler,
  kShowBottomBar,
  kTavrenView,
  kCompactView,
  kToggleOutline,
  kFullScreen,
  kCustomizeToolbar,
  kGotoPage,
  kNextPage,
  kPreviousPage,
  kFirstPage,
  kLastPage,
  kNextHeading,
  kPreviousHeading,
  kNextMarker,
  kPreviousMarker,
  kUndo,
  kRedo,
};

struct WindowCommandRow {
  WindowCommand command;
  uint32_t mask;
};

const WindowCommandRow* windowCommandOf(const QString& action) {
  static const std::unordered_map<QString, WindowCommandRow> table = [] {
    std::unordered_map<QString, WindowCommandRow> t;
    for (const LWShowMenuItem& item : LWShowMenuItems)
      if (*item.action)
        t[item.action] = {item.mask ? WindowCommand::kViewOption : WindowCommand::kShowAllHidden, item.mask};
    t["tavrenShowToolbar:"] = {WindowCommand::kShowToolbar, LWDocumentWindow::kShowToolbar};
    t["showParagraphRuler:"] = {WindowCommand::kShowRuler, LWDocumentWindow::kShowRuler};
    t["showBottomBar:"] = {WindowCommand::kShowBottomBar, LWDocumentWindow::kShowBottomBar};
    t["tavrenSwitchToTavrenView:"] = {WindowCommand::kTavrenView, 0};
    t["tavrenSwitchToCompactView:"] = {WindowCommand::kCompactView, 0};
    t["tavrenToggleOutline:"] = {WindowCommand::kToggleOutline, 0};
    t["tavrenSwitchToFullScreen:"] = {WindowCommand::kFullScreen, 0};
    t["runToolbarCustomizationPalette:"] = {WindowCommand::kCustomizeToolbar, 0};
    t["gotoPage:"] = {WindowCommand::kGotoPage, 0};
    t["nextPage:"] = {WindowCommand::kNextPage, 0};
    t["previousPage:"] = {WindowCommand::kPreviousPage, 0};
    t["firstPage:"] = {WindowCommand::kFirstPage, 0};
    t["lastPage:"] = {WindowCommand::kLastPage, 0};
    t["tavrenNextHeading:"] = {WindowCommand::kNextHeading, 0};
    t["tavrenPreviousHeading:"] = {WindowCommand::kPreviousHeading, 0};
    t["tavrenNextMarker:"] = {WindowCommand::kNextMarker, 0};
    t["tavrenPreviousMarker:"] = {WindowCommand::kPreviousMarker, 0};
    t["undo:"] = {WindowCommand::kUndo, 0};
    t["redo:"] = {WindowCommand::kRedo, 0};
    return t;
  }();
  const auto it = table.find(action);
  return it == table.end() ? nullptr : &it->second;
}

// Commands that change the document: disabled while editing is off, whatever else allows them.
bool changesTheDocument(std::string_view a) {
  static const std::unordered_map<std::string_view, bool> changing = [] {
    std::unordered_map<std::string_view, bool> m;
    for (const char* action :
         {"insertImage:", "tavrenInsertImage:", "insertTable:", "tavrenInsertTable:", "insertDate:",
          "tavrenInsertDate:", "insertFootnote:", "insertEndnote:", "tavrenInsertNoteOfStream:", "insertNewline:",
          "insertTab:", "insertBacktab:", "tavrenInsertCustomCharacter:", "tavrenInsertBreak:",
          "tavrenInsertSpacialCharacter:", "insertPageBreak:", "insertAutomaticNumber:", "cut:", "paste:", "clear:",
          "delete:", "tavrenPastePlainText:", "tavrenPasteCharacterAttributes:", "tavrenPasteParagraphAttributes:",
          "tavrenPasteListAttributes:", "tavrenCorrectSpelling:", "tavrenSort_sortAscending:",
          "tavrenSort_sortDescending:", "tavrenSort_repeatLastSort:", "tavrenSort_advancedSort:",
          "deleteWordBackward:", "deleteWordForward:"})
      m[action] = true;
    return m;
  }();
  return changing.count(a) != 0;
}

// The main-text offset of the next (or previous) heading from the caret: the headings are the autotitles of the
// structure flows the last layout numbered. pf::NotFound where there is none.
uint32_t headingOffsetFrom(const LWTavrenDocument& document, uint32_t caret, bool backwards) {
  const LWAutotitleMap* map = document.autotitleMap();
  uint32_t found = pf::NotFound;
  if (!map) return found;
  for (const LWAutotitleMap::Entry& entry : map->elements()) {
    if (!entry.autotitle || entry.streamSpec.index != 0) continue;
    if (backwards ? entry.textOffset < caret && (found == pf::NotFound || entry.textOffset > found)
                  : entry.textOffset > caret && entry.textOffset < found)
      found = entry.textOffset;
  }
  return found;
}

bool hasHeadings(const LWTavrenDocument& document) {
  const LWAutotitleMap* map = document.autotitleMap();
  if (!map) return false;
  for (const LWAutotitleMap::Entry& entry : map->elements())
    if (entry.autotitle && entry.streamSpec.index == 0) return true;
  return false;
}

}  // namespace

std::optional<bool> LWTavrenDocumentWindowController::validateWindowCommand(const QString& action,
                                                                           MenuItemState* state) {
  const WindowCommandRow* row = windowCommandOf(action);
  if (!row) return std::nullopt;
  if (!window_) return false;
  LWDocumentWindow& w = *window_;
  const auto check = [state](bool on) {
    if (state) {
      state->checkable = true;
      state->state = on ? 1 : 0;
    }
  };
  switch (row->command) {
    case WindowCommand::kViewOption: check((w.documentViewOptions() & row->mask) != 0); return true;
    case WindowCommand::kShowAllHidden: {
      const uint32_t shown = w.documentViewOptions() & LWDocumentWindow::kInvisibleCharacters;
      if (state) {
        state->checkable = true;
        state->state = shown == LWDocumentWindow::kInvisibleCharacters ? 1 : shown ? -1 : 0;
      }
      return true;
    }
    case WindowCommand::kShowToolbar:
      // In the window's own full screen the toolbar stays as it is: unchecked and disabled.
      check(w.canToggleToolbar() && (w.currentWindowViewOptions() & row->mask));
      return w.canToggleToolbar();
    case WindowCommand::kShowRuler:
      // Without a margin ruler in the window the bit would show nothing.
      check(w.currentWindowViewOptions() & row->mask);
      return w.hasRuler();
    case WindowCommand::kShowBottomBar: check(w.currentWindowViewOptions() & row->mask); return true;
    case WindowCommand::kTavrenView: check(!w.compactViewMode()); return true;
    case WindowCommand::kCompactView: check(w.compactViewMode()); return true;
    case WindowCommand::kToggleOutline: check(w.splitView()->auxVisible()); return true;
    case WindowCommand::kFullScreen: check(w.inFullscreenMode()); return true;
    case WindowCommand::kCustomizeToolbar: return w.documentToolbar() && w.documentToolbar()->isVisible();
    case WindowCommand::kGotoPage: return !w.documentView()->pageViews().empty();
    case WindowCommand::kNextPage:
    case WindowCommand::kLastPage: return w.documentView()->canScrollDown();
    case WindowCommand::kPreviousPage:
    case WindowCommand::kFirstPage: return w.documentView()->canScrollUp();
    case WindowCommand::kNextHeading:
    case WindowCommand::kPreviousHeading: return hasHeadings(*document_);
    case WindowCommand::kNextMarker:
    case WindowCommand::kPreviousMarker: {
      // Offered wherever there is text: whether any of it is marked takes a search of the whole text, its notes and
      // tables, which is made when the command is performed (none found beeps), never at a selection change.
      const LWEditableTextModel* model = document_->textModel();
      return model && model->text() && model->text()->length() > 0;
    }
    case WindowCommand::kUndo: return document_->canUndo();
    case WindowCommand::kRedo: return document_->canRedo();
  }
  return false;
}

bool LWTavrenDocumentWindowController::performWindowCommand(const QString& action) {
  const WindowCommandRow* row = windowCommandOf(action);
  if (!row || !window_) return false;
  LWDocumentWindow& w = *window_;
  // A command that cannot act now does nothing and says so.
  if (!validateWindowCommand(action, nullptr).value_or(false)) {
    pf::beep();
    return true;
  }
  switch (row->command) {
    case WindowCommand::kViewOption: w.toggleDocumentViewOption(row->mask); break;
    case WindowCommand::kShowAllHidden: w.showAllHidden(); break;
    case WindowCommand::kShowToolbar:
    case WindowCommand::kShowRuler:
    case WindowCommand::kShowBottomBar: w.toggleWindowViewOption(row->mask); break;
    case WindowCommand::kTavrenView: w.switchToTavrenView(); break;
    case WindowCommand::kCompactView: w.switchToCompactView(); break;
    case WindowCommand::kToggleOutline: w.toggleOutline(); break;
    case WindowCommand::kFullScreen: w.switchToFullScreen(); break;
    case WindowCommand::kCustomizeToolbar: w.documentToolbar()->runCustomizationPalette(); break;
    case WindowCommand::kGotoPage: w.gotoPage(); break;
    case WindowCommand::kNextPage: w.documentView()->pageDown(); break;
    case WindowCommand::kPreviousPage: w.documentView()->pageUp(); break;
    case WindowCommand::kFirstPage: w.documentView()->scrollToBeginningOfDocument(); break;
    case WindowCommand::kLastPage: w.documentView()->scrollToEndOfDocument(); break;
    case WindowCommand::kNextHeading:
    case WindowCommand::kPreviousHeading: {
      // The caret goes before the heading's number; past the last one (before the first) a beep.
      LWMultipartEditor* editor = document_->multipartEditor();
      const uint32_t caret = editor ? editor->currentMainDocumentRange().location : 0;
      const uint32_t at = headingOffsetFrom(*document_, caret, row->command == WindowCommand::kPreviousHeading);
      if (at == pf::NotFound ||
          !document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0),
                                              *LWDocumentPart::mainColumnPart(), 3))
        pf::beep();
      break;
    }
    case WindowCommand::kNextMarker:
    case WindowCommand::kPreviousMarker:
      // Any marked text, in the main text and its notes and tables; none beeps.
      document_->findMarkedTextOfType(nullptr, row->command == WindowCommand::kPreviousMarker);
      break;
    case WindowCommand::kUndo: document_->undo(); break;
    case WindowCommand::kRedo: document_->redo(); break;
  }
  windowViewStateChanged();
  return true;
}

std::optional<bool> LWTavrenDocumentWindowController::validateMenuItem(const QString& action, MenuItemState* state) {
  if (std::optional<bool> window = validateWindowCommand(action, state)) return window;
  const QByteArray name = action.toUtf8();
  const std::string_view a(name.constData(), size_t(name.size()));
  const bool editing = document_->editingEnabled();
  LWTextEditor* editor = document_->currentEventResponderEditor();
  const bool selection = editor && editor->canCut();
  // The document's and the window's commands with their own conditions.
  if (a == "tavrenCheckSpellingInSelection:") return selection;
  if (a == "selectAll:") return editor != nullptr;
  if (a == "tavrenSort_repeatLastSort:") {
    return editing && editor && editor->canSort() && LWSortingOptions::lastSortingOptions() &&
           answersOwnAction(action);
  }
  // The review items read as the document's state has them ("Turn Off Track Changes").
  if (isReviewAction(action)) {
    if (state) {
      state->title = titleForAction(action);
      // The debug menu's Fake User shows whether changes go to the test author.
      if (a == "fakeUser:") {
        state->checkable = true;
        state->state = document_->fakeUserOn() ? 1 : 0;
      }
    }
    return reviewActionEnabled(action);
  }
  if (!answersOwnAction(action)) return std::nullopt;
  if (changesTheDocument(a) && !editing) return false;
  return respondsToOwnAction(action);
}

bool LWTavrenDocumentWindowController::validateToolbarItem(const QString& identifier) {
  // The items that change the document follow the editing rule; the others (palettes, Show, Print, Save, Export,
  // Copy, Spelling) are always allowed. Either way an item is enabled only when its command can act.
  static const QStringList editingItems = {
      "tab-well", "insert-table", "style-well", "find",      "alignment", "direction", "track-changes",
      "full-screen", "note",     "autotitle",  "insert-image", "insert-hyperlink", "undo", "redo",
      "sort",     "cut",          "paste",      "bookmark",  "date",      "reference", "break"};
  if (editingItems.contains(identifier) && !document_->editingEnabled()) return false;
  // The tab well acts on the window's ruler; it greys itself while the ruler shows no paragraph.
  if (identifier == "tab-well") return ruler_ != nullptr;
  QAction* item = window_ && window_->documentToolbar() ? window_->documentToolbar()->toolbarItemWithIdentifier(identifier)
                                                        : nullptr;
  if (!item) return false;
  // An item with a menu acts when one of its menu's items can.
  if (QMenu* menu = item->menu()) {
    validateMenuItems(*menu);
    for (QAction* entry : menu->actions())
      if (entry->isEnabled() && !entry->isSeparator() && entry->property(kLWActionProperty).isValid()) return true;
    return false;
  }
  const QString action = item->property(kLWActionProperty).toString();
  if (action.isEmpty()) return false;
  if (std::optional<bool> own = validateMenuItem(action, nullptr)) return *own;
  // What the application answers (the find panel).
  return window_->shellActions().validate && window_->shellActions().validate(action);
}

void LWTavrenDocumentWindowController::validateMenuItems(QMenu& menu) {
  for (QAction* entry : menu.actions()) {
    if (entry->menu()) {
      validateMenuItems(*entry->menu());
      continue;
    }
    const QVariant action = entry->property(kLWActionProperty);
    if (!action.isValid()) continue;
    MenuItemState state;
    entry->setEnabled(validateMenuItem(action.toString(), &state).value_or(false));
    applyMenuItemState(*entry, state);
  }
}

// The toolbar's validation after a selection change runs after the window's paint, so that the keystroke's pixels
// reach the screen first.
void LWTavrenDocumentWindowController::setNeedsToolbarValidation() { toolbarValidation_.post(); }

void LWTavrenDocumentWindowController::validateToolbarItemsIfNeeded() { toolbarValidation_.runIfPending(); }

void LWTavrenDocumentWindowController::validateToolbarItems() {
  // A posted validation still in the queue finds nothing to do.
  toolbarValidation_.clear();
  if (!window_ || !window_->documentToolbar()) return;
  LWNormalToolbar* toolbar = window_->documentToolbar();
  const QStringList identifiers = toolbar->itemIdentifiers();
  for (int i = 0; i < identifiers.size(); i++) {
    if (LWNormalToolbar::isPlatformItem(identifiers[i])) continue;
    QAction* item = toolbar->items().value(i);
    if (!item) continue;
    const bool enabled = validateToolbarItem(identifiers[i]);
    item->setEnabled(enabled);
    if (auto* view = qobject_cast<QWidgetAction*>(item))
      if (view->defaultWidget()) view->defaultWidget()->setEnabled(enabled);
  }
}

void LWTavrenDocumentWindowController::applyMenuItemState(QAction& item, const MenuItemState& state) {
  if (!state.title.isEmpty()) item.setText(state.title);
  if (!state.checkable) return;
  item.setCheckable(true);
  // A mixed state (some of the options on) is shown by a dash in place of the check mark.
  item.setChecked(state.state == 1);
  item.setIcon(state.state == -1 ? mixedStateIcon() : QIcon());
}

QIcon LWTavrenDocumentWindowController::mixedStateIcon() {
  static const QIcon icon = [] {
    QPixmap dash(16, 16);
    dash.fill(Qt::transparent);
    QPainter painter(&dash);
    painter.fillRect(QRectF(4, 7, 8, 2), QColor(40, 40, 40));
    return QIcon(dash);
  }();
  return icon;
}
