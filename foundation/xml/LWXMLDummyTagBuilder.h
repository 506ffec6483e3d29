#pragma once
// Reads an element whose presence alone means YES: makes the boolean YES.

#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Collections.h"

class LWXMLDummyTagBuilder : public LWXMLObjectBuilding {
 public:
  // The shared instance.
  static pf::Ref<LWXMLDummyTagBuilder> builder();
  void attachToParser(LWXMLParser&, pf::Dictionary*) override {}
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
};
