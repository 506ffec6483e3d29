#pragma once
// Line numbering after layout: the running state that numbers the main lines of each column in page order, and
// the drawable number a line makes for its column.
#include <array>
#include <vector>

#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWRenderableLine.h"
#include "platform/foundation/Object.h"

class LWLineNumberingAttributes;

class LWLineNumberingState final : public pf::Object {
 public:
  struct Channel {
    int32_t fNumber = 0;
    bool fDidInitialize = false;
  };

  // A section starts (attributes null: the section numbers nothing; the state keeps its channels).
  void startSection(const LWLineNumberingAttributes* attributes, int32_t startAt);
  void didCrossPage() { didCrossPages_ = true; }
  void resetCurrentChannel();
  // Numbers the main lines of one column; answers whether a line's number changed.
  bool processColumn(const std::vector<pf::Ref<LWLayoutLine>>& lines);

  int32_t displayEvery() const { return displayEvery_; }
  const Channel& channel(int32_t i) const { return channels_[size_t(i)]; }

 private:
  bool numberParagraphs_ = false, ignoreEmptyLines_ = false, alwaysDisplayFirst_ = false,
       alwaysDisplayLast_ = false, onlyCountNumbered_ = false, resetCountOnSection_ = false,
       resetCountOnPage_ = false;
  int32_t phaseCounter_ = 0, displayEvery_ = 1, currChannel_ = 0, increment_ = 1, startAt_ = 1;
  std::array<Channel, 10> channels_{};
  bool didCrossPages_ = false, didCrossSection_ = false;
};

// A line's number as drawn beside its column: the number set as a one-line strike, at a horizontal position and
// a baseline in column coordinates.
class LWLineNumberRendering final : public pf::Object {
 public:
  LWLineNumberRendering(int32_t number, const LWLineNumberingAttributes& attributes, float verticalPosition);
  LWLineNumberRendering(pf::Ref<LWLineStrike> strike, pf::Point position)
      : strike_(std::move(strike)), position_(position) {}
  static pf::Ref<LWLineStrike> generateStrikeWithNumber(int32_t number, const LWLineNumberingAttributes& attributes);

  pf::Ref<pf::Object> copy() const override { return pf::make<LWLineNumberRendering>(strike_, position_); }
  void setHorizontalPosition(float x) { position_.x = x; }
  pf::Point position() const { return position_; }
  LWLineStrike* strike() const { return strike_.get(); }
  // The strike's size; zero without a strike.
  pf::Size size() const;
  void drawInContext(pf::GraphicsContext& context) const;

 private:
  pf::Ref<LWLineStrike> strike_;
  pf::Point position_;
};
