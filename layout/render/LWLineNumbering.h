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
    bool operator==(const Channel&) const = default;
  };
  // Everything the numbering goes on from: the same lines numbered from equal states get the same numbers and end
  // in equal states.
  struct State {
    bool numberParagraphs = false, ignoreEmptyLines = false, alwaysDisplayFirst = false, alwaysDisplayLast = false,
         onlyCountNumbered = false, resetCountOnSection = false, resetCountOnPage = false;
    int32_t phaseCounter = 0, displayEvery = 1, currChannel = 0, increment = 1, startAt = 1;
    std::array<Channel, 10> channels{};
    bool didCrossPages = false, didCrossSection = false;
    bool operator==(const State&) const = default;
  };

  // A section starts (attributes null: the section numbers nothing; the state keeps its channels).
  void startSection(const LWLineNumberingAttributes* attributes, int32_t startAt);
  void didCrossPage() { s_.didCrossPages = true; }
  void resetCurrentChannel();
  // Numbers the main lines of one column; answers whether a line's number changed.
  bool processColumn(const std::vector<pf::Ref<LWLayoutLine>>& lines);

  int32_t displayEvery() const { return s_.displayEvery; }
  const Channel& channel(int32_t i) const { return s_.channels[size_t(i)]; }
  const State& state() const { return s_; }
  void setState(const State& state) { s_ = state; }

 private:
  State s_;
};

// A band's numbering as a pass last made it: the state it started from and the one it left (kept with the band,
// so a later pass that reaches the kept band in the same state takes the end state without reading its lines).
class LWLineNumberingMemo final : public pf::Object {
 public:
  LWLineNumberingState::State before, after;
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
