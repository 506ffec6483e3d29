#pragma once
// The forward walk over a document's main text and, in place of each note character, the text of that note: the
// search shared by the finders of the next citation, the next inline image and the like.
#include <cstdint>

#include "editing/LWEditAttributedStringAdditions.h"
#include "foundation/text/LWTextLocation.h"
#include "model/notes/LWNote.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWTextLocationQueries.h"

// Finds the next element from `start` in `part` (the main column, or a note whose hint is its note character's
// location) and on into the rest of the main text and its notes. `search(text, from)` answers the next candidate
// location in one text, or the not-found location; `accept(text, location)` answers the element's length there,
// 0 for a candidate that is not one. The found location goes to `found`, its length to `length` and its part to
// `foundPart`; false when there is none. Each pass moves at least one character on, so the walk ends.
template <class Search, class Accept>
bool LWFindNextInDocumentParts(const pf::AttributedString& root, LWTextLocation start, const LWDocumentPart& part,
                               pf::Ref<LWDocumentPart>* foundPart, const Search& search, const Accept& accept,
                               LWTextLocation& found, uint32_t& length) {
  auto isFound = [](LWTextLocation l) { return LWTextLocationRootOffset(l) != 0x7FFFFFFF; };
  if (foundPart) *foundPart = nullptr;
  pf::Ref<LWNote> note;
  LWTextLocation notePosition = LWTextLocationMakePlain(0);
  LWTextLocation main = LWTextLocationMakePlain(0);
  if (part.type() == LWDocumentPart::kDPNote && part.note()) {
    note = pf::Ref<LWNote>(part.note());
    notePosition = start;
    main = part.noteTextLocationHint();
  } else if (part.isMainColumn()) {
    main = start;
  }
  const uint32_t rootLength = root.length();
  for (;;) {
    if (note) {
      const pf::AttributedString* text = note->text();
      const LWTextLocation candidate = text ? search(*text, notePosition) : LWTextLocationMakeNotFound();
      if (!isFound(candidate)) {
        note = nullptr;
        main = LWTextLocationStepOneCharacter(main);
        continue;
      }
      if (const uint32_t n = accept(*text, candidate)) {
        if (foundPart) *foundPart = LWDocumentPart::documentPartWithNote(note, main);
        found = candidate;
        length = n;
        return true;
      }
      notePosition = LWTextLocationStepOneCharacter(candidate);
      continue;
    }
    if (!isFound(main) || LWTextLocationRootOffset(main) >= rootLength) break;
    const LWTextLocation nextNote = searchForNextNoteStartingAt(root, main, nullptr, false);
    const LWTextLocation candidate = search(root, main);
    if (!isFound(nextNote) && !isFound(candidate)) break;
    if (isFound(nextNote) && (!isFound(candidate) || LWTextLocationsCompareStrict(nextNote, candidate) < 0)) {
      note = noteAtTextLocation(root, nextNote);
      main = nextNote;
      notePosition = LWTextLocationMakePlain(0);
      if (!note) main = LWTextLocationStepOneCharacter(nextNote);
      continue;
    }
    if (const uint32_t n = accept(root, candidate)) {
      if (foundPart) *foundPart = LWDocumentPart::mainColumnPart();
      found = candidate;
      length = n;
      return true;
    }
    main = LWTextLocationStepOneCharacter(candidate);
  }
  return false;
}
