#pragma once
// Reads a number from an element's "value" attribute: "yes" and "no" (any case, surrounding white space allowed)
// are booleans, a value with a decimal point is a float, anything else a 32-bit integer of its leading digits.

#include "foundation/xml/LWXMLTagAttributesRetainer.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLNSNumberBuilder : public LWXMLTagAttributesRetainer {
 public:
  // The shared instance.
  static pf::Ref<LWXMLNSNumberBuilder> builder();
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
  // The number a "value" text stands for (null string: 0).
  static pf::Ref<pf::Number> numberWithValue(const pf::String& value);
};
