/*
 * Finds lines of an earlier page plan that can be used again after the text has changed, so that
 * only the rest need laying out. Set-up turns the damage into stretches that pair old offsets with
 * new ones, unless refresh ranges are given, which are then consulted instead. A lookup rejects
 * damaged offsets, maps the others back to old offsets and moves a cursor (page, band, column,
 * line) through the plan to the line that starts exactly there. The cursor is kept between
 * lookups, so asking for lines in text order is the cheap case.
 */
#include "layout/layout/LWLineCache.h"

#include <algorithm>
#include "layout/layout/LWPlannedPage.h"
#include "foundation/containers/LWRefreshRangeArray.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

namespace {

// A column's start takes its secondary offset from its first line, since several lines can share
// one logical offset when some of them have no length.
LWLineOffset columnStart(const LWPlannedColumn* c) {
  const LWLineList& L = c->mainFrameLines();
  return LWLineOffset{c->logicalOffset(), L.empty() ? 0u : L.front()->secondaryOffset()};
}

// The end is exclusive. After a last line with length it is the next logical offset: a column at
// 100 of length 40 ends at {140, 0}. A last line of no length lies at that offset itself, so the
// end goes one secondary step past it: with secondary offset 2 it is {140, 3}, and the line still
// counts as inside.
LWLineOffset columnEnd(const LWPlannedColumn* c) {
  const LWLineList& L = c->mainFrameLines();
  if (L.empty()) return LWLineOffset{c->logicalOffset(), 0};
  const LWLayoutLine* last = L.back().get();
  return LWLineOffset{c->logicalOffset() + c->logicalLength(),
                      last->logicalLength() == 0 ? last->secondaryOffset() + 1 : 0u};
}

// The end of the plan's last column that holds lines.
LWLineOffset planEnd(const std::vector<pf::Ref<LWPlannedPage>>& pages) {
  for (auto p = pages.rbegin(); p != pages.rend(); ++p)
    for (auto f = (*p)->flachtas().rbegin(); f != (*p)->flachtas().rend(); ++f)
      for (auto c = (*f)->columns().rbegin(); c != (*f)->columns().rend(); ++c)
        if (!(*c)->mainFrameLines().empty()) return columnEnd(c->get());
  return LWLineOffset{};
}

}  // namespace

// With no parts given, the damage is treated as a single stretch and the plan as finished.
LWLineCacheImp::LWLineCacheImp(const LWTextModelDemage& d, LWRefreshRangeArray* refresh,
                               std::vector<pf::Ref<LWPlannedPage>> pages)
    : ownedPages_(std::move(pages)), pages_(ownedPages_) {
  setUp(d, refresh, false, {});
}

LWLineCacheImp::LWLineCacheImp(const LWTextModelDemage& d, LWRefreshRangeArray* refresh,
                               const std::vector<pf::Ref<LWPlannedPage>>* pagesBorrowed, bool unfinished,
                               const std::vector<LWTextModelDemage>& parts)
    : pages_(*pagesBorrowed) {
  setUp(d, refresh, unfinished, parts);
}

