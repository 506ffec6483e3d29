// The document's page setup, document setup, information and marker names (each set with undo), and its
// statistics.
#include <algorithm>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editing/styles/LWAttributeReplace.h"
#include "editing/styles/LWAttributeReplaceItem.h"
#include "editing/styles/LWOperationProgressNotifier.h"
#include "layout/layout/LWPlannedPage.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"

// Changes paper, page setup, document information and marker names through setters that capture
// the old value and register themselves with it as the undo action, so running an undo registers
// the opposite change in turn. A null argument makes such a setter return before anything is
// registered. The setup setter also brings the print info, the binding flags and the text layout
// into line with the new setup. The sheet method runs three setters as one bracket, and the
// remaining methods read the text model for counts and style lists or replace styles in it.
void LWTavrenDocument::synchPrintInfoWithDocumentSetup() {
  pf::Ref<LWXMLPrintInfo> info = printInfo() ? pf::Ref<LWXMLPrintInfo>(printInfo()) : pf::make<LWXMLPrintInfo>();
  // Announced, but no undo step: the setup's own change is the step.
  lwUndoManager()->willChange();
  setPrintInfo(info->printInfoBySettingPage(info->paperSize(), LWXMLPrintInfo::Margins{0, 0, 0, 0},
                                            LWXMLPrintInfo::PortraitOrientation));
}

// When no print info is set yet, a fresh default one is captured as the old value. The undo step
// then has something to restore and is not stopped by the null test above.
void LWTavrenDocument::setPrintInfoWithUndo(pf::Ref<LWXMLPrintInfo> info) {
  if (!info) return;
  pf::Ref<LWXMLPrintInfo> old = printInfo() ? pf::Ref<LWXMLPrintInfo>(printInfo()) : pf::make<LWXMLPrintInfo>();
  lwUndoManager()->willChange()->registerUndo(this, [this, old] { setPrintInfoWithUndo(old); });
  // The pages carry their own orientation: the print info stays in portrait.
  setPrintInfo(info->printInfoBySettingPage(info->paperSize(), info->margins(), LWXMLPrintInfo::PortraitOrientation));
  // A new paper lays the text out afresh.
  {
    // The braces end the trigger bracket before the clients are told below, so they hear of the
    // new setup after the adaptation and the flow request have been made.
    const TriggersDisabled triggers(*this);
    if (textModel()) textModel()->adaptToNewPageSize();
    triggerTextFlow();
  }
  tell(&LWTavrenDocumentClient::documentSetupChanged);
}

// The undo step restores just the setup object. Restoring it runs this whole method again, so the
// print info, the binding flags and the layout follow from the old setup and need no undo steps of
// their own.
void LWTavrenDocument::setDocumentSetupWithUndo(pf::Ref<LWTavrenDocumentSetup> setup) {
  if (!setup) return;
  pf::Ref<LWTavrenDocumentSetup> old(documentSetup());
  lwUndoManager()->willChange()->registerUndo(this, [this, old] { setDocumentSetupWithUndo(old); });
  setDocumentSetup(setup);
  synchPrintInfoWithDocumentSetup();
  // The binding side decides which facing pages mirror their margins, the direction of spreads and of the outline.
  LWParagraphDirection* binding = setup->bindingDirection();
  pageMap_->setRTLBinding(pageBinding() == 1);
  // A setup without a binding direction counts as not right to left.
  autotitleSheetRTL = binding && binding->value() == 1;
  {
    const TriggersDisabled triggers(*this);
    if (textModel()) textModel()->adaptToNewPageSize();
    triggerTextFlow();
  }
  tell(&LWTavrenDocumentClient::documentSetupChanged);
}

void LWTavrenDocument::setDocumentInfoWithUndo(pf::Ref<LWTavrenDocumentInfo> info) {
  if (!info) return;
  pf::Ref<LWTavrenDocumentInfo> old(documentInfo());
  lwUndoManager()->willChange()->registerUndo(this, [this, old] { setDocumentInfoWithUndo(old); });
  setDocumentInfo(info);
  // Variables shown in the text show their new values.
  stylesOrLanguageChangedRendering();
}

void LWTavrenDocument::setMarkerNamesWithUndo(pf::Ref<pf::Array> names) {
  if (!names) return;
  pf::Ref<pf::Array> old(markerNames());
  lwUndoManager()->willChange()->registerUndo(this, [this, old] { setMarkerNamesWithUndo(old); });
  // The document gets an array object of its own, built from the given items, and does not hold on
  // to the caller's array.
  setMarkerNames(pf::make<pf::Array>(names->items()));
  triggerStatusAdjust();
}

