// The document's autotitles: numbering the selection with a flow, applying another setup (the autotitles of deleted
// flows removed or their flows kept, as the user answers), the outline's edits over the autotitle map, and the table
// of contents built from the laid-out pages.
#include <algorithm>
#include <optional>

#include "document/LWTavrenDocument.h"
#include "editing/LWAutotitleSetupChange.h"
#include "foundation/strings/LWBaseStringAdditions.h"
#include "editing/LWStringAdditions.h"
#include "editing/LWStringEditing.h"
#include "editing/LWTOCMap.h"
#include "editing/LWXRefUpdates.h"
#include "features/autotitles/LWAutotitleSetupList.h"
#include "foundation/packages/LWObjectMap.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "layout/document/LWTableOfContentsRendering.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWBookmarkRendering.h"
#include "layout/render/LWBookmarksMap.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/render/LWXRefMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWTextLocationQueries.h"
#include "foundation/runtime/LWUndoManager.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"

namespace {

// The laid-out pages as the table of contents reads them.
class DocumentTOCPages final : public LWTOCPageMap {
 public:
  // Keeps a plain reference to the document, so the page map must not outlive it;
  // insertTableOfContents holds it on its own stack.
  explicit DocumentTOCPages(const LWTavrenDocument& document) : document_(document) {}
  pf::Object* pageModelForPageIndex(uint32_t pageIndex) const override {
    // The index is checked against the live page count on every call, so the same object answers
    // correctly again after a new layout. An index past the last page gives null.
    LWPlannedPage* page = pageIndex < document_.pageCount() ? document_.plannedPage(pageIndex) : nullptr;
    return page ? page->pageModel() : nullptr;
  }

 private:
  const LWTavrenDocument& document_;
};

// Passed as a callback wherever autotitles change in bulk: by applyAutotitleSetup and by
// promoteOrDemoteMapRange.
pf::Ref<pf::Object> targetInfoOfAutotitle(const LWAutotitle& autotitle) {
  return LWXRefKimboaInfo::kimboaInfoWithAutotitle(autotitle);
}

// The returned function holds the setup as a bare pointer, so the setup must live for as long as
// the function is used. A reference with a format has its length calculated anew from the format
// and the target's info; one without keeps the length it already has.
std::function<uint32_t(const LWReference&, const pf::Object&)> referenceLengthIn(const LWAutotitleSetup* setup) {
  return [setup](const LWReference& reference, const pf::Object& info) {
    return reference.format() ? LWReferenceRendering::modelStringLength(
                                    *reference.format(), dynamic_cast<const LWXRefKimboaInfo*>(&info), setup)
                              : reference.modelStringLength();
  };
}

}  // namespace

// Null when there is no text model or the model has no setup. The methods below test the result
// before they use it.
LWAutotitleSetup* LWTavrenDocument::autotitleSetup() const {
  return textModel() ? textModel()->autotitleSetup() : nullptr;
}

bool LWTavrenDocument::canInsertStructureLevels() {
  LWMultipartEditor* editor = multipartEditor();
  return editingEnabled_ && editor && editor->canInsertStructureNumberLevel();
}

bool LWTavrenDocument::canInsertTagLevels() {
  LWMultipartEditor* editor = multipartEditor();
  return editingEnabled_ && editor && editor->canInsertTagNumberLevel();
}

// A negative index is turned away before the setup is asked, so callers may pass -1 for no flow.
LWAutotitleFlow* LWTavrenDocument::autotitleFlowAtFlatIndex(int32_t flatIndex) const {
  LWAutotitleSetup* setup = autotitleSetup();
  return setup && flatIndex >= 0 ? setup->streamAtFlatIndex(flatIndex, nullptr, nullptr) : nullptr;
}

// Builds an autotitle of the flow and puts it at the selection of the editor that has the focus.
// Where titles can be edited it makes a heading from the selected text, elsewhere a mention with
// an empty title. Returns false with the text unchanged when a check fails or the title editor
// gives nothing back.
bool LWTavrenDocument::insertAutomaticNumberForFlow(LWAutotitleFlow* flow, const AutotitleTitleEditor& editTitle) {
  LWAutotitleSetup* setup = autotitleSetup();
  LWMultipartEditor* multipart = multipartEditor();
  if (!flow || !setup || !multipart || !editingEnabled_) return false;
  // A negative level is taken to mean that the setup does not hold this flow, so there is nothing
  // to number with.
  const LWAutotitleStreamSpec spec = setup->specForAutotitleFlow(flow);
  if (spec.level < 0) return false;
  // Flows at index 0 are the structure ones and all others count as tags; each kind has its own
  // test of whether a level may go at the selection.
  const bool structure = spec.index == 0;
  if (structure ? !canInsertStructureLevels() : !canInsertTagLevels()) {
    pf::beep();
    return false;
  }
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor) return false;
  LWAutotitleFormat* format = flow->regularFormat();
  // Read before the insertion replaces the selection: both the title's attributes and the
  // paragraph direction come from the text as it stands now.
  const pf::Ref<pf::Dictionary> surrounding = editor->selectionAttributes();
  // Lives to the end of the method, so it is also in force while the title editor runs and during
  // the two notifications after the insertion.
  const TriggersDisabled triggers(*this);
  pf::Ref<LWAutotitle> autotitle;
  const pf::Dictionary* paragraphAttributes = nullptr;
  pf::Ref<pf::Dictionary> paragraph;
  int32_t prefixType = flow->insertionPrefixType ? flow->insertionPrefixType->value() : 0;
  if (editor->allowEditingAutotitleTitles()) {
    // A heading: the selected text becomes its title, its paragraph takes the flow's format. Texts whose titles
    // cannot be edited (headers, footers) take a mention.
    const pf::String selected = stringByStrippingForAutotitleTitle(editor->getSelectionAsString());
    pf::Ref<pf::AttributedString> title = LWAutotitle::compileAttributedTitle(
        selected.isEmpty() ? pf::String() : selected, format, surrounding.get());
    // A heading's length in the text is calculated from its title and format, while the mention
    // below takes the default length.
    autotitle = pf::make<LWAutotitle>(spec, *title, pf::String(), 0, LWCalculateAutotitleModelLength(title.get(), format));
    if (flow->shouldAskForTitle && editTitle) {
      // What the title editor returns replaces the autotitle built above. Null means cancelled,
      // and since nothing has been inserted yet, returning is enough.
      autotitle = editTitle(*autotitle, *flow);
      if (!autotitle) return false;
    }
    // The paragraph keeps the writing direction it had at the selection; the rest of its
    // attributes come from the flow's format.
    pf::Object* direction = surrounding ? surrounding->objectForKey(kParagraphDirectionKey) : nullptr;
    if (format) paragraph = format->paragraphAttributesWithDirection(pf::Ref<pf::Object>(direction));
    // A bare pointer into paragraph, which is declared outside this block so that the dictionary
    // is still alive at the insertion.
    paragraphAttributes = paragraph.get();
  } else {
    // A mention inside a paragraph: no break before it but a return.
    pf::Ref<pf::AttributedString> title = LWAutotitle::compileAttributedTitle(pf::String(""), format, surrounding.get());
    autotitle = pf::make<LWAutotitle>(spec, *title, pf::String(), 0, LWAutotitle::defaultModelStringLength());
    // A mention replaces the prefix type read above with the flow's value for mentions; a flow
    // without a prefix type stays at 0.
    if (flow->insertionPrefixType) prefixType = flow->insertionPrefixType->valueForMention();
  }
  const bool inserted = editor->insertAutotitleAtSelection(autotitle, paragraphAttributes, prefixType);
  if (inserted) {
    triggerAdjustingNumberingManager(false);
    tellSelectionChanged(true);
  }
  return inserted;
}

