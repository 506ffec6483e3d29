#include "model/storage/LWTavrenXMLTextCodings.h"

#include "model/objects/LWFloatingElements.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/storage/LWTavrenXMLTextCompatibility.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

void LWTavrenXMLInstallTextCodings() {
  LWTavrenXMLStringDecoder::setFloatingElementsBuilder(&LWFloatingElementsContainer::xmlBuilder);
  LWSpreadPartAttributes::setTextCoding(
      {[](LWXMLEncoder& coder, const pf::AttributedString& text) {
         LWTavrenXMLStringEncoder::encodeString(text, coder, LWTavrenXMLStringEncoder::DoParagraphsAndLists);
       },
       [] {
         return pf::Ref<LWXMLObjectBuilding>(LWTavrenXMLStringDecoder::decoderWithFlags(
             LWTavrenXMLStringDecoder::DoParagraphsAndLists | LWTavrenXMLStringDecoder::TerminateWithEOT));
       },
       [](pf::Ref<pf::AttributedString>& text, int kind, uint32_t version) {
         LWTavrenXMLTextCompatibility::compatibilityProcessText(text, kind, version);
       }});
}

void LWTavrenXMLRemoveTextCodings() {
  LWSpreadPartAttributes::setTextCoding({});
  LWTavrenXMLStringDecoder::setFloatingElementsBuilder(nullptr);
}
