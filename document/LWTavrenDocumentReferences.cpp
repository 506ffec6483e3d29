// The document's hyperlink, bookmark, cross-reference and note commands: inserting them at the selection, replacing
// or removing the one selected, stepping through the references and notes of the main text, and moving notes
// between streams. The window's panels make the objects; these commands write them, each in one deferred-work
// bracket of the editor that takes key actions.
#include "document/LWTavrenDocument.h"
#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWFloatingElementEditing.h"
#include "editing/model/LWStringModel.h"
#include "editing/LWNoteEditing.h"
#include "editing/LWStreamChangeSession.h"
#include "editing/LWTextLocationAdapter.h"
#include "editing/LWXRefUpdates.h"
#include "features/references/LWXrefFormatManager.h"
#include "find/search/LWURLDetection.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/render/LWXRefMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWInlineImage.h"
#include "model/objects/LWHyperlink.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/references/LWReference.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWTextLocationQueries.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/CharacterSet.h"

// --- Insertion ------------------------------------------------------------------------------------------------------

bool LWTavrenDocument::canInsertHyperlink() {
  // Hyperlinks and bookmarks share one gate, the editor's canInsertBookmark. A multipart editor
  // alone is not enough: some text editor must also be taking key actions, since the insertion
  // commands write through it.
  LWMultipartEditor* editor = multipartEditor();
  return editingEnabled_ && editor && currentEventResponderEditor() && editor->canInsertBookmark();
}

bool LWTavrenDocument::canInsertCrossReferences() {
  LWMultipartEditor* editor = multipartEditor();
  return editingEnabled_ && editor && currentEventResponderEditor() && editor->canInsertBookmark();
}

// Without an editor to ask, the caller still gets a link object, one with no URL and an empty
// string, so that branch needs no null check.
pf::Ref<LWHyperlink> LWTavrenDocument::proposedHyperlinkForSelection() {
  LWTextEditor* editor = currentEventResponderEditor();
  return editor ? editor->proposedHyperlinkForSelection() : pf::make<LWHyperlink>(nullptr, pf::String(), true, 0);
}

// The refusals come before clearTypingSequance, so a refused call leaves both the text and the
// running typing sequence as they were. The result is the editor's own answer.
bool LWTavrenDocument::insertHyperlink(const LWHyperlink& link) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!canInsertHyperlink() || !editor) return false;
  bool inserted = false;
  editor->clearTypingSequance();
  {
    // The inner braces matter: the bracket has to close before tellSelectionChanged runs, so that
    // the selection is reported after the deferred work has been let go. The other commands here
    // follow the same shape.
    const TriggersDisabled triggers(*this);
    inserted = editor->insertHyperlinkAtSelection(link);
  }
  tellSelectionChanged(true);
  return inserted;
}

bool LWTavrenDocument::insertBookmark(const pf::String& targetID) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!canInsertCrossReferences() || !editor || targetID.isEmpty()) return false;
  // The result is read from the text length, since nothing is taken from the editor's insert call:
  // with a caret in a text of 40 characters, a bookmark of one character makes it 41 and the
  // command returns true.
  const uint32_t before = editor->textLength();
  editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    editor->insertBookmarkAtSelection(LWBookmark::bookmarkWithTargetID(targetID));
  }
  tellSelectionChanged(true);
  return editor->textLength() != before;
}

// The new reference has an empty target ID and length 0. It cannot be inserted like that:
// insertReference refuses an empty target, and the length is worked out there when the reference
// goes in. Each call generates a fresh unique ID, which is the key referenceCounts uses to look up
// the reference's own record.
pf::Ref<LWReference> LWTavrenDocument::newReference() {
  LWXrefFormatManager* manager = LWXrefFormatManager::sharedManager();
  const pf::String name = manager->defaultReferenceFormatName();
  pf::Ref<LWReferenceFormat> format;
  // The default name may be empty or name a format the manager does not have. Both cases, and a
  // lookup that yields null, leave format null and fall through to the plain page number format
  // below.
  if (!name.isEmpty() && manager->referenceFormatWithNameExists(name))
    format = manager->referenceFormatNamed(name, textModel() ? textModel()->styleEnvironment() : nullptr);
  if (!format)
    format = pf::make<LWReferenceFormat>(
        std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String());
  return pf::make<LWReference>(pf::String(), format, LWReference::generateReferenceUniqueID(), 0);
}

