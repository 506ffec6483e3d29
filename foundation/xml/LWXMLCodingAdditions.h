#pragma once
// XML coding of the platform's plain values, so that encodeObject can write them into an element the caller has
// opened: numbers keep their kind (booleans "yes"/"no", 32-bit integers "%d", every other number as a float
// "%0.17g" in the "value" attribute), strings as character data, arrays as "element" children, dictionaries as one
// child per key. Numbers and strings are read back by LWXMLNSNumberBuilder and LWXMLNSStringBuilder; collections by
// the array, set and dictionary builders with the members' builders, which only the caller knows.

#include "foundation/xml/LWXMLEncoder.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

void encodeWithLWXMLCoder(const pf::Number& number, LWXMLEncoder& coder);
void encodeWithLWXMLCoder(const pf::StringObject& string, LWXMLEncoder& coder);
void encodeWithLWXMLCoder(const pf::Array& array, LWXMLEncoder& coder);
void encodeWithLWXMLCoder(const pf::Dictionary& dictionary, LWXMLEncoder& coder);

// The coding of attributed strings held as values (header and footer texts in page attributes): the document
// storage installs it, since only it knows the rich-text form. Null takes it out again.
using LWXMLAttributedStringEncoding = void (*)(const pf::AttributedString& string, LWXMLEncoder& coder);
void LWXMLSetAttributedStringEncoding(LWXMLAttributedStringEncoding encoding);

// Writes any object into the open element: objects that code themselves (LWXMLCoding), the platform values above and
// attributed strings through the installed coding. Anything else writes nothing and is logged. Answers whether the
// object was written.
bool encodeObjectWithLWXMLCoder(const pf::Object* object, LWXMLEncoder& coder);
