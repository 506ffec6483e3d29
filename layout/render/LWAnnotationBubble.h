#pragma once
// One bubble of the annotations pane: a box 168 points wide in the author's colours with the author's name, the
// date, the change description and accept and reject buttons, and the line from the bubble to the change.
#include "layout/render/LWAnnotationLocation.h"
#include "platform/graphics/GraphicsContext.h"

class LWAnnotationBubble final : public pf::Object {
 public:
  explicit LWAnnotationBubble(pf::Ref<LWAnnotationLocation> location);

  // {0, 0, 168, 38}, or 49 high when the description takes more than one line.
  pf::Rect calculateFrame() const;
  pf::Rect frame() const { return frame_; }
  void setFrame(const pf::Rect& frame) { frame_ = frame; }
  LWAnnotationLocation* location() const { return location_.get(); }
  pf::Rect rejectButtonRect() const { return {frame_.size.width - 16, frame_.size.height - 16, 13, 13}; }
  pf::Rect acceptButtonRect() const { return {frame_.size.width - 33, frame_.size.height - 16, 13, 13}; }
  // In bubble-page coordinates: 0 outside, 2 the reject button, 3 the accept button, 1 elsewhere on the bubble.
  int32_t hitTestPoint(pf::Point point) const;
  pf::Rect rectForElementType(int32_t type) const;
  pf::Rect setHilight(bool hilight, int32_t type);
  bool hilightForElementType(int32_t type) const { return type == 2 ? rejectHilight_ : type == 3 ? acceptHilight_ : false; }
  // Answers whether the state changed.
  bool setSelected(bool selected) {
    bool changed = selected != selected_;
    selected_ = selected;
    return changed;
  }
  bool selected() const { return selected_; }
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override { return size_t(frame_.origin.y) * 31 + size_t(location_->type()); }

  // The date as the bubble shows it (medium date, short time).
  static pf::String formattedTimeStamp(double secondsSinceReferenceDate);
  void drawInContext(pf::GraphicsContext& context, bool onScreen) const;
  void drawConnectionsInContext(pf::GraphicsContext& context, pf::Point pageOrigin, float leftMargin) const;

 private:
  pf::Ref<LWAnnotationLocation> location_;
  pf::Rect frame_;
  bool rejectHilight_ = false, acceptHilight_ = false, selected_ = false;
};