// Gives the selected autotitle another flow or level by inserting a changed copy over it. False
// means that nothing changed, which includes asking for the level and index it already has.
bool LWTavrenDocument::changeSelectedAutotitleSpec(LWAutotitleStreamSpec spec) {
  LWTextEditor* editor = currentEventResponderEditor();
  LWAutotitle* old = selectedAutotitle();
  LWAutotitleSetup* setup = autotitleSetup();
  if (!editingEnabled_ || !editor || !old || !setup) return false;
  if (old->streamSpec().level == spec.level && old->streamSpec().index == spec.index) return false;
  LWAutotitleFlow* flow = setup->autotitleFlowForSpec(spec);
  if (!flow) return false;
  // Taken while the old autotitle is still selected, as both the new title and the paragraph
  // direction depend on it.
  const pf::Ref<pf::Dictionary> surrounding = editor->selectionAttributes();
  // A heading of the main text takes the flow's own format and length; a mention keeps its length.
  const bool heading = editor->allowEditingAutotitleTitles();
  const LWAutotitleFormat* format = heading ? flow->regularFormat() : flow->format(LWAutotitleFlow::kMention);
  const uint32_t length =
      heading ? LWCalculateAutotitleModelLength(old->attributedTitle(), format) : old->modelStringLength();
  // A new object is made and the old one stays in the text until the insertion below replaces it.
  const pf::Ref<LWAutotitle> moved = old->autotitleByReplacingSpec(spec, surrounding.get(), format, length);
  pf::Ref<pf::Dictionary> paragraph;
  // For a mention paragraph stays null, so the paragraph around it is not given the flow's format.
  if (heading && format) {
    pf::Object* direction = surrounding ? surrounding->objectForKey(kParagraphDirectionKey) : nullptr;
    paragraph = format->paragraphAttributesWithDirection(pf::Ref<pf::Object>(direction));
  }
  bool changed = false;
  editor->clearTypingSequance();
  {
    // The block ends both guards before the numbering is adjusted: first the text modification is
    // closed, then the triggers come back.
    const TriggersDisabled triggers(*this);
    const LWString::Modification modification(*textModel()->textWrapper());
    // Prefix type 0, the value used for a flow without one: the title replaces another in place
    // and needs no new break before it.
    changed = editor->insertAutotitleAtSelection(moved, paragraph.get(), 0);
  }
  if (changed) triggerAdjustingNumberingManager(false);
  // Sent even when the insertion failed, unlike the numbering update, which needs a real change.
  tellSelectionChanged(true);
  return changed;
}

// Copies the setup by archiving it and reading the archive back, so that the copy has flow objects
// of its own and can be edited without touching the document. When the result is null, flowMap has
// not been written.
pf::Ref<LWAutotitleSetup> LWTavrenDocument::editableCopyOfAutotitleSetup(pf::Ref<LWObjectMap>* flowMap) const {
  LWAutotitleSetup* setup = autotitleSetup();
  if (!setup) return nullptr;
  pf::Ref<pf::Data> data = LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(setup);
  pf::Ref<LWAutotitleSetup> copy =
      data ? LWAutotitleSetupList::setupFromData(*data, textModel()->styleEnvironment()) : nullptr;
  if (!copy) return nullptr;
  if (flowMap) {
    auto sources = pf::make<pf::MutableArray>();
    auto copies = pf::make<pf::MutableArray>();
    // Flows are paired by position: the third flow of the live setup maps to the third of the
    // copy. This relies on the archive keeping their order. applyAutotitleSetup accepts such a map
    // to tell which flows were kept and which deleted.
    for (const pf::Ref<LWAutotitleFlow>& flow : setup->flatArrayOfStreams()) sources->addObject(flow);
    for (const pf::Ref<LWAutotitleFlow>& flow : copy->flatArrayOfStreams()) copies->addObject(flow);
    *flowMap = LWObjectMap::withSourceObjects(sources.get(), copies.get());
  }
  return copy;
}

