#pragma once
// Reads an element whose text is a pooled-object identifier and answers the pooled object.

#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "platform/foundation/Object.h"

class LWXMLPooledObjectReferenceBuilder : public LWXMLNSStringBuilder {
 public:
  // The shared instance.
  static pf::Ref<LWXMLPooledObjectReferenceBuilder> builder();
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
};
