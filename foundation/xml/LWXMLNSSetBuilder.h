#pragma once
// Reads the children with the element tag like the array builder, into a set: an array of distinct members (the
// platform layer has no set class; a later member equal to an earlier one is dropped).

#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLNSSetBuilder : public LWXMLNSArrayBuilder {
 public:
  using LWXMLNSArrayBuilder::LWXMLNSArrayBuilder;
  static pf::Ref<LWXMLNSSetBuilder> builderWithElementBuilder(pf::Ref<LWXMLObjectBuilding> elementBuilder,
                                                              const pf::String& elementTag = "element") {
    return pf::make<LWXMLNSSetBuilder>(std::move(elementBuilder), elementTag);
  }
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
};
