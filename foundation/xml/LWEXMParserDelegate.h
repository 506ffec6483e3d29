#pragma once
// Element-level events of the XML parser. Every operation answers true to go on; the defaults ignore the event.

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
