/*
 * Builds the style sets dialog and turns clicks, typing and drags into calls on a borrowed editing
 * session, then redraws the tables from what the session holds. LWSoftEditTable decides when a
 * click becomes an in-place edit and passes drops to handlers; LWStyleSetEditor uses one such
 * table for the sets and one per style kind. Edits arrive as itemChanged signals, go to the
 * session and come back through reloadSets and reloadStyles, which raise reloading_ so that their
 * own changes are not taken for the user's. The session holds the selected set, so it learns of a
 * new row before the tables are reloaded.
 */
#include "app/styles/LWStyleSetEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/styles/LWStyleEditors.h"
#include "views/LWWindowFieldSheets.h"

namespace {

// Indexed by the numeric value of LWStyleKind, so the order must follow the enum. The lower-cased
// titles also form object names: "Character" gives "characterStylesTable" and
// "character_addStyle", so rewording a title renames those widgets too.
const char* const kKindTitles[LWStyleKindCount] = {"Character", "Paragraph", "List", "Section", "Page", "Note"};
// The position is the action number that styleAction switches on: 0 new, 1 duplicate, 2 delete, 3
// edit.
const char* const kStyleButtonTitles[4] = {"Ne&w Style", "D&uplicate Style", "Dele&te Style", "&Edit Style…"};
// The position is the action number that setAction switches on, so titles and cases must be
// reordered together.
const char* const kSetButtonTitles[4] = {"&New Set", "&Duplicate Set", "De&lete Set", "Make &Global"};

LWStyleKind kindAt(int k) { return static_cast<LWStyleKind>(k); }
bool hasShortcuts(LWStyleKind kind) { return kind == LWStyleKind::character || kind == LWStyleKind::paragraph; }

QString mimeTypeOf(const char* dragType) { return QStringLiteral("application/x-tavren-%1").arg(dragType); }

pf::Ref<pf::Data> dataOf(const QMimeData* mime, const QString& type) {
  const QByteArray bytes = mime->data(type);
  return pf::Data::withBytes(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The kind of the first style drag type the data carries (character first), or -1.
int draggedKind(const QMimeData* mime) {
  for (int k = 0; k < LWStyleKindCount; ++k) {
    if (mime->hasFormat(mimeTypeOf(LWStyleSetEditingSession::dragType(kindAt(k))))) return k;
  }
  return -1;
}

// The open documents as the session sees them.
class AppDocuments final : public LWStyleSetSessionDocuments {
 public:
  LWStyleSet* styleSetOfDocument(pf::Object* document) override {
    // The cast gives null for a null document or one of another class, so both count as having no
    // style set.
    auto* tavren = dynamic_cast<LWTavrenDocument*>(document);
    return tavren && tavren->textModel() ? tavren->textModel()->styleSet() : nullptr;
  }
  void giveDocumentStyleSet(pf::Object* document, LWStyleSet* styleSet) override {
    // The document's own set made global: the same styles, matched by name and values without a question.
    if (auto* tavren = dynamic_cast<LWTavrenDocument*>(document)) tavren->setStyleSet(styleSet, 0);
  }
};

}  // namespace

// --- The soft-edit table.

LWSoftEditTable::LWSoftEditTable(QWidget* parent) : QTableWidget(parent) {
  // With no edit triggers the view does not open an editor by itself; editing starts from explicit
  // editItem calls, which work regardless of this setting.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  timer_.setSingleShot(true);
  timer_.setInterval(kSoftEditDelayMs);
  connect(&timer_, &QTimer::timeout, this, &LWSoftEditTable::softEditFired);
}

void LWSoftEditTable::mousePressEvent(QMouseEvent* event) {
  timer_.stop();
  rememberedRow_ = -1;
  // A press soon after the last one is the second click of a double click.
  const bool secondClick = lastPress_.isValid() && lastPress_.elapsed() < QApplication::doubleClickInterval();
  lastPress_.start();
  if (!ignoreNextClick_ && !secondClick && event->button() == Qt::LeftButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Must be tested before the base handler runs: that handler selects the clicked row, after
    // which a first click would look like a click on an already selected row. Clicks in the other
    // column do not lead to editing.
    if (index.isValid() && index.column() == 0 && selectionModel()->isRowSelected(index.row(), QModelIndex()))
      rememberedRow_ = index.row();
  }
  QTableWidget::mousePressEvent(event);
  if (rememberedRow_ >= 0) timer_.start();
  // The flag covers one press: focusInEvent sets it just before the press that brought the focus,
  // and the next click is judged normally.
  ignoreNextClick_ = false;
}

void LWSoftEditTable::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click never edits in place (it opens the style's editor where the table has one).
  QTableWidget::mouseDoubleClickEvent(event);
  // (The view may handle it as a press first.)
  timer_.stop();
  rememberedRow_ = -1;
  // Counts the double click as a press, so another click right after it is not taken for a slow
  // click on the selected row.
  lastPress_.start();
}

void LWSoftEditTable::focusInEvent(QFocusEvent* event) {
  // The click that gives the table the focus selects; it does not edit.
  if (event->reason() == Qt::MouseFocusReason) ignoreNextClick_ = true;
  QTableWidget::focusInEvent(event);
}

void LWSoftEditTable::startDrag(Qt::DropActions actions) {
  // A press that turns into a drag must not open an editor when the delay runs out in mid-drag.
  timer_.stop();
  rememberedRow_ = -1;
  QTableWidget::startDrag(actions);
}

void LWSoftEditTable::softEditFired() {
  const int row = rememberedRow_;
  rememberedRow_ = -1;
  // The selection may have changed during the delay, for instance by keyboard or a reload, so the
  // row is checked again. Without a canEditRow callback each row may be edited.
  if (row < 0 || !selectionModel()->isRowSelected(row, QModelIndex())) return;
  if (canEditRow_ && !canEditRow_(row)) return;
  if (QTableWidgetItem* cell = item(row, 0)) editItem(cell);
}

QStringList LWSoftEditTable::mimeTypes() const {
  if (dragType_.isEmpty()) return {};
  return {dragType_};
}

QMimeData* LWSoftEditTable::mimeData(const QList<QTableWidgetItem*>& items) const {
  // Returning null makes the base startDrag give up, so a table without a drag type cannot start a
  // drag.
  if (dragType_.isEmpty() || items.isEmpty()) return nullptr;
  // One row at a time: its index in the set's list of the kind.
  const int row = items.first()->row();
  pf::Ref<pf::Data> data = LWStyleSetEditingSession::dragDataForIndex(row);
  if (!data) return nullptr;
  auto* mime = new QMimeData;
  mime->setData(dragType_, QByteArray(reinterpret_cast<const char*>(data->bytes()), static_cast<int>(data->length())));
  return mime;
}

int LWSoftEditTable::dropRow(const QPoint& pos, bool* between) const {
  // The middle half of a row means "on it", the outer quarters mean "between". For row 2 at y 48
  // to 71 (height 24, quarter 6), y 50 gives 2 between, y 60 gives 2 on the row, and y 68 gives 3
  // between. A point below the last row gives rowCount(), an insertion position and not a valid
  // row index.
  const int row = rowAt(pos.y());
  *between = true;
  if (row < 0) return rowCount();
  const QRect rect = visualRect(model()->index(row, 0));
  if (pos.y() >= rect.top() + rect.height() / 4 && pos.y() <= rect.bottom() - rect.height() / 4) *between = false;
  return pos.y() > rect.center().y() && *between ? row + 1 : row;
}

void LWSoftEditTable::dragEnterEvent(QDragEnterEvent* event) {
  // Entering is accepted without looking at the data, because a refusal here would keep move
  // events from arriving; dragMoveEvent then decides for each position.
  if (validateDrop_) event->acceptProposedAction();
  else event->ignore();
}

Qt::DropAction LWSoftEditTable::validateDropAt(const QMimeData* mime, const QPoint& pos) const {
  bool between = false;
  const int row = dropRow(pos, &between);
  return validateDrop_ && mime ? validateDrop_(mime, row, between) : Qt::IgnoreAction;
}

bool LWSoftEditTable::performDropAt(const QMimeData* mime, const QPoint& pos) {
  bool between = false;
  const int row = dropRow(pos, &between);
  // Validates again at the drop point, so the accept handler runs only for a position that
  // validation allows. It gets the row but not whether the drop was between rows.
  return validateDropAt(mime, pos) != Qt::IgnoreAction && acceptDrop_ && acceptDrop_(mime, row);
}

void LWSoftEditTable::dragMoveEvent(QDragMoveEvent* event) {
  const Qt::DropAction action = validateDropAt(event->mimeData(), event->position().toPoint());
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  event->setDropAction(action);
  event->accept();
}

void LWSoftEditTable::dropEvent(QDropEvent* event) {
  // The drop is carried out here: the table's own moving of rows is never used.
  if (performDropAt(event->mimeData(), event->position().toPoint())) {
    // Reported as a copy even when a style was moved: the view that started the drag removes or
    // clears its selected rows when the drag ends as a move, and the accept handler has already
    // put the rows in their new order.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
  }
}

// --- The window.

LWStyleSetEditor* LWStyleSetEditor::sharedStyleSetEditor() {
  // Both live as long as the process (the session observes the manager to the end).
  static AppDocuments* documents = new AppDocuments;
  static LWStyleSetEditingSession* session =
      pf::make<LWStyleSetEditingSession>(*LWStyleSetManager::sharedManager(), *documents).leak();
  // The pointer becomes null if the window is deleted, and the next call then builds a new window
  // on the same session.
  static QPointer<LWStyleSetEditor> editor;
  if (!editor) {
    editor = new LWStyleSetEditor(*session);
    // A page style's header and footer fields opened from here get the window's sheets and ruler too.
    new LWWindowFieldSheets(editor);
    // A style of the set being edited opens in its kind's editor; Save changes the working copy only.
    editor->setStyleEditorOpener(
        [](LWStyle* style, LWStyleSet* set) { LWEditStyleOfSet(style, set, editor); });
  }
  return editor;
}

LWStyleSetEditor::LWStyleSetEditor(LWStyleSetEditingSession& sessionBorrowed, QWidget* parent)
    : QDialog(parent), session_(sessionBorrowed) {
  setWindowTitle(localized("Style Sets"));
  setObjectName("StyleSetsEditor");
  setWindowModality(Qt::ApplicationModal);
  buildWindow();
  // Set after buildWindow because the handler fills the tables. The sets are reloaded first, then
  // the style tables, message and buttons that depend on the selected set.
  session_.setChangeHandler([this] {
    reloadSets();
    adjustToNewSetSelection();
  });
}

LWStyleSetEditor::~LWStyleSetEditor() {
  // The handler captures this window, so it is removed before stop; a change reported while
  // stopping would otherwise reach a window being destroyed. The block_ member is destroyed after
  // this body, hence after the session has ended.
  session_.setChangeHandler(nullptr);
  session_.stop(false);
}

void LWStyleSetEditor::buildWindow() {
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns, 1);

  // The sets.
  auto* setsColumn = new QVBoxLayout;
  columns->addLayout(setsColumn, 2);
  auto* setsLabel = new QLabel(localized("Style sets"), this);
  setsColumn->addWidget(setsLabel);
  setsTable_ = new LWSoftEditTable(this);
  setsTable_->setObjectName("styleSetsTable");
  setsTable_->setAccessibleName(localized("Style sets"));
  setsLabel->setBuddy(setsTable_);
  setsTable_->setColumnCount(2);
  setsTable_->setHorizontalHeaderLabels({localized("Name"), localized("Locked")});
  setsTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  setsTable_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // The row can be ignored: a soft edit fires only on the selected row, which is the session's
  // current set.
  setsTable_->setCanEditRow([this](int) { return !session_.currentSet() || !session_.currentSet()->isLocked(); });
  setsTable_->setDragDropMode(QAbstractItemView::DropOnly);
  setsTable_->viewport()->setAcceptDrops(true);
  setsTable_->setDropIndicatorShown(true);
  setsTable_->setDropHandlers(
      [this](const QMimeData* mime, int row, bool) {
        if (draggedKind(mime) < 0 || session_.rowCount() == 0) return Qt::IgnoreAction;
        // A drop below the last row arrives as the row count, so it is clamped to the last set:
        // with 3 sets, 3 becomes 2. With no sets the clamp would give -1, which is why an empty
        // table is refused first.
        return session_.canDropOnRow(std::min(row, session_.rowCount() - 1)) ? Qt::CopyAction : Qt::IgnoreAction;
      },
      [this](const QMimeData* mime, int row) {
        const int kind = draggedKind(mime);
        if (kind < 0 || session_.rowCount() == 0) return false;
        // The payload is just a row index, so it is read against the current number of styles of
        // its kind; a negative result refuses the drop.
        const int32_t index = LWStyleSetEditingSession::draggedIndex(
            dataOf(mime, mimeTypeOf(LWStyleSetEditingSession::dragType(kindAt(kind)))).get(),
            static_cast<uint32_t>(session_.styleCount(kindAt(kind))));
        if (index < 0 || !session_.dropStyleOnRow(kindAt(kind), index, std::min(row, session_.rowCount() - 1))) {
          pf::beep();
          return false;
        }
        return true;
      });
  connect(setsTable_, &QTableWidget::itemChanged, this, &LWStyleSetEditor::setCellChanged);
  // reloadSets restores the selection itself; without the reloading_ test that would be sent back
  // to the session as a user's choice.
  connect(setsTable_, &QTableWidget::itemSelectionChanged, this, [this] {
    if (reloading_) return;
    session_.selectRow(selectedRow(setsTable_));
    adjustToNewSetSelection();
  });
  setsColumn->addWidget(setsTable_, 1);
  auto* setButtons = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    setButtons_[i] = new QPushButton(localized(kSetButtonTitles[i]), this);
    // Push buttons in a dialog are auto-default, so a focused one would take Return away from
    // Save.
    setButtons_[i]->setAutoDefault(false);
    setButtons->addWidget(setButtons_[i]);
    connect(setButtons_[i], &QPushButton::clicked, this, [this, i] { setAction(i); });
  }
  setButtons_[0]->setObjectName("addStyleSet");
  setButtons_[1]->setObjectName("duplicateStyleSet");
  setButtons_[2]->setObjectName("deleteStyleSet");
  setButtons_[3]->setObjectName("makeGlobal");
  setsColumn->addLayout(setButtons);

