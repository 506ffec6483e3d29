#pragma once
// Element-level events of the XML parser. Every operation answers true to go on; the defaults ignore the event.

#include <string_view>

#include "platform/foundation/Collections.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLParser;

class LWEXMParserDelegate {
 public:
  virtual ~LWEXMParserDelegate() = default;
  // attributes is null when the element has none.
  virtual bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) {
    (void)parser, (void)name, (void)attributes;
    return true;
  }
  virtual bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) {
    (void)parser, (void)name;
    return true;
  }
  virtual bool parserFoundCharacters(LWXMLParser& parser, const pf::String& characters) {
    (void)parser, (void)characters;
    return true;
  }
  // The same piece of character data as units that last only for the call: the parser hands longer runs of text
  // this way, so that a delegate that only copies them spares making a string of each. The default makes the
  // string and passes it to parserFoundCharacters.
  virtual bool parserFoundCharacterUnits(LWXMLParser& parser, std::u16string_view characters) {
    return parserFoundCharacters(parser, pf::String(characters));
  }
  virtual bool parserFoundCDATA(LWXMLParser& parser, const pf::Data& data) {
    (void)parser, (void)data;
    return true;
  }
  virtual bool parserFoundComment(LWXMLParser& parser, const pf::String& comment) {
    (void)parser, (void)comment;
    return true;
  }
  virtual bool parserFoundProcessingInstruction(LWXMLParser& parser, const pf::String& target,
                                                const pf::String& content) {
    (void)parser, (void)target, (void)content;
    return true;
  }
};
