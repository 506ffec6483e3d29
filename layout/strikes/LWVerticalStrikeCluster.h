#pragma once
// The root strike of every strike box: its children (normally lines) stacked from top to bottom, y up. Width: the
// widest child; height: the sum of the children's heights.

#include "layout/strikes/LWContainerStrike.h"

class LWVerticalStrikeCluster final : public LWContainerStrike {
 public:
  // Measures itself; call layout() to stack the children.
  LWVerticalStrikeCluster(std::vector<pf::Ref<LWStrike>> strikes, pf::Range logicalRange);

  void calculateMeasures() override;
  // From the last child up, each laid out and moved to (0, y); the first child ends at the top.
  void layout() override;
  // Below the cluster: its end (trailing); above it: its start (leading); else the line in whose band the point
  // lies.
  LWCharacterEdge hitTestStrike(pf::Point point, bool adjustForClick) const override;
  pf::Rect refreshingBounds() const override;
  // Lines that are the same objects at the same height from the top cost nothing; every other line is invalidated
  // at its old and its new place.
  void collectRenderingChanges(const LWStrike* previous, LWRefreshRegion& region) const override;
};
