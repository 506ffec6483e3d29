// The document window's toolbar items: which exist, which show by default, and how each is made (a button with
// its picture, label and tool tip; a pop-up menu; a view of the window). Each item sends its action to the document,
// or, for what only the application answers (the find panel, saving), to the application.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include <string_view>

#include "model/autotitles/LWAutotitleSetup.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWTabWell.h"
#include "views/LWDocumentCommandTables.h"
#include "document/LWTavrenDocument.h"
#include "views/LWInterfaceImages.h"
#include "views/LWMarginRulerView.h"
#include "views/LWStyleWell.h"
#include "views/LWTavrenDocumentWindowController.h"

namespace {

// Decides what toolbarItemForItemIdentifier builds: a plain action that performs a command, an
// action that carries a menu, or a widget action that holds a control.
enum class ItemKind { kButton, kMenu, kView };

// One row describes one item. Null and empty strings differ in the label and tool tip columns:
// null falls back to the label, empty means no text, so the two cannot be exchanged.
struct ToolbarItemRow {
  const char* identifier;
  const char* label;         // empty: none
  const char* paletteLabel;  // null: the label
  const char* toolTip;       // null: the label; empty: none
  // Null in the view rows only; they take a branch that never asks for an icon. Button and menu
  // rows need a picture name here.
  const char* image;
  const char* action;        // the button's action; for a menu, what builds it
  ItemKind kind;
};

// The 28 items, in the order they are defined.
const ToolbarItemRow kToolbarItems[] = {
    {"insert-table", "Table", "Insert Table", "Insert a table", "doc_toolbar_insert_table", "insertTable:",
     ItemKind::kButton},
    {"tab-well", "", "Tab Well", "", nullptr, nullptr, ItemKind::kView},
    {"style-well", "", "Style Well", "", nullptr, nullptr, ItemKind::kView},
    {"find", "Find", nullptr, "Find and Replace", "doc_toolbar_search", "showFindPanel:", ItemKind::kButton},
    {"alignment", "Alignment", nullptr, "", nullptr, nullptr, ItemKind::kView},
    {"direction", "Direction", nullptr, "Paragraph Direction", nullptr, nullptr, ItemKind::kView},
    {"toggle-palettes", "Palettes", "Toggle Palettes", "Show/Hide palettes", "doc_toolbar_toggle_palettes",
     "togglePalettes:", ItemKind::kButton},
    {"track-changes", "Changes", "Track Changes", "Track Changes", "doc_toolbar_track_changes_n",
     "trackChangesButton:", ItemKind::kButton},
    {"show", "Show", nullptr, nullptr, "doc_toolbar_show", "show", ItemKind::kMenu},
    {"full-screen", "Full Screen", nullptr, nullptr, "doc_toolbar_full_screen", "tavrenSwitchToFullScreen:",
     ItemKind::kButton},
    {"note", "Footnote", "Insert Footnote", "Insert a footnote", "doc_toolbar_insert_note", "note", ItemKind::kMenu},
    {"autotitle", "Auto-title", "Insert Auto-title", "Insert a heading", "doc_toolbar_insert_autotitle", "autotitle",
     ItemKind::kMenu},
    {"insert-image", "Image", "Insert Image", "Insert an image", "doc_toolbar_insert_image", "tavrenInsertImage:",
     ItemKind::kButton},
    {"insert-hyperlink", "Hyperlink", "Insert Hyperlink", "Insert a Hyperlink", "doc_toolbar_insert_hyperlink",
     "tavrenInsertHyperlink:", ItemKind::kButton},
    {"print", "Print", nullptr, nullptr, "doc_toolbar_print", "printDocument:", ItemKind::kButton},
    {"undo", "Undo", nullptr, nullptr, "doc_toolbar_undo", "undo:", ItemKind::kButton},
    {"redo", "Redo", nullptr, nullptr, "doc_toolbar_redo", "redo:", ItemKind::kButton},
    {"save", "Save", nullptr, nullptr, "doc_toolbar_save", "saveDocument:", ItemKind::kButton},
    {"export", "Export", nullptr, nullptr, "doc_toolbar_export", "export", ItemKind::kMenu},
    {"sort", "Sort", nullptr, nullptr, "doc_toolbar_sort", "sort", ItemKind::kMenu},
    {"cut", "Cut", nullptr, nullptr, "doc_toolbar_cut", "cut:", ItemKind::kButton},
    {"paste", "Paste", nullptr, nullptr, "doc_toolbar_paste", "paste:", ItemKind::kButton},
    {"copy", "Copy", nullptr, nullptr, "doc_toolbar_copy", "copy:", ItemKind::kButton},
    {"spelling", "Spelling", nullptr, "Check spelling", "doc_toolbar_spell_check", "showGuessPanel:",
     ItemKind::kButton},
    {"bookmark", "Bookmark", "Insert Bookmark", "Insert a bookmark", "doc_toolbar_insert_bookmark",
     "tavrenInsertBookmark:", ItemKind::kButton},
    {"date", "Date", "Insert Date", "Insert date stamp", "doc_toolbar_insert_date", "tavrenInsertDate:",
     ItemKind::kButton},
    {"reference", "Reference", "Insert Cross-Reference", "Insert a cross-reference", "doc_toolbar_insert_reference",
     "tavrenInsertReference:", ItemKind::kButton},
    {"break", "Break", "Insert Break", "Insert a break", "doc_toolbar_insert_break", "break", ItemKind::kMenu},
};

// The identifiers are distinct, so the first match is the only one. The pointer refers to the
// static table and stays valid; null means that the identifier has no row.
const ToolbarItemRow* rowOf(const QString& identifier) {
  for (const ToolbarItemRow& row : kToolbarItems)
    if (identifier == row.identifier) return &row;
  return nullptr;
}

// The menus of the pop-up items: title, action and represented text of each entry (empty title: a separator).
struct MenuEntry {
  // Tested by its first character, so a separator needs an empty string here, not null.
  const char* title;
  const char* action;
  // Text handed to the action as its argument, for entries that share one action. It must end in a
  // zero, since its length is not stored; null means that the action gets no argument.
  const char16_t* represented = nullptr;
};

const MenuEntry kExportMenu[] = {{"Plain Text...", "tavrenExportPlainText:"},
                                 {"RTF...", "tavrenExportRTF:"},
                                 {"Word Format...", "tavrenExportWordFormat:"},
                                 {"OPML...", "tavrenExportOpml:"},
                                 {"PDF...", "tavrenExportPDF:"}};
// The two empty entries become separators and split the menu into three groups.
const MenuEntry kSortMenu[] = {{"Repeat last Sort", "tavrenSort_repeatLastSort:"},
                               {"", ""},
                               {"Sort Ascending", "tavrenSort_sortAscending:"},
                               {"Sort Descending", "tavrenSort_sortDescending:"},
                               {"", ""},
                               {"Advanced Sort...", "tavrenSort_advancedSort:"}};
const MenuEntry kNoteMenu[] = {{"Footnote", "insertFootnote:"}, {"Endnote", "insertEndnote:"}};
// All five entries send the same action, and only the represented character tells the document
// which break to insert. The first two are the Unicode line separator and the form feed; the other
// three are private use characters, which have no meaning outside the program that defines them.
const MenuEntry kBreakMenu[] = {{"Line Break", "tavrenInsertBreak:", u"\u2028"},
                                {"Page Break", "tavrenInsertBreak:", u"\u000c"},
                                {"Column Break", "tavrenInsertBreak:", u"\uf503"},
                                {"Section Break", "tavrenInsertBreak:", u"\uf502"},
                                {"Page Style Break", "tavrenInsertBreak:", u"\uf501"}};

// The placeholder of a view the window cannot give yet (the paragraph buttons come with the paragraph toolbar), and
// the sample of the customisation window: shown at its size, disabled.
QWidget* placeholderView(const ToolbarItemRow& row) {
  // A string_view makes the comparisons below compare text; on the bare pointers they would
  // compare addresses.
  const std::string_view id(row.identifier);
  QWidget* view = nullptr;
  if (id == "style-well") {
    auto* well = new QComboBox();
    well->addItem(localized("Style"));
    well->setMinimumWidth(120);
    view = well;
  } else if (id == "alignment") {
    view = new QWidget();
    auto* row_ = new QHBoxLayout(view);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(1);
    // Each button shows the first letter of its localized name, as C for Center, and keeps the
    // full name for accessibility.
    for (const char* side : {"Left", "Center", "Right", "Justify"}) {
      auto* button = new QToolButton(view);
      button->setText(localized(side).left(1));
      button->setAccessibleName(localized(side));
      row_->addWidget(button);
    }
  } else {
    // The remaining case, which in the table is the direction item. It shows a pair of opposed
    // arrows and takes its accessible name from the palette label, or from the label when there is
    // none.
    auto* button = new QToolButton();
    button->setText(QString(QChar(0x21C4)));
    button->setAccessibleName(localized(row.paletteLabel ? row.paletteLabel : row.label));
    view = button;
  }
  // Disabling the outer widget also disables the buttons inside it. The view has no parent here;
  // the widget action that receives it takes it over.
  view->setEnabled(false);
  return view;
}

}  // namespace