void LWLineCacheImp::setUp(const LWTextModelDemage& d, LWRefreshRangeArray* refresh, bool unfinished,
                           const std::vector<LWTextModelDemage>& parts) {
  unfinished_ = unfinished;
  // Kept in the plan's own (old) offsets, so a lookup may compare against it only after mapping
  // its offset back.
  if (unfinished) planEnd_ = planEnd(pages_);
  // Refresh ranges win over the damage record. No stretches are then built, and lookups use their
  // offsets unshifted; the same holds for a damage record whose flag is not 0.
  if (refresh) {
    refreshRanges_ = pf::Ref<LWRefreshRangeArray>(refresh);
  } else if (d.flag == 0) {
    uint32_t s = d.start > 0 ? static_cast<uint32_t>(d.start) : 0;
    uint32_t e = d.end > d.start ? static_cast<uint32_t>(d.end) : s;
    int64_t newEnd = static_cast<int64_t>(e) + d.delta;
    demageStart_ = s;
    // A delta that removes more than the damaged length cannot put the new end before the start.
    demageEnd_ = newEnd > s ? static_cast<uint32_t>(newEnd) : s;
    reveresedDelta_ = -d.delta;
    // The parts stand for the damage when they lie in it, in order and apart, and add up to its delta.
    int64_t through = 0;
    // The old end of the previous part, which the next part must start beyond; only the first part
    // may start right on it.
    uint32_t after = s;
    bool usable = parts.size() > 1;
    for (const LWTextModelDemage& p : parts) {
      if (!usable) break;
      if (p.start < int32_t(after) || p.end < p.start || p.end > int32_t(e) || (&p != &parts[0] && p.start == int32_t(after))) {
        usable = false;
        break;
      }
      // The deltas of the earlier parts shift this part's start, and its own delta shifts its end
      // as well. Parts 10 to 12 with delta 3 and 20 to 25 with delta -2 become new 10 to 15 and 23
      // to 26, with running deltas 3 and 1.
      const int64_t newStart = int64_t(p.start) + through;
      through += p.delta;
      const int64_t partNewEnd = int64_t(p.end) + through;
      if (partNewEnd < newStart) {
        usable = false;
        break;
      }
      stretches_.push_back({uint32_t(p.start), uint32_t(p.end), uint32_t(newStart), uint32_t(partNewEnd), through});
      after = uint32_t(p.end);
    }
    // The parts must also reach from the damage's start to its end; otherwise one stretch over the
    // whole damage replaces them. The test of usable comes first because the list may be empty
    // when it is false.
    if (!usable || through != d.delta || stretches_.front().oldStart != s || stretches_.back().oldEnd != e) {
      stretches_.clear();
      stretches_.push_back({s, e, s, demageEnd_, d.delta});
    }
  }
  start();
}

void LWLineCacheImp::start() {
  currPageIndex_ = 0;
  currPage_ = nullptr;
  currFlachta_ = nullptr;
  currColumn_ = nullptr;
  currLine_ = nullptr;
  if (!pages_.empty()) loadPage(0, false);
}

void LWLineCacheImp::loadPage(uint32_t i, bool last) {
  currPageIndex_ = i;
  currPage_ = pages_[i].get();
  const auto& F = currPage_->flachtas();
  currFlachta_ = nullptr;
  currColumn_ = nullptr;
  currLine_ = nullptr;
  // A page without bands leaves the cursor with no column or line and an empty span at the page's
  // offset; stepForward can still go on from here.
  if (F.empty()) {
    currColumnStartOffset_ = currColumnEndOffset_ = LWLineOffset{currPage_->logicalOffset(), 0};
    return;
  }
  loadFlachta(last ? static_cast<uint32_t>(F.size() - 1) : 0, last);
}

// The band must have at least one column, as one is loaded without a check.
void LWLineCacheImp::loadFlachta(uint32_t i, bool last) {
  currFlachtaIndex_ = i;
  currFlachta_ = currPage_->flachtas()[i].get();
  const auto& C = currFlachta_->columns();
  loadColumn(last ? static_cast<uint32_t>(C.size() - 1) : 0, last);
}

void LWLineCacheImp::loadColumn(uint32_t i, bool last) {
  currColumnIndex_ = i;
  currColumn_ = currFlachta_->columns()[i].get();
  currColumnStartOffset_ = columnStart(currColumn_);
  currColumnEndOffset_ = columnEnd(currColumn_);
  if (last) loadLastLine();
  else loadFirstLine();
}

void LWLineCacheImp::loadFirstLine() {
  const LWLineList& L = currColumn_->mainFrameLines();
  currLineIndex_ = 0;
  currLine_ = L.empty() ? nullptr : L.front().get();
  currLineOffset_ = currColumnStartOffset_;
}

void LWLineCacheImp::loadLastLine() {
  const LWLineList& L = currColumn_->mainFrameLines();
  if (L.empty()) {
    loadFirstLine();
    return;
  }
  currLineIndex_ = static_cast<uint32_t>(L.size() - 1);
  currLine_ = L.back().get();
  // Counted back from the column's end, so the lengths of the lines before it need not be added
  // up.
  currLineOffset_ = LWLineOffset{currColumnEndOffset_.logical - currLine_->logicalLength(), currLine_->secondaryOffset()};
}