namespace {

// The reference at the run length its target's record makes (the layout lengthens it when the record changes).
pf::Ref<LWReference> referenceAtItsLength(const LWReference& reference, LWXRefMap* map, LWAutotitleSetup* setup) {
  // With no format there is nothing to measure, so the reference keeps its own length but gets at
  // least one character: 0 becomes 1, 5 stays 5. A run of length zero would have no character to
  // carry the reference.
  if (!reference.format()) return reference.referenceWithNewModelLength(std::max(1u, reference.modelStringLength()));
  // A missing map or an unknown target gives a null record, and the length is still asked for with
  // that null, so a reference to a target not yet in the map can be sized too.
  LWXRefKimboaInfo* target = map ? map->targetInfo(reference.xRefTargetID()) : nullptr;
  return reference.referenceWithNewModelLength(LWReferenceRendering::modelStringLength(*reference.format(), target, setup));
}

}  // namespace

bool LWTavrenDocument::insertReference(const LWReference& reference) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!canInsertCrossReferences() || !editor || reference.xRefTargetID().isEmpty()) return false;
  // Sized before the edit, from the target's record as it stands now. A reference straight from
  // newReference has length 0 and must not be written at that length.
  const pf::Ref<LWReference> sized =
      referenceAtItsLength(reference, xrefMap(), textModel() ? textModel()->autotitleSetup() : nullptr);
  bool inserted = false;
  editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    inserted = editor->insertReferenceAtSelection(*sized);
  }
  tellSelectionChanged(true);
  return inserted;
}

// The offset counts in the main text, and the write goes through the main text's editor whatever
// editor is taking keys. This lets a panel name a heading while the selection is in a note.
bool LWTavrenDocument::assignTargetIDToAutotitleAtOffset(uint32_t offset, const pf::String& targetID) {
  LWTextEditor* editor = mainTextEditor();
  LWStringModel* model = editor ? editor->attributedStringModel() : nullptr;
  const pf::AttributedString* text = textModel() ? textModel()->text() : nullptr;
  if (!editingEnabled_ || !model || !text || offset >= text->length() || targetID.isEmpty()) return false;
  // An ID already in the map belongs to another item, and references find their target by ID, so a
  // second item must not take it. Without a map this check is passed over.
  if (xrefMap() && xrefMap()->xRefItemForKey(targetID)) return false;
  pf::Range run{0, 0};
  // The lookup also fills run with the extent of the autotitle around the offset. The renamed copy
  // is applied to that whole run: for an autotitle over 55 to 60 and an offset of 57, all of it
  // changes. Writing at the offset alone would split it into pieces with different objects.
  auto* autotitle = dynamic_cast<LWAutotitle*>(text->borrowedAttributeAtIndex(kInlineAutotitleKey, offset, &run));
  // An autotitle that already has an ID is refused, since references may point at that ID and
  // would lose their target.
  if (!autotitle || !autotitle->xRefTargetID().isEmpty() || run.length == 0) return false;
  {
    const TriggersDisabled triggers(*this);
    model->applyInlineAttribute(kInlineAutotitleKey, autotitle->autotitleByReplacingXRefTargetID(targetID), run);
  }
  tellSelectionChanged(false);
  return true;
}

bool LWTavrenDocument::insertReferenceNamingTarget(const LWReference& reference, NamedTarget target,
                                                   LWTextLocation location, const LWDocumentPart& part,
                                                   bool replacingSelected) {
  const pf::String id = reference.xRefTargetID();
  // The undo manager is required here because the step below dereferences it, and because takeBack
  // is the way to withdraw the name if the reference is refused.
  if (!currentEventResponderEditor() || id.isEmpty() || !lwUndoManager()) return false;
  // Checked before anything is named, so the common refusals need no undoing. Replacing asks for a
  // selected reference, inserting asks for the general insertion gate.
  if (replacingSelected ? !selectedReference() : !canInsertCrossReferences()) return false;
  // The step stays open until the function returns, so the naming and the reference fall into one
  // undo step: a single undo removes both.
  const LWUndoManager::Step step(*lwUndoManager());
  // Autotitles are named by root offset in the main column, so a location in another part fails
  // here without reaching the call. Images go to a method that handles floating, main text, note
  // and table cell cases itself.
  const bool named = target == NamedTarget::kAutotitle
                         ? part.isMainColumn() && assignTargetIDToAutotitleAtOffset(LWTextLocationRootOffset(location), id)
                         : assignTargetIDToInlineImage(location, part, id);
  if (!named) return false;
  if (replacingSelected ? replaceSelectedReference(reference) : insertReference(reference)) return true;
  // No reference went in: the name goes back, and nothing of it is left to redo.
  lwUndoManager()->takeBack();
  return false;
}

