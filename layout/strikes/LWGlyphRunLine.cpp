/*
 * Sets a sequence of glyph runs as one line: it measures them, puts them in visual order on a
 * shared baseline and draws them with their spelling marks. The constructor measures at once, and
 * layout() relies on the descent found there, so changed runs need calculateMeasures() before
 * layout(). The runs stay stored in logical order; reordering touches their positions alone.
 */
#include "layout/strikes/LWGlyphRunLine.h"

#include <algorithm>

#include "layout/bidi/LWReorderElements.h"
#include "layout/strikes/LWDrawingUtilities.h"

namespace {

std::vector<pf::Ref<LWStrike>> asStrikes(std::vector<pf::Ref<LWCGStrike>> runs) {
  return std::vector<pf::Ref<LWStrike>>(std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
}

}  // namespace

LWGlyphRunLine::LWGlyphRunLine(std::vector<pf::Ref<LWCGStrike>> runs, pf::Range logicalRange, bool rtl)
    : LWContainerStrike(asStrikes(std::move(runs)), logicalRange), rtl_(rtl) {
  calculateMeasures();
}

LWGlyphRunLine::~LWGlyphRunLine() = default;

// A raised run adds its shift to the ascent and a lowered one to the descent: ascent 10 with shift
// 3 gives 13, drawn descent 3 with shift -2 gives 5. Both start from 0, so a line without runs
// measures 0 by 0.
void LWGlyphRunLine::calculateMeasures() {
  float width = 0;
  ascent_ = descent_ = 0;
  for (const pf::Ref<LWStrike>& s : strikes()) {
    auto* run = static_cast<const LWCGStrike*>(s.get());
    width += run->advance().width;
    ascent_ = std::max(ascent_, run->fontMetrics().ascent + std::max(0.0f, run->baselineShift()));
    descent_ = std::max(descent_, run->drawnDescent() - std::min(0.0f, run->baselineShift()));
  }
  setSize({width, ascent_ + descent_});
}

void LWGlyphRunLine::layout() {
  const auto& runs = strikes();
  std::vector<int16_t> levels;
  levels.reserve(runs.size());
  for (const pf::Ref<LWStrike>& s : runs) levels.push_back(static_cast<const LWCGStrike*>(s.get())->dirLevel());
  std::vector<uint32_t> order(runs.size());
  if (!runs.empty()) ReorderElements(levels.data(), order.data(), uint32_t(runs.size()));
  float x = 0;
  for (uint32_t index : order) {
    runs[index]->translateTo(x, descent_);
    x += runs[index]->advance().width;
  }
  // Comes last because the marks take their extents from the carets of the runs just placed.
  if (spellingMarks_) spellingMarks_->layout(*this);
}

LWCharacterEdge LWGlyphRunLine::hitTestStrike(pf::Point point, bool adjustForClick) const {
  // The point's own y is replaced by the baseline's, so a click above or below a short run still
  // finds it.
  LWCharacterEdge edge = LWContainerStrike::hitTestStrike({point.x, origin().y + descent_}, adjustForClick);
  if (!LWCharacterEdgeIsNotFound(edge)) return edge;
  const float x = point.x - origin().x;
  // For range {10, 4} running left to right, a miss on the left answers {10, leading} and one on
  // the right {14, trailing}; right to left swaps the sides.
  const bool startSide = rtl_ ? x >= advance().width / 2 : x < advance().width / 2;
  return startSide ? LWCharacterEdge{logicalOffset(), true}
                   : LWCharacterEdge{logicalOffset() + strikeLogicalLength(), false};
}

void LWGlyphRunLine::drawStrike(pf::GraphicsContext& context, const pf::Rect& dirty, const LWDrawingOptions& options) {
  LWContainerStrike::drawStrike(context, dirty, options);
  if (options.onScreen && spellingMarks_) {
    context.saveGState();
    context.translate(origin().x, origin().y);
    // Ascent 12 and descent 4 give marks from y 2 with height 10.
    spellingMarks_->drawMarks(context, {0, descent_ / 2}, ascent_ * 2 / 3 + descent_ / 2);
    context.restoreGState();
  }
}

void LWGlyphRunLine::setSpellingMarks(pf::Ref<LWSpellingMarkArray> marks) { spellingMarks_ = std::move(marks); }

void LWGlyphRunLine::clearSpellingMarksRendering() {
  spellingMarks_ = nullptr;
  LWContainerStrike::clearSpellingMarksRendering();
}