// Lists all 28 identifiers of the table and the toolbar's own separator and spaces. A new item
// needs both a row in the table and an entry here: an identifier listed without a row yields only
// the empty item made below.
QStringList LWTavrenDocumentWindowController::toolbarAllowedItemIdentifiers(LWNormalToolbar*) {
  return {"alignment", "direction", "tab-well", "style-well", "full-screen", "print", "save", "export", "find",
          "sort", "undo", "redo", "cut", "paste", "copy", "toggle-palettes", "spelling", "insert-image",
          "insert-hyperlink", "insert-table", "autotitle", "note", "bookmark", "date", "reference", "break",
          "track-changes", "show", LWNormalToolbar::kSeparatorItem, LWNormalToolbar::kSpaceItem,
          LWNormalToolbar::kFlexibleSpaceItem};
}

// Each identifier here also has to be among the allowed ones above.
QStringList LWTavrenDocumentWindowController::toolbarDefaultItemIdentifiers(LWNormalToolbar*) {
  return {"tab-well", "alignment", "direction", "style-well", "insert-table", "find", "track-changes", "show",
          "full-screen"};
}

// Builds one item in three steps: find its row, make the action for its kind, then set the name,
// texts and behaviour common to the kinds. With willBeInserted false the item is a sample, so its
// wells are not tied to the window's ruler or style state. The toolbar is the parent of the action
// in each branch and so owns it.
QAction* LWTavrenDocumentWindowController::toolbarItemForItemIdentifier(LWNormalToolbar* toolbar,
                                                                        const QString& identifier,
                                                                        bool willBeInserted) {
  const ToolbarItemRow* row = rowOf(identifier);
  if (!row) {
    // An identifier not in the table gives an item with that identifier and nothing else.
    auto* empty = new QAction(toolbar);
    // The identifier is kept as the object name, as it is for the items that have a row.
    empty->setObjectName(identifier);
    return empty;
  }
  const QString label = *row->label ? localized(row->label) : QString();
  const QString paletteLabel = row->paletteLabel ? localized(row->paletteLabel) : label;
  // Three cases: the print item has null and shows its label, Print; the alignment item has an
  // empty text and gets none; the find item has its own, Find and Replace. The palette label above
  // has two: the tab well has an empty label but is called Tab Well in the palette.
  const QString toolTip = row->toolTip ? (*row->toolTip ? localized(row->toolTip) : QString()) : label;
  QAction* item = nullptr;
  if (row->kind == ItemKind::kView && identifier == "style-well" && willBeInserted) {
    auto* view = new QWidgetAction(toolbar);
    auto* well = new LWStyleWell();
    // The member must be set before adjustStyleWell runs, which returns at once without a well.
    // The call then gives the new well the document's present styles instead of leaving it blank
    // until the next change.
    styleWell_ = well;
    well->setDelegate(this);
    adjustStyleWell();
    view->setDefaultWidget(well);
    item = view;
  } else if (row->kind == ItemKind::kView) {
    auto* view = new QWidgetAction(toolbar);
    if (identifier == "tab-well") {
      // The well of the window's ruler (the customisation window's sample only shows the kinds).
      auto* well = new LWTabWell();
      // Only the well that goes into the toolbar is given to the ruler; a sample must not take its
      // place. Without a ruler the well is shown unattached.
      if (willBeInserted && ruler_) ruler_->setTabWell(well);
      view->setDefaultWidget(well);
    } else {
      // Reached by the alignment and direction items, and by the style well when it is only a
      // sample.
      view->setDefaultWidget(placeholderView(*row));
    }
    item = view;
  } else {
    item = new QAction(LWInterfaceIcon(row->image), label, toolbar);
  }
  item->setObjectName(identifier);
  item->setToolTip(toolTip);
  // The longer name travels as a property because the action's own text is the short label, as
  // with Table and Insert Table.
  item->setProperty("lwPaletteLabel", paletteLabel);
  if (row->kind == ItemKind::kButton) {
    item->setProperty(kLWActionProperty, QString(row->action));
    // The name is copied into the handler. The controller is the connection's context, so the
    // connection ends with the controller even if the toolbar's action lives on.
    const QString action = row->action;
    connect(item, &QAction::triggered, this, [this, action] { performToolbarAction(action); });
  } else if (row->kind == ItemKind::kMenu) {
    auto* menu = new QMenu(toolbar);
    menu->setObjectName(identifier + "Menu");
    item->setMenu(menu);
    // Filled once now, so that the menu has its entries before it first opens.
    fillToolbarMenu(*menu, row->action);
    // Each time it opens the entries follow the document (the numbering's flows) and are validated.
    const QString kind = row->action;
    connect(menu, &QMenu::aboutToShow, this, [this, menu, kind] {
      // The other kinds have fixed entries and only need validating. The refill has to come first,
      // because it replaces the actions that validation then goes through.
      if (kind == "autotitle") fillToolbarMenu(*menu, kind);
      validateMenuItems(*menu);
    });
  }
  return item;
}

