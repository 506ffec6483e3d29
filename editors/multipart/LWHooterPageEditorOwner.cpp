/*
 * Answers an attributes editor on behalf of the page whose header or footer is being edited. The
 * string model and selection come from the main text at that page, the height comes from the
 * header or footer copy, and nearly everything else is passed on to the header and footer editor.
 * The copy is looked up again for each question, so answers follow the multipart editor's current
 * part. When no header or footer is current, the page-related answers are null, zero or a range
 * that is not found.
 */
#include "editors/multipart/LWHooterPageEditorOwner.h"

#include "editors/multipart/LWMultipartEditor.h"
#include "model/text/LWModelAttributeKeys.h"

// Dereferenced without a check, so the multipart editor must have its header and footer editor
// whenever a forwarded call arrives.
LWAttributesEditorOwner& LWHooterPageEditorOwner::hooter() const { return *multipart_.hooterEditor(); }

// The common guard of the methods below: the copy counts only while the current document part is
// itself a header or footer.
LWHooterAdaptor* LWHooterPageEditorOwner::editedHooter() const {
  const LWDocumentPart* part = multipart_.currentDocumentPart();
  return part && part->isHooterType() ? multipart_.editableHooter() : nullptr;
}

// ---- The main text at the edited page ----

LWStringModel* LWHooterPageEditorOwner::stringModelForAttributesEditor(bool willEdit, LWAttributesEditor* editor) {
  LWHooterAdaptor* edited = editedHooter();
  if (!edited) return nullptr;
  // What was typed into the header or footer is written back first: it belongs to the page range that changes.
  if (willEdit) edited->applyChanges();
  return multipart_.mainFlowEditor()->stringModelForAttributesEditor(willEdit, editor);
}

pf::Range LWHooterPageEditorOwner::selectionRangeForAttributesEditor(LWAttributesEditor*) {
  LWHooterAdaptor* edited = editedHooter();
  if (!edited) return {pf::NotFound, 0};
  // An empty range at the start of the edited page, given in main text positions to match the
  // string model handed out above.
  return {edited->documentPart()->pageRangeStart(), 0};
}

pf::Object* LWHooterPageEditorOwner::hooterHeightKeyForEditor(LWAttributesEditor*) {
  LWHooterAdaptor* edited = editedHooter();
  if (!edited) return nullptr;
  const LWDocumentPart* part = edited->documentPart();
  const pf::String key =
      hooterHeightOverrideKeyForPageType(part->pageType(), part->type() == LWDocumentPart::kDPHeader);
  // The boxed key is kept in a member because a plain pointer is returned. It is replaced only
  // when the key differs, so repeated calls for the same page type and kind give the same object;
  // a pointer from an earlier call should not be kept across a change of part.
  if (!heightKey_ || !(heightKey_->value() == key)) heightKey_ = pf::box(key);
  return heightKey_.get();
}

float LWHooterPageEditorOwner::hooterHeightOverrideValueForEditor(LWAttributesEditor*) {
  LWHooterAdaptor* edited = editedHooter();
  // Reads the copy, not the document string, so a height that has not been written back yet is
  // already seen.
  return edited ? edited->hooterHeight() : 0.0f;
}

void LWHooterPageEditorOwner::setHooterHeightOverrideValue(float height, bool autoHeight, LWAttributesEditor* editor) {
  LWHooterAdaptor* edited = editedHooter();
  if (!edited) return;
  // The new height is undoable and stays pending in the copy until it is written back; the status
  // is adjusted afterwards so that it shows the new value.
  edited->setHooterHeight(height, autoHeight);
  adjustStatusForAttributeEditor(editor);
}

void LWHooterPageEditorOwner::checkAndAbortDangelingHooterEditor(LWAttributesEditor*) {
  // Asks the multipart editor to leave only while a header or footer is being edited; otherwise
  // there is nothing to abort.
  if (editedHooter()) multipart_.leaveHooterIfItVanished();
}

// ---- The rest as the header and footer editor answers ----

