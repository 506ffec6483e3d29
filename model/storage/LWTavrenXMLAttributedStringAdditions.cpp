#include "model/storage/LWTavrenXMLAttributedStringAdditions.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "platform/foundation/Collections.h"

namespace {

constexpr int kValueReadFlags = LWTavrenXMLStringDecoder::DoParagraphsAndLists | LWTavrenXMLStringDecoder::TerminateWithEOT;

pf::Ref<pf::Object> hooterTextOrNothing(LWXMLDecoder& coder, const pf::Dictionary*) {
  pf::Ref<pf::Object> text = coder.contentsAttributedString();
  auto* string = dynamic_cast<pf::AttributedString*>(text.get());
  if (!string) return nullptr;
  // Every paragraph read carries its paragraph style; a lone end-of-text character without attributes was made up
  // for an element that held no paragraph at all.
  if (string->length() == 1 && string->attributesAtIndex(0, nullptr)->isEmpty()) return nullptr;
  return text;
}

}  // namespace

void LWTavrenXMLEncodeAttributedString(const pf::AttributedString& string, LWXMLEncoder& coder) {
  LWTavrenXMLStringEncoder::encodeString(string, coder, LWTavrenXMLStringEncoder::DoParagraphsAndLists);
}

pf::Ref<LWXMLObjectBuilding> LWTavrenXMLAttributedStringBuilder() {
  return LWTavrenXMLStringDecoder::decoderWithFlags(kValueReadFlags);
}

pf::Ref<LWXMLObjectBuilding> LWTavrenXMLHooterTextBuilder() {
  return pf::make<LWTavrenXMLStringDecoder>(kValueReadFlags, &hooterTextOrNothing);
}
