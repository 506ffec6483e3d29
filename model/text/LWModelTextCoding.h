#pragma once
// How the model objects that own a text (notes, table cells, autotitle titles) write it into the archive and read
// it back: the one place their texts are coded. The document storage installs the rich text here
// (LWTavrenXMLInstallTextCodings): the text's paragraphs and lists, spans and inline elements written straight into
// the owner's element, read back by the rich-text decoder as the builder of that element. Without it (tools and
// tests that never start the engine) the texts travel as their characters alone, in a child "characters" holding
// the UTF-16 code units (little-endian) as hexadecimal; attributes are not kept by that stand-in.
//
// Flags name what structure a text carries: 0 character spans only, 2 paragraphs and lists, 6 paragraphs and lists
// with the text made to end with U+0003.

#include <cstdint>
#include <string_view>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/AttributedString.h"

// Makes the owner's object from the decoder of its element (the text is read with LWDecodeModelText) and the
// element's attributes.
using LWModelTextContainer = pf::Ref<pf::Object> (*)(LWXMLDecoder& coder, const pf::Dictionary* attributes);

struct LWModelTextCoding {
  // Writes the text into the element the caller opened; the element holds nothing else.
  void (*encode)(LWXMLEncoder& coder, const pf::AttributedString& text, int32_t flags);
  // The builder of the element that holds a text; it makes its object through container.
  pf::Ref<LWXMLObjectBuilding> (*builder)(int32_t flags, LWModelTextContainer container);
  // The text read from the element, inside container; never null.
  pf::Ref<pf::MutableAttributedString> (*decode)(LWXMLDecoder& coder, int32_t flags);
  // The display texts of hyperlinks and citations: a child tag holding the text's spans (plain characters when a
  // run has no character style), and the builder of that child, which answers an attributed string (or, from the
  // stand-in, a string).
  void (*encodeDisplayText)(LWXMLEncoder& coder, const pf::AttributedString& text, std::string_view tag);
  pf::Ref<LWXMLObjectBuilding> (*displayTextBuilder)();
};

const LWModelTextCoding& LWCurrentModelTextCoding();
// Installs another coding (the document text codec); null restores the stand-in.
void LWSetModelTextCoding(const LWModelTextCoding* coding);
// Whether a coding other than the stand-in is installed.
bool LWModelTextCodingInstalled();

void LWEncodeModelText(LWXMLEncoder& coder, const pf::AttributedString& text, int32_t flags);
pf::Ref<LWXMLObjectBuilding> LWModelTextBuilder(int32_t flags, LWModelTextContainer container);
pf::Ref<pf::MutableAttributedString> LWDecodeModelText(LWXMLDecoder& coder, int32_t flags);
void LWEncodeModelDisplayText(LWXMLEncoder& coder, const pf::AttributedString& text, std::string_view tag);
pf::Ref<LWXMLObjectBuilding> LWModelDisplayTextBuilder();
