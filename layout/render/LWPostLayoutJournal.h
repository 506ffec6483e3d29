#pragma once
// What the post-layout pass recorded while it walked one page: every call the page's lines and note frames made on
// the cross-reference map and the citation map, in order. A later pass over a plan that kept the page (its lines
// are the same objects) plays the calls again with the page's main-text offsets moved by as much as the page moved,
// instead of reading its lines: the maps come out as a walk would make them.
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCitationMap;
class LWExternalCitation;
class LWLayoutNote;
class LWXRefMap;
class LWXRefTargetRendering;

class LWPostLayoutJournal final : public pf::Object {
 public:
  enum class Call : uint8_t {
    kNote,             // LWXRefMap::setCurrentNote
    kEnterTable,       // LWXRefMap::enterTableAtOffset
    kEnterCell,        // LWXRefMap::enterCellAtIndex
    kExitTable,        // LWXRefMap::exitTable
    kTarget,           // LWXRefMap::kambeaTarget
    kReference,        // LWXRefMap::kambeaReference
    kCitationNote,     // LWCitationMap::enterNoteAtTextLocation
    kCitationExitNote, // LWCitationMap::exitNote
    kCitationTable,    // LWCitationMap::enterTableAtOffset
    kCitationCell,     // LWCitationMap::enterCellAtIndex
    kCitationExitTable,// LWCitationMap::exitTable
    kCitation,         // LWCitationMap::addCitation
  };
  struct Entry {
    explicit Entry(Call c) : call(c) {}
    Call call;
    // The offset (or a note's anchor) is one of the main text: it moves with the page. (A pass whose note numbers
    // depend on other pages keeps no journals.)
    bool moves = false;
    uint32_t offset = 0;  // offset or cell index
    LWTextLocation location = LWTextLocationMakePlain(0);
    LWXRefTargetRendering* rendering = nullptr;
    const LWLayoutNote* note = nullptr;
    pf::Ref<pf::Object> owner;  // keeps the rendering or the citation alive
    pf::String text;            // a reference's unique id, a note's number
  };

  // Main-text offset of the page when it was walked.
  explicit LWPostLayoutJournal(uint32_t pageOffset) : pageOffset_(pageOffset) {}
  void add(Entry entry) { entries_.push_back(std::move(entry)); }
  bool isEmpty() const { return entries_.empty(); }
  size_t count() const { return entries_.size(); }
  // Whether the page numbers lines or starts a section: the line numbering must read its bands again.
  bool numbersLines() const { return numbersLines_; }
  void setNumbersLines(bool b) { numbersLines_ = b; }
  // Once the page is walked: the anchors of its notes whose references stand outside [begin, end) of the main text
  // (an endnote's, a continued footnote's) do not move with the page; they are played as recorded.
  void fixAnchorsOutside(uint32_t begin, uint32_t end);
  // Plays the calls again for the page now at pageOffset. With from, only what lies from that main-text offset on
  // (the page's first part is recorded by pages laid out before it): main-text records before it and tables that
  // start before it are left out, and so are the notes playsNote answers false for.
  void replay(LWXRefMap& xrefMap, LWCitationMap& citationMap, uint32_t pageOffset, uint32_t from = 0,
              const std::function<bool(const LWLayoutNote*)>& playsNote = nullptr) const;

 private:
  uint32_t pageOffset_;
  bool numbersLines_ = true;
  std::vector<Entry> entries_;
};