// Moves to the next line, crossing columns, bands and pages and passing over columns without
// lines. When there is none it returns false and leaves the cursor where it was.
bool LWLineCacheImp::stepForward() {
  if (currColumn_) {
    const LWLineList& L = currColumn_->mainFrameLines();
    if (currLine_ && currLineIndex_ + 1 < L.size()) {
      currLineOffset_.logical += currLine_->logicalLength();
      currLine_ = L[++currLineIndex_].get();
      currLineOffset_.secondary = currLine_->secondaryOffset();
      return true;
    }
  }
  // The next column that holds lines, in this band, the next bands and the next pages.
  uint32_t p = currPageIndex_, f = currFlachta_ ? currFlachtaIndex_ : 0, c = currColumn_ ? currColumnIndex_ + 1 : 0;
  // The band and column indexes apply only to the page and band the cursor is in; each later one
  // is searched from 0.
  for (; p < pages_.size(); ++p, f = 0, c = 0) {
    const auto& F = pages_[p]->flachtas();
    for (; f < F.size(); ++f, c = 0) {
      const auto& C = F[f]->columns();
      for (; c < C.size(); ++c) {
        if (C[c]->mainFrameLines().empty()) continue;
        currPageIndex_ = p;
        currPage_ = pages_[p].get();
        currFlachtaIndex_ = f;
        currFlachta_ = F[f].get();
        loadColumn(c, false);
        return true;
      }
    }
  }
  return false;
}

// Unlike stepForward this stays within the column, and returns false at its first line.
bool LWLineCacheImp::stepBack() {
  if (!currLine_ || currLineIndex_ == 0) return false;
  const LWLineList& L = currColumn_->mainFrameLines();
  currLine_ = L[--currLineIndex_].get();
  // The previous line starts its own length before the current one: from 30, a previous line of
  // length 10 starts at 20.
  currLineOffset_ = LWLineOffset{currLineOffset_.logical - currLine_->logicalLength(), currLine_->secondaryOffset()};
  return true;
}

// True for an offset in a gap between two neighbouring pages. With one page ending at 100 and the
// next starting at 150, 120 is in the gap, but 150 is not.
bool LWLineCacheImp::betweenPages(uint32_t offset) const {
  auto it = std::lower_bound(pages_.begin(), pages_.end(), offset,
                             [](const pf::Ref<LWPlannedPage>& p, uint32_t o) { return p->logicalOffset() < o; });
  return it != pages_.begin() && it != pages_.end() && (*(it - 1))->logicalEnd() <= offset &&
         (*it)->logicalOffset() > offset;
}

// Brings the cursor to the column that holds the offset, not to the line. A column already loaded
// keeps its current line, which may lie before or after the offset, while a newly found one starts
// at its first line. On failure the cursor does not move.
bool LWLineCacheImp::loadColumnForOldOffset(LWLineOffset t) {
  if (currColumn_ && columnContains(t)) return true;
  // Pages are in text order: start one page before the first that begins at or after the offset and walk on
  // while pages still begin at or before it.
  auto it = std::lower_bound(pages_.begin(), pages_.end(), t.logical,
                             [](const pf::Ref<LWPlannedPage>& p, uint32_t o) { return p->logicalOffset() < o; });
  uint32_t p = static_cast<uint32_t>(it - pages_.begin());
  // The offset may lie inside the page before the one found: with pages at 0, 100 and 150, offset
  // 120 finds 150 and steps back to 100.
  if (p > 0) --p;
  for (; p < pages_.size() && pages_[p]->logicalOffset() <= t.logical; ++p) {
    const auto& F = pages_[p]->flachtas();
    for (uint32_t f = 0; f < F.size(); ++f) {
      const auto& C = F[f]->columns();
      for (uint32_t c = 0; c < C.size(); ++c) {
        const LWPlannedColumn* col = C[c].get();
        if (col->mainFrameLines().empty()) continue;
        if (!(columnStart(col) <= t && t < columnEnd(col))) continue;
        currPageIndex_ = p;
        currPage_ = pages_[p].get();
        currFlachtaIndex_ = f;
        currFlachta_ = F[f].get();
        loadColumn(c, false);
        return true;
      }
    }
  }
  return false;
}

bool LWLineCacheImp::overlapsStretch(size_t i, uint32_t s, uint32_t length) const {
  if (i >= stretches_.size()) return false;
  const Stretch& d = stretches_[i];
  uint64_t e = uint64_t(s) + length;
  // A pure insertion has no old length and damages only a line it falls strictly inside. For an
  // insertion at 50, a line from 40 to 60 overlaps, but lines from 40 to 50 and from 50 to 60 do
  // not.
  if (d.oldStart == d.oldEnd) return s < d.oldStart && e > d.oldStart;
  return s < d.oldEnd && e > d.oldStart;
}

