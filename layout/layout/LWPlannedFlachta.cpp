/*
 * Splits a band into equal columns and evens out their heights. Balancing first picks the columns
 * and a target height, then balancing_startAtColumn() empties them into caches, and the lines,
 * notes and images are pushed back one by one, moving on to the next column when one refuses. The
 * balancing_ fields carry that state between calls, so the push methods need a started pass, and
 * balancing_finish() ends it. finalizeFlachta() then sets the final height of the columns and the
 * band.
 */
#include "layout/layout/LWPlannedFlachta.h"

#include <algorithm>
#include <cmath>

#include "layout/text/LWColumnFitting.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

// Rounded down to whole points and at least 1: a width of 500 with three columns and gutters of 20
// gives 460 / 3, so 153.
float LWPlannedFlachta::calculatedColumnWidth(const LWSectionSettings& s, float width) {
  int32_t n = std::max(1, s.columnCount);
  float w = std::floor((width - s.gutterWidth * static_cast<float>(n - 1)) / static_cast<float>(n));
  return std::max(1.0f, w);
}

// Order 1 mirrors the columns from the far edge: in a band of 500 with columns of 153 and gutters
// of 20, columns 0, 1 and 2 start at 347, 174 and 1.
float LWPlannedFlachta::columnPosition(uint32_t i, uint32_t n, float flachtaWidth, int32_t order, float w,
                                       float gutter) {
  float x = static_cast<float>(i) * (w + gutter);
  if (order == 1) x = flachtaWidth - x - w;
  (void)n;
  return x;
}

LWPlannedFlachta::LWPlannedFlachta(const LWSectionSettings& section, pf::Rect r, float s, float percent,
                                   float footDiv, float bottomDiv, float endDiv, bool isTop, bool isFirstOfSection,
                                   const std::vector<LWWrapZone>& pageZones)
    : section_(section), origin_(r.origin), boundingSize_(r.size), spaceAboveColumn_(s),
      isFirstOfSection_(isFirstOfSection) {
  // Columns that would be narrower than the minimum would run past the band's edge, and their text off the page:
  // the band holds as many as its width allows.
  int32_t n = LWColumnsThatFit(r.width(), section.columnCount, section.gutterWidth);
  if (n != LWClampColumnCount(section.columnCount))
    pf::log("LWPlannedFlachta: %d columns do not fit a band %g points wide; %d columns are used", section.columnCount,
            double(r.width()), n);
  // The copied settings take the count really used, so widths and positions worked out from them
  // agree with the columns that exist.
  section_.columnCount = n;
  float w = calculatedColumnWidth(section_, r.width());
  for (int32_t i = 0; i < n; ++i) {
    // Outside the top band the first column may give up all its lines; the other columns have to
    // keep some when a paragraph is pulled.
    auto c = pf::make<LWPlannedColumn>(pf::Size{w, r.height() - s}, percent, footDiv, bottomDiv, endDiv, isTop,
                                       !isTop && i == 0);
    if (!pageZones.empty()) {
      float x = columnPosition(static_cast<uint32_t>(i), static_cast<uint32_t>(n), r.width(), section_.columnOrder, w,
                               section_.gutterWidth);
      c->setWrappingZones(LWColumnZonesForRect(pageZones, pf::Rect(r.minX() + x, r.minY() + s, w, r.height() - s)));
    }
    columns_.push_back(c);
  }
}

// A blank band still has one column, of zero size, so that it can hold a logical offset.
LWPlannedFlachta::LWPlannedFlachta(uint32_t offset) : isBlank_(true) {
  columns_.push_back(pf::make<LWPlannedColumn>(pf::Size{0, 0}, 50.0f, 0.0f, 0.0f, 0.0f, false, false));
  columns_.front()->setNominalLogicalOffset(offset);
}

void LWPlannedFlachta::setNominalLogicalOffset(uint32_t offset) {
  for (auto& c : columns_) c->setNominalLogicalOffset(offset);
}

uint32_t LWPlannedFlachta::logicalLength() const {
  uint32_t n = 0;
  for (const auto& c : columns_) n += c->logicalLength();
  return n;
}

uint32_t LWPlannedFlachta::countLines() const {
  uint32_t n = 0;
  for (const auto& c : columns_) n += c->countLines();
  return n;
}

bool LWPlannedFlachta::hasNoteFrameOfNote(const LWLayoutNote* note) const {
  for (const auto& c : columns_)
    if (c->hasNoteFrameOfNote(note)) return true;
  return false;
}

bool LWPlannedFlachta::canAndShouldBalanceColumns() const {
  return !isBlank_ && section_.balanceColumns && columns_.size() > 1;
}

