#pragma once
// Tokens of the XML tokenizer, reported to the element layer. Every operation but the error report answers true to
// go on.

#include <cstdint>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLSyntaxParser;

class LWXMLSyntaxParserDelegate {
 public:
  virtual ~LWXMLSyntaxParserDelegate() = default;
  // name lasts until the parse ends when nameLasts is true (names repeat and are kept), and only for the call
  // otherwise.
  virtual bool syntaxParserOpenTagWithName(LWXMLSyntaxParser& parser, const pf::String& name, bool nameLasts) = 0;
  virtual bool syntaxParserCloseTagWithName(LWXMLSyntaxParser& parser, const pf::String& name) = 0;
  // The close of the innermost open element, its name having been matched byte for byte by the tokenizer.
  virtual bool syntaxParserCloseCurrentTag(LWXMLSyntaxParser& parser) = 0;
  virtual bool syntaxParserPushCharacters(LWXMLSyntaxParser& parser, const pf::String& characters) = 0;
  virtual void syntaxParserParseErrorOccurred(LWXMLSyntaxParser& parser, int32_t code, uint32_t offset) = 0;
  virtual bool syntaxParserProcessingInstruction(LWXMLSyntaxParser& parser, const pf::String& target,
                                                 const pf::String& content) = 0;
  virtual bool syntaxParserCommentWithContents(LWXMLSyntaxParser& parser, const pf::String& contents) = 0;
  virtual bool syntaxParserCdataWithData(LWXMLSyntaxParser& parser, const pf::Data& data) = 0;
  // The value comes boxed: repeated values are handed out as one shared object.
  virtual bool syntaxParserAddAttribute(LWXMLSyntaxParser& parser, const pf::String& name,
                                        const pf::Ref<pf::StringObject>& value) = 0;
};
