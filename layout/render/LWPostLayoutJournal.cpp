/*
 * Moves a recorded page's calls to where the page now stands and feeds them to the two maps in
 * recorded order. fixAnchorsOutside runs once after the walk and clears the moves mark of notes
 * anchored elsewhere; replay then reads the entries without changing them, so one journal can be
 * played after many relayouts. Both methods rely on the order of entries, since an opening entry
 * governs what follows until its closing one.
 */
#include "layout/render/LWPostLayoutJournal.h"

#include "layout/render/LWCitationMap.h"
#include "layout/render/LWXRefMap.h"
#include "model/citations/LWExternalCitation.h"

// The range is half open: for a page at [1000, 1500), anchors at 980 and at 1500 are both fixed.
// Marks are only cleared here, never set.
void LWPostLayoutJournal::fixAnchorsOutside(uint32_t begin, uint32_t end) {
  bool outside = false;
  for (Entry& e : entries_) {
    if (e.call == Call::kNote) {
      const uint32_t anchor = LWTextLocationRootOffset(e.location);
      outside = e.note && (anchor < begin || anchor >= end);
      if (outside) e.moves = false;
    } else if (e.call == Call::kCitationNote && outside) {
      // A citation entry carries no note of its own, so it takes the verdict of the note entry
      // before it; the closing entry, with a null note, resets that verdict.
      e.moves = false;
    }
  }
}

void LWPostLayoutJournal::replay(LWXRefMap& xrefMap, LWCitationMap& citationMap, uint32_t pageOffset, uint32_t from,
                                 const std::function<bool(const LWLayoutNote*)>& playsNote) const {
  // Signed, because a page can move back: recorded at 1000 and now at 940, delta is -60 and an
  // offset of 1010 plays as 950.
  const int64_t delta = int64_t(pageOffset) - int64_t(pageOffset_);
  // What is being left out: a note's calls (from its setCurrentNote to the one that ends it), a table's calls on
  // either map (from entering to exiting it).
  bool skipNote = false, skipTable = false, skipCitationTable = false;
  for (const Entry& e : entries_) {
    const uint32_t offset = e.moves ? uint32_t(int64_t(e.offset) + delta) : e.offset;
    const LWTextLocation location =
        e.moves ? LWTextLocationMakeByOffsettingEnclosingOffset(e.location, int32_t(delta)) : e.location;
    // Compared after moving, as from is an offset in the current text. Entries that do not move
    // are never left out by this test, and with from at 0 none is.
    const bool before = e.moves && offset < from;
    switch (e.call) {
      case Call::kNote:
        if (e.note) skipNote = playsNote && !playsNote(e.note);
        if (!skipNote) xrefMap.setCurrentNote(e.note, e.text, location);
        // Cleared only after the test above, so the closing call of a skipped note is left out too
        // and the map sees no unmatched end.
        if (!e.note) skipNote = false;
        continue;
      // A note's citations are played or left out with the note, never by where its anchor stands.
      case Call::kCitationNote:
        if (!skipNote) citationMap.enterNoteAtTextLocation(location);
        continue;
      case Call::kCitationExitNote:
        if (!skipNote) citationMap.exitNote();
        continue;
      case Call::kEnterTable:
        if (!skipNote && !skipTable) skipTable = before;
        if (!skipNote && !skipTable) xrefMap.enterTableAtOffset(offset);
        continue;
      case Call::kExitTable:
        if (!skipNote && !skipTable) xrefMap.exitTable();
        skipTable = false;
        continue;
      case Call::kCitationTable:
        if (!skipNote && !skipCitationTable) skipCitationTable = before;
        if (!skipNote && !skipCitationTable) citationMap.enterTableAtOffset(offset);
        continue;
      case Call::kCitationExitTable:
        if (!skipNote && !skipCitationTable) citationMap.exitTable();
        skipCitationTable = false;
        continue;
      default: break;
    }
    // Cell entries keep an index in offset, so they must be recorded with moves false, or delta
    // would be added to the index.
    if (skipNote || before) continue;
    switch (e.call) {
      case Call::kEnterCell:
        if (!skipTable) xrefMap.enterCellAtIndex(offset);
        break;
      case Call::kTarget:
        if (!skipTable) xrefMap.kambeaTarget(e.rendering, e.owner.get(), offset);
        break;
      case Call::kReference:
        if (!skipTable) xrefMap.kambeaReference(e.rendering, e.owner.get(), e.text, offset);
        break;
      case Call::kCitationCell:
        if (!skipCitationTable) citationMap.enterCellAtIndex(offset);
        break;
      case Call::kCitation:
        if (!skipCitationTable) citationMap.addCitation(static_cast<LWExternalCitation*>(e.owner.get()), offset);
        break;
      default: break;
    }
  }
}
