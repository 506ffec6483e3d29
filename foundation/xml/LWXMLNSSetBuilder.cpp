/*
 * Takes the inherited array and copies it in order into a fresh one, skipping members that one
 * already contains.
 */
#include "foundation/xml/LWXMLNSSetBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

pf::Ref<pf::Object> LWXMLNSSetBuilder::makeObject(LWXMLParserContext*) {
  pf::Ref<pf::MutableArray> all = takeArray();
  auto set = pf::make<pf::MutableArray>();
  for (const pf::Ref<pf::Object>& o : *all)
    if (!set->containsObject(o.get())) set->addObject(o);
  return set;
}
