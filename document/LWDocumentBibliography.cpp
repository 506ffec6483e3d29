/*
 * Runs the reference manager's scans for one document and writes their answers into its text. A
 * scan begins in start(), which refuses while another one blocks, enters the job in the shared
 * link and runs it; the job then calls back for citations, pre-texts and settings, delivers its
 * result to bibliographyScanJobApplyScan() and leaves through scanJobDone(). Unscanning and text
 * conversion need no job: they change a mutable copy of the text and put it back in one edit. The
 * live flag, format name and generate flag are kept in the document, and their setters register
 * their own undo.
 */
#include "document/LWDocumentBibliography.h"

#include <algorithm>
#include <string_view>

#include "document/LWTavrenDocument.h"
#include "editing/LWAttributedStringBoundaries.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "editors/text/LWTextEditor.h"
#include "features/bibliography/LWApplyBibliographyScan.h"
#include "features/bibliography/LWBibliographyLink.h"
#include "features/bibliography/LWSABibliography.h"
#include "interchange/rtf/LWForeignRichText.h"
#include "layout/render/LWCitationMap.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/notes/LWNote.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"

namespace {

LWBibliographyLink* link() { return LWBibliographyLink::shared(); }

// The text a citation map location lies in and the offset in it, or null.
const pf::AttributedString* textOfLocation(const pf::AttributedString& root, const LWTextLocation& location,
                                           uint32_t* offset) {
  const pf::AttributedString* text = &root;
  uint32_t at = location.rootOffset;
  if (location.inTable) {
    // A table stands at a character, so the offset must be below the length here. The check at the
    // end is looser: for a plain location an offset equal to the length is accepted, and callers
    // that read a character test for it themselves.
    if (at >= text->length()) return nullptr;
    auto* table = text->attributesAtIndex(at)->objectForKeyOfClass<LWTable>(kInlineTableKey);
    if (!table || location.locationInTable.cellIndex >= table->cells().size()) return nullptr;
    text = table->cells()[location.locationInTable.cellIndex]->contents();
    at = location.locationInTable.offsetInsideCell;
  }
  if (!text || at > text->length()) return nullptr;
  *offset = at;
  return text;
}

}  // namespace

LWDocumentBibliography::LWDocumentBibliography(LWTavrenDocument& documentBorrowed) : document_(documentBorrowed) {}

// Clears the link's front client only when it is this object, so that another document's entry
// stays. Each job is told before it is taken out of the registry, and jobs_ keeps it alive through
// both calls.
LWDocumentBibliography::~LWDocumentBibliography() {
  if (link()->frontClient() == this) link()->setFrontClient(nullptr);
  for (const auto& job : jobs_) {
    job->clientWillGoAway();
    link()->unregisterScanJob(job.get());
  }
}

// The job is stored and registered before run(), because a job that ends inside run() comes back
// through scanJobDone(), which takes it out of both places. The local reference keeps it alive
// until run() returns. True means that the job was run, not that it succeeded.
bool LWDocumentBibliography::start(int32_t type, int32_t options) {
  if (isBlocking() || !link()->bibApplicationActive()) return false;
  auto job = pf::make<LWBibliographyScanJob>(type, this, this, options);
  jobs_.push_back(job);
  link()->registerScanJob(job.get());
  job->run();
  return true;
}

bool LWDocumentBibliography::scanDocument() {
  const bool partial = link()->preferences().fPartialEncloseEnabled;
  // Partial enclosure is passed on with the verifying scan alone; the resolving job gets no
  // options.
  if (link()->supportsCitationVerification())
    return start(LWBibliographyScanJob::kScan, partial ? LWBibliographyScanJob::kPartialEnclose : 0);
  return start(LWBibliographyScanJob::kResolve, 0);
}

