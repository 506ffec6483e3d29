/*
 * Keeps pairs of objects in two arrays where equal indices belong together, so a lookup finds an
 * index in one array and reads the other at it. Both arrays must keep the same count and order,
 * which is why a pair is either appended to both or changed in place.
 */
#include "foundation/packages/LWObjectMap.h"

#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

LWObjectMap::LWObjectMap()
    : sourceObjects(pf::make<pf::MutableArray>()), mappedObjects(pf::make<pf::MutableArray>()) {}

pf::Ref<LWObjectMap> LWObjectMap::withSourceObjects(const pf::Array* sources, const pf::Array* mapped) {
  if (!sources || !mapped || sources->count() != mapped->count()) {
    pf::log("LWObjectMap:initWithSourceObjects:mappedObjects nil argument or non matching object counts");
    return nullptr;
  }
  auto map = pf::make<LWObjectMap>();
  // The mutable copies keep later changes to the map out of the caller's arrays.
  map->sourceObjects = sources->mutableCopy();
  map->mappedObjects = mapped->mutableCopy();
  return map;
}

void LWObjectMap::addSource(pf::Object* source, pf::Object* mapped) {
  if (!source || !mapped) {
    pf::log("LWObjectMap:addSource:andMap nil argument");
    return;
  }
  sourceObjects->addObject(pf::Ref<pf::Object>(source));
  mappedObjects->addObject(pf::Ref<pf::Object>(mapped));
}

pf::Object* LWObjectMap::getMappedObjectForSource(const pf::Object* source) const {
  uint32_t i = sourceObjects->indexOfObject(source);
  return i == pf::NotFound ? nullptr : mappedObjects->objectAtIndex(i);
}

pf::Object* LWObjectMap::getSourceObjectForMapped(const pf::Object* mapped) const {
  uint32_t i = mappedObjects->indexOfObject(mapped);
  return i == pf::NotFound ? nullptr : sourceObjects->objectAtIndex(i);
}

void LWObjectMap::setMapping(pf::Object* mapped, pf::Object* source) {
  // A null source is treated as not found, so addSource then refuses it with a log line.
  uint32_t i = source ? sourceObjects->indexOfObject(source) : pf::NotFound;
  if (i == pf::NotFound) {
    addSource(source, mapped);
  } else if (!mapped) {
    pf::log("LWObjectMap:addSource:andMap nil argument");
  } else {
    // With sources [a, b] and mapped [x, y], setMapping(z, b) finds index 1 and leaves [x, z].
    mappedObjects->replaceObjectAtIndex(i, pf::Ref<pf::Object>(mapped));
  }
}
