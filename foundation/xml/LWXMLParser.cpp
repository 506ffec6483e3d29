/*
 * Relays tokenizer events to the current delegate while tracking open elements on stack_. An
 * element's start is held back while its attributes come in, and the next token or its own close
 * releases it. Each stack record saves the delegate in force when its element opened, and closing
 * restores it, so a delegate installed for a subtree lasts no longer than that subtree. Handlers
 * answer false on failure, and the first error code recorded is the one kept.
 */
#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

LWXMLParser::LWXMLParser(pf::Ref<pf::Data> data)
    : xmlData_(data ? std::move(data) : pf::make<pf::Data>()), syntaxParser_(pf::make<LWXMLSyntaxParser>()) {
  syntaxParser_->setXMLData(xmlData_);
  syntaxParser_->setDelegate(this);
}

LWXMLParser::~LWXMLParser() = default;

pf::String LWXMLParser::errorCodeString(int32_t code) {
  // Indexed by error code, so the order of entries matters; codes outside the table get the
  // fallback text.
  static const char* const kTexts[] = {
      "No error",
      "Illegal whitespace after gt",
      "Empty tag",
      "Unexpected character after slash",
      "Illegal character at close tag",
      "Unexpected end of file",
      "Missing equal sign after attribute name",
      "Unexpected character after gt and exclaim",
      "Bad processing instruction",
      "Bad comment",
      "Bad_cdata",
      "Bad close element tag",
      "Aborted",
      "Illegal character at name start",
      "Attribute value missing quote",
      "Tag not terminated properly",
      "Bad ampersend entity",
      "Bad Doctype",
      "Unbalanced open close element",
      "Mismatch open close element",
      "Attribute added while not in tag",
      "Chatacters outside tag",
      "Delegate aborted",
      "Bad document structure",
      "No builder for root",
      "Missing id for pooled object",
      "Pooled object not found",
      "Incompatible format version",
      "Invalid UTF-8 text",
      "Document nested too deeply or too large",
  };
  if (code >= 0 && code < static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0])) return kTexts[code];
  return pf::String::format("unknown error code: %d", code);
}

void LWXMLParser::setDelegate(LWEXMParserDelegate* delegate) {
  // A delegate that is still reading an enclosing element (a builder shared between an element and one nested in
  // it) would lose what it collected; such an archive is refused.
  if (delegate) {
    // An element being started is already on the stack with its parent's delegate, so a builder
    // cannot attach to its own direct child either.
    for (const ElementRecord& r : stack_) {
      if (r.delegate == delegate) {
        flagError(LWXMLBadDocumentStructure);
        return;
      }
    }
  }
  delegate_ = delegate;
}

bool LWXMLParser::parse() {
  if (parsed_) return false;
  parsed_ = true;
  foundUnknownTag_ = false;
  needToFlushOpenTag_ = false;
  bool ok = syntaxParser_->parse(*this);
  // An earlier error keeps its place here, since handleError stores only the first.
  if (ok && !stack_.empty()) ok = handleError(LWXMLUnexpectedEndOfFile);
  return ok && error_ == 0;
}

bool LWXMLParser::setError(int32_t code) { return handleError(code); }

void LWXMLParser::flagError(int32_t code) { handleError(code); }

bool LWXMLParser::handleError(int32_t code) {
  // A delegate that records its own code and returns false keeps that code: the
  // LWXMLDelegateAborted that follows is dropped.
  if (error_ == 0) error_ = code;
  return false;
}




// count must not exceed the number of entries; the copies are taken before the clearing that would
// drop them.
void LWXMLParser::keepFirstAttributes(pf::MutableDictionary& attributes, uint32_t count) {
  // Rebuilt from the entries kept rather than shortened one key at a time, which would rebuild a large dictionary's
  // index once per key.
  std::vector<pf::Dictionary::Entry> kept(attributes.entries().begin(), attributes.entries().begin() + count);
  attributes.removeAllObjects();
  for (auto& [key, object] : kept) attributes.setObject(std::move(object), key);
}

bool LWXMLParser::syntaxParserCloseTagWithName(LWXMLSyntaxParser& parser, const pf::String& name) {
  if (stack_.empty()) return handleError(LWXMLUnbalancedOpenClose);
  // With a open and b inside it, closing a fails here: inner elements are not closed implicitly.
  if (!(stack_.back().name() == name)) return handleError(LWXMLMismatchOpenClose);
  return syntaxParserCloseCurrentTag(parser);
}



void LWXMLParser::syntaxParserParseErrorOccurred(LWXMLSyntaxParser&, int32_t code, uint32_t) { handleError(code); }

bool LWXMLParser::syntaxParserProcessingInstruction(LWXMLSyntaxParser&, const pf::String& target,
                                                    const pf::String& content) {
  // The held start goes out first to keep document order, and it may install another delegate, so
  // delegate_ is read only afterwards.
  if (needToFlushOpenTag_ && !flushOpenTag()) return false;
  if (!delegate_) return true;
  return afterDelegateCall(delegate_->parserFoundProcessingInstruction(*this, target, content));
}

bool LWXMLParser::syntaxParserCommentWithContents(LWXMLSyntaxParser&, const pf::String& contents) {
  if (needToFlushOpenTag_ && !flushOpenTag()) return false;
  if (!delegate_) return true;
  return afterDelegateCall(delegate_->parserFoundComment(*this, contents));
}

bool LWXMLParser::syntaxParserCdataWithData(LWXMLSyntaxParser&, const pf::Data& data) {
  if (needToFlushOpenTag_ && !flushOpenTag()) return false;
  // Without a delegate the data is dropped and the parse goes on.
  if (!delegate_) return true;
  return afterDelegateCall(delegate_->parserFoundCDATA(*this, data));
}
