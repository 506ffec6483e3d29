#pragma once
// The inline elements of the rich text: one row per kind of object that stands in a text as an object character
// and is written as an element of its own inside a span. Each row gives the character, the model key that carries
// the object, the XML element name, how far the element reaches in the text, and optionally its own writer, its
// builder and what a made object puts back into the text. The encoder and the decoder know no kind of object
// themselves: the character-to-row and name-to-row tables are derived from these rows.
//
// A class that lives inline adds its row to inlineElementRows() in LWTavrenXMLInlineElements.cpp, for example
//   {0xF600, &kInlineNoteKey, "note", LWTavrenXMLInlineExtent::OneCharacter, nullptr, LWNote::xmlBuilder, nullptr}
// and a class read through "custom-inline" registers itself with LWTavrenXMLCustomInlineBuilder::registerClass.

#include <cstdint>
#include <vector>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

enum class LWTavrenXMLInlineExtent : uint8_t {
  OneCharacter,   // the element stands for its one character
  SameObjectRun,  // the element stands for the run of its characters that carry the very same object
};

struct LWTavrenXMLInlineRow {
  char16_t character;          // the object character in the text
  const pf::String* key;       // the model key carrying the object
  const char* xmlName;         // the element inside a span
  LWTavrenXMLInlineExtent extent;
  // Writes the element for the characters from offset (before end) and answers the offset after them; null: the
  // object's own coding as the element xmlName over the row's extent.
  uint32_t (*encode)(LWXMLEncoder& coder, const pf::AttributedString& text, uint32_t offset, uint32_t end,
                     const pf::Object* object, const LWTavrenXMLInlineRow& row);
  // Makes the builder of the element; null: the element is read as an unknown tag (not yet readable).
  pf::Ref<LWXMLObjectBuilding> (*builder)();
  // The characters a made object adds (the decoder adds the span's attributes under them); null: the row's
  // character carrying the object under the key.
  pf::Ref<pf::AttributedString> (*modelString)(pf::Object* object, const pf::Dictionary* spanAttributes,
                                               const LWTavrenXMLInlineRow& row);
};

// Every inline row.
const std::vector<LWTavrenXMLInlineRow>& inlineElementRows();
// The row of an object character, or null.
const LWTavrenXMLInlineRow* inlineElementRowForCharacter(char16_t c);
// The row of an element name, or null.
const LWTavrenXMLInlineRow* inlineElementRowForXMLName(const pf::String& name);
// The offset after the run of row.character carrying object from offset, at most end.
uint32_t inlineElementSameObjectRunEnd(const pf::AttributedString& text, uint32_t offset, uint32_t end,
                                       const pf::Object* object, const LWTavrenXMLInlineRow& row);

// The stand-alone tags of a span, each one character (tab, soft hyphen, line break, direction-break space, page
// number, total number of pages and the three selection sentinels).
struct LWTavrenXMLPlainInline {
  char16_t character;
  const char* tag;
};
const std::vector<LWTavrenXMLPlainInline>& plainInlineRows();
// The character of a stand-alone tag, or 0.
char16_t plainInlineCharacterForTag(const pf::String& tag);
// The tag of a character, or null.
const char* plainInlineTagForCharacter(char16_t c);
