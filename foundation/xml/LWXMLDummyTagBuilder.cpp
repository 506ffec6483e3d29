/*
 * Answers a true boolean for the element it is attached to, through one shared builder that keeps
 * no state.
 */
#include "foundation/xml/LWXMLDummyTagBuilder.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

pf::Ref<LWXMLDummyTagBuilder> LWXMLDummyTagBuilder::builder() {
  static pf::Ref<LWXMLDummyTagBuilder> shared = pf::make<LWXMLDummyTagBuilder>();
  return shared;
}

pf::Ref<pf::Object> LWXMLDummyTagBuilder::makeObject(LWXMLParserContext*) { return pf::Number::withBool(true); }
