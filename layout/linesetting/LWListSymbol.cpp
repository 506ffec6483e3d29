/*
 * Hands out list numbers and places the drawn symbol. The status keeps the next index of each
 * level; stepping a symbol gives it its level's counter, and a changed index drops its strike. A
 * strike must then be set from the resolved string before drawing shows anything.
 */
#include "layout/linesetting/LWListSymbol.h"

#include <algorithm>

#include "model/styles/LWListLevelAttributes.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

// The clamp keeps the level usable as a counter subscript: 0 becomes 1, 12 becomes 9.
LWListSymbol::LWListSymbol(float position, bool isRTL, pf::Ref<LWListLevelAttributes> levelAttributes,
                           int32_t level, int32_t startAtIndex)
    : position_(position),
      isRTL_(isRTL),
      levelAttributes_(std::move(levelAttributes)),
      level_(std::clamp(level, 1, LWListLevelCount - 1)),
      startAtIndex_(startAtIndex) {}

void LWListSymbol::setIndex(int32_t index) {
  if (index == index_) return;
  index_ = index;
  strike_ = pf::Ref<LWLineStrike>();
}

pf::Ref<pf::AttributedString> LWListSymbol::resolvedString() const {
  if (!levelAttributes_) return pf::Ref<pf::AttributedString>();
  return levelAttributes_->symbolStringForIndex(index_, isRTL_, startAtIndex_);
}

pf::Point LWListSymbol::strikeOrigin(pf::Size lineSize, float baseline) const {
  if (!strike_) return {};
  // Right to left, a 12 wide strike at position 20 in a 300 wide line starts at 268.
  float x = isRTL_ ? lineSize.width - strike_->width() - position_ : position_;
  return {x, baseline - strike_->baseline()};
}

void LWListSymbol::drawInContext(pf::GraphicsContext& context, bool onScreen, pf::Size lineSize, float baseline) {
  if (!strike_) return;
  strike_->layout();
  strike_->draw(context, strikeOrigin(lineSize, baseline), onScreen);
}

void LWListStatus::resetStatus() {
  counters_.fill(0);
  dirty_ = false;
}

pf::Ref<LWListStatus> LWListStatus::copyStatus() const {
  auto status = pf::make<LWListStatus>();
  status->counters_ = counters_;
  status->dirty_ = dirty_;
  return status;
}

void LWListStatus::resetFromSymbol(const LWListSymbol& symbol) {
  // These counters predate the symbol's own step, so stepping it again yields the same index.
  counters_ = symbol.cachedListStatus();
  dirty_ = true;
}

bool LWListStatus::stepListSymbol(LWListSymbol& symbol) {
  const int32_t level = symbol.level();
  // Must precede the counter changes below, or going back would skip this symbol.
  symbol.setCachedListStatus(counters_);
  dirty_ = true;
  const int32_t n = counters_[level];
  // A new symbol already has index 0, so true can come back while it still has no strike.
  const bool right = symbol.index() == n;
  if (!right) symbol.setIndex(n);
  counters_[level] = n + 1;
  // With counters 2 and 3 at levels 1 and 2, a level 1 symbol gets 2 and leaves 3 and 0.
  for (int32_t deeper = level + 1; deeper < LWListLevelCount; deeper++) counters_[deeper] = 0;
  return right;
}
