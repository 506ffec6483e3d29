#pragma once
// Puts the spelling marks of a stretch of text onto its laid-out lines at once, without laying anything out again:
// the misspelled runs of the text (its "characterSpellingKey" attribute) become the mark arrays of the lines that
// show them, found through a container provider, and the lines whose marks changed are redrawn in the views that
// show them. Setting or clearing a mark therefore costs the lines of one paragraph, never a layout run.
//
// Where the text is not laid out (no container shows an offset) the walk stops; the attribute stays and the next
// layout draws those marks from it.

#include <cstdint>
#include <vector>

#include "editors/text/LWStrikeContainerProvider.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWLineStrike;
class LWSpellingMarkArray;

class LWSpellingMarkRenderer final : public pf::Object {
 public:
  // The lines of range of text, found through the provider. Provider and text are borrowed: the renderer does its
  // work while the caller holds both.
  LWSpellingMarkRenderer(LWStrikeContainerProvider* borrowedProvider, const pf::AttributedString& borrowedText,
                         pf::Range range);

  // Takes the marks off every line of the range.
  void removeRenderingAndInvalidate();
  // Gives the lines of the range a mark under every misspelled run.
  void renderMarks();
  // Has the views redraw every line whose marks changed (once per line).
  void redrawChangedLines();
  // The lines whose marks were changed so far.
  size_t changedLineCount() const { return changed_.size(); }


 private:
  // Marks one misspelled range on its lines.
  void markRange(pf::Range range);
  // The line that shows offset n (continuing from the current container); false when none does.
  bool walkToLine(uint32_t n);
  void forgetWalk();
  void noteChanged();
  void finishLine();

  LWStrikeContainerProvider* borrowedProvider_;
  const pf::AttributedString* borrowedText_;
  pf::Range range_;

  const LWStrikeBox* currStrikeContainer_ = nullptr;
  pf::Range currStrikeContainerRange_{0, 0};
  LWLineStrike* currLineStrike_ = nullptr;
  size_t currLineIndex_ = 0;
  pf::Ref<LWSpellingMarkArray> currLineMarks_;
  pf::Range currLineStrikeRange_{0, 0};
  // What of the container's offset correction is left for the marks' offsets (all of it on a line that starts at
  // the text's start, none on the others).
  uint32_t offsetCorrection_ = 0;

  struct ChangedLine {
    const LWStrikeBox* container;
    size_t index;
    bool operator==(const ChangedLine&) const = default;
  };
  std::vector<ChangedLine> changed_;
};
