#pragma once
// A map between two parallel lists of objects: matches an edited copy of a set of objects back to the objects it was
// made from. Lookups compare by equality and are linear.

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWObjectMap : public pf::Object {
 public:
  // An empty map.
  LWObjectMap();
  // A map of the pairs at equal indices of the two arrays (copied); null, with a log line, when either is missing or
  // their counts differ.
  static pf::Ref<LWObjectMap> withSourceObjects(const pf::Array* sourceObjects, const pf::Array* mappedObjects);

  uint32_t count() const { return sourceObjects->count(); }
  // Appends the pair; logs and adds nothing when either is missing.
  void addSource(pf::Object* source, pf::Object* mapped);
  // The mapped object of the first source equal to the argument, or null.
  pf::Object* getMappedObjectForSource(const pf::Object* source) const;
  // The source of the first mapped object equal to the argument, or null.
  pf::Object* getSourceObjectForMapped(const pf::Object* mapped) const;
  // Replaces the mapped object of the first equal source, or appends the pair when the source is not there.
  void setMapping(pf::Object* mapped, pf::Object* source);

 private:
  pf::Ref<pf::MutableArray> sourceObjects;
  pf::Ref<pf::MutableArray> mappedObjects;
};
