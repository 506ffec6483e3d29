#include "editing/LWTextDemage.h"

#include <algorithm>
#include "platform/foundation/Range.h"

void LWTextDemage::clear() {
  elements_.clear();
  cosmeticActive_ = false;
  cosmeticRange_ = pf::Range{};
}

void LWTextDemage::record(pf::Range range, int32_t delta) {
  if (cosmeticActive_) {
    cosmeticActive_ = false;
    elements_.push_back({cosmeticRange_.location, cosmeticRange_.max(), 0});
  }
  elements_.push_back({range.location, range.max(), delta});
  journal(range.location, range.max(), delta);
}

void LWTextDemage::journal(uint32_t start, uint32_t end, int32_t delta) {
  ++changeSerial_;
  if (!keepsJournal_ || prepending_ || !journalComplete_) return;
  if (journal_.size() >= kJournalLimit) {
    journal_.clear();
    journalComplete_ = false;
    return;
  }
  journal_.push_back({start, end, delta});
}

void LWTextDemage::setKeepsJournal(bool keep) {
  keepsJournal_ = keep;
  journal_.clear();
  journalComplete_ = keep;
}

bool LWTextDemage::takeJournal(std::vector<LWTextDemageElement>& changes) {
  changes = std::move(journal_);
  journal_.clear();
  const bool complete = journalComplete_;
  journalComplete_ = keepsJournal_;
  return complete;
}

void LWTextDemage::cosmeticChangeInRange(pf::Range range) {
  journal(range.location, range.max(), 0);
  if (elements_.empty()) {
    if (!cosmeticActive_) {
      cosmeticActive_ = true;
      cosmeticRange_ = range;
      return;
    }
    if (cosmeticRange_ == range) return;
  }
  record(range, 0);
}

void LWTextDemage::addDemage(const LWDemageRecord& r) {
  if (!r.parts.empty() && !r.isCosmetic) {
    // Each stretch in the offsets just before it, after the stretches before it changed.
    int64_t shift = 0;
    for (const LWDemagePart& p : r.parts) {
      const int64_t start = int64_t(p.start) + shift;
      record(pf::Range{uint32_t(start), p.end >= p.start ? p.end - p.start : 0}, p.delta);
      shift += p.delta;
    }
    return;
  }
  pf::Range range{r.start, r.end >= r.start ? r.end - r.start : 0};
  if (r.delta != 0) record(range, r.delta);
  else if (r.isCosmetic) cosmeticChangeInRange(range);
  else changeInRange(range);
}

void LWTextDemage::prependDemage(const LWDemageRecord& r) {
  if (r == LWDemageRecord{}) return;
  std::vector<LWTextDemageElement> since = std::move(elements_);
  const bool cosmetic = cosmeticActive_;
  const pf::Range cosmeticRange = cosmeticRange_;
  clear();
  // What is put back was journaled when it happened.
  prepending_ = true;
  addDemage(r);
  if (cosmetic) cosmeticChangeInRange(cosmeticRange);
  for (const LWTextDemageElement& e : since) record(pf::Range{e.start, e.end - e.start}, e.delta);
  prepending_ = false;
}

namespace {

// The elements folded so far: old text [start, end) became [start, end + delta). A later position maps back through
// this one region instead of through every earlier element, so folding n elements costs n steps.
struct Fold {
  uint32_t start;
  uint32_t end;
  int64_t delta;

  uint32_t mapStart(uint32_t p) const {
    if (p <= start) return p;
    int64_t newEnd = int64_t(end) + delta;
    if (int64_t(p) < newEnd) return start;
    return uint32_t(int64_t(p) - delta);
  }
  uint32_t mapEnd(uint32_t p) const {
    if (p <= start) return p;
    int64_t newEnd = int64_t(end) + delta;
    if (int64_t(p) < newEnd) return end;
    return uint32_t(int64_t(p) - delta);
  }
  void add(const LWTextDemageElement& e) {
    uint32_t s = mapStart(e.start), t = mapEnd(e.end);
    start = std::min(start, s);
    end = std::max(end, t);
    delta += e.delta;
  }
};

// The elements folded into separate regions, in text order: old text [start, end) became [start, end + delta),
// moved by the deltas of the regions before it; an element that meets or touches regions merges with them. An
// element after every region (as a pass over the text records them) folds in one step; any other walks the
// regions, and past kMaxRegions they are given up for their envelope, so folding n elements never costs n².
struct Regions {
  static constexpr size_t kMaxRegions = 4096;
  std::vector<LWDemagePart> parts;
  int64_t total = 0;  // the deltas of all regions

