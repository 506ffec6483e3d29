#pragma once
// How the lines of a paragraph are spaced: method 0 (automatic) takes the number as a multiple of the natural line
// height, any other method (1, fixed) as a distance in points. Compared by content.
//
// In an archive: the attribute "type" ("auto" for method 0, "fixed" for any other) and the float attribute "value"
// of the element the holder opened ("line-spacing" in a paragraph's attributes).

#include <cstdint>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

class LWLineSpacing final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  static constexpr int32_t kAutomatic = 0;
  static constexpr int32_t kFixed = 1;

  LWLineSpacing(int32_t method, float number) : method_(method), number_(number) {}
  // Single spacing: method 0, number 1.
  static pf::Ref<LWLineSpacing> defaultLineSpacing() { return pf::make<LWLineSpacing>(kAutomatic, 1.0f); }

  int32_t method() const { return method_; }
  float number() const { return number_; }
  void method(int32_t* method, float* number) const;

  bool isEqualToLineSpacing(const LWLineSpacing* spacing) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  // "1.0 lines" or "14.0 points", localized.
  pf::String stringDescription() const;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Method 1 only for a "type" of exactly "fixed"; a missing "value" reads as 0.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  int32_t method_;
  float number_;
};
