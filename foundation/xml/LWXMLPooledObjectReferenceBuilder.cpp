/*
 * Takes the text gathered from an element as an identifier and answers what the context's pool
 * holds under it, or null when there is no context.
 */
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"

#include "foundation/xml/LWXMLParserContext.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

pf::Ref<LWXMLPooledObjectReferenceBuilder> LWXMLPooledObjectReferenceBuilder::builder() {
  static pf::Ref<LWXMLPooledObjectReferenceBuilder> shared = pf::make<LWXMLPooledObjectReferenceBuilder>();
  return shared;
}

pf::Ref<pf::Object> LWXMLPooledObjectReferenceBuilder::makeObject(LWXMLParserContext* context) {
  pf::String identifier = takeText();
  return context ? context->getPooledObjectForReference(identifier) : nullptr;
}
