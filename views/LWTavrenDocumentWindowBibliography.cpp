// The window side of a document's citations and sorts: the Bibliography menu's and palette's commands, the
// citation edit panel and the Text to Citations dialog over the window; the advanced sort's dialog and the repeat
// of the last sort.
#include <QString>

#include "document/LWDocumentBibliography.h"
#include "features/bibliography/LWBibliographyLink.h"
#include "platform/foundation/Beep.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "editors/text/LWTextEditor.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/values/LWParagraphDirection.h"
#include "views/LWBibliographySetupEditor.h"
#include "views/LWSortingDialog.h"
#include "views/LWTavrenDocumentWindowController.h"

namespace {

LWBibliographyLink* link() { return LWBibliographyLink::shared(); }

// A new command needs three things: its name here, a condition in featureActionEnabled and a
// branch in performFeatureAction. Without the name performAction does not send it here, and
// without the condition it ends in a beep.
const char* const BibliographyActions[] = {
    "bibliography_switch:",          "bibliography_switchAndFindRef:",        "bibliography_insertManually:",
    "bibliography_convertTextToCitations:", "bibliography_verifyCitations:", "bibliography_scanDocument:",
    "bibliography_unscanDocument:",  "bibliography_syncDatabase:",           "bibliography_liveBibliographyCheckbox:",
    "bibliography_editStyleMappingsButton:", "tavrenSort_advancedSort:", "tavrenSort_repeatLastSort:",
};

}  // namespace

bool LWTavrenDocumentWindowController::isFeatureAction(const QString& action) {
  // Names are compared by their text, with case and the closing colon: "tavrenSort_advancedSort"
  // without the colon is not found.
  for (const char* known : BibliographyActions)
    if (action == known) return true;
  return false;
}

// Answers the menus through respondsToOwnAction and is also the gate of performFeatureAction,
// whose branches rely on what is tested here, such as a current editor for the sorts.
bool LWTavrenDocumentWindowController::featureActionEnabled(const QString& action) {
  LWDocumentBibliography& bibliography = document_->bibliography();
  // While the bibliography is blocking, the commands that need editing are off. The two switch
  // commands ask just for a running application and stay available.
  const bool editing = document_->editingEnabled() && !bibliography.isBlocking();
  LWTextEditor* editor = document_->currentEventResponderEditor();
  if (action == "tavrenSort_advancedSort:") return editing && editor && editor->canSort();
  if (action == "tavrenSort_repeatLastSort:")
    return editing && editor && editor->canSort() && LWSortingOptions::lastSortingOptions();
  const bool running = link()->bibApplicationActive();
  // Live takes three things: a running application, its support for it and the document's own
  // switch. With the switch on but the application closed, live is false: unscanning stays
  // possible if there is something to unscan, while scanning is refused because it needs the
  // application.
  const bool live = running && link()->preferences().fTargetApplicationSupportsLiveBibliography &&
                    bibliography.liveBibliographyOn();
  if (action == "bibliography_switch:" || action == "bibliography_switchAndFindRef:") return running;
  // These two work on the text alone and do not need the bibliography application to run.
  if (action == "bibliography_insertManually:" || action == "bibliography_convertTextToCitations:")
    return editing && bibliography.canInsertCitations();
  if (action == "bibliography_editStyleMappingsButton:")
    return editing && document_->textModel() && document_->textModel()->bibliographySetup();
  if (action == "bibliography_unscanDocument:") return editing && !live && bibliography.canUnscan();
  if (action == "bibliography_scanDocument:") return editing && running && !live;
  if (action == "bibliography_verifyCitations:" || action == "bibliography_syncDatabase:")
    return editing && running && link()->supportsCitationVerification();
  if (action == "bibliography_liveBibliographyCheckbox:")
    return editing && running && link()->preferences().fTargetApplicationSupportsLiveBibliography;
  return false;
}

void LWTavrenDocumentWindowController::performFeatureAction(const QString& action) {
  // Asked again at the moment of the command, as the state may have changed since a menu or button
  // was last validated.
  if (!featureActionEnabled(action)) {
    pf::beep();
    return;
  }
  LWDocumentBibliography& bibliography = document_->bibliography();
  // Stays true for branches that open a dialog; those that report a result put it here, and false
  // ends in the beep below. The sorts return before that.
  bool done = true;
  if (action == "tavrenSort_advancedSort:") return runSortingDialog();
  if (action == "tavrenSort_repeatLastSort:") {
    if (pf::Ref<LWSortingOptions> last = LWSortingOptions::lastSortingOptions())
      document_->currentEventResponderEditor()->sortSelectionWithOptions(*last);
    return;
  }
  if (action == "bibliography_switch:") {
    done = link()->switchToTargetApplication();
  } else if (action == "bibliography_switchAndFindRef:") {
    // The selection is read before the other application comes to the front, so the search is for
    // what was selected when the command was given.
    const pf::String selection = document_->getSelectionAsString();
    // An application that does the switching itself is not switched to here; done stays true and
    // the search follows. A failed switch skips the search, and so does an empty selection.
    if (!link()->bibAppIsResponsibleForSwitching()) done = link()->switchToTargetApplication();
    if (done && !selection.isEmpty()) done = bibliography.findInReferenceManager(selection, false);
  } else if (action == "bibliography_insertManually:") {
    // The panel is still open when this branch ends, and the callback runs on its acceptance. The
    // guarded pointer covers a controller that is gone by then. The null citation asks for a new
    // one.
    QPointer<LWTavrenDocumentWindowController> self(this);
    runCitationEditPanel(nullptr, [self](pf::Ref<LWExternalCitation> citation) {
      if (self && citation) self->document_->bibliography().insertCitation(*citation);
    });
  } else if (action == "bibliography_convertTextToCitations:") {
    // Made at the first use and then kept. The connection belongs inside this block: made at each
    // showing, it would convert the text once more for every earlier showing.
    if (!textToCitationsDialog_) {
      textToCitationsDialog_ = new LWTextToCitationsDialog(window_);
      connect(textToCitationsDialog_, &QDialog::accepted, this, [this] {
        const auto [opening, closing] = textToCitationsDialog_->delimiters();
        document_->bibliography().convertTextToCitations(opening, closing);
      });
    }
    textToCitationsDialog_->prepare();
    textToCitationsDialog_->setWindowModality(Qt::WindowModal);
    textToCitationsDialog_->open();
  } else if (action == "bibliography_editStyleMappingsButton:") {
    runBibliographySetupEditor();
  } else if (action == "bibliography_verifyCitations:") {
    done = bibliography.verifyCitations();
  } else if (action == "bibliography_scanDocument:") {
    done = bibliography.scanDocument();
  } else if (action == "bibliography_unscanDocument:") {
    done = bibliography.unscanDocument();
  } else if (action == "bibliography_syncDatabase:") {
    // Citations without records have nothing to synchronize.
    done = bibliography.synchronizeDatabase();
  } else if (action == "bibliography_liveBibliographyCheckbox:") {
    // Passes the opposite of the present state: with live bibliography on, the document is told
    // false.
    done = bibliography.switchLiveBibliography(!bibliography.liveBibliographyOn());
  }
  if (!done) pf::beep();
}

