/*
 * Walks the laid-out lines of a text range from front to back and rewrites the mark array each
 * line carries. Removing and rendering both go through walkToLine, which keeps the current
 * container and line as shared state, so offsets in the same container need no new provider
 * lookup. Touched lines collect in changed_, and redrawChangedLines later turns that list into
 * view rects. Rendering adds to the array a line already has, so old marks disappear only if the
 * removing pass runs first.
 */
#include "editors/text/LWSpellingMarkRenderer.h"

#include <algorithm>

#include "editing/LWSpellingMarks.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWSuperContainer.h"
#include "layout/strikes/LWDrawingUtilities.h"

LWSpellingMarkRenderer::LWSpellingMarkRenderer(LWStrikeContainerProvider* borrowedProvider,
                                               const pf::AttributedString& borrowedText, pf::Range range)
    : borrowedProvider_(borrowedProvider), borrowedText_(&borrowedText), range_(range) {}

// Both passes start from this empty state, so their first walkToLine has to ask the provider, and
// no container or line pointer is carried from one pass into the next.
void LWSpellingMarkRenderer::forgetWalk() {
  currStrikeContainer_ = nullptr;
  currStrikeContainerRange_ = {0, 0};
  currLineStrike_ = nullptr;
  currLineMarks_ = nullptr;
  currLineStrikeRange_ = {0, 0};
}

bool LWSpellingMarkRenderer::walkToLine(uint32_t n) {
  // Only an offset at or past the container's end causes a new lookup, so within one walk the
  // offsets must not go back in front of the container.
  if (!currStrikeContainer_ || n >= currStrikeContainerRange_.max()) {
    currStrikeContainer_ = borrowedProvider_ ? borrowedProvider_->strikeContainerProviderGetContainerForOffset(n)
                                             : nullptr;
    if (!currStrikeContainer_) return false;
    currStrikeContainerRange_ = currStrikeContainer_->logicalRange();
  }
  uint32_t correction = 0;
  int32_t lengthCorrection = 0;
  const LWContainerLine found = currStrikeContainer_->lineStrikeAtOffset(n, correction, lengthCorrection);
  if (!found) return false;
  // The line's range in the text: a line that starts after the text's start takes the correction off its start;
  // the first line keeps it for the offsets of its marks.
  uint32_t start = currStrikeContainerRange_.location + found.lineOffset;
  // With a container at 100, a line offset of 20 and a correction of 3, the line starts at 117 and
  // its marks are not shifted. A line at 0 stays at 0 and leaves the 3 for offsetCorrection_.
  if (start != 0) {
    start -= std::min(start, correction);
    correction = 0;
  }
  // Signed 64-bit arithmetic lets a negative correction larger than the line end in length 0
  // instead of a huge unsigned value.
  const int64_t length = int64_t(found.line->logicalLength()) + lengthCorrection;
  currLineStrikeRange_ = {start, uint32_t(std::max<int64_t>(length, 0))};
  offsetCorrection_ = correction;
  currLineStrike_ = LWLineStrikeOfLine(found.line);
  currLineIndex_ = found.index;
  return true;
}

void LWSpellingMarkRenderer::noteChanged() {
  // A line can be cleared by one pass and marked by the other; the search keeps it in the list
  // once.
  const ChangedLine line{currStrikeContainer_, currLineIndex_};
  if (std::find(changed_.begin(), changed_.end(), line) == changed_.end()) changed_.push_back(line);
}

void LWSpellingMarkRenderer::removeRenderingAndInvalidate() {
  forgetWalk();
  const uint32_t end = range_.max();
  for (uint32_t n = range_.location; n < end;) {
    if (!walkToLine(n)) break;
    if (currLineStrike_ && currLineStrike_->spellingMarks()) {
      currLineStrike_->setSpellingMarks(nullptr);
      currLineStrike_->layout();
      noteChanged();
    }
    if (currLineStrikeRange_.max() <= n) break;  // a line that does not move the walk on ends it
    n = currLineStrikeRange_.max();
  }
  forgetWalk();
}

void LWSpellingMarkRenderer::renderMarks() {
  forgetWalk();
  if (range_.length == 0) return;
  for (uint32_t from = range_.location; from < range_.max();) {
    const pf::Range rest{from, range_.max() - from};
    const pf::Range run = LWSpellingMarks::getNextMispelledRangeInRange(*borrowedText_, rest);
    if (run.location == pf::NotFound || run.length == 0) break;
    markRange(run);
    from = run.max();
  }
  finishLine();
  forgetWalk();
}

// Runs when the walk leaves a line and once after the last run, so several misspelled runs on one
// line cost a single layout.
void LWSpellingMarkRenderer::finishLine() {
  if (currLineStrike_ && currLineMarks_) {
    currLineStrike_->layout();
    noteChanged();
  }
  currLineMarks_ = nullptr;
}

void LWSpellingMarkRenderer::markRange(pf::Range range) {
  const uint32_t end = range.max();
  for (uint32_t n = range.location; n < end;) {
    if (!currLineStrike_ || n >= currLineStrikeRange_.max() || n < currLineStrikeRange_.location) {
      finishLine();
      if (!walkToLine(n)) {
        currLineStrike_ = nullptr;
        return;
      }
    }
    const uint32_t lineEnd = currLineStrikeRange_.max();
    if (lineEnd <= n) return;  // a line that does not move the walk on ends it
    if (currLineStrike_) {
      if (!currLineMarks_) {
        currLineMarks_ = pf::Ref<LWSpellingMarkArray>(currLineStrike_->spellingMarks());
        if (!currLineMarks_) currLineMarks_ = pf::make<LWSpellingMarkArray>();
      }
      const uint32_t lineStart = currLineStrikeRange_.location;
      const uint32_t from = std::max(range.location, lineStart), to = std::min(end, lineEnd);
      currLineMarks_->addMark(from - lineStart + offsetCorrection_, to - lineStart + offsetCorrection_);
      // The line keeps the array; it is laid out again with its new mark when the line is finished.
      currLineStrike_->setSpellingMarks(currLineMarks_);
    }
    n = lineEnd;
  }
}

// The list holds plain container pointers, so this has to run while those containers still exist.
void LWSpellingMarkRenderer::redrawChangedLines() {
  // One rect per view, around all its changed lines: one redraw of each page however many lines changed.
  std::vector<std::pair<LWRenderView*, pf::Rect>> rects;
  for (const ChangedLine& line : changed_) {
    const LWStrikeBox& box = *line.container;
    if (line.index >= box.lines().size()) continue;
    pf::Point origin{0, box.lineBottom(line.index)};
    LWRenderView* view = box.getViewTranslation(origin);
    if (!view) continue;
    const pf::Rect rect(origin.x, origin.y, box.getBounds().width, box.heightOf(line.index));
    auto at = std::find_if(rects.begin(), rects.end(), [&](const auto& r) { return r.first == view; });
    if (at == rects.end())
      rects.emplace_back(view, rect);
    else
      at->second = at->second.unionWith(rect);
  }
  for (const auto& [view, rect] : rects) view->setNeedsDisplayInRect(rect);
  changed_.clear();
}