// Turning off needs neither the reference manager nor a free document, so it succeeds even while a
// scan blocks. Turning on leaves the flag as it is: the option travels with the job, and the flag
// changes when the job calls bibliographyScanJobSetLiveBibliographyOn().
bool LWDocumentBibliography::switchLiveBibliography(bool on) {
  if (!on) {
    setLiveBibliographyOn(false);
    return true;
  }
  const bool partial = link()->preferences().fPartialEncloseEnabled;
  return start(LWBibliographyScanJob::kScan,
               LWBibliographyScanJob::kSwitchLiveBibliographyOn | (partial ? LWBibliographyScanJob::kPartialEnclose : 0));
}

bool LWDocumentBibliography::verifyCitations() {
  const bool partial = link()->preferences().fPartialEncloseEnabled;
  return start(LWBibliographyScanJob::kVerify, partial ? LWBibliographyScanJob::kPartialEnclose : 0);
}

bool LWDocumentBibliography::synchronizeDatabase() {
  if (!link()->bibApplicationActive()) return false;
  std::vector<pf::String> records;
  // The citation map comes from the layout, so the layout is completed before the map is read;
  // citations not yet laid out could otherwise be missing from the records.
  document_.ensureLaidOut();
  if (LWCitationMap* map = document_.citationMap())
    for (const pf::Ref<LWExternalCitation>& citation : map->citations())
      if (!citation->xmlRecord().isEmpty()) records.push_back(citation->xmlRecord());
  if (records.empty()) return false;
  pf::Ref<LWBibliographyEvent> event = LWBibliographyEvent::bibliographyEventWithEventID(LWBibliographyEventSync);
  event->setCitationsXML(std::move(records));
  link()->send(*event);
  return event->sendOK();
}

bool LWDocumentBibliography::findInReferenceManager(const pf::String& text, bool showCitation) {
  if (text.isEmpty() || !link()->bibApplicationActive()) return false;
  pf::Ref<LWBibliographyEvent> event = LWBibliographyEvent::bibliographyEventWithEventID(
      showCitation ? LWBibliographyEventShowCitation : LWBibliographyEventFind);
  event->setTempCitations({text});
  link()->send(*event);
  return event->sendOK();
}

bool LWDocumentBibliography::unscanDocument() {
  if (isBlocking()) return false;
  document_.flushHooterEditing();
  LWString* string = document_.textModel()->textWrapper();
  pf::Ref<pf::MutableAttributedString> copy = document_.textModel()->text()->mutableCopy();
  bool changed = false;
  const pf::Ref<pf::StringObject> tag = pf::box("bibliography");
  pf::Range section = LWAttributedStringBoundaries::rangeOfSectionWithTag(*copy, tag.get());
  if (!section.isNotFound() && section.length > 0) {
    // The tag is taken off the whole section before the range is adjusted below, because the
    // section's last character can stay in the text and must not go on marking a bibliography.
    copy->removeAttribute(kSectionTagKey, section);
    // The section at the end takes the break before it with it; the final end-of-text character stays.
    if (section.location + section.length >= copy->length()) {
      // With 100 characters and the section at 80 of length 20, the range moves to 79 with the
      // same length: the break at 79 goes and the character at 99 stays. A section that starts at
      // 0 has no break before it and is shortened by one instead.
      if (section.location > 0) --section.location;
      else --section.length;
    }
    if (section.length > 0) {
      copy->deleteCharacters(section);
      changed = true;
    }
  }
  // Called whether or not a section was cut, on the same copy, so that both changes reach the
  // document in one replacement.
  if (switchCitationsToTempDisplay(*copy, true, true)) changed = true;
  if (changed) {
    // The selection is moved to the start before the text is replaced, so that it does not point
    // at offsets which the shorter text may no longer have.
    document_.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                      *LWDocumentPart::mainColumnPart(), 3);
    string->setStringWithUndoOfWhatDiffers(*copy);
    // The length is read again because the replacement changed it. A text of 50 characters puts
    // the caret at 49, before the final character; an empty text puts it at 0.
    const uint32_t end = document_.textModel()->text()->length();
    document_.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(end > 0 ? end - 1 : 0), 0),
                                      *LWDocumentPart::mainColumnPart(), 3);
  }
  // Done even when the text did not change. The setter adds an undo entry of its own, and only if
  // the name differs.
  setFormatName(pf::String());
  return true;
}

