#include "model/storage/LWTavrenXMLTextCodings.h"

#include "model/objects/LWFloatingElements.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelTextCoding.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

namespace {

// The texts of notes, table cells and autotitle titles as rich text: the model text flags are the encoder's and the
// decoder's (2 paragraphs and lists, 4 ending with U+0003).
void richEncode(LWXMLEncoder& coder, const pf::AttributedString& text, int32_t flags) {
  LWTavrenXMLStringEncoder::encodeString(text, coder, flags & LWTavrenXMLStringEncoder::DoParagraphsAndLists);
}

pf::Ref<LWXMLObjectBuilding> richBuilder(int32_t flags, LWModelTextContainer container) {
  return pf::make<LWTavrenXMLStringDecoder>(
      flags & (LWTavrenXMLStringDecoder::DoParagraphsAndLists | LWTavrenXMLStringDecoder::TerminateWithEOT), container);
}

pf::Ref<pf::MutableAttributedString> richDecode(LWXMLDecoder& coder, int32_t flags) {
  pf::Ref<pf::Object> text = coder.contentsAttributedString();
  if (auto* attributed = dynamic_cast<pf::AttributedString*>(text.get())) return attributed->mutableCopy();
  return pf::make<pf::MutableAttributedString>((flags & 4) ? pf::String(u"\u0003") : pf::String(u""));
}

const LWModelTextCoding kRichTextCoding{richEncode, richBuilder, richDecode};

}  // namespace

void LWTavrenXMLInstallTextCodings() {
  LWSetModelTextCoding(&kRichTextCoding);
  LWTavrenXMLStringDecoder::setFloatingElementsBuilder(&LWFloatingElementsContainer::xmlBuilder);
  LWSpreadPartAttributes::setTextCoding(
      {[](LWXMLEncoder& coder, const pf::AttributedString& text) {
         LWTavrenXMLStringEncoder::encodeString(text, coder, LWTavrenXMLStringEncoder::DoParagraphsAndLists);
       },
       [] {
         return pf::Ref<LWXMLObjectBuilding>(LWTavrenXMLStringDecoder::decoderWithFlags(
             LWTavrenXMLStringDecoder::DoParagraphsAndLists | LWTavrenXMLStringDecoder::TerminateWithEOT));
       }});
}

void LWTavrenXMLRemoveTextCodings() {
  LWSetModelTextCoding(nullptr);
  LWSpreadPartAttributes::setTextCoding({});
  LWTavrenXMLStringDecoder::setFloatingElementsBuilder(nullptr);
}
