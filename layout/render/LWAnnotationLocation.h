#pragma once
// One tracked change as the annotations pane shows it: what changed, where it lies in the document and on the
// page, who changed it and when.
#include "model/parts/LWDocumentTextRange.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWAnnotationLocation final : public pf::Object {
 public:
  LWAnnotationLocation(int32_t type, pf::Ref<LWDocumentTextRange> range, pf::Ref<LWChangeAuthor> author,
                       double timeStamp, const pf::String& changeDescription, bool isHidden)
      : type_(type), range_(std::move(range)), author_(std::move(author)), timeStamp_(timeStamp),
        description_(changeDescription), isHidden_(isHidden) {}

  int32_t type() const { return type_; }
  LWDocumentTextRange* documentTextRange() const { return range_.get(); }
  LWChangeAuthor* changeAuthor() const { return author_.get(); }
  double timeStamp() const { return timeStamp_; }
  const pf::String& changeDescription() const { return description_; }
  pf::Point locationInPage() const { return locationInPage_; }
  float descentHeight() const { return descentHeight_; }
  bool isHidden() const { return isHidden_; }
  void setLocationInPage(pf::Point p, float descentHeight) {
    locationInPage_ = p;
    descentHeight_ = descentHeight;
  }
  // Type, author (the same object), time, place on the page, text range and description; not the tick or hiding.
  bool isEqualToAnnotaionLocation(const LWAnnotationLocation& o) const {
    return type_ == o.type_ && author_.get() == o.author_.get() && timeStamp_ == o.timeStamp_ &&
           locationInPage_.x == o.locationInPage_.x && locationInPage_.y == o.locationInPage_.y &&
           ((!range_ && !o.range_) || (range_ && o.range_ && range_->isEqualToDocumentTextRange(o.range_.get()))) &&
           description_ == o.description_;
  }

 private:
  int32_t type_;
  pf::Ref<LWDocumentTextRange> range_;
  pf::Ref<LWChangeAuthor> author_;
  double timeStamp_;
  pf::String description_;
  pf::Point locationInPage_{0, 0};
  float descentHeight_ = 0;
  bool isHidden_;
};