bool LWDocumentBibliography::canUnscan() {
  if (isBlocking()) return false;
  if (LWCitationMap* map = document_.citationMap())
    for (const pf::Ref<LWExternalCitation>& citation : map->citations())
      if (citation->renderAsFinal()) return true;
  // The generated bibliography is the last section: its tag is read at the text's end alone, so that asking
  // costs the same in any document.
  const pf::AttributedString& text = *document_.textModel()->text();
  const pf::Ref<pf::StringObject> tag = pf::box("bibliography");
  // Reads the last character and the one before it. The second condition stops the loop on a text
  // of 0 or 1 characters before the subtraction below could wrap under zero.
  for (uint32_t back = 1; back <= 2 && back <= text.length(); ++back) {
    pf::Object* value = text.borrowedAttributeAtIndex(kSectionTagKey, text.length() - back);
    if (value && value->isEqual(tag.get())) return true;
  }
  return false;
}

bool LWDocumentBibliography::convertTextToCitations(const pf::String& opening, const pf::String& closing) {
  if (isBlocking() || !document_.editingEnabled()) return false;
  pf::Ref<pf::MutableAttributedString> copy = document_.textModel()->text()->mutableCopy();
  // The leading colons choose the free function; without them the name would find this method,
  // which hides it. When it reports no change, the copy is dropped and neither selection nor text
  // is touched.
  if (!::convertTextToCitations(*copy, opening, closing, true, true)) return false;
  document_.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                    *LWDocumentPart::mainColumnPart(), 3);
  document_.textModel()->textWrapper()->setStringWithUndoOfWhatDiffers(*copy);
  return true;
}

bool LWDocumentBibliography::canInsertCitations() {
  return document_.editingEnabled() && !isBlocking() && document_.multipartEditor()->canInsertExternalCitation();
}

// Does nothing when insertion is not allowed or no editor has the selection. Prefix, citation and
// suffix are inserted one after the other at the selection, so the order of the calls is their
// order in the text, and the triggers stay disabled until the method returns.
void LWDocumentBibliography::insertCitation(const LWExternalCitation& citation, bool allowMergeWithGroup,
                                            const pf::String& prefixText, const pf::String& suffixText) {
  if (!canInsertCitations()) return;
  LWTextEditor* editor = document_.currentEventResponderEditor();
  if (!editor) return;
  editor->clearTypingSequance();
  const LWTavrenDocument::TriggersDisabled triggers(document_);
  if (!prefixText.isEmpty()) editor->insertStringAtSelection(prefixText);
  editor->insertExternalCitationAtSelection(citation, allowMergeWithGroup);
  if (!suffixText.isEmpty()) editor->insertStringAtSelection(suffixText);
}

// Entry for the link, which hands over a pointer; a null citation is ignored.
void LWDocumentBibliography::insertExternalCitation(LWExternalCitation* citation, bool allowMergeWithGroup,
                                                    const pf::String& prefixText, const pf::String& suffixText) {
  if (citation) insertCitation(*citation, allowMergeWithGroup, prefixText, suffixText);
}

// A refusal is made heard: it beeps when editing is off, a scan blocks, no editor is there or the
// paste fails. Unlike insertCitation(), it does not ask the multipart editor whether a citation
// fits at the selection.
void LWDocumentBibliography::pasteFormattedCitation() {
  LWTextEditor* editor = document_.editingEnabled() && !isBlocking() ? document_.currentEventResponderEditor() : nullptr;
  if (!editor) return pf::beep();
  const LWTavrenDocument::TriggersDisabled triggers(document_);
  if (!editor->pasteFromPasteboard(&pf::Pasteboard::general(), false)) pf::beep();
}

