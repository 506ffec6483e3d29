/*
 * Carries a selection's anchor, end and leading edge through two file forms. The XML form finds
 * its values by name, while the sequential form depends on their order, so each encoder must stay
 * in step with its decoder. Neither decoder checks the offsets against a text; that is left to the
 * clamping method, which needs the text's length.
 */
#include "storage/LWSavedSelection.h"

#include <algorithm>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"

LWAnchoredSelectionSpec LWSavedSelection::specClampedToLength(uint32_t length) const {
  // An empty text gives 0 instead of wrapping below zero. With length 10 the last offset is 9:
  // anchor 12 and end 4 become 9 and 4 with a leading edge, while 9 and 4 come back unchanged,
  // edge included.
  const uint32_t last = length > 0 ? length - 1 : 0;
  if (spec_.fAnchor <= last && spec_.fEnd <= last) return spec_;
  return LWAnchoredSelectionSpec{std::min(spec_.fAnchor, last), std::min(spec_.fEnd, last), true};
}

void LWSavedSelection::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // An offset above 2147483647 is written as a negative number: 4294967295 becomes -1, and the
  // decoder's cast turns it back.
  coder.encodeInteger(static_cast<int32_t>(spec_.fAnchor), "anchor");
  coder.encodeInteger(static_cast<int32_t>(spec_.fEnd), "ending");
  coder.encodeBool(spec_.fLeadingEdge, "leading-edge");
}

pf::Ref<LWXMLObjectBuilding> LWSavedSelection::xmlBuilder() {
  // These names must match those used by the encoder and the decoder.
  return LWXMLObjectBuilder::forClass<LWSavedSelection>({
      {"anchor", LWXMLNSNumberBuilder::builder()},
      {"ending", LWXMLNSNumberBuilder::builder()},
      {"leading-edge", LWXMLNSNumberBuilder::builder()},
  });
}

pf::Ref<LWSavedSelection> LWSavedSelection::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  // The offsets are unsigned, written as the archive's 32-bit integers; read back bit for bit.
  const uint32_t anchor = static_cast<uint32_t>(coder.decodeIntegerForKey("anchor"));
  const uint32_t end = static_cast<uint32_t>(coder.decodeIntegerForKey("ending"));
  // A missing edge counts as leading.
  const bool leading = coder.containsValueForKey("leading-edge") ? coder.decodeBoolForKey("leading-edge") : true;
  return pf::make<LWSavedSelection>(LWAnchoredSelectionSpec{anchor, end, leading});
}

void LWSavedSelection::encodeWithCoder(pf::SequentialArchiver& coder) const {
  coder.encodeObject(pf::make<pf::StringObject>(pf::String("0")).get());
  coder.encodeUnsignedInt(spec_.fAnchor);
  coder.encodeUnsignedInt(spec_.fEnd);
  coder.encodeChar(spec_.fLeadingEdge ? 1 : 0);
}

LWAnchoredSelectionSpec LWSavedSelection::decodeSpecWithCoder(pf::SequentialUnarchiver& coder) {
  // The leading string is read only to move past it; without this call the anchor would be read
  // from the wrong place.
  coder.decodeObject();
  LWAnchoredSelectionSpec spec{};
  spec.fAnchor = coder.decodeUnsignedInt();
  spec.fEnd = coder.decodeUnsignedInt();
  spec.fLeadingEdge = coder.decodeChar() != 0;
  return spec;
}

void LWSavedSelection::addSequentialClass(pf::SequentialClassRegistry& registry) {
  // The version passed to the reader is ignored, so every version is read with the same layout.
  registry.addClass<LWSavedSelection>(
      pf::sequentialChain("LWSelection", 0),
      [](pf::SequentialUnarchiver& coder, int32_t) -> pf::Ref<pf::Object> {
        return pf::make<LWSavedSelection>(decodeSpecWithCoder(coder));
      },
      [](const pf::Object& object, pf::SequentialArchiver& coder) {
        static_cast<const LWSavedSelection&>(object).encodeWithCoder(coder);
      });
}