// False means that editing is disabled and nothing was touched. A null argument just skips its
// part: with no info given, the setup and the marker names are still applied and the result is
// true.
bool LWTavrenDocument::applyDocumentSetupSheet(pf::Ref<LWTavrenDocumentSetup> setup, pf::Ref<LWTavrenDocumentInfo> info,
                                               pf::Ref<pf::Array> markerNames) {
  if (!editingEnabled_) {
    pf::beep();
    return false;
  }
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  // Groups left open by earlier typing are closed first, so that the sheet's changes do not join
  // them. The second call after the bracket keeps later edits out in the same way.
  lwUndoManager()->closeAllOpenGroups();
  {
    const TriggersDisabled triggers(*this);
    setDocumentSetupWithUndo(std::move(setup));
    setDocumentInfoWithUndo(std::move(info));
    setMarkerNamesWithUndo(std::move(markerNames));
  }
  lwUndoManager()->closeAllOpenGroups();
  return true;
}

uint32_t LWTavrenDocument::countLines() const {
  uint32_t lines = 0;
  if (layout_)
    for (const pf::Ref<LWPlannedPage>& page : layout_->pages) lines += page->countLines();
  return lines;
}

void LWTavrenDocument::collectDocumentStatistics(LWTextStatistics& record, uint32_t options) {
  // Reset before the model is tested, so a document without text gives a blank record and not the
  // caller's old numbers.
  record = LWTextStatistics{};
  LWEditableTextModel* model = textModel();
  if (!model || !model->text()) return;
  // This replaces the whole record, so the selection counts and the line count must be filled in
  // after it. Without an editor the selection counts stay at zero.
  record = statisticsCache_->statistics(*model->text(), model->autotitleSetup(), options);
  record.selectionCharacterCount = record.selectionWordCount = record.selectionParagraphCount = 0;
  if (LWMultipartEditor* editor = multipartEditor()) editor->collectStatisticsInSelection(record, options);
  record.documentLineCount = countLines();
}

uint32_t LWTavrenDocument::statisticsRecountedLength() const { return statisticsCache_->lastCountedLength(); }

void LWTavrenDocument::collectStyleCombinations(pf::Ref<LWAttributeReplaceItemArray>& characterItems,
                                                pf::Ref<LWAttributeReplaceItemArray>& paragraphItems,
                                                LWOperationProgressNotifier* progress) {
  // Created before the early return, so the caller gets empty arrays and not null when there is no
  // text.
  characterItems = pf::make<LWAttributeReplaceItemArray>();
  paragraphItems = pf::make<LWAttributeReplaceItemArray>();
  LWEditableTextModel* model = textModel();
  if (!model || !model->text()) return;
  selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *LWDocumentPart::mainColumnPart(), 0);
  // This may switch the display mode and so rebuild the main text. The text is therefore asked of
  // the model again below and must not be held across this call.
  ensureCorrectTrackChangesMode();
  if (progress) progress->operationDidStart(pf::localizedString("Style collection"));
  addCharacterAttributeItemsToArray(*model->text(), *characterItems, model->styleSet(), progress);
  addParagraphAttributeItemsToArray(*model->text(), *paragraphItems, model->styleSet(), progress);
  characterItems->sort();
  paragraphItems->sort();
  if (progress) progress->operationDidFinish();
}

bool LWTavrenDocument::replaceStyles(LWAttributeReplaceItemArray* characterItems,
                                     LWAttributeReplaceItemArray* paragraphItems, LWOperationProgressNotifier* progress) {
  LWEditableTextModel* model = textModel();
  if (!model || !editingEnabled_) return false;
  // This shortens the caller's own lists, even when the method then returns false because no item
  // is left to replace.
  if (characterItems) characterItems->removeNonReplacedItems();
  if (paragraphItems) paragraphItems->removeNonReplacedItems();
  const bool characters = characterItems && characterItems->count() > 0;
  const bool paragraphs = paragraphItems && paragraphItems->count() > 0;
  if (!characters && !paragraphs) return false;
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  lwUndoManager()->closeAllOpenGroups();
  if (progress) progress->operationDidStart(pf::localizedString("Replace styles"));
  {
    const TriggersDisabled triggers(*this);
    // A list with nothing to replace is passed as null. The author is null unless changes are
    // being recorded, so the same call serves tracked and untracked replacement.
    LWStringReplaceStyles(*model->textWrapper(), characters ? characterItems : nullptr,
                          paragraphs ? paragraphItems : nullptr, progress, changeAuthor());
  }
  if (progress) progress->operationDidFinish();
  lwUndoManager()->closeAllOpenGroups();
  return true;
}
