#pragma once
// Reads the children of an element that carry the element tag ("element" unless told) into an array, each through
// the element builder, in document order.

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLNSArrayBuilder : public LWXMLObjectBuilding, public LWEXMParserDelegate {
 public:
  LWXMLNSArrayBuilder(pf::Ref<LWXMLObjectBuilding> elementBuilder, pf::String elementTag);
  static pf::Ref<LWXMLNSArrayBuilder> builderWithElementBuilder(pf::Ref<LWXMLObjectBuilding> elementBuilder,
                                                                const pf::String& elementTag = "element") {
    return pf::make<LWXMLNSArrayBuilder>(std::move(elementBuilder), elementTag);
  }

  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  // The array (empty when no child was read).
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;

  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;

 protected:
  pf::Ref<pf::MutableArray> takeArray();

 private:
  bool isElement(const pf::String& name) const;

  pf::Ref<LWXMLObjectBuilding> elementBuilder_;
  pf::String elementTag_;
  // The last name found equal to elementTag_ (kept, so that no other text can take its place).
  mutable pf::String matchedTag_;
  pf::Ref<pf::MutableArray> array_;
};
