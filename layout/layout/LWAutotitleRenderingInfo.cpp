/*
 * Snapshots the numbers and title one autotitle renders with, so that two renderings can be
 * compared by value. The constructor copies what it needs out of the counter grids, so later
 * counting does not alter a record; equality and hash then work on those copies.
 */
#include "layout/layout/LWAutotitleRenderingInfo.h"

#include "foundation/runtime/LWSaturatingArithmetic.h"

LWAutotitleRenderingInfo::LWAutotitleRenderingInfo(LWAutotitleStreamSpec spec, const LWAutotitleGrid* numbers,
                                                   const LWAutotitleGrid* increments,
                                                   const pf::AttributedString* title)
    : spec_(spec), title_(title) {
  // Guards the indexing below: a spec that fails leaves every position 0, the structure levels'
  // too, while spec and title are still kept.
  if (numbers && LWIsLeagalAutotitleStreamSpec(spec.level, spec.index)) {
    currentPosition_ = (*numbers)[static_cast<size_t>(spec.level)][static_cast<size_t>(spec.index)];
    // Flow 0 of each level is read, whatever the spec's own index; a counter at 4 with increment 1
    // gives 3, without increments 4.
    for (size_t k = 0; k < kLWAutotitleLevelCount; ++k)
      structureLevelPositions_[k] = LWSaturatingSubtract((*numbers)[k][0], increments ? (*increments)[k][0] : 0);
  }
}

bool LWAutotitleRenderingInfo::isEqualToAutotitleRenderingInfo(const LWAutotitleRenderingInfo& o) const {
  if (currentPosition_ != o.currentPosition_ || spec_.level != o.spec_.level || spec_.index != o.spec_.index ||
      structureLevelPositions_ != o.structureLevelPositions_)
    return false;
  // Also covers two missing titles; a single missing one makes the records differ below.
  if (title_.get() == o.title_.get()) return true;
  return title_ && o.title_ && title_->isEqual(o.title_.get());
}

bool LWAutotitleRenderingInfo::isEqual(const pf::Object* other) const {
  auto* o = dynamic_cast<const LWAutotitleRenderingInfo*>(other);
  return o && isEqualToAutotitleRenderingInfo(*o);
}

// The title is left out: records differing only there share a hash, and equal ones still agree.
size_t LWAutotitleRenderingInfo::hash() const {
  size_t h = static_cast<size_t>(currentPosition_) * 1000003u ^ static_cast<size_t>(spec_.level * 10 + spec_.index);
  for (int32_t p : structureLevelPositions_) h = h * 31 + static_cast<size_t>(p);
  return h;
}

pf::String LWAutotitleRenderingInfo::description() const {
  return pf::String::format("%@ Spec: %d, %d, Position: %d", pf::Object::description(), spec_.level, spec_.index,
                            currentPosition_);
}
