/*
 * Turns an element's retained "value" attribute into a number object, through one builder shared
 * by all callers of builder().
 */
#include "model/values/LWXMLLWFloatBuilder.h"

#include "model/values/LWFloat.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

pf::Ref<LWXMLLWFloatBuilder> LWXMLLWFloatBuilder::builder() {
  static const pf::Ref<LWXMLLWFloatBuilder> shared = pf::make<LWXMLLWFloatBuilder>();
  return shared;
}

pf::Ref<pf::Object> LWXMLLWFloatBuilder::makeObject(LWXMLParserContext* context) {
  (void)context;
  // Takes the attributes out of the shared builder; without a dictionary the text is null and
  // reads as 0.
  pf::Ref<pf::Dictionary> attributes = takeAttributes();
  const pf::String text = attributes ? attributes->stringForKey("value") : pf::String();
  return LWFloat::floatWithNumber(text.isNull() ? 0.0f : text.floatValue());
}