bool LWDocumentBibliography::findNextCitation(const pf::String& wanted) {
  LWEditableTextModel* model = document_.textModel();
  if (!model || !model->text()) return false;
  const pf::AttributedString& main = *model->text();
  LWTextLocationRange selection{};
  pf::Ref<LWDocumentPart> part = document_.getCurrentEditorDocumentPart(&selection);
  LWTextLocation from = LWTextLocationMakeNotFound();
  if (part && (part->isMainColumn() || part->type() == LWDocumentPart::kDPNote)) {
    // Starts behind the selection, so that a repeated search moves on from the citation it
    // selected last: a selection at 40 of length 6 starts the search at 46.
    from = LWTextLocationMakeByChangingFineOffset(selection.location,
                                                  LWTextLocationGetFineOffset(selection.location) + selection.length);
  } else {
    // A selection in another kind of part, or none, gives no position to go on from, so the search
    // starts at the beginning of the main text.
    part = LWDocumentPart::mainColumnPart();
    from = LWTextLocationMakePlain(0);
  }
  // The first pass runs from the selection to the end, the second from the start; every step moves past the
  // citation it found, so the walk ends.
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass covers the whole text again, not just the stretch before the selection. A
    // citation that is already selected is therefore found once more when it is the only match.
    if (pass == 1) {
      part = LWDocumentPart::mainColumnPart();
      from = LWTextLocationMakePlain(0);
    }
    for (;;) {
      pf::Ref<LWDocumentPart> found;
      const LWTextLocationRange next = findNextCitationStartingAt(main, from, *part, &found);
      // Not found is recognised by its root offset. A range of length 0 ends the pass as well,
      // since it could not move the search forward.
      if (LWTextLocationRootOffset(next.location) == LWTextLocationRootOffset(LWTextLocationMakeNotFound()) || !found ||
          next.length == 0)
        break;
      // A location in a note counts in the note's own text, so that text is the one to look in;
      // otherwise it is the main text.
      const pf::AttributedString* holder = found->note() ? found->note()->text() : &main;
      pf::Ref<pf::AttributedString> enclosing = holder ? attributedStringEnclosingTextLocation(*holder, next.location)
                                                       : pf::Ref<pf::AttributedString>();
      const uint32_t offset = LWTextLocationGetFineOffset(next.location);
      // The offset is tested against the enclosing text before the attribute is read, and the cast
      // gives null for a value of another class. Such a place is passed over like a citation that
      // does not match.
      auto* citation = enclosing && offset < enclosing->length()
                           ? dynamic_cast<LWExternalCitation*>(
                                 enclosing->borrowedAttributeAtIndex(kInlineExternalCitationKey, offset))
                           : nullptr;
      if (citation && citation->tempCitation() && citation->tempCitation()->string().contains(wanted)) {
        document_.selectTextLocationRange(next, *found, 3);
        return true;
      }
      // Part and position go on together, because the next offset has a meaning only in the part
      // where this citation was found.
      part = found;
      from = LWTextLocationMakeByChangingFineOffset(next.location, offset + next.length);
    }
  }
  return false;
}

pf::String LWDocumentBibliography::preTextAtSelection() {
  LWTextEditor* editor = document_.currentEventResponderEditor();
  if (!editor || editor != document_.multipartEditor()->mainFlowEditor()) return pf::String("");
  LWEditableTextModel* model = document_.textModel();
  const pf::AttributedString& text = *model->text();
  // Capped at the text's length, so that a location beyond the end is read as the end.
  const uint32_t at = std::min<uint32_t>(editor->selectedRange().location, text.length());
  return extractPreTextAtOffset(text, at, nullptr, model->autotitleSetup(), model->noteStreamContainer(),
                                document_.xrefMap());
}

pf::Ref<pf::Dictionary> LWDocumentBibliography::characterAttributesAtSelection() {
  // The test for insertion comes first, so null also covers a document that cannot be edited and
  // one blocked by a scan.
  LWTextEditor* editor = canInsertCitations() ? document_.currentEventResponderEditor() : nullptr;
  if (!editor) return nullptr;
  return dictionaryByExtractingCharacterAttributes(editor->nullStyle());
}