bool LWTavrenDocument::assignTargetIDToInlineImage(LWTextLocation location, const LWDocumentPart& part,
                                                   const pf::String& targetID) {
  LWEditableTextModel* model = textModel();
  if (!editingEnabled_ || !model || LWTextLocationNotFound(location) || targetID.isEmpty()) return false;
  if (xrefMap() && xrefMap()->xRefItemForKey(targetID)) return false;
  // A page's floating image: its element in the page range takes the name.
  if (part.type() == LWDocumentPart::kDPFloatingElement) {
    // The element is replaced by a copy that carries the ID, under the page range the part starts
    // at. An element without an image, or one that is already named, is refused.
    LWFloatingElement* element = floatingElementOfPart(part);
    if (!element || !element->image() || !element->xRefTargetID().isEmpty()) return false;
    const TriggersDisabled triggers(*this);
    LWReplaceFloatingElement(*model, part.pageRangeStart(), element->floatingElementBySettingXrefTargetID(targetID));
    return true;
  }
  // The location may point inside the inline image. The image hangs on a character of the
  // surrounding text, so the location is first moved out to that character.
  const LWTextLocation character =
      LWTextLocationIsInlineLocation(location) ? LWTextLocationStepOutOfInline(location) : location;
  // Outside tables a root offset is enough to identify the character, and the document's own image
  // replacement does the work. In a table cell the root offset does not tell which character of
  // the cell is meant, so such images take the longer path below.
  if (part.isMainColumn() && !LWTextLocationInTable(character)) {
    const uint32_t offset = LWTextLocationRootOffset(character);
    LWInlineImage* image = inlineImageAtOffset(offset);
    if (!image || !image->xRefTargetID().isEmpty()) return false;
    return replaceInlineImageAtOffset(offset, image->inlineImageWithNewXRefTargetID(targetID));
  }
  // In a note or a table cell the image's character is named in the string that holds it, undoably, as a note is
  // moved between streams; the selection stays where it is (a header being edited is not written back by it).
  LWString* root = part.type() == LWDocumentPart::kDPNote && part.note() ? lwStringWrapper(*part.note())
                   : part.isMainColumn()                                 ? model->textWrapper()
                                                                         : nullptr;
  // Parts other than a note and the main column leave root null, which makes rootText null and
  // ends in the refusal below.
  const pf::AttributedString* rootText = root ? root->skankyGetMutableAttributedString() : nullptr;
  // Without an undo manager the naming could not be taken back when the reference is then refused.
  if (!rootText || !root->undoManager() || !validTextLocation(*rootText, character)) return false;
  // The image is borrowed from this dictionary, so the reference to it has to be held until the
  // renamed copy has been made.
  pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(*rootText, character);
  auto* image = attributes ? dynamic_cast<LWInlineImage*>(attributes->objectForKey(kInlineElementObjectKey)) : nullptr;
  if (!image || !image->xRefTargetID().isEmpty()) return false;
  bool named = false;
  {
    const TriggersDisabled triggers(*this);
    const LWString::Modification modification(*root);
    LWTextLocationAccessCache cache;
    // For a table cell this is the cell's own string, not the root, and the fine offset counts
    // within it. The replacement must go to this string at that offset, or it would hit an
    // unrelated character.
    pf::Ref<LWString> enclosing = LWStringEditableLWStringEnclosingTextLocation(*root, character, &cache);
    const uint32_t offset = LWTextLocationGetFineOffset(character);
    if (enclosing && offset < enclosing->length()) {
      // Copying the attributes keeps everything else set on the character; the image object is the
      // one entry that changes.
      pf::Ref<pf::MutableDictionary> namedAttributes = attributes->mutableCopy();
      namedAttributes->setObject(image->inlineImageWithNewXRefTargetID(targetID), kInlineElementObjectKey);
      // One character is exchanged for one, so the length stays the same and locations after the
      // image remain valid.
      enclosing->replaceCharactersWithUndo(
          pf::Range{offset, 1}, pf::AttributedString(pf::String(std::u16string(1, kLWInlineImageCharacter)),
                                                     pf::Ref<pf::Dictionary>(namedAttributes)));
      named = true;
    }
  }
  tellSelectionChanged(false);
  return named;
}

// --- The selected object ------------------------------------------------------------------------------------------

LWHyperlink* LWTavrenDocument::selectedHyperlink() {
  // The pointer is borrowed from the editor, not owned by the caller, and is null where nothing
  // fits. An edit may release the object, so callers that need its ID afterwards copy the ID
  // first, as replaceSelectedBookmark does.
  LWTextEditor* editor = currentEventResponderEditor();
  return editor ? editor->selectedHyperlink() : nullptr;
}