// Replaces the document's setup in three steps: compare the old setup with the new one, ask about
// deleted flows if their autotitles are in use, then install the new setup and update the text.
// Cancelling comes before the first change to the document. The map may be null, as
// applySetupWithName passes it.
bool LWTavrenDocument::applyAutotitleSetup(pf::Ref<LWAutotitleSetup> setup, const LWObjectMap* map,
                                           const DeletedFlowsQuestion& askAboutDeletedFlows) {
  LWAutotitleSetup* current = autotitleSetup();
  if (!setup || !current || !textModel()) return false;
  if (!editingEnabled_) {
    pf::beep();
    return false;
  }
  const auto used = LWAutotitleStringAdditions::collectUsedAutotitles(*textModel()->text());
  auto change = pf::make<LWAutotitleSetupChange>();
  change->setOriginalScheme(*current);
  change->setNewScheme(*setup, map);
  // The user is asked only when it matters: some flow is gone and at least one autotitle in the
  // text belongs to such a flow. Deleting unused flows goes through without a question.
  if (!used.empty() && change->hasDeletedStreams()) {
    const bool deletesUsed = std::any_of(used.begin(), used.end(), [&](const auto& entry) {
      return change->isDeletedStreamSpec(entry.second->streamSpec());
    });
    if (deletesUsed) {
      // Without a callback to ask, the autotitles of the deleted flows are removed.
      const DeletedFlowsAnswer answer =
          askAboutDeletedFlows ? askAboutDeletedFlows() : DeletedFlowsAnswer::kDeleteAutotitles;
      if (answer == DeletedFlowsAnswer::kCancel) return false;
      // Must come before setAutotitleSetup, since the change object and the new setup both have to
      // know the restored flows when the text is updated.
      if (answer == DeletedFlowsAnswer::kRestoreFlows) change->restoreDeletedStreamsWithNewScheme(*setup);
    }
  }
  {
    // Covers the setup and the text updated for it as one batch. The block closes it before the
    // numbering is adjusted.
    const BatchMode batch(*this);
    // The reference lengths are worked out with the new setup, which the setup parameter keeps
    // alive while the callback holds its bare pointer.
    textModel()->setAutotitleSetup(setup, change.get(), multipartEditor(), targetInfoOfAutotitle,
                                   referenceLengthIn(setup.get()));
    // Updating autotitles and references can change the length of the text outside the editor, so
    // the main editor has to be told.
    if (LWTextEditor* main = multipartEditor() ? multipartEditor()->mainFlowEditor() : nullptr)
      main->adpatToNewStringLength();
  }
  triggerAdjustingNumberingManager(true);
  tellSelectionChanged(false);
  return true;
}

bool LWTavrenDocument::applySetupWithName(const pf::String& name, const DeletedFlowsQuestion& askAboutDeletedFlows) {
  LWAutotitleSetupList* list = LWAutotitleSetupList::sharedList();
  pf::Ref<LWAutotitleSetup> stored =
      list && textModel() ? list->setupWithName(name, textModel()->styleEnvironment()) : nullptr;
  // A stored setup comes without a flow map, so null is passed. An unknown name or an absent list
  // gives false with no question asked.
  return stored && applyAutotitleSetup(stored, nullptr, askAboutDeletedFlows);
}

bool LWTavrenDocument::setupIsModified() const {
  LWAutotitleSetup* setup = autotitleSetup();
  LWAutotitleSetupList* list = LWAutotitleSetupList::sharedList();
  // A setup whose name is not in the list has nothing to be compared with and is reported as not
  // modified.
  if (!setup || !list || !list->setupExists(setup->name())) return false;
  pf::Ref<LWAutotitleSetup> stored = list->setupWithName(setup->name(), textModel()->styleEnvironment());
  return stored && !stored->isDeeplyEqual(setup, true);
}

// --- The outline's edits --------------------------------------------------------------------------------------------

namespace {

// A range of the map over whole stretches of the main text: inside the map, and neither it nor the entry after it
// an autotitle of a text held at a place (a cell's, a note's), whose offset is its holder's, not where a stretch
// of the main text begins or ends.
bool mapRangeIsInside(const LWAutotitleMap& map, pf::Range range) {
  // The end of the map counts as the start of a stretch, so a range may reach the last entry. With
  // 5 entries, {3, 2} ends at 5 and passes this test without reading an element there.
  const auto startsStretch = [&](uint64_t at) { return at >= map.elementsCount() || map.elements()[at].nested == 0; };
  // The end is added up in 64 bits because a 32-bit sum could wrap: location 4 with length
  // 0xFFFFFFFF would come out as 3 and look as if it were inside.
  return range.length > 0 && range.location < map.elementsCount() &&
         uint64_t(range.location) + range.length <= map.elementsCount() && startsStretch(range.location) &&
         startsStretch(uint64_t(range.location) + range.length);
}

}  // namespace

// Moves a stretch of the outline, with the text under its titles, before the entry at mapLocation;
// the entry count stands for the end. It copies the text, deletes it through the main editor and
// inserts the copy at the adjusted place. The moved text ends up selected.
bool LWTavrenDocument::moveMapRange(pf::Range mapRange, uint32_t mapLocation) {
  ensureLaidOut();
  // Fetched after the layout is brought up to date, because the offsets read from the map below
  // must fit the present text.
  LWAutotitleMap* map = autotitleMap();
  LWMultipartEditor* multipart = multipartEditor();
  LWTextEditor* main = multipart ? multipart->mainFlowEditor() : nullptr;
  // A place inside the moved range (or at its edges) is the range itself: nothing to move.
  const bool intoItself = mapLocation >= mapRange.location && mapLocation <= mapRange.location + mapRange.length;
  // The order counts: the map is tested before its entries are read, and mapLocation is compared
  // with the count before it is used as an index. The change-tracking check stands last, so it
  // runs only for a move that is otherwise possible. For the range {2, 3} the places 2 to 5 are
  // refused as its own.
  if (!map || !main || !editingEnabled_ || !mapRangeIsInside(*map, mapRange) || mapLocation > map->elementsCount() ||
      (mapLocation < map->elementsCount() && map->elements()[mapLocation].nested != 0) || intoItself ||
      !ensureCorrectTrackChangesMode()) {
    pf::beep();
    return false;
  }
  // Both the range and the destination are turned into text offsets now, since the map describes
  // the text before the deletion.
  const pf::Range moved = map->mapRangeToTextRange(mapRange);
  uint32_t destination = map->mapLocationToTextOffset(mapLocation);
  const pf::AttributedString& text = *textModel()->text();
  // The text's last character has to stay behind, so a range that reaches it is not moved.
  if (moved.length == 0 || moved.max() >= text.length()) return false;
  // The copy is taken before the deletion, which may remove these characters from the text.
  pf::Ref<pf::MutableAttributedString> content = text.attributedSubstring(moved)->mutableCopy();
  // The last section of the text moves as a section of its own.
  if (moved.max() + 1 == text.length() &&
      text.borrowedAttributeAtIndex(kSectionTagKey, text.length() - 1)) {
    // The added break takes the attributes of the last moved character; the range is not empty
    // here, so that index exists.
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(moved.max() - 1);
    content->appendAttributedString(pf::AttributedString(sectionBreakString(), attributes));
  }
  const pf::Ref<LWDocumentPart> mainPart = LWDocumentPart::mainColumnPart();
  {
    // Holds the deletion and the insertion together as one batch, closed before the numbering is
    // adjusted.
    const BatchMode batch(*this);
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(moved.location), moved.length),
                            *mainPart, 0);
    // Returns what is left of the range. Take a move of {10, 5} to 20: with nothing left the
    // destination becomes 20 + 0 - 5 = 15, and with all five tracked characters left it stays 20.
    // A destination before the range, such as 4, is not changed.
    const pf::Range left = main->deleteTextAtSelection(false, false, true, 1);
    // With changes tracked the deleted text stays, marked; without, the text after it moves up.
    if (destination >= moved.max()) destination = destination + left.length - moved.length;
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(destination), 0), *mainPart, 0);
    main->replaceSelectionWithAttributedString(*content, false);
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(destination), content->length()),
                            *mainPart, 0);
  }
  triggerAdjustingNumberingManager(true);
  tellSelectionChanged(true);
  return true;
}

