#pragma once
// A paragraph's tab stops flattened for the line setter: one record per stop, in position order, telling how far
// the next stop lies from the pen, what kind of stop it is, which leader fills its gap and, for the stops that
// move the paragraph's start (combo and indent tabs), where the following lines start.
//
// Combo tabs come in pairs (a combo-margin and a combo-indent next to each other). A pair whose margin comes first
// becomes one combo-indent record whose next-line start is the margin; a pair whose indent comes first gives the
// indent record (its next-line start set by the margin that follows) plus a record for the margin stop. Broken
// pairings (two margins or two indents in a row, a margin with nothing before it) never reach outside the records.

#include <cstdint>
#include <vector>

class LWTabGroup;

class LWEffectiveTabs {
 public:
  struct Record {
    float position;
    float nextLineStart;
    char16_t alignmentCharacter;
    int32_t kind;
    int32_t leader;
  };

  // Leader pseudo-glyphs drawn by the tab-leader drawing; kLeaderNone also stands for "no leader".
  static constexpr uint16_t kLeaderNone = 0xFFF4;
  // The pseudo-glyph of a leader kind (0 none .. 6 ellipsis); kLeaderNone for any other.
  static uint16_t leaderGlyph(int32_t leader);

  // startMargin and firstLineIndent are the paragraph's as stored; a hanging indent (start margin beyond the first
  // line indent) adds an implicit stop at the start margin. tabs may be null.
  LWEffectiveTabs(float startMargin, float firstLineIndent, const LWTabGroup* tabs);

  // The width from pen to the first stop lying more than 0.001 beyond it, or -1 when there is none or it lies at or
  // beyond the frame's end. Out: the next-line start (kinds combo-margin, combo-indent and indent; else -1), the
  // leader's pseudo-glyph, the stop's kind (2, regular, when none applies) and its alignment character.
  float getTabWidth(float pen, float* nextLineStart, uint16_t* glyphID, float frameWidth, int32_t* tabType,
                    char16_t* alignmentCharacter) const;

  const std::vector<Record>& records() const { return records_; }
  uint32_t size() const { return static_cast<uint32_t>(records_.size()); }

 private:
  std::vector<Record> records_;
};
