/*
 * Compares, hashes, prints and archives the three floats of a margins object. Every comparison
 * ends in isEqualToMargins, and hash has to follow its idea of equality. encodeWithLWXMLCoder and
 * initWithLWXMLCoder share the attribute names, so a name changed in one must change in the other.
 */
#include "model/values/LWParagraphMargins.h"

#include <bit>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// -0.0f and 0.0f compare equal but differ in their bits (0x80000000 and 0), so both are hashed as
// 0.0f to give equal margins equal hashes.
size_t floatHash(float value) { return std::bit_cast<uint32_t>(value == 0 ? 0.0f : value); }

}  // namespace

// A null out pointer skips that number.
void LWParagraphMargins::start(float* start, float* end, float* indent) const {
  if (start) *start = start_;
  if (end) *end = end_;
  if (indent) *indent = indent_;
}

bool LWParagraphMargins::isEqualToMargins(const LWParagraphMargins* margins) const {
  return margins && margins->start_ == start_ && margins->end_ == end_ && margins->indent_ == indent_;
}

bool LWParagraphMargins::isEqual(const pf::Object* other) const {
  return isEqualToMargins(dynamic_cast<const LWParagraphMargins*>(other));
}

size_t LWParagraphMargins::hash() const {
  return floatHash(start_) * 961 + floatHash(end_) * 31 + floatHash(indent_);
}

bool LWParagraphMargins::isDeeplyEqual(const pf::Object* other, bool) const { return isEqual(other); }

pf::String LWParagraphMargins::stringDescription() const {
  LWMeasureUnitFormatter formatter;
  auto text = [&formatter](float value) {
    pf::String s = formatter.stringForObjectValue(pf::box(value).get());
    // A null string from the formatter becomes an empty one, so that format gets a real string for
    // each placeholder.
    return s.isNull() ? pf::String(u"") : s;
  };
  return pf::String::format(pf::localizedString("Start: %@, End: %@, Indent: %@"), text(start_), text(end_),
                            text(indent_));
}

void LWParagraphMargins::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeFloatValue("start", start_);
  coder.addAttributeFloatValue("end", end_);
  coder.addAttributeFloatValue("indent", indent_);
}

pf::Ref<LWXMLObjectBuilding> LWParagraphMargins::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWParagraphMargins>();
}

pf::Ref<pf::Object> LWParagraphMargins::initWithLWXMLCoder(LWXMLDecoder&, const pf::Dictionary* attributes) {
  // Without a dictionary each number is 0, the same as for a missing attribute.
  auto number = [attributes](const char* key) {
    return attributes ? attributes->stringForKey(key).floatValue() : 0.0f;
  };
  return marginsWithStart(number("start"), number("end"), number("indent"));
}
