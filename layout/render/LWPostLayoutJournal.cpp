#include "layout/render/LWPostLayoutJournal.h"

#include "layout/render/LWCitationMap.h"
#include "layout/render/LWXRefMap.h"
#include "model/citations/LWExternalCitation.h"

void LWPostLayoutJournal::replay(LWXRefMap& xrefMap, LWCitationMap& citationMap, uint32_t pageOffset, uint32_t from,
                                 const std::function<bool(const LWLayoutNote*)>& playsNote) const {
  const int64_t delta = int64_t(pageOffset) - int64_t(pageOffset_);
  // What is being left out: a note's calls (from its setCurrentNote to the one that ends it), a table's calls on
  // either map (from entering to exiting it).
  bool skipNote = false, skipTable = false, skipCitationTable = false;
  for (const Entry& e : entries_) {
    const uint32_t offset = e.moves ? uint32_t(int64_t(e.offset) + delta) : e.offset;
    const LWTextLocation location =
        e.moves ? LWTextLocationMakeByOffsettingEnclosingOffset(e.location, int32_t(delta)) : e.location;
    const bool before = e.moves && offset < from;
    switch (e.call) {
      case Call::kNote:
        if (e.note) skipNote = playsNote && !playsNote(e.note);
        if (!skipNote) xrefMap.setCurrentNote(e.note, e.text, location);
        if (!e.note) skipNote = false;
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
      case Call::kCitationNote: citationMap.enterNoteAtTextLocation(location); break;
      case Call::kCitationExitNote: citationMap.exitNote(); break;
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
