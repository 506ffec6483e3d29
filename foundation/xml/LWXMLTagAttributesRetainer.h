#pragma once
// Reads only an element's attributes; it never becomes the parser's delegate, so the element's content goes to
// the enclosing reader.

#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWXMLTagAttributesRetainer : public LWXMLObjectBuilding {
 public:
  // A new instance each time.
  static pf::Ref<LWXMLTagAttributesRetainer> builder() { return pf::make<LWXMLTagAttributesRetainer>(); }

  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  // A copy of the attributes, or an empty dictionary.
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;

 protected:
  pf::Ref<pf::Dictionary> takeAttributes();

 private:
  pf::Ref<pf::Dictionary> attributes_;
};
