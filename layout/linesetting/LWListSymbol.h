#pragma once
// The number or bullet at the start of a list paragraph's first line, and the running list numbering that steps
// every symbol in layout order. Each symbol remembers the status just before it, so that the numbering can be taken
// back to it when the layout engine backs up.

#include <array>
#include <cstdint>

#include "layout/linesetting/LWLineStrike.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWListLevelAttributes;

inline constexpr int32_t LWListLevelCount = 10;  // entries 1..9 are list levels
using LWListCounters = std::array<int32_t, LWListLevelCount>;

class LWListSymbol final : public pf::Object {
 public:
  // level is clamped to 1..9.
  LWListSymbol(float position, bool isRTL, pf::Ref<LWListLevelAttributes> levelAttributes, int32_t level,
               int32_t startAtIndex);

  float position() const { return position_; }
  bool isRTL() const { return isRTL_; }
  int32_t level() const { return level_; }
  int32_t index() const { return index_; }
  int32_t startAtIndex() const { return startAtIndex_; }
  // A new index drops the drawn symbol so that it is made again.
  void setIndex(int32_t index);
  bool needsRefresh() const { return !strike_; }
  // The symbol's text: the level's notation of index + start (null without level attributes).
  pf::Ref<pf::AttributedString> resolvedString() const;

  // The drawn symbol, set by whoever shapes the resolved string into a one-line strike.
  LWLineStrike* strike() const { return strike_.get(); }
  void setStrike(pf::Ref<LWLineStrike> strike) { strike_ = std::move(strike); }

  const LWListCounters& cachedListStatus() const { return cache_; }
  void setCachedListStatus(const LWListCounters& counters) { cache_ = counters; }

  // Where the strike goes in a line of the given size with its baseline: from the start edge by the position.
  pf::Point strikeOrigin(pf::Size lineSize, float baseline) const;
  // Draws the strike (nothing while there is none) at strikeOrigin inside the line's coordinates.
  void drawInContext(pf::GraphicsContext& context, bool onScreen, pf::Size lineSize, float baseline);

 private:
  float position_;
  bool isRTL_;
  pf::Ref<LWListLevelAttributes> levelAttributes_;
  int32_t level_;
  int32_t index_ = 0;
  int32_t startAtIndex_;
  pf::Ref<LWLineStrike> strike_;
  LWListCounters cache_{};
};

class LWListStatus final : public pf::Object {
 public:
  void resetStatus();
  pf::Ref<LWListStatus> copyStatus() const;
  void resetFromSymbol(const LWListSymbol& symbol);
  // Gives the symbol the next index of its level and restarts the deeper levels; true when its index was already
  // right.
  bool stepListSymbol(LWListSymbol& symbol);

  const LWListCounters& listStatus() const { return counters_; }
  bool isDirty() const { return dirty_; }

 private:
  LWListCounters counters_{};
  bool dirty_ = false;
};