// Deletes whole stretches of the main text, titles and the text under them, through the main
// editor. The change-tracking check comes last, after the range is known to be valid.
bool LWTavrenDocument::deleteMapRange(pf::Range mapRange) {
  ensureLaidOut();
  LWAutotitleMap* map = autotitleMap();
  LWTextEditor* main = multipartEditor() ? multipartEditor()->mainFlowEditor() : nullptr;
  if (!map || !main || !editingEnabled_ || !mapRangeIsInside(*map, mapRange) || !ensureCorrectTrackChangesMode()) {
    pf::beep();
    return false;
  }
  const pf::Range range = map->mapRangeToTextRange(mapRange);
  {
    const BatchMode batch(*this);
    // The editor deletes what is selected, so the range has to be selected in the main column
    // first, wherever the focus was.
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(range.location), range.length),
                            *LWDocumentPart::mainColumnPart(), 0);
    main->deleteTextAtSelection(false, false, true, 1);
  }
  triggerAdjustingNumberingManager(true);
  tellSelectionChanged(true);
  return true;
}

// Shifts the levels of the autotitles in a stretch directly in the text storage, without selecting
// anything. False can mean a refused range, with a beep, or that no autotitle could be shifted,
// without one.
bool LWTavrenDocument::promoteOrDemoteMapRange(pf::Range mapRange, bool promote) {
  ensureLaidOut();
  LWAutotitleMap* map = autotitleMap();
  LWAutotitleSetup* setup = autotitleSetup();
  if (!map || !setup || !editingEnabled_ || !mapRangeIsInside(*map, mapRange)) {
    pf::beep();
    return false;
  }
  uint32_t moved = 0;
  {
    const BatchMode batch(*this);
    // The map's range is converted before the call changes any text. The setup is the document's
    // own, so the new levels and the reference lengths come from the same formats.
    moved = LWXRefUpdates::promoteOrDemoteAutonumbersInRange(*textModel()->textWrapper(), map->mapRangeToTextRange(mapRange),
                                                            *setup, multipartEditor(), promote, targetInfoOfAutotitle,
                                                            referenceLengthIn(setup));
  }
  if (moved) triggerAdjustingNumberingManager(true);
  return moved > 0;
}

// Finds where the title of a map entry lies in the present text: in the main text, a table cell or
// a note. The map comes from a layout and may be older than the text, so the title is checked by
// its identification. On false, run is not written, but part may already hold the main column.
bool LWTavrenDocument::autotitleRunAtMapLocation(uint32_t mapIndex, LWTextLocationRange* run,
                                                 pf::Ref<LWDocumentPart>* part) {
  LWAutotitleMap* map = autotitleMap();
  if (!map || mapIndex >= map->elementsCount() || !textModel()) return false;
  const pf::AttributedString& text = *textModel()->text();
  const LWAutotitleMap::Entry& entry = map->elements()[mapIndex];
  // An entry past the end of the text belongs to an older text, and everything below starts from
  // this offset.
  if (entry.textOffset >= text.length()) return false;
  // The run from its first character over those of the same autotitle.
  const auto runIn = [&entry](const pf::AttributedString& holder, uint32_t at) -> std::optional<pf::Range> {
    if (at >= holder.length()) return std::nullopt;
    auto* there = dynamic_cast<LWAutotitle*>(holder.borrowedAttributeAtIndex(kInlineAutotitleKey, at));
    if (!there || there->identification() != entry.identification) return std::nullopt;
    // The run goes on while the characters carry the very same autotitle object, so another title
    // directly behind ends it. Three such characters from offset 12 give {12, 3}.
    uint32_t end = at;
    while (end < holder.length() && holder.characterAtIndex(end) == kLWAutotitleCharacter &&
           holder.borrowedAttributeAtIndex(kInlineAutotitleKey, end) == there)
      ++end;
    return pf::Range{at, end - at};
  };
  // A title in a note (referenced from the main text or from a cell): its run in the note's text.
  if (uint32_t(entry.nested >> 32) == LWAutotitleMap::kNotePart || entry.inner != 0) {
    const LWTextLocation reference = entry.location();
    if (!validTextLocation(text, reference)) return false;
    // The text holding the note's reference is the main text or a cell. The fine offset counts
    // within that text, not within the document.
    pf::Ref<pf::AttributedString> holder = attributedStringEnclosingTextLocation(text, reference);
    const uint32_t offset = LWTextLocationGetFineOffset(reference);
    auto* note = holder && offset < holder->length()
                     ? dynamic_cast<LWNote*>(holder->borrowedAttributeAtIndex(kInlineNoteKey, offset))
                     : nullptr;
    const pf::AttributedString* noteText = note ? note->text() : nullptr;
    if (!noteText) return false;
    // The entry records the title's offset in the note; a title that is no longer there is looked for by its
    // identification.
    std::optional<pf::Range> found = runIn(*noteText, entry.inner != 0 ? entry.inner - 1 : uint32_t(entry.nested));
    if (!found)
      for (const auto& [at, autotitle] : LWAutotitleStringAdditions::collectUsedAutotitles(*noteText))
        if (autotitle && autotitle->identification() == entry.identification) {
          found = runIn(*noteText, at);
          break;
        }
    // Neither the recorded offset nor the search by identification found the title, so it has left
    // the note since the map was made.
    if (!found) return false;
    *run = LWTextLocationRangeMake(LWTextLocationMakePlain(found->location), found->length);
    *part = LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note), reference);
    return true;
  }
  *part = LWDocumentPart::mainColumnPart();
  // A title in a table cell: its run in the cell's text, at the place the entry names.
  if (entry.nested != 0) {
    const LWTextLocation place = entry.location();
    // The table or the cell may have gone since the layout; the location is checked before the
    // cell's text is taken from it.
    if (!validTextLocation(text, place)) return false;
    pf::Ref<pf::AttributedString> cell = attributedStringEnclosingTextLocation(text, place);
    std::optional<pf::Range> found = cell ? runIn(*cell, LWTextLocationGetFineOffset(place)) : std::nullopt;
    if (!found) return false;
    *run = LWTextLocationRangeMake(place, found->length);
    return true;
  }
  // The main text's: the run after the break before it.
  uint32_t at = entry.textOffset;
  while (at < text.length() && text.characterAtIndex(at) != kLWAutotitleCharacter) ++at;
  // If the scan ran to the end of the text, runIn sees an offset out of range. If it stopped at
  // some other title, the identification differs. Both give false.
  std::optional<pf::Range> found = runIn(text, at);
  if (!found) return false;
  *run = LWTextLocationRangeMake(LWTextLocationMakePlain(found->location), found->length);
  return true;
}