// Here c is the last column to share out. Columns up to the latest one ended by a column break
// stay as they are, and the range runs from there to the band's last column. An empty range means
// there is nothing to balance.
pf::Range LWPlannedFlachta::getRangeOfColumnsToBalanceAndCalculateHeight(float* height, uint32_t c) const {
  if (height) *height = 0;
  uint32_t n = static_cast<uint32_t>(columns_.size());
  if (n < 2 || !section_.balanceColumns || c >= n) return pf::Range{0, 0};
  uint32_t j = c;
  while (j > 0 && !columns_[j]->isTerminatedByColumnBreak()) --j;
  uint32_t first = columns_[j]->isTerminatedByColumnBreak() ? j + 1 : j;
  if (!(first < n - 1 && first <= c)) return pf::Range{0, 0};
  double sum = 0;
  for (uint32_t i = first; i <= c; ++i) sum += columns_[i]->columnStatus().fAdvance;
  // The content is spread over all columns from first on, filled or not: advances of 600 and 300
  // in a band of three give a target of 300.
  float H = static_cast<float>(std::ceil(sum / static_cast<double>(n - first)));
  const LWColumnStatus& sc = columns_[c]->columnStatus();
  if (!(H < sc.fHeight)) return pf::Range{0, 0};
  // With the last column in use, balancing goes ahead only if more than one line's height is still
  // free there.
  if (c == n - 1 && !(sc.fHeight - sc.fAdvance > columns_[first]->lastLineHeight())) return pf::Range{0, 0};
  if (height) *height = H;
  return pf::Range{first, n - first};
}

// Empties the columns from first on and prepares the first for refilling to height H. Here e is
// the offset just past the content, so the start follows from the length removed: 500 less 180
// gives 320.
uint32_t LWPlannedFlachta::balancing_startAtColumn(uint32_t first, float H, uint32_t e) {
  balancing_lineCache_.clear();
  balancing_lineOffsets_.clear();
  balancing_leftoverNoteFrames_.clear();
  balancing_leftoverEndnoteFrames_.clear();
  balancing_collectedNotes_.clear();
  balancing_removedInlines_.clear();
  uint32_t removed = 0;
  for (size_t i = first; i < columns_.size(); ++i) {
    removed += columns_[i]->removeAndCollectLines(balancing_lineCache_, balancing_collectedNotes_,
                                                  balancing_leftoverNoteFrames_, balancing_leftoverEndnoteFrames_);
    // The images of the lines taken out are placed again with them.
    columns_[i]->pullWrappableInlinesAfter(0, &balancing_removedInlines_);
  }
  // A note whose line is taken out is placed again whole after its line, so its frames in later columns of the
  // band (where it ran on) are not leftovers: only notes continued from before the balanced columns are.
  if (!balancing_collectedNotes_.empty()) {
    LWNoteFrameList keep;
    for (auto& f : balancing_leftoverNoteFrames_) {
      bool anchored = false;
      for (const auto& e : balancing_collectedNotes_)
        if (e.note.get() == f->note()) { anchored = true; break; }
      if (!anchored) keep.push_back(std::move(f));
    }
    balancing_leftoverNoteFrames_.swap(keep);
  }
  balancing_flachtaStartOffset_ = e - removed;
  uint32_t o = balancing_flachtaStartOffset_;
  for (const auto& l : balancing_lineCache_) {
    balancing_lineOffsets_.push_back(o);
    o += l->logicalLength();
  }
  balancing_columnIndex_ = first;
  balancing_currColumn_ = columns_[first].get();
  balancing_columnHeight_ = H;
  // Read before the height is lowered to H: lines may then round past H but not past the column's
  // former height.
  balancing_maxAdvanceAllowed_ = balancing_currColumn_->columnStatus().fHeight;
  balancing_currColumn_->setColumnHeight(H);
  balancing_currColumn_->setIgnoreLimitationFit(true);
  balancing_currColumn_->setRoundToLastLineHeight(true);
  if (first == columns_.size() - 1) balancing_currColumn_->setForceAcceptLines(true);
  lfo_cursor_ = 0;
  return removed;
}

void LWPlannedFlachta::bi_nextColumn() {
  if (balancing_columnIndex_ + 1 < columns_.size()) {
    const LWColumnStatus& s = balancing_currColumn_->columnStatus();
    // If the band's first column ran over the target, the later ones get its height rounded up, so
    // 300.4 becomes 301.
    if (balancing_columnIndex_ == 0 && s.fAdvance > s.fHeight) {
      float r = std::round(s.fAdvance);
      balancing_columnHeight_ = r < s.fAdvance ? r + 1 : r;
    }
    balancing_currColumn_->setRoundToLastLineHeight(false);
    ++balancing_columnIndex_;
    balancing_currColumn_ = columns_[balancing_columnIndex_].get();
    balancing_currColumn_->setColumnHeight(balancing_columnHeight_);
    balancing_currColumn_->setIgnoreLimitationFit(true);
    balancing_currColumn_->setRoundToLastLineHeight(false);
    if (balancing_columnIndex_ + 1 == columns_.size()) {
      // The last column takes all that remains.
      balancing_currColumn_->setForceAcceptLines(true);
    }
  } else {
    // No column is left, so the last one must accept everything; this is what ends the retry loop
    // for note chunks.
    balancing_currColumn_->setForceAcceptLines(true);
  }
}

void LWPlannedFlachta::pushChunkRetrying(LWLineChunk* chunk, LWLayoutNote* note, bool first, int32_t position,
                                         bool firstEndnote, uint32_t offset, uint32_t noteIndex) {
  while (!balancing_currColumn_->pushNoteChunk(chunk, note, first, position, firstEndnote, offset, noteIndex))
    bi_nextColumn();
}

