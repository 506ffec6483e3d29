/*
 * Writes the answer of a bibliography scan back into a text: citations are rebuilt from the
 * answer's arrays and replaced where they differ, then the tagged bibliography section is
 * inserted, replaced or removed. One running index pairs citations with answer elements across
 * main text, table cells and notes, so the visiting order has to match the order of the answer.
 * Tables and notes are handled by recursion, without a bibliography. In probe mode nothing in the
 * text is edited, and the first difference ends the search with true.
 */
#include "features/bibliography/LWApplyBibliographyScan.h"

#include <algorithm>

#include "editing/LWAttributedStringBoundaries.h"
#include "editing/LWNoteEditing.h"
#include "features/bibliography/LWSABibliography.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"

namespace {

constexpr char16_t kNoteCharacter = 0xF600;
constexpr char16_t kTableCharacter = 0xF400;

bool isSectionBreak(char16_t c) { return c == 0x0003 || c == 0xF501 || c == 0xF502; }

// Null means the answer has nothing at this index, and rebuild then keeps the old citation's part.
// An array shorter than the number of citations is therefore allowed.
const pf::String* elementAt(const std::vector<pf::String>* array, uint32_t index) {
  return array && index < array->size() ? &(*array)[index] : nullptr;
}

// The range is the replaced one as it stood before the edit: a run of 6 at offset 10 that becomes
// 9 long is reported as {10, 6} with a delta of 3. Replacements of equal length are not reported.
void report(const LWBibliographyScanApplication& scan, const pf::Ref<LWDocumentPart>& part, LWTextLocation at,
            pf::Range range, int32_t delta) {
  if (!scan.lengthChangeClient || delta == 0) return;
  auto changed = pf::make<LWDocumentTextRange>(
      part, LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(at, range.location), range.length));
  scan.lengthChangeClient->elementLengthChangedAtTextLocationRange(*changed, delta);
}

pf::Ref<pf::Dictionary> attributesOfFirst(const pf::AttributedString* text) {
  return text && text->length() > 0 ? text->attributesAtIndex(0) : nullptr;
}

// The citation rebuilt from the answer's elements at index.
pf::Ref<LWExternalCitation> rebuild(const LWExternalCitation& old, const LWBibliographyScanApplication& scan,
                                    uint32_t index, const pf::Dictionary* runAttributes) {
  // Temporary text, record and final text each start from the old citation and are replaced
  // independently, so an answer that supplies one array leaves the other parts as they were.
  pf::Ref<pf::AttributedString> temp(old.tempCitation());
  if (const pf::String* text = elementAt(scan.tempCitations, index)) {
    temp = pf::make<pf::AttributedString>(stringByFilteringForTempCitation(*text), attributesOfFirst(old.tempCitation()));
  }
  pf::String record = old.xmlRecord();
  if (const pf::String* xml = elementAt(scan.xmlRecords, index)) record = *xml;
  pf::Ref<pf::AttributedString> final(old.finalCitation());
  if (const pf::String* rtf = elementAt(scan.finalCitations, index)) {
    // A citation that removes itself gets an empty final text, and the RTF supplied for it is not
    // parsed.
    if (old.selfRemove()) {
      final = pf::make<pf::AttributedString>();
    } else {
      auto builder = pf::make<LWResolvedCitationRTFBuilder>(attributesOfFirst(old.renderedString()).get(),
                                                            scan.citationStyleMappings, old.suppressSuperscript());
      try {
        std::string bytes = rtf->utf8();
        if (scan.readCitationRTF)
          scan.readCitationRTF(bytes, *builder);
        else
          LWReadCitationRTF(bytes, *builder);
        const bool partial = scan.partialEncloseEnabled && old.tempCitation() &&
                             old.tempCitation()->string().hasPrefix(pf::String("^"));
        // A citation's own settings override the scan's: one marked not to be enclosed passes 0 as
        // bracket character, and one that suppresses superscript never gets it.
        final = builder->buildResultWithBracketCharacter(old.dontEnclose() ? 0 : scan.bracketCharacter, partial,
                                                         scan.superscript && !old.suppressSuperscript());
      } catch (const pf::Exception& e) {
        pf::log(pf::String("Error reading citation RTF: %@"), e.reason());
        final = pf::make<pf::AttributedString>(
            pf::String("???"), runAttributes ? dictionaryByExtractingCharacterAttributes(*runAttributes) : nullptr);
      }
    }
  }
  return pf::make<LWExternalCitation>(temp, final, record, scan.forceRenderAsFinal || old.renderAsFinal(),
                                      old.selfRemove(), old.dontEnclose(), old.suppressSuperscript(),
                                      old.identification());
}

