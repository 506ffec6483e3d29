#pragma once
// Running note numbering during layout: the next number of each note stream, with one stored state that
// look-aheads roll back to.
#include <utility>
#include <vector>
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWLayoutProtocols.h"
#include "platform/foundation/Object.h"

class LWNoteState final : public pf::Object {
 public:
  LWNoteState() = default;
  LWNoteState(const LWNoteState& other) : pf::Object(), current_(other.current_), stored_(other.stored_) {}

  void reset() { current_.clear(); stored_.clear(); }
  // The next number of the stream, stepped.
  uint32_t stepNote(const LWLayoutNoteStream* stream);
  // Steps through the notes of a line; YES when every number the line shows is still right.
  bool stepThroughNotes(const LWLineNotes& notes, bool stampOffset, uint32_t lineOffset);
  // Steps back over notes taken out of columns.
  void stepBackThroughNotes(const LWLineNotes& notes);
  void storeState() { stored_ = current_; }
  void restoreState() { current_ = stored_; }
  void startNewPageAndStoreState() { storeState(); }
  void startNewSectionAndStoreState() { storeState(); }
  void startNewPageRangeAndStoreState() { storeState(); }
  uint32_t countForStream(const LWLayoutNoteStream* stream) const;

 private:
  uint32_t& slot(const LWLayoutNoteStream* stream);
  std::vector<std::pair<const LWLayoutNoteStream*, uint32_t>> current_, stored_;
};