bool LWTavrenDocument::navigateToAutotitleWithMapIndex(uint32_t mapIndex) {
  LWTextLocationRange run{};
  pf::Ref<LWDocumentPart> part;
  if (!autotitleRunAtMapLocation(mapIndex, &run, &part)) return false;
  // A title in a table cell: the caret at its start; elsewhere after its run.
  const bool inCell = part->type() == LWDocumentPart::kDPMainColumn && LWTextLocationInTable(run.location);
  // Outside a cell the caret goes after the run, so a run of 3 at offset 12 gives 15. For a note
  // this offset counts in the note's own text, which fits because part is then that note.
  const LWTextLocation caret =
      inCell ? run.location : LWTextLocationMakePlain(LWTextLocationGetFineOffset(run.location) + run.length);
  return selectTextLocationRange(LWTextLocationRangeMake(caret, 0), *part, 3);
}

// Selects the whole run and confirms that the document now sees an autotitle there. The replacing
// and level-changing methods below work on the selection and rely on this.
bool LWTavrenDocument::selectAutotitleAtMapLocation(uint32_t mapIndex) {
  LWTextLocationRange run{};
  pf::Ref<LWDocumentPart> part;
  return autotitleRunAtMapLocation(mapIndex, &run, &part) && selectTextLocationRange(run, *part, 3) &&
         selectedAutotitle() != nullptr;
}

// The pointer is borrowed from the map's entry, so use it before anything that may rebuild the
// map. Null for a row past the end.
LWAutotitle* LWTavrenDocument::autotitleAtMapLocation(uint32_t mapIndex) {
  LWAutotitleMap* map = autotitleMap();
  return map && mapIndex < map->elementsCount() ? map->elements()[mapIndex].autotitle.get() : nullptr;
}

// The attributes a new title at this row should take up. A title of the main text gives the
// attributes at its own first character; for cells, notes and the place after the last title they
// are read at the mapped offset and stripped of inline objects.
pf::Ref<pf::Dictionary> LWTavrenDocument::surroundingAttributesAtMapLocation(uint32_t mapLocation) {
  LWAutotitleMap* map = autotitleMap();
  if (!map || mapLocation > map->elementsCount() || !textModel()) return nullptr;
  const pf::AttributedString& text = *textModel()->text();
  LWTextLocationRange run{};
  pf::Ref<LWDocumentPart> part;
  if (mapLocation < map->elementsCount() && autotitleRunAtMapLocation(mapLocation, &run, &part) &&
      part->type() == LWDocumentPart::kDPMainColumn && !LWTextLocationInTable(run.location))
    return text.attributesAtIndex(LWTextLocationGetFineOffset(run.location));
  // The place past the last title can map to the end of the text, so the offset is held to the
  // last character.
  const uint32_t at = std::min(map->mapLocationToTextOffset(mapLocation), text.length() - 1);
  return dictionaryByRemovingInlineAttributes(*text.attributesAtIndex(at), false);
}

bool LWTavrenDocument::replaceAutotitleAtMapLocation(uint32_t mapIndex, const pf::Ref<LWAutotitle>& autotitle) {
  ensureLaidOut();
  // The title edited is still the one at the row (a title inserted meanwhile moves it to another).
  LWAutotitle* old = autotitleAtMapLocation(mapIndex);
  if (!editingEnabled_ || !autotitle || !old || old->identification() != autotitle->identification() ||
      !selectAutotitleAtMapLocation(mapIndex)) {
    pf::beep();
    return false;
  }
  // Opened after the checks, so a refused edit does not start an undo step, and held until the
  // replacement returns.
  const LWUndoManager::Step step(*lwUndoManager());
  return replaceSelectedAutotitle(autotitle);
}

// Here the caller names just a row, not a title it has seen, so there is no identification to
// compare. The change itself is made by changeSelectedAutotitleSpec on the selection set here.
bool LWTavrenDocument::changeAutotitleSpecAtMapLocation(uint32_t mapIndex, LWAutotitleStreamSpec spec) {
  ensureLaidOut();
  LWAutotitle* old = autotitleAtMapLocation(mapIndex);
  if (!editingEnabled_ || !old || !selectAutotitleAtMapLocation(mapIndex)) {
    pf::beep();
    return false;
  }
  const LWUndoManager::Step step(*lwUndoManager());
  return changeSelectedAutotitleSpec(spec);
}

