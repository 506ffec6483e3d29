/*
 * Compares boxed sizes by value and hashes both sides to match.
 */
#include "foundation/xml/LWXMLSizeValue.h"

#include <functional>
#include "platform/foundation/Object.h"

bool LWXMLSizeValue::isEqual(const pf::Object* other) const {
  // A null or differently typed object fails the cast, so it compares unequal.
  auto o = dynamic_cast<const LWXMLSizeValue*>(other);
  return o && o->size_ == size_;
}

size_t LWXMLSizeValue::hash() const {
  // +0.0f folds -0.0 into 0, so that equal sizes hash alike.
  size_t w = std::hash<float>()(size_.width + 0.0f), h = std::hash<float>()(size_.height + 0.0f);
  // The sides mix asymmetrically, so 2 by 3 and 3 by 2 generally hash apart.
  return w * 0x9E3779B97F4A7C15ull ^ (h + 0x7F4A7C15u + (w << 6) + (w >> 2));
}
