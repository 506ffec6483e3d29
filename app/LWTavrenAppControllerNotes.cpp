// Notes: the front document's note streams, each inserting a note of its stream (by the stream's identification)
// with the stream's shortcut as Ctrl+Alt and the letter; then Edit note attributes… (the note streams window).
// Without a document only that last item shows, disabled. The menu's own commands (next and previous note, conversion) stay below.
#include <QMenu>

#include "app/LWTavrenAppController.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "model/notes/LWNote.h"
#include "platform/ui/LWQtStrings.h"

void LWTavrenAppController::rebuildNoteMenu() {
  if (!noteMenu_) return;
  LWTavrenDocument* document = documentPalettesBlocked_ ? nullptr : frontTavrenDocument();
  LWNoteStreamContainer* container =
      document && document->textModel() ? document->textModel()->noteStreamContainer() : nullptr;
  // What the items show; nothing is rebuilt while it stays the same.
  QString signature = document ? QString::number(reinterpret_cast<quintptr>(document), 16) : QStringLiteral("-");
  if (container) {
    for (const pf::Ref<LWNoteStream>& stream : container->streams())
      signature += QChar(0x1F) + toQString(stream->identification()) + QChar(0x1E) + toQString(stream->name()) +
                   QChar(0x1E) + toQString(stream->shortcut());
  }
  if (signature == noteMenuSignature_ && !noteMenuItems_.isEmpty()) return;
  noteMenuSignature_ = signature;
  // Later: an item may be the sender of the command that changed the streams.
  for (QAction* item : noteMenuItems_) {
    noteMenu_->removeAction(item);
    item->deleteLater();
  }
  noteMenuItems_.clear();
  QAction* before = noteMenu_->actions().isEmpty() ? nullptr : noteMenu_->actions().first();
  auto add = [&](QAction* item) {
    noteMenu_->insertAction(before, item);
    noteMenuItems_.append(item);
    return item;
  };
  auto item = [&](const QString& title, const QString& action) {
    QAction* made = addItem(noteMenu_, title, action);
    noteMenu_->removeAction(made);
    return add(made);
  };
  if (!document) {
    // Without a document nothing answers it: it only shows that the menu is there.
    item(localized("Edit note attributes..."), QStringLiteral("editNoteStreams:"))->setEnabled(false);
  } else {
    if (container) {
      for (const pf::Ref<LWNoteStream>& stream : container->streams()) {
        QAction* streamItem = item(toQString(stream->name()), QStringLiteral("tavrenInsertNoteOfStream:"));
        streamItem->setData(toQString(stream->identification()));
        const QString key = toQString(stream->shortcut()).toLower();
        if (key.size() == 1) streamItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+") + key));
      }
    }
    auto* separator = new QAction(noteMenu_);
    separator->setSeparator(true);
    add(separator);
    item(localized("Edit note attributes..."), QStringLiteral("editNoteStreams:"));
  }
  if (before) {
    auto* separator = new QAction(noteMenu_);
    separator->setSeparator(true);
    add(separator);
  }
  validateMenu(noteMenu_);
}
