#pragma once
// How the model objects that own a text (notes, table cells, autotitle titles) write it into the archive and read
// it back. The document text encoder and decoder install themselves here when they exist; until then the texts
// travel as their characters alone, in a child "characters" holding the UTF-16 code units (little-endian) as
// hexadecimal, so that every character, controls included, survives the trip. Attributes are not kept by that
// stand-in.
//
// Flags name what structure a text carries: 0 character spans only, 2 paragraphs and lists, 6 paragraphs and lists
// with the text made to end with U+0003.

#include <cstdint>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/AttributedString.h"

struct LWModelTextCoding {
  // Writes the text into the element the caller opened.
  void (*encode)(LWXMLEncoder& coder, const pf::AttributedString& text, int32_t flags);
  // The child builders that read what encode wrote.
  LWXMLBuilderTable (*builders)(int32_t flags);
  // The text read from the element; never null.
  pf::Ref<pf::MutableAttributedString> (*decode)(LWXMLDecoder& coder, int32_t flags);
};

const LWModelTextCoding& LWCurrentModelTextCoding();
// Installs another coding (the document text codec); null restores the stand-in.
void LWSetModelTextCoding(const LWModelTextCoding* coding);

void LWEncodeModelText(LWXMLEncoder& coder, const pf::AttributedString& text, int32_t flags);
LWXMLBuilderTable LWModelTextBuilders(int32_t flags);
pf::Ref<pf::MutableAttributedString> LWDecodeModelText(LWXMLDecoder& coder, int32_t flags);
