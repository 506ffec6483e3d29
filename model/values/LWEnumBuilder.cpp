/*
 * Looks up the enum instance when the element starts, keeps it in result_, and hands it over when
 * the object is made.
 */
#include "model/values/LWEnumBuilder.h"

#include "foundation/xml/LWXMLParser.h"
#include "model/values/LWEnum.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

void LWEnumBuilder::attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) {
  result_ = theClass_(attributes ? attributes->stringForKey("value") : pf::String());
  parser.setDelegate(this);
}

pf::Ref<pf::Object> LWEnumBuilder::makeObject(LWXMLParserContext* context) {
  (void)context;
  // The exchange empties result_, so a second call without a new attachToParser yields null.
  return pf::Ref<pf::Object>(std::exchange(result_, nullptr));
}