// A citation without temporary text gives an empty string rather than being left out, so the list
// stays in step with the map's citations.
std::vector<pf::String> LWDocumentBibliography::citationTexts() {
  std::vector<pf::String> texts;
  if (LWCitationMap* map = document_.citationMap())
    for (const pf::Ref<LWExternalCitation>& citation : map->citations())
      texts.push_back(citation->tempCitation() ? citation->tempCitation()->string() : pf::String(""));
  return texts;
}

std::vector<pf::String> LWDocumentBibliography::usedCitations() {
  std::vector<pf::String> used;
  for (const pf::String& text : citationTexts())
    for (pf::String& one : breakToIndividualCitationsAndStripExras(text)) used.push_back(std::move(one));
  // One citation can hold several texts, and the same text can come from several citations.
  // std::unique drops only equal neighbours, so sorting has to come first: b, a, b becomes a, b, b
  // and then a, b.
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  return used;
}

// Leaves quietly unless the live flag is on, the application is active and it supports live
// bibliographies. start() refuses too while a scan of this document blocks; its result is not
// passed on.
void LWDocumentBibliography::citationsChangedAfterTextFlow() {
  if (!document_.bib_liveBibliographyOn || !link()->bibApplicationActive() ||
      !link()->preferences().fTargetApplicationSupportsLiveBibliography)
    return;
  const bool partial = link()->preferences().fPartialEncloseEnabled;
  start(LWBibliographyScanJob::kLiveBibliography, partial ? LWBibliographyScanJob::kPartialEnclose : 0);
}

void LWDocumentBibliography::setBibliographySetup(pf::Ref<LWBibliographySetup> setup) {
  if (!setup || !document_.editingEnabled()) return;
  LWEditableTextModel* model = document_.textModel();
  // Compared by content: a setup equal to the stored one causes neither a change nor a new scan.
  if (LWObjectsOrNilsDeeplyEqual(model->bibliographySetup(), setup.get(), false)) return;
  // Stored before the scan is started, because bibliographyScanJobApplyScan() reads its styles
  // from the model.
  model->setBibliographySetup(std::move(setup));
  citationsChangedAfterTextFlow();
}

bool LWDocumentBibliography::liveBibliographyOn() const { return document_.bib_liveBibliographyOn; }

// The undo entry calls this setter again with the old value, and that call registers the opposite
// change, which serves redo. An unchanged value returns early and leaves no entry. The entry
// captures this object, which therefore has to be there when it is run.
void LWDocumentBibliography::setLiveBibliographyOn(bool on) {
  if (document_.bib_liveBibliographyOn == on) return;
  const bool old = document_.bib_liveBibliographyOn;
  document_.lwUndoManager()->willChange()->registerUndo(&document_, [this, old] { setLiveBibliographyOn(old); });
  document_.bib_liveBibliographyOn = on;
}

void LWDocumentBibliography::setFormatName(const pf::String& name) {
  if (document_.bib_formatName == name) return;
  // A copy, because the document's name is overwritten below while the undo entry still needs the
  // old one.
  const pf::String old = document_.bib_formatName;
  document_.lwUndoManager()->willChange()->registerUndo(&document_, [this, old] { setFormatName(old); });
  document_.bib_formatName = name;
}

// Follows the undo scheme of setLiveBibliographyOn(): the old value is registered before the new
// one is stored.
void LWDocumentBibliography::setShouldGenerate(bool value) {
  if (document_.bib_shouldGenerteBibliography == value) return;
  const bool old = document_.bib_shouldGenerteBibliography;
  document_.lwUndoManager()->willChange()->registerUndo(&document_, [this, old] { setShouldGenerate(old); });
  document_.bib_shouldGenerteBibliography = value;
}

// The job's client ------------------------------------------------------------------------------------------------