// Adds a new heading of the flow before the title at mapLocation, or at the end of the text when
// that is the entry count. It runs in order: build the title, let the user edit it, find the row
// again, choose the text offset, insert. Until the last step the document's text is not touched
// here.
bool LWTavrenDocument::insertAutotitleOfFlowBeforeMapLocation(LWAutotitleFlow* flow, uint32_t mapLocation,
                                                              const AutotitleTitleEditor& editTitle,
                                                              uint32_t* insertedMapLocation) {
  ensureLaidOut();
  LWAutotitleMap* map = autotitleMap();
  LWAutotitleSetup* setup = autotitleSetup();
  LWTextEditor* main = multipartEditor() ? multipartEditor()->mainFlowEditor() : nullptr;
  // A null flow or setup yields level -1 and is refused by the same test as a flow the setup does
  // not hold.
  const LWAutotitleStreamSpec spec = flow && setup ? setup->specForAutotitleFlow(flow) : LWAutotitleStreamSpec{-1, -1};
  if (!map || !main || !editingEnabled_ || spec.level < 0 || mapLocation > map->elementsCount() ||
      !ensureCorrectTrackChangesMode()) {
    pf::beep();
    return false;
  }
  // Kept alive through the panel below (an undo meanwhile may replace the setup that holds it).
  const pf::Ref<LWAutotitleFlow> flowKept(flow);
  LWAutotitleFormat* format = flow->regularFormat();
  pf::Ref<pf::Dictionary> surrounding = surroundingAttributesAtMapLocation(mapLocation);
  pf::Ref<pf::AttributedString> title = LWAutotitle::compileAttributedTitle(pf::String(), format, surrounding.get());
  pf::Ref<LWAutotitle> autotitle =
      pf::make<LWAutotitle>(spec, *title, pf::String(), 0, LWCalculateAutotitleModelLength(title.get(), format));
  if (flow->shouldAskForTitle && editTitle) {
    // The chapter is named by its title (none: the end of the text). The panel is modal, but what runs meanwhile
    // (an autosave, the rest of the layout, an undo from the menu) may change the map: its row is found again after.
    const pf::Ref<LWAutotitle> chapter(mapLocation < map->elementsCount() ? map->elements()[mapLocation].autotitle
                                                                          : pf::Ref<LWAutotitle>());
    autotitle = editTitle(*autotitle, *flow);
    if (!autotitle) return false;
    ensureLaidOut();
    // The pointers fetched before the panel may no longer be valid, so map, main editor, setup and
    // flow are all taken anew and checked again.
    map = autotitleMap();
    main = multipartEditor() ? multipartEditor()->mainFlowEditor() : nullptr;
    // The flow as the setup holds it now (the same one unless the setup was replaced meanwhile).
    setup = autotitleSetup();
    flow = setup ? setup->autotitleFlowForSpec(spec) : nullptr;
    if (!map || !main || !flow || !editingEnabled_ || !ensureCorrectTrackChangesMode()) {
      pf::beep();
      return false;
    }
    format = flow->regularFormat();
    // Starts from the end of the text, which is right when there was no chapter to go before;
    // otherwise the search below sets the row.
    mapLocation = map->elementsCount();
    if (chapter) {
      const auto& entries = map->elements();
      // Compared by identification and not by pointer, since a rebuilt map may hold other objects
      // for the same titles.
      const auto found = std::find_if(entries.begin(), entries.end(), [&chapter](const LWAutotitleMap::Entry& e) {
        return e.autotitle && e.autotitle->identification() == chapter->identification();
      });
      // The chapter was deleted while the panel was open. There is no place left to insert before,
      // so the new title is dropped.
      if (found == entries.end()) {
        pf::beep();
        return false;
      }
      mapLocation = uint32_t(found - entries.begin());
    }
    // The row may have moved, so the attributes are read again for the place now found.
    surrounding = surroundingAttributesAtMapLocation(mapLocation);
  }
  const pf::AttributedString& text = *textModel()->text();
  // Where the chapter begins: a heading of the main text at the break before it (which the new paragraph then
  // ends with the same break); a title without one, or in a cell or a note, at the start of its paragraph, before
  // which the new paragraph goes with a return of its own; past the last title, at the end of the text.
  const uint32_t end = text.length() - 1;
  // Held to the last character, so that the insertion goes before it and the text keeps its
  // ending.
  uint32_t at = std::min(map->mapLocationToTextOffset(mapLocation), end);
  bool ownReturn = false;
  if (mapLocation < map->elementsCount()) {
    const LWAutotitleMap::Entry& entry = map->elements()[mapLocation];
    // A nested entry maps to its holder in the main text, where a heading cannot simply be put.
    // For a note referenced at offset 40 in a paragraph starting at 30, the new heading goes to 30
    // with its own return.
    if (entry.nested != 0 || text.characterAtIndex(at) == kLWAutotitleCharacter) {
      at = getParagraphRangeAtOffset(text.string(), at, false).location;
      ownReturn = true;
    }
  }
  pf::Ref<pf::Dictionary> paragraph;
  if (format) {
    pf::Object* direction = surrounding ? surrounding->objectForKey(kParagraphDirectionKey) : nullptr;
    paragraph = format->paragraphAttributesWithDirection(pf::Ref<pf::Object>(direction));
  }
  const int32_t prefixType = flow->insertionPrefixType ? flow->insertionPrefixType->value() : 0;
  const pf::Ref<LWDocumentPart> mainPart = LWDocumentPart::mainColumnPart();
  bool inserted = false;
  {
    // The undo step takes in both the added return and the title, so one undo removes them
    // together. The batch is closed first, then the step, and the numbering is adjusted
    // afterwards.
    const LWUndoManager::Step step(*lwUndoManager());
    const BatchMode batch(*this);
    if (ownReturn) {
      selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0), *mainPart, 0);
      // Read before the return goes in, from the character that begins the old paragraph. Inline
      // objects are removed so that the return does not carry a second copy of a note or title.
      pf::Ref<pf::Dictionary> attributes = dictionaryByRemovingInlineAttributes(*text.attributesAtIndex(at), false);
      main->replaceSelectionWithAttributedString(pf::AttributedString(pf::String(u"\r"), attributes), false);
    }
    // The caret goes back to the same offset, before the return just added; that return then ends
    // the new heading's paragraph.
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0), *mainPart, 0);
    inserted = main->insertAutotitleAtSelection(autotitle, paragraph.get(), prefixType);
  }
  if (inserted) triggerAdjustingNumberingManager(false);
  // The new title takes the row of the one it was put before. After the panel this may differ from
  // the row the caller passed. Not written when the insertion failed.
  if (inserted && insertedMapLocation) *insertedMapLocation = mapLocation;
  tellSelectionChanged(true);
  return inserted;
}

