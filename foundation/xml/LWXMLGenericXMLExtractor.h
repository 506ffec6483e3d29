#pragma once
// Reads any XML document into plain dictionaries and strings. A generic element is a dictionary with "name", a copy
// of its "attributes" (only when it has some) and its "sub-elements" in document order (only when it has content):
// generic elements and strings of character data, adjacent pieces of text joined into one string. The document
// dictionary is a generic element named "root-element" whose sub-elements are the top-level elements. CDATA,
// comments and processing instructions are dropped.

#include <string>
#include <vector>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

class LWXMLGenericXMLExtractor : public pf::Object, public LWEXMParserDelegate {
 public:
  LWXMLGenericXMLExtractor();

  // The document dictionary, or null with the parser's code in parseError when the XML cannot be read.
  static pf::Ref<pf::MutableDictionary> extractDocumentDictionaryWithData(pf::Ref<pf::Data> data,
                                                                          int32_t* parseError = nullptr);
  // The generic element on top of the stack: the document dictionary once every element has been closed.
  pf::MutableDictionary* documentDictionary() const { return stack_.back().get(); }

  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;
  bool parserFoundCharacters(LWXMLParser& parser, const pf::String& characters) override;

 private:
  // Adds the text collected for the top element as one string.
  void flushText();
  static void appendSubElement(pf::MutableDictionary& element, pf::Ref<pf::Object> item);

  std::vector<pf::Ref<pf::MutableDictionary>> stack_;
  std::u16string pendingText_;
  bool hasPendingText_ = false;
};