// Lays an old frame in again chunk by chunk, as it may now break across columns at other places.
// Each chunk brings its own offset, and just the first one can carry the marks for the start of
// the note or of the endnotes.
void LWPlannedFlachta::bi_pushPlannedNoteFrame(LWPlannedNoteFrame* frame) {
  uint32_t off = frame->logicalOffset();
  bool first = true;
  for (const auto& chunk : frame->chunks()) {
    pushChunkRetrying(chunk.get(), frame->note(), first && frame->isFirstFrameInNote(), frame->notePosition(),
                      first && frame->isFirstEndnoteFrame(), off, frame->noteIndex());
    off += chunk->logicalLength();
    first = false;
  }
}

void LWPlannedFlachta::balancing_pushLeftoverNoteFrames() {
  for (const auto& f : balancing_leftoverNoteFrames_) bi_pushPlannedNoteFrame(f.get());
}

void LWPlannedFlachta::balancing_pushLeftoverEndNoteFrames() {
  for (const auto& f : balancing_leftoverEndnoteFrames_) bi_pushPlannedNoteFrame(f.get());
}

// Finds the cached line at exactly offset L and secondary offset S, or null if none starts there.
// The search resumes at the last position, so lookups in reading order take few steps. With lines
// at 0, 12 and 30, asking for 20 stops at the second and answers null.
LWLayoutLine* LWPlannedFlachta::balancing_lineForOffset(uint32_t L, uint32_t S) {
  size_t n = balancing_lineCache_.size();
  if (n == 0) return nullptr;
  auto before = [&](size_t i) {  // (L, S) lies before line i
    uint32_t o = balancing_lineOffsets_[i], s = balancing_lineCache_[i]->secondaryOffset();
    return L < o || (L == o && S < s);
  };
  auto at = [&](size_t i) {
    return balancing_lineOffsets_[i] == L && balancing_lineCache_[i]->secondaryOffset() == S;
  };
  size_t i = std::min(lfo_cursor_, n - 1);
  if (before(i)) {
    while (i > 0 && before(i)) --i;
  } else {
    while (i + 1 < n && !before(i + 1) && !at(i)) ++i;
  }
  lfo_cursor_ = i;
  return at(i) ? balancing_lineCache_[i].get() : nullptr;
}

// On refusal the next column becomes current but the line is not placed; the caller has to offer
// it again. Once a line is in, its footnotes and bottom notes follow at once and may run into
// later columns, where the next line then goes.
bool LWPlannedFlachta::balancing_tryToPushLine(LWLayoutLine* line, uint32_t offset, uint32_t flags) {
  if (!balancing_currColumn_->tryToPushLine(line, offset, balancing_maxAdvanceAllowed_, flags)) {
    bi_nextColumn();
    return false;
  }
  for (const auto& e : line->getLineNotes()) {
    if (!e.note || e.note->stream()->notePosition() == kLWNotePositionEndnote) continue;
    LWChunkList chunks = e.note->grabLastNoteChunkCache();
    uint32_t off = 0;
    bool first = true;
    for (const auto& chunk : chunks) {
      pushChunkRetrying(chunk.get(), e.note.get(), first, e.note->stream()->notePosition(), false, off, e.noteIndex);
      off += chunk->logicalLength();
      first = false;
    }
  }
  return true;
}

void LWPlannedFlachta::balancing_addWrappableInline(LWWrapableInlineElement* e, bool rtl) {
  while (!balancing_currColumn_->addWrapableInline(e, rtl)) bi_nextColumn();
}

// Switches the special fitting rules off in all columns and releases the cached lines and frames.
// Column heights stay at the balancing target until finalizeFlachta() sets them.
void LWPlannedFlachta::balancing_finish() {
  for (auto& c : columns_) {
    c->setForceAcceptLines(false);
    c->setIgnoreLimitationFit(false);
    c->setRoundToLastLineHeight(false);
  }
  balancing_lineCache_.clear();
  balancing_lineOffsets_.clear();
  balancing_leftoverNoteFrames_.clear();
  balancing_leftoverEndnoteFrames_.clear();
  balancing_collectedNotes_.clear();
  balancing_removedInlines_.clear();
  balancing_currColumn_ = nullptr;
}

// Compact shrinks the band to its tallest column, rounded up: 700 high with 20 above, columns of
// 310.2 and 298 give 311 and a band of 331. The answer tells whether height was saved, so full is
// computed before the band's height changes.
bool LWPlannedFlachta::finalizeFlachta(bool compact) {
  float full = boundingSize_.height - spaceAboveColumn_;
  if (compact) {
    float H = 0;
    for (const auto& c : columns_) H = std::max(H, c->columnStatus().fAdvance);
    H = std::ceil(H);
    for (auto& c : columns_) c->setColumnHeight(H);
    boundingSize_.height = H + spaceAboveColumn_;
    return H < full;
  }
  for (auto& c : columns_) c->setColumnHeight(full);
  return false;
}