namespace {

// Whether the text holds, at the location, the bookmark of the name.
bool holdsBookmark(const pf::AttributedString& holder, LWTextLocation at, const pf::String& name) {
  // The location is checked first, because reading a character at a place the text no longer has
  // is not allowed for.
  if (!validTextLocation(holder, at) || characterAtTextLocation(holder, at) != kLWBookmarkCharacter) return false;
  const pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(holder, at);
  auto* bookmark = attributes ? dynamic_cast<LWBookmark*>(attributes->objectForKey(kInlineBookmarkKey)) : nullptr;
  return bookmark && bookmark->xRefTargetID() == name;
}

// The note holding the bookmark of the name at the location of its text, and the note's reference (in the main
// text or a cell): the reference at the hint when it is that note's, else the first such note of the text.
pf::Ref<LWNote> noteHoldingBookmark(const pf::AttributedString& root, LWTextLocation hint, LWTextLocation at,
                                    const pf::String& name, LWTextLocation* reference) {
  // Tests one offset of a text for a note whose own text has the bookmark at the wanted place. It
  // serves both the main text and the cells, whose offsets count from their own start.
  const auto holds = [&](const pf::AttributedString& text, uint32_t offset) -> LWNote* {
    auto* note = offset < text.length() ? dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, offset))
                                        : nullptr;
    return note && note->text() && holdsBookmark(*note->text(), at, name) ? note : nullptr;
  };
  if (validTextLocation(root, hint))
    if (pf::Ref<LWNote> note = noteAtTextLocation(root, hint); note && note->text() && holdsBookmark(*note->text(), at, name)) {
      *reference = hint;
      return note;
    }
  // The view below points into this string, so the string must stay alive through both searches.
  const pf::String string = root.string();
  const std::u16string_view units = string.view();
  // Notes referenced directly from the main text are tried before those in cells, even when a
  // table stands earlier in the text.
  for (size_t i = units.find(kLWNoteCharacter); i != std::u16string_view::npos; i = units.find(kLWNoteCharacter, i + 1))
    if (LWNote* note = holds(root, uint32_t(i))) {
      *reference = LWTextLocationMakePlain(uint32_t(i));
      return pf::Ref<LWNote>(note);
    }
  for (size_t i = units.find(kLWTableCharacter); i != std::u16string_view::npos; i = units.find(kLWTableCharacter, i + 1)) {
    auto* table = dynamic_cast<LWTable*>(root.borrowedAttributeAtIndex(kInlineTableKey, uint32_t(i)));
    if (!table) continue;
    for (uint32_t c = 0; c < table->cells().size(); ++c) {
      const pf::AttributedString* contents = table->cells()[c]->contents();
      if (!contents) continue;
      const pf::String cellString = contents->string();
      const std::u16string_view cellUnits = cellString.view();
      for (size_t k = cellUnits.find(kLWNoteCharacter); k != std::u16string_view::npos;
           k = cellUnits.find(kLWNoteCharacter, k + 1))
        if (LWNote* note = holds(*contents, uint32_t(k))) {
          *reference = LWTextLocationMakeTable(uint32_t(i), c, uint32_t(k));
          return pf::Ref<LWNote>(note);
        }
    }
  }
  return nullptr;
}

}  // namespace

// Finds the place of a bookmark from the last layout's map and checks it against the present text.
// Location and part are written together, just before returning true. For a bookmark in a note the
// location counts in the note's text and part names that note.
bool LWTavrenDocument::bookmarkPlaceAtMapIndex(uint32_t bookmarkIndex, LWTextLocation* location,
                                               pf::Ref<LWDocumentPart>* part) {
  LWXRefMap* xrefs = xrefMap();
  if (!xrefs || bookmarkIndex >= xrefs->bookmarksMap().count() || !textModel()) return false;
  const LWBookmarksMapItem item = xrefs->bookmarksMap().itemAtIndex(bookmarkIndex);
  // The name to compare comes from the rendering; without one the place cannot be checked.
  if (!item.rendering) return false;
  const pf::AttributedString& text = *textModel()->text();
  // The map is the last layout's: the text there must still hold that bookmark. One in a note lies in the note's
  // text.
  if (item.inNote) {
    LWTextLocation reference{};
    const pf::Ref<LWNote> note =
        noteHoldingBookmark(text, item.noteTextLocation, item.location, item.rendering->xRefTargetID(), &reference);
    if (!note) return false;
    *part = LWDocumentPart::documentPartWithNote(note, reference);
  } else {
    // The bookmark is looked for at its recorded place alone, so text typed before it since the
    // layout makes this fail until the map is renewed.
    if (!holdsBookmark(text, item.location, item.rendering->xRefTargetID())) return false;
    *part = LWDocumentPart::mainColumnPart();
  }
  *location = item.location;
  return true;
}

bool LWTavrenDocument::navigateToBookmarkWithMapIndex(uint32_t bookmarkIndex) {
  LWTextLocation at{};
  pf::Ref<LWDocumentPart> part;
  return bookmarkPlaceAtMapIndex(bookmarkIndex, &at, &part) &&
         selectTextLocationRange(LWTextLocationRangeMake(at, 0), *part, 3);
}

// A bookmark takes up one character, so a range of length 1 selects it, while navigating uses
// length 0 and leaves a caret before it.
bool LWTavrenDocument::selectBookmarkWithMapIndex(uint32_t bookmarkIndex) {
  LWTextLocation at{};
  pf::Ref<LWDocumentPart> part;
  return bookmarkPlaceAtMapIndex(bookmarkIndex, &at, &part) &&
         selectTextLocationRange(LWTextLocationRangeMake(at, 1), *part, 3) && selectedBookmark() != nullptr;
}

