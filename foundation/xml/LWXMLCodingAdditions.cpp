/*
 * Picks the XML form of a value by its runtime type and writes it into the element the caller has
 * opened. Arrays and dictionaries hand their contents back to the encoder, so nesting is followed
 * through it. Attributed strings go through one function pointer shared by the whole process,
 * which must be installed before such a string is encoded.
 */
#include "foundation/xml/LWXMLCodingAdditions.h"

#include "foundation/xml/LWXMLCoding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

// Writes an attribute, so the caller's start tag must still be open.
void encodeWithLWXMLCoder(const pf::Number& number, LWXMLEncoder& coder) {
  switch (number.kind()) {
    case pf::Number::Kind::Bool:
    case pf::Number::Kind::Char:
      coder.addAttributeBoolValue("value", number.boolValue());
      break;
    case pf::Number::Kind::Int:
      coder.addAttributeIntValue("value", number.intValue());
      break;
    default:
      coder.addAttributeFloatValue("value", number.floatValue());
      break;
  }
}

void encodeWithLWXMLCoder(const pf::StringObject& string, LWXMLEncoder& coder) { coder.pushString(string.value()); }

void encodeWithLWXMLCoder(const pf::Array& array, LWXMLEncoder& coder) {
  for (const pf::Ref<pf::Object>& member : array) coder.encodeObject(member.get(), "element");
}

void encodeWithLWXMLCoder(const pf::Dictionary& dictionary, LWXMLEncoder& coder) {
  coder.encodeDictionary(&dictionary, nullptr);
}

namespace {
// While this is null, attributed strings are logged and refused like unknown types.
LWXMLAttributedStringEncoding attributedStringEncoding = nullptr;
}  // namespace

void LWXMLSetAttributedStringEncoding(LWXMLAttributedStringEncoding encoding) { attributedStringEncoding = encoding; }

bool encodeObjectWithLWXMLCoder(const pf::Object* object, LWXMLEncoder& coder) {
  if (!object) return false;
  // Tested first, so that a platform value whose class also codes itself uses its own form.
  if (auto coding = dynamic_cast<const LWXMLCoding*>(object)) {
    coding->encodeWithLWXMLCoder(coder);
  } else if (auto number = dynamic_cast<const pf::Number*>(object)) {
    encodeWithLWXMLCoder(*number, coder);
  } else if (auto string = dynamic_cast<const pf::StringObject*>(object)) {
    encodeWithLWXMLCoder(*string, coder);
  } else if (auto array = dynamic_cast<const pf::Array*>(object)) {
    encodeWithLWXMLCoder(*array, coder);
  } else if (auto dictionary = dynamic_cast<const pf::Dictionary*>(object)) {
    encodeWithLWXMLCoder(*dictionary, coder);
  } else if (auto string = dynamic_cast<const pf::AttributedString*>(object); string && attributedStringEncoding) {
    attributedStringEncoding(*string, coder);
  } else {
    // Nothing has been written at this point, so the caller's element stays as it was opened. Null
    // is refused above without a log entry.
    pf::log("encodeObject: no XML coding for %@", object->description());
    return false;
  }
  return true;
}
