#pragma once
// The system's XML reader: turns the tokens of LWXMLSyntaxParser into element-level events for a delegate, keeps
// the element stack, lets a delegate hand the events of a sub-tree to another delegate (builders do) and get them
// back when the sub-tree ends, and records one error code (LWXMLParserError).

#include <cstdint>
#include <vector>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLParserError.h"
#include "foundation/xml/LWXMLSyntaxParser.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

class LWXMLParserContext;

class LWXMLParser final : public pf::Object, private LWXMLSyntaxParserDelegate {
 public:
  // The deepest element nesting taken; deeper input fails with LWXMLLimitExceeded.
  static constexpr uint32_t MaximumDepth = 1024;
  // The most elements one parse takes, far above any real document; more fails with LWXMLLimitExceeded, so that
  // millions of tiny elements cannot make the objects built from them exhaust memory.
  static constexpr uint64_t DefaultMaximumElements = uint64_t(1) << 22;

  explicit LWXMLParser(pf::Ref<pf::Data> data);
  ~LWXMLParser() override;

  // The text of an error code.
  static pf::String errorCodeString(int32_t code);

  // Delegates and the context are not owned.
  void setDelegate(LWEXMParserDelegate* delegate);
  LWEXMParserDelegate* delegate() const { return delegate_; }
  void setContext(LWXMLParserContext* context) { context_ = context; }
  LWXMLParserContext* context() const { return context_; }

  void setMaximumElements(uint64_t count) { maximumElements_ = count; }

  // Parses the whole data once; true when it ends without failure and with every element closed.
  bool parse();
  int32_t error() const { return error_; }
  uint32_t lastOffset() const { return syntaxParser_->lastOffset(); }
  // Comments and processing instructions reach the delegate only when asked for; otherwise they are skipped
  // without being decoded.
  void setReportsCommentsAndInstructions(bool reports) { syntaxParser_->setReportsCommentsAndInstructions(reports); }
  // The line (from 1) where the parse stopped: where an error was found.
  uint32_t lastLine() const { return syntaxParser_->lineOfOffset(lastOffset()); }
  uint32_t depth() const { return static_cast<uint32_t>(stack_.size()); }

  // For delegates: records the code and answers false, so that a delegate can return the result directly.
  bool setError(int32_t code);
  // Records the code; the parse stops at the next event.
  void flagError(int32_t code);
  void delegateFoundUnknownTag() { foundUnknownTag_ = true; }
  bool foundUnknownTag() const { return foundUnknownTag_; }

 private:
  // The tokenizer calls the token handlers directly.
  friend class LWXMLSyntaxParser;

  struct ElementRecord {
    // The name the tokenizer keeps for the whole parse, or null when the record holds its own.
    const pf::String* keptName;
    pf::String ownName;
    LWEXMParserDelegate* delegate;
    pf::Ref<pf::MutableDictionary> attributes;
    // How many of the first entries of attributes are this element's; the rest are left from the element that had
    // the dictionary before.
    uint32_t attributeCount;
    const pf::String& name() const { return keptName ? *keptName : ownName; }
  };

  bool syntaxParserOpenTagWithName(LWXMLSyntaxParser& parser, const pf::String& name, bool nameLasts) override;
  bool syntaxParserCloseTagWithName(LWXMLSyntaxParser& parser, const pf::String& name) override;
  bool syntaxParserCloseCurrentTag(LWXMLSyntaxParser& parser) override;
  bool syntaxParserPushCharacters(LWXMLSyntaxParser& parser, const pf::String& characters) override;
  void syntaxParserParseErrorOccurred(LWXMLSyntaxParser& parser, int32_t code, uint32_t offset) override;
  bool syntaxParserProcessingInstruction(LWXMLSyntaxParser& parser, const pf::String& target,
                                         const pf::String& content) override;
  bool syntaxParserCommentWithContents(LWXMLSyntaxParser& parser, const pf::String& contents) override;
  bool syntaxParserCdataWithData(LWXMLSyntaxParser& parser, const pf::Data& data) override;
  bool syntaxParserAddAttribute(LWXMLSyntaxParser& parser, const pf::String& name,
                                const pf::Ref<pf::StringObject>& value) override;
  // Character data as units that last only for the call (the tokenizer calls this one directly).
  bool syntaxParserPushCharacterUnits(LWXMLSyntaxParser& parser, std::u16string_view characters);

  // Records a code only when none is recorded yet; answers false.
  bool handleError(int32_t code);
  bool flushOpenTag();
  static void keepFirstAttributes(pf::MutableDictionary& attributes, uint32_t count);
  bool afterDelegateCall(bool result) { return (result && error_ == 0) ? true : handleError(LWXMLDelegateAborted); }

