#include "layout/render/LWPostLayoutJournal.h"

#include "layout/render/LWCitationMap.h"
#include "layout/render/LWXRefMap.h"
#include "model/citations/LWExternalCitation.h"

void LWPostLayoutJournal::replay(LWXRefMap& xrefMap, LWCitationMap& citationMap, uint32_t pageOffset) const {
  const int64_t delta = int64_t(pageOffset) - int64_t(pageOffset_);
  for (const Entry& e : entries_) {
    const uint32_t offset = e.moves ? uint32_t(int64_t(e.offset) + delta) : e.offset;
    const LWTextLocation location = e.location;
    switch (e.call) {
      case Call::kNote: xrefMap.setCurrentNote(e.note, e.text, location); break;
      case Call::kEnterTable: xrefMap.enterTableAtOffset(offset); break;
      case Call::kEnterCell: xrefMap.enterCellAtIndex(offset); break;
      case Call::kExitTable: xrefMap.exitTable(); break;
      case Call::kTarget: xrefMap.kambeaTarget(e.rendering, e.owner.get(), offset); break;
      case Call::kReference: xrefMap.kambeaReference(e.rendering, e.owner.get(), e.text, offset); break;
      case Call::kCitationNote: citationMap.enterNoteAtTextLocation(location); break;
      case Call::kCitationExitNote: citationMap.exitNote(); break;
      case Call::kCitationTable: citationMap.enterTableAtOffset(offset); break;
      case Call::kCitationCell: citationMap.enterCellAtIndex(offset); break;
      case Call::kCitationExitTable: citationMap.exitTable(); break;
      case Call::kCitation:
        citationMap.addCitation(static_cast<LWExternalCitation*>(e.owner.get()), offset);
        break;
    }
  }
}
