#pragma once
// One screenful of bubbles: it takes bubbles while their heights fit, places each as near as it can to the height
// of its change without overlapping its neighbours, and draws and hit-tests them.
#include <vector>

#include "layout/render/LWAnnotationBubble.h"

class LWRefreshRegion;

class LWAnnotationBubblePage final : public pf::Object {
 public:
  explicit LWAnnotationBubblePage(pf::Rect frame) : frame_(frame) {}

  pf::Rect frame() const { return frame_; }
  const std::vector<pf::Ref<LWAnnotationBubble>>& bubbles() const { return bubbles_; }
  void addBubble(pf::Ref<LWAnnotationBubble> bubble) { bubbles_.push_back(std::move(bubble)); }
  float accumulatedBubbleHeight() const;
  bool canAddBubble(const LWAnnotationBubble& bubble) const {
    return frame_.size.height >= bubble.frame().size.height + accumulatedBubbleHeight();
  }
  // pageOrigin: the document page's origin relative to the pane.
  void layoutWithPageOrigin(pf::Point pageOrigin);
  // Moves bubble i and those above it up by d as far as the page's top allows; answers how far i moved.
  float pushBubble(int32_t i, float d);

  void drawInContext(pf::GraphicsContext& context, bool onScreen) const;
  void drawConnectionsInContext(pf::GraphicsContext& context, pf::Point pageOrigin, float leftMargin) const;
  // In pane coordinates: the element type and the bubble's index ({0, 0} for none).
  std::pair<int32_t, uint32_t> hitTestPoint(pf::Point point) const;
  pf::Rect rectForElement(int32_t type, uint32_t bubble) const;
  pf::Rect setHilight(bool hilight, int32_t type, uint32_t bubble);
  bool hilightForElement(int32_t type, uint32_t bubble) const;
  void collectRenderingChanges(const LWAnnotationBubblePage* old, LWRefreshRegion& region) const;

 private:
  pf::Rect frame_;
  std::vector<pf::Ref<LWAnnotationBubble>> bubbles_;
};
