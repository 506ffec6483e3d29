/*
 * Runs the dialog that edits all note streams of a document on a session and, after OK, hands that
 * session to the document. LWEditNoteStreams makes the session, startSession fills the controls,
 * and endSession tells after the dialog closes whether the result is wanted. Edits go into the
 * session first; the controls are then filled again from it, through reloadList for the rows and
 * adjustToCurrentStream for the selected stream. The list and the window share row numbers, so a
 * change in the number or order of streams must be followed by reloadList. reloading_ keeps those
 * refills from being taken for the person's edits.
 */
#include "ui/styles/LWNoteStreamWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QVBoxLayout>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWNoteStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWValuePopup.h"
#include "ui/styles/LWLockedStyleAlert.h"

namespace {

// Compared with the index moveStreamFrom gives back; dropRow selects the first row when it gets
// this value.
constexpr uint32_t kNotFound = 0x7fffffff;

QString shortcutTitle(QChar letter) { return localized("Ctrl+Alt+%1").arg(letter); }

// The drag data is a decimal row number and nothing else.
int rowOfDragData(const QMimeData* data) {
  // Every refusal gives -1, so callers need one test. At most nine digits are read, and 999999999
  // still fits an int; text that is not a number, or a negative one, is refused too. The upper
  // bound is not known here: dropRow checks it against the number of streams.
  if (!data || !data->hasFormat(LWNoteStreamWindow::kDragType)) return -1;
  const QByteArray bytes = data->data(LWNoteStreamWindow::kDragType);
  if (bytes.isEmpty() || bytes.size() > 9) return -1;
  bool ok = false;
  const int row = bytes.toInt(&ok);
  return ok && row >= 0 ? row : -1;
}

// The note style key names the preset itself, so it does not count as an override. A stream
// holding only that key gives false; one more key of any kind gives true.
bool hasOverrides(const LWNoteStream* stream) {
  if (!stream || !stream->attributes()) return false;
  for (const auto& entry : *stream->attributes())
    if (entry.first != kNoteStyleKey) return true;
  return false;
}

}  // namespace

// ---- The stream list ----------------------------------------------------------------------------------------------

LWNoteStreamList::LWNoteStreamList(QWidget* parent) : QTableWidget(0, 2, parent) {
  setHorizontalHeaderLabels({localized("Name"), localized("Shortcut")});
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A single click selects; a double click edits the name.
  setEditTriggers(QAbstractItemView::DoubleClicked);
  // The rows are dragged and dropped through the overrides below, not through the table's own item
  // data, so a drop changes the session and the table is filled again from it.
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setAccessibleName(localized("Note streams"));
}

// Row 12 travels as the two characters "12", the form rowOfDragData reads back. The caller owns
// the result until it hands it on; in startDrag the QDrag takes it over.
QMimeData* LWNoteStreamList::mimeDataForRow(int row) {
  auto* data = new QMimeData();
  data->setData(LWNoteStreamWindow::kDragType, QByteArray::number(row));
  return data;
}

void LWNoteStreamList::startDrag(Qt::DropActions) {
  const QModelIndexList rows = selectionModel()->selectedRows();
  // Without exactly one selected row there is no single source row to name, so no drag starts.
  if (rows.size() != 1) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(mimeDataForRow(rows.first().row()));
  // The result is not looked at: by the time exec returns, the drop handler has moved the stream
  // and rebuilt the rows, so no row is to be removed here.
  drag->exec(Qt::MoveAction);
}

int LWNoteStreamList::dropRowAt(const QPoint& position) const {
  const int row = rowAt(position.y());
  // A point below the last row, or in an empty list, means the end; a point above the viewport is
  // no place to drop.
  if (row < 0) return position.y() >= 0 ? rowCount() : -1;
  const QRect r = visualRect(model()->index(row, 0));
  // Only between rows: the upper or lower quarter of a row.
  if (position.y() < r.top() + r.height() / 4) return row;
  // With a row 40 high whose top is 0, r.bottom() is 39: y from 0 to 9 gives the row itself, y
  // from 30 gives the next one, and 10 to 29 gives -1. For the last row, row + 1 equals
  // rowCount(), the same answer as below the list.
  if (position.y() > r.bottom() - r.height() / 4) return row + 1;
  return -1;
}