void LWDocumentBibliography::startBlockForBibliographyScanJob(LWBibliographyScanJob*) {
  // Blocks are counted, so with two starts isBlocking() stays true until the second stop. The
  // document is told at each level, which gives it one false for every true.
  ++blockingNesting_;
  document_.tellBlocking(true);
}

void LWDocumentBibliography::stopBlockingForBibliographyScanJob(LWBibliographyScanJob*) {
  // A stop without a start is ignored; the count cannot fall below zero and the document gets no
  // unmatched end.
  if (blockingNesting_ <= 0) return;
  --blockingNesting_;
  document_.tellBlocking(false);
}

void LWDocumentBibliography::cancelScans() {
  // Works on a copy, because a job that ends in abort() comes back through scanJobDone(), which
  // erases it from jobs_ and would upset a loop over that vector. The copy also keeps the jobs
  // alive meanwhile.
  const std::vector<pf::Ref<LWBibliographyScanJob>> running = jobs_;
  for (const pf::Ref<LWBibliographyScanJob>& job : running) job->abort();
}

std::vector<pf::Ref<LWExternalCitation>> LWDocumentBibliography::bibliographyScanJobGetCitations(LWBibliographyScanJob*) {
  // The layout is completed before the map is fetched, so that the list covers the whole document;
  // without a map it is empty.
  document_.ensureLaidOut();
  LWCitationMap* map = document_.citationMap();
  return map ? map->citations() : std::vector<pf::Ref<LWExternalCitation>>{};
}

// Gives one entry for each record of the map, in the map's order. A record that cannot be resolved
// gets an empty string instead of being skipped, since leaving it out would shift the pre-texts
// after it onto the wrong citations.
std::vector<pf::String> LWDocumentBibliography::bibliographyScanJobGetCitationPreTexts(LWBibliographyScanJob*) {
  document_.ensureLaidOut();
  std::vector<pf::String> preTexts;
  LWCitationMap* map = document_.citationMap();
  if (!map) return preTexts;
  LWEditableTextModel* model = document_.textModel();
  const pf::AttributedString& root = *model->text();
  preTexts.reserve(map->recordCount());
  for (const LWCitationMapRecord& record : map->records()) {
    uint32_t offset = 0;
    // Resolved in the main text first. For a citation in a note this is the place of the note's
    // character, possibly inside a table cell, and not yet the citation.
    const pf::AttributedString* text = textOfLocation(root, record.location, &offset);
    if (text && record.inNote) {
      // The citation stands in the note whose character is at the anchor.
      auto* note = offset < text->length() ? text->attributesAtIndex(offset)->objectForKeyOfClass<LWNote>(kInlineNoteKey)
                                           : nullptr;
      // From here on text and offset belong to the note: the offset, until now the place of the
      // note's character, is replaced by the place inside the note. Without a note the text
      // becomes null and the check below catches it.
      text = note ? textOfLocation(*note->text(), record.locationInNote, &offset) : nullptr;
    }
    // textOfLocation() accepts an offset equal to the length, but no citation character can stand
    // there.
    if (!text || offset >= text->length()) {
      pf::log("unable to extract pre");
      preTexts.push_back(pf::String(""));
      continue;
    }
    preTexts.push_back(extractPreTextAtOffset(*text, offset, nullptr, model->autotitleSetup(),
                                              model->noteStreamContainer(), document_.xrefMap()));
  }
  return preTexts;
}

pf::String LWDocumentBibliography::bibliographyScanJobGetFormatName(LWBibliographyScanJob*) {
  // A null name is handed to the job as an empty string.
  return document_.bib_formatName.isNull() ? pf::String("") : document_.bib_formatName;
}

bool LWDocumentBibliography::bibliographyScanJobGetShouldGenerateBibliography(LWBibliographyScanJob*) {
  return document_.bib_shouldGenerteBibliography;
}

void LWDocumentBibliography::bibliographyScanJobSetBibliographyFormatName(LWBibliographyScanJob*,
                                                                          const pf::String& name) {
  setFormatName(name);
}