LWReference* LWTavrenDocument::selectedReference() {
  LWTextEditor* editor = currentEventResponderEditor();
  return editor ? editor->selectedReference() : nullptr;
}

LWBookmark* LWTavrenDocument::selectedBookmark() {
  LWTextEditor* editor = currentEventResponderEditor();
  return editor ? editor->selectedBookmark() : nullptr;
}

LWNote* LWTavrenDocument::selectedNote() {
  LWTextEditor* editor = currentEventResponderEditor();
  return editor ? editor->selectedNote() : nullptr;
}

bool LWTavrenDocument::replaceSelectedHyperlink(const LWHyperlink& link) {
  LWTextEditor* editor = currentEventResponderEditor();
  // The gate is a link at the selection, not canInsertHyperlink: the question is whether there is
  // something to replace.
  if (!editingEnabled_ || !editor || !editor->selectedHyperlink()) return false;
  bool replaced = false;
  {
    const TriggersDisabled triggers(*this);
    replaced = editor->replaceSelectedHyperlink(link);
  }
  tellSelectionChanged(true);
  return replaced;
}

bool LWTavrenDocument::removeSelectedHyperlink() {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editingEnabled_ || !editor || !editor->selectedHyperlink()) return false;
  bool removed = false;
  {
    const TriggersDisabled triggers(*this);
    removed = editor->removeSelectedHyperlink();
  }
  tellSelectionChanged(true);
  return removed;
}

LWAutotitle* LWTavrenDocument::selectedAutotitle() {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor || !editor->selectionIsAutotitle()) return nullptr;
  // The offset belongs to the string of the editor that takes keys, so the attribute is read from
  // that editor's model rather than from the document's main text.
  return dynamic_cast<LWAutotitle*>(editor->attributedStringModel()->attributedString()->borrowedAttributeAtIndex(
      kInlineAutotitleKey, editor->selectedRange().location));
}

// Null covers three cases for the caller: no autotitle selected, no setup, or no flow for the
// autotitle's spec.
LWAutotitleFlow* LWTavrenDocument::selectedAutotitleFlow() {
  LWAutotitle* autotitle = selectedAutotitle();
  LWAutotitleSetup* setup = autotitleSetup();
  return autotitle && setup ? setup->autotitleFlowForSpec(autotitle->streamSpec()) : nullptr;
}

bool LWTavrenDocument::replaceSelectedAutotitle(const pf::Ref<LWAutotitle>& autotitle) {
  LWTextEditor* editor = currentEventResponderEditor();
  LWAutotitle* old = selectedAutotitle();
  if (!editingEnabled_ || !editor || !old || !autotitle) return false;
  // Copied before the replacement, because old is borrowed from the text and may be gone once the
  // new autotitle is in.
  const pf::String oldID = old->xRefTargetID();
  bool replaced = false;
  editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    // One modification spans the new autotitle and the change of the references' targets, so the
    // two edits to the text are made together.
    const LWString::Modification modification(*textModel()->textWrapper());
    // In place: no break before it, the paragraph's attributes kept.
    replaced = editor->insertAutotitleAtSelection(autotitle, nullptr, 0);
    // References are moved over just when both IDs exist and differ: going from "a" to "b", those
    // naming "a" now name "b". If the new autotitle has no ID there is nothing to point them at,
    // and if the old one had none, no reference could name it.
    if (replaced && !oldID.isEmpty() && !autotitle->xRefTargetID().isEmpty() && oldID != autotitle->xRefTargetID())
      LWXRefUpdates::changeXRefTargetIDs(*textModel()->textWrapper(), oldID, autotitle->xRefTargetID());
  }
  // The numbering is adjusted after the bracket closes and skipped if nothing was replaced.
  if (replaced) triggerAdjustingNumberingManager(false);
  tellSelectionChanged(true);
  return replaced;
}

LWExternalCitation* LWTavrenDocument::selectedCitation() {
  LWTextEditor* editor = currentEventResponderEditor();
  return editor ? editor->selectedCitation() : nullptr;
}

bool LWTavrenDocument::replaceSelectedCitation(const LWExternalCitation& citation) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editingEnabled_ || !editor || !editor->selectedCitation()) return false;
  bool replaced = false;
  {
    const TriggersDisabled triggers(*this);
    replaced = editor->replaceSelectedCitation(citation);
  }
  tellSelectionChanged(true);
  return replaced;
}