void LWNoteStreamList::dragEnterEvent(QDragEnterEvent* event) {
  // Only the type of the data counts on entering; the place is judged on each move, so a drag that
  // enters over a row's middle can still be dropped further on.
  if (event->mimeData()->hasFormat(LWNoteStreamWindow::kDragType)) event->acceptProposedAction();
  else event->ignore();
}

void LWNoteStreamList::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(LWNoteStreamWindow::kDragType) && dropRowAt(event->position().toPoint()) >= 0)
    event->acceptProposedAction();
  else
    event->ignore();
}

void LWNoteStreamList::dropEvent(QDropEvent* event) {
  const int row = dropRowAt(event->position().toPoint());
  // The place is worked out again from the drop point. The handler runs last, as it is the step
  // that changes the session, and its false turns the drop down.
  if (row >= 0 && dropHandler && dropHandler(event->mimeData(), row)) {
    // Reported as a copy because the handler has already done the whole move; the source has
    // nothing left to take out.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// ---- The window ---------------------------------------------------------------------------------------------------

LWNoteStreamWindow::LWNoteStreamWindow(QWidget* parent) : QDialog(parent) {
  setModal(true);
  setWindowTitle(localized("Note Streams"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout();
  auto* right = new QVBoxLayout();
  layout->addLayout(left);
  layout->addLayout(right, 1);

  streamList = new LWNoteStreamList(this);
  // The list knows nothing of the session: it finds the row, and dropRow checks the data and moves
  // the stream.
  streamList->dropHandler = [this](const QMimeData* data, int row) { return dropRow(data, row); };
  left->addWidget(streamList, 1);
  auto* listButtons = new QHBoxLayout();
  addStreamButton = new QPushButton(localized("Add"), this);
  deleteStreamButton = new QPushButton(localized("Delete"), this);
  listButtons->addWidget(addStreamButton);
  listButtons->addWidget(deleteStreamButton);
  left->addLayout(listButtons);
  auto* settings = new QFormLayout();
  markNotesOnScreen = new QCheckBox(localized("Mark notes on screen"), this);
  markNotesOnPrint = new QCheckBox(localized("Mark notes in print"), this);
  heightLimit = new LWNumberField(this);
  heightLimit->setAllowsNegative(false);
  heightLimit->setAccessibleName(localized("Note height limit:"));
  settings->addRow(QString(), markNotesOnScreen);
  settings->addRow(QString(), markNotesOnPrint);
  settings->addRow(localized("Note height limit:"), heightLimit);
  left->addLayout(settings);

  auto* presets = new QHBoxLayout();
  presetPopup = new LWValuePopup(this);
  presetPopup->setAccessibleName(localized("Preset:"));
  savePresetButton = new QPushButton(localized("Save Preset"), this);
  newPresetButton = new QPushButton(localized("New Preset…"), this);
  deletePresetButton = new QPushButton(localized("Delete Preset"), this);
  presets->addWidget(presetPopup, 1);
  presets->addWidget(savePresetButton);
  presets->addWidget(newPresetButton);
  presets->addWidget(deletePresetButton);
  right->addLayout(presets);
  form = new LWNoteAttributesForm(LWNoteAttributesForm::Mode::stream, this);
  form->changeHandler = [this](const std::vector<LWNoteAttributesForm::Change>& changes) { applyChanges(changes); };
  // The typed number goes straight to the stream, without a refresh of the form, which already
  // shows it.
  form->startingIndexHandler = [this](int32_t index) {
    if (currentStream_) currentStream_->setStartingIndex(index);
  };
  right->addWidget(form, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancelButton = new QPushButton(localized("Cancel"), this);
  okButton = new QPushButton(localized("OK"), this);
  buttons->addWidget(cancelButton);
  buttons->addWidget(okButton);
  right->addLayout(buttons);
  // Push buttons in a dialog are auto-default by default, so Enter in a number field or a name
  // being edited could press one. This must come after all the buttons are made, since it finds
  // them as children of the window.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setAccessibleName(b->text());
  }

  connect(streamList, &QTableWidget::itemSelectionChanged, this, [this] {
    if (reloading_) return;
    const int row = streamList->currentRow();
    // Acts only when the row stands for another stream than the current one, so a selection the
    // window has already dealt with does not refresh everything again.
    if (sessionBorrowed_ && row >= 0 && sessionBorrowed_->streamAtIndex(uint32_t(row)) != currentStream_) selectRow(row);
  });
  connect(streamList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Filling the table also reports changed items; without the reloading_ test each refill would
    // write names back into the streams. Column 1 holds a combo box with its own connection.
    if (!reloading_ && item->column() == 0) setStreamName(item->row(), item->text());
  });
  connect(addStreamButton, &QPushButton::clicked, this, [this] { addStream(); });
  connect(deleteStreamButton, &QPushButton::clicked, this, [this] { deleteStream(); });
  connect(presetPopup, &LWValuePopup::chosen, this, [this] { presetChosen(); });
  connect(savePresetButton, &QPushButton::clicked, this, [this] { savePreset(); });
  connect(newPresetButton, &QPushButton::clicked, this, [this] { newPreset(); });
  connect(deletePresetButton, &QPushButton::clicked, this, [this] { deletePreset(); });
  // clicked comes from the person only. adjustToCurrentStream calls setChecked, which does not
  // send it, so showing a session's value never writes to the session.
  connect(markNotesOnScreen, &QCheckBox::clicked, this, [this](bool on) {
    if (sessionBorrowed_) sessionBorrowed_->setMarkNotesOnScreen(LWBool::boolWithValue(on));
  });
  connect(markNotesOnPrint, &QCheckBox::clicked, this, [this](bool on) {
    if (sessionBorrowed_) sessionBorrowed_->setMarkNotesOnPrint(LWBool::boolWithValue(on));
  });
  connect(heightLimit, &LWNumberField::committed, this, [this] {
    if (sessionBorrowed_) sessionBorrowed_->setHeightLimit(LWFloat::floatWithNumber(heightLimit->floatValue()));
  });
  connect(okButton, &QPushButton::clicked, this, [this] { okAction(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelAction(); });

  // Kept in a replaceable function so setStreamShortcut can be run without a dialog. Enter answers
  // yes; Escape or closing the box counts as Cancel and gives false.
  askQuestion = [this](const QString& title, const QString& text, const QString& yes) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, this);
    QPushButton* use = box.addButton(yes, QMessageBox::AcceptRole);
    box.addButton(localized("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(use);
    box.exec();
    return box.clickedButton() == use;
  };
  // A cancelled dialog gives a null string. newPreset tests isEmpty, so cancelling and confirming
  // an empty name both add nothing.
  askName = [this](const QString& title, const QString& initial) {
    bool ok = false;
    const QString name = QInputDialog::getText(this, title, localized("Name:"), QLineEdit::Normal, initial, &ok);
    return ok ? name : QString();
  };
  resize(980, 640);
}

LWNoteStreamWindow::~LWNoteStreamWindow() = default;

// ---- Session ------------------------------------------------------------------------------------------------------

void LWNoteStreamWindow::startSession(LWStreamChangeSession* session) {
  // Reset at the start because Escape rejects the dialog without passing through endSheet; the
  // session then counts as cancelled.
  sessionOK_ = false;
  sessionBorrowed_ = session;
  currentStream_ = nullptr;
  form->setStyleSet(session ? session->styleSet() : nullptr);
  // The menu comes before selectRow, which looks up the stream's preset in it. A null session is
  // allowed: menu and list stay empty and row -1 disables the controls of a stream.
  buildPresetMenu();
  reloadList();
  selectRow(session && session->countStreams() ? 0 : -1);
}

// To be called once the dialog has closed and before the caller lets go of the session, as both
// pointers are borrowed. The answer outlives them in sessionOK_.
bool LWNoteStreamWindow::endSession() {
  sessionBorrowed_ = nullptr;
  currentStream_ = nullptr;
  return sessionOK_;
}

void LWNoteStreamWindow::endSheet(bool ok) {
  // A field being typed in gives its value first.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  // Set before the dialog closes, so endSession reads the final answer. On Cancel, a value just
  // committed by the loss of focus reaches only the session, which the caller then drops.
  sessionOK_ = ok;
  if (ok) accept();
  else reject();
}

void LWNoteStreamWindow::okAction() { endSheet(true); }
void LWNoteStreamWindow::cancelAction() { endSheet(false); }

void LWNoteStreamWindow::closeEvent(QCloseEvent* event) {
  sessionOK_ = false;
  QDialog::closeEvent(event);
}

// ---- The list -----------------------------------------------------------------------------------------------------

void LWNoteStreamWindow::reloadList() {
  // Held for the whole refill, as setting items and changing the row count send the signals the
  // constructor listens to.
  reloading_ = true;
  const int count = sessionBorrowed_ ? int(sessionBorrowed_->countStreams()) : 0;
  streamList->setRowCount(count);
  for (int row = 0; row < count; ++row) {
    LWNoteStream* stream = sessionBorrowed_->streamAtIndex(uint32_t(row));
    auto* name = new QTableWidgetItem(toQString(stream->name()));
    name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    streamList->setItem(row, 0, name);
    auto* shortcut = new QComboBox(streamList);
    // Entry 0 carries an empty string, which setStreamShortcut takes as no shortcut.
    shortcut->addItem("-", QString());
    for (const char* c = kShortcutLetters; *c; ++c) shortcut->addItem(shortcutTitle(QChar(*c)), QString(QChar(*c)));
    const int at = shortcut->findData(toQString(stream->shortcut()));
    // For "V" the index is 4, after "-", Z, X and C. A shortcut that is not in the list shows as
    // "-", while the stream keeps its value until the person picks another.
    shortcut->setCurrentIndex(at < 0 ? 0 : at);
    shortcut->setAccessibleName(localized("Shortcut"));
    // The row is fixed when the box is made, so it is right only while the order stands; adding,
    // deleting and dropping rebuild the boxes through reloadList. activated is sent for the
    // person's choice, not for setCurrentIndex.
    connect(shortcut, &QComboBox::activated, this, [this, shortcut, row] {
      setStreamShortcut(row, shortcut->currentData().toString());
    });
    streamList->setCellWidget(row, 1, shortcut);
  }
  reloading_ = false;
}

void LWNoteStreamWindow::selectRow(int row) {
  // A negative or too large row means no selection, which leaves currentStream_ null and the
  // stream's controls disabled.
  const bool inRange = sessionBorrowed_ && row >= 0 && uint32_t(row) < sessionBorrowed_->countStreams();
  currentStream_ = inRange ? sessionBorrowed_->streamAtIndex(uint32_t(row)) : nullptr;
  // currentStream_ is already set, and the guard keeps the table's selection signal from calling
  // this method again.
  reloading_ = true;
  if (inRange) streamList->selectRow(row);
  else streamList->clearSelection();
  reloading_ = false;
  adjustToCurrentStream();
}

void LWNoteStreamWindow::addStream() {
  if (!sessionBorrowed_) return;
  // Commits a field still being edited while its own stream is current; later the value would land
  // on the new stream.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  const std::vector<pf::Ref<LWNoteStyle>> presets = sessionBorrowed_->presets();
  auto attributes = pf::make<pf::MutableDictionary>();
  // The first preset is the starting style. With no presets the stream gets an empty dictionary
  // and so no note style.
  if (!presets.empty()) attributes->setObject(presets.front(), kNoteStyleKey);
  sessionBorrowed_->addStream(pf::make<LWNoteStream>(fromQString(localized("untitled stream")),
                                                     LWNoteStream::uniqueIdentification(), attributes.get(),
                                                     pf::String(), 1));
  reloadList();
  const int last = int(sessionBorrowed_->countStreams()) - 1;
  selectRow(last);
  // The new stream's name is being edited, its text selected.
  streamList->setCurrentCell(last, 0);
  streamList->editItem(streamList->item(last, 0));
}

void LWNoteStreamWindow::deleteStream() {
  // Done before the check and the deletion, so a pending value is committed while the stream still
  // exists.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  if (!sessionBorrowed_ || !currentStream_) return;
  int row = int(sessionBorrowed_->indexOfStream(currentStream_));
  sessionBorrowed_->deleteStream(currentStream_);
  // The pointer is borrowed from the session and must not be used after the deletion; selectRow or
  // addStream sets a new one.
  currentStream_ = nullptr;
  if (sessionBorrowed_->countStreams() == 0) {
    // A document always has a stream.
    pf::beep();
    addStream();
    return;
  }
  reloadList();
  // The stream that moved up into the place is selected, or the new last one: deleting row 2 of 3
  // leaves 2 streams, so row becomes 1.
  if (row >= int(sessionBorrowed_->countStreams())) row = int(sessionBorrowed_->countStreams()) - 1;
  selectRow(row);
}

void LWNoteStreamWindow::setStreamName(int row, const QString& name) {
  // The list is not rebuilt, since the edited cell already shows the text.
  if (!sessionBorrowed_ || row < 0 || uint32_t(row) >= sessionBorrowed_->countStreams()) return;
  sessionBorrowed_->streamAtIndex(uint32_t(row))->setName(fromQString(name));
}

void LWNoteStreamWindow::setStreamShortcut(int row, const QString& shortcut) {
  if (!sessionBorrowed_ || row < 0 || uint32_t(row) >= sessionBorrowed_->countStreams()) return;
  LWNoteStream* stream = sessionBorrowed_->streamAtIndex(uint32_t(row));
  const pf::String value = fromQString(shortcut);
  // An empty value clears the shortcut, and many streams may be without one, so only a real letter
  // is looked up among the others.
  if (!value.isEmpty()) {
    for (uint32_t i = 0; i < sessionBorrowed_->countStreams(); ++i) {
      LWNoteStream* other = sessionBorrowed_->streamAtIndex(i);
      if (other == stream || other->shortcut() != value) continue;
      const QString otherName = toQString(other->name());
      const bool use = askQuestion(localized("Shortcut already used"),
                                   localized("This shortcut is already used for \"%1\". Would you like to remove the "
                                             "shortcut from \"%1\" and use it for this Note Stream?")
                                       .arg(otherName),
                                   localized("Use for this one"));
      if (!use) {
        // The combo box already shows the letter just picked; the refill puts the stream's old
        // shortcut back.
        reloadList();
        selectRow(int(sessionBorrowed_->indexOfStream(currentStream_)));
        return;
      }
      // The letter is taken from its holder before stream gets it. If row 0 has B and the person
      // confirms B for row 2, row 0 becomes "-" and row 2 gets B.
      other->setShortcut(pf::String());
      break;
    }
  }
  stream->setShortcut(value);
  reloadList();
  // The box used may belong to a row that is not selected, so the selection goes back to the
  // current stream, not to row.
  selectRow(int(sessionBorrowed_->indexOfStream(currentStream_)));
}

bool LWNoteStreamWindow::dropRow(const QMimeData* data, int row) {
  if (!sessionBorrowed_) return false;
  const int count = int(sessionBorrowed_->countStreams());
  const int source = rowOfDragData(data);
  // Data from elsewhere may name any row: only a row of this list, dropped between rows, is taken.
  if (source < 0 || source >= count || row < 0 || row > count) return false;
  // Dropped before itself: the order stays, and the drop counts as taken.
  if (source == row) return true;
  const uint32_t at = sessionBorrowed_->moveStreamFrom(uint32_t(source), uint32_t(row));
  reloadList();
  selectRow(at == kNotFound ? 0 : int(at));
  return true;
}

// ---- Presets ------------------------------------------------------------------------------------------------------

void LWNoteStreamWindow::buildPresetMenu() {
  // Signals of the popup are held back during the refill, so presetChosen cannot run on a
  // half-filled menu and give the stream a style nobody chose.
  const QSignalBlocker block(presetPopup.data());
  presetPopup->removeAllItems();
  if (!sessionBorrowed_) return;
  const std::vector<pf::Ref<LWNoteStyle>> presets = sessionBorrowed_->presets();
  for (const pf::Ref<LWNoteStyle>& style : presets) presetPopup->addValueItem(toQString(style->styleName()), style);
  // Styles the streams use that are not presets of the set follow a separator.
  std::vector<LWNoteStyle*> others;
  for (uint32_t i = 0; i < sessionBorrowed_->countStreams(); ++i) {
    LWNoteStyle* style = sessionBorrowed_->streamAtIndex(i)->noteStyle();
    if (!style || sessionBorrowed_->presetsContain(style)) continue;
    // Each outside style is listed once, compared by object and not by name: two streams sharing
    // one give a single item.
    if (std::find(others.begin(), others.end(), style) == others.end()) others.push_back(style);
  }
  if (!others.empty()) presetPopup->addSeparatorItem();
  for (LWNoteStyle* style : others) presetPopup->addValueItem(toQString(style->styleName()), pf::Ref<pf::Object>(style));
}

// Asks, and does not lock anything: true means the set is locked and the person has been told, so
// the caller only has to stop. Without a session or a set it gives false.
bool LWNoteStreamWindow::setLocked() {
  LWStyleSet* set = sessionBorrowed_ ? sessionBorrowed_->styleSet() : nullptr;
  if (!set || !set->isLocked()) return false;
  LWShowLockedStyleAlert();
  return true;
}

void LWNoteStreamWindow::presetChosen() {
  auto* style = dynamic_cast<LWNoteStyle*>(presetPopup->selectedObject());
  // An item without a note style changes nothing; the refresh below then marks the stream's real
  // preset again.
  if (currentStream_ && style) currentStream_->setAttribute(pf::Ref<pf::Object>(style), kNoteStyleKey);
  adjustToCurrentStream();
}

void LWNoteStreamWindow::savePreset() {
  // With no overrides there is nothing to save into the preset. The lock is asked about after
  // this, so the alert appears only when there is something to save.
  if (!currentStream_ || !hasOverrides(currentStream_)) return;
  if (!setLocked()) sessionBorrowed_->savePresetFromStream(currentStream_);
  buildPresetMenu();
  adjustToCurrentStream();
}

void LWNoteStreamWindow::newPreset() {
  // setLocked stands last because it shows the alert; a missing stream or style ends the command
  // silently. The suggested name for a preset "Footnote" is "Footnote copy".
  if (!currentStream_ || !currentStream_->noteStyle() || setLocked()) return adjustToCurrentStream();
  const QString name = askName(localized("New Note Style"),
                               localized("%1 copy").arg(toQString(currentStream_->noteStyle()->styleName())));
  if (!name.isEmpty()) {
    sessionBorrowed_->addPresetFromStream(currentStream_, fromQString(name));
    buildPresetMenu();
  }
  adjustToCurrentStream();
}

void LWNoteStreamWindow::deletePreset() {
  if (!currentStream_ || setLocked()) return adjustToCurrentStream();
  // The menu is rebuilt only when the session reports that it deleted the preset.
  if (sessionBorrowed_->deletePresetOfStream(currentStream_)) buildPresetMenu();
  adjustToCurrentStream();
}

// ---- Values of the stream -----------------------------------------------------------------------------------------

void LWNoteStreamWindow::applyChanges(const std::vector<LWNoteAttributesForm::Change>& changes) {
  if (!currentStream_) return;
  // The order is the form's and is kept. The form does not change its own values, so the refresh
  // afterwards is what makes the choice visible.
  for (const LWNoteAttributesForm::Change& change : changes) currentStream_->setAttribute(change.second, change.first);
  adjustToCurrentStream();
}

void LWNoteStreamWindow::adjustToCurrentStream() {
  LWStreamChangeSession* session = sessionBorrowed_;
  deleteStreamButton->setEnabled(session && session->countStreams() >= 2);
  // A setting the session does not have shows as 0 here, and as an unchecked box below.
  heightLimit->setFloatValue(session && session->heightLimit() ? session->heightLimit()->floatValue() : 0);
  markNotesOnScreen->setChecked(session && session->markNotesOnScreen() && session->markNotesOnScreen()->boolValue());
  markNotesOnPrint->setChecked(session && session->markNotesOnPrint() && session->markNotesOnPrint()->boolValue());
  LWNoteStream* stream = currentStream_;
  // A first setting by whether a stream is selected; the save and delete buttons are narrowed
  // further below.
  for (QWidget* w : std::initializer_list<QWidget*>{presetPopup, savePresetButton, newPresetButton, deletePresetButton})
    w->setEnabled(stream != nullptr);
  form->setFormEnabled(stream != nullptr);
  if (!stream) return;

  // The preset, marked when the stream overrides any of its values.
  const bool overrides = hasOverrides(stream);
  LWNoteStyle* preset = stream->noteStyle();
  const int at = presetPopup->indexOfObject(preset);
  // The stream may use a style the menu does not have yet, and selectObject needs its item, so the
  // menu is rebuilt before the marks are set.
  if (at < 0) buildPresetMenu();
  for (int i = 0; i < presetPopup->itemCount(); ++i)
    if (auto* style = dynamic_cast<LWNoteStyle*>(presetPopup->objectAtIndex(i)))
      presetPopup->setItemText(i, toQString(style->styleName()) + (style == preset && overrides ? "+" : ""));
  presetPopup->selectObject(preset);
  savePresetButton->setEnabled(overrides);
  // Only a preset of the set can be deleted, and never the last one; a style listed after the
  // separator leaves the button disabled.
  deletePresetButton->setEnabled(session->presetsContain(preset) && session->presets().size() >= 2);
  // A counted reference goes into the function, so the stream stays alive for as long as the form
  // holds on to it.
  const pf::Ref<LWNoteStream> shown(stream);
  form->showValues([shown](const pf::String& key) { return shown->valueForAttributeKey(key); },
                   stream->startingIndex());
}

// ---- The entry point of a document --------------------------------------------------------------------------------

bool LWEditNoteStreams(LWTavrenDocument& document, QWidget* parent) {
  LWEditableTextModel* model = document.textModel();
  if (!model || !model->noteStreamContainer() || !document.editingEnabled()) return false;
  // Made before the window and so destroyed after it, as the window holds only a plain pointer to
  // it.
  auto session = pf::make<LWStreamChangeSession>(pf::Ref<LWNoteStreamContainer>(model->noteStreamContainer()),
                                                 pf::Ref<LWStyleSet>(model->styleSet()));
  LWNoteStreamWindow window(parent);
  window.startSession(session.get());
  window.exec();
  if (!window.endSession()) return false;
  return LWApplyNoteStreamSession(document, *session, [parent](const std::vector<LWNoteStream*>& candidates) {
    // Streams may share a name: a repeated one carries its place in the list, so the choice names one stream.
    QStringList names;
    for (LWNoteStream* stream : candidates) {
      const QString name = toQString(stream->name());
      // Two streams named "Notes" are listed as "Notes" and "Notes (2)": one name is in the list
      // when the second is added, and 1 + 1 gives 2.
      names << (names.contains(name) ? QStringLiteral("%1 (%2)").arg(name).arg(names.size() + 1) : name);
    }
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent, localized("Notes of Deleted Streams"),
                              localized("The deleted streams hold notes. Move them into:"), names, 0, false, &ok);
    // One name is added per candidate in the same order, so the place of the chosen name is the
    // place of its stream. Cancelling gives null, and nothing is applied.
    const int at = int(names.indexOf(chosen));
    return ok && at >= 0 ? candidates[size_t(at)] : nullptr;
  });
}

bool LWApplyNoteStreamSession(LWTavrenDocument& document, LWStreamChangeSession& session,
                              const LWNoteStreamChooser& chooseTarget) {
  LWEditableTextModel* model = document.textModel();
  // Checked again, since this function can be called without LWEditNoteStreams.
  if (!model || !document.editingEnabled()) {
    pf::beep();
    return false;
  }
  LWNoteStream* target = nullptr;
  // The question comes up only when deleted streams still hold notes; otherwise target stays null
  // and is passed on as such.
  if (model->hasNotesOfStreams(session.getActualDeletedStreams())) {
    std::vector<LWNoteStream*> candidates;
    for (uint32_t i = 0; i < session.countStreams(); ++i) candidates.push_back(session.streamAtIndex(i));
    target = chooseTarget ? chooseTarget(candidates) : nullptr;
    // Returns before the document is touched, so a declined choice, or no chooser at all, leaves
    // it as it was.
    if (!target) return false;
  }
  return document.applyStreamChangeSession(session, target);
}
