#pragma once
// The common base of the layout and render-tree objects (planned pages, columns, bands, strikes ...). They are made
// with pf::make, which hands out the first reference, and counted with retain()/release() like every platform
// object; a subclass overrides only its constructor and destructor.

#include "platform/foundation/Object.h"

class LWObject : public pf::Object {
 public:
  LWObject() = default;
  ~LWObject() override = default;

  // The object's own reference count: 1 right after creation, the object is freed when it drops to 0.
  uint32_t lwobjectRetainCount() const noexcept { return retainCount(); }
};
