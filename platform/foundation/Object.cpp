#include "platform/foundation/Object.h"

#include <typeinfo>

#include "platform/foundation/String.h"

namespace pf {

Object::~Object() = default;

String Object::description() const {
  return String::format("<%s: %p>", typeid(*this).name(), this);
}

Ref<Object> Object::copy() const { return Ref<Object>(const_cast<Object*>(this)); }

bool objectsEqual(const Object* a, const Object* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->isEqual(b);
}

}  // namespace pf