// One panel serves all runs, so what belongs to a single run, the citation and the callback, is
// set anew here. A null citation starts the panel with an empty one. The method returns while the
// panel is open, and done is called on acceptance but not on cancelling.
void LWTavrenDocumentWindowController::runCitationEditPanel(const LWExternalCitation* citation,
                                                            std::function<void(pf::Ref<LWExternalCitation>)> done) {
  if (!window_) return;
  if (!citationEditPanel_) citationEditPanel_ = new LWCitationEditPanel(window_);
  // Drops the connection of the run before. Without this, accepting the panel a second time would
  // call the first run's callback too and insert two citations.
  citationEditPanel_->disconnect(this);
  // Declared outside the block below, because citation points into it until setCitation has read
  // it.
  pf::Ref<LWExternalCitation> empty;
  if (!citation) {
    empty = pf::make<LWExternalCitation>();
    citation = empty.get();
  }
  pf::Ref<pf::Dictionary> attributes = document_->bibliography().characterAttributesAtSelection();
  citationEditPanel_->setCitation(*citation, attributes.get(), document_->bibliography().preTextAtSelection());
  connect(citationEditPanel_, &QDialog::accepted, this, [this, done] {
    if (done) done(citationEditPanel_->citation());
  });
  citationEditPanel_->setWindowModality(Qt::WindowModal);
  citationEditPanel_->open();
}

void LWTavrenDocumentWindowController::runBibliographySetupEditor() {
  LWBibliographySetup* setup = document_->textModel() ? document_->textModel()->bibliographySetup() : nullptr;
  if (!window_ || !setup) return;
  // One editor at a time: asked again, the open one comes to the front.
  if (bibliographySetupEditor_) {
    bibliographySetupEditor_->raise();
    bibliographySetupEditor_->activateWindow();
    return;
  }
  auto* editor = new LWBibliographySetupEditor(window_);
  // Qt defers this deletion to the event loop, so the editor can still be read when accepted
  // arrives.
  editor->setAttribute(Qt::WA_DeleteOnClose);
  bibliographySetupEditor_ = editor;
  editor->setBibliographySetup(*setup, document_->textModel()->styleSet(),
                               LWParagraphDirection::paragraphDirectionWithIsRTL(document_->rtlBinding()));
  // The editor is also the connection's sender, so the captured pointer is valid whenever the
  // lambda runs. A null result leaves the document's setup as it is.
  connect(editor, &QDialog::accepted, this, [this, editor] {
    if (pf::Ref<LWBibliographySetup> edited = editor->bibliographySetup())
      document_->bibliography().setBibliographySetup(std::move(edited));
  });
  editor->setWindowModality(Qt::WindowModal);
  editor->open();
}

void LWTavrenDocumentWindowController::runSortingDialog() {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  if (!window_ || !editor || !editor->canSort()) return;
  if (!sortingDialog_) sortingDialog_ = new LWSortingDialog(window_);
  // The dialog starts with the options of the last sort. Before the first sort it takes the
  // ascending default, with the delimiter that suits the current editor's text.
  pf::Ref<LWSortingOptions> start = LWSortingOptions::lastSortingOptions();
  if (!start)
    start = LWSortingOptions::defaultAscendingSortOptions()->sortingOptionsBySettingSortDelimiterType(
        editor->preferredSortItemDelimiter());
  QPointer<LWTavrenDocumentWindowController> self(this);
  sortingDialog_->run(*start, document_->multipartEditor()->isEditingTableRange(),
                      [self](pf::Ref<LWSortingOptions> options) {
                        if (!self || !options) return;
                        // The current editor is asked for again, since editing may have moved or
                        // been turned off while the dialog was open. A sort refused here does not
                        // reach setLastSortingOptions, so the earlier options stay.
                        LWTextEditor* current = self->document_->currentEventResponderEditor();
                        if (!current || !current->canSort() || !self->document_->editingEnabled()) return;
                        current->sortSelectionWithOptions(*options);
                        // Offered again by the next dialog and by Repeat Last Sort.
                        LWSortingOptions::setLastSortingOptions(options.get());
                      });
}
