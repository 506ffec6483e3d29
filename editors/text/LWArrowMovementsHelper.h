#pragma once
// Moves a caret visually through laid-out lines: one character to the right or left on the screen whatever the
// writing direction, one line up or down, one word to the right or left, to the ends of a line and by paragraphs.
// It reads the geometry of the lines its owner hands it (text lines and table bands of the render tree), reports
// when a move would leave the text before its first or after its last line, and answers a location inside a table
// cell when a move enters a table band. It keeps nothing between moves.
//
// Offsets: every move takes and answers model offsets (of the owner's string). A line numbers its characters in its
// container: model offset m is line offset m + offsetCorrection - containerOffset.

#include <cstdint>

#include "editing/model/LWStringModel.h"
#include "foundation/geometry/LWCharacterEdge.h"
#include "foundation/text/LWTextLocation.h"
#include "layout/render/LWStrikeBox.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "platform/foundation/Object.h"

class LWLineStrike;
class LWTableRenderLine;

// Whether a word starting with the character counts for word moves (letters, digits, the ampersand, ideographs, the
// object runs and the image character) or, forDeletion, for word deletion (letters, digits and the ampersand).
bool LWIsWordFormingCharacter(char16_t c, bool forDeletion);

// What the helper asks of whoever moves with it: the string whose characters it reads and the laid-out line that
// holds a model offset, with the offset of that line's container and the two corrections of the container.
class LWArrowMovementsHelperOwner {
 public:
  virtual ~LWArrowMovementsHelperOwner() = default;
  virtual LWPlainStringModel* plainStringModel() = 0;
  // No line when the offset is not laid out now.
  virtual LWContainerLine getLineAtOffset(uint32_t offset, uint32_t& containerOffset, uint32_t& offsetCorrection,
                                          int32_t& lengthCorrection) = 0;
};

class LWArrowMovementsHelper final : public pf::Object {
 public:
  // Direction codes of the moves.
  enum : int32_t { kRight = 1, kLeft = 2, kUp = 3, kDown = 4 };

  explicit LWArrowMovementsHelper(LWArrowMovementsHelperOwner* owner) : owner_(owner) {}
  LWArrowMovementsHelperOwner* owner() const { return owner_; }

  // A laid-out line as the moves read it.
  struct Line {
    LWLayoutLine* line = nullptr;
    LWLineStrike* strike = nullptr;      // a text line
    LWTableRenderLine* table = nullptr;  // a table band
    uint32_t lineOffset = 0;             // its first character, in line offsets
    uint32_t length = 0;                 // characters, in line offsets
    uint32_t containerOffset = 0, offsetCorrection = 0;
    int32_t lengthCorrection = 0;
    bool rtl = false;

    // Model offsets: where the line starts, how long it is there, and the offset after it (where the next starts).
    uint32_t modelStart() const;
    uint32_t modelLength() const;
    uint32_t modelEnd() const { return modelStart() + modelLength(); }
    uint32_t toLineOffset(uint32_t modelOffset) const;
    uint32_t toModelOffset(uint32_t lineOffset) const;
    LWCharacterEdge toLine(LWCharacterEdge e) const { return {toLineOffset(e.fOffset), e.fLeadingEdge}; }
    LWCharacterEdge toModel(LWCharacterEdge e) const { return {toModelOffset(e.fOffset), e.fLeadingEdge}; }
  };
  // The line that holds the model offset; no line (line null) when none is laid out.
  Line lineAtOffset(uint32_t offset) const;

  // The character rectangles of a line, in line offsets, left to right.
  pf::Ref<LWCharacterRectsArray> getCharacterRectsForLine(const Line& line) const;
  // The rectangles of the words of the line that holds an offset, in model offsets, left to right.
  pf::Ref<LWCharacterRectsArray> getLineWordCharacterRectsAtOffset(uint32_t offset) const;

  LWTextLocationEdge moveCharacterEdgeRight(LWCharacterEdge edge, bool& didStepOut) const;
  LWTextLocationEdge moveCharacterEdgeLeft(LWCharacterEdge edge, bool& didStepOut) const;
  LWTextLocationEdge moveCharacterEdgeUp(LWCharacterEdge edge, bool& didStepOut) const;
  LWTextLocationEdge moveCharacterEdgeDown(LWCharacterEdge edge, bool& didStepOut) const;
  // One of the four by direction code; another code answers the edge itself.
  LWTextLocationEdge moveCharacterEdge(LWCharacterEdge edge, int32_t direction, bool& didStepOut) const;
  // directionHintOn with goUp: the line to go on to when the word is not on this line (keeps a move across lines of
  // different directions going one way).
  LWTextLocationEdge moveCharacterEdgeOneWordRight(LWCharacterEdge edge, bool directionHintOn, bool goUp,
                                                   bool& didStepOut) const;
  LWTextLocationEdge moveCharacterEdgeOneWordLeft(LWCharacterEdge edge, bool directionHintOn, bool goUp,
                                                  bool& didStepOut) const;
  LWCharacterEdge moveCharacterEdgeOneParagraphDown(LWCharacterEdge edge, bool& didStepOut) const;
  LWCharacterEdge moveCharacterEdgeOneParagraphUp(LWCharacterEdge edge, bool& didStepOut) const;
  LWCharacterEdge moveCharacterEdgeToLineEdgeRight(LWCharacterEdge edge) const;
  LWCharacterEdge moveCharacterEdgeToLineEdgeLeft(LWCharacterEdge edge) const;
  // Where a move enters a table band: the cell the move reaches (hit-tested at the side it comes from), at the
  // cell's start going forward and its last character going backward. position: the x of the move up or down.
  LWTextLocationEdge getTextLocationEdgeForMovement(int32_t direction, const Line& tableLine, float position,
                                                    bool goingForward) const;

 private:
  uint32_t textLength() const;
  // The line after (before) the one given: none past the text's ends.
  Line nextLine(const Line& line) const { return lineAtOffset(line.modelEnd()); }
  Line previousLine(const Line& line) const;
  LWTextLocationEdge moveOneCharacter(LWCharacterEdge edge, bool right, bool& didStepOut) const;
  LWTextLocationEdge moveOneWord(LWCharacterEdge edge, bool right, bool directionHintOn, bool goUp,
                                 bool& didStepOut) const;
  LWCharacterEdge moveToLineEdge(LWCharacterEdge edge, bool right) const;
  // A word move that found nothing on its line goes on in another one.
  LWTextLocationEdge continueWordMove(const Line& line, bool right, bool up, bool& didStepOut, bool& restart,
                                      LWCharacterEdge& restartEdge) const;

  LWArrowMovementsHelperOwner* owner_;  // not retained
};
