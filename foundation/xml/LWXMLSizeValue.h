#pragma once
// A size boxed as the platform's value object, as print settings hold their paper size. In sequential archives it
// is the class "NSValue": its type encoding as a C string ("{_NSSize=ff}", or "{CGSize=dd}" from 64-bit writers),
// then the two sides; it is written as "{_NSSize=ff}".

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWXMLSizeValue final : public pf::Object {
 public:
  explicit LWXMLSizeValue(pf::Size size) : size_(size) {}
  pf::Size sizeValue() const { return size_; }

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;

 private:
  pf::Size size_;
};
