#pragma once
// The external citations of a document in reading order, each with where it stands (main text, table cell, or
// inside a note at the note's anchor), collected by the post-layout pass. Note frames are walked after the lines of
// their column, so records arrive nearly but not wholly in order; the map keeps them sorted as they come, starting
// each search at the last insertion.
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/Object.h"

class LWExternalCitation;
class LWPostLayoutJournal;

struct LWCitationMapRecord {
  pf::Ref<LWExternalCitation> citation;
  LWTextLocation location;        // in the main text; for a citation in a note, the note's anchor
  LWTextLocation locationInNote;  // inside the note's text (all zero outside notes)
  bool inNote = false;
};

// Record order: by location, a citation in a note after one at its anchor, citations in one note by their place
// in it. Two main-text citations at one location are equal (0); that is logged.
int32_t LWCitationMapRecordsCompare(const LWCitationMapRecord& a, const LWCitationMapRecord& b);

class LWCitationMap final : public pf::Object {
 public:
  LWCitationMap();

  void addCitation(LWExternalCitation* citation, uint32_t offset);
  void enterNoteAtTextLocation(LWTextLocation location);
  void exitNote();
  void enterTableAtOffset(uint32_t offset);
  // Throws NSInternalInconsistencyException outside a table.
  void enterCellAtIndex(uint32_t index);
  void exitTable();
  void insertRecord(LWCitationMapRecord record);
  // While set, every recording call is also written to the journal (null: none).
  void setJournal(LWPostLayoutJournal* journal) { journal_ = journal; }

  const std::vector<pf::Ref<LWExternalCitation>>& citations() const;
  bool hasUnverifiedCitations() const;
  const std::vector<LWCitationMapRecord>& records() const { return records_; }
  uint32_t recordCount() const { return uint32_t(records_.size()); }
  size_t physicalSize() const { return records_.capacity(); }
  bool hasSameCitationsAsOtherMap(const LWCitationMap* other) const;

 private:
  std::vector<LWCitationMapRecord> records_;
  uint32_t insertionLocation_ = 0;
  mutable std::vector<pf::Ref<LWExternalCitation>> cache_citations_;
  mutable bool cache_citationsValid_ = false;
  mutable bool cache_hasUnverified_valid_ = false, cache_hasUnverified_ = false;
  bool inNote_ = false;
  LWPostLayoutJournal* journal_ = nullptr;
  LWTextLocation noteTextLocation_;
  LWTextLocation textLocation_;
};
