#pragma once
// Objects shared through a pool of the archive: written once in "pooled-objects" and referred to by identifier.
// A pooled class also offers, by convention, the class operations
//   static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
//   static pf::String pooledObjectTag();      the element tag and type name of the pool
//   static pf::String pooledObjectPrefix();   the identifier prefix
// and registers its pool with the archiver as addPooledType(pooledObjectTag(), level, pooledObjectPrefix()).

#include "foundation/xml/LWXMLCoding.h"

class LWXMLPooledObjectCoding : public LWXMLCoding {
 public:
  // Writes the object's content into its pooled element, after the archiver has opened it and written "ref".
  virtual void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const = 0;
};
