/*
 * Compares, writes and reads a holder whose attributes may be null, and null survives each of
 * these steps as "no numbering".
 */
#include "model/values/LWLineNumbering.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

bool LWLineNumbering::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  auto* o = dynamic_cast<const LWLineNumbering*>(other);
  if (!o) return false;
  // Either side may be null here, so the helper is used instead of a direct call.
  return LWObjectsOrNilsDeeplyEqual(attributes_.get(), o->attributes_.get(), ignoreStyleIDs);
}

void LWLineNumbering::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  if (attributes_) coder.encodeObject(attributes_, "attributes");
}

pf::Ref<LWXMLObjectBuilding> LWLineNumbering::xmlBuilder() {
  // The key must match the one used in encoding and decoding.
  return LWXMLObjectBuilder::forClass<LWLineNumbering>({{"attributes", LWLineNumberingAttributes::xmlBuilder()}});
}

pf::Ref<pf::Object> LWLineNumbering::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  // A missing child or one of another class becomes null, which gives a value without numbering.
  auto* attributes = dynamic_cast<LWLineNumberingAttributes*>(coder.decodeObjectForKey("attributes"));
  return lineNumberingWithAttributes(pf::Ref<LWLineNumberingAttributes>(attributes));
}
