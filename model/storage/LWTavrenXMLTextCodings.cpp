#include "model/storage/LWTavrenXMLTextCodings.h"

#include "model/objects/LWFloatingElements.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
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
       }});
}

void LWTavrenXMLRemoveTextCodings() {
  LWSpreadPartAttributes::setTextCoding({});
  LWTavrenXMLStringDecoder::setFloatingElementsBuilder(nullptr);
}