  void add(const LWTextDemageElement& e) {
    const int64_t s = e.start, t = std::max(e.end, e.start);
    if (parts.empty() || s > int64_t(parts.back().end) + total) {
      parts.push_back({uint32_t(s - total), uint32_t(t - total), e.delta});
      total += e.delta;
      return;
    }
    if (parts.size() > kMaxRegions) collapse();
    // The first region whose new end reaches s, the last whose new start is at or before t.
    size_t first = parts.size(), last = 0;
    int64_t before = 0, beforeFirst = 0, throughLast = 0;
    bool any = false;
    for (size_t i = 0; i < parts.size(); ++i) {
      const int64_t newStart = int64_t(parts[i].start) + before;
      const int64_t newEnd = int64_t(parts[i].end) + before + parts[i].delta;
      if (newStart > t) {
        if (first == parts.size()) {
          first = i;
          beforeFirst = before;
        }
        break;
      }
      if (newEnd >= s) {
        if (!any) {
          first = i;
          beforeFirst = before;
          any = true;
        }
        last = i;
        throughLast = before + parts[i].delta;
      }
      before += parts[i].delta;
    }
    if (!any) {
      // In the gap before region `first` (or after the last one).
      if (first == parts.size()) beforeFirst = before;
      parts.insert(parts.begin() + std::ptrdiff_t(first),
                   LWDemagePart{uint32_t(s - beforeFirst), uint32_t(t - beforeFirst), e.delta});
    } else {
      const int64_t firstNewStart = int64_t(parts[first].start) + beforeFirst;
      const int64_t lastNewEnd = int64_t(parts[last].end) + throughLast;
      LWDemagePart merged;
      merged.start = s < firstNewStart ? uint32_t(s - beforeFirst) : parts[first].start;
      merged.end = t > lastNewEnd ? uint32_t(t - throughLast) : parts[last].end;
      int64_t delta = e.delta;
      for (size_t i = first; i <= last; ++i) delta += parts[i].delta;
      merged.delta = int32_t(delta);
      parts.erase(parts.begin() + std::ptrdiff_t(first) + 1, parts.begin() + std::ptrdiff_t(last) + 1);
      parts[first] = merged;
    }
    total += e.delta;
  }

  void collapse() {
    LWDemagePart whole{parts.front().start, parts.back().end, int32_t(total)};
    parts.assign(1, whole);
  }
};

}  // namespace

void LWTextDemage::translate(uint32_t* start, uint32_t* end, size_t level) const {
  if (level == 0 || elements_.empty()) return;
  level = std::min(level, elements_.size());
  Fold f{elements_[0].start, elements_[0].end, elements_[0].delta};
  for (size_t i = 1; i < level; ++i) f.add(elements_[i]);
  *start = f.mapStart(*start);
  *end = f.mapEnd(*end);
}

pf::Range LWTextDemage::getDemageRange(int32_t* delta, bool* isCosmetic) const {
  if (cosmeticActive_) {
    *delta = 0;
    *isCosmetic = true;
    return cosmeticRange_;
  }
  *isCosmetic = false;
  if (elements_.empty()) {
    *delta = 0;
    return pf::Range{};
  }
  Fold f{elements_[0].start, elements_[0].end, elements_[0].delta};
  for (size_t i = 1; i < elements_.size(); ++i) f.add(elements_[i]);
  *delta = int32_t(f.delta);
  return pf::Range{f.start, f.end - f.start};
}

LWDemageRecord LWTextDemage::getDemage() const {
  LWDemageRecord r;
  pf::Range range = getDemageRange(&r.delta, &r.isCosmetic);
  r.start = range.location;
  r.end = range.max();
  if (!r.isCosmetic && elements_.size() > 1) {
    Regions regions;
    for (const LWTextDemageElement& e : elements_) regions.add(e);
    if (regions.parts.size() > 1) r.parts = std::move(regions.parts);
  }
  return r;
}
