#include "foundation/xml/LWXMLBinaryObjectReferenceBuilder.h"

#include "foundation/xml/LWXMLParserContext.h"

pf::Ref<pf::Object> LWXMLBinaryObjectReferenceBuilder::makeObject(LWXMLParserContext* context) {
  pf::String identifier = takeText();
  return context ? context->getBinaryObjectForReference(identifier) : nullptr;
}