  // The styles of the selected set, one tab per kind.
  tabs_ = new QTabWidget(this);
  tabs_->setAccessibleName(localized("Styles"));
  columns->addWidget(tabs_, 3);
  for (int k = 0; k < LWStyleKindCount; ++k) {
    const LWStyleKind kind = kindAt(k);
    auto* page = new QWidget(tabs_);
    auto* pageLayout = new QVBoxLayout(page);
    auto* table = new LWSoftEditTable(page);
    kinds_[k].table = table;
    table->setObjectName(QStringLiteral("%1StylesTable").arg(QString(kKindTitles[k]).toLower()));
    table->setAccessibleName(localized(kKindTitles[k]));
    table->setColumnCount(hasShortcuts(kind) ? 2 : 1);
    if (hasShortcuts(kind)) {
      table->setHorizontalHeaderLabels({localized("Name"), localized("Shortcut")});
      table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
      table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    } else {
      table->setHorizontalHeaderLabels({localized("Name")});
    }
    table->setCanEditRow([this](int) { return session_.styleButtonsEnabled(); });
    // Each kind has its own type, so a row dragged from one kind's table is refused by the others,
    // while the sets table recognises all of them through draggedKind.
    const QString type = mimeTypeOf(LWStyleSetEditingSession::dragType(kind));
    table->setDragTypeName(type);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::MoveAction);
    table->setDropIndicatorShown(true);
    table->setDropHandlers(
        [this, type](const QMimeData* mime, int, bool between) {
          // Only gaps between rows take a drop, since a drop here reorders; the middle of a row is
          // refused.
          return between && mime->hasFormat(type) && session_.styleButtonsEnabled() && session_.currentSet()
                     ? Qt::MoveAction
                     : Qt::IgnoreAction;
        },
        [this, kind, type](const QMimeData* mime, int row) {
          const int32_t from = LWStyleSetEditingSession::draggedIndex(dataOf(mime, type).get(),
                                                                      static_cast<uint32_t>(session_.styleCount(kind)));
          if (from < 0) return false;
          // Dropping a style into the gap directly above itself changes nothing and counts as
          // done.
          if (row == from) return true;
          // row is a gap counted before the move, from 0 to the number of rows. The returned index
          // is where the style ended up, so that one is selected afterwards.
          const int32_t at = session_.moveStyle(kind, from, row);
          if (at < 0) return false;
          reloadStyles(kind);
          selectStyleRow(kind, at, false);
          return true;
        });
    connect(table, &QTableWidget::itemChanged, this, [this, kind](QTableWidgetItem* item) { styleCellChanged(kind, item); });
    connect(table, &QTableWidget::itemDoubleClicked, this, [this, kind](QTableWidgetItem*) { styleAction(kind, 3); });
    pageLayout->addWidget(table, 1);
    auto* buttons = new QHBoxLayout;
    static const char* const kActionNames[4] = {"addStyle", "duplicateStyle", "deleteStyle", "editStyle"};
    for (int i = 0; i < 4; ++i) {
      auto* button = new QPushButton(localized(kStyleButtonTitles[i]), page);
      button->setAutoDefault(false);
      button->setObjectName(QStringLiteral("%1_%2").arg(QString(kKindTitles[k]).toLower(), kActionNames[i]));
      kinds_[k].buttons[i] = button;
      buttons->addWidget(button);
      connect(button, &QPushButton::clicked, this, [this, kind, i] { styleAction(kind, i); });
    }
    pageLayout->addLayout(buttons);
    tabs_->addTab(page, localized(kKindTitles[k]));
  }

  message_ = new QLabel(this);
  message_->setObjectName("messageField");
  message_->setWordWrap(true);
  layout->addWidget(message_);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* cancel = new QPushButton(localized("Cancel"), this);
  cancel->setObjectName("cancelButton");
  cancel->setAutoDefault(false);
  auto* save = new QPushButton(localized("Save"), this);
  save->setObjectName("saveButton");
  save->setDefault(true);
  bottom->addWidget(cancel);
  bottom->addWidget(save);
  layout->addLayout(bottom);
  connect(cancel, &QPushButton::clicked, this, &LWStyleSetEditor::cancelButton);
  connect(save, &QPushButton::clicked, this, &LWStyleSetEditor::saveButton);
  resize(760, 460);
}