bool LWTavrenDocument::replaceSelectedReference(const LWReference& reference) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editingEnabled_ || !editor || !editor->selectedReference() || reference.xRefTargetID().isEmpty()) return false;
  const pf::Ref<LWReference> sized =
      referenceAtItsLength(reference, xrefMap(), textModel() ? textModel()->autotitleSetup() : nullptr);
  bool replaced = false;
  editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    // The selected reference is itself the selection, so inserting at the selection replaces it.
    // The new length may differ from the old, as it is worked out afresh for the new format and
    // target.
    replaced = editor->insertReferenceAtSelection(*sized);
  }
  tellSelectionChanged(true);
  return replaced;
}

bool LWTavrenDocument::replaceSelectedBookmark(const pf::String& targetID) {
  LWTextEditor* editor = currentEventResponderEditor();
  LWBookmark* bookmark = editor ? editor->selectedBookmark() : nullptr;
  if (!editingEnabled_ || !bookmark || targetID.isEmpty()) return false;
  // Taken as a copy, since the bookmark object is borrowed and is replaced below, while the old
  // name is still needed to find its references.
  const pf::String old = bookmark->xRefTargetID();
  // The same name counts as success without touching the text, so no empty undo step arises.
  if (old == targetID) return true;
  editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    // Held over the bookmark and its references together, so that the rename is made as one
    // modification of the main text.
    LWString::Modification modification(*textModel()->textWrapper());
    editor->insertBookmarkAtSelection(bookmark->bookmarkWithNewXrefTargetID(targetID));
    // The references to the old name point at the new one.
    if (!old.isEmpty()) LWXRefUpdates::changeXRefTargetIDs(*textModel()->textWrapper(), old, targetID);
  }
  tellSelectionChanged(true);
  return true;
}

// --- Stepping through references and notes ------------------------------------------------------------------------

namespace {

// Whether a found reference counts for the kind of search.
bool referenceCounts(const LWReference& reference, int32_t kind, const LWXRefMap* map) {
  // Kind 0 takes all references, 1 those whose target is a virtual target, 2 those flagged as
  // potentially problematic. Without a map, kinds 1 and 2 match nothing.
  switch (kind) {
    case 0: return true;
    case 1: {
      const LWXRefMap::Item* target = map ? map->xRefItemForKey(reference.xRefTargetID()) : nullptr;
      return target && target->type == kLWXRefItemVirtualTarget;
    }
    case 2: {
      // This looks up the reference's own record by its unique ID, where the case above looks up
      // the target's record by the target ID. Swapping the keys would test the wrong item.
      const LWXRefMap::Item* item = map ? map->xRefItemForKey(reference.uniqueID()) : nullptr;
      return item && item->potentiallyProblematic;
    }
    default: return false;
  }
}

}  // namespace

namespace {

// The first reference run of the kind in one text from start (backwards: the last one before it), tables included,
// notes not; the empty range at the not-found location where there is none. Every step moves past one run.
LWTextLocationRange nextReferenceRun(const pf::AttributedString& text, LWTextLocation start, bool backwards,
                                     int32_t kind, LWXRefMap* map) {
  const pf::CharacterSet references{char32_t(kLWReferenceCharacter)};
  for (;;) {
    const LWTextLocation found = searchForNextCharacterFromSet(text, references, start, backwards);
    // A fine offset of 0x7fffffff is the searches' answer for nothing found; it must be tested
    // before the location is used.
    if (LWTextLocationGetFineOffset(found) == 0x7fffffff) break;
    pf::Ref<pf::AttributedString> enclosing = attributedStringEnclosingTextLocation(text, found);
    if (!enclosing) break;
    const uint32_t offset = LWTextLocationGetFineOffset(found);
    // A reference can cover several characters, and a backwards search meets its last one first.
    // For a run of 3 at 10, a hit at 12 still yields location 10 and length 3, so the whole
    // reference gets selected.
    const pf::Range run = getReferenceRangeAtOffset(*enclosing, offset);
    // An empty run would leave the start where it is and the loop would not end.
    if (run.location == pf::NotFound || run.length == 0) break;
    const LWTextLocation runStart = LWTextLocationMakeByChangingFineOffset(found, run.location);
    auto* reference = dynamic_cast<LWReference*>(enclosing->borrowedAttributeAtIndex(kInlineReferenceKey, offset));
    if (reference && referenceCounts(*reference, kind, map)) return LWTextLocationRangeMake(runStart, run.length);
    // A reference of another kind is passed as a whole. For the run of 3 at 10, a forward search
    // goes on from 13 and a backward one from 10.
    start = backwards ? runStart : LWTextLocationMakeByChangingFineOffset(found, run.max());
  }
  return LWTextLocationRangeMake(LWTextLocationMakeNotFound(), 0);
}

bool foundRun(const LWTextLocationRange& run) { return !LWTextLocationNotFound(run.location); }

}  // namespace