pf::String LWTavrenDocument::outlineCaptionForMapLocation(uint32_t mapLocation) {
  LWAutotitleMap* map = autotitleMap();
  return map ? map->getOutlineCpationForMapLocation(mapLocation, nullptr) : pf::String("???");
}

// --- The table of contents ------------------------------------------------------------------------------------------

uint32_t LWTavrenDocument::pageIndexOfMainTextOffset(uint32_t offset) const {
  // Without a layout each offset counts as being on the first page.
  if (!layout_ || layout_->pages.empty()) return 0;
  const auto& pages = layout_->pages;
  // Finds the first page that begins after the offset; the one before it holds the offset. With
  // pages beginning at 0, 100 and 250, offset 99 gives page 0, offset 100 gives 1 and offset 300
  // gives 2. The pages must be in ascending order of offset, and of several with the same start
  // the last is chosen.
  auto after = std::upper_bound(pages.begin(), pages.end(), offset, [](uint32_t at, const pf::Ref<LWPlannedPage>& p) {
    return at < p->logicalOffset();
  });
  return after == pages.begin() ? 0 : uint32_t(after - pages.begin() - 1);
}

// Builds the table from the autotitles in use and their pages, inserts it at the caret, lays the
// document out again and, if page numbers moved, builds it a second time. It needs a caret without
// a selection in the main text.
bool LWTavrenDocument::insertTableOfContents() {
  LWMultipartEditor* multipart = multipartEditor();
  LWTextEditor* main = multipart ? multipart->mainFlowEditor() : nullptr;
  LWAutotitleSetup* setup = autotitleSetup();
  if (!main || !setup || !editingEnabled_ || multipart->currentEventResponderEditor() != main ||
      main->selectedRange().length != 0) {
    pf::beep();
    return false;
  }
  ensureLaidOut();
  LWString& string = *textModel()->textWrapper();
  // Held to the last character, so the table goes before it and the attributes below can be read
  // there.
  const uint32_t at = std::min(main->selectedRange().location, string.length() - 1);
  const pf::AttributedString& text = *textModel()->text();
  const pf::Ref<pf::Dictionary> surrounding = dictionaryByRemovingInlineAttributes(*text.attributesAtIndex(at), false);
  // A table right before a page break ends with that break.
  const char16_t next = text.characterAtIndex(at);
  const bool appendPageBreak =
      !(at + 1 < text.length() && (next == kLWPageBreakCharacter || next == kLWPageStyleBreakCharacter));

  auto map = pf::make<LWTOCMap>();
  map->setAutotitleSetup(pf::Ref<LWAutotitleSetup>(setup));
  // These offsets are of the text before the table goes in; adaptForInsertionAtOffset brings them
  // up to date later.
  map->addAutotitles(LWAutotitleStringAdditions::collectUsedAutotitles(text));
  auto pagePass = [&] {
    map->startAutotitleItaration();
    // Each page set here belongs to the title whose offset was just returned, so the two calls
    // must alternate. The pass runs twice, and the second lets the map notice pages that differ.
    for (uint32_t offset = map->nextAutotitleOffset(); offset != LWTOCMap::kNotFound; offset = map->nextAutotitleOffset())
      map->setIteratorPageIndex(pageIndexOfMainTextOffset(offset));
  };
  const DocumentTOCPages pages(*this);
  const LWTOCMap::EntryRenderer render = [](const LWAutotitleFormat& format, LWAutotitleStreamSpec spec,
                                            const LWTOCMap::Grid& positions, const LWTOCMap::Grid& increments,
                                            const pf::AttributedString* title, const LWAutotitleSetup& s,
                                            const pf::Dictionary& attributes, pf::Object* pageModel) {
    return LWRenderTableOfContentsEntry(format, spec, positions, increments, title, s, attributes, pageModel);
  };
  // The first pages are those of the document without the table, as the table's length is not yet
  // known.
  pagePass();
  pf::Ref<pf::MutableAttributedString> table = map->generateTOC(*surrounding, pages, appendPageBreak, render);
  // No flow in use is marked for the table. The text has not been changed yet, so the message is
  // all that is needed.
  if (!table || table->length() == 0) {
    pf::runAlert({pf::localizedString("Can't create Table of Contents"),
                  pf::localizedString("There are no Auto-titles in this document checked to include in the TOC. A "
                                      "Table of Contents will not be created."),
                  pf::localizedString("OK")});
    return false;
  }
  LWStringInsertAttributedCharacters(string, *table, at, true, changeAuthor(), false, setup);
  // Moves the recorded offsets past the new text: with 120 characters inserted at 40, a title at
  // 500 is now looked for at 620. Without this the second pass would read the pages of the wrong
  // places.
  map->adaptForInsertionAtOffset(at, table->length());
  ensureLaidOut();
  // The table itself may push titles to later pages: one more pass with the new pages.
  pagePass();
  // When the pages stayed the same, the table already inserted is right and is left alone.
  if (map->pageIndexChangedWhileIterating()) {
    pf::Ref<pf::MutableAttributedString> corrected = map->generateTOC(*surrounding, pages, appendPageBreak, render);
    if (corrected && corrected->length()) {
      const BatchMode batch(*this);
      // Removes the first table by its own length, so this must come before table is set to the
      // corrected one.
      LWStringRemoveCharactersInRange(string, pf::Range{at, table->length()}, nullptr, false, false);
      LWStringInsertAttributedCharacters(string, *corrected, at, true, changeAuthor(), false, setup);
      // The caret below is placed by the table's length, which can differ in the corrected
      // version.
      table = corrected;
    }
    ensureLaidOut();
  }
  // The table was written straight into the text storage and not through the editor, so the editor
  // must learn the new length before a selection is set.
  main->adpatToNewStringLength();
  // Leaves the caret directly after the table.
  selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at + table->length()), 0),
                          *LWDocumentPart::mainColumnPart(), 1);
  triggerAdjustingNumberingManager(true);
  return true;
}