bool LWLineCacheImp::touchesDeletedText(uint32_t s, uint32_t length, size_t stretch) const {
  // An old line after stretch `stretch` (SIZE_MAX: before the first) can reach into it only by starting in it, or
  // into the next one.
  const size_t next = stretch == SIZE_MAX ? 0 : stretch + 1;
  return (stretch != SIZE_MAX && overlapsStretch(stretch, s, length)) || overlapsStretch(next, s, length);
}

// Takes an offset in the new text and returns the old line that starts exactly there, or null when
// the line has to be built. The line still belongs to the plan.
LWLayoutLine* LWLineCacheImp::getLineAtOffset(LWLineOffset t) {
  size_t stretch = SIZE_MAX;
  if (refreshRanges_) {
    if (t.logical >= refreshRanges_->stringLength() || refreshRanges_->shouldRefreshLineAtOffset(t.logical))
      return nullptr;
  } else if (!stretches_.empty()) {
    // The last stretch that starts at or before the offset (in new offsets).
    auto after = std::upper_bound(stretches_.begin(), stretches_.end(), t.logical,
                                  [](uint32_t o, const Stretch& d) { return o < d.newStart; });
    if (after != stretches_.begin()) {
      const Stretch& d = *(after - 1);
      if (t.logical < d.newEnd) return nullptr;
      // Past the stretch, the old offset is the new one less all deltas so far: with 5 characters
      // inserted at 50, new offset 55 is old 50.
      t.logical = static_cast<uint32_t>(static_cast<int64_t>(t.logical) - d.deltaThrough);
    }
    stretch = after == stretches_.begin() ? SIZE_MAX : size_t(after - stretches_.begin()) - 1;
  }
  // The lines after an unfinished plan's end are still to be laid out for the first time.
  if (unfinished_ && !(t < planEnd_)) return nullptr;
  LWLayoutLine* found = nullptr;
  if (currLine_ && currLineOffset_ == t) {
    found = currLine_;
  } else {
    // Reading in text order usually needs just this one step. If the step lands elsewhere the
    // cursor stays there, and the search below starts from that place.
    if (currLine_ && currLineOffset_ < t && stepForward() && currLine_ && currLineOffset_ == t) {
      found = currLine_;
    } else if (!loadColumnForOldOffset(t)) {
      // An unfinished plan holds no lines between its laid-out pages and the pages that wait after them.
      if (betweenPages(t.logical)) return nullptr;
      pf::log("LWLineCacheImp: getLineAtOffset - couln't load right column for offset %d,%lu in page %u",
              static_cast<int32_t>(t.logical), static_cast<unsigned long>(t.secondary), currPageIndex_);
      return nullptr;
    } else {
      if (!currLine_) loadFirstLine();
      // Go back until the line starts at or before the offset, then forward until it starts at or
      // after it. An offset in the middle of a line matches nothing: with lines at 0 and 30,
      // offset 15 stops at 30 and gives null.
      while (currLine_ && t < currLineOffset_ && stepBack()) {}
      while (currLine_ && currLineOffset_ < t) {
        const LWLineList& L = currColumn_->mainFrameLines();
        if (currLineIndex_ + 1 >= L.size()) break;
        currLineOffset_.logical += currLine_->logicalLength();
        currLine_ = L[++currLineIndex_].get();
        currLineOffset_.secondary = currLine_->secondaryOffset();
      }
      if (currLine_ && currLineOffset_ == t) found = currLine_;
    }
  }
  // The start was already outside the damage, but the line's length may carry it into the next
  // stretch. The offset here is the old one, as the stretch bounds compared with it are.
  if (!found || (!stretches_.empty() && touchesDeletedText(t.logical, found->logicalLength(), stretch)))
    return nullptr;
  // A line whose start is outside the refresh ranges but which reaches into one is built again too.
  if (refreshRanges_ && found->logicalLength() > 1) {
    // The line's last character, held within the string: a line at 40 of length 10 is tested at
    // 49. A line of length 1 has the same first and last character, so it needs no test.
    const uint32_t last = std::min<uint32_t>(t.logical + found->logicalLength(), refreshRanges_->stringLength()) - 1;
    if (refreshRanges_->offsetToPointIndex(last) != refreshRanges_->offsetToPointIndex(t.logical)) return nullptr;
  }
  return found;
}