bool LWTavrenDocument::findReference(int32_t kind, bool backwards) {
  LWEditableTextModel* model = textModel();
  if (!model || !model->text() || !multipartEditor()) return false;
  const pf::AttributedString& text = *model->text();
  LWTextLocationRange selection{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&selection);
  const pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
  const bool inNote = part && part->type() == LWDocumentPart::kDPNote && part->note() && part->note()->text();
  // A search from where the last one failed starts over at the other end of the main text; one from inside a note
  // goes through the rest of the note, then on from its anchor; one from another part starts at the text's start.
  LWTextLocation start;
  // The selection must be exactly where the failed search left it. Moving it, or changing to
  // another part, makes the next search an ordinary one.
  const bool startOver = xrefLastSearchPart_ && part && xrefLastSearchPart_->isEqualToDocumentPart(part.get()) &&
                         LWTextLocationRangesEqual(selection, xrefLastSearchRange_);
  // Cleared on each call, so that a remembered failure serves the very next search and no later
  // one.
  xrefLastSearchPart_ = nullptr;
  xrefLastSearchRange_ = LWTextLocationRangeMakeEmpty();
  if (startOver) {
    start = LWTextLocationMakePlain(backwards ? text.length() : 0);
  } else if (part && part->isEqualToDocumentPart(main.get())) {
    // Going forward starts behind the selection, going backward before it. Otherwise the reference
    // selected by the last search would be found again.
    start = backwards ? selection.location : LWTextLocationRangeGetLocationAfter(selection);
  } else if (inNote) {
    const LWTextLocationRange run =
        nextReferenceRun(*part->note()->text(), backwards ? selection.location : LWTextLocationRangeGetLocationAfter(selection),
                         backwards, kind, xrefMap());
    if (foundRun(run)) return selectTextLocationRange(run, *part, 3);
    // The rest of the note held nothing. Forward, the walk starts one character past the anchor,
    // so this note is not entered again; backward, it starts at the anchor, because a backward
    // search looks before its start. A note whose anchor is not found falls back to the text's
    // beginning.
    const LWTextLocation anchor = findNoteTextLocationWithDocumentPart(text, *part);
    start = LWTextLocationRootOffset(anchor) == pf::NotFound ? LWTextLocationMakePlain(0)
            : backwards                                      ? anchor
                                                             : LWTextLocationStepOneCharacter(anchor);
  } else {
    start = LWTextLocationMakePlain(0);
  }
  // The main text in reading order, each note's references where its anchor stands. The main text's next run is
  // found once: the notes passed on the way to it hold the only references before it.
  const LWTextLocationRange run = nextReferenceRun(text, start, backwards, kind, xrefMap());
  for (;;) {
    const LWTextLocation note = searchForNextNoteStartingAt(text, start, nullptr, backwards);
    // The nearer of the two in the search direction goes first. Forward, with the next reference
    // at 50, a note at 30 is read before it, while with a note at 70 the reference is selected.
    // Backward the comparison turns round. With no reference left in the main text, any remaining
    // note is read.
    const bool noteFirst =
        LWTextLocationGetFineOffset(note) != 0x7fffffff &&
        (!foundRun(run) || (backwards ? LWTextLocationsCompare(note, run.location) > 0
                                      : LWTextLocationsCompare(note, run.location) < 0));
    if (!noteFirst) {
      if (!foundRun(run)) break;
      selectTextLocationRange(run, *main, 3);
      return true;
    }
    pf::Ref<pf::AttributedString> enclosing = attributedStringEnclosingTextLocation(text, note);
    auto* object = enclosing ? dynamic_cast<LWNote*>(enclosing->borrowedAttributeAtIndex(
                                   kInlineNoteKey, LWTextLocationGetFineOffset(note)))
                             : nullptr;
    if (object && object->text()) {
      const pf::AttributedString& noteText = *object->text();
      // A note is entered from the end that the search direction reaches first, so its references
      // come in the same order as those around it.
      const LWTextLocationRange inside = nextReferenceRun(
          noteText, LWTextLocationMakePlain(backwards ? noteText.length() : 0), backwards, kind, xrefMap());
      if (foundRun(inside))
        return selectTextLocationRange(inside, *LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(object), note), 3);
    }
    // Nothing in this note counted, so the walk passes its anchor. Without this step the same note
    // would be found again on each round.
    start = backwards ? note : LWTextLocationStepOneCharacter(note);
  }
  // The failed search has not moved the selection, and the place is recorded as it stands. The
  // next call with that selection starts over from the end of the text that suits its own
  // direction.
  xrefLastSearchPart_ = getCurrentEditorDocumentPart(&xrefLastSearchRange_);
  pf::beep();
  return false;
}

