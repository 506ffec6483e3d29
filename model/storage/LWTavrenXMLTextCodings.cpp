/*
 * Connects the storage layer's rich-text encoder and decoder to hooks held by the model, so that
 * model values can write and read styled text without depending on this layer. The file-local
 * functions fill one constant table of callbacks; installation hands that table and further
 * callbacks to global setters, and removal resets the same four hooks. Text goes out through the
 * encoder and comes back through a builder, whose result the decode callback copies.
 */
#include "model/storage/LWTavrenXMLTextCodings.h"

#include "foundation/xml/LWXMLCodingAdditions.h"
#include "model/objects/LWFloatingElements.h"
#include "model/storage/LWTavrenXMLAttributedStringAdditions.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/storage/LWTavrenXMLTextCompatibility.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelTextCoding.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

namespace {

// The texts of notes, table cells and autotitle titles as rich text: the model text flags are the encoder's and the
// decoder's (2 paragraphs and lists, 4 ending with U+0003).
void richEncode(LWXMLEncoder& coder, const pf::AttributedString& text, int32_t flags) {
  // The U+0003 bit concerns reading alone and is masked off here: flags 6 reach the encoder as 2.
  LWTavrenXMLStringEncoder::encodeString(text, coder, flags & LWTavrenXMLStringEncoder::DoParagraphsAndLists);
}

pf::Ref<LWXMLObjectBuilding> richBuilder(int32_t flags, LWModelTextContainer container) {
  return pf::make<LWTavrenXMLStringDecoder>(
      flags & (LWTavrenXMLStringDecoder::DoParagraphsAndLists | LWTavrenXMLStringDecoder::TerminateWithEOT), container);
}

pf::Ref<pf::MutableAttributedString> richDecode(LWXMLDecoder& coder, int32_t flags) {
  pf::Ref<pf::Object> text = coder.contentsAttributedString();
  // The caller gets a mutable copy of its own, so changing it leaves the coder's text as it was.
  if (auto* attributed = dynamic_cast<pf::AttributedString*>(text.get())) return attributed->mutableCopy();
  // An element that yielded no attributed text still honours the terminator flag: flags 6 give a
  // text of one U+0003, flags 2 an empty text.
  return pf::make<pf::MutableAttributedString>((flags & 4) ? pf::String(u"\u0003") : pf::String(u""));
}

// Display texts with a character style on every run are written as spans; others as their plain characters, which
// the decoder reads back as an unattributed text (the citation or hyperlink then takes its surroundings' style).
void richEncodeDisplayText(LWXMLEncoder& coder, const pf::AttributedString& text, std::string_view tag) {
  bool styled = true;
  // One run without a character style ends the walk and makes the whole text plain. An empty text
  // never enters the loop, so it counts as styled and goes to the encoder.
  for (uint32_t o = 0; o < text.length() && styled;) {
    pf::Range run;
    styled = text.attributesAtIndex(o, &run)->objectForKey(kCharacterStyleKey) != nullptr;
    o = run.location + run.length;
  }
  coder.startChild(tag);
  if (styled)
    LWTavrenXMLStringEncoder::encodeString(text, coder, 0);
  else
    coder.pushString(text.string());
  coder.endChild();
}

pf::Ref<LWXMLObjectBuilding> richDisplayTextBuilder() { return LWTavrenXMLStringDecoder::decoderWithFlags(0); }

const LWModelTextCoding kRichTextCoding{richEncode, richBuilder, richDecode, richEncodeDisplayText,
                                        richDisplayTextBuilder};

}  // namespace

void LWTavrenXMLInstallTextCodings() {
  // The table has static storage, so the pointer stays valid for as long as the hook holds it.
  LWSetModelTextCoding(&kRichTextCoding);
  LWXMLSetAttributedStringEncoding(&LWTavrenXMLEncodeAttributedString);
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
  LWSetModelTextCoding(nullptr);
  LWXMLSetAttributedStringEncoding(nullptr);
  LWSpreadPartAttributes::setTextCoding({});
  LWTavrenXMLStringDecoder::setFloatingElementsBuilder(nullptr);
}
