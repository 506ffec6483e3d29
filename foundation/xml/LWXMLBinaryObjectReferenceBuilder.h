#pragma once
// Reads an element whose text is a binary side-file identifier and answers the side-file record (a dictionary with
// "extension" and "object"), or null when there is no such file.

#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "platform/foundation/Object.h"

class LWXMLBinaryObjectReferenceBuilder : public LWXMLNSStringBuilder {
 public:
  // A new instance each time.
  static pf::Ref<LWXMLBinaryObjectReferenceBuilder> builder() { return pf::make<LWXMLBinaryObjectReferenceBuilder>(); }
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
};