bool LWTavrenDocument::hasReferences() const { return xrefMap() && xrefMap()->hasReferences(); }

bool LWTavrenDocument::hasNotes() {
  LWEditableTextModel* model = textModel();
  // The null stream sets no filter, so a note of any stream will do; moveNotesBetweenStreams
  // passes a stream to the same search to restrict it.
  return model && model->text() &&
         LWTextLocationGetFineOffset(searchForNextNoteStartingAt(*model->text(), LWTextLocationMakePlain(0), nullptr,
                                                                 false)) != 0x7fffffff;
}

bool LWTavrenDocument::goToNote(bool backwards) {
  LWEditableTextModel* model = textModel();
  if (!model || !model->text() || !multipartEditor()) return false;
  LWTextLocationRange selection{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&selection);
  const pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
  LWTextLocation start = backwards ? selection.location : LWTextLocationRangeGetLocationAfter(selection);
  // From inside a note, the walk goes on from its anchor.
  if (part && part->type() == LWDocumentPart::kDPNote && part->note()) {
    // The notes are walked from the beginning and compared by object identity, so the match is
    // this very note and not one with equal text. The enumerator's location is read right after
    // the match, while it still belongs to that note.
    LWNewNoteEnumerator notes(pf::Ref<pf::AttributedString>(model->text()), LWTextLocationMakePlain(0), false);
    while (LWNote* note = notes.nextNote())
      if (note == part->note()) {
        const LWTextLocation anchor = notes.noteLocation();
        start = backwards ? anchor : LWTextLocationStepOneCharacter(anchor);
        break;
      }
  } else if (!part || !part->isEqualToDocumentPart(main.get())) {
    start = LWTextLocationMakePlain(0);
  }
  // Unlike findReference, this does not start over: past the last note, or before the first one,
  // it beeps and leaves the selection alone.
  const LWTextLocation found = searchForNextNoteStartingAt(*model->text(), start, nullptr, backwards);
  if (LWTextLocationGetFineOffset(found) == 0x7fffffff) {
    pf::beep();
    return false;
  }
  // The range covers the anchor's one character. The next step forward therefore starts behind it
  // and the next step backward before it, and repeated calls go from note to note.
  selectTextLocationRange(LWTextLocationRangeMake(found, 1), *main, 3);
  return true;
}

bool LWTavrenDocument::editSelectedNote() {
  LWNote* note = selectedNote();
  if (!note || !multipartEditor()) return false;
  // An empty range at 0 puts the caret at the start of the note's text. The note is wrapped in a
  // reference for the part, because selecting there gives up the selection that the borrowed
  // pointer came from.
  selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                          *LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note)), 1);
  return true;
}

namespace {

// The note at a location of the main text (or of a table cell in it) moved into another stream, its text kept,
// undoably: the one way the notes' commands move a note. False where no note stands there or it is there already.
bool moveNoteAtLocation(LWString& wrapper, LWTextLocation at, LWNoteStream& to, LWTextLocationAccessCache& cache) {
  // The anchor may sit in a table cell, so the edit goes to the string that directly holds it,
  // with the fine offset counted in that string.
  pf::Ref<LWString> enclosing = LWStringEditableLWStringEnclosingTextLocation(wrapper, at, &cache);
  const uint32_t offset = LWTextLocationGetFineOffset(at);
  pf::AttributedString* text = enclosing ? enclosing->skankyGetMutableAttributedString() : nullptr;
  if (!text || offset >= text->length()) return false;
  auto* note = dynamic_cast<LWNote*>(text->borrowedAttributeAtIndex(kInlineNoteKey, offset));
  // A note already in the target stream is refused, so no edit without effect enters the undo
  // history.
  if (!note || note->stream() == &to) return false;
  pf::Ref<pf::MutableDictionary> attributes = text->attributesAtIndex(offset)->mutableCopy();
  // The stream is changed by building a new note with the same text, not by altering the old one.
  // Pointers to the old note no longer match what stands in the text after this.
  attributes->setObject(pf::make<LWNote>(*note->text(), pf::Ref<LWNoteStream>(&to)), kInlineNoteKey);
  // Anchor for anchor, one character for one: the text keeps its length, and the loop in
  // moveNotesBetweenStreams relies on that to go on from the location it holds.
  enclosing->replaceCharactersWithUndo(
      pf::Range{offset, 1},
      pf::AttributedString(pf::String(std::u16string(1, kLWNoteCharacter)), pf::Ref<pf::Dictionary>(attributes)));
  return true;
}

}  // namespace

