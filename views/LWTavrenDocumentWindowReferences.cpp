// The window side of hyperlinks, bookmarks and cross-references: Insert Hyperlink, Bookmark and Cross-Reference and
// the context menu's Edit Hyperlink, Edit Bookmark and Edit Reference run their panel as a sheet; its OK hands the
// object to the document, which writes it at the selection as it stands then.
#include "editors/text/LWAttributesEditor.h"
#include "editors/text/LWTextEditor.h"
#include "layout/render/LWXRefMap.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "platform/foundation/Beep.h"
#include "views/LWAutotitleSheets.h"
#include "views/LWDocumentWindow.h"
#include "views/LWReferencePanels.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

// The kinds split in two when run: EditAutotitle and EditCitation go to panels of their own and
// return early, while the other six build a dialog that performReferenceAction opens as a sheet at
// its end.
enum class ReferenceAction {
  InsertHyperlink, EditHyperlink, InsertBookmark, EditBookmark, InsertReference, EditReference, EditAutotitle,
  EditCitation
};

struct ReferenceActionRow {
  const char* action;
  ReferenceAction kind;
};
// A command exists for this controller once it has a row here. A new kind also needs a case in
// referenceActionEnabled, or it reads as disabled, and one in performReferenceAction, or no panel
// is made for it.
constexpr ReferenceActionRow kReferenceActions[] = {
    {"tavrenInsertHyperlink:", ReferenceAction::InsertHyperlink},
    {"editSelectedHyperlink:", ReferenceAction::EditHyperlink},
    {"insertBookmark:", ReferenceAction::InsertBookmark},
    {"editSelectedBookmark:", ReferenceAction::EditBookmark},
    {"tavrenInsertReference:", ReferenceAction::InsertReference},
    {"editSelectedReference:", ReferenceAction::EditReference},
    {"editSelectedAutotitle:", ReferenceAction::EditAutotitle},
    {"editSelectedCitation:", ReferenceAction::EditCitation},
};

// The match is exact and includes the colon, so "insertBookmark:" finds its row and
// "insertBookmark" gives null. The pointer leads into the constant table and stays valid for the
// life of the program.
const ReferenceActionRow* findReferenceAction(const QString& action) {
  for (const ReferenceActionRow& row : kReferenceActions)
    if (action == QLatin1String(row.action)) return &row;
  return nullptr;
}

}  // namespace

bool LWTavrenDocumentWindowController::isReferenceAction(const QString& action) {
  return findReferenceAction(action) != nullptr;
}

// Unknown names, a reference panel still open and a document that can't be edited all answer false
// before the selection is looked at. The edit commands need a selected object of their own kind;
// performReferenceAction relies on that when it dereferences the selection without testing it
// again.
bool LWTavrenDocumentWindowController::referenceActionEnabled(const QString& action) {
  const ReferenceActionRow* row = findReferenceAction(action);
  if (!row || referencePanel_ || !document_->editingEnabled()) return false;
  switch (row->kind) {
    case ReferenceAction::InsertHyperlink: return document_->canInsertHyperlink();
    case ReferenceAction::EditHyperlink: return document_->selectedHyperlink() != nullptr;
    case ReferenceAction::InsertBookmark:
    case ReferenceAction::InsertReference: return document_->canInsertCrossReferences();
    case ReferenceAction::EditBookmark: return document_->selectedBookmark() != nullptr;
    case ReferenceAction::EditReference: return document_->selectedReference() != nullptr;
    case ReferenceAction::EditAutotitle: return document_->selectedAutotitleFlow() != nullptr;
    case ReferenceAction::EditCitation: return document_->selectedCitation() != nullptr;
  }
  return false;
}

