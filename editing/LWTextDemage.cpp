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
}

void LWTextDemage::cosmeticChangeInRange(pf::Range range) {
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
  addDemage(r);
  if (cosmetic) cosmeticChangeInRange(cosmeticRange);
  for (const LWTextDemageElement& e : since) record(pf::Range{e.start, e.end - e.start}, e.delta);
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
  return r;
}