void LWStyleSetEditor::setStyleEditorOpener(std::function<void(LWStyle*, LWStyleSet*)> opener) {
  opener_ = std::move(opener);
  // The Edit buttons depend on whether an opener is set, so they are brought up to date at once.
  adjustToNewSetSelection();
}

void LWStyleSetEditor::startSession(pf::Object* document) {
  // While a session is running the document argument is ignored and the window is only raised, so
  // pending changes are kept.
  if (!session_.inSession()) {
    // The block is taken before the session starts and, in saveButton and cancelButton, released
    // after it stops, so it covers the whole session.
    block_ = std::make_unique<LWManagersAndPalettesBlock>(LWWholeObject(this));
    session_.start(document);
    reloadSets();
    adjustToNewSetSelection();
  }
  show();
  raise();
  activateWindow();
  setsTable_->setFocus();
}

void LWStyleSetEditor::endEditing() {
  // A name being typed is taken before the operation.
  QWidget* focused = QApplication::focusWidget();
  for (QWidget* widget = focused; widget && widget != this; widget = widget->parentWidget()) {
    if (auto* table = qobject_cast<QTableWidget*>(widget)) {
      if (widget != focused) table->setFocus();
      return;
    }
  }
}

void LWStyleSetEditor::saveButton() {
  // Must come before stop(true), or a name still in its editor would miss the save.
  endEditing();
  hide();
  // The block ends with the session, also when storing the sets throws.
  std::unique_ptr<LWManagersAndPalettesBlock> ending = std::move(block_);
  session_.stop(true);
  // Released explicitly, so the managers and palettes are free again before the tables are
  // refilled; the local owner covers only the case of an exception.
  ending.reset();
  reloadSets();
  reloadAllStyles();
}