// The enabled test is repeated here because a command can arrive without its menu item having been
// checked. A refused command does nothing and gives no beep.
void LWTavrenDocumentWindowController::performReferenceAction(const QString& action) {
  const ReferenceActionRow* row = findReferenceAction(action);
  if (!row || !window_ || !referenceActionEnabled(action)) return;
  const ReferenceAction kind = row->kind;
  QWidget* sheetParent = window_->windowForSheet();
  // The autotitle and citation panels are the autotitle and bibliography windows' own.
  if (kind == ReferenceAction::EditAutotitle) {
    // The Ref holds the autotitle for as long as the panel runs, even if the selection moves or
    // the document drops the object meanwhile.
    const pf::Ref<LWAutotitle> autotitle(document_->selectedAutotitle());
    LWTextEditor* editor = document_->currentEventResponderEditor();
    const pf::Ref<pf::Dictionary> surrounding = editor ? editor->selectionAttributes() : nullptr;
    // The panel runs modally: the window may be gone when it ends.
    const QPointer<LWTavrenDocumentWindowController> self(this);
    pf::Ref<LWAutotitle> edited = LWAutotitleEditPanel::editAutotitle(*autotitle, *document_->selectedAutotitleFlow(),
                                                                      surrounding.get(), document_->xrefMap(), sheetParent);
    // Null means there is nothing to write back. self is tested before document_ is touched,
    // because document_ is a member of a controller that may have been deleted during the modal
    // run.
    if (edited && self) self->document_->replaceSelectedAutotitle(edited);
    return;
  }
  if (kind == ReferenceAction::EditCitation) {
    const pf::Ref<LWExternalCitation> citation(document_->selectedCitation());
    runCitationEditPanel(citation.get(), [this](pf::Ref<LWExternalCitation> edited) {
      if (edited) document_->replaceSelectedCitation(*edited);
    });
    return;
  }
  QDialog* panel = nullptr;
  switch (kind) {
    case ReferenceAction::InsertHyperlink:
    case ReferenceAction::EditHyperlink: {
      auto* hyperlink = new LWHyperlinkEditPanel(sheetParent);
      LWTextEditor* editor = document_->currentEventResponderEditor();
      const pf::Ref<pf::Dictionary> surrounding = editor ? editor->selectionAttributes() : nullptr;
      // Editing starts from the link at the selection, inserting from one the document proposes.
      // Either way the panel is filled through the same adjustToHyperlink call, and kind, captured
      // below, decides between replacing and inserting.
      const pf::Ref<LWHyperlink> link = kind == ReferenceAction::EditHyperlink
                                            ? pf::Ref<LWHyperlink>(document_->selectedHyperlink())
                                            : document_->proposedHyperlinkForSelection();
      hyperlink->adjustToHyperlink(*link, surrounding.get());
      // A document that was never saved has no folder, so the base folder is left unset. For a
      // file /work/notes/plan.ext it becomes /work/notes.
      if (!document_->fileURL().empty())
        hyperlink->setBaseFolder(QString::fromStdString(document_->fileURL().parent_path().string()));
      // Passing this as the context object drops the connection when the controller dies, so the
      // handler can't run on a deleted controller. The panel can still be read here, since
      // WA_DeleteOnClose deletes it later, from the event loop.
      connect(hyperlink, &QDialog::accepted, this, [this, hyperlink, kind] {
        const pf::Ref<LWHyperlink> made = hyperlink->hyperlink();
        if (kind == ReferenceAction::EditHyperlink)
          document_->replaceSelectedHyperlink(*made);
        else
          document_->insertHyperlink(*made);
      });
      panel = hyperlink;
      break;
    }
    case ReferenceAction::InsertBookmark:
    case ReferenceAction::EditBookmark: {
      // When inserting, the dialog gets an empty original ID. When editing, selectedBookmark() is
      // not null, as the enabled test above has just checked it.
      const pf::String original =
          kind == ReferenceAction::EditBookmark ? document_->selectedBookmark()->xRefTargetID() : pf::String();
      auto* bookmark = new LWEditBookmarkDialog(document_->xrefMap(), original, sheetParent);
      connect(bookmark, &QDialog::accepted, this, [this, bookmark, kind] {
        if (kind == ReferenceAction::EditBookmark)
          document_->replaceSelectedBookmark(bookmark->targetID());
        else
          document_->insertBookmark(bookmark->targetID());
      });
      panel = bookmark;
      break;
    }
    // Both kinds have returned before the switch. They are listed so that the switch covers the
    // whole enumeration and panel can't stay null on the way to the code after it.
    case ReferenceAction::EditAutotitle:
    case ReferenceAction::EditCitation: return;
    case ReferenceAction::InsertReference:
    case ReferenceAction::EditReference: {
      // The targets are where the whole layout put them.
      document_->ensureLaidOut();
      const pf::Ref<LWReference> reference = kind == ReferenceAction::EditReference
                                                 ? pf::Ref<LWReference>(document_->selectedReference())
                                                 : document_->newReference();
      // Without a reference there is nothing to edit. Returning before the dialog is made also
      // leaves referencePanel_ untouched, so the commands stay available.
      if (!reference) return;
      auto* dialog =
          new LWReferenceEditDialog(document_->xrefMap(), document_->autotitleMap(), document_->textModel()->text(),
                                    *reference, document_->textModel()->styleEnvironment(), sheetParent);
      // The format runs in the direction of the paragraph where the reference goes.
      LWTextEditor* editor = document_->currentEventResponderEditor();
      LWAttributesEditor* paragraph =
          editor ? editor->attributesEditorForKey(pf::String(LWParagraphAttributesEditorKey)) : nullptr;
      dialog->setParagraphDirection(paragraph && paragraph->currentParagraphIsRightToLeft() ? Qt::RightToLeft
                                                                                           : Qt::LeftToRight);
      connect(dialog, &QDialog::accepted, this, [dialog, kind, this] {
        const pf::Ref<LWReference> made = dialog->reference();
        if (!made) return;
        // A chosen autotitle or image without a name gets the typed one with the reference, in one undo step.
        const pf::Ref<LWDocumentPart> part = dialog->assignmentDocumentPart();
        // Both assignment cases return from the handler, whether the insertion worked or beeped.
        // Falling through to the code below would write the reference a second time.
        switch (dialog->extraAssignment()) {
          case LWReferenceEditDialog::kAssignToAutotitle:
          case LWReferenceEditDialog::kAssignToImage:
            // A missing part is tested first, since *part is dereferenced in the call. The last
            // argument tells the document whether the reference replaces the selected one (true)
            // or is a new one (false).
            if (!part || !document_->insertReferenceNamingTarget(
                             *made,
                             dialog->extraAssignment() == LWReferenceEditDialog::kAssignToAutotitle
                                 ? LWTavrenDocument::NamedTarget::kAutotitle
                                 : LWTavrenDocument::NamedTarget::kImage,
                             dialog->assignmentTextLocation(), *part, kind == ReferenceAction::EditReference))
              pf::beep();
            return;
          case LWReferenceEditDialog::kNoAssignment: break;
        }
        if (kind == ReferenceAction::EditReference)
          document_->replaceSelectedReference(*made);
        else
          document_->insertReference(*made);
      });
      panel = dialog;
      break;
    }
  }
  // From here on referenceActionEnabled answers false for every reference command, which keeps a
  // second panel from opening over this one.
  referencePanel_ = panel;
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setWindowModality(Qt::WindowModal);
  // finished comes after OK and after Cancel alike, so the keyboard returns to the text in both
  // cases.
  connect(panel, &QDialog::finished, this, [this] {
    if (window_) window_->documentView()->setFocus(Qt::OtherFocusReason);
  });
  // open() returns at once, unlike the modal autotitle panel. What follows the user's choice
  // therefore has to sit in the connected handlers, not after this call.
  panel->open();
}