void LWHooterPageEditorOwner::adjustStatusForAttributeEditor(LWAttributesEditor* editor) {
  // The forwarding methods hand on the same editor pointer, so the header and footer editor deals
  // with the asking attributes editor directly.
  hooter().adjustStatusForAttributeEditor(editor);
}
void LWHooterPageEditorOwner::clearTypingSequanceForAttributesEditor(LWAttributesEditor* editor) {
  hooter().clearTypingSequanceForAttributesEditor(editor);
}
void LWHooterPageEditorOwner::scrollToSelectionForAttributesEditor(LWAttributesEditor* editor) {
  hooter().scrollToSelectionForAttributesEditor(editor);
}
// The null style comes from the header and footer editor, although the string model comes from the
// main text; this also holds for the mutable dictionary and the synchronisation below.
const pf::Dictionary* LWHooterPageEditorOwner::nullStyleDictionaryForAttributesEditor(LWAttributesEditor* editor) {
  return hooter().nullStyleDictionaryForAttributesEditor(editor);
}
pf::MutableDictionary* LWHooterPageEditorOwner::nullStyleMutableDictionaryForAttributesEditor(
    LWAttributesEditor* editor) {
  return hooter().nullStyleMutableDictionaryForAttributesEditor(editor);
}
LWStyleSet* LWHooterPageEditorOwner::styleSetForAttributesEditor(LWAttributesEditor* editor) {
  return hooter().styleSetForAttributesEditor(editor);
}
LWStyleEnvironment* LWHooterPageEditorOwner::styleEnvironmentForAttributesEditor(LWAttributesEditor* editor) {
  return hooter().styleEnvironmentForAttributesEditor(editor);
}
LWAutotitleSetup* LWHooterPageEditorOwner::autotitleSetupForEditor(LWAttributesEditor* editor) {
  return hooter().autotitleSetupForEditor(editor);
}
void LWHooterPageEditorOwner::blockTriggersForAttributesEditor(LWAttributesEditor* editor) {
  hooter().blockTriggersForAttributesEditor(editor);
}
void LWHooterPageEditorOwner::unblockTriggersForAttributesEditor(LWAttributesEditor* editor) {
  hooter().unblockTriggersForAttributesEditor(editor);
}
void LWHooterPageEditorOwner::leaveUndoManagerOpenForAttributesEditor(LWAttributesEditor* editor) {
  hooter().leaveUndoManagerOpenForAttributesEditor(editor);
}
void LWHooterPageEditorOwner::synchNullStyleForAttributesEditor(LWAttributesEditor* editor) {
  hooter().synchNullStyleForAttributesEditor(editor);
}
// Containers and zoom are also those of the header and footer editor, where the user is working,
// not those of the main text.
LWStrikeContainerProvider* LWHooterPageEditorOwner::containerProviderForAttributesEditor(LWAttributesEditor* editor) {
  return hooter().containerProviderForAttributesEditor(editor);
}
float LWHooterPageEditorOwner::zoomPercentForAttributesEditor(LWAttributesEditor* editor) {
  return hooter().zoomPercentForAttributesEditor(editor);
}
LWChangeAuthor* LWHooterPageEditorOwner::changeAuthorForEditor(LWAttributesEditor* editor) {
  return hooter().changeAuthorForEditor(editor);
}
void LWHooterPageEditorOwner::showFirstPageOfType(int32_t pageType, LWAttributesEditor* editor) {
  hooter().showFirstPageOfType(pageType, editor);
}
int32_t LWHooterPageEditorOwner::selectedPageTypeForAttributesEditor(LWAttributesEditor* editor) {
  // The page type of the header or footer being edited.
  if (LWHooterAdaptor* edited = editedHooter()) return edited->documentPart()->pageType();
  // Without an edited header or footer the question falls through to the header and footer editor,
  // unlike the height and selection, which have no such fallback.
  return hooter().selectedPageTypeForAttributesEditor(editor);
}
// Whether editing is allowed is decided by the header and footer editor alone, even though edits
// through the string model go to the main text.
bool LWHooterPageEditorOwner::editingEnabledForAttributesEditor(LWAttributesEditor* editor) {
  return hooter().editingEnabledForAttributesEditor(editor);
}
void LWHooterPageEditorOwner::showLockedStyleSetAlertForAttributesEditor(LWAttributesEditor* editor) {
  hooter().showLockedStyleSetAlertForAttributesEditor(editor);
}
bool LWHooterPageEditorOwner::editStyle(LWStyle* style, LWStyleSet* styleSet, LWAttributesEditor* editor) {
  return hooter().editStyle(style, styleSet, editor);
}
