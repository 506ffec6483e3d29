#pragma once
// The XML coding of an attributed string held as a plain value (the header and footer texts among page attributes,
// the texts of a cell array): written as rich text with paragraphs and lists, read back ending with U+0003.

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

void LWTavrenXMLEncodeAttributedString(const pf::AttributedString& string, LWXMLEncoder& coder);

// A new rich-text decoder that answers the decoded string.
pf::Ref<LWXMLObjectBuilding> LWTavrenXMLAttributedStringBuilder();

// The decoder of a header or footer text among page attributes. An element without any paragraph is what a writer
// without the coding left behind (an empty element): it answers nothing, so the page keeps no empty override.
pf::Ref<LWXMLObjectBuilding> LWTavrenXMLHooterTextBuilder();
