/*
 * Takes the element's collected text as an identifier and lets the parser context resolve it,
 * answering null without a context.
 */
#include "foundation/xml/LWXMLBinaryObjectReferenceBuilder.h"

#include "foundation/xml/LWXMLParserContext.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

pf::Ref<pf::Object> LWXMLBinaryObjectReferenceBuilder::makeObject(LWXMLParserContext* context) {
  pf::String identifier = takeText();
  return context ? context->getBinaryObjectForReference(identifier) : nullptr;
}