// Handles four cases: a new section at the end, replacement of an existing one, removal in the
// middle and removal at the end. The last character of an existing section is kept or put back,
// because it separates the section from what follows or ends the text. The text must already hold
// its end-of-text character, since length - 1 is used as an index.
bool applyBibliography(LWString& string, const LWBibliographyScanApplication& scan,
                       const pf::AttributedString& bibliography, const pf::Ref<LWDocumentPart>& part,
                       LWTextLocation textLocation, bool justProbe) {
  pf::MutableAttributedString& text = *string.skankyGetMutableAttributedString();
  const pf::Ref<pf::StringObject> tag = pf::box("bibliography");
  const pf::Range section = LWAttributedStringBoundaries::rangeOfSectionWithTag(text, tag.get());
  const bool hasSection = !section.isNotFound() && section.length > 0;
  if (bibliography.length() == 0 && !hasSection) return false;
  // A probe does not compare contents: it is true as soon as there is a bibliography to write or
  // an old section to remove.
  if (justProbe) return true;
  const LWString::Modification modification(string);
  if (bibliography.length() > 0) {
    const uint32_t length = text.length();
    // The bibliography adopts the page and section attributes of the place where it will stand,
    // the old section's start or the end of the text.
    pf::Ref<pf::Dictionary> base = text.attributesAtIndex(hasSection ? section.location : length - 1);
    pf::Ref<pf::MutableAttributedString> bib = bibliography.mutableCopy();
    pf::Range all{0, bib->length()};
    matchPageRangingAttributesWithDict(*bib, dictionaryByExtractingPageRangingAttributes(*base), all);
    matchSectionRangingAttributesWithDict(*bib, dictionaryByExtractingSectionRangingAttributes(*base), all);
    // The tag on the whole text is what lets the next scan find this section and replace it.
    bib->addAttribute(kSectionTagKey, tag, all);
    if (!hasSection) {
      // With length 101 and no break at offset 99, the break goes in at 100 and the bibliography
      // at 101, still ahead of the end-of-text character; 40 characters of bibliography are
      // reported as 41.
      const uint32_t eot = length - 1;
      uint32_t inserted = 0;
      if (eot == 0 || !isSectionBreak(text.characterAtIndex(eot - 1))) {
        pf::AttributedString sectionBreak(pf::String::withCharacter(0xF502), dictionaryByRemovingInlineAttributes(*base, true));
        string.insertAttributedCharacters(sectionBreak, eot, true, false);
        inserted = 1;
      }
      string.insertAttributedCharacters(*bib, eot + inserted, true, false);
      string.synchronizeEOT(false, false);
      report(scan, part, textLocation, pf::Range{eot, 0}, int32_t(bib->length() + inserted));
    } else {
      // For a section of 20 at offset 50, 19 characters go. If 30 come in, the reported change is
      // 30 - 19 = 11 and the kept character moves from 69 to 80.
      string.removeCharactersInRange(pf::Range{section.location, section.length - 1}, true, false);
      string.insertAttributedCharacters(*bib, section.location, true, false);
      report(scan, part, textLocation, section, int32_t(bib->length()) - int32_t(section.length - 1));
    }
  } else if (section.location + section.length < text.length()) {
    // In the middle: its break stays, without the tag.
    pf::Ref<pf::MutableDictionary> attributes = text.attributesAtIndex(section.location)->mutableCopy();
    // With the tag left on, the next scan would still find this one character as a bibliography
    // section.
    attributes->removeObjectForKey(kSectionTagKey);
    pf::AttributedString lastCharacter(pf::String::withCharacter(text.characterAtIndex(section.location + section.length - 1)),
                                       attributes);
    string.removeCharactersInRange(section, true, false);
    string.insertAttributedCharacters(lastCharacter, section.location, true, false);
    report(scan, part, textLocation, section, 1 - int32_t(section.length));
  } else {
    // A section of length 1 is just its last character: nothing is removed, and the delta of 0 is
    // dropped by report.
    if (section.length > 1) string.removeCharactersInRange(pf::Range{section.location, section.length - 1}, true, false);
    string.synchronizeEOT(true, false);
    report(scan, part, textLocation, section, 1 - int32_t(section.length));
  }
  return true;
}

}  // namespace

