#pragma once
// Reads an LWFloat from its element's attribute "value"; a missing or unreadable value reads as 0.

#include "foundation/xml/LWXMLTagAttributesRetainer.h"
#include "platform/foundation/Object.h"

class LWXMLLWFloatBuilder final : public LWXMLTagAttributesRetainer {
 public:
  // One shared builder for the process.
  static pf::Ref<LWXMLLWFloatBuilder> builder();
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
};