void LWStyleSetEditor::cancelButton() {
  std::unique_ptr<LWManagersAndPalettesBlock> ending = std::move(block_);
  session_.stop(false);
  ending.reset();
  hide();
  reloadSets();
  reloadAllStyles();
}

// QDialog sends both Escape and closing the window here, so each ends the session like the Cancel
// button instead of merely hiding the dialog.
void LWStyleSetEditor::reject() { cancelButton(); }

void LWStyleSetEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Only a focused child of a table, such as a name editor or a shortcut popup, is caught here.
    // With the focus on the table itself the key goes on to QDialog, which presses the default
    // button, Save.
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* widget = focused; widget && widget != this; widget = widget->parentWidget()) {
      auto* table = qobject_cast<QTableWidget*>(widget);
      if (table && widget != focused) {
        table->setFocus();
        event->accept();
        return;
      }
    }
  }
  QDialog::keyPressEvent(event);
}

int LWStyleSetEditor::selectedRow(const QTableWidget* table) const {
  // The tables allow a single selected row, so the first range is the whole selection; -1 means
  // none.
  const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void LWStyleSetEditor::reloadSets() {
  // Setting items and selecting a row emit the same signals as the user's actions; the flag makes
  // the handlers ignore them. It is a plain bool, so a reload nested inside another would clear it
  // too early.
  reloading_ = true;
  setsTable_->setRowCount(session_.rowCount());
  for (int row = 0; row < session_.rowCount(); ++row) {
    LWEditableStyleSet* editable = session_.setAtRow(row);
    // Global sets come first and documents' own sets follow, marked with a diamond: with 3 global
    // sets, row 3 is the first document's. The mark is for display only, and setCellChanged
    // removes it before renaming.
    const QString name = row < session_.globalCount() ? toQString(editable->editableSet()->name())
                                                      : QStringLiteral("\u25C6 ") + toQString(editable->editableSet()->name());
    auto* nameItem = new QTableWidgetItem(name);
    nameItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    setsTable_->setItem(row, 0, nameItem);
    auto* lockedItem = new QTableWidgetItem;
    lockedItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    lockedItem->setCheckState(editable->isLocked() ? Qt::Checked : Qt::Unchecked);
    lockedItem->setData(Qt::AccessibleTextRole, localized("Locked"));
    setsTable_->setItem(row, 1, lockedItem);
  }
  // The selection is taken from the session, since row numbers may have shifted when sets were
  // added or deleted.
  const int current = session_.currentRow();
  if (current >= 0) setsTable_->selectRow(current);
  else setsTable_->clearSelection();
  reloading_ = false;
}

void LWStyleSetEditor::reloadStyles(LWStyleKind kind) {
  LWSoftEditTable* table = stylesTable(kind);
  reloading_ = true;
  const int count = session_.styleCount(kind);
  table->setRowCount(count);
  for (int row = 0; row < count; ++row) {
    LWStyle* style = session_.styleAt(kind, row);
    auto* nameItem = new QTableWidgetItem(toQString(style->name()));
    // No drop flag is needed, because the table's drag events decide by their own handlers and not
    // by item flags.
    nameItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    table->setItem(row, 0, nameItem);
    if (!hasShortcuts(kind)) continue;
    const QString modifiers = kind == LWStyleKind::character ? QStringLiteral("\u2318") : QStringLiteral("\u2325\u2318");
    auto* popup = new QComboBox(table);
    popup->setAccessibleName(localized("Shortcut"));
    // The first entry means no shortcut. The item data holds the bare character, without the
    // modifier signs, and that is what setShortcut receives.
    popup->addItem(QStringLiteral("-"), QString());
    for (const pf::String& c : LWStyleSetEditingSession::shortcutCharacters(kind))
      popup->addItem(modifiers + toQString(c), toQString(c));
    pf::String shortcut = kind == LWStyleKind::character ? static_cast<LWCharacterStyle*>(style)->shortcut()
                                                         : static_cast<LWParagraphStyle*>(style)->shortcut();
    // A shortcut that is not among the offered characters is not found (-1) and shows as "-".
    const int at = popup->findData(toQString(shortcut));
    popup->setCurrentIndex(at < 0 ? 0 : at);
    popup->setEnabled(session_.styleButtonsEnabled());
    // activated comes only from the user's choice, so the setCurrentIndex above does not trigger
    // it. The captured row stays right because each reload builds new popups for the new order.
    connect(popup, &QComboBox::activated, this, [this, kind, row, popup](int index) {
      bool otherLost = false;
      if (!session_.setShortcut(kind, row, fromQString(popup->itemData(index).toString()), &otherLost)) {
        pf::beep();
        reloadStyles(kind);
        return;
      }
      // The style that had the shortcut shows it gone (after this handler returns: the popup is replaced).
      if (otherLost) QTimer::singleShot(0, this, [this, kind, row] {
          reloadStyles(kind);
          selectStyleRow(kind, row, false);
        });
    });
    table->setCellWidget(row, 1, popup);
  }
  reloading_ = false;
}

void LWStyleSetEditor::reloadAllStyles() {
  for (int k = 0; k < LWStyleKindCount; ++k) reloadStyles(kindAt(k));
}

void LWStyleSetEditor::adjustToNewSetSelection() {
  reloadAllStyles();
  message_->setText(toQString(session_.message()));
  setButtons_[0]->setEnabled(session_.inSession());
  setButtons_[1]->setEnabled(session_.currentSet() != nullptr);
  setButtons_[2]->setEnabled(session_.canDeleteCurrentSet());
  setButtons_[3]->setEnabled(session_.canMakeCurrentSetGlobal());
  const bool styles = session_.currentSet() && session_.styleButtonsEnabled();
  for (int k = 0; k < LWStyleKindCount; ++k) {
    Kind& kind = kinds_[k];
    for (int i = 0; i < 3; ++i) kind.buttons[i]->setEnabled(styles);
    // Edit does not depend on styleButtonsEnabled, so it can stay available where the other three
    // are disabled; it needs a current set, an opener and a kind that has an editor.
    kind.buttons[3]->setEnabled(session_.currentSet() && opener_ && LWStyleKindHasEditor(kindAt(k)));
  }
}

void LWStyleSetEditor::selectSetRow(int row) {
  // The session comes first because reloadSets reads the selected row back from it. The selection
  // signal is ignored during that reload, so the styles and buttons are refreshed explicitly.
  session_.selectRow(row);
  reloadSets();
  adjustToNewSetSelection();
}

void LWStyleSetEditor::selectStyleRow(LWStyleKind kind, int row, bool edit) {
  LWSoftEditTable* table = stylesTable(kind);
  // Callers may pass a row that no longer exists, such as 0 when the list has become empty;
  // nothing is selected then.
  if (row < 0 || row >= table->rowCount()) return;
  table->selectRow(row);
  if (edit) {
    table->setFocus();
    table->editItem(table->item(row, 0));
  }
}

void LWStyleSetEditor::setCellChanged(QTableWidgetItem* item) {
  if (reloading_ || !item) return;
  const int row = item->row();
  if (item->column() == 0) {
    QString text = item->text();
    // The diamond is one UTF-16 unit and the space another, so two are cut: "◆ Report" becomes
    // "Report". If the user erased the mark while typing, the text is taken as it stands.
    if (row >= session_.globalCount() && text.startsWith(QStringLiteral("\u25C6 "))) text = text.mid(2);
    // The reload waits for the event loop because it replaces the table's items, and the one that
    // sent this signal is still in use.
    session_.renameSet(row, fromQString(text));
    // The name given (made safe and unique) shows; the selection stays.
    QTimer::singleShot(0, this, [this] { reloadSets(); });
  } else if (item->column() == 1) {
    // Locking affects which buttons apply to the set, so they are refreshed right away.
    session_.setSetLocked(row, item->checkState() == Qt::Checked);
    adjustToNewSetSelection();
  }
}

void LWStyleSetEditor::styleCellChanged(LWStyleKind kind, QTableWidgetItem* item) {
  // The shortcut column holds popups with their own handler, so only names are handled here.
  if (reloading_ || !item || item->column() != 0) return;
  const int row = item->row();
  // After a refusal the reload below puts back the name that the session kept. It is deferred
  // because reloadStyles deletes the item whose signal is being handled.
  if (!session_.renameStyle(kind, row, fromQString(item->text()))) pf::beep();
  QTimer::singleShot(0, this, [this, kind, row] {
    reloadStyles(kind);
    selectStyleRow(kind, row, false);
  });
}

void LWStyleSetEditor::setAction(int which) {
  endEditing();
  bool done = false;
  switch (which) {
    case 0: done = session_.addStyleSet(); break;
    case 1: done = session_.duplicateStyleSet(); break;
    case 2: done = session_.deleteStyleSet(); break;
    case 3: done = session_.makeGlobal(); break;
  }
  if (!done) {
    pf::beep();
    return;
  }
  // The session has already chosen its current row after the operation; going through selectSetRow
  // redraws everything for it.
  selectSetRow(session_.currentRow());
  // A new or duplicated set's name is ready to be typed.
  if (which <= 1) {
    setsTable_->setFocus();
    setsTable_->editItem(setsTable_->item(session_.currentRow(), 0));
  }
}

void LWStyleSetEditor::styleAction(LWStyleKind kind, int which) {
  endEditing();
  // Read after endEditing, since committing a name may run handlers first; -1 is passed on when no
  // row is selected.
  const int selected = selectedRow(stylesTable(kind));
  if (which == 3) {
    LWStyle* style = session_.styleAt(kind, selected);
    // A double click gets here without passing through the Edit button's enabled state, so the
    // conditions are tested again.
    if (!style || !opener_) {
      pf::beep();
      return;
    }
    opener_(style, session_.currentSet()->editableSet());
    reloadStyles(kind);
    return;
  }
  // Stays -1 for an unknown action and is negative when the session refuses; both end in a beep
  // with the tables left as they are.
  int32_t row = -1;
  switch (which) {
    case 0: row = session_.addStyle(kind); break;
    case 1: row = session_.duplicateStyle(kind, selected); break;
    case 2: row = session_.deleteStyle(kind, selected); break;
  }
  if (row < 0) {
    pf::beep();
    return;
  }
  // Adding a list, page or note style may have added a character and a paragraph style first.
  reloadAllStyles();
  message_->setText(toQString(session_.message()));
  // A new or duplicated style opens with its name ready to be typed; after a deletion the returned
  // row is only selected.
  selectStyleRow(kind, row, which != 2);
}
