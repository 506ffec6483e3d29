/*
 * Stacks bubbles in a column and passes drawing, hits and highlights on to them. Bubble 0 is the
 * topmost, so bubbles must be added from the top of the page downwards; layout and pushing both
 * rely on that order. Frames of bubbles are relative to this page's frame, whose origin is added
 * or taken off at each crossing.
 */
#include "layout/render/LWAnnotationBubblePage.h"

#include <algorithm>
#include <cmath>

#include "layout/strikes/LWDrawingUtilities.h"

float LWAnnotationBubblePage::accumulatedBubbleHeight() const {
  float h = 0;
  for (const auto& b : bubbles_) h += b->frame().size.height;
  return h;
}

// Each bubble starts where its change is level with a point 10 below the bubble's top, but not
// under 0. Start positions come from the anchors and not from old frames, so layout can be
// repeated for a new page origin.
void LWAnnotationBubblePage::layoutWithPageOrigin(pf::Point pageOrigin) {
  for (size_t i = 0; i < bubbles_.size(); ++i) {
    LWAnnotationBubble& bubble = *bubbles_[i];
    float h = bubble.frame().size.height;
    float anchor = std::round(bubble.location()->locationInPage().y) + pageOrigin.y - frame_.origin.y;
    float y = std::max(0.0f, anchor - (h - 10));
    if (i > 0) {
      float previous = bubbles_[i - 1]->frame().origin.y;
      // An overlap is shared between both bubbles. Two bubbles of height 38 with anchor 400 both
      // want y 372: v is 38, the lower one drops 19 to 353, and the upper one is pushed up 19 to
      // 391, which is 353 + 38. Whatever the upper one can't move, the lower one drops in
      // addition.
      if (previous < y + h) {
        float v = y + h - previous;
        y = std::max(0.0f, y - std::round(v / 2));
        float d = y + h - previous;
        float p = pushBubble(int32_t(i - 1), d);
        if (p != d) y -= d - p;
      }
    }
    bubble.setFrame({0, y, bubble.frame().size.width, h});
  }
}

// Room is made from the top down: the bubble above moves first, and this one gives up what that
// one fell short. If need is 8 and the bubble above moves only 5, a d of 10 becomes 7. Bubble 0
// ends the recursion and stops at the page's top.
float LWAnnotationBubblePage::pushBubble(int32_t i, float d) {
  LWAnnotationBubble& bubble = *bubbles_[size_t(i)];
  pf::Rect f = bubble.frame();
  if (i == 0) {
    if (f.origin.y + f.size.height + d > frame_.size.height) d = frame_.size.height - f.size.height - f.origin.y;
  } else {
    float above = bubbles_[size_t(i - 1)]->frame().origin.y;
    if (above < f.origin.y + f.size.height + d) {
      float need = f.origin.y + f.size.height + d - above;
      d -= need - pushBubble(i - 1, need);
    }
  }
  f.origin.y += d;
  bubble.setFrame(f);
  return d;
}

void LWAnnotationBubblePage::drawInContext(pf::GraphicsContext& context, bool onScreen) const {
  context.saveGState();
  context.translate(frame_.origin.x, frame_.origin.y);
  for (const auto& b : bubbles_) b->drawInContext(context, onScreen);
  context.restoreGState();
}

void LWAnnotationBubblePage::drawConnectionsInContext(pf::GraphicsContext& context, pf::Point pageOrigin,
                                                      float leftMargin) const {
  context.saveGState();
  context.translate(frame_.origin.x, frame_.origin.y);
  // The context is already shifted to this page, so the page origin is made relative to it;
  // leftMargin is measured from that origin and stays as it is.
  pf::Point o{pageOrigin.x - frame_.origin.x, pageOrigin.y - frame_.origin.y};
  for (const auto& b : bubbles_) b->drawConnectionsInContext(context, o, leftMargin);
  context.restoreGState();
}

std::pair<int32_t, uint32_t> LWAnnotationBubblePage::hitTestPoint(pf::Point point) const {
  pf::Point p{point.x - frame_.origin.x, point.y - frame_.origin.y};
  for (size_t i = 0; i < bubbles_.size(); ++i)
    if (int32_t type = bubbles_[i]->hitTestPoint(p)) return {type, uint32_t(i)};
  return {0, 0};
}

pf::Rect LWAnnotationBubblePage::rectForElement(int32_t type, uint32_t bubble) const {
  if (bubble >= bubbles_.size()) return {0, 0, 0, 0};
  pf::Rect r = bubbles_[bubble]->rectForElementType(type);
  return {r.origin.x + frame_.origin.x, r.origin.y + frame_.origin.y, r.size.width, r.size.height};
}

pf::Rect LWAnnotationBubblePage::setHilight(bool hilight, int32_t type, uint32_t bubble) {
  if (bubble >= bubbles_.size()) return {0, 0, 0, 0};
  pf::Rect r = bubbles_[bubble]->setHilight(hilight, type);
  return {r.origin.x + frame_.origin.x, r.origin.y + frame_.origin.y, r.size.width, r.size.height};
}

bool LWAnnotationBubblePage::hilightForElement(int32_t type, uint32_t bubble) const {
  return bubble < bubbles_.size() && bubbles_[bubble]->hilightForElementType(type);
}

// One differing bubble, another count or no old page invalidates the whole frame, since a change
// in one bubble can shift its neighbours.
void LWAnnotationBubblePage::collectRenderingChanges(const LWAnnotationBubblePage* old, LWRefreshRegion& region) const {
  bool same = old && old->bubbles_.size() == bubbles_.size();
  for (size_t i = 0; same && i < bubbles_.size(); ++i) same = bubbles_[i]->isEqual(old->bubbles_[i].get());
  if (!same) region.invalidateRect(frame_);
}