  static constexpr size_t kSpareAttributes = 32;

  pf::Ref<pf::Data> xmlData_;
  std::vector<ElementRecord> stack_;
  std::vector<pf::Ref<pf::MutableDictionary>> spareAttributes_;
  bool needToFlushOpenTag_ = false;
  pf::Ref<LWXMLSyntaxParser> syntaxParser_;
  LWEXMParserDelegate* delegate_ = nullptr;
  LWXMLParserContext* context_ = nullptr;
  int32_t error_ = 0;
  uint64_t elements_ = 0;
  uint64_t maximumElements_ = DefaultMaximumElements;
  bool foundUnknownTag_ = false;
  bool parsed_ = false;
};

// The token handlers the tokenizer calls most, inline so that they join its loop.

inline bool LWXMLParser::flushOpenTag() {
  needToFlushOpenTag_ = false;
  ElementRecord& top = stack_.back();
  if (top.attributes && top.attributes->count() > top.attributeCount)
    keepFirstAttributes(*top.attributes, top.attributeCount);
  if (!delegate_) return true;
  // The stack does not change during a delegate call.
  return afterDelegateCall(delegate_->parserDidStartElement(*this, top.name(), top.attributes.get()));
}

inline bool LWXMLParser::syntaxParserAddAttribute(LWXMLSyntaxParser&, const pf::String& name,
                                           const pf::Ref<pf::StringObject>& value) {
  if (!needToFlushOpenTag_) return handleError(LWXMLAttributeOutsideTag);
  ElementRecord& top = stack_.back();
  if (!top.attributes) {
    if (spareAttributes_.empty()) {
      top.attributes = pf::make<pf::MutableDictionary>();
    } else {
      top.attributes = std::move(spareAttributes_.back());
      spareAttributes_.pop_back();
    }
  }
  pf::MutableDictionary& attributes = *top.attributes;
  // A reused dictionary still holds the attributes of the element that had it last: while this element's
  // attributes come under the same names in the same order, only the values change.
  if (top.attributeCount < attributes.count()) {
    const pf::Dictionary::Entry& entry = attributes.entries()[top.attributeCount];
    if (entry.first == name) {
      if (entry.second.get() != value.get()) attributes.replaceObjectAtIndex(top.attributeCount, value);
      ++top.attributeCount;
      return true;
    }
    keepFirstAttributes(attributes, top.attributeCount);
  }
  attributes.setObject(value, name);
  top.attributeCount = attributes.count();
  return true;
}

inline bool LWXMLParser::syntaxParserOpenTagWithName(LWXMLSyntaxParser&, const pf::String& name, bool nameLasts) {
  if (needToFlushOpenTag_ && !flushOpenTag()) return false;
  if (stack_.size() >= MaximumDepth || ++elements_ > maximumElements_) return handleError(LWXMLLimitExceeded);
  if (nameLasts) {
    stack_.push_back(ElementRecord{&name, pf::String(), delegate_, nullptr, 0});
  } else {
    stack_.push_back(ElementRecord{nullptr, name, delegate_, nullptr, 0});
  }
  needToFlushOpenTag_ = true;
  return true;
}

inline bool LWXMLParser::syntaxParserCloseCurrentTag(LWXMLSyntaxParser&) {
  if (stack_.empty()) return handleError(LWXMLUnbalancedOpenClose);
  if (needToFlushOpenTag_ && !flushOpenTag()) return false;
  ElementRecord record = std::move(stack_.back());
  stack_.pop_back();
  delegate_ = record.delegate;
  const bool ok = !delegate_ || afterDelegateCall(delegate_->parserDidEndElement(*this, record.name()));
  // Attributes no delegate kept are used again for a later element, which overwrites or drops what they hold.
  if (record.attributes && record.attributes->retainCount() == 1 && spareAttributes_.size() < kSpareAttributes)
    spareAttributes_.push_back(std::move(record.attributes));
  return ok;
}

inline bool LWXMLParser::syntaxParserPushCharacters(LWXMLSyntaxParser&, const pf::String& characters) {
  if (stack_.empty()) return handleError(LWXMLCharactersOutsideTag);
  if (needToFlushOpenTag_ && !flushOpenTag()) return false;
  if (!delegate_) return true;
  return afterDelegateCall(delegate_->parserFoundCharacters(*this, characters));
}

inline bool LWXMLParser::syntaxParserPushCharacterUnits(LWXMLSyntaxParser&, std::u16string_view characters) {
  if (stack_.empty()) return handleError(LWXMLCharactersOutsideTag);
  if (needToFlushOpenTag_ && !flushOpenTag()) return false;
  if (!delegate_) return true;
  return afterDelegateCall(delegate_->parserFoundCharacterUnits(*this, characters));
}
