#pragma once
// The tokenizer under LWXMLParser: one pass over UTF-8 bytes reporting tags, attributes, character data,
// references, comments, CDATA sections and processing instructions, and skipping a document type declaration.
// Tab, line feed and carriage return between tokens never reach the delegate as character data.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/xml/LWXMLSyntaxParserDelegate.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLSyntaxParser : public pf::Object {
 public:
  // The largest input taken; larger input fails with LWXMLLimitExceeded.
  static constexpr size_t MaximumInputSize = 0xFFFFFF00u;

  LWXMLSyntaxParser();
  ~LWXMLSyntaxParser() override;

  void setXMLData(pf::Ref<pf::Data> data) { xmlData_ = std::move(data); }
  void setDelegate(LWXMLSyntaxParserDelegate* delegate) { delegate_ = delegate; }
  // True when the end of the data is reached without failure.
  bool parse();
  // The byte offset at which parsing stopped: the error location, or the start of the token that failed.
  uint32_t lastOffset() const { return lastOffset_; }

 private:
  using Byte = uint8_t;
  // Each takes a pointer into the data and the bytes left, and answers through skipCount how many it consumed.
  bool parseTag(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseOpenElementTag(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseCloseElementTag(const Byte* p, uint32_t length, uint32_t& skipCount);
  // name points at a string the name cache keeps until the next name is read.
  bool parseName(const Byte* p, uint32_t length, uint32_t& skipCount, const pf::String*& name, int32_t noNameError);
  // value points at the cached value or at uncachedValue_, valid until the next value is read.
  bool parseAttributeValue(const Byte* p, uint32_t length, uint32_t& skipCount, const pf::Ref<pf::StringObject>*& value);
  bool parseEntity(const Byte* p, uint32_t length, uint32_t& skipCount, std::u16string& out);
  bool parseComment(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseCDATA(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseProcessingInstruction(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseDoctype(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseError(int32_t code, const Byte* errorLocation);
  bool decodeText(const Byte* p, uint32_t length, pf::String& out);
  // Names repeat all through a document; a small cache hands out one string per distinct name.
  const pf::String* internName(const Byte* p, uint32_t length, bool ascii);

  pf::Ref<pf::Data> xmlData_;
  LWXMLSyntaxParserDelegate* delegate_ = nullptr;
  uint32_t lastOffset_ = 0;
  const Byte* base_ = nullptr;
  bool errorReported_ = false;
  struct NameSlot {
    const Byte* bytes = nullptr;
    uint32_t length = 0;
    pf::String name;
  };
  static constexpr uint32_t NameCacheSize = 256;
  NameSlot nameCache_[NameCacheSize];
  // Attribute values repeat as much as names do (numbers, "yes", identifiers); short ones are shared the same way.
  struct ValueSlot {
    const Byte* bytes = nullptr;
    uint32_t length = 0;
    pf::Ref<pf::StringObject> value;
  };
  static constexpr uint32_t ValueCacheSize = 512;
  static constexpr uint32_t MaximumCachedValueLength = 48;
  ValueSlot valueCache_[ValueCacheSize];
  // Short runs of text repeat too (pooled-object identifiers are written as text).
  static constexpr uint32_t TextCacheSize = 256;
  static constexpr uint32_t MaximumCachedTextLength = 24;
  NameSlot textCache_[TextCacheSize];
  template <class Slot>
  static void setKey(Slot& slot, const Byte* p, uint32_t length) {
    slot.bytes = p;
    slot.length = length;
  }
  std::u16string scratch_;
  std::u16string decodeBuffer_;
  pf::Ref<pf::StringObject> uncachedValue_;
  // The name bytes of the open elements, innermost last: a close tag whose name matches them needs no lookup.
  struct OpenName {
    const Byte* bytes;
    uint32_t length;
  };
  std::vector<OpenName> openNames_;
};
