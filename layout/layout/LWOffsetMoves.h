#pragma once
// The moves of text offsets that relayouts handed to the pages they kept after their change, held once for all of
// them: each relayout that keeps pages after its change adds one move (every offset at or after the end of the
// change, in the offsets before it, moves by the change's delta). A page or page model remembers how many moves it
// has taken and takes the later ones when it is next read, so a keystroke that keeps thousands of pages writes none
// of them. Pages and models that a run makes or sets take the run's own move as taken; pages a run replaced leave
// the journal (`kDetached`) and never move again. A move may also renumber the notes of the pages it reaches (notes
// added or removed before them): the pages' lines and note frames show the new numbers once read. A move may also
// hand the pages it reaches the endnotes of the run that made it (endnotes added, removed or renumbered before
// them): their saved engine states then count the endnotes that run met.
#include <cstdint>
#include <vector>

#include "layout/layout/LWEndnoteArray.h"
#include "layout/layout/LWLayoutProtocols.h"
#include "platform/foundation/Object.h"

// The endnotes a run met through the pages it kept (null: the pages' own), and how many more than the pages'
// states counted before it they count.
struct LWMovedEndnotes {
  pf::Ref<LWEndnoteArray> array;
  int32_t countDelta = 0;
};

class LWOffsetMoves final : public pf::Object {
 public:
  using Endnotes = LWMovedEndnotes;
  struct Move {
    uint32_t movedFrom;
    int32_t delta;
    LWNoteNumberShifts renumbered;
    Endnotes endnotes;
  };
  // The count a page that left the journal holds.
  static constexpr uint32_t kDetached = UINT32_MAX;

  uint32_t count() const { return uint32_t(moves_.size()); }
  void add(uint32_t movedFrom, int32_t delta, LWNoteNumberShifts renumbered = {}, Endnotes endnotes = {}) {
    moves_.push_back(Move{movedFrom, delta, std::move(renumbered), std::move(endnotes)});
  }
  const Move& at(uint32_t i) const { return moves_[i]; }

  // An offset taken from the move at `from` on to the last: each move whose start it reaches moves it.
  // The note shifts of the moves that reach it (and whose ends it stays before, once moved) are added to
  // `renumbered` when given; the endnotes of the last that hands any over to `endnotes`, their count deltas added;
  // `moved` set when a move of a non-zero delta reached it (moves that add up to nothing still moved it).
  uint32_t follow(uint32_t offset, uint32_t from, LWNoteNumberShifts* renumbered = nullptr,
                  Endnotes* endnotes = nullptr, bool* moved = nullptr) const {
    for (uint32_t i = from; i < moves_.size(); i++)
      if (offset >= moves_[i].movedFrom) {
        offset = uint32_t(int64_t(offset) + moves_[i].delta);
        if (moved && moves_[i].delta != 0) *moved = true;
        if (renumbered)
          for (const LWNoteNumberShift& shift : moves_[i].renumbered)
            if (offset < shift.until) LWAddNoteNumberShifts(*renumbered, {shift});
        if (endnotes && moves_[i].endnotes.array) {
          endnotes->array = moves_[i].endnotes.array;
          endnotes->countDelta += moves_[i].endnotes.countDelta;
        }
      }
    return offset;
  }

 private:
  std::vector<Move> moves_;
};