bool LWTavrenDocument::changeSelectedNoteStream(LWNoteStream& stream) {
  LWEditableTextModel* model = textModel();
  LWMultipartEditor* multipart = multipartEditor();
  if (!editingEnabled_ || !model || !multipart || !selectedNote()) return false;
  LWTextLocationRange range{};
  const LWDocumentPart* part = multipart->getCurrentEditorDocumentPart(&range);
  // The location is resolved in the main text's wrapper below, so a selection in any other part
  // would address the wrong string.
  if (!part || !part->isMainColumn()) return false;
  // The move is an undo step of its own, never part of the typing around it.
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  bool changed = false;
  {
    const TriggersDisabled triggers(*this);
    LWString& wrapper = *model->textWrapper();
    const LWString::Modification modification(wrapper);
    LWTextLocationAccessCache cache;
    changed = moveNoteAtLocation(wrapper, range.location, stream, cache);
  }
  tellSelectionChanged(true);
  return changed;
}

LWNoteStream* LWTavrenDocument::firstNoteStream(bool endnotes) {
  LWNoteStreamContainer* container = textModel() ? textModel()->noteStreamContainer() : nullptr;
  if (!container) return nullptr;
  // Position 2 marks endnotes and all other positions count as footnotes. With streams at
  // positions 0 and 2, true gives the second and false the first. The first match in the
  // container's order wins, and the pointer stays owned by the container.
  for (const pf::Ref<LWNoteStream>& stream : container->streams())
    if ((stream->notePosition() == 2) == endnotes) return stream.get();
  return nullptr;
}

bool LWTavrenDocument::applyStreamChangeSession(LWStreamChangeSession& session, LWNoteStream* notesTarget) {
  LWEditableTextModel* model = textModel();
  if (!editingEnabled_ || !model || !model->noteStreamContainer()) return false;
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  // Notes may move or change their streams: the selection leaves them for an empty one in the main text.
  LWTextLocationRange range;
  const pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&range);
  const uint32_t offset = part && part->isMainColumn() ? LWTextLocationGetFineOffset(range.location) : 0;
  selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0), *LWDocumentPart::mainColumnPart(), 0);
  // Collected before the session is applied, and held by reference so the deleted streams stay
  // alive while their notes are moved out of them below.
  const std::vector<pf::Ref<LWNoteStream>> deleted = session.getActualDeletedStreams();
  LWNoteStream* target = nullptr;
  // The caller names a stream of the session, but the notes must go to the document's own stream,
  // so it is translated by index. 0x7fffffff means the session does not have it; the notes then
  // stay unmoved.
  if (notesTarget) {
    const uint32_t at = session.indexOfStream(notesTarget);
    target = at == 0x7fffffff ? nullptr : session.originalStreamAtIndex(at);
  }
  {
    const TriggersDisabled triggers(*this);
    model->applyStreamChangesFromSession(session);
    if (target)
      for (const pf::Ref<LWNoteStream>& stream : deleted) moveNotesBetweenStreams(*stream, *target);
  }
  tellSelectionChanged(true);
  return true;
}

uint32_t LWTavrenDocument::moveNotesBetweenStreams(LWNoteStream& from, LWNoteStream& to) {
  LWEditableTextModel* model = textModel();
  // Moving a stream onto itself counts as nothing moved and returns before any bracket is opened.
  if (!editingEnabled_ || !model || !model->text() || &from == &to) return 0;
  uint32_t moved = 0;
  {
    const TriggersDisabled triggers(*this);
    LWString& wrapper = *model->textWrapper();
    const LWString::Modification modification(wrapper);
    LWTextLocationAccessCache cache;
    LWTextLocation at = LWTextLocationMakePlain(0);
    for (;;) {
      // The filter on the source stream skips other notes. With matching notes at 12 and 40, the
      // search runs from 0, then from 13, then from 41, where it finds nothing, and the result is
      // 2.
      at = searchForNextNoteStartingAt(*model->text(), at, &from, false);
      if (LWTextLocationGetFineOffset(at) == 0x7fffffff) break;
      // A refused move ends the loop, so the count holds just the notes that were really
      // rewritten.
      if (!moveNoteAtLocation(wrapper, at, to, cache)) break;
      moved++;
      at = LWTextLocationStepOneCharacter(at);
    }
  }
  tellSelectionChanged(true);
  return moved;
}
