#include "foundation/xml/LWXMLDummyTagBuilder.h"

pf::Ref<LWXMLDummyTagBuilder> LWXMLDummyTagBuilder::builder() {
  static pf::Ref<LWXMLDummyTagBuilder> shared = pf::make<LWXMLDummyTagBuilder>();
  return shared;
}

pf::Ref<pf::Object> LWXMLDummyTagBuilder::makeObject(LWXMLParserContext*) { return pf::Number::withBool(true); }