// Builds the entries for the name in the table's action column; a name that matches no branch
// leaves the menu empty. Entries call performAction directly, not performToolbarAction, so the
// check made when the menu opens is what guards them.
void LWTavrenDocumentWindowController::fillToolbarMenu(QMenu& menu, const QString& kind) {
  // Clearing deletes the entries that the menu owns, so a repeated fill replaces them instead of
  // adding a second set.
  menu.clear();
  const auto add = [this, &menu](const QString& title, const QString& action, const QString& represented) {
    QAction* entry = menu.addAction(title);
    // Entries that share an action, such as the breaks, also share this object name, so the name
    // alone does not identify one of them.
    entry->setObjectName(action);
    entry->setProperty(kLWActionProperty, action);
    connect(entry, &QAction::triggered, this, [this, action, represented] {
      pf::Ref<pf::Object> object;
      // The test is for null, not for empty or zero: a flow with index 0 arrives as the text "0"
      // and is still passed on.
      if (!represented.isNull()) object = pf::make<pf::StringObject>(fromQString(represented));
      performAction(action, object);
    });
    return entry;
  };
  // A generic lambda, so that each array arrives with its own length and the loop needs no count
  // or end marker.
  const auto fill = [&](const auto& entries) {
    for (const MenuEntry& entry : entries) {
      if (!*entry.title)
        menu.addSeparator();
      else
        add(localized(entry.title), entry.action,
            entry.represented ? QString::fromUtf16(entry.represented) : QString());
    }
  };
  // The entries of the show menu are the only ones made checkable. The auto-title entries are
  // built from the document's flows, each with its flat index as decimal text, so the flow at
  // index 2 sends "2".
  if (kind == "show") {
    for (const LWShowMenuItem& entry : LWShowMenuItems) {
      if (!*entry.title)
        menu.addSeparator();
      else
        add(localized(entry.title), entry.action, QString())->setCheckable(true);
    }
  } else if (kind == "note") {
    fill(kNoteMenu);
  } else if (kind == "export") {
    fill(kExportMenu);
  } else if (kind == "sort") {
    fill(kSortMenu);
  } else if (kind == "break") {
    fill(kBreakMenu);
  } else if (kind == "autotitle") {
    // A mention of each structure flow of the document's numbering.
    for (const auto& [name, flatIndex] : structureFlows())
      add(toQString(name), "insertAutomaticNumber:", QString::number(flatIndex));
  }
}

