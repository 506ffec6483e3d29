#pragma once
// One column of a page of the oldest binary documents (before format 1.9): its rectangle in points. Read from and
// written to the sequential form as one rectangle.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace pf {
class SequentialClassRegistry;
class SequentialUnarchiver;
class SequentialArchiver;
}  // namespace pf

class LWColumnModel final : public pf::Object {
 public:
  explicit LWColumnModel(pf::Rect rect) : columnRect_(rect) {}
  pf::Rect columnRect() const { return columnRect_; }

  static pf::Ref<pf::Object> initWithCoder(pf::SequentialUnarchiver& coder, int32_t version);
  void encodeWithCoder(pf::SequentialArchiver& coder) const;

 private:
  pf::Rect columnRect_;
};

// The sequential form of a rectangle: four floats (x, y, width, height).
inline constexpr const char* kLWSequentialRectType = "{_NSRect={_NSPoint=ff}{_NSSize=ff}}";
pf::Rect LWDecodeSequentialRect(pf::SequentialUnarchiver& coder);
void LWEncodeSequentialRect(pf::SequentialArchiver& coder, pf::Rect rect);
