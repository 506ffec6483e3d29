#pragma once
// The moves of text offsets that relayouts handed to the pages they kept after their change, held once for all of
// them: each relayout that keeps pages after its change adds one move (every offset at or after the end of the
// change, in the offsets before it, moves by the change's delta). A page or page model remembers how many moves it
// has taken and takes the later ones when it is next read, so a keystroke that keeps thousands of pages writes none
// of them. Pages and models that a run makes or sets take the run's own move as taken; pages a run replaced leave
// the journal (`kDetached`) and never move again. A move may also renumber the notes of the pages it reaches (notes
// added or removed before them): the pages' lines and note frames show the new numbers once read.
#include <cstdint>
#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "platform/foundation/Object.h"

class LWOffsetMoves final : public pf::Object {
 public:
  struct Move {
    uint32_t movedFrom;
    int32_t delta;
    LWNoteNumberShifts renumbered;
  };
  // The count a page that left the journal holds.
  static constexpr uint32_t kDetached = UINT32_MAX;

  uint32_t count() const { return uint32_t(moves_.size()); }
  void add(uint32_t movedFrom, int32_t delta, LWNoteNumberShifts renumbered = {}) {
    moves_.push_back(Move{movedFrom, delta, std::move(renumbered)});
  }
  const Move& at(uint32_t i) const { return moves_[i]; }

  // An offset taken from the move at `from` on to the last: each move whose start it reaches moves it.
  // The note shifts of the moves that reach it (and whose ends it stays before, once moved) are added to
  // `renumbered` when given.
  uint32_t follow(uint32_t offset, uint32_t from, LWNoteNumberShifts* renumbered = nullptr) const {
    for (uint32_t i = from; i < moves_.size(); i++)
      if (offset >= moves_[i].movedFrom) {
        offset = uint32_t(int64_t(offset) + moves_[i].delta);
        if (renumbered)
          for (const LWNoteNumberShift& shift : moves_[i].renumbered)
            if (offset < shift.until) LWAddNoteNumberShifts(*renumbered, {shift});
      }
    return offset;
  }

 private:
  std::vector<Move> moves_;
};