void LWDocumentBibliography::bibliographyScanJobSetShouldGenerateBibliography(LWBibliographyScanJob*, bool value) {
  setShouldGenerate(value);
}

void LWDocumentBibliography::bibliographyScanJobSetLiveBibliographyOn(LWBibliographyScanJob*, bool on) {
  setLiveBibliographyOn(on);
}

// Writes a job's answer into the main text. The bibliography is null when none is to be applied,
// an empty string when there is no data or no setup to style it with, and otherwise the converted
// RTF; the first two cases must stay apart, as only the second asks for a bibliography without
// content.
void LWDocumentBibliography::bibliographyScanJobApplyScan(
    LWBibliographyScanJob*, const std::vector<pf::String>* tempCitations, const std::vector<pf::String>* finalCitations,
    const std::vector<pf::String>* xmlRecords, char bracketCharacter, bool superscript, bool partialEncloseEnabled,
    bool forceRenderAsFinal, bool applyBibliography, const std::vector<uint8_t>& bibliographyRTFData) {
  LWEditableTextModel* model = document_.textModel();
  LWBibliographySetup* setup = model->bibliographySetup();
  pf::Ref<pf::AttributedString> bibliography;
  if (applyBibliography) {
    if (bibliographyRTFData.empty() || !setup) {
      bibliography = pf::make<pf::AttributedString>();
    } else {
      // A view of the caller's bytes, not a copy; the vector lives until this method returns,
      // which covers the conversion.
      const std::string_view rtf(reinterpret_cast<const char*>(bibliographyRTFData.data()), bibliographyRTFData.size());
      bibliography = LWAttributedStringByConvertingToTavren(
          LWForeignRunsFromRTF(rtf), setup->bibliographyCharacterStyleMappings(), setup->bibliographyParagraphStyle(),
          setup->bibliographyCharacterStyle(), LWParagraphDirection::paragraphDirectionWithIsRTL(document_.rtlBinding()));
    }
  }
  LWBibliographyScanApplication scan;
  // The three lists are passed on as pointers, so the caller's vectors must last until the scan is
  // applied below.
  scan.tempCitations = tempCitations;
  scan.finalCitations = finalCitations;
  scan.xmlRecords = xmlRecords;
  // The mappings count only when the setup has them switched on; otherwise, or without a setup,
  // the scan gets null.
  scan.citationStyleMappings = setup && setup->citationStyleMappingActive() ? setup->citationStyleMappings() : nullptr;
  scan.bracketCharacter = bracketCharacter;
  scan.superscript = superscript;
  scan.partialEncloseEnabled = partialEncloseEnabled;
  scan.forceRenderAsFinal = forceRenderAsFinal;
  LWString* string = model->textWrapper();
  uint32_t index = 0;
  {
    // Opened before the scan is applied and closed at the end of the block, so that the edits all
    // fall within one modification of the string.
    const LWString::Modification modification(*string);
    applyBibliographyScan(*string, scan, bibliography.get(), true, true, LWDocumentPart::mainColumnPart(),
                          LWTextLocationMakePlain(0), false, index);
  }
}

void LWDocumentBibliography::bibliographyScanJobShowProblem(LWBibliographyScanJob* job, const pf::String& title,
                                                            const pf::String& message) {
  // Only the message is kept, and the next problem replaces it. The base class is still called, so
  // its own handling of the problem goes on.
  lastProblem_ = message;
  LWBibliographyScanJobClient::bibliographyScanJobShowProblem(job, title, message);
}

void LWDocumentBibliography::scanJobDone(LWBibliographyScanJob* job) {
  // Holds the job while the erase below drops the reference in jobs_; without it the job could be
  // destroyed while it is still in the call that reports its end. It also serves as the value to
  // look for.
  pf::Ref<LWBibliographyScanJob> keep(job);
  link()->unregisterScanJob(job);
  jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), keep), jobs_.end());
}
