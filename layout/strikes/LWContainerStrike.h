#pragma once
// A strike made of child strikes: the children's origins are relative to the container's origin and their logical
// ranges to its location. The divider is the rule a line can carry above itself (between body text and notes).

#include <optional>
#include <vector>

#include "layout/strikes/LWStrike.h"
#include "platform/graphics/GraphicsState.h"

class LWContainerStrike : public LWStrike {
 public:
  LWContainerStrike(std::vector<pf::Ref<LWStrike>> strikes, pf::Range logicalRange);

  const std::vector<pf::Ref<LWStrike>>& strikes() const { return strikes_; }

  // Translated by the origin, every child in order.
  void drawStrike(pf::GraphicsContext& context, const pf::Rect& dirty, const LWDrawingOptions& options) override;
  void drawStrikeBackground(pf::GraphicsContext& context, const pf::Rect& dirty,
                            const LWDrawingOptions& options) override;
  void layout() override;
  pf::Point getCharacterEdgePosition(LWCharacterEdge edge) const override;
  // The children's rectangles for one contiguous stretch of children, in the container's parent's space.
  std::vector<pf::Rect> getSelectionRegion(pf::Range range, bool leadingEdge, bool unifyHeight) const override;
  // The child under the point answers; outside every child: nothing.
  LWCharacterEdge hitTestStrike(pf::Point point, bool adjustForClick) const override;
  LWStrike* strikeAtOffset(uint32_t offset) override;
  LWLineStrike* lineStrikeAtOffset(uint32_t offset) override;
  void addCursorRects(LWCursorRectTarget& target, pf::Point viewTranslation) override;
  void clearSpellingMarksRendering() override;
  // Children compared pairwise with the previous container's (by identity: unchanged lines are reused).
  void collectRenderingChanges(const LWStrike* previous, LWRefreshRegion& region) const override;

 private:
  std::vector<pf::Ref<LWStrike>> strikes_;
};

class LWDivider final : public pf::Object {
 public:
  // color: none draws black.
  LWDivider(float height, bool drawesLine, float linePosition, int32_t strokeType, float strokeWidth,
            std::optional<pf::RGBAComponents> strokeColor, float strokeStart, float strokeEnd);
  float height() const { return height_; }
  // One stroke across the divider at its line position; nothing when it draws no line.
  void drawInContext(pf::GraphicsContext& context, pf::Point origin, bool onScreen, uint32_t viewOptions) const;

 private:
  float height_;
  bool drawesLine_;
  float linePosition_;
  int32_t strokeType_;
  float strokeWidth_;
  std::optional<pf::RGBAComponents> strokeColor_;
  float strokeStart_, strokeEnd_;
};
