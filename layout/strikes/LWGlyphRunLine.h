#pragma once
// A line made of glyph-run strikes: the runs in logical order, placed left to right in visual order on one
// baseline. Inline text segments (titles, citations, links) lay their text out as one such line.

#include <vector>

#include "layout/strikes/LWCGStrike.h"
#include "layout/strikes/LWContainerStrike.h"

class LWSpellingMarkArray;

class LWGlyphRunLine final : public LWContainerStrike {
 public:
  LWGlyphRunLine(std::vector<pf::Ref<LWCGStrike>> runs, pf::Range logicalRange, bool rtl);
  ~LWGlyphRunLine() override;

  bool lineIsRTL() const { return rtl_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  // Height of the baseline above the line's bottom.
  float baseline() const { return descent_; }

  // Width: the runs' advances; height: the largest ascent and descent.
  void calculateMeasures() override;
  // Runs in visual order from x 0, on the baseline; then the spelling marks.
  void layout() override;
  // By x: the run under the point answers; beside every run, the nearer end of the line (its start on the line's
  // start side).
  LWCharacterEdge hitTestStrike(pf::Point point, bool adjustForClick) const override;
  // Runs, then (on screen) the spelling marks.
  void drawStrike(pf::GraphicsContext& context, const pf::Rect& dirty, const LWDrawingOptions& options) override;
  void setSpellingMarks(pf::Ref<LWSpellingMarkArray> marks);
  LWSpellingMarkArray* spellingMarks() const { return spellingMarks_.get(); }
  void clearSpellingMarksRendering() override;

 private:
  bool rtl_;
  float ascent_ = 0, descent_ = 0;
  pf::Ref<LWSpellingMarkArray> spellingMarks_;
};