// The flags bound the recursion: a cell is scanned without nested tables and a note without nested
// notes, so the deepest path is main text, cell, note, cell. A probe that returns true leaves
// index partway, so a caller that goes on to apply the same answers must put it back.
bool applyBibliographyScan(LWString& string, const LWBibliographyScanApplication& scan,
                           const pf::AttributedString* bibliography, bool digInNotes, bool digInTables,
                           const pf::Ref<LWDocumentPart>& documentPart, LWTextLocation textLocation, bool justProbe,
                           uint32_t& index) {
  bool changed = false;
  uint32_t position = 0;
  for (;;) {
    pf::MutableAttributedString& text = *string.skankyGetMutableAttributedString();
    const uint32_t stop = LWNextCitationStop(text, position, digInNotes, digInTables);
    if (stop == pf::NotFound) break;
    const char16_t c = text.characterAtIndex(stop);
    if (c == kTableCharacter) {
      // Held by reference, because removing the placeholder below drops the attribute that refers
      // to the table.
      pf::Ref<LWTable> table(dynamic_cast<LWTable*>(text.borrowedAttributeAtIndex(kInlineTableKey, stop)));
      pf::Ref<LWTable> copy;
      for (uint32_t i = 0; table && i < table->cells().size(); ++i) {
        const LWTextLocation cellLocation = LWTextLocationMakeTable(LWTextLocationRootOffset(textLocation) + stop, i, 0);
        if (!copy) {
          const pf::AttributedString* contents = table->cells()[i]->contents();
          if (!contents) continue;
          const uint32_t before = index;
          // Cells are first tried on a throwaway copy, so a table without differences is not
          // copied. An unchanged cell leaves index beyond its citations, ready for the next cell.
          pf::Ref<LWString> probe = LWString::wrapping(contents->mutableCopy(), true);
          if (!applyBibliographyScan(*probe, scan, nullptr, digInNotes, false, documentPart, cellLocation, true, index))
            continue;
          // The probe has used up answer elements: if it began at 4 and the cell's second citation
          // differs, index is now 6 and has to return to 4 for the real pass.
          index = before;
          if (justProbe) return true;
          // The table changes: a copy takes its place, once.
          copy = table->tableCopy();
          pf::Ref<pf::MutableDictionary> attributes = text.attributesAtIndex(stop)->mutableCopy();
          attributes->setObject(copy, kInlineTableKey);
          {
            const LWString::Modification modification(string);
            // One character replaces one, so later offsets hold and nothing is reported.
            string.removeCharactersInRange(pf::Range{stop, 1}, true, false);
            string.insertAttributedCharacters(
                pf::AttributedString(pf::String::withCharacter(kTableCharacter), attributes), stop, true, false);
          }
          changed = true;
        }
        // From the first differing cell on, cells are edited directly in the copy without a probe.
        pf::Ref<LWString> cell = LWString::wrapping(pf::Ref<pf::MutableAttributedString>(copy->cells()[i]->willChangeContents()), true);
        if (applyBibliographyScan(*cell, scan, nullptr, digInNotes, false, documentPart, cellLocation, justProbe, index))
          changed = true;
      }
      position = stop + 1;
    } else if (c == kNoteCharacter) {
      auto* note = dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, stop));
      if (note) {
        pf::Ref<LWNote> held(note);
        // Notes are edited in place, with no copy made. Locations start again at 0 because the
        // note is a document part of its own.
        LWString* noteString = lwStringWrapper(*note);
        if (noteString && applyBibliographyScan(*noteString, scan, nullptr, false, true,
                                                LWDocumentPart::documentPartWithNote(held),
                                                LWTextLocationMakePlain(0), justProbe, index)) {
          if (justProbe) return true;
          changed = true;
        }
      }
      position = stop + 1;
    } else {
      pf::Ref<LWExternalCitation> old(
          dynamic_cast<LWExternalCitation*>(text.borrowedAttributeAtIndex(kInlineExternalCitationKey, stop)));
      // A stop without a citation object takes no answer element, so index stays in step.
      if (!old) {
        position = stop + 1;
        continue;
      }
      // A citation can span several characters and is replaced as a whole; an empty range falls
      // back to the one character at the stop.
      pf::Range run = getCitationRangeAtOffset(text, stop);
      if (run.length == 0) run = pf::Range{stop, 1};
      pf::Ref<pf::Dictionary> runAttributes = text.attributesAtIndex(run.location);
      pf::Ref<LWExternalCitation> citation = rebuild(*old, scan, index, runAttributes.get());
      // Unchanged citations count too; skipping one would pair the later ones with the wrong
      // answers.
      ++index;
      pf::Ref<pf::AttributedString> newRun = citation->modelString(runAttributes.get());
      if (newRun->length() == run.length && citation->isDeeplyEqual(old.get(), false)) {
        position = run.location + run.length;
        continue;
      }
      if (justProbe) return true;
      {
        const LWString::Modification modification(string);
        string.removeCharactersInRange(run, true, false);
        string.insertAttributedCharacters(*newRun, run.location, true, false);
      }
      changed = true;
      report(scan, documentPart, textLocation, run, int32_t(newRun->length()) - int32_t(run.length));
      // Continuing after the new run keeps it from being visited again and given the next answer:
      // 9 characters written at 10 resume the walk at 19.
      position = run.location + newRun->length();
    }
  }
  // Comes after the loop, so the inserted bibliography is not scanned and its section is located
  // in the text with the new citations in place.
  if (bibliography && applyBibliography(string, scan, *bibliography, documentPart, textLocation, justProbe)) {
    if (justProbe) return true;
    changed = true;
  }
  return changed;
}
