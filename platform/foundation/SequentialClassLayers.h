#pragma once
// A layer's sequential class registry, built once on first use on top of the registry of the layer below: the
// classes below, then those the layer adds. Every layer's registry() is this one line.

#include "platform/foundation/SequentialClassRegistry.h"

namespace pf {

template <void (*AddClasses)(SequentialClassRegistry&)>
const SequentialClassRegistry& sequentialClassesOnTopOf(const SequentialClassRegistry& (*below)()) {
  // Never freed: decoders may run while other statics are destroyed.
  static const SequentialClassRegistry* const classes = [below] {
    auto* registry = new SequentialClassRegistry(below());
    AddClasses(*registry);
    return registry;
  }();
  return *classes;
}

}  // namespace pf
