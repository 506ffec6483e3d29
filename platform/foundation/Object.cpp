#include "platform/foundation/Object.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "platform/foundation/String.h"

namespace pf {

Object::~Object() {
#ifndef NDEBUG
  // 0: released by its last reference; 1: an object that no Ref ever held. More means references are left.
  uint32_t left = retainCount();
  if (left > 1) {
    std::fprintf(stderr, "pf::Object %p destroyed with %u references left\n", static_cast<void*>(this), left - 1);
    std::abort();
  }
#endif
}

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