void LWTavrenDocumentWindowController::performToolbarAction(const QString& action) {
  // The condition tests whether there is an answer at all, not whether the answer is yes. No
  // answer means that the command is not judged here and goes to the application; an answer of no
  // gives a beep and must not fall through to it.
  if (const std::optional<bool> valid = validateMenuItem(action, nullptr)) {
    // A command that cannot run now is not performed, however it is sent.
    if (*valid) performAction(action);
    else QApplication::beep();
  } else if (window_ && window_->shellActions().perform) {
    // Without a window or a perform handler the command is dropped silently, with no beep.
    window_->shellActions().perform(action);
  }
  // Runs on each path, since a command may change what the others can do: after an undo, for
  // example, redo may become possible.
  validateToolbarItems();
}

// Copies the document's state into the well: whether it can be edited, and the names of its
// character and paragraph styles. It does nothing when the toolbar has no live style well or there
// is no document, so it can be called at any time.
void LWTavrenDocumentWindowController::adjustStyleWell() {
  if (!styleWell_ || !document_) return;
  styleWell_->setWellEnabled(document_->editingEnabled());
  styleWell_->setCharacterStyleText(toQString(document_->characterStyleStatusText()));
  styleWell_->setParagraphStyleText(toQString(document_->paragraphStyleStatusText()));
}
