#pragma once
// Everything that decides how one autotitle renders: its flow, its own number, the current number of every
// level's structure flow, and its title. Made by the autotitle map, read by the formats and placement records.
#include <array>
#include "model/autotitles/LWAutotitleSetup.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using LWAutotitleGrid = std::array<std::array<int32_t, kLWAutotitleMaxFlowsPerLevel>, kLWAutotitleLevelCount>;

// Where a text's variables come from (document variables of fields and autotitle formats).
class LWTextVariableProvider {
 public:
  virtual ~LWTextVariableProvider() = default;
  virtual pf::String getVariableStringWithIndex(int32_t index) = 0;
  // Steps whenever a variable changes (caches of renderings that show variables compare it).
  virtual uint32_t changeCount() const { return 0; }
};

class LWAutotitleRenderingInfo final : public pf::Object {
 public:
  // With a numbers grid: the own number is numbers[level][index] and each level's structure position is
  // numbers[k][0] - increments[k][0] (the last number that flow gave). Without one, all numbers are 0.
  LWAutotitleRenderingInfo(LWAutotitleStreamSpec spec, const LWAutotitleGrid* numbers,
                           const LWAutotitleGrid* increments, const pf::AttributedString* title);

  LWAutotitleStreamSpec streamSpec() const { return spec_; }
  int32_t currentPosition() const { return currentPosition_; }
  int32_t streamPositionOfPrevLevel(int32_t level) const {
    return level >= 0 && level < kLWAutotitleLevelCount ? structureLevelPositions_[static_cast<size_t>(level)] : 0;
  }
  const pf::AttributedString* title() const { return title_.get(); }

  bool isEqualToAutotitleRenderingInfo(const LWAutotitleRenderingInfo& other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::String description() const override;

 private:
  LWAutotitleStreamSpec spec_;
  int32_t currentPosition_ = 0;
  std::array<int32_t, kLWAutotitleLevelCount> structureLevelPositions_{};
  pf::Ref<const pf::AttributedString> title_;
};
